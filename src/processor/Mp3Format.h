#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// MP3 files decoded by libmpg123, the system's maintained and continuously fuzzed MPEG audio
// decoder, in place of JUCE's own MP3 decoder (which reads out of its arrays on broken frames).
// Reading only: the plug-in never writes MP3.
namespace Thudvane
{
class Mp3Format final : public juce::AudioFormat
{
public:
    Mp3Format();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    // A reader whose length is the exact number of frames the stream decodes to (the whole stream
    // is scanned first), with the encoder's delay and padding removed when the stream names them.
    // nullptr when libmpg123 finds no MPEG audio frame.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;
};
} // namespace Thudvane

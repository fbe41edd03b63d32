#pragma once

#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

// The host blob of a processor, as getStateInformation gives it.
inline juce::MemoryBlock saveState (ThudvaneAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Small conveniences shared by the processor tests.
class PatchTest : public ProcessorTest
{
protected:
    // Sets a parameter by its real value, as the editor or the host would.
    void setParameter (const juce::String& id, float realValue)
    {
        auto* parameter = param (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    void setSlotParameter (int slot, const char* name, float realValue) { setParameter (slotParamId (slot, name), realValue); }

    float slotValue (int slot, const char* name) const { return rawValue (slotParamId (slot, name)); }

    // What the parameter state's own timer does later: copy the values into its tree, which
    // records them in the open transaction.
    void flushParameters() { processor->apvts.copyState(); }

    juce::UndoManager& undo() { return processor->undoManager; }

    // A patch that hands the input to the output untouched: one cable from the input straight to
    // the master, empty slots, unity output gain and no safety stage.
    void useNeutralPatch()
    {
        processor->cables().replaceCables ({ { kInputNode, kOutputNode, 100.0f, 0 } });
        setSlotParameter (0, "kind", 0.0f);
        setSlotParameter (1, "kind", 0.0f);
        setParameter ("outputGain", 1.0f);
        setParameter ("masterMode", 0.0f);
    }

    juce::var layout (const juce::Identifier& key) const { return processor->layout().get (key); }
};

// Writes a WAV file generated in the test. value (channel, frame) gives each sample.
inline bool writeTestWav (const juce::File& file, int channels, juce::int64 frames, double sampleRate, int bits,
                          const std::function<float (int, juce::int64)>& value)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();

    std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (file));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();

    constexpr int chunk = 65536;
    juce::AudioBuffer<float> buffer (channels, chunk);

    for (juce::int64 start = 0; start < frames; start += chunk)
    {
        const int n = (int) std::min ((juce::int64) chunk, frames - start);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, value (ch, start + i));
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return false;
    }

    return true;
}

// A folder under the system's temporary folder, removed with the test.
struct ScopedTempFolder
{
    juce::File folder = juce::File::createTempFile ("thudvane-test");
    ScopedTempFolder() { folder.createDirectory(); }
    ~ScopedTempFolder() { folder.deleteRecursively(); }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
};

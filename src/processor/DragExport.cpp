#include "PluginProcessor.h"

// Writes the engine's output capture to a temporary WAV file that the scope view drags to the host.

juce::File ThudvaneAudioProcessor::exportDragCapture()
{
    double rate = getSampleRate();
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = 44100.0;

    const auto limit = (int) std::min (12.0 * rate, (double) std::numeric_limits<int>::max());
    if (limit <= 0)
        return {};

    juce::AudioBuffer<float> frames;

    {
        // A re-prepare replaces the capture buffers: copy while it cannot run. The audio thread
        // goes on writing later frames meanwhile; only frames below the count read are copied.
        const juce::ScopedLock sl (captureLock);

        const int available = engine.capturing.load (std::memory_order_relaxed)
                                  ? engine.captureLength[0].load (std::memory_order_relaxed)
                                  : engine.captureLength[1].load (std::memory_order_relaxed);
        const int n = std::min ({ available, (int) engine.captureL.size(), (int) engine.captureR.size(), limit });

        if (n <= 0)
            return {};

        frames.setSize (2, n);
        frames.copyFrom (0, 0, engine.captureL.data(), n);
        frames.copyFrom (1, 0, engine.captureR.data(), n);
    }

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("Thudvane_drag", ".wav", false);

    auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
    if (stream->failedToOpen())
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));

    if (writer == nullptr)
    {
        stream.reset();
        file.deleteFile();
        return {};
    }

    stream.release(); // the writer owns it now

    const bool written = writer->writeFromAudioSampleBuffer (frames, 0, frames.getNumSamples());
    writer.reset(); // completes the file

    // A partial file is worse than none: the host would import broken audio.
    if (! written || file.getSize() == 0)
    {
        file.deleteFile();
        return {};
    }

    return file;
}

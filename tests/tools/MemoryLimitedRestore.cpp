// Restores host states under an address-space limit, as a host that runs in a sandbox or without
// overcommit would, and reports for each what the slot holds and whether the patch still plays.
//
//     thudvane_memory_limited_restore <limit in MB> <state blob>...
//
// Prints one line per blob, "<blob file name> loaded=<0|1> level=<output RMS>", then "finished",
// and exits with 0. A restore that runs out of memory ends the process instead, as it would end
// the host.

#include "processor/AppDataFolder.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;

    const rlim_t limit = (rlim_t) std::strtoull (argv[1], nullptr, 10) * 1024 * 1024;
    const rlimit addressSpace { limit, limit };
    if (setrlimit (RLIMIT_AS, &addressSpace) != 0)
        return 3;

    juce::ScopedJuceInitialiser_GUI juce;

    const auto appData = juce::File::createTempFile ("thudvane-limited");
    appData.createDirectory();
    Thudvane::setAppDataFolderOverride (appData);

    {
        auto processor = std::make_unique<ThudvaneAudioProcessor>();
        processor->prepareToPlay (44100.0, 512);

        for (int i = 2; i < argc; ++i)
        {
            const juce::File blobFile (juce::String::fromUTF8 (argv[i]));
            juce::MemoryBlock blob;
            if (! blobFile.loadFileAsData (blob))
                return 4;

            processor->setStateInformation (blob.getData(), (int) blob.getSize());
            const bool loaded = processor->samples().buffer (0) != nullptr;

            // A steady tone in; what comes out of the patch's other modules.
            double sum = 0.0;
            int count = 0;
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;

            for (int block = 0; block < 8; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 512; ++n)
                        audio.setSample (ch, n, 0.5f * std::sin (0.05f * (float) (block * 512 + n)));

                processor->processBlock (audio, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 512; ++n, ++count)
                        sum += (double) audio.getSample (ch, n) * audio.getSample (ch, n);
            }

            std::printf ("%s loaded=%d level=%.4f\n", blobFile.getFileName().toRawUTF8(), loaded ? 1 : 0,
                         std::sqrt (sum / count));
            std::fflush (stdout);
        }
    }

    appData.deleteRecursively();
    std::printf ("finished\n");
    return 0;
}

#include "ProcessorTestHelpers.h"
#include "SampleFileFixtures.h"

#include "processor/StateKeys.h"

#ifdef THUDVANE_MEMORY_LIMITED_RESTORE

using namespace SampleFileFixtures;

namespace
{
class SampleMemoryLimitTest : public PatchTest
{
protected:
    ScopedTempFolder temp;
};
} // namespace

// Sample files whose chunks claim gigabytes, loaded through a saved state in a process that may
// take 2 GB of address space in all: each is refused and the rest of the patch goes on playing.
TEST_F (SampleMemoryLimitTest, HostileSampleFilesInAStateLoadAsMissingAndThePatchPlays)
{
    // Slot 0 plays a sample straight to the output; the input reaches the output through slot 1.
    setSlotParameter (0, "kind", 4.0f);
    setSlotParameter (0, "utilKind", 10.0f);
    setSlotParameter (1, "kind", 4.0f);
    setSlotParameter (1, "utilKind", 0.0f);
    setParameter ("masterMode", 0.0f);
    processor->cables().replaceCables ({ { kInputNode, 1, 100.0f, 0 }, { 1, kOutputNode, 100.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } });

    const auto goodWav = temp / "good.wav";
    const auto wav = juceWav (1, 2000);
    ASSERT_TRUE (goodWav.replaceWithData (wav.data(), wav.size()));
    ASSERT_TRUE (processor->samples().load (0, goodWav));
    const auto state = processor->buildStateTree();

    // The smallest such file: a 20-byte WAV with nothing but an instrument chunk claiming 4 GB.
    std::vector<std::pair<std::string, std::string>> files { { "good.wav", wav },
                                                            { "bare-inst.wav", "RIFF" + littleEndian32 (12) + "WAVE" + chunk ("inst", 0xffffffffu, {}, false) } };
    for (const auto& kind : hostileChunkKinds())
    {
        const auto& sound = kind.aiff ? juceAiff (1, 500) : juceWav (1, 500);
        files.emplace_back (std::string (kind.id) + (kind.aiff ? ".aif" : ".wav"),
                            withChunks (sound, chunk (kind.id, 0xffffffffu, "abcd", kind.aiff), {}));
    }

    juce::StringArray arguments { THUDVANE_MEMORY_LIMITED_RESTORE, "2048" };
    for (const auto& [name, bytes] : files)
    {
        const auto sample = temp / juce::String (name).replaceCharacter (' ', '_');
        ASSERT_TRUE (sample.replaceWithData (bytes.data(), bytes.size()));

        auto tree = state.createCopy();
        tree.getChildWithName (Thudvane::StateKeys::layoutType)
            .setProperty (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::samplePath, 0), sample.getFullPathName(), nullptr);

        const auto blob = temp / (sample.getFileName() + ".state");
        juce::FileOutputStream out (blob);
        tree.writeToStream (out);
        out.flush();
        arguments.add (blob.getFullPathName());
    }

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (arguments));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    // A process ended by a signal reports no exit code: it must have said it finished.
    juce::StringArray lines;
    lines.addLines (output.trim());
    ASSERT_EQ (lines[lines.size() - 1], "finished") << output;
    lines.remove (lines.size() - 1);
    ASSERT_EQ (lines.size(), (int) files.size()) << output;

    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        const bool good = line.startsWith ("good.wav");
        EXPECT_TRUE (line.contains (good ? "loaded=1" : "loaded=0"));
        EXPECT_GT (line.fromLastOccurrenceOf ("level=", false, false).getDoubleValue(), 0.1);
    }
}

#endif

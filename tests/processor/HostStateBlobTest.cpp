#include "HostileFiles.h"
#include "ProcessorTestHelpers.h"

#include "processor/HostStateBlob.h"
#include "processor/StateKeys.h"

namespace
{
class HostStateBlobTest : public PatchTest
{
protected:
    void SetUp() override
    {
        setSlotParameter (0, "filterCutoff", 432.0f);
        processor->setModuleName (1, "Name");
        processor->cables().addCable (1, 64, 2, 12.0f);
        processor->curves().setCurvePoint (CurveFamily::distortion, 0, 3, 0.5f);
        processor->prepareToPlay (48000.0, 64);
        good = save();
    }

    juce::MemoryBlock save() { return saveState (*processor); }

    // Restores the blob; the processor must not throw, and audio must go on. Whether the restore
    // took the tree is read before the block, which consumes the engine's reset request.
    void feed (const void* data, size_t size)
    {
        processor->engine.resetRequested = false;
        EXPECT_NO_THROW (processor->setStateInformation (data, (int) size));
        treeTaken = processor->engine.resetRequested.load();

        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
    }

    void expectUnchanged (const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_EQ (save(), good);
        EXPECT_FALSE (treeTaken);
    }

    juce::MemoryBlock good;
    bool treeTaken = false;
};

// Writes a value-tree stream by hand, the way a broken or hostile blob could look.
struct StreamBuilder
{
    juce::MemoryOutputStream out;
    StreamBuilder& text (const char* s) { out.writeString (s); return *this; }
    StreamBuilder& count (int n) { out.writeCompressedInt (n); return *this; }
    StreamBuilder& byte (int b) { out.writeByte ((char) b); return *this; }
    juce::MemoryBlock block() const { return out.getMemoryBlock(); }
};
} // namespace

TEST_F (HostStateBlobTest, EmptyAndTruncatedBlobsChangeNothing)
{
    feed (nullptr, 0);
    feed (good.getData(), 0);
    expectUnchanged ("empty");

    for (size_t length : { (size_t) 1, (size_t) 2, (size_t) 5, (size_t) 15, (size_t) 100, good.getSize() / 3,
                           good.getSize() / 2, good.getSize() - 2, good.getSize() - 1 })
    {
        feed (good.getData(), length);
        expectUnchanged ("truncated");
    }
}

TEST_F (HostStateBlobTest, RandomBlobsChangeNothing)
{
    juce::Random random (1234);

    for (int i = 0; i < 100; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 4096 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        if (i % 2 == 0)
            noise[0] = 'T'; // a plausible start, so more of the checker runs

        feed (noise.getData(), noise.getSize());
        expectUnchanged ("random");
    }
}

TEST_F (HostStateBlobTest, BitFlipsAreRefusedOrReadAsAWholeTree)
{
    // Flips in the root's type or in the counts of the structure make the blob unusable.
    for (size_t offset : { (size_t) 0, (size_t) 3, (size_t) 14, (size_t) 15, (size_t) 16 })
    {
        auto flipped = good;
        flipped[offset] = (char) (flipped[offset] ^ 0x40);
        feed (flipped.getData(), flipped.getSize());
        expectUnchanged ("structural flip");
    }

    // Anywhere else a flip may still leave a well-formed tree (a changed digit of a value). Either
    // way nothing is thrown and the processor ends with a complete state.
    juce::Random random (99);
    for (int i = 0; i < 30; ++i)
    {
        auto flipped = good;
        const auto offset = (size_t) random.nextInt ((int) good.getSize());
        flipped[offset] = (char) (flipped[offset] ^ (1 << random.nextInt (8)));

        const auto tree = Thudvane::readHostStateBlob (flipped.getData(), flipped.getSize());
        feed (flipped.getData(), flipped.getSize());

        if (! tree.hasType (Thudvane::StateKeys::stateType) && ! tree.hasType (Thudvane::StateKeys::parametersType))
            expectUnchanged ("refused flip");

        // Entries of unknown IDs stay in the tree, so there may be more, never fewer.
        const auto after = processor->buildStateTree();
        EXPECT_GE (after.getChildWithName (Thudvane::StateKeys::parametersType).getNumChildren(),
                   processor->getParameters().size());

        processor->setStateInformation (good.getData(), (int) good.getSize());
        processor->engine.resetRequested = false;
    }
}

TEST_F (HostStateBlobTest, CountsThatDoNotFitTheBlobAreRefusedBeforeReading)
{
    const juce::MemoryBlock hostile[] = {
        StreamBuilder().text ("THUDVANE_STATE").count (0).count (0x7fffffff).block(),          // children
        StreamBuilder().text ("THUDVANE_STATE").count (0x7fffffff).block(),                    // properties
        StreamBuilder().text ("THUDVANE_STATE").count (-5).count (0).block(),
        StreamBuilder().text ("THUDVANE_STATE").count (1).text ("p").count (0x7ffffff0).byte (5).block(), // value size
        StreamBuilder().text ("THUDVANE_STATE").count (1).text ("p").count (6).byte (7).count (0x7fffffff).block(), // array
        StreamBuilder().text ("THUDVANE_STATE").count (1).text ("p").count (3).byte (1).byte (0).byte (0).count (0).block(), // short int
        StreamBuilder().text ("THUDVANE_STATE").count (1).text ("p").count (2).byte (42).byte (0).count (0).block(), // unknown marker
        StreamBuilder().text ("THUDVANE_STATE").count (1).text ("").count (0).count (0).block(), // empty name
        StreamBuilder().byte (0x80).block(),
    };

    for (const auto& blob : hostile)
    {
        EXPECT_FALSE (Thudvane::isWellFormedValueTreeStream (blob.getData(), blob.getSize()));
        feed (blob.getData(), blob.getSize());
        expectUnchanged ("hostile");
    }

    // Deep nesting would run JUCE's recursive reader out of stack.
    StreamBuilder deep;
    for (int i = 0; i < 100000; ++i)
        deep.text ("T").count (0).count (1);
    deep.text ("T").count (0).count (0);
    const auto nested = deep.block();
    EXPECT_FALSE (Thudvane::isWellFormedValueTreeStream (nested.getData(), nested.getSize()));
    feed (nested.getData(), nested.getSize());
    expectUnchanged ("nested");
}

TEST_F (HostStateBlobTest, EveryValueTypeJuceWritesIsAccepted)
{
    juce::ValueTree tree ("ANY");
    tree.setProperty ("int", 3, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", 0.5, nullptr);
    tree.setProperty ("true", true, nullptr);
    tree.setProperty ("false", false, nullptr);
    tree.setProperty ("text", juce::String::fromUTF8 ("d\xc3\xa9j\xc3\xa0"), nullptr);
    tree.setProperty ("empty", juce::String(), nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    tree.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    tree.setProperty ("void", juce::var(), nullptr);
    tree.appendChild (juce::ValueTree ("CHILD"), nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);

    // The writer gives exactly JUCE's bytes, so older and newer versions read each other's blobs.
    juce::MemoryBlock ours ("x", 1);
    Thudvane::writeHostStateBlob (tree, ours);
    juce::MemoryBlock expected ("x", 1);
    expected.append (out.getData(), out.getDataSize());
    EXPECT_EQ (ours, expected);

    juce::MemoryOutputStream juceState;
    processor->buildStateTree().writeToStream (juceState);
    EXPECT_EQ (good, juceState.getMemoryBlock());

    EXPECT_TRUE (Thudvane::isWellFormedValueTreeStream (out.getData(), out.getDataSize()));
    EXPECT_TRUE (Thudvane::readHostStateBlob (out.getData(), out.getDataSize()).isEquivalentTo (tree));
    EXPECT_TRUE (Thudvane::isWellFormedValueTreeStream (good.getData(), good.getSize()));

    // A foreign tree is read, but never replaces the parameter state. Taking it would leave
    // every saved value as it was (it holds none), so only the restore's reset request shows it.
    feed (out.getData(), out.getDataSize());
    expectUnchanged ("foreign");

    feed (good.getData(), good.getSize());
    EXPECT_TRUE (treeTaken);
}

TEST_F (HostStateBlobTest, TextThatIsNoStrictUtf8IsRefusedWherever)
{
    // The same text as a tree's type name, as a property name and as a string value.
    const auto blobsWith = [] (const std::string& text)
    {
        StreamBuilder typeName, propertyName, value;
        typeName.out.write (text.data(), text.size());
        typeName.byte (0).count (0).count (0);

        propertyName.text ("THUDVANE_STATE").count (1);
        propertyName.out.write (text.data(), text.size());
        propertyName.byte (0).count (1).byte (2).count (0);  // a value of true

        value.text ("THUDVANE_STATE").count (1).text ("p").count ((int) text.size() + 2).byte (5);
        value.out.write (text.data(), text.size());
        value.byte (0).count (0);

        return std::vector<juce::MemoryBlock> { typeName.block(), propertyName.block(), value.block() };
    };

    for (const auto& bytes : HostileFiles::invalidUtf8())
    {
        SCOPED_TRACE (bytes.what);
        for (const auto& blob : blobsWith ("x" + bytes.text + "y"))
        {
            EXPECT_FALSE (Thudvane::isWellFormedValueTreeStream (blob.getData(), blob.getSize()));
            EXPECT_FALSE (Thudvane::readHostStateBlob (blob.getData(), blob.getSize()).isValid());
        }
    }

    // Well-formed text in the same places is read, and reads back byte for byte.
    const std::string good = "d\xc3\xa9j\xc3\xa0\xf4\x8f\xbf\xbf";
    const auto blobs = blobsWith (good);
    std::vector<juce::ValueTree> trees;
    for (const auto& blob : blobs)
        trees.push_back (Thudvane::readHostStateBlob (blob.getData(), blob.getSize()));

    EXPECT_EQ (trees[0].getType().toString().toStdString(), good);
    EXPECT_EQ (trees[1].getPropertyName (0).toString().toStdString(), good);
    EXPECT_EQ (trees[2].getProperty ("p").toString().toStdString(), good);
}

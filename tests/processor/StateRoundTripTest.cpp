/*
 * Saves whole patches, loads them into the same or another processor and expects equal contents
 * and equal bytes. buildRichPatch fills the stores one after another and ends with a pin that
 * holds a copy of the state built so far. The tests check the shape of the tree, the way saving
 * appends to a block, a full round trip, and the exact size and fingerprint of the saved bytes.
 * The order of children and properties is part of the format, since the binary form writes them in
 * sequence.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"

namespace
{
namespace Keys = Thudvane::StateKeys;

class StateRoundTripTest : public PatchTest
{
protected:
    void restore (ThudvaneAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A patch that touches every store: parameters, cables, names, curves, nodes, a sample, pins.
    void buildRichPatch()
    {
        setSlotParameter (0, "filterCutoff", 1234.5f);
        setSlotParameter (2, "kind", 4.0f);
        setSlotParameter (2, "utilKind", 19.0f);
        setSlotParameter (2, "utilAutoFilterType", 3.0f);
        setParameter ("mod0Src", 7.0f);
        setParameter ("mod0Bipolar", 1.0f);
        setParameter ("lfo1Trigger", 2.0f);
        // Like the 0.1f cable amount below, 0.123f has no exact binary form, so a detour through
        // text or rounding on the way would show up in the comparisons.
        setParameter ("outputGain", 0.123f);

        processor->cables().addCable (2, 64, 3, 37.5f);
        processor->cables().addCable (0, 2, 0, 0.1f);
        processor->setModuleName (0, "Body");
        processor->curves().setCurvePoint (CurveFamily::distortion, 1, 17, 0.3f);
        processor->curves().setCurvePoint (CurveFamily::lfo, 1, 64, -0.5f);
        processor->curves().writeCurveNodes ("distCurveNodes1", { { 0, -1 }, { 1, 1 } }, { 0.25f });
        processor->layout().tree().setProperty (Thudvane::LayoutKeys::uiScale, 1.25, nullptr);

        ASSERT_TRUE (writeTestWav (sampleFile, 1, 200, 44100.0, 16, [] (int, juce::int64 i) { return (float) (i % 4) * 0.2f; }));
        ASSERT_TRUE (processor->samples().load (5, sampleFile));
        processor->samples().setName (5, "My loop");

        juce::ValueTree pin (Keys::pinType);
        pin.setProperty (Keys::pinName, "Before", nullptr);
        // Milliseconds at this size exceed 32 bits (the limit is 2147483647), hence the 64-bit
        // integer.
        pin.setProperty (Keys::pinTime, (juce::int64) 1700000000123, nullptr);
        // Built last, so the pinned state contains the parameters, cables, names, curves and
        // sample set above.
        auto pinState = processor->buildStateTree();
        // A pinned state carries no pins of its own; otherwise each new pin would contain all the
        // earlier ones.
        pinState.removeChild (pinState.getChildWithName (Keys::pinsType), nullptr);
        pin.appendChild (pinState, nullptr);
        processor->history().tree().appendChild (pin, nullptr);
    }

    // Must stay above sampleFile, which is built from it, as members are initialised in order of
    // declaration. The folder has to last for the whole test because a restore loads the sample
    // from its path again.
    ScopedTempFolder temp;
    juce::File sampleFile = temp / "loop.wav";
};
} // namespace

TEST_F (StateRoundTripTest, TheTreeHoldsFourChildrenInOrder)
{
    // Removes whatever cables the patch starts with, so the connections child is present but
    // empty. It must be written even then, or PINS would move to index 2.
    processor->cables().replaceCables ({});
    const auto state = processor->buildStateTree();

    ASSERT_TRUE (state.hasType (Keys::stateType));
    ASSERT_EQ (state.getNumChildren(), 4);
    EXPECT_TRUE (state.getChild (0).hasType (Keys::parametersType));
    EXPECT_TRUE (state.getChild (1).hasType (Keys::layoutType));
    EXPECT_TRUE (state.getChild (2).hasType (Keys::connectionsType));
    EXPECT_TRUE (state.getChild (3).hasType (Keys::pinsType));
    EXPECT_EQ (state.getChild (0).getNumChildren(), processor->getParameters().size());
    EXPECT_EQ (state.getChild (2).getNumChildren(), 0);
    EXPECT_EQ (state.getChild (3).getNumChildren(), 0);
    EXPECT_EQ (state.getNumProperties(), 0);

    processor->cables().addCable (0, 64, 1, 0.1f);
    const auto cable = processor->buildStateTree().getChild (2).getChild (0);
    EXPECT_TRUE (cable.hasType (Keys::cableType));
    // Property order is checked by index because a different order gives different bytes for the
    // same cable.
    EXPECT_EQ (cable.getPropertyName (0), Keys::cableSource);
    EXPECT_EQ (cable.getPropertyName (1), Keys::cableDestination);
    EXPECT_EQ (cable.getPropertyName (2), Keys::cableAmount);
    EXPECT_EQ (cable.getPropertyName (3), Keys::cablePort);
    EXPECT_TRUE (cable.getProperty (Keys::cableAmount).isDouble());
    // The amount is the float widened to double, about 0.100000001, and not the double 0.1.
    EXPECT_EQ ((double) cable.getProperty (Keys::cableAmount), (double) 0.1f);

    // A built tree is a snapshot.
    auto built = processor->buildStateTree();
    processor->setModuleName (3, "Later");
    EXPECT_FALSE (built.getChild (1).hasProperty ("moduleName3"));
}

TEST_F (StateRoundTripTest, SavingAppendsToTheDestination)
{
    // The block already holds three bytes. They must survive, and the state after them must read
    // as a complete tree from offset 3.
    juce::MemoryBlock block ("abc", 3);
    processor->getStateInformation (block);
    ASSERT_GT (block.getSize(), 3u);
    EXPECT_EQ (std::memcmp (block.getData(), "abc", 3), 0);

    const auto state = juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 3, block.getSize() - 3);
    EXPECT_TRUE (state.isEquivalentTo (processor->buildStateTree()));
}

TEST_F (StateRoundTripTest, EverythingComesBackAndSavesToTheSameBytes)
{
    buildRichPatch();
    const auto saved = saveState (*processor);

    auto other = makeProcessor();
    restore (*other, saved);

    // Compares the normalised values exactly, without a tolerance, since a small drift would
    // change the saved bytes too.
    for (int i = 0; i < processor->getParameters().size(); ++i)
        ASSERT_EQ (other->getParameters()[i]->getValue(), processor->getParameters()[i]->getValue()) << i;

    EXPECT_EQ (other->cables().getConnections(), processor->cables().getConnections());
    EXPECT_TRUE (other->layout().tree().isEquivalentTo (processor->layout().tree()));
    EXPECT_TRUE (other->history().tree().isEquivalentTo (processor->history().tree()));
    EXPECT_EQ (other->samples().name (5), "My loop");
    // Fatal on failure, as the next line dereferences the buffer. The same goes for the curve
    // below.
    ASSERT_NE (other->samples().buffer (5), nullptr);
    EXPECT_EQ (other->samples().buffer (5)->getNumSamples(), 200);
    ASSERT_NE (other->curves().getCurve (CurveFamily::distortion, 1), nullptr);
    EXPECT_EQ (other->curves().getCurve (CurveFamily::distortion, 1)->values[17], processor->curves().getCurve (CurveFamily::distortion, 1)->values[17]);
    EXPECT_TRUE (other->engine.resetRequested.load());
    EXPECT_FALSE (other->undoManager.canUndo());

    EXPECT_EQ (saveState (*other), saved);
    // Loading a processor's own state back into it must change nothing either, for instance by
    // adding the pin a second time.
    restore (*processor, saved);
    EXPECT_EQ (saveState (*processor), saved);
}

namespace
{
// FNV-1a over the bytes: a short fingerprint of a whole saved state.
uint64_t fingerprint (const juce::MemoryBlock& block)
{
    // Each byte is XORed in before the multiplication, which makes it the 1a variant. The product
    // wraps modulo 2^64, as unsigned arithmetic defines, and an empty block returns the starting
    // value.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < block.getSize(); ++i)
        hash = (hash ^ (uint64_t) static_cast<const juce::uint8*> (block.getData())[i]) * 1099511628211ull;
    return hash;
}
} // namespace

// The host blob's bytes for a fresh instance and for a patch touching every store, as the format
// writes them today. Reorganising the model must not move a single byte of what hosts have saved;
// a deliberate change of the format updates these figures together with a migration.
TEST_F (StateRoundTripTest, SavedBytesKeepTheirForm)
{
    // Has to be saved before buildRichPatch, which changes this same processor.
    const auto fresh = saveState (*processor);
    buildRichPatch();
    const auto rich = saveState (*processor);

    EXPECT_EQ (fresh.getSize(), 1285637u);
    EXPECT_EQ (fingerprint (fresh), 0x41549a4db9a8e517ull);
    // About twice the fresh size, because the pin holds a second full state: 2 x 1285637 =
    // 2571274, and the remaining 5006 bytes are what the patch adds.
    EXPECT_EQ (rich.getSize(), 2576280u);
    EXPECT_EQ (fingerprint (rich), 0xab4020904b08c48dull);
}

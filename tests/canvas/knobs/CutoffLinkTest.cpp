#include "canvas/CanvasFixture.h"

namespace Thudvane::Testing
{
namespace
{
constexpr int kSlot = 3;
constexpr int kCutoffA = 0, kCutoffB = 1; // the Dual Filter card's first two controls

// The Dual Filter card keeps the ratio of its two cutoffs while the user turns one of them on the
// card with the link on; values that arrive from anywhere else are left as they are.
class CutoffLinkTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        setModule (kSlot, 4, 20);
        setParam (id ("dualFilterLinkCutoff"), 1.0f);
        setParam (id ("dualFilterACutoff"), 800.0f);
        setParam (id ("dualFilterBCutoff"), 2000.0f);
        paintOnce(); // builds the card's controls
        commit();
        processor.undoManager.clearUndoHistory();
    }

    static juce::String id (const char* name) { return slotParamId (kSlot, name); }

    CardKnob& knob (int index) const { return *canvas->getKnobBindings (kSlot).knobs[(size_t) index]; }

    float cutoffA() const { return rawValue (id ("dualFilterACutoff")); }
    float cutoffB() const { return rawValue (id ("dualFilterBCutoff")); }

    // A turn of a cutoff knob on the card by the user, as a reset, typed value or menu choice
    // makes it, ending its undo step.
    void userTurn (int index, double hz)
    {
        canvas->runUserKnobEdit (kSlot, index, [&] { knob (index).setValue (hz, juce::sendNotificationSync); });
        commit();
    }

    void commit()
    {
        flushParameters();
        processor.closePendingTransaction();
    }
};

TEST_F (CutoffLinkTest, TurnsOnTheCardKeepTheRatioAndUndoRedoAndRestoreAreLeftAlone)
{
    struct Step
    {
        const char* what;
        std::function<void()> action;
        float a, b;
    };

    juce::ValueTree preset;

    const std::vector<Step> steps {
        // The first change after the card was built only records where the two stand.
        { "first turn records", [&] { userTurn (kCutoffA, 1000.0); }, 1000.0f, 2000.0f },
        { "A 1000 -> 500 halves B", [&] { userTurn (kCutoffA, 500.0); }, 500.0f, 1000.0f },
        { "undo", [&] { processor.undo(); }, 1000.0f, 2000.0f },
        { "redo", [&] { processor.redo(); }, 500.0f, 1000.0f },
        { "host automation of A", [&] { setParam (id ("dualFilterACutoff"), 700.0f); }, 700.0f, 1000.0f },
        { "B follows from the automated ratio", [&] { userTurn (kCutoffA, 1400.0); }, 1400.0f, 2000.0f },
        { "save a preset", [&] {
              setParam (id ("dualFilterACutoff"), 3000.0f);
              setParam (id ("dualFilterBCutoff"), 1500.0f);
              commit();
              preset = processor.buildStateTree();
          }, 3000.0f, 1500.0f },
        { "turn away from it", [&] { userTurn (kCutoffB, 3000.0); }, 6000.0f, 3000.0f },
        { "restore the preset", [&] { processor.restoreStateTree (preset, false, false); }, 3000.0f, 1500.0f },
        { "B moved by the user moves A", [&] { userTurn (kCutoffB, 30.0); }, 60.0f, 30.0f },
        { "B stops at 20 Hz", [&] { userTurn (kCutoffA, 20.0); }, 20.0f, 20.0f },
        { "the open editor keeps the link itself", [&] {
              canvas->isDualFilterEditorOpenFor = [] (int slot) { return slot == kSlot; };
              userTurn (kCutoffA, 400.0);
              canvas->isDualFilterEditorOpenFor = [] (int) { return false; };
          }, 400.0f, 20.0f },
        { "link off", [&] {
              setParam (id ("dualFilterLinkCutoff"), 0.0f);
              userTurn (kCutoffA, 800.0);
          }, 800.0f, 20.0f },
    };

    for (const auto& step : steps)
    {
        step.action();
        EXPECT_FLOAT_EQ (cutoffA(), step.a) << step.what;
        EXPECT_FLOAT_EQ (cutoffB(), step.b) << step.what;
        EXPECT_FLOAT_EQ ((float) knob (kCutoffA).getValue(), step.a) << step.what;
        EXPECT_FLOAT_EQ ((float) knob (kCutoffB).getValue(), step.b) << step.what;

        if (juce::String (step.what) == "undo")
        {
            EXPECT_TRUE (processor.undoManager.canRedo()) << "the link wrote nothing during the undo";
        }
    }
}

TEST_F (CutoffLinkTest, TheLinkedTurnIsOneUndoStep)
{
    userTurn (kCutoffA, 1000.0);
    userTurn (kCutoffA, 250.0);
    ASSERT_FLOAT_EQ (cutoffB(), 500.0f);

    processor.undo();
    EXPECT_FLOAT_EQ (cutoffA(), 1000.0f);
    EXPECT_FLOAT_EQ (cutoffB(), 2000.0f);
}

TEST_F (CutoffLinkTest, ADragOnTheKnobCountsAsTheUsersTurn)
{
    // Any change seen since the build (here the host's) is where the ratio is taken from.
    setParam (id ("dualFilterACutoff"), 1000.0f);
    ASSERT_FLOAT_EQ (cutoffB(), 2000.0f);

    auto& a = knob (kCutoffA);
    const juce::Point<float> start { 20.0f, 10.0f };
    Mouse::pressDragRelease (a, start, { { 20.0f, 0.0f }, { 20.0f, -10.0f }, { 20.0f, -20.0f } });

    ASSERT_GT (cutoffA(), 1000.0f);
    EXPECT_NEAR (cutoffB() / cutoffA(), 2.0f, 0.01f);
    EXPECT_FALSE (a.isUserEditing()) << "the release ends the user's edit";

    // A value from the host after the drag moves only its own knob.
    const float b = cutoffB();
    setParam (id ("dualFilterACutoff"), 500.0f);
    EXPECT_FLOAT_EQ (cutoffB(), b);
}
} // namespace
} // namespace Thudvane::Testing

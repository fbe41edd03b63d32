/*
 * Checks that edits to the patch move its revision number, and that a canvas tick repaints only
 * when a change shows on the canvas. Both tests walk a table of named edits in order, starting
 * from an emptied patch, and later steps build on what earlier ones left. The first compares the
 * revision around each edit; the second compares the count of tick repaints, after one paint of
 * the whole canvas.
 */
#include "canvas/CanvasFixture.h"

namespace Thudvane::Testing
{
namespace
{
class CanvasRefreshTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
    }

    juce::uint32 revision() const { return processor.patchRevision.load(); }

    void paintAll() { (void) paintCanvasArea ({ 0, 0, CanvasSize::width, CanvasSize::height }); }
};

TEST_F (CanvasRefreshTest, EveryChangeOfThePatchMovesItsRevision)
{
    setModule (3, 4, 10);

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };

    // The order matters: cable 0 must exist before its amount is set, the undo needs a cable edit
    // to take back, and the curve and sample name are set before they are cleared.
    const Step steps[] = {
        { "a slot parameter", [&] { setParam (slotParamId (3, "utilSampleLevel"), 0.5f); } },
        { "a global parameter", [&] { setParam ("mix", 40.0f); } },
        { "a LAYOUT key", [&] { setLayout ("collapsed3", true); } },
        { "a cable", [&] { processor.cables().addCable (kInputNode, 3, 0, 50.0f); } },
        { "a cable amount", [&] { processor.cables().setCableAmount (0, 70.0f); } },
        { "undoing a cable edit", [&] { processor.undoManager.undo(); } },
        { "a sample name", [&] { processor.samples().setName (3, "Kick"); } },
        { "a curve", [&] { processor.curves().setCurve (CurveFamily::distortion, 3, {}); } },
        { "a cleared curve", [&] { processor.curves().clearCurve (CurveFamily::distortion, 3); } },
        { "a cleared sample", [&] { processor.samples().clear (3); } },
        { "a swap", [&] { processor.swapModules (3, 4); } },
    };

    for (const auto& step : steps)
    {
        const auto before = revision();
        step.change();
        EXPECT_NE (revision(), before) << step.what;
    }

    // A slot parameter is counted for its slot too.
    const auto slotCount = processor.parameterChangeCounts[4].load();
    // The last step swapped slots 3 and 4, so the module placed in slot 3 is addressed here as
    // slot 4.
    setParam (slotParamId (4, "utilSampleLevel"), 0.25f);
    EXPECT_NE (processor.parameterChangeCounts[4].load(), slotCount);
}

TEST_F (CanvasRefreshTest, AnIdleTickRepaintsNothingAndAChangeOnlyWhatShowsIt)
{
    setModule (2, 1, 1);
    setCardPosition (2, 300, 300);
    setModule (5, 5, 0);
    setCardPosition (5, 800, 300);
    setParam (slotParamId (5, "eqBandCount"), 1.0f);
    setCables ({ { 2, 5, 50.0f, 0 } });
    paintAll();

    const int start = canvas->getTickRepaintCount();
    for (int i = 0; i < 5; ++i)
        canvas->tick();
    EXPECT_EQ (canvas->getTickRepaintCount(), start);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int repaints;
    };

    // Both modulation offsets stay set through the steps after them, so an offset that is merely
    // held must not bring further repaints.
    const Step steps[] = {
        { "a cable amount set by the host or undo", [&] { processor.cables().setCableAmount (0, 80.0f); }, 1 },
        { "an EQ band's modulation", [&] { processor.engine.modulationOffsets[5][11].store (0.3f); }, 1 },
        { "the EQ drive's modulation", [&] { processor.engine.modulationOffsets[5][126].store (0.2f); }, 1 },
        { "a LAYOUT key no card shows", [&] { setLayout ("projectNotes", "notes"); }, 0 },
        { "a card moved", [&] { setCardPosition (2, 320, 300); }, 1 },
    };

    for (const auto& step : steps)
    {
        const int count = canvas->getTickRepaintCount();
        step.change();
        canvas->tick();
        EXPECT_EQ (canvas->getTickRepaintCount(), count + step.repaints) << step.what;
        // Nothing has changed since the previous tick, so the count must stand: 1 repaint for the
        // moved card, not 2.
        canvas->tick();
        EXPECT_EQ (canvas->getTickRepaintCount(), count + step.repaints) << step.what << ": and only once";
    }

    processor.engine.modulationOffsets[5][11].store (0.0f);
    processor.engine.modulationOffsets[5][126].store (0.0f);
}
} // namespace
} // namespace Thudvane::Testing

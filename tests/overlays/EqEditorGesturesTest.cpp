// The EQ editor's gestures: what each press, drag, double click, right click and wheel step on the
// graph, the keyboard strip, the selector and the knobs writes and how the history names it, and
// which knobs take modulation drops.

#include "overlays/EqEditorFixture.h"
#include "overlays/EqTestTypes.h"
#include "processor/StateKeys.h"
#include "ui/ModSourceDrag.h"

#include <cmath>
#include <functional>

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using P = juce::Point<float>;

using namespace EqTestTypes;

// At this size the graph is 380 px high: 6 dB are 38 whole pixels.
constexpr int width = 1080, height = 617;

// Adds a fixed editor size, history snapshots and pixel positions to the shared EQ fixture. The
// tests send mouse events straight to the graph, the rows or the overlay, then read back raw
// parameter values.
class EqEditorGesturesTest : public Testing::EqEditorFixture
{
protected:
    // Hides the base version, so that these tests get the size at which a 38 pixel drag is exactly
    // 6 dB.
    std::unique_ptr<EqEditorOverlay> open() { return EqEditorFixture::open (width, height); }

    // The history as it stands once the parameter state has recorded every change and the open
    // transaction is closed.
    juce::StringArray history()
    {
        // Besides reading the list, this ends whatever transaction is open. A snapshot taken
        // before a gesture therefore keeps the setup's changes out of the gesture's own entry.
        flushParameters();
        processor.closePendingTransaction();
        return processor.history().getHistoryEntries();
    }

    // Points on the graph, in the graph's own coordinates: its gestures are its own.
    static P dot (EqEditorOverlay& overlay, int band)
    {
        // The press may land up to half a pixel beside the dot's centre. Gain results still come
        // out exact, because a drag moves the dot by the mouse's travel and does not snap it to
        // the pointer.
        const auto p = overlay.graph().bandDotPosition (band);
        return { std::round (p.x), std::round (p.y) };
    }

    // Takes frequency and gain as the graph shows them, with Drive and Offset already included.
    // Rounding x costs up to half a pixel, about 13 Hz at 3 kHz on a graph 810 pixels wide, hence
    // the 15 Hz tolerance on added bands.
    static P onGraph (EqEditorOverlay& overlay, float frequency, float gain)
    {
        const auto graph = overlay.graph().graphBounds();
        return { std::round (eqGraphX (graph, frequency)), std::round (eqGraphY (graph, gain)) };
    }

    static void dragFrom (juce::Component& component, P from, P by, juce::ModifierKeys mods = Mouse::left())
    {
        // Two moves, halfway and then the full way, so a drag that added up its distances wrongly
        // would miss the expected value.
        Mouse::pressDragRelease (component, from, { from + by * 0.5f, from + by }, mods);
    }
};

//==============================================================================
TEST_F (EqEditorGesturesTest, GesturesWriteTheirParametersAndTheHistoryNamesThem)
{
    using Overlay = EqEditorOverlay;

    struct Expect
    {
        juce::String parameter;
        // A tolerance of 0 demands the exact value; it is used for counts, types, slopes and
        // values that a gesture must leave alone.
        float value, tolerance;
    };

    // One gesture with its outcome. setUp runs before the overlay opens, act runs on the open
    // overlay, and expected is read afterwards.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        std::function<void (Overlay&)> act;
        std::vector<Expect> expected;
        const char* historyEntry; // nullptr: nothing new in the history
    };

    // These build parameter IDs while the table is being filled. The act lambdas can do without a
    // capture because dot, onGraph and dragFrom are static.
    const auto band = [this] (const char* field, int b) { return bandId (field, b); };
    const auto slotParameter = [this] (const char* name) { return id (name); };

    // Dots are drawn with Drive and Offset added, and a gesture has to take them off again. A 0 dB
    // Bell under Drive +6 shows at +6; 38 pixels down puts it on the 0 dB line, which stores 0 - 6
    // = -6. With Offset +12 semitones a 250 Hz band shows at 500 Hz, and dragging it to 1 kHz
    // stores 500. The frequency axis spans a factor of 1000 over 810 pixels, so 100 pixels to the
    // right turn 1000 Hz into about 2346 Hz. With Shift, 40 and 152 pixels count as 10 and 38.
    const Case cases[] = {
        { "a Bell dragged to the 0 dB line with Drive +6 writes -6 dB",
          [this] { makeEq (false, 2); setBand (0, bell, 1000.0f); setParam (id ("eqOffset"), 6.0f); },
          [] (Overlay& o) { dragFrom (o.graph(), dot (o, 0), { 0.0f, 38.0f }); },
          { { band ("eqGain", 0), -6.0f, 1.0e-3f }, { band ("eqFreq", 0), 1000.0f, 0.5f } },
          "M4: Advanced EQ - EQ band 1 gain (dB)" },
        { "with Offset +12 a dot dragged to 1 kHz writes 500 Hz",
          [this] { makeEq (false, 1); setBand (0, bell, 250.0f); setParam (id ("eqFreqOffset"), 12.0f); },
          [] (Overlay& o) { dragFrom (o.graph(), dot (o, 0), { std::round (eqGraphX (o.graph().graphBounds(), 1000.0f) - eqGraphX (o.graph().graphBounds(), 500.0f)), 0.0f }); },
          { { band ("eqFreq", 0), 500.0f, 1.5f }, { band ("eqGain", 0), 0.0f, 1.0e-3f } },
          "M4: Advanced EQ - EQ band 1 gain (dB)" },
        { "a Low pass dot changes its frequency only",
          [this] { makeEq (false, 1); setBand (0, lowPass, 1000.0f, 5.0f); },
          [] (Overlay& o) { dragFrom (o.graph(), dot (o, 0), { 100.0f, -60.0f }); },
          { { band ("eqFreq", 0), 1000.0f * std::pow (1000.0f, 100.0f / 810.0f), 2.0f }, { band ("eqGain", 0), 5.0f, 0.0f } },
          "M4: Advanced EQ - EQ band 1 freq (Hz)" },
        { "an M-Shape dot changes frequency and gain",
          [this] { makeEq (false, 1); setBand (0, mShape, 1000.0f, 0.0f); },
          [] (Overlay& o) { dragFrom (o.graph(), dot (o, 0), { 0.0f, -38.0f }); },
          { { band ("eqGain", 0), 6.0f, 1.0e-3f } },
          "M4: Advanced EQ - EQ band 1 gain (dB)" },
        { "Shift moves the dot a quarter of the mouse's way",
          [this] { makeEq (false, 1); setBand (0, bell, 1000.0f); },
          [] (Overlay& o) { dragFrom (o.graph(), dot (o, 0), { 40.0f, -38.0f * 4.0f }, Mouse::left (juce::ModifierKeys::shiftModifier)); },
          { { band ("eqGain", 0), 6.0f, 1.0e-3f }, { band ("eqFreq", 0), 1000.0f * std::pow (1000.0f, 10.0f / 810.0f), 1.0f } },
          "M4: Advanced EQ - EQ band 1 gain (dB)" },
        { "a double click on empty graph adds a band at the pointer",
          [this] { makeEq (false, 2); },
          [] (Overlay& o) { Mouse::doubleClick (o.graph(), onGraph (o, 3000.0f, 6.0f)); },
          { { slotParameter ("eqBandCount"), 3.0f, 0.0f }, { band ("eqFreq", 2), 3000.0f, 15.0f }, { band ("eqGain", 2), 6.0f, 1.0e-3f },
            { band ("eqType", 2), (float) bell, 0.0f }, { band ("eqQ", 2), 1.0f, 1.0e-6f } },
          "Add EQ band" },
        { "... through the Drive and the Offset",
          [this] { makeEq (false, 2); setParam (id ("eqOffset"), 3.0f); setParam (id ("eqFreqOffset"), 12.0f); },
          [] (Overlay& o) { Mouse::doubleClick (o.graph(), onGraph (o, 3000.0f, 6.0f)); },
          { { slotParameter ("eqBandCount"), 3.0f, 0.0f }, { band ("eqFreq", 2), 1500.0f, 8.0f }, { band ("eqGain", 2), 3.0f, 1.0e-3f } },
          "Add EQ band" },
        { "a double click with sixteen bands adds nothing",
          [this] { makeEq (false, 16); for (int b = 0; b < 16; ++b) setBand (b, bell, 25.0f); },
          [] (Overlay& o) { Mouse::doubleClick (o.graph(), onGraph (o, 3000.0f, 6.0f)); },
          { { slotParameter ("eqBandCount"), 16.0f, 0.0f } },
          nullptr },
        { "a double click on a dot removes its band",
          [this] { makeEq (false, 3); setBand (0, bell, 100.0f); setBand (1, bell, 1000.0f, 6.0f); setBand (2, bell, 5000.0f); },
          [] (Overlay& o) { Mouse::doubleClick (o.graph(), dot (o, 1)); },
          { { slotParameter ("eqBandCount"), 2.0f, 0.0f }, { band ("eqFreq", 1), 5000.0f, 0.5f } },
          "Remove EQ band" },
        { "a right click steps the stored type",
          [this] { makeEq (false, 1); setBand (0, bell, 1000.0f); },
          [] (Overlay& o) { Mouse::click (o.graph(), dot (o, 0), Mouse::right()); },
          { { band ("eqType", 0), (float) lowShelf, 0.0f } },
          "M4: Advanced EQ - EQ band 1 type" },
        { "M-Resonator steps on to Bell",
          [this] { makeEq (false, 1); setBand (0, mResonator, 1000.0f); },
          [] (Overlay& o) { Mouse::click (o.graph(), dot (o, 0), Mouse::right()); },
          { { band ("eqType", 0), (float) bell, 0.0f } },
          "M4: Advanced EQ - EQ band 1 type" },
        { "Easy mode: double and right clicks do nothing",
          [this] { makeEq (true, 0); setBand (0, bell, 1000.0f); },
          [] (Overlay& o)
          {
              // Easy mode is set up with a band count of 0, yet band 0 still has a dot position to
              // click. The type and the count must survive a right click on it, a double click
              // beside it and one on it.
              Mouse::click (o.graph(), dot (o, 0), Mouse::right());
              Mouse::doubleClick (o.graph(), onGraph (o, 3000.0f, 6.0f));
              Mouse::doubleClick (o.graph(), dot (o, 0));
          },
          { { band ("eqType", 0), (float) bell, 0.0f }, { slotParameter ("eqBandCount"), 0.0f, 0.0f } },
          nullptr },
        { "the wheel over a dot: Q by four a step",
          [this] { makeEq (false, 1); setBand (0, bell, 1000.0f); setParam (bandId ("eqQ", 0), 1.0f); },
          [] (Overlay& o) { Mouse::wheel (o.graph(), dot (o, 0), 0.5f); },
          { { band ("eqQ", 0), 3.0f, 1.0e-4f } },
          "M4: Advanced EQ - EQ band 1 Q" },
        { "with Shift by one",
          [this] { makeEq (false, 1); setBand (0, bell, 1000.0f); setParam (bandId ("eqQ", 0), 1.0f); },
          [] (Overlay& o) { Mouse::wheel (o.graph(), dot (o, 0), -0.5f, juce::ModifierKeys::shiftModifier); },
          { { band ("eqQ", 0), 0.5f, 1.0e-4f } },
          "M4: Advanced EQ - EQ band 1 Q" },
        { "held within 0.1 and 100",
          [this] { makeEq (false, 2); setBand (0, bell, 100.0f); setBand (1, bell, 5000.0f); setParam (bandId ("eqQ", 0), 98.0f);
                         // The bands lie far apart so that each wheel step finds its own dot. 98 +
                         // 4 is held at 100 and 0.5 - 4 at 0.1. Both changes share one history
                         // entry, which carries the name of the second.
                         setParam (bandId ("eqQ", 1), 0.5f); },
          [] (Overlay& o) { Mouse::wheel (o.graph(), dot (o, 0), 1.0f); Mouse::wheel (o.graph(), dot (o, 1), -1.0f); },
          { { band ("eqQ", 0), 100.0f, 1.0e-4f }, { band ("eqQ", 1), 0.1f, 1.0e-4f } },
          "M4: Advanced EQ - EQ band 2 Q" },
        { "Ctrl and the wheel step the slope, wrapping both ways",
          [this] { makeEq (false, 2); setBand (0, bell, 100.0f); setBand (1, bell, 5000.0f);
                         // The slopes start at opposite ends: a step up from 15 wraps to 0, and a
                         // step down from 0 wraps to 15.
                         setParam (bandId ("eqSlope", 0), 15.0f); setParam (bandId ("eqSlope", 1), 0.0f); },
          [] (Overlay& o)
          {
              // The size of the wheel movement does not scale the step: 0.2 moves one whole slope
              // up, and a delta of 0 counts as a step down. Ctrl and Command are both tried
              // because JUCE keeps them apart on macOS.
              Mouse::wheel (o.graph(), dot (o, 0), 0.2f, juce::ModifierKeys::ctrlModifier);
              Mouse::wheel (o.graph(), dot (o, 1), 0.0f, juce::ModifierKeys::commandModifier);
          },
          { { band ("eqSlope", 0), 0.0f, 0.0f }, { band ("eqSlope", 1), 15.0f, 0.0f } },
          "M4: Advanced EQ - EQ band 2 slope" },
        { "the wheel away from every dot does nothing",
          [this] { makeEq (false, 1); setBand (0, bell, 1000.0f); },
          [] (Overlay& o) { Mouse::wheel (o.graph(), onGraph (o, 100.0f, 20.0f), 1.0f); },
          { { band ("eqQ", 0), 1.0f, 1.0e-6f } },
          nullptr },
        { "a press on the keyboard strip tunes band 0 when none is selected",
          [this] { makeEq (false, 2); setBand (0, bell, 1000.0f); setBand (1, bell, 3000.0f); },
          [] (Overlay& o)
          {
              // The strip shares the graph's frequency axis, so x comes from the graph and only y
              // from the strip. Near 440 Hz one pixel is almost 4 Hz wide, so the 0.5 Hz tolerance
              // holds only if the press snaps to the note.
              const auto strip = o.graph().keyboardStripBounds();
              Mouse::click (o.graph(), { std::round (eqGraphX (o.graph().graphBounds(), 440.0f)), (float) strip.getCentreY() });
          },
          { { band ("eqFreq", 0), 440.0f, 0.5f }, { band ("eqFreq", 1), 3000.0f, 0.0f } },
          "M4: Advanced EQ - EQ band 1 freq (Hz)" },
        { "a drag along the strip tunes the selected band note by note through the offset",
          [this] { makeEq (false, 2); setBand (0, bell, 1000.0f); setBand (1, bell, 3000.0f, 3.0f);
                         // With 12 semitones of offset the strip shows band 2 an octave above its
                         // stored frequency, so ending on 880 Hz has to store 440 Hz.
                         setParam (id ("eqFreqOffset"), 12.0f); },
          [] (Overlay& o)
          {
              // Selects band 2 first; with no selection the strip would tune band 0, as in the
              // case before.
              Mouse::click (o.graph(), dot (o, 1));
              const auto graph = o.graph().graphBounds();
              const float y = (float) o.graph().keyboardStripBounds().getCentreY();
              // The press on 440 Hz and the move to 880 Hz belong to one gesture and must leave a
              // single history entry. Only the final note is checked.
              Mouse::pressDragRelease (o.graph(), { std::round (eqGraphX (graph, 440.0f)), y },
                                       { { std::round (eqGraphX (graph, 880.0f)), y } });
          },
          { { band ("eqFreq", 1), 440.0f, 0.5f }, { band ("eqFreq", 0), 1000.0f, 0.0f } },
          "M4: Advanced EQ - EQ band 2 freq (Hz)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a reset processor and gets a new overlay. The overlay of the
        // previous case is already gone, since it is local to the loop body.
        Testing::resetProcessor (processor);
        c.setUp();
        auto overlay = open();
        // Taken after opening, so that nothing done by the setup or by attaching counts as part of
        // the gesture.
        const auto before = history();

        c.act (*overlay);
        const auto after = history();

        for (const auto& e : c.expected)
            EXPECT_NEAR (rawValue (e.parameter), e.value, e.tolerance) << e.parameter;

        if (c.historyEntry == nullptr)
        {
            // Compares the whole list, so a renamed or replaced entry fails just as an added one
            // does.
            EXPECT_EQ (after, before);
        }
        else
        {
            // Exactly one entry, even where a gesture writes two parameters: a dragged Bell
            // changes frequency and gain but appears under its gain. A wrong count ends the whole
            // test and prints the entries.
            ASSERT_EQ (after.size(), before.size() + 1) << after.joinIntoString (" | ");
            EXPECT_EQ (after[after.size() - 1], juce::String (c.historyEntry));
        }
    }
}

TEST_F (EqEditorGesturesTest, TheBypassBoxIsOneStepAndTheAddedBandFollowsTheDrag)
{
    makeEq (false, 2);
    setBand (0, bell, 200.0f);
    setBand (1, bell, 4000.0f);
    auto overlay = open();
    const auto before = history();

    // Only a press is sent, no release: the bypass has to switch on mouse down. Index 1 is the
    // second band, whose neighbour stays untouched.
    Mouse::down (overlay->bandRows(), overlay->bandRows().headerBoxes (1).bypass.getCentre().toFloat());
    auto after = history();
    ASSERT_EQ (after.size(), before.size() + 1);
    EXPECT_EQ (rawValue (bandId ("eqBypass", 1)), 1.0f);

    // JUCE reports the double click after its second release: the new dot is held, but only until
    // a press that is not on it.
    Mouse::doubleClick (overlay->graph(), onGraph (*overlay, 1000.0f, 0.0f));
    // With two bands present the new one gets index 2. getDragBand() gives the band being held, or
    // -1 for none.
    ASSERT_EQ (overlay->graph().getDragBand(), 2);
    const float added = rawValue (bandId ("eqFreq", 2));
    const auto title = overlay->titleBarBounds().getCentre().toFloat();
    // The press is on the title bar, away from the dot, so it must let the new band go before the
    // mouse moves. Otherwise the same movement would retune the band.
    dragFrom (*overlay, title, { 30.0f, 10.0f });
    EXPECT_EQ (overlay->graph().getDragBand(), -1);
    EXPECT_EQ (rawValue (bandId ("eqFreq", 2)), added);
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> (30, 10)); // the title drag ran instead

    // A press on the added dot takes it up again and drags it.
    Mouse::doubleClick (overlay->graph(), onGraph (*overlay, 500.0f, -6.0f));
    ASSERT_EQ (overlay->graph().getDragBand(), 3);
    // The band was added at -6 dB, so 38 pixels upwards bring it to 0 dB.
    dragFrom (overlay->graph(), dot (*overlay, 3), { 0.0f, -38.0f });
    EXPECT_NEAR (rawValue (bandId ("eqGain", 3)), 0.0f, 1.0e-3f);

    // A knob press lets it go as well.
    Mouse::doubleClick (overlay->graph(), onGraph (*overlay, 8000.0f, 0.0f));
    ASSERT_EQ (overlay->graph().getDragBand(), 4);
    // The event names the knob as its component but is handed to the overlay, the way JUCE calls a
    // mouse listener for one of its children. The press alone must release the held band.
    overlay->mouseDown (Mouse::event (overlay->bandRows().getBandKnob (0, EqBandControl::q), { 5.0f, 5.0f }, Mouse::left()));
    EXPECT_EQ (overlay->graph().getDragBand(), -1);
}

TEST_F (EqEditorGesturesTest, ADragThatOutlivesTheGraphWritesNothingUntilItIsBack)
{
    makeEq (false, 1);
    setBand (0, bell, 1000.0f);
    auto overlay = open();
    auto& view = overlay->graph();
    // A copy, kept to compare with the graph after the editor has returned to its first size. The
    // start position is kept unrounded, because the dot's travel is measured from there and not
    // from the rounded press.
    const auto graph = view.graphBounds();
    const auto start = view.bandDotPosition (0);
    const auto from = dot (*overlay, 0);
    Mouse::down (view, from);
    ASSERT_EQ (overlay->graph().getDragBand(), 0);

    // The editor shrinks under the drag until its graph has no height, then no width: the mouse
    // moves, nothing is written, and a double click adds nothing.
    for (const auto size : { juce::Point<int> (width, 230), juce::Point<int> (260, height) })
    {
        // The button stays down across both sizes. A height of 230 leaves the graph no height, and
        // a width of 260 leaves it no width.
        overlay->setSize (size.x, size.y);
        // Makes sure the graph really has no area; otherwise the unchanged values below would say
        // nothing about this situation.
        ASSERT_FALSE (eqGraphHasArea (view.graphBounds()));
        Mouse::drag (view, from, from + P (20.0f, -30.0f));
        Mouse::drag (view, from, from + P (-40.0f, 10.0f));
        EXPECT_EQ (rawValue (bandId ("eqFreq", 0)), 1000.0f);
        EXPECT_EQ (rawValue (bandId ("eqGain", 0)), 0.0f);

        // Calls the handler directly with a click count of 2, since a full double click would
        // release the button and end the drag under test.
        view.mouseDoubleClick (Mouse::event (view, from, Mouse::left(), 2));
        EXPECT_EQ (rawValue (id ("eqBandCount")), 1.0f);
    }

    // Back at its size, the dot has gone the mouse's whole way: (-40, 10), then (0, -38).
    overlay->setSize (width, height);
    // The expected values are worked out on the old graph, so they hold only if the same size
    // gives the same bounds again.
    ASSERT_EQ (view.graphBounds(), graph);
    Mouse::drag (view, from, from + P (-40.0f, -28.0f));
    // The moves made while the graph had no area still count. In total the dot travels 40 pixels
    // left and 28 up, which gives about 711 Hz and 28 * 6 / 38 = 4.4 dB.
    EXPECT_NEAR (rawValue (bandId ("eqGain", 0)), eqGraphGainAt (graph, start.y - 28.0f), 1.0e-3f);
    EXPECT_NEAR (rawValue (bandId ("eqFreq", 0)), eqGraphFrequencyAt (graph, start.x - 40.0f), 0.5f);
    Mouse::up (view, from, from + P (-40.0f, -28.0f));
}

TEST_F (EqEditorGesturesTest, TheSelectorNeverDragsThePanelAndTheTitleBarDoes)
{
    makeEq (false, 1);
    auto overlay = open();

    const auto in = overlay->analyserButtonBounds (0).getCentre().toFloat();
    // The press belongs to the selector button, so the mode becomes 0 while the panel's offset
    // stays at zero, although the mouse travels as far as a panel drag would.
    dragFrom (*overlay, in, { 60.0f, 40.0f });
    EXPECT_EQ (overlay->graph().getAnalyserMode(), 0);
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> (0, 0));

    const auto bar = overlay->titleBarBounds().getCentre().toFloat();
    dragFrom (*overlay, bar, { -20.0f, 12.0f });
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> (-20, 12));

    // The graph moved with the panel; the dots go with it.
    EXPECT_EQ (overlay->graphBounds().getPosition(), overlay->panelBounds().getPosition() + juce::Point<int> (6, 50));
}

TEST_F (EqEditorGesturesTest, KnobClicksResetOrAskForAValueAndTheWheelStaysWithTheKnob)
{
    makeEq (false, 2);
    setBand (0, bell, 1000.0f, 5.0f);
    setBand (1, mShape, 2000.0f);
    setParam (id ("eqOffset"), 4.0f);
    auto overlay = open();

    // Sends a press on a knob to the overlay with a chosen click count. Nothing waits between
    // presses, so time passes only when the test advances its clock.
    const auto press = [&] (juce::Component& knob, int clicks)
    { overlay->mouseDown (Mouse::event (knob, { 10.0f, 10.0f }, Mouse::left(), clicks)); };

    // A double click resets after its delay.
    auto& gain = overlay->bandRows().getBandKnob (0, EqBandControl::gain);
    press (gain, 1);
    press (gain, 2);
    // Still 5 right after the second press: the reset waits, which leaves room for a third click
    // that means something else.
    EXPECT_EQ (rawValue (bandId ("eqGain", 0)), 5.0f);
    clock.advance (400.0);
    EXPECT_EQ (rawValue (bandId ("eqGain", 0)), 0.0f);

    // A triple click asks for a value instead, under the knob's full name.
    struct Case
    {
        juce::Component* knob;
        const char* message;
    };
    // Band 2 is an M-Shape, so its q and low knobs are announced as Width and Out. The dialog has
    // to use these names and not those of the control enum.
    const Case cases[] = {
        { &overlay->bandRows().getBandKnob (0, EqBandControl::freq), "M4: Band 1 Freq  (Hz, or a note like C4)" },
        { &overlay->bandRows().getBandKnob (1, EqBandControl::q), "M4: Band 2 Width" },
        { &overlay->bandRows().getBandKnob (1, EqBandControl::low), "M4: Band 2 Out" },
        { &overlay->getMainKnob (0), "M4: Drive" },
        { &overlay->getMainKnob (3), "M4: Mix" },
    };
    for (const auto& c : cases)
    {
        const auto dialogs = uiHost.dialogs.size();
        // Goes straight to a click count of 3, which has to open exactly one dialog.
        press (*c.knob, 3);
        ASSERT_EQ (uiHost.dialogs.size(), dialogs + 1) << c.message;
        EXPECT_EQ (uiHost.dialogs.back().request.message, c.message);
    }
    // Lets the reset delay run out. Drive still being 4 shows that a third click leaves no reset
    // waiting.
    clock.advance (400.0);
    EXPECT_EQ (rawValue (id ("eqOffset")), 4.0f);

    // The wheel over a knob is the knob's: heard as the knob's listener it changes nothing else,
    // even where the editor's point under it would be a dot.
    const float q = rawValue (bandId ("eqQ", 0));
    auto& knob = overlay->bandRows().getBandKnob (0, EqBandControl::q);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    auto& view = overlay->graph();
    // The dot's position is converted into the knob's coordinates, so the event points at the dot
    // while it belongs to the knob. The overlay must go by the component and leave Q alone.
    overlay->mouseWheelMove (Mouse::event (knob, knob.getLocalPoint (&view, dot (*overlay, 0)), {}, 0), wheel);
    EXPECT_EQ (rawValue (bandId ("eqQ", 0)), q);
    // The counter-check: the same wheel movement at the same point, sent to the graph itself,
    // raises Q by 4. This shows that the point really was on the dot.
    view.mouseWheelMove (Mouse::event (view, dot (*overlay, 0), {}, 0), wheel);
    EXPECT_NEAR (rawValue (bandId ("eqQ", 0)), q + 4.0f, 1.0e-4f);
}

//==============================================================================
TEST_F (EqEditorGesturesTest, ModulationDropsLandOnTheirRowsOnly)
{
    // Seven bands, because the Freq rows run from 11 for band 1 to 16 for band 6 and the seventh
    // has none. Band 1 is an M-Shape so that its Low knob can be tried as well.
    makeEq (false, 7);
    for (int b = 0; b < 7; ++b)
        setBand (b, b == 0 ? mShape : bell, 100.0f * (float) (b + 1));
    // Collapses the second band, set before the overlay opens. The bands below it must still lead
    // to their own rows.
    processor.layout().set (LayoutKeys::eqBandCollapsedKey (slot, 1), true, false);
    auto overlay = open();
    auto& viewport = overlay->getRowsViewport();

    // Where a knob shows in the editor, scrolling the rows to it first.
    const auto centreOf = [&] (juce::Slider& knob)
    {
        // Band knobs sit inside the scrolled rows, and one outside the visible part is no target.
        // Scrolling stops 20 pixels above the knob but never goes below 0; main knobs need no
        // scrolling.
        if (knob.getParentComponent() == &overlay->bandRows())
            viewport.setViewPosition (0, std::max (0, knob.getY() - 20));
        // Converted after scrolling, since the knob's place in the overlay depends on the view
        // position.
        return overlay->getLocalArea (knob.getParentComponent(), knob.getBounds()).getCentre();
    };

    struct Case
    {
        const char* what;
        juce::Slider* knob;
        int row; // -1: not a target
    };
    const Case cases[] = {
        { "band 1 Freq", &overlay->bandRows().getBandKnob (0, EqBandControl::freq), 11 },
        { "band 3 Gain", &overlay->bandRows().getBandKnob (2, EqBandControl::gain), 19 },
        { "band 6 Q", &overlay->bandRows().getBandKnob (5, EqBandControl::q), 28 },
        { "band 6 Freq", &overlay->bandRows().getBandKnob (5, EqBandControl::freq), 16 },
        { "band 7 Freq: no row", &overlay->bandRows().getBandKnob (6, EqBandControl::freq), -1 },
        { "M-Shape Low: never", &overlay->bandRows().getBandKnob (0, EqBandControl::low), -1 },
        { "Drive", &overlay->getMainKnob (0), 126 },
        { "Offset", &overlay->getMainKnob (1), 127 },
        { "Gain", &overlay->getMainKnob (2), 128 },
        { "Mix", &overlay->getMainKnob (3), 189 },
    };

    // One description serves all the moves. Cases without a row come after cases with one, so a
    // target left over from the move before would show up.
    const auto description = makeModSourceDragDescription (ModSource::macro1);
    for (const auto& c : cases)
    {
        const auto p = centreOf (*c.knob);
        overlay->itemDragMove (Testing::dropDetails (description, p));
        EXPECT_EQ (overlay->getEqDropRow(), c.row) << c.what;
        EXPECT_EQ (overlay->getEqDropKnob(), c.row >= 0 ? c.knob : nullptr) << c.what;
    }

    // The Type box is never a target.
    const auto& typeBox = overlay->bandRows().getBandBox (0, EqBandControl::type);
    viewport.setViewPosition (0, 0);
    // Scrolled back to the top first, because band 1's boxes must be visible for the point to lie
    // on the box. The last knob tried was a target, so -1 also shows that it was cleared.
    overlay->itemDragMove (Testing::dropDetails (description, overlay->getLocalArea (&overlay->bandRows(), typeBox.getBounds()).getCentre()));
    EXPECT_EQ (overlay->getEqDropRow(), -1);

    // A band knob scrolled out of the rows' column is not under the pointer, even where it lies
    // over a main knob.
    viewport.setViewPosition (0, 0);
    auto& hidden = overlay->bandRows().getBandKnob (4, EqBandControl::freq);
    const auto hiddenArea = overlay->getLocalArea (&overlay->bandRows(), hidden.getBounds());
    const auto mix = overlay->getMainKnob (3).getBounds();
    // Without an overlap the point below would not lie on both knobs, and the check would prove
    // nothing.
    ASSERT_TRUE (hiddenArea.intersects (mix));
    // The point lies inside both areas, and row 189 means that Mix wins over the scrolled-out Freq
    // knob of band 5.
    overlay->itemDragMove (Testing::dropDetails (description, hiddenArea.getIntersection (mix).getCentre()));
    EXPECT_EQ (overlay->getEqDropRow(), 189);

    // A drop adds the modulation; on a locked slot it adds nothing.
    const auto offset = centreOf (overlay->getMainKnob (1));
    // The drop fills the first modulation entry and clears the highlighted knob. The module is
    // stored one higher than the slot index, so slot 3 becomes 4, and the destination is the row
    // number, 127 for Offset.
    overlay->itemDropped (Testing::dropDetails (description, offset));
    EXPECT_EQ (overlay->getEqDropKnob(), nullptr);
    EXPECT_EQ (rawValue ("mod0Src"), (float) ModSource::macro1);
    EXPECT_EQ (rawValue ("mod0DestModule"), (float) (slot + 1));
    EXPECT_EQ (rawValue ("mod0DestParam"), 127.0f);

    // Locks the slot after the first drop. The second drop uses another source at the same point,
    // and since entry 0 is taken, entry 1 is the one that has to stay at 0.
    processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::locked, slot), true, false);
    overlay->itemDropped (Testing::dropDetails (makeModSourceDragDescription (ModSource::macro2), offset));
    EXPECT_EQ (rawValue ("mod1Src"), 0.0f);
}
} // namespace
} // namespace Thudvane

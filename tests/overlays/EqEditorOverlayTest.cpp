// The EQ editor's band rows and main strip: which controls each band shows and binds in both modes,
// bypass and collapse, the layout at the cap, the tick's rebuild rule, the row headers and what
// the rows and the title bar draw.

#include "overlays/EqEditorFixture.h"
#include "overlays/EqTestTypes.h"
#include "processor/StateKeys.h"
#include "ui/ThudvaneTheme.h"

#include <map>

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using R = juce::Rectangle<int>;

using Testing::kEq;
using namespace EqTestTypes;

// A component keeps its alpha in 8 bits.
constexpr float alphaStep = 1.0f / 255.0f;

// The tests loop over all eight controls, so one that shows or binds where it should not fails as
// surely as one that is absent.
constexpr EqBandControl allControls[] = { EqBandControl::freq, EqBandControl::gain,  EqBandControl::q,
                                          EqBandControl::low,  EqBandControl::high,  EqBandControl::type,
                                          EqBandControl::slope, EqBandControl::partial };

// The controls a string names: f Freq, g Gain, q Q, l Low, h High, t Type, s Slope, p partial box.
bool names (const char* letters, EqBandControl control)
{
    // The control's enum value is the index into the letters, so the string must follow the enum's
    // order; a new control needs its letter here as well as an entry in allControls.
    return juce::String (letters).containsChar ("fgqlhtsp"[(int) control]);
}

// Adds header presses and the collapse key to the shared fixture, whose helpers build the EQ, set
// parameters and open the editor.
class EqEditorOverlayTest : public Testing::EqEditorFixture
{
protected:
    // A header box press as the rows content hears it.
    static void pressInRows (EqEditorOverlay& overlay, R box)
    {
        // The event goes straight to the rows component, so the box must be in its coordinates, as
        // headerBoxes() and rowBounds() give it. There is no release: the header acts on the press
        // itself.
        Mouse::down (overlay.bandRows(), box.getCentre().toFloat());
    }

    // The collapsed state lives in the layout store under the slot and band, not in a parameter.
    juce::Identifier collapsedKey (int band) const { return LayoutKeys::eqBandCollapsedKey (slot, band); }
};

//==============================================================================
TEST_F (EqEditorOverlayTest, EachBandShowsAndBindsTheControlsOfItsEffectiveType)
{
    struct Case
    {
        const char* what;
        bool easy;
        int band;
        int stored;
        int effective;
        // Letters as names() reads them; an empty string means the band shows no control at all.
        const char* shown;
        // Differs from the shown letters in one case: Easy band 1 displays its Type box without
        // binding it.
        const char* bound;
        const char* typeText;   // what the Type box shows
        std::vector<int> offered; // the enabled Type items
        bool typeBoxEnabled;
    };

    const std::vector<int> all { 0, 1, 2, 3, 4, 5, 6 };
    // Stored and effective type part ways in Easy mode. Band 0 with a stored M-Shape gets the
    // knobs of a Low shelf, while its box still reads "M-Shape", a type it no longer offers. Band
    // 1 reads "Bell" whatever is stored, because its box follows no parameter.
    const Case cases[] = {
        { "Advanced Bell", false, 0, bell, bell, "fgqts", "fgqts", "Bell", all, true },
        { "Advanced Low shelf", false, 4, lowShelf, lowShelf, "fgqts", "fgqts", "Low shelf", all, true },
        { "Advanced Low pass", false, 2, lowPass, lowPass, "fqts", "fqts", "Low pass", all, true },
        { "Advanced High pass", false, 5, highPass, highPass, "fqts", "fqts", "High pass", all, true },
        { "Advanced M-Shape", false, 3, mShape, mShape, "fqlhts", "fqlhts", "M-Shape", all, true },
        { "Advanced M-Resonator", false, 1, mResonator, mResonator, "fgqlhtsp", "fgqlhtsp", "M-Resonator", all, true },
        { "Advanced band past the count", false, 6, bell, bell, "", "", "Bell", all, true },
        { "Easy band 0 M-Shape runs as Low shelf", true, 0, mShape, lowShelf, "fgqts", "fgqts", "M-Shape", { 0, 1, 4 }, true },
        { "Easy band 0 High pass", true, 0, highPass, highPass, "fqts", "fqts", "High pass", { 0, 1, 4 }, true },
        { "Easy band 1 is a fixed Bell", true, 1, lowPass, bell, "fgqts", "fgqs", "Bell", { 0 }, false },
        { "Easy band 2 Low pass", true, 2, lowPass, lowPass, "fqts", "fqts", "Low pass", { 0, 2, 3 }, true },
        { "Easy band 2 M-Resonator runs as High shelf", true, 2, mResonator, highShelf, "fgqts", "fgqts", "M-Resonator", { 0, 2, 3 }, true },
        { "Easy has three bands", true, 3, bell, bell, "", "", "Bell", all, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a fresh processor, so no type or mode is left over from the case
        // before it.
        Testing::resetProcessor (processor);
        // Six bands are numbered 0 to 5, which makes band 6 in the table the first one past the
        // count.
        makeEq (c.easy, 6);
        // Set before opening, so the first binding must already be right without the help of a
        // tick.
        setParam (bandId ("eqType", c.band), (float) c.stored);
        auto overlay = open();

        EXPECT_EQ (overlay->bandValues().effectiveBandType (c.band), c.effective);
        for (auto control : allControls)
        {
            EXPECT_EQ (overlay->bandRows().getBandControl (c.band, control).isVisible(), names (c.shown, control)) << (int) control;
            EXPECT_EQ (overlay->bandRows().isBandControlAttached (c.band, control), names (c.bound, control)) << (int) control;
        }

        auto& typeBox = overlay->bandRows().getBandBox (c.band, EqBandControl::type);
        // For bands without a visible Type box the table's text, offered items and enabled flag
        // are not compared.
        if (names (c.shown, EqBandControl::type))
        {
            EXPECT_EQ (typeBox.getText(), c.typeText);
            EXPECT_EQ (typeBox.isEnabled(), c.typeBoxEnabled);
            // JUCE keeps item ID 0 for "nothing selected", so type t has the ID t + 1.
            for (int t = 0; t < eqBandTypeItemCount; ++t)
                EXPECT_EQ (typeBox.isItemEnabled (t + 1), std::find (c.offered.begin(), c.offered.end(), t) != c.offered.end()) << t;
        }

        // The mapping only reads: the stored type is what the test wrote.
        EXPECT_EQ (rawValue (bandId ("eqType", c.band)), (float) c.stored);
    }
}

TEST_F (EqEditorOverlayTest, TheBoxesHoldExactlyTheChoicesAndFollowTheParameterByIndex)
{
    makeEq (false, 2);
    setParam (bandId ("eqType", 1), (float) mResonator);
    // Index 15 is the last of the 16 slopes. The text check further down reads it as 96 dB/oct, so
    // an index shifted by one would show.
    setParam (bandId ("eqSlope", 1), 15.0f);
    setParam (bandId ("eqResMode", 1), 2.0f);
    auto overlay = open();

    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::type).getNumItems(), 7);
    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::slope).getNumItems(), 16);
    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::partial).getNumItems(), 3);
    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::slope).getText(), "96 dB/oct");
    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::partial).getText(), "Odd");

    // A choice made in a box lands on the parameter's same index.
    overlay->bandRows().getBandBox (1, EqBandControl::slope).setSelectedItemIndex (2, juce::sendNotificationSync);
    // The synchronous notification has run the box's listeners by now, so the parameter can be
    // read without a tick. The value is the index 2, not the item's ID.
    EXPECT_EQ (rawValue (bandId ("eqSlope", 1)), 2.0f);
    // This works because the type constants match the order of the items in the box.
    overlay->bandRows().getBandBox (1, EqBandControl::type).setSelectedItemIndex (lowPass, juce::sendNotificationSync);
    EXPECT_EQ (rawValue (bandId ("eqType", 1)), (float) lowPass);
}

TEST_F (EqEditorOverlayTest, BypassDimsTheRowButThePartialBoxAndCollapseHidesAndUnbinds)
{
    makeEq (false, 4);
    setParam (bandId ("eqType", 1), (float) mResonator);
    setParam (bandId ("eqBypass", 1), 1.0f);
    setParam (bandId ("eqType", 2), (float) mResonator);
    // Band 2 is collapsed before the editor opens, so its row has to take the state from the
    // layout store and not from a click.
    processor.layout().set (collapsedKey (2), true, false);
    auto overlay = open();

    for (auto control : allControls)
    {
        // Bypass dims seven of the eight controls to 0.35; the partial box stays at full strength.
        const float expected = control == EqBandControl::partial ? 1.0f : 0.35f;
        EXPECT_NEAR (overlay->bandRows().getBandControl (1, control).getAlpha(), expected, alphaStep) << (int) control;
        // Band 0 is a Bell and hides some of these controls, yet their alpha must be 1 too, or
        // they would appear dimmed after a change of type.
        EXPECT_NEAR (overlay->bandRows().getBandControl (0, control).getAlpha(), 1.0f, alphaStep) << (int) control;
    }

    // Collapsing band 1 keeps its partial box bound while everything else lets go.
    overlay->bandRows().setBandCollapsed (1, true);
    EXPECT_EQ (overlay->bandRows().rowHeight (1), 19);
    for (auto control : allControls)
    {
        EXPECT_FALSE (overlay->bandRows().getBandControl (1, control).isVisible()) << (int) control;
        // Hidden and unbound are separate states: the partial box is hidden by the collapse and
        // still follows its parameter.
        EXPECT_EQ (overlay->bandRows().isBandControlAttached (1, control), control == EqBandControl::partial) << (int) control;
        EXPECT_FALSE (overlay->bandRows().getBandControl (2, control).isVisible()) << (int) control;
    }

    // A detached knob no longer follows its parameter; it does again once the row is expanded.
    auto& freq = overlay->bandRows().getBandKnob (1, EqBandControl::freq);
    const double before = freq.getValue();
    setParam (bandId ("eqFreq", 1), 5000.0f);
    // Comparing with the value read before the change proves that the knob really let go, not
    // merely that it is hidden.
    EXPECT_EQ (freq.getValue(), before);
    overlay->bandRows().setBandCollapsed (1, false);
    // Binding again pulls in the value that changed meanwhile. The tolerance allows for the
    // rounding in the parameter's range conversion.
    EXPECT_NEAR (freq.getValue(), 5000.0, 0.5);
    EXPECT_EQ (overlay->bandRows().rowHeight (1), 237);
}

//==============================================================================
TEST_F (EqEditorOverlayTest, LayoutAtTheCapInBothModes)
{
    // One Bell and one M-Shape row take 128 + 200 = 328 px, less than the column's 383, so the
    // content is stretched to the column and no scroll bar appears.
    makeEq (false, 2);
    setParam (bandId ("eqType", 1), (float) mShape);
    auto overlay = open();
    const auto panel = overlay->panelBounds();
    const int px = panel.getX(), py = panel.getY();
    auto& viewport = overlay->getRowsViewport();

    EXPECT_EQ (overlay->graphBounds(), R (px + 6, py + 50, 810, 383));
    EXPECT_EQ (viewport.getBounds(), R (px + 824, py + 50, 210, 383));
    EXPECT_EQ (overlay->mainStripBounds(), R (px + 6, py + 487, 1028, 93));

    // Two rows fit: no scrolling, the content as tall as the column.
    EXPECT_EQ (overlay->bandRows().getBounds(), R (0, 0, 210, 383));
    EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (overlay->bandRows().rowBounds (1), R (0, 128, 210, 200));
    EXPECT_EQ (overlay->bandRows().getBandKnob (0, EqBandControl::freq).getBounds(), R (4, 30, 67, 44));
    // Child positions are relative to the rows content, not to their row: 128 for the row above
    // plus 139 inside this one gives 267.
    EXPECT_EQ (overlay->bandRows().getBandKnob (1, EqBandControl::high).getBounds(), R (105, 267, 101, 44));

    const int advancedKnobs[] = { 0, 1, 2, 3 };
    for (int i : advancedKnobs)
    {
        EXPECT_TRUE (overlay->getMainKnob (i).isVisible()) << i;
        // The knobs start at 487 + 14 + 12 = 513, below the strip's heading and captions.
        EXPECT_EQ (overlay->getMainKnob (i).getBounds(), R (px + 6 + 257 * i, py + 513, 257, 54)) << i;
    }
    // The fifth main knob exists, but neither mode has a parameter for it.
    EXPECT_FALSE (overlay->getMainKnob (4).isVisible());
    EXPECT_EQ (overlay->getMainKnobParameterId (0), id ("eqOffset"));

    // Easy: three columns under the keyboard strip; Drive leaves the main strip.
    setParam (id ("eqMode"), 1.0f);
    // The editor picks up parameter changes on its timer; calling it by hand runs one tick without
    // a message loop.
    overlay->timerCallback();
    EXPECT_EQ (overlay->graphBounds(), R (px + 6, py + 50, 1028, 233));
    EXPECT_EQ (viewport.getBounds(), R (px + 6, py + 339, 1028, 128));
    EXPECT_EQ (overlay->bandRows().getBounds(), R (0, 0, 1028, 128));
    EXPECT_EQ (overlay->bandRows().rowBounds (2), R (684, 0, 342, 128));
    // Column 2 starts at 684 and its first knob 4 px further in.
    EXPECT_EQ (overlay->bandRows().getBandKnob (2, EqBandControl::freq).getBounds(), R (688, 30, 111, 44));
    EXPECT_EQ (overlay->getMainKnobParameterId (0), id ("eqFreqOffset"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (overlay->getMainKnob (i).getBounds(), R (px + 6 + 342 * i, py + 513, 342, 54)) << i;
    EXPECT_FALSE (overlay->getMainKnob (3).isVisible());
    // Band 1 is a fixed Bell in Easy mode, so its Type box must let go of the parameter, which
    // still holds M-Shape.
    EXPECT_FALSE (overlay->bandRows().isBandControlAttached (1, EqBandControl::type));
    EXPECT_TRUE (overlay->captionText().startsWith ("Drag = freq/gain"));

    // And back: all seven types selectable again, band 1's stored type shown.
    setParam (bandId ("eqType", 1), (float) mShape);
    setParam (id ("eqMode"), 0.0f);
    // This tick has to undo all that Easy mode changed: the areas, the disabled items, the unbound
    // box of band 1 and the first main knob's parameter.
    overlay->timerCallback();
    EXPECT_EQ (viewport.getBounds(), R (px + 824, py + 50, 210, 383));
    EXPECT_EQ (overlay->bandRows().getBandBox (1, EqBandControl::type).getText(), "M-Shape");
    EXPECT_TRUE (overlay->bandRows().getBandBox (1, EqBandControl::type).isEnabled());
    EXPECT_TRUE (overlay->bandRows().getBandBox (0, EqBandControl::type).isItemEnabled (mShape + 1));
    EXPECT_EQ (overlay->getMainKnobParameterId (0), id ("eqOffset"));
}

TEST_F (EqEditorOverlayTest, SixteenRowsScrollAndGiveUpTheScrollBarWidth)
{
    makeEq (false, 16);
    setParam (bandId ("eqType", 15), (float) mResonator);
    processor.layout().set (collapsedKey (4), true, false);
    auto overlay = open();
    auto& viewport = overlay->getRowsViewport();

    // Band 4 is collapsed and band 15 is an M-Resonator; with the other 14 rows that makes 1792 +
    // 19 + 237 = 2048 px, far over the column's 383.
    const int total = 14 * 128 + 19 + 237;
    // The bar takes its width from the content, not from the viewport, so rows and header boxes
    // move in and stay uncovered.
    EXPECT_EQ (overlay->bandRows().getWidth(), 210 - viewport.getScrollBarThickness());
    EXPECT_EQ (overlay->bandRows().getHeight(), total);
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    // The last row ends exactly at the content's bottom, so scrolling reaches all of it and leaves
    // no gap.
    EXPECT_EQ (overlay->bandRows().rowBounds (15), R (0, total - 237, 210 - viewport.getScrollBarThickness(), 237));

    // No bands: no rows, the column and the graph keep their widths.
    setParam (id ("eqBandCount"), 0.0f);
    overlay->timerCallback();
    EXPECT_EQ (viewport.getWidth(), 210);
    // Without rows the content falls back to the column's size instead of shrinking to nothing.
    EXPECT_EQ (overlay->bandRows().getBounds(), R (0, 0, 210, 383));
    EXPECT_EQ (overlay->graphBounds().getWidth(), 810);
    for (auto control : allControls)
        EXPECT_FALSE (overlay->bandRows().getBandControl (0, control).isVisible());
}

//==============================================================================
TEST_F (EqEditorOverlayTest, BindingsSurviveTicksAndChangesElsewhere)
{
    makeEq (false, 6);
    auto overlay = open();
    // These pointers serve as identities and are compared, never dereferenced: the same address
    // after a tick means the binding was kept.
    const auto* freq = overlay->bandRows().bandControlBinding (0, EqBandControl::freq);
    const auto* type = overlay->bandRows().bandControlBinding (0, EqBandControl::type);
    // Without this check two null pointers would compare equal below and the test would pass with
    // nothing bound.
    ASSERT_NE (freq, nullptr);

    for (int tick = 0; tick < 5; ++tick)
        overlay->timerCallback();
    EXPECT_EQ (overlay->bandRows().bandControlBinding (0, EqBandControl::freq), freq);
    EXPECT_EQ (overlay->bandRows().bandControlBinding (0, EqBandControl::type), type);

    // Another band turning into a Low pass rebuilds the rows: its Gain goes, band 0 keeps its bindings.
    ASSERT_TRUE (overlay->bandRows().isBandControlAttached (3, EqBandControl::gain));
    setParam (bandId ("eqType", 3), (float) lowPass);
    overlay->timerCallback();
    // Gain has to be both unbound and hidden, since a Low pass has none.
    EXPECT_FALSE (overlay->bandRows().isBandControlAttached (3, EqBandControl::gain));
    EXPECT_FALSE (overlay->bandRows().getBandKnob (3, EqBandControl::gain).isVisible());
    EXPECT_EQ (overlay->bandRows().bandControlBinding (0, EqBandControl::freq), freq);

    // Opening again binds afresh.
    overlay->attachToSlot (slot);
    // Compared with null and not with the old pointer, because a new binding may be given the
    // address of a freed one.
    EXPECT_NE (overlay->bandRows().bandControlBinding (0, EqBandControl::freq), nullptr);
    EXPECT_TRUE (overlay->bandRows().getBandKnob (0, EqBandControl::freq).isVisible());
}

// A JUCE slider attachment turns the double-click return on while it is being built, so switching
// it off once is not enough: it has to happen after each new binding.
TEST_F (EqEditorOverlayTest, EveryBindingSwitchesOffTheKnobsOwnDoubleClickReturn)
{
    makeEq (false, 3);
    auto overlay = open();

    // New bindings come from opening, a type change and a mode switch.
    setParam (bandId ("eqType", 2), (float) mShape);
    // One tick per change gives three separate rebuilds; without it the two mode switches would
    // cancel out before the editor saw them.
    overlay->timerCallback();
    setParam (id ("eqMode"), 1.0f);
    overlay->timerCallback();
    setParam (id ("eqMode"), 0.0f);
    overlay->timerCallback();

    for (int b = 0; b < 3; ++b)
    {
        for (auto control : { EqBandControl::freq, EqBandControl::gain, EqBandControl::q, EqBandControl::low, EqBandControl::high })
        {
            // Unbound knobs are skipped: at this point the M-Shape band has no Gain, and the Bell
            // bands have no Low or High.
            if (overlay->bandRows().isBandControlAttached (b, control))
            {
                EXPECT_FALSE (overlay->bandRows().getBandKnob (b, control).isDoubleClickReturnEnabled()) << b << " " << (int) control;
            }
        }
    }

    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (overlay->getMainKnob (i).isDoubleClickReturnEnabled()) << i;
    // Confirms that the loop really met a knob that was bound by the change of type and did not
    // skip it.
    EXPECT_TRUE (overlay->bandRows().isBandControlAttached (2, EqBandControl::low));
}

TEST_F (EqEditorOverlayTest, ABypassUndoneWithSixteenBandsShowsWithinOneTick)
{
    makeEq (false, 16);
    // Flushing and closing here puts the setup into its own undo step. Otherwise the undo below
    // could take back the bands along with the bypass.
    flushParameters();
    processor.closePendingTransaction();
    auto overlay = open();
    auto& q = overlay->bandRows().getBandKnob (9, EqBandControl::q);

    setParam (bandId ("eqBypass", 9), 1.0f);
    // The bypass must reach the history as a closed step before it can be undone.
    flushParameters();
    processor.closePendingTransaction();
    overlay->timerCallback();
    EXPECT_NEAR (q.getAlpha(), 0.35f, alphaStep);

    ASSERT_TRUE (processor.undo());
    // Checked before the tick, so a failure tells a wrong undo from a row that was not refreshed.
    ASSERT_EQ (rawValue (bandId ("eqBypass", 9)), 0.0f);
    // Exactly one tick is allowed, even for band 9 of 16: the check for changes must not be spread
    // over several ticks.
    overlay->timerCallback();
    EXPECT_NEAR (q.getAlpha(), 1.0f, alphaStep);
}

TEST_F (EqEditorOverlayTest, TheEditorClosesWhenTheSlotIsNoLongerAnEq)
{
    makeEq (false, 3);
    auto overlay = open();
    // A tick on a valid EQ must not close the editor; only then does the closing below prove
    // anything.
    overlay->timerCallback();
    ASSERT_EQ (overlay->getSlot(), slot);

    setParam (id ("kind"), 1.0f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->getSlot(), -1);
    EXPECT_FALSE (overlay->isVisible());
    // After closing, the band values are neutral: no active bands and a frequency factor of 1,
    // nothing left from the old slot.
    EXPECT_EQ (overlay->bandValues().activeBandCount (), 0);
    EXPECT_FLOAT_EQ (overlay->bandValues().freqOffsetFactor (), 1.0f);
}

//==============================================================================
TEST_F (EqEditorOverlayTest, RowHeadersCollapseOutsideTheHistoryAndBypassAndRemoveWithIt)
{
    makeEq (false, 3);
    // 700 Hz marks band 2, so its move into band 1's place can be recognised after the removal.
    setParam (bandId ("eqFreq", 2), 700.0f);
    auto overlay = open();
    // Setup edits are settled before the history is copied, so a later difference can come only
    // from the header press.
    flushParameters();
    processor.closePendingTransaction();
    const auto history = processor.history().getHistoryEntries();

    pressInRows (*overlay, overlay->bandRows().headerBoxes (1).collapse);
    EXPECT_EQ (processor.layout().get (collapsedKey (1)), juce::var (true));
    EXPECT_TRUE (overlay->bandRows().isBandCollapsed (1));
    // Row 2 moves up at once, without a tick: 128 for band 0 plus 19 for the collapsed band 1.
    EXPECT_EQ (overlay->bandRows().rowBounds (2), R (0, 147, 210, 128));
    EXPECT_FALSE (overlay->bandRows().getBandKnob (1, EqBandControl::freq).isVisible());
    // Closing the transaction would turn anything the collapse had recorded into a visible history
    // entry.
    processor.closePendingTransaction();
    EXPECT_EQ (processor.history().getHistoryEntries(), history);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0);

    pressInRows (*overlay, overlay->bandRows().headerBoxes (0).bypass);
    EXPECT_EQ (rawValue (bandId ("eqBypass", 0)), 1.0f);
    EXPECT_NEAR (overlay->bandRows().getBandKnob (0, EqBandControl::freq).getAlpha(), 0.35f, alphaStep);

    // Removing band 1 (collapsed) takes band 2 and its expanded row up in one step.
    pressInRows (*overlay, overlay->bandRows().headerBoxes (1).remove);
    // Closes the removal's transaction, so that the undo further down has a complete step to take
    // back.
    processor.closePendingTransaction();
    EXPECT_EQ (rawValue (id ("eqBandCount")), 2.0f);
    EXPECT_NEAR (rawValue (bandId ("eqFreq", 1)), 700.0f, 0.5f);
    // The collapsed state moves along with its band: band 2 had no key, so band 1, now holding its
    // values, must lose the old one.
    EXPECT_FALSE (processor.layout().has (collapsedKey (1)));
    overlay->timerCallback();
    EXPECT_EQ (overlay->bandRows().rowHeight (1), 128);
    EXPECT_TRUE (overlay->bandRows().getBandKnob (1, EqBandControl::freq).isVisible());

    ASSERT_TRUE (processor.undo());
    overlay->timerCallback();
    // One undo brings back the band and its collapsed state. The collapse was not a history step
    // of its own, but the removal has to restore it.
    EXPECT_EQ (overlay->bandRows().rowHeight (1), 19);
    EXPECT_EQ (rawValue (id ("eqBandCount")), 3.0f);

    // The same presses do nothing in Easy mode, where rows have no header boxes.
    setParam (id ("eqMode"), 1.0f);
    overlay->timerCallback();
    // A ValueTree is a handle to shared data, so a plain copy would change along with the original
    // and the comparison would always succeed.
    const auto layoutBefore = processor.layout().tree().createCopy();
    // The boxes are computed from the row's bounds, so the presses land where Advanced mode would
    // have its boxes.
    pressInRows (*overlay, eqRowHeaderBoxes (overlay->bandRows().rowBounds (0)).collapse);
    pressInRows (*overlay, eqRowHeaderBoxes (overlay->bandRows().rowBounds (0)).remove);
    EXPECT_TRUE (processor.layout().tree().isEquivalentTo (layoutBefore));
    EXPECT_EQ (rawValue (id ("eqBandCount")), 3.0f);
}

//==============================================================================
TEST_F (EqEditorOverlayTest, AnIdleTickRepaintsNothingAndAChangeOnlyWhatShowsIt)
{
    makeEq (false, 3);
    auto overlay = open();
    // Takes up what opening has left to refresh; the area recorded after the clear belongs to idle
    // ticks alone.
    overlay->timerCallback();

    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // A band value: its row and the graph (with the dots and glow that stand out over its edges).
    setParam (bandId ("eqGain", 1), 4.0f);
    overlay->timerCallback();
    // Row bounds are relative to the scrolling content and must be converted to the overlay's
    // coordinates before they can be compared with the repaint area.
    const auto row = overlay->getLocalArea (&overlay->bandRows(), overlay->bandRows().rowBounds (1));
    const auto graph = overlay->graph().getBounds();
    EXPECT_TRUE (graph.contains (overlay->graphBounds().getUnion (overlay->keyboardStripBounds())));
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (row));
    // The bounding box limits the repaint from outside: anything beyond the row and the graph
    // would enlarge it. The check before it makes sure the row itself was covered.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), row.getUnion (graph));

    // The output gain: only its value box.
    overlay->clearTickRepaintArea();
    setParam (id ("eqGainOut"), -3.0f);
    overlay->timerCallback();
    // Column 2 of four holds the output gain in Advanced mode. Equal bounds mean that neither the
    // knob nor the graph is repainted.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), eqMainStripColumn (overlay->mainStripBounds(), 2, 4).valueBox);

    // Drive: its value box, the title that names it, and the graph.
    overlay->clearTickRepaintArea();
    setParam (id ("eqOffset"), 3.0f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->titleText(), "M4: Advanced EQ   -   Drive +3.0 dB");
    // Drive is part of the title, so the title's text area has to be refreshed along with the
    // value.
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlayTitleTextBounds (overlay->panelBounds(), eqFrameSpec())));
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (graph));

    overlay->clearTickRepaintArea();
    // A change is repainted once: the next tick compares with the updated values and finds nothing
    // to do.
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
}

TEST_F (EqEditorOverlayTest, TheTitleBarAndTheRowsDrawInTheirColours)
{
    makeEq (false, 3);
    setParam (bandId ("eqType", 0), (float) lowPass);
    setParam (bandId ("eqBypass", 1), 1.0f);
    auto overlay = open();
    const auto image = Testing::paintToImage (*overlay);
    const auto panel = overlay->panelBounds();
    // The expected colours are blended in the same order as they are painted, starting from this
    // fill, because most layers are translucent.
    const auto panelFill = ThudvaneTheme::background.brighter (0.04f);
    const auto at = [&] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };

    // The title bar's accent bar, opaque violet, and its band over the panel fill.
    EXPECT_TRUE (Testing::nearColour (at (panel.getPosition() + juce::Point<int> (11, 22)), ThudvaneTheme::violet));
    const auto bar = panelFill.overlaidWith (juce::Colours::white.withAlpha (0.025f)).overlaidWith (juce::Colours::white.withAlpha (0.03f));
    // The point lies in the title bar's lower edge, 3 px above the graph, clear of the title and
    // the selector buttons.
    EXPECT_TRUE (Testing::nearColour (at (panel.getPosition() + juce::Point<int> (300, 47)), bar))
        << std::hex << at (panel.getPosition() + juce::Point<int> (300, 47)).getARGB();

    // Each row's colour bar at its left: band 0 in the Low pass colour, bypassed band 1 faded.
    const auto rowBody = panelFill.overlaidWith (juce::Colours::white.withAlpha (0.038f));
    const auto rowsOrigin = overlay->getRowsViewport().getPosition();
    // Adding the row's position to the viewport's holds only while the rows are not scrolled. The
    // offset (6, 20) meets the colour bar below the header text.
    const auto barPoint = [&] (int band) { return rowsOrigin + overlay->bandRows().rowBounds (band).getPosition() + juce::Point<int> (6, 20); };
    EXPECT_TRUE (Testing::nearColour (at (barPoint (0)), rowBody.overlaidWith (ThudvaneTheme::eqLowPass.withAlpha (0.9f))))
        << std::hex << at (barPoint (0)).getARGB();
    // Bypass fades both layers: the row's body from 0.038 to 0.018 and its colour bar from 0.9 to
    // 0.28.
    const auto bypassedBody = panelFill.overlaidWith (juce::Colours::white.withAlpha (0.018f));
    EXPECT_TRUE (Testing::nearColour (at (barPoint (1)), bypassedBody.overlaidWith (ThudvaneTheme::eqBell.withAlpha (0.28f))))
        << std::hex << at (barPoint (1)).getARGB();

    // Closed, it draws nothing at all.
    overlay->closeOverlay();
    const auto closed = Testing::paintToImage (*overlay);
    // Every third pixel in both directions is enough to find a leftover area and keeps the scan
    // short; ASSERT stops it at the first hit.
    for (int y = 0; y < closed.getHeight(); y += 3)
        for (int x = 0; x < closed.getWidth(); x += 3)
            ASSERT_EQ (closed.getPixelAt (x, y).getAlpha(), 0) << x << " " << y;
}
} // namespace
} // namespace Thudvane

/*
 * Checks how clicks on the knobs of a card and of the Output node turn into resets, typed values
 * and menu choices. Two clicks start a delayed reset, a third opens the value dialog instead, and
 * a right click on a selector opens its menu. The wait runs on a clock that the tests advance by
 * hand, and uiHost records the dialogs and menus, so a test decides when the wait ends and what
 * the user answers. The parameters are then read back to see what was stored.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/CardLayout.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ModuleTypes.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

// A Filter (Lowpass) in slot 2 at (300, 300): control 0 "Type", 1 "Cutoff".
class CanvasKnobEntryTest : public CanvasTest
{
protected:
    static constexpr int slot = 2;
    static constexpr int typeKnob = 0, cutoffKnob = 1;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        place (kFilter, (int) FilterType::lowpass);
    }

    void place (int kind, int sub)
    {
        setModule (slot, kind, sub);
        setCardPosition (slot, 300, 300);
        paintOnce();
    }

    juce::String id (const char* name) const { return slotParamId (slot, name); }

    // The pointer helpers take canvas coordinates, while getLocalBounds() starts at the
    // component's own corner, hence the conversion.
    Point centreOf (juce::Component& c) const { return canvas->getLocalArea (&c, c.getLocalBounds()).getCentre(); }
    Point knobCentre (int index) { return centreOf (*canvas->getKnobBindings (slot).knobs[(size_t) index]); }

    // The presses of a burst of clicks on a control, the n-th carrying click count n.
    void clicksOn (Point p, int count, juce::ModifierKeys mods = Mouse::left())
    {
        // Starts at 1, as JUCE numbers the clicks of a burst. The clock is not advanced between
        // them, so the whole burst falls within the wait for a further click.
        for (int n = 1; n <= count; ++n)
        {
            pointerDown (p, mods, n);
            pointerUp (p, mods);
        }
    }

    float defaultOf (const juce::String& parameterId) const
    {
        auto* p = param (parameterId);
        // getDefaultValue() is normalised to 0..1, whereas rawValue() gives the parameter's own
        // units, so the default is mapped through the range first.
        return p->convertFrom0to1 (p->getDefaultValue());
    }
};

//==============================================================================
TEST_F (CanvasKnobEntryTest, TwoClicksResetAfterTheRoutersWaitUnlessAThirdFollows)
{
    const auto cutoff = id ("filterCutoff");
    setParam (cutoff, 5000.0f);

    clicksOn (knobCentre (cutoffKnob), 2);
    // 379 ms and then 1 ms more put the reset at exactly 380 ms after the second click.
    clock.advance (379);
    EXPECT_EQ (rawValue (cutoff), 5000.0f) << "not before the wait is over";
    clock.advance (1);
    EXPECT_FLOAT_EQ (rawValue (cutoff), defaultOf (cutoff));
    EXPECT_TRUE (uiHost.dialogs.empty());

    // A third click within the wait opens the dialog instead.
    setParam (cutoff, 5000.0f);
    clicksOn (knobCentre (cutoffKnob), 3);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    // Goes well beyond 380 ms, so a reset left over from the second of the three clicks would show
    // here.
    clock.advance (1000);
    EXPECT_EQ (rawValue (cutoff), 5000.0f);

    // A pending reset dies with the canvas.
    clicksOn (knobCentre (cutoffKnob), 2);
    // The viewport lets go of the canvas before it is destroyed, and the clock is advanced only
    // afterwards: a reset still waiting would then run without its canvas.
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();
    clock.advance (1000);
    EXPECT_EQ (rawValue (cutoff), 5000.0f);
}

TEST_F (CanvasKnobEntryTest, TheValueDialogNamesTheControlAndTakesTypedNumbers)
{
    const auto cutoff = id ("filterCutoff");

    canvas->showValueEntryDialog (slot, cutoffKnob);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    const auto& dialog = uiHost.lastDialog();
    EXPECT_EQ (dialog.request.title, "Enter value");
    EXPECT_EQ (dialog.request.message, "M3: Cutoff");
    EXPECT_EQ (dialog.buttonTexts(), juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_TRUE (dialog.request.submitOnReturn.contains ("val"));

    processor.setModuleName (slot, "Body");
    canvas->showValueEntryDialog (slot, cutoffKnob);
    EXPECT_EQ (uiHost.lastDialog().request.message, "M3: Body: Cutoff");

    struct Case
    {
        float before;
        int result;
        const char* typed; // nullptr: the text as shown
        float after;
    };

    // Result 1 stands for OK and 0 for Cancel, so the last row types a good number that must still
    // be dropped.
    const Case cases[] = {
        { 1234.567f, 1, nullptr, 1234.567f }, // OK without an edit: no rounding to the shown text
        { 1000.0f, 1, " 440 ", 440.0f },
        { 1000.0f, 1, "30000", 20000.0f },    // clamped to the range
        { 1000.0f, 1, "loud", 1000.0f },      // no number: unchanged
        { 1000.0f, 1, "", 1000.0f },
        { 1000.0f, 0, "440", 1000.0f },       // Cancel
    };

    for (const auto& c : cases)
    {
        setParam (cutoff, c.before);
        // Read back because the stored value may differ slightly from the one that was set; the
        // unchanged cases can then be compared exactly.
        const float before = rawValue (cutoff);
        canvas->showValueEntryDialog (slot, cutoffKnob);
        if (c.typed == nullptr)
            uiHost.answerDialog (c.result);
        else
            uiHost.answerDialog (c.result, { { "val", c.typed } });

        if (c.typed == nullptr || c.after == c.before)
            EXPECT_EQ (rawValue (cutoff), before) << (c.typed != nullptr ? c.typed : "unedited");
        else
            EXPECT_NEAR (rawValue (cutoff), c.after, 0.01f) << c.typed;
    }

    // A range that ends at 1000 takes 20000 as 1000.
    place (kUtility, (int) UtilKind::delay);
    canvas->showValueEntryDialog (slot, 0);
    uiHost.answerDialog (1, { { "val", "20000" } });
    EXPECT_EQ (rawValue (id ("utilDelayTime")), 1000.0f);

    // A selector takes no typed value.
    const auto dialogs = uiHost.dialogs.size();
    place (kFilter, (int) FilterType::lowpass);
    canvas->showValueEntryDialog (slot, typeKnob);
    EXPECT_EQ (uiHost.dialogs.size(), dialogs);
}

TEST_F (CanvasKnobEntryTest, ARightClickOnASelectorListsItsItems)
{
    setParam (id ("filterType"), (float) FilterType::peak);
    paintOnce();

    pointerDown (knobCentre (typeKnob), Mouse::right());
    ASSERT_EQ (uiHost.menus.size(), 1u);
    const auto items = uiHost.lastMenu().choices();
    // Asserted and not just expected, since the loops below index both lists by the same row.
    ASSERT_EQ (items.size(), ChoiceDisplayOrder::filterType.size());

    const juce::StringArray firstShown { "Bypass", "Lowpass", "Highpass", "Bandpass", "Notch", "Peak", "Allpass", "Diode LP" };
    for (int i = 0; i < firstShown.size(); ++i)
        EXPECT_EQ (items[(size_t) i].text, firstShown[i]);

    for (size_t i = 0; i < items.size(); ++i)
    {
        // Ids are the stored choice plus 1, since a JUCE menu returns 0 when it is dismissed. They
        // follow the choice and not the row, so the display order can differ from the stored order
        // without a pick writing the wrong type.
        EXPECT_EQ (items[i].itemId, ChoiceDisplayOrder::filterType[i] + 1);
        EXPECT_EQ (items[i].ticked, items[i].itemId == (int) FilterType::peak + 1) << items[i].text;
    }

    uiHost.answerMenu ((int) FilterType::notch + 1);
    EXPECT_EQ (rawValue (id ("filterType")), (float) FilterType::notch);

    // A dismissed menu changes nothing; a continuous knob has no menu.
    pointerDown (knobCentre (typeKnob), Mouse::right());
    uiHost.answerMenu (0);
    EXPECT_EQ (rawValue (id ("filterType")), (float) FilterType::notch);

    const auto menus = uiHost.menus.size();
    pointerDown (knobCentre (cutoffKnob), Mouse::right());
    EXPECT_EQ (uiHost.menus.size(), menus);

    // The AutoFilter's type keeps its stored order.
    place (kUtility, (int) UtilKind::autoFilter);
    pointerDown (knobCentre (0), Mouse::right());
    ASSERT_EQ (uiHost.menus.size(), menus + 1);
    const auto autoItems = uiHost.lastMenu().choices();
    auto* autoType = dynamic_cast<juce::AudioParameterChoice*> (param (id ("utilAutoFilterType")));
    ASSERT_EQ ((int) autoItems.size(), autoType->choices.size());
    for (size_t i = 0; i < autoItems.size(); ++i)
    {
        // Here row and stored choice agree, so row i simply has id i + 1.
        EXPECT_EQ (autoItems[i].itemId, (int) i + 1);
        EXPECT_EQ (autoItems[i].text, autoType->choices[(int) i]);
    }
}

TEST_F (CanvasKnobEntryTest, ALockedCardTakesNoKnobClicks)
{
    const auto cutoff = id ("filterCutoff");
    setParam (cutoff, 5000.0f);
    setLayout ("locked" + juce::String (slot), true);
    paintOnce();

    clicksOn (knobCentre (cutoffKnob), 2);
    // Past the 380 ms wait, so a reset started by the two clicks would have happened before the
    // next burst could cancel it.
    clock.advance (1000);
    clicksOn (knobCentre (cutoffKnob), 3);
    pointerDown (knobCentre (typeKnob), Mouse::right());

    EXPECT_EQ (rawValue (cutoff), 5000.0f);
    EXPECT_TRUE (uiHost.dialogs.empty());
    EXPECT_TRUE (uiHost.menus.empty());
}

TEST_F (CanvasKnobEntryTest, ResetsTypedValuesAndMenuChoicesCountAsTheUsersTurnForTheDualFilterLink)
{
    place (kUtility, (int) UtilKind::dualFilter);
    setParam (id ("dualFilterLinkCutoff"), 1.0f);
    setParam (id ("dualFilterBCutoff"), 2000.0f);
    // Values written by setParam do not count as a turn of the knob, so B must still be 2000 after
    // this line. Resetting A from 600 to 1200 doubles it and takes B to 4000; typing 300 then
    // quarters A, and B falls to 1000.
    setParam (id ("dualFilterACutoff"), 600.0f);

    // Cutoff A back to its default (1200): B keeps the ratio.
    clicksOn (knobCentre (0), 2);
    clock.advance (400);
    EXPECT_NEAR (rawValue (id ("dualFilterACutoff")), 1200.0f, 0.01f);
    EXPECT_NEAR (rawValue (id ("dualFilterBCutoff")), 4000.0f, 0.5f);

    canvas->showValueEntryDialog (slot, 0);
    uiHost.answerDialog (1, { { "val", "300" } });
    EXPECT_NEAR (rawValue (id ("dualFilterBCutoff")), 1000.0f, 0.5f);
}

TEST_F (CanvasKnobEntryTest, OutputKnobsResetAndTakeTypedValuesButHaveNoMenu)
{
    setParam ("outputGain", 1.5f);
    const auto gainKnob = centreOf (*canvas->getOutputGainKnob());

    clicksOn (gainKnob, 3);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().request.message, "Master: Gain");
    // The gain is stored as a factor but typed in dB: -6 becomes 10 ^ (-6 / 20) = 0.501187.
    uiHost.answerDialog (1, { { "val", "-6" } });
    EXPECT_NEAR (rawValue ("outputGain"), 0.501187f, 1.0e-4f);

    clicksOn (gainKnob, 2);
    clock.advance (400);
    EXPECT_FLOAT_EQ (rawValue ("outputGain"), defaultOf ("outputGain"));

    clicksOn (centreOf (*canvas->getOutputMixKnob()), 3);
    EXPECT_EQ (uiHost.lastDialog().request.message, "Output: Mix-out");
    clicksOn (centreOf (*canvas->getOutputCeilingKnob()), 3);
    EXPECT_EQ (uiHost.lastDialog().request.message, "Master: Ceiling");

    pointerDown (gainKnob, Mouse::right());
    EXPECT_TRUE (uiHost.menus.empty());
}

TEST_F (CanvasKnobEntryTest, TheOutputGainsDialogShowsAndTakesDecibelsAsItsKnobReads)
{
    const auto gainKnob = centreOf (*canvas->getOutputGainKnob());

    struct Case
    {
        float before;       // the stored factor
        const char* shown;  // what the dialog opens with: the knob's own text
        const char* typed;
        float after;
    };

    // Factor and level are tied by 10 ^ (dB / 20): +3 gives 1.412538, a bare 0.8 gives 10 ^ 0.04 =
    // 1.096478, and -inf gives 0. In the row that answers with the shown text, parsing -1.9 would
    // store about 0.8035, which the tolerance of 0.0001 tells apart from the 0.8 that must stay.
    const Case cases[] = {
        { 0.8f, "-1.9 dB", "-6", 0.501187f },
        { 0.8f, "-1.9 dB", " -6 dB ", 0.501187f },
        { 0.8f, "-1.9 dB", "+3dB", 1.412538f },
        { 0.8f, "-1.9 dB", "0", 1.0f },
        { 0.8f, "-1.9 dB", "0.8", 1.096478f },  // a bare number is a level in dB too
        { 1.0f, "0.0 dB", "-inf", 0.0f },
        { 1.0f, "0.0 dB", "-INF dB", 0.0f },
        { 0.0f, "-inf dB", "-20 db", 0.1f },
        { 0.8f, "-1.9 dB", "12", 2.0f },        // above the range: its top, +6.0 dB
        { 0.8f, "-1.9 dB", "-1.9 dB", 0.8f },   // OK without an edit: no rounding to the shown text
        { 0.8f, "-1.9 dB", "loud", 0.8f },      // no level: unchanged
        { 0.8f, "-1.9 dB", "-6 dBu", 0.8f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        setParam ("outputGain", c.before);
        clicksOn (gainKnob, 3);
        ASSERT_FALSE (uiHost.dialogs.empty());
        EXPECT_EQ (uiHost.lastDialog().request.textFields.at (0).text, c.shown);

        uiHost.answerDialog (1, { { "val", c.typed } });
        EXPECT_NEAR (rawValue ("outputGain"), c.after, 1.0e-4f);

        // Opened again, it reads what the knob reads.
        clicksOn (gainKnob, 3);
        EXPECT_EQ (uiHost.lastDialog().request.textFields.at (0).text, formatOutputGain (rawValue ("outputGain")));
        // Cancelled, so this second dialog changes nothing and has been answered before the next
        // case opens its own.
        uiHost.answerDialog (0);
    }
}
} // namespace
} // namespace Thudvane::Testing

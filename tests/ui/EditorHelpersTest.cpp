/*
 * Tests the helpers that editor views share: number and note text, choice names, knob clicks,
 * sliders tied to choice parameters, the value dialog, pill switches, painted panels and press
 * areas. Many tests run a table of cases and name the failing one in the message. Those built on
 * the fixture use its processor, a recording window host and a clock moved by hand, so dialogs are
 * answered and waits run out inside the test. Parameter values carry over from one case to the
 * next, so the dialog loops set the parameter and clear the host before each case.
 */
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
class EditorHelpersTest : public GuiTest
{
protected:
    // The owner given to each dialog. It has to be alive when the dialog is answered, because the
    // recording host skips the callback of a deleted owner.
    juce::Component owner;
};
} // namespace

TEST (EditorHelpers, FormatNumberTrimmedDropsTrailingZeros)
{
    struct Case
    {
        double value;
        int decimals;
        const char* expected;
    };

    // The number of decimals limits the fraction only when it is above zero: 1.23456 with 2 gives
    // 1.23, while 12.5 with 0 keeps its half. A value that rounds to zero loses its sign too, so
    // -0.001 gives 0 and not -0, and a negative count is accepted.
    for (const auto& c : { Case { 1.5, 2, "1.5" }, Case { 2.0, 2, "2" }, Case { 0.001, 2, "0" },
                           Case { 440.0, 0, "440" }, Case { 12.5, 0, "12.5" }, Case { 1.23456, 2, "1.23" },
                           Case { 100.0, 2, "100" }, Case { 100.0, 0, "100" }, Case { -2.5, 2, "-2.5" },
                           Case { -0.001, 2, "0" }, Case { 0.0, 2, "0" }, Case { 7.0, -3, "7" } })
        EXPECT_EQ (formatNumberTrimmed (c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
}

TEST (EditorHelpers, ParseNoteToHzReadsNoteNamesAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        float hz; // -1: no note
    };

    // The expected values follow 440 * 2^((note - 69) / 12). An accidental moves the note without
    // changing the octave that was typed: Cb4 is 60 - 1 = 59, or 246.942 Hz, and B#4 is 71 + 1 =
    // 72. Case and spaces do not matter, but the whole text must be a note from 0 to 127, so a
    // bare number or trailing characters are refused.
    for (const auto& c : { Case { "A4", 440.0f }, Case { "a4", 440.0f }, Case { "  A4 ", 440.0f },
                           Case { "C", 261.626f },      // C4 when the octave is left out
                           Case { "C#", 277.183f },
                           Case { "Cb4", 246.942f },    // MIDI note 59
                           Case { "B#4", 523.251f },    // 72
                           Case { "bb3", 233.082f },    // 58
                           Case { "BB3", 233.082f },
                           Case { "C-1", 8.176f },      // note 0
                           Case { "G9", 12543.85f },    // note 127
                           Case { "A 4", 440.0f },
                           Case { "A9", -1.0f },        // note 129
                           Case { "C-2", -1.0f }, Case { "H4", -1.0f }, Case { "440", -1.0f },
                           Case { "C4.5", -1.0f }, Case { "C-", -1.0f }, Case { "C4-1", -1.0f },
                           Case { "C99999999999", -1.0f }, Case { "", -1.0f }, Case { "   ", -1.0f } })
    {
        // The refusal value must match exactly. For real notes the tolerance is relative, because
        // they span 8 Hz to 12.5 kHz: it allows 0.044 Hz at A4 and about 1.25 Hz at G9, far less
        // than a semitone at either end.
        if (c.hz < 0.0f)
            EXPECT_EQ (parseNoteToHz (c.text), -1.0f) << c.text;
        else
            EXPECT_NEAR (parseNoteToHz (c.text), c.hz, c.hz * 1.0e-4f) << c.text;
    }
}

TEST (EditorHelpers, AChoiceNameTooLongForItsBoxEvenAt8PxTakesItsShortForm)
{
    struct Case
    {
        const char* name;
        int width;
        const char* shown;
    };

    // The font stays the same for all cases, so the box width and the name alone decide:
    // "Resonator Even" is shown whole at 200 pixels and as "Res Even" at 30.
    const juce::Font font (10.0f, juce::Font::bold);
    for (const auto& c : { Case { "Resonator Even", 200, "Resonator Even" }, Case { "Resonator Even", 30, "Res Even" },
                           Case { "Tube Amp", 30, "Tube" }, Case { "AM", 30, "AM" },
                           Case { "Bandpass", 20, "Bandpass" } }) // no short form: the fitter shortens it
        EXPECT_EQ (choiceNameToFit (c.name, font, { 0, 0, c.width, 14 }), c.shown) << c.name << " in " << c.width;
}

TEST_F (EditorHelpersTest, KnobClicksTellDoubleFromTripleOnTheViewsClock)
{
    struct Case
    {
        const char* name;
        // The knob is an index into the two components made for each case.
        std::vector<std::pair<int, int>> clicks; // (knob, number of clicks of the mouse-down)
        bool deleteFirstKnob;
        int tripleRuns;
        int doubleRuns;
    };

    // Each mouse-down from the third click on runs the triple action, so four clicks run it twice.
    // The knobs share one counter, as in a view, so a later double or triple click on either knob
    // calls off a double that is still waiting: two clicks on each knob give one double run, not
    // two.
    const std::vector<Case> cases {
        { "two clicks", { { 0, 1 }, { 0, 2 } }, false, 0, 1 },
        { "three clicks", { { 0, 1 }, { 0, 2 }, { 0, 3 } }, false, 1, 0 },
        { "four clicks", { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 } }, false, 2, 0 },
        { "triple on another knob of the view", { { 0, 2 }, { 1, 3 } }, false, 1, 0 },
        { "two clicks on each knob", { { 0, 2 }, { 1, 2 } }, false, 0, 1 },
        { "knob deleted while waiting", { { 0, 2 } }, true, 0, 0 },
        { "single clicks", { { 0, 1 }, { 1, 1 } }, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<juce::Component>> knobs;
        knobs.push_back (std::make_unique<juce::Component>());
        knobs.push_back (std::make_unique<juce::Component>());
        // The actions refer to these locals, so no wait may outlast its case. All clicks of a case
        // happen at the same clock time, and the 379 + 1 ms below let every wait run out before
        // the locals go.
        int counter = 0, tripleRuns = 0, doubleRuns = 0;

        for (auto [knob, clicks] : c.clicks)
            routeKnobClick (*knobs[(size_t) knob], counter, clicks, [&] { ++tripleRuns; }, [&] { ++doubleRuns; });

        // The triple action has to run straight away, before the clock moves. The double action
        // has to wait, because a third click could still follow.
        EXPECT_EQ (tripleRuns, c.tripleRuns) << c.name;
        clock.advance (379.0);
        EXPECT_EQ (doubleRuns, 0) << c.name << ": nothing before 380 ms";

        // Deleted one millisecond before the wait ends, which must then pass without running the
        // action or touching the knob.
        if (c.deleteFirstKnob)
            knobs[0].reset();

        clock.advance (1.0);
        EXPECT_EQ (doubleRuns, c.doubleRuns) << c.name;
        EXPECT_EQ (tripleRuns, c.tripleRuns) << c.name;
    }

    // An empty two-click action is allowed and simply does nothing.
    juce::Component knob;
    int counter = 0;
    routeKnobClick (knob, counter, 2, nullptr, nullptr);
    // Goes past the 380 ms so that the wait really ends with an empty action. The counter is 1
    // because one double click was routed.
    clock.advance (400.0);
    EXPECT_EQ (counter, 1);
}

TEST_F (EditorHelpersTest, OrderedChoiceAttachmentStepsInDisplayOrderAsOneUndoStepEach)
{
    // The index is the slider position and the entry is the parameter's choice: position 0 stands
    // for choice 2, position 1 for choice 0 and position 2 for choice 1.
    static const int order[] = { 2, 0, 1 };
    const auto id = slotParamId (0, "filterType");
    setParam (id, 0.0f);
    // Settles the write above and then empties the history, so that the undo count below covers
    // the slider's step alone.
    flushParameters();
    processor.closePendingTransaction();
    processor.undoManager.clearUndoHistory();

    juce::Slider slider;
    // Switched on first, so that the check below shows the attachment turning it off. A return
    // value set by hand would be a position, not a choice.
    slider.setDoubleClickReturnValue (true, 1.0);
    auto attachment = std::make_unique<OrderedChoiceAttachment> (processor.apvts, id, slider, order, 3);

    EXPECT_EQ (slider.getValue(), 1.0); // choice 0 stands at position 1
    EXPECT_EQ (slider.getMaximum(), 2.0);
    EXPECT_FALSE (slider.isDoubleClickReturnEnabled());

    float valueSeenByOnChange = -1.0f;
    int changes = 0;
    attachment->onChange = [&]
    {
        valueSeenByOnChange = rawValue (id);
        ++changes;
    };

    // Moves from position 1 to position 0, which must write choice 2. The synchronous notification
    // lets the next line read the result at once.
    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (rawValue (id), 2.0f);
    EXPECT_EQ (valueSeenByOnChange, 2.0f); // runs after the write

    // Pending parameter changes must reach the undo manager and the transaction must be closed
    // before the steps are counted.
    flushParameters();
    processor.closePendingTransaction();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (rawValue (id), 0.0f);
    EXPECT_EQ (slider.getValue(), 1.0); // the parameter's change moves the slider back
    EXPECT_EQ (changes, 1);             // values arriving from the parameter are no user step

    // Choice 7 has no position, so the slider falls back to position 0 while the parameter keeps
    // its 7; nothing is written back to correct it.
    setParam (id, 7.0f); // not in the table
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (changes, 1);

    // A slider left behind by its attachment no longer writes the parameter.
    attachment.reset();
    // With the attachment still in place, position 2 would write choice 1.
    slider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (rawValue (id), 7.0f);
}

TEST_F (EditorHelpersTest, ValueDialogAsksWithTheCurrentValue)
{
    struct Case
    {
        const char* id;
        float value;
        bool isFrequency;
        const char* text;
        const char* message;
    };

    // The cases below hold raw character pointers into these two strings, so both must outlive the
    // loop; taking the pointers from temporaries would leave them dangling.
    const auto cutoff = slotParamId (0, "filterCutoff");
    const auto drive = slotParamId (1, "distDrive");

    for (const auto& c : { Case { cutoff.toRawUTF8(), 440.0f, true, "440", "Cutoff  (Hz, or a note like C4)" },
                           Case { drive.toRawUTF8(), 1.23456f, false, "1.23", "Drive" },
                           Case { drive.toRawUTF8(), 12.5f, false, "12.5", "Drive" } })
    {
        // Without this, the count of exactly one dialog would fail from the second case on.
        uiHost.clear();
        setParam (c.id, c.value);
        showParamValueDialog (uiHost, owner, processor.apvts, c.id, c.isFrequency ? "Cutoff" : "Drive", c.isFrequency);

        ASSERT_EQ (uiHost.dialogs.size(), 1u) << c.id;
        const auto& request = uiHost.lastDialog().request;
        EXPECT_EQ (request.title, "Enter value");
        EXPECT_EQ (request.message, c.message);
        ASSERT_NE (uiHost.lastDialog().field ("val"), nullptr);
        EXPECT_EQ (uiHost.lastDialog().field ("val")->text, c.text);
        EXPECT_FALSE (uiHost.lastDialog().field ("val")->password);
        EXPECT_EQ (uiHost.lastDialog().buttonTexts(), juce::StringArray ({ "OK", "Cancel" }));
        EXPECT_EQ (request.buttons[0].result, 1);
        EXPECT_EQ (request.buttons[0].shortcut, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (request.buttons[1].shortcut, juce::KeyPress (juce::KeyPress::escapeKey));
        // Return inside the text field gives the same result, 1, as the OK button, so both ways of
        // accepting reach the same code.
        EXPECT_EQ (request.submitOnReturn, juce::StringArray ({ "val" }));
        EXPECT_EQ (request.submitResult, 1);
    }

    // Only float parameters have the dialog.
    uiHost.clear();
    // A choice parameter and an unknown ID are both turned away without a dialog, and the unknown
    // ID must not crash.
    showParamValueDialog (uiHost, owner, processor.apvts, slotParamId (0, "filterType"), "Type", false);
    showParamValueDialog (uiHost, owner, processor.apvts, "noSuchParameter", "Nothing", false);
    EXPECT_TRUE (uiHost.dialogs.empty());
}

TEST_F (EditorHelpersTest, ValueDialogWritesNumbersAndNotesAndIgnoresTheRest)
{
    struct Case
    {
        const char* name;
        bool isFrequency;
        float start;
        int result;
        const char* typed; // nullptr: left as the dialog showed it
        float expected;
    };

    const auto cutoff = slotParamId (0, "filterCutoff"); // 20 .. 20000 Hz in 1 Hz steps
    const auto drive = slotParamId (1, "distDrive");     // 1 .. 20, continuous

    // A number is read from the start of the text and whatever follows is dropped, so "12.5 x"
    // gives 12.5, and ".5e1" gives 0.5 * 10 = 5. Numbers outside the range are clamped, as -3 is
    // to 1. Text with neither a number nor an allowed note leaves the parameter at its start
    // value, and note names count only in the frequency dialog.
    const std::vector<Case> cases {
        { "note name", true, 1000.0f, 1, "C4", 262.0f }, // 261.63 Hz on the 1 Hz grid
        { "number with spaces", true, 1000.0f, 1, " 440 ", 440.0f },
        { "unit suffix is no unit", true, 1000.0f, 1, "1k", 20.0f }, // 1 Hz, clamped to the range
        { "note out of range", true, 1000.0f, 1, "A9", 1000.0f },
        { "words", true, 1000.0f, 1, "loud", 1000.0f },
        { "note in a plain dialog", false, 4.0f, 1, "C4", 4.0f },
        { "plain number", false, 4.0f, 1, "7.5", 7.5f },
        { "leading number", false, 4.0f, 1, "12.5 x", 12.5f },
        { "below the range", false, 4.0f, 1, "-3", 1.0f },
        { "decimal point first", false, 4.0f, 1, ".5e1", 5.0f },
        { "lone sign", false, 4.0f, 1, "-", 4.0f },
        { "empty", false, 4.0f, 1, "   ", 4.0f },
        { "cancelled", false, 4.0f, 0, "7", 4.0f },
        { "unedited", false, 1.23456f, 1, nullptr, 1.23456f }, // shown as 1.23, kept as it was
    };

    for (const auto& c : cases)
    {
        const auto& id = c.isFrequency ? cutoff : drive;
        setParam (id, c.start);
        uiHost.clear();
        showParamValueDialog (uiHost, owner, processor.apvts, id, "Value", c.isFrequency);
        // Stops here if no dialog was opened; otherwise the unanswered case could pass merely
        // because the value had not changed.
        ASSERT_EQ (uiHost.dialogs.size(), 1u) << c.name;

        // Left empty for the unedited case, so the host answers with the field's own text, "1.23".
        // Parsing that text would turn 1.23456 into 1.23, which the tolerance of 0.0001 would
        // catch.
        std::map<juce::String, juce::String> texts;
        if (c.typed != nullptr)
            texts["val"] = c.typed;
        uiHost.answerDialog (c.result, texts);

        EXPECT_NEAR (rawValue (id), c.expected, 1.0e-4f) << c.name;
    }
}

TEST_F (EditorHelpersTest, ValueDialogHandsAnAcceptedValueToTheGivenWriterInstead)
{
    const auto cutoff = slotParamId (0, "filterCutoff");
    setParam (cutoff, 1000.0f);

    std::vector<float> written;
    const auto answer = [&] (int result, const char* typed)
    {
        uiHost.clear();
        // The given writer takes the place of the parameter write and runs for accepted values
        // only, after parsing and clamping.
        showParamValueDialog (uiHost, owner, processor.apvts, cutoff, "Cutoff", true,
                              [&written] (float value) { written.push_back (value); });
        uiHost.answerDialog (result, { { "val", typed } });
    };

    answer (1, "A4");
    answer (0, "440");  // cancelled
    answer (1, "loud"); // no value
    answer (1, "1e9");  // past the range's end: clamped

    // Of the four answers, the first and the last get through: 440 from the note name, and the top
    // of the range from 1e9.
    ASSERT_EQ (written.size(), 2u);
    EXPECT_NEAR (written[0], 440.0f, 0.01f);
    EXPECT_FLOAT_EQ (written[1], param (cutoff)->getNormalisableRange().end);
    EXPECT_EQ (rawValue (cutoff), 1000.0f); // the writer decides what is written
}

TEST_F (EditorHelpersTest, PillSwitchTakesNoClicksAndCarriesItsCaptions)
{
    juce::Slider slider;
    // Starts as a rotary slider, so that the linear style checked below can only come from
    // makePillSwitch.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    makePillSwitch (slider, "OFF", "ON");

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Both start as true, so a false result must have been written by the slider.
    bool clicks = true, childClicks = true;
    slider.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_TRUE (slider.getProperties().contains (ControlProperties::pillSwitch));
    EXPECT_EQ (slider.getProperties()[ControlProperties::pillOff].toString(), "OFF");
    EXPECT_EQ (slider.getProperties()[ControlProperties::pillOn].toString(), "ON");
}

TEST (EditorHelpers, SectionPanelAndDropGlowPaintTheirColours)
{
    const auto background = juce::Colour (0xff000000);
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    {
        // The inner scope ends the Graphics object before any pixel is read, so that all drawing
        // has reached the image.
        juce::Graphics g (image);
        g.fillAll (background);
        drawSectionPanel (g, { 10, 10, 180, 120 }, "", ThudvaneTheme::amber);
    }

    const auto white = juce::Colours::white;
    // Accent bar at (19..22, 18..31); header band and body fills; outside untouched.
    EXPECT_TRUE (nearColour (image.getPixelAt (20, 24), ThudvaneTheme::amber)) << std::hex << argb (image.getPixelAt (20, 24));
    // The expected colours repeat the blending in its painted order. The header lies over the
    // body: 3.5 % white on black gives about 9 of 255, and a further 3 % brings it to about 16.
    EXPECT_TRUE (nearColour (image.getPixelAt (100, 20), background.overlaidWith (white.withAlpha (0.035f)).overlaidWith (white.withAlpha (0.03f))));
    EXPECT_TRUE (nearColour (image.getPixelAt (100, 80), background.overlaidWith (white.withAlpha (0.035f))));
    // Row 38 holds the thin amber line at 28 % over the body fill, without the header's extra
    // white.
    EXPECT_TRUE (nearColour (image.getPixelAt (100, 38), background.overlaidWith (white.withAlpha (0.035f)).overlaidWith (ThudvaneTheme::amber.withAlpha (0.28f))));
    EXPECT_EQ (argb (image.getPixelAt (5, 5)), argb (background));

    juce::Image glow (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (glow);
        g.fillAll (background);
        drawModDropGlow (g, { 30, 30, 40, 40 }); // centre (50, 50), radius 20
    }

    // The colour where that many glow discs overlap: each adds 9 % of the modulation colour over
    // what is already there, so the glow grows stronger towards the knob.
    auto discs = [&] (int layers)
    {
        auto c = background;
        for (int i = 0; i < layers; ++i)
            c = c.overlaidWith (ThudvaneTheme::modulation.withAlpha (0.09f));
        return c;
    };

    // The widest disc has a radius of 20 + 17 = 37. A pixel 39 above the centre is therefore still
    // background, and one 36 above lies in that single disc.
    EXPECT_EQ (argb (glow.getPixelAt (50, 50 - 39)), argb (background));        // beyond r + 17
    EXPECT_TRUE (nearColour (glow.getPixelAt (50, 50 - 36), discs (1)));         // inside the widest disc only
    EXPECT_TRUE (nearColour (glow.getPixelAt (50, 50 - 26), discs (4)));
    EXPECT_TRUE (nearColour (glow.getPixelAt (50, 50), discs (5)));              // the knob itself is left to the knob
    // The ring at radius 22 covers most of this pixel.
    EXPECT_GT ((int) glow.getPixelAt (50, 50 - 23).getRed(), (int) discs (5).getRed() + 60);
}

TEST (EditorHelpers, ControlsDrawnSmallTakePressesOverTwentyByTwentyInsideTheirRoom)
{
    using Rect = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        Rect drawn, room, press;
    };

    // A side under 20 grows evenly about its middle and is then moved or cut to fit the room. A
    // height of 14 at y 40 gains 3 on each side and becomes 37 to 57; the same height at y 20
    // would start at 17, so it moves down to the room's top. A room 16 high limits the area to 16.
    // An empty room sets no limit, and a control with no height stays as it is, so a hidden
    // control gains no press area.
    const Case cases[] = {
        { "large enough", { 10, 10, 40, 30 }, { 0, 0, 100, 100 }, { 10, 10, 40, 30 } },
        { "a knob 14 high", { 10, 40, 226, 14 }, { 0, 20, 240, 60 }, { 10, 37, 226, 20 } },
        { "a knob 18 square", { 622, 1, 18, 18 }, { 0, 0, 674, 22 }, { 621, 0, 20, 20 } },
        { "kept in its room", { 10, 20, 30, 14 }, { 0, 20, 100, 40 }, { 10, 20, 30, 20 } },
        { "a room under 20", { 10, 20, 30, 14 }, { 0, 18, 100, 16 }, { 10, 18, 30, 16 } },
        { "no room given", { 10, 20, 30, 16 }, {}, { 10, 18, 30, 20 } },
        { "not drawn at all", { 10, 20, 30, 0 }, { 0, 0, 100, 100 }, { 10, 20, 30, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pressAreaFor (c.drawn, c.room), c.press) << c.what;

    // A placed slider is drawn where it was before and takes presses over the larger area.
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // The component's bounds become the press area, while the smaller drawn area is kept with the
    // slider for drawnBoundsOf to return.
    placeControl (slider, { 10, 40, 226, 14 }, { 0, 20, 240, 60 });
    EXPECT_EQ (slider.getBounds(), Rect (10, 37, 226, 20));
    EXPECT_EQ (drawnBoundsOf (slider), Rect (10, 40, 226, 14));
    // Placing the same slider again at a full size must replace the drawn area kept from the first
    // call; otherwise it would still be reported as 14 high.
    placeControl (slider, { 10, 40, 226, 30 }, { 0, 20, 240, 60 });
    EXPECT_EQ (slider.getBounds(), drawnBoundsOf (slider));
}

// The sample editor as a view: the named undo steps of its tools and gestures, snapping, the
// boxes' limits, pan and zoom, the waveform drawn from a buffer made in the test, file loading
// through the window seam, the envelope buttons, the closing rules and the idle tick.

#include "overlays/SampleEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/ProcessorTestHelpers.h"
#include "support/GuiFixture.h"
#include "support/PixelCompare.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using Point = juce::Point<float>;

Point centreOf (juce::Rectangle<int> r)
{
    return r.getCentre().toFloat();
}

// Holds one editor over slot 3. The slot is made a sample module before the editor exists; a test
// then installs a buffer, sets parameters and calls open() to attach the editor. Positions are
// shares of the file from 0 to 1, and xOf turns them into pixels through the overlay's own layout
// and current view.
class SampleEditorOverlayTest : public Testing::GuiTest
{
public:
    // Public so the tables of actions below can reach them.
    static constexpr int slot = 3, otherSlot = 7;

    void SetUp() override
    {
        // The base class goes first, as the processor and uiHost are needed by the lines that
        // follow.
        GuiTest::SetUp();
        makeSampleSlot (slot);
        overlay = std::make_unique<SampleEditorOverlay> (processor, uiHost);
        // This size fixes pixel numbers used below: the waveform area comes out 1008 px wide, so a
        // quarter of the file is 252 px.
        overlay->setSize (1200, 600);
    }

    void TearDown() override
    {
        // The overlay goes while the processor and host it was built with are still there, and
        // before the slots it may show are emptied.
        overlay.reset();
        for (const int s : { slot, otherSlot })
        {
            // Buffers and the player's fields are written directly by the tests and are not
            // parameters, so they are put back by hand for both slots.
            processor.samples().setEntry (s, nullptr, 0.0, {});
            processor.engine.slots[s].samplePlayer.position = 0.0;
            processor.engine.slots[s].samplePlayer.playing = false;
        }
        GuiTest::TearDown();
    }

    // A slot counts as a sample module through two parameters, its kind and its utility kind.
    // Changing the second alone is enough to make the editor close, as the closing test shows.
    void makeSampleSlot (int s)
    {
        setParam (slotParamId (s, "kind"), (float) ModuleKind::utility);
        setParam (slotParamId (s, "utilKind"), (float) UtilKind::sample);
    }

    void install (int s, std::shared_ptr<juce::AudioBuffer<float>> buffer, double rate)
    {
        // Hands the slot's present name back, so installing a buffer does not rename the sample.
        processor.samples().setEntry (s, std::move (buffer), rate, processor.samples().name (s));
    }

    // One second at 48 kHz: silence with a burst of 0.8 at 0.5..0.5021, one of -0.6 at 0.75 and
    // one of 0.8 at 0.65.
    void installBursts()
    {
        // One pixel column of the whole file covers 48000 / 1008, about 47.6 samples. The
        // 100-sample bursts are therefore about two columns wide, and the 50-sample one just fills
        // the column at 0.75 x 1008 = 756.
        auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, 48000);
        buffer->clear();
        for (int i = 24000; i < 24100; ++i)
            buffer->setSample (0, i, 0.8f);
        // The one negative burst lets the paint test tell a peak drawn below the centre line from
        // one drawn above it.
        for (int i = 36000; i < 36050; ++i)
            buffer->setSample (0, i, -0.6f);
        for (int i = 31200; i < 31300; ++i)
            buffer->setSample (0, i, 0.8f);
        install (slot, buffer, 48000.0);
    }

    void open() { overlay->attachToSlot (slot); }

    // Reads in the parameter's own units, such as 24 for the gain limit, not the normalised 0 to
    // 1.
    float value (const char* name) const { return rawValue (slotParamId (slot, name)); }
    void set (const char* name, float v) { setParam (slotParamId (slot, name), v); }

    juce::Rectangle<int> wave() const { return overlay->layout().wave; }
    int xOf (double position) const
    {
        // Depends on the view at the moment of the call, so a pixel worked out before a zoom or
        // pan no longer fits afterwards. With the whole file shown, 0.75 lies 756 px from the left
        // edge.
        return juce::roundToInt (samplePositionToX (wave(), overlay->getView(), position));
    }

    void pressDragRelease (Point from, Point to, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::pressDragRelease (*overlay, from, { to }, mods);
    }

    // Names the step that the next undo would take back, which is how the tests see what a gesture
    // was recorded as.
    juce::String lastStep() const { return processor.undoManager.getUndoDescription(); }

    std::unique_ptr<SampleEditorOverlay> overlay;
};

//==============================================================================
TEST_F (SampleEditorOverlayTest, ToolsAndGesturesAreNamedUndoSteps)
{
    // The step is both the expected undo name and the text shown when a case fails.
    struct Case
    {
        const char* step;
        std::function<void (SampleEditorOverlayTest&)> act;
        const char* parameter;
        float expected;
    };
    // No buffer is installed for these cases: the tools and drags work on the parameters alone.
    // Grid and snap are off in a new editor, so the drags land on 756 / 1008 = 0.75 and 252 / 1008
    // = 0.25 without rounding.
    const Case cases[] = {
        { "Reverse sample", [] (auto& t) { t.overlay->onTool (1); }, "utilSampleReverse", 1.0f },
        { "Trim sample",
          [] (auto& t) { t.pressDragRelease ({ (float) t.xOf (1.0), t.wave().getCentreY() + 50.0f },
                                             { (float) t.xOf (0.75), t.wave().getCentreY() + 50.0f }); },
          "utilSampleEnd", 0.75f },
        { "Sample fade",
          [] (auto& t) { t.pressDragRelease ({ (float) t.xOf (0.0), t.wave().getY() + 4.0f },
                                             { (float) t.xOf (0.25), t.wave().getY() + 4.0f }); },
          "utilSampleFadeIn", 0.25f },
        { "Sample gain",
          [] (auto& t)
          {
              // Screen y grows downwards, so subtracting 20 from it drags up and raises the gain.
              const auto box = centreOf (t.overlay->layout().gainBox);
              t.pressDragRelease (box, box - Point (0, 20));
          },
          "utilSampleEditGain", 3.0f },
        { "Sample pitch",
          [] (auto& t)
          {
              const auto box = centreOf (t.overlay->layout().pitchBox);
              t.pressDragRelease (box, box - Point (0, 25));
          },
          "utilSamplePitch", 2.0f },
    };

    open();
    for (const auto& c : cases)
    {
        // Read afresh for each case, since the undo has to bring back this value and not merely a
        // default.
        const float before = value (c.parameter);
        c.act (*this);
        EXPECT_NEAR (value (c.parameter), c.expected, 1.0e-4f) << c.step;
        EXPECT_EQ (lastStep(), c.step);

        // Stops the test on failure, because the next case presses where the lines and boxes stand
        // once this edit is undone.
        ASSERT_TRUE (processor.undo()) << c.step;
        EXPECT_NEAR (value (c.parameter), before, 1.0e-6f) << c.step;
    }
}

TEST_F (SampleEditorOverlayTest, ResetPutsTheEightEditsBackInOneStepAndLeavesTheMode)
{
    const std::pair<const char*, float> edits[] = {
        { "utilSampleStart", 0.2f },    { "utilSampleEnd", 0.8f },     { "utilSampleFadeIn", 0.1f },
        { "utilSampleFadeOut", 0.2f },  { "utilSampleEditGain", 6.0f }, { "utilSampleReverse", 1.0f },
        { "utilSampleDcOffset", 0.1f }, { "utilSamplePitch", 3.0f },
    };
    for (const auto& [name, v] : edits)
        set (name, v);
    // The playback mode is not one of the eight edits, so the reset has to leave this 1 alone.
    set ("utilSampleMode", 1.0f);
    flushParameters();
    // Ends the step that holds the values set above. Left open, it could take in the reset as
    // well, and the one undo below would then go back past the edits it should restore.
    processor.closePendingTransaction();

    open();
    // Tool 6 is the reset button.
    overlay->onTool (6);
    EXPECT_EQ (lastStep(), "Reset sample edits");
    // The default is stored normalised, so it is converted to the parameter's units before it is
    // compared with value().
    for (const auto& [name, v] : edits)
        EXPECT_FLOAT_EQ (value (name), param (slotParamId (slot, name))->convertFrom0to1 (param (slotParamId (slot, name))->getDefaultValue()))
            << name;
    EXPECT_EQ (value ("utilSampleMode"), 1.0f);

    // A single undo has to bring all eight values back; a reset recorded parameter by parameter
    // would restore just the last one.
    ASSERT_TRUE (processor.undo());
    for (const auto& [name, v] : edits)
        EXPECT_NEAR (value (name), v, 1.0e-6f) << name;
}

TEST_F (SampleEditorOverlayTest, TrimDragsSnapToTheGridUnlessAltGridOrSnapSayOtherwise)
{
    installBursts();
    open();
    for (int i = 0; i < 3; ++i)
        overlay->onTool (4); // 1, 5, 10 ms
    // Each press of tool 4 moves the grid on through off, 1, 5, 10, 25, 50 and 100 ms and then
    // back to off.
    ASSERT_EQ (overlay->getGridMs(), 10);
    // Snap starts off, so one press of tool 5 turns it on. Snapping takes effect with both snap
    // and a grid on.
    overlay->onTool (5);
    ASSERT_TRUE (overlay->isSnapEnabled());

    // The start line at the area's left edge, dragged 124 px in: position 124 / 1008.
    const float y = (float) wave().getCentreY() + 60.0f;
    const Point line ((float) wave().getX(), y), target ((float) wave().getX() + 124.0f, y);
    // About 0.1230, or 123 ms of the one-second file. The nearest 10 ms line is 120 ms, so a
    // snapped drag gives 0.12 and a free one keeps 0.1230.
    const float raw = 124.0f / 1008.0f;

    pressDragRelease (line, target);
    EXPECT_FLOAT_EQ (value ("utilSampleStart"), 0.12f);

    // Moves the start line back to the left edge, where the next press expects to take hold of it.
    set ("utilSampleStart", 0.0f);
    // Alt lifts the snapping for this one drag while the snap button stays on.
    pressDragRelease (line, target, Mouse::left (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (value ("utilSampleStart"), raw, 1.0e-6f);

    set ("utilSampleStart", 0.0f);
    // Snap goes off with the grid still at 10 ms: a grid alone does not pull the line.
    overlay->onTool (5);
    pressDragRelease (line, target);
    EXPECT_NEAR (value ("utilSampleStart"), raw, 1.0e-6f);

    set ("utilSampleStart", 0.0f);
    // Snap comes back on, and the grid is then stepped round to off, to show that snap without a
    // grid leaves the position free as well.
    overlay->onTool (5);
    for (int i = 0; i < 4; ++i)
        overlay->onTool (4); // 25, 50, 100, off
    ASSERT_EQ (overlay->getGridMs(), 0);
    pressDragRelease (line, target);
    EXPECT_NEAR (value ("utilSampleStart"), raw, 1.0e-6f);

    // The start stops short of the end, the end short of the start.
    set ("utilSampleEnd", 0.5f);
    // The start line is still where the last drag left it, 124 px in, so the press begins there.
    // The drag aims at 1.0 but is held 0.002 before the end: 0.5 - 0.002 = 0.498.
    pressDragRelease ({ (float) xOf (raw), y }, { (float) wave().getRight(), y });
    EXPECT_NEAR (value ("utilSampleStart"), 0.498f, 1.0e-6f);
}

TEST_F (SampleEditorOverlayTest, GainAndPitchDragsStayWithinTheirParameters)
{
    open();
    struct Case
    {
        const char* what;
        bool gainBox;
        int pixelsUp;
        const char* parameter;
        float expected;
    };
    // Gain moves 0.15 a pixel and pitch 0.08, so 160 px gives exactly 24 and 150 px gives 12.
    // Drags that would pass the range stop at it: 240 px would be 36 and ends at 24, and -400 px
    // of pitch would be -32 and ends at -24.
    const Case cases[] = {
        { "gain 160 px up", true, 160, "utilSampleEditGain", 24.0f },
        { "gain beyond", true, 240, "utilSampleEditGain", 24.0f },
        { "gain 160 px down", true, -160, "utilSampleEditGain", -24.0f },
        { "pitch 150 px up", false, 150, "utilSamplePitch", 12.0f },
        { "pitch 300 px up", false, 300, "utilSamplePitch", 24.0f },
        { "pitch far down", false, -400, "utilSamplePitch", -24.0f },
    };

    for (const auto& c : cases)
    {
        // A drag adds to the value it starts from, so each case starts from 0 for the expected
        // figures to hold.
        set (c.parameter, 0.0f);
        const auto l = overlay->layout();
        const auto box = centreOf (c.gainBox ? l.gainBox : l.pitchBox);
        pressDragRelease (box, box - Point (0.0f, (float) c.pixelsUp));
        EXPECT_NEAR (value (c.parameter), c.expected, 1.0e-4f) << c.what;
    }
}

TEST_F (SampleEditorOverlayTest, WheelZoomsAboutThePointerAndTheBodyPansAndOpeningShowsTheWholeFile)
{
    installBursts();
    open();
    const float y = (float) wave().getCentreY() + 100.0f;

    // One notch in multiplies the span by 0.8 and keeps the position under the pointer in place.
    // At the left edge that position is 0, so the view becomes 0 to 0.8.
    Mouse::wheel (*overlay, { (float) wave().getX(), y }, 1.0f);
    EXPECT_NEAR (overlay->getView().start, 0.0, 1.0e-12);
    EXPECT_NEAR (overlay->getView().end, 0.8, 1.0e-12);

    // One notch out about the centre makes the span 0.8 / 0.8 = 1, the whole file again. One notch
    // in then takes 0.1 off each side, leaving 0.1 to 0.9.
    Mouse::wheel (*overlay, { (float) wave().getCentreX(), y }, -1.0f);
    Mouse::wheel (*overlay, { (float) wave().getCentreX(), y }, 1.0f);
    ASSERT_NEAR (overlay->getView().start, 0.1, 1.0e-12);

    // With 0.1 to 0.9 in view, the trim lines at 0 and 1 are out of sight and the press takes hold
    // of the body. Dragging 100 px right moves the view left by 100 / 1008 x 0.8, about 0.079.
    pressDragRelease ({ 600.0f, y }, { 700.0f, y });
    EXPECT_NEAR (overlay->getView().start, 0.1 - 100.0 / 1008.0 * 0.8, 1.0e-9);
    EXPECT_NEAR (overlay->getView().span(), 0.8, 1.0e-9);

    // The wheel outside the area does nothing; opening again shows the whole file.
    const auto view = overlay->getView();
    Mouse::wheel (*overlay, { (float) wave().getX() - 2.0f, y }, 1.0f);
    EXPECT_EQ (overlay->getView(), view);
    overlay->attachToSlot (slot);
    EXPECT_EQ (overlay->getView(), SampleView {});
}

//==============================================================================
class SampleEditorPaintTest : public SampleEditorOverlayTest
{
protected:
    // These helpers rebuild the editor's colours layer by layer, in the order it paints them. A
    // change to a fill or an alpha in the editor has to be made here too.
    juce::Colour panelFill() const { return ThudvaneTheme::background.brighter (0.04f); }
    juce::Colour areaFill() const { return panelFill().overlaidWith (juce::Colours::black.withAlpha (0.35f)); }
    juce::Colour shaded (juce::Colour c) const { return c.overlaidWith (juce::Colours::black.withAlpha (0.5f)); }

    int centreY() const { return wave().getY() + wave().getHeight() / 2; }

    ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected) const
    {
        // Expected colours are blended here from their layers, so the comparison leaves a
        // tolerance of 4 for rounding.
        const auto actual = image.getPixelAt (x, y);
        if (Testing::nearColour (actual, expected, 4))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << juce::String::toHexString (actual.getARGB())
                                             << ", expected " << juce::String::toHexString (expected.getARGB());
    }
};

TEST_F (SampleEditorPaintTest, PeaksShadingFadesAndTrimLines)
{
    installBursts();
    set ("utilSampleStart", 0.6f);
    // The fade is a share of the trimmed range and not of the file: 0.25 x (1 - 0.6) = 0.1, so it
    // runs from 0.6 to 0.7.
    set ("utilSampleFadeIn", 0.25f);
    // The player counts from the trimmed start: 0.6 x 48000 + 9600 = 38400, which is 0.8 of the
    // file.
    processor.engine.slots[slot].samplePlayer.position = 9600.0; // the playhead at 0.8, out of the way
    open();
    const auto image = Testing::paintToImage (*overlay);
    const int cy = centreY();

    // The burst at 0.75 reaches down 0.6 x 0.46 of the area's height, in the trimmed range.
    EXPECT_TRUE (pixelIs (image, xOf (0.75), cy + 80, ThudvaneTheme::grey));
    EXPECT_TRUE (pixelIs (image, xOf (0.75), cy + 120, areaFill()));
    // The burst is negative, so nothing may show above the centre line: peaks are not mirrored.
    EXPECT_TRUE (pixelIs (image, xOf (0.75), cy - 80, areaFill()));

    // The burst at 0.5 is trimmed out: drawn at full size under the shading.
    EXPECT_TRUE (pixelIs (image, xOf (0.5), cy - 100, shaded (ThudvaneTheme::grey)));
    EXPECT_TRUE (pixelIs (image, xOf (0.3), cy - 100, shaded (areaFill())));

    // The burst at 0.65 lies halfway through the fade-in (0.6..0.7): half its height, under the
    // faint shading above the ramp.
    const auto fadeShade = areaFill().overlaidWith (ThudvaneTheme::grey.withAlpha (0.1f));
    // The gain here is (0.65 - 0.6) / 0.1 = 0.5. The unfaded burst of the same level at 0.5
    // reaches past 100 px, so finding bare shading at 90 px shows that the fade scales the
    // drawing.
    EXPECT_TRUE (pixelIs (image, xOf (0.65), cy - 50, ThudvaneTheme::grey));
    EXPECT_TRUE (pixelIs (image, xOf (0.65), cy - 90, fadeShade));

    // The start line.
    EXPECT_TRUE (pixelIs (image, xOf (0.6), cy + 150, ThudvaneTheme::grey));
}

TEST_F (SampleEditorPaintTest, ThePlayheadShowsInLoopModeAndWhileATriggeredSamplePlays)
{
    installBursts();
    set ("utilSampleStart", 0.6f);
    auto& player = processor.engine.slots[slot].samplePlayer;
    // A quarter of the trimmed range is 0.25 x 0.4 = 0.1 of the file. Forwards that puts the
    // playhead at 0.6 + 0.1 = 0.7, and reversed, counted from the end, at 1 - 0.1 = 0.9.
    player.position = 4800.0; // a quarter of the 19,200 trimmed samples

    struct Case
    {
        const char* what;
        float mode;
        bool playing, reversed;
        double at;
        bool shown;
    };
    const Case cases[] = {
        { "loop, silent", 0.0f, false, false, 0.7, true },
        { "loop, reversed", 0.0f, false, true, 0.9, true },
        { "trigger, silent", 1.0f, false, false, 0.7, false },
        { "trigger, playing", 1.0f, true, false, 0.7, true },
    };

    open();
    for (const auto& c : cases)
    {
        set ("utilSampleMode", c.mode);
        set ("utilSampleReverse", c.reversed ? 1.0f : 0.0f);
        // No audio runs in this test, so the flag is set by hand. Loop mode shows the playhead
        // without it, trigger mode needs it.
        player.playing = c.playing;

        const auto image = Testing::paintToImage (*overlay);
        const auto y = wave().getBottom() - 20;
        EXPECT_TRUE (pixelIs (image, xOf (c.at), y, c.shown ? ThudvaneTheme::modulation : areaFill())) << c.what;
    }
}

TEST_F (SampleEditorPaintTest, GridLinesShowUnlessTheyWouldCrowd)
{
    installBursts();
    open();
    const int y = wave().getBottom() - 20;
    const auto line = areaFill().overlaidWith (juce::Colours::white.withAlpha (0.05f));

    for (int i = 0; i < 6; ++i)
        overlay->onTool (4); // 100 ms
    ASSERT_EQ (overlay->getGridMs(), 100);
    auto image = Testing::paintToImage (*overlay);
    // At 100 ms the lines are 100.8 px apart; the first rounds to 101 px, and two pixels further
    // on the plain area has to show again.
    EXPECT_TRUE (pixelIs (image, xOf (0.1), y, line));
    EXPECT_TRUE (pixelIs (image, xOf (0.1) + 2, y, areaFill()));

    // 1 ms over a whole second is a line per pixel: none is drawn.
    overlay->onTool (4);
    // The first press goes from 100 ms to off, the second to 1 ms.
    overlay->onTool (4);
    ASSERT_EQ (overlay->getGridMs(), 1);
    image = Testing::paintToImage (*overlay);
    for (int x = xOf (0.1) - 3; x <= xOf (0.1) + 3; ++x)
        EXPECT_TRUE (pixelIs (image, x, y, areaFill()));

    // Zoomed in, the same grid is wide enough to show.
    for (int i = 0; i < 12; ++i)
        Mouse::wheel (*overlay, { (float) wave().getX(), (float) y }, 1.0f);
    image = Testing::paintToImage (*overlay);
    // At 0.8 a notch, twelve notches leave about 0.069 of the file in view, so 1 ms is about 14.7
    // px wide. Zooming at the left edge keeps position 0 in view, and xOf reads the new view.
    EXPECT_TRUE (pixelIs (image, xOf (0.001), y, line));
}

TEST_F (SampleEditorPaintTest, ABufferWithoutChannelsDrawsAnEmptyArea)
{
    // The buffer has a length but no channel to read samples from, so a check of the length alone
    // would not keep the drawing out of it.
    install (slot, std::make_shared<juce::AudioBuffer<float>> (0, 48000), 48000.0);
    processor.engine.slots[slot].samplePlayer.position = 12000.0;
    open();

    const auto image = Testing::paintToImage (*overlay);
    // The player position of 12000 would be 0.25 of the file, so that column also shows that no
    // playhead is drawn. The rows next to the centre show that no flat line is either.
    for (const double at : { 0.25, 0.75 })
        for (const int dy : { -100, -1, 0, 1, 100 })
            EXPECT_TRUE (pixelIs (image, xOf (at), centreY() + dy, areaFill())) << at << " " << dy;
}

TEST_F (SampleEditorPaintTest, TitleAndMissingFileLine)
{
    processor.setModuleName (slot, "Drums");
    processor.samples().setEntry (slot, processor.samples().buffer (slot), std::nullopt, "Kick");
    // Set after the entry, as giving the slot a buffer, which installBursts does below, ends the
    // missing state.
    processor.samples().setMissingPath (slot, "/gone/away/kick 01.wav");
    open();
    // Slots are numbered from 0 in the code and from 1 in the title, so slot 3 reads M4.
    EXPECT_EQ (overlay->titleText(), "M4: Drums: Sample  -  Kick");
    EXPECT_EQ (overlay->missingFileText(), "FILE MISSING: kick 01.wav");

    installBursts();
    EXPECT_EQ (overlay->missingFileText(), "");
}

//==============================================================================
TEST_F (SampleEditorOverlayTest, AChosenFileLoadsIntoTheSlotOfThePressEvenAfterReopening)
{
    ScopedTempFolder temp;
    const auto file = temp / "clap.wav";
    ASSERT_TRUE (writeTestWav (file, 2, 2000, 44100.0, 16, [] (int, juce::int64 i) { return (float) (i % 50) / 100.0f; }));

    makeSampleSlot (otherSlot);
    open();
    overlay->onTool (0);
    // Asserted and not merely expected, since back() on an empty list is undefined.
    ASSERT_EQ (uiHost.choosers.size(), 1u);
    EXPECT_EQ (uiHost.choosers.back().request.title, "Load sample...");
    EXPECT_EQ (uiHost.choosers.back().request.patterns, "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg");
    EXPECT_FALSE (uiHost.choosers.back().request.saveMode);

    // The editor moves to another slot while the chooser is still open. The answer has to go to
    // the slot that was shown when the button was pressed.
    overlay->attachToSlot (otherSlot);
    ASSERT_TRUE (uiHost.answerChooser (file));

    const auto loaded = processor.samples().buffer (slot);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getNumSamples(), 2000);
    EXPECT_EQ (processor.samples().buffer (otherSlot), nullptr);
    EXPECT_EQ (lastStep(), "Load sample");

    // Cancelling loads nothing, also after the editor has closed.
    overlay->onTool (0);
    overlay->closeOverlay();
    // An empty file stands for a cancelled chooser. The request outlives the closed editor view,
    // so its answer must still be handled without loading anything.
    ASSERT_TRUE (uiHost.answerChooser (juce::File()));
    EXPECT_EQ (processor.samples().buffer (otherSlot), nullptr);
}

TEST_F (SampleEditorOverlayTest, EnvelopeButtonsAskForTheCurveEditorAndLightWithTheirCurves)
{
    open();
    overlay->onTool (7); // no callback installed: nothing happens

    std::vector<std::pair<int, int>> asked;
    overlay->onEditEnvelope = [&asked] (int s, int which) { asked.emplace_back (s, which); };
    // Real clicks at the buttons' bounds, and not onTool, so the layout and the hit test are
    // covered too. Tool 7 asks for envelope 0 and tool 8 for envelope 1.
    Mouse::click (*overlay, centreOf (overlay->layout().tools[7]));
    Mouse::click (*overlay, centreOf (overlay->layout().tools[8]));
    EXPECT_EQ (asked, (std::vector<std::pair<int, int>> { { slot, 0 }, { slot, 1 } }));

    EXPECT_FALSE (overlay->isToolLit (7));
    // The light follows the stored curve at once, without a tick, and tool 8 stays dark because
    // its own curve is not set.
    processor.curves().setCurve (CurveFamily::sampleAmpEnvelope, slot, startingCurve (CurveFamily::sampleAmpEnvelope));
    EXPECT_TRUE (overlay->isToolLit (7));
    EXPECT_FALSE (overlay->isToolLit (8));
    processor.curves().clearCurve (CurveFamily::sampleAmpEnvelope, slot);
    EXPECT_FALSE (overlay->isToolLit (7));

    EXPECT_EQ (overlay->toolCaption (4), "Grid off");
    overlay->onTool (4);
    EXPECT_EQ (overlay->toolCaption (4), "Grid 1ms");
    EXPECT_TRUE (overlay->isToolLit (4));
}

TEST_F (SampleEditorOverlayTest, ClosesByItsBoxEscapeAPressOutsideOrAChangeOfModule)
{
    const std::pair<const char*, std::function<void (SampleEditorOverlayTest&)>> ways[] = {
        { "close box", [] (auto& t) { Mouse::click (*t.overlay, centreOf (t.overlay->layout().close)); } },
        { "escape", [] (auto& t) { EXPECT_TRUE (Testing::pressKey (*t.overlay, juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "press outside", [] (auto& t) { Mouse::click (*t.overlay, { 5.0f, 5.0f }); } },
        { "module changed", [] (auto& t)
          {
              t.set ("utilKind", (float) UtilKind::gain);
              // The editor notices a changed module at its tick, so setting the parameter alone
              // would not close it yet.
              t.overlay->timerCallback();
          } },
    };

    for (const auto& [what, close] : ways)
    {
        // Makes the slot a sample module again, so a way that changes the module can stand
        // anywhere in the list.
        makeSampleSlot (slot);
        open();
        // A tick with the module unchanged must leave the editor open; otherwise the last way
        // would prove nothing.
        overlay->timerCallback();
        ASSERT_TRUE (overlay->isAttached()) << what;

        // A press in the panel between controls does nothing.
        Mouse::click (*overlay, { (float) overlay->layout().panel.getX() + 4.0f, (float) overlay->layout().wave.getY() - 4.0f });
        ASSERT_TRUE (overlay->isAttached()) << what;

        close (*this);
        EXPECT_FALSE (overlay->isAttached()) << what;
        EXPECT_FALSE (overlay->isVisible()) << what;
    }
}

TEST_F (SampleEditorOverlayTest, TheTickRepaintsOnlyWhatChanged)
{
    installBursts();
    open();
    (void) Testing::paintToImage (*overlay);
    // Nothing has changed since the editor was painted, so this tick must ask for no repaint.
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // The playhead moves: the waveform area only.
    processor.engine.slots[slot].samplePlayer.position = 24000.0;
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (wave()));
    EXPECT_FALSE (overlay->getTickRepaintArea().containsRectangle (overlay->layout().panel));
    (void) Testing::paintToImage (*overlay);
    // The area gathers what successive ticks ask for until it is cleared, so it is emptied before
    // checking that a still playhead asks for nothing.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // The gain changes from outside (automation, undo): the box text and the waveform.
    set ("utilSampleEditGain", -6.0f);
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->layout().panel));
}
TEST_F (SampleEditorOverlayTest, AKeptWaveformShowsWhatADirectPaintShowsAndFollowsAnEdit)
{
    installBursts();
    set ("utilSampleStart", 0.1f);
    set ("utilSampleFadeIn", 0.3f);
    open();

    // Drawn directly, then into the kept picture, then copied from it: one picture.
    const auto direct = Testing::paintToImage (*overlay);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*overlay)), 0);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*overlay)), 0);

    // After an edit the waveform shows it, as an editor opened on the edited slot does.
    set ("utilSampleEnd", 0.6f);
    const auto edited = Testing::paintToImage (*overlay);
    // A new editor has no kept picture to copy from, which makes it the reference for what the
    // edited slot should look like. It needs the same size for the images to be compared.
    SampleEditorOverlay fresh (processor, uiHost);
    fresh.setSize (1200, 600);
    fresh.attachToSlot (slot);
    EXPECT_EQ (Testing::largestChannelDifference (edited, Testing::paintToImage (fresh)), 0);
    // Makes sure the edit changes pixels at all, without which the comparison above would say
    // nothing about a stale picture.
    EXPECT_GT (Testing::largestChannelDifference (edited, direct), 0);
}

} // namespace
} // namespace Thudvane

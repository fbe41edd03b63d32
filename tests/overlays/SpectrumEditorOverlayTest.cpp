// The spectrum editor: its frame at and below the cap, the span buttons, which presses close,
// drag, listen or do nothing, ending a listen gesture on every way out, reopening, its own record
// beside the scope panel's, and what its tick analyses and repaints.

#include "overlays/AnalysisViewFixture.h"
#include "overlays/ScopePanel.h"
#include "overlays/ScopePanelLayout.h"
#include "overlays/SpectrumAxis.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "support/PixelCompare.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
namespace
{
using Rect = juce::Rectangle<int>;
using Testing::Mouse;
using Testing::pushSine;

// Builds editors on the processor and host that the base fixture holds. The tests drive an editor
// directly, calling its timer callback by hand, so analysis and repaints happen at known points.
class SpectrumEditorOverlayTest : public Testing::AnalysisViewTest
{
protected:
    // Returns the editor sized but still closed. The size has to be set before the bounds are
    // read, since the frame is laid out from it.
    std::unique_ptr<SpectrumEditorOverlay> makeOverlay (int width = 1200, int height = 800)
    {
        auto overlay = std::make_unique<SpectrumEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        return overlay;
    }

    std::unique_ptr<SpectrumEditorOverlay> openOverlay()
    {
        auto overlay = makeOverlay();
        overlay->open();
        return overlay;
    }

    static juce::Point<float> centreOf (Rect r) { return r.getCentre().toFloat(); }

    // A down and an up at the same point, with no drag between them, so the panel's offset must
    // not change.
    static void press (SpectrumEditorOverlay& overlay, juce::Point<float> p, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::down (overlay, p, mods);
        Mouse::up (overlay, p, p, mods);
    }
};

TEST_F (SpectrumEditorOverlayTest, FrameAtAndBelowTheCap)
{
    struct Case
    {
        int width, height;
        Rect panel, closeBox, titleBar, gainButtons, spectrum;
    };

    // The panel keeps a 20 pixel margin and is capped at 900 by 500, then centred: (1200 - 900) /
    // 2 = 150. The spectrum is the panel less 18 pixels left and right, 58 above and 22 below, so
    // a panel 460 wide leaves 424. At a panel width of 36 or a height of 80 nothing remains, and
    // that side has to be 0, not negative.
    const Case cases[] = {
        { 1200, 800, { 150, 150, 900, 500 }, { 1016, 160, 24, 24 }, { 150, 150, 900, 40 }, { 168, 160, 110, 22 },
          { 168, 208, 864, 420 } },
        { 940, 540, { 20, 20, 900, 500 }, { 886, 30, 24, 24 }, { 20, 20, 900, 40 }, { 38, 30, 110, 22 },
          { 38, 78, 864, 420 } },
        { 500, 300, { 20, 20, 460, 260 }, { 446, 30, 24, 24 }, { 20, 20, 460, 40 }, { 38, 30, 110, 22 },
          { 38, 78, 424, 180 } },
        // Too narrow or too low for a spectrum: its area empties.
        { 76, 400, { 20, 20, 36, 360 }, { 22, 30, 24, 24 }, { 20, 20, 36, 40 }, { 38, 30, 110, 22 }, { 38, 78, 0, 280 } },
        { 400, 120, { 20, 20, 360, 80 }, { 346, 30, 24, 24 }, { 20, 20, 360, 40 }, { 38, 30, 110, 22 }, { 38, 78, 324, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto overlay = makeOverlay (c.width, c.height);
        EXPECT_EQ (overlay->panelBounds(), c.panel);
        EXPECT_EQ (overlay->closeBoxBounds(), c.closeBox);
        EXPECT_EQ (overlay->titleBarBounds(), c.titleBar);
        EXPECT_EQ (overlay->gainButtonsBounds(), c.gainButtons);
        EXPECT_EQ (overlay->spectrumBounds(), c.spectrum);
    }
}

TEST_F (SpectrumEditorOverlayTest, PaintsTheDimAndPanelOnlyWhileOpen)
{
    auto overlay = makeOverlay();
    // A closed editor has to paint nothing at all, so the pixel stays fully transparent.
    const auto closed = Testing::paintToImage (*overlay);
    EXPECT_EQ (closed.getPixelAt (10, 10).getAlpha(), 0);

    overlay->open();
    const auto image = Testing::paintToImage (*overlay);
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (10, 10), juce::Colours::black.withAlpha (0.65f)));
    // This point is (158, 642). The spectrum starts at x 168 and ends at y 628, so the plain panel
    // colour shows here.
    const auto panelPoint = overlay->panelBounds().getBottomLeft() + juce::Point<int> (8, -8);  // below the spectrum
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (panelPoint.x, panelPoint.y), ThudvaneTheme::background.brighter (0.04f)));
}

TEST_F (SpectrumEditorOverlayTest, TheListenBandShowsAsABandPassInVioletAndAsANotchInTheDangerColour)
{
    auto overlay = openOverlay();
    overlay->timerCallback();
    const auto area = overlay->spectrumBounds();
    // The rate 0 stands for a host that has not prepared yet, and step 0 is the span of a fresh
    // editor. The axis must match the editor's own, or the sampled pixel would miss the band.
    const auto axis = makeSpectrumAxis (area, 0.0, 0);
    // The spectrum's ground is the panel colour under a 30 % black. The band's tint is laid over
    // this, so the expected colours are built in the same order.
    const auto field = ThudvaneTheme::background.brighter (0.04f).overlaidWith (juce::Colours::black.withAlpha (0.3f));

    // Left of the centre line, inside the band, clear of the readout (right of the line) and of
    // the silent curve along the bottom.
    const int x = juce::roundToInt (axis.frequencyToX (700.0f));
    const int y = area.getCentreY();

    // Both sizes of q are small enough to read as Q 0.7, so band and notch have the same edges,
    // about 515 to 1943 Hz. The pixel at 700 Hz lies inside either, and the colour alone differs.
    const std::pair<float, juce::Colour> cases[] = { { 0.0f, ThudvaneTheme::violet }, { -0.1f, ThudvaneTheme::danger } };
    for (const auto& [q, colour] : cases)
    {
        SCOPED_TRACE (q);
        // The values are written straight to the engine and painted without a tick between, so the
        // paint itself has to read them.
        engine().listenActive = true;
        engine().listenFrequency = 1000.0f;
        engine().listenQ = q;
        const auto image = Testing::paintToImage (*overlay);
        EXPECT_TRUE (Testing::nearColour (image.getPixelAt (x, y), field.overlaidWith (colour.withAlpha (0.16f))))
            << juce::String::toHexString ((int) Testing::argb (image.getPixelAt (x, y)));
    }

    // The flag alone decides whether the band shows; the frequency and q stay set and must not
    // bring it back.
    engine().listenActive = false;
    const auto image = Testing::paintToImage (*overlay);
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (x, y), field));
}

TEST_F (SpectrumEditorOverlayTest, SpanButtonsStopAtZeroAndFourAndTheStepOutlivesAClose)
{
    auto overlay = openOverlay();
    const auto buttons = overlay->gainButtonsBounds();
    const auto minus = centreOf (stepperMinusBounds (buttons)), plus = centreOf (stepperPlusBounds (buttons));

    press (*overlay, minus);
    EXPECT_EQ (overlay->getSpectrumGainStep(), 0);
    // Four presses reach the last step, and the two more must leave it at 4.
    for (int i = 0; i < 6; ++i)
        press (*overlay, plus);
    EXPECT_EQ (overlay->getSpectrumGainStep(), 4);
    press (*overlay, minus);
    EXPECT_EQ (overlay->getSpectrumGainStep(), 3);

    // The readout between the buttons neither steps nor drags.
    const auto readout = centreOf (buttons);
    Mouse::down (*overlay, readout);
    Mouse::drag (*overlay, readout, readout + juce::Point<float> (30.0f, 30.0f));
    Mouse::up (*overlay, readout, readout + juce::Point<float> (30.0f, 30.0f));
    EXPECT_EQ (overlay->getSpectrumGainStep(), 3);
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> ());

    // Dragged by its title bar, closed and reopened: centred again, with the span chosen before.
    const auto grip = centreOf (overlay->titleBarBounds());
    // The drag shifts the panel by the mouse's whole way: from (150, 150) by (-40, 25) to (110,
    // 175), at the same size.
    Mouse::down (*overlay, grip);
    Mouse::drag (*overlay, grip, grip + juce::Point<float> (-40.0f, 25.0f));
    Mouse::up (*overlay, grip, grip + juce::Point<float> (-40.0f, 25.0f));
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> (-40, 25));
    EXPECT_EQ (overlay->panelBounds(), Rect (110, 175, 900, 500));

    // The key must be reported as used here, while a closed editor reports the same key as unused.
    ASSERT_TRUE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay->isOpen());
    EXPECT_FALSE (overlay->isVisible());
    // The same object is opened again, so the span step survives as its state, whereas opening or
    // closing has to reset the drag offset.
    overlay->open();
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> ());
    EXPECT_EQ (overlay->getSpectrumGainStep(), 3);
}

TEST_F (SpectrumEditorOverlayTest, WhichPressesCloseAndWhichDoNothing)
{
    struct Case
    {
        const char* what;
        // A function and not a fixed point, because the position depends on the bounds of the
        // editor made for the case.
        juce::Point<float> (*where) (const SpectrumEditorOverlay&);
        bool staysOpen;
    };

    const Case cases[] = {
        { "a plain click on the spectrum", [] (const SpectrumEditorOverlay& o) { return centreOf (o.spectrumBounds()); }, true },
        { "a click on the panel's empty foot",
          [] (const SpectrumEditorOverlay& o) { return (o.panelBounds().getBottomLeft() + juce::Point<int> (8, -8)).toFloat(); }, true },
        { "the close box", [] (const SpectrumEditorOverlay& o) { return centreOf (o.closeBoxBounds()); }, false },
        { "the dim outside the panel", [] (const SpectrumEditorOverlay&) { return juce::Point<float> (10.0f, 10.0f); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Two of the cases close the editor, so each one starts with a freshly opened editor.
        auto overlay = openOverlay();
        press (*overlay, c.where (*overlay));
        EXPECT_EQ (overlay->isOpen(), c.staysOpen);
        EXPECT_FALSE (engine().listenActive.load());
        EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> ());
    }

    // A closed editor ignores presses and keys.
    auto overlay = makeOverlay();
    press (*overlay, { 10.0f, 10.0f });
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress ('a')));
}

TEST_F (SpectrumEditorOverlayTest, ListenGestureEndsOnEveryWayOut)
{
    enum class Out { release, escape, destroyed, hidden };

    for (const auto out : { Out::release, Out::escape, Out::destroyed, Out::hidden })
    {
        SCOPED_TRACE ((int) out);
        auto overlay = openOverlay();
        const auto area = overlay->spectrumBounds();
        const auto start = centreOf (area);
        // The control key turns a press on the spectrum into a listen gesture. The same press
        // without it starts nothing, as the plain click in the test above shows.
        Mouse::down (*overlay, start, ctrl());
        ASSERT_TRUE (overlay->isListening());
        ASSERT_TRUE (engine().listenActive.load());

        Mouse::drag (*overlay, start, { (float) area.getX() - 50.0f, start.y }, ctrl());
        EXPECT_NEAR (engine().listenFrequency.load(), 20.0f, 0.01f);  // held at the left edge
        // One wheel notch down lowers q by 0.06, from 0.6 to 0.54. The first round relies on the
        // engine starting at 0.6.
        overlay->mouseWheelMove (Mouse::event (*overlay, start, ctrl(), 0), wheel (-1.0f));
        EXPECT_NEAR (engine().listenQ.load(), 0.54f, 1.0e-5f);

        switch (out)
        {
            // The button is released back at the centre, yet the frequency must stay at the 20 Hz
            // of the last drag: the release ends the gesture without moving it.
            case Out::release: Mouse::up (*overlay, start, start, ctrl()); break;
            case Out::escape: Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Out::destroyed: overlay.reset(); break;
            // Hiding goes past the editor's own close, so the gesture has to end on the change of
            // visibility itself.
            case Out::hidden: overlay->setVisible (false); break;
        }

        // These checks read the engine, which outlives the editor, so they hold in the destroyed
        // case too. Just the flag is taken back; frequency and q keep what the gesture set.
        EXPECT_FALSE (engine().listenActive.load());
        EXPECT_NEAR (engine().listenFrequency.load(), 20.0f, 0.01f);
        EXPECT_NEAR (engine().listenQ.load(), 0.54f, 1.0e-5f);
        // The destroyed case leaves a null pointer here.
        if (overlay != nullptr)
        {
            EXPECT_FALSE (overlay->isListening());
        }
        // Puts q back so that the next round again goes from 0.6 to 0.54.
        engine().listenQ = 0.6f;
    }
}

TEST_F (SpectrumEditorOverlayTest, KeepsItsOwnRecordAndSharesOneTransformPerTickWithThePanel)
{
    ScopePanel panel (processor, uiHost);
    panel.setSize (1000, 200);
    auto overlay = openOverlay();
    const auto& source = overlay->getSpectrumView().getSource();
    // Both views must refer to the very same source object. Sharing one transform per tick rests
    // on this.
    ASSERT_EQ (&source, &panel.getSpectrumView().getSource());

    pushSine (outputRing(), 1000.0, 44100.0, 5000);
    for (int round = 1; round <= 4; ++round)
    {
        // Audio arrives between the two owners' ticks, as it does between two timers.
        panel.timerCallback();
        pushSine (outputRing(), 1000.0 + 10.0 * round, 44100.0, 512);
        overlay->timerCallback();
        pushSine (outputRing(), 1000.0, 44100.0, 512);
        // The generation rises by one per round although both owners tick and new audio arrives
        // between them: the second owner takes the transform that the first one's tick made.
        EXPECT_EQ (source.getGeneration(), (uint64_t) round);
    }

    // Freezing the panel holds nothing in the editor.
    press (*overlay, centreOf (overlay->spectrumBounds()));
    // The press alone freezes the panel, with no release needed. The hold belongs to the panel's
    // view, so the shared source and the editor's record go on.
    Mouse::down (panel, panel.getLayout().freezeButton.getCentre().toFloat());
    EXPECT_TRUE (panel.getSpectrumView().getState().held);
    EXPECT_FALSE (overlay->getSpectrumView().getState().held);
    EXPECT_EQ (overlay->getSpectrumView().getState().takenGeneration, source.getGeneration());

    // A closed editor analyses nothing and repaints nothing.
    overlay->closeOverlay();
    overlay->clearTickRepaintArea();
    // Fresh audio gives the tick a reason to analyse, so an unchanged generation shows that being
    // closed is what stops it.
    pushSine (outputRing(), 300.0, 44100.0, 700);
    const auto generation = source.getGeneration();
    overlay->timerCallback();
    EXPECT_EQ (source.getGeneration(), generation);
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
}

TEST_F (SpectrumEditorOverlayTest, ATickRepaintsTheSpectrumOnlyWhenItsDrawingChanges)
{
    auto overlay = openOverlay();
    // Enough ticks without new audio for the drawing to come to rest. Without them a curve still
    // moving would repaint, and the check for an empty area would fail.
    for (int i = 0; i < 300; ++i)
        overlay->timerCallback();
    overlay->clearTickRepaintArea();

    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    pushSine (outputRing(), 2000.0, 44100.0, 4500);
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->spectrumBounds()));
    // The repaint is limited to the spectrum; the span buttons in the title bar must not be drawn
    // again with it.
    EXPECT_FALSE (overlay->getTickRepaintArea().intersectsRectangle (overlay->gainButtonsBounds()));

    // Another view's listen gesture shows here too.
    for (int i = 0; i < 300; ++i)
        overlay->timerCallback();
    overlay->clearTickRepaintArea();
    // Just the engine's flag changes, with no gesture in this editor and no new audio, so the tick
    // has to compare the listen state as well as the curve.
    engine().listenActive = true;
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->spectrumBounds()));
}
TEST_F (SpectrumEditorOverlayTest, AKeptSpectrumShowsWhatADirectPaintShowsAndFollowsNewAudio)
{
    // Two editors fed alike keep like records: one is painted over and over, the other once.
    auto kept = openOverlay();
    auto other = openOverlay();
    // Both editors tick after the same audio has arrived, so neither record can hold samples that
    // the other has missed.
    const auto feed = [&] (double frequency)
    {
        pushSine (outputRing(), frequency, 48000.0, 4096, 0.5f);
        kept->timerCallback();
        other->timerCallback();
    };

    feed (440.0);
    const auto direct = Testing::paintToImage (*kept);
    // The second and third paint of an unchanged record must equal the first to the last bit,
    // whether or not the drawing is reused.
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*kept)), 0);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*kept)), 0);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*other)), 0);

    feed (3000.0);
    const auto moved = Testing::paintToImage (*kept);
    // Matching the other editor would not be enough, since both have been painted before and could
    // both show the old picture. The next check rules that out by asking for a difference from the
    // first image.
    EXPECT_EQ (Testing::largestChannelDifference (moved, Testing::paintToImage (*other)), 0);
    EXPECT_GT (Testing::largestChannelDifference (moved, direct), 0);
}

} // namespace
} // namespace Thudvane

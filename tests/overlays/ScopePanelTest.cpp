// The scope panel: zoom and span controls, the listen gesture on the engine's band (also when the
// panel goes away mid-gesture), the capture drag, the tuner, freeze and peak hold over time, the
// double click that opens the spectrum editor, and what a tick analyses and repaints.

#include "overlays/AnalysisViewFixture.h"
#include "overlays/ScopePanel.h"
#include "overlays/SpectrumAxis.h"
#include "ui/ThudvaneTheme.h"

#include <limits>

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using Testing::pushSine;

// Tests drive the panel by mouse events and by calling timerCallback themselves, and read the
// result from the engine's fields, the panel's getters or the area a tick wants repainted. Audio
// is imitated by pushing samples into the engine's rings.
class ScopePanelTest : public Testing::AnalysisViewTest
{
protected:
    // D = 404, E = 808: scope (14, 32, 404, 158), spectrum (434, 32, 404, 158), tuner (854, 32, 132, 158).
    std::unique_ptr<ScopePanel> makePanel()
    {
        // The caller owns the panel, and a test may build a new one for each case. The layout
        // numbers above hold for the size set here.
        auto panel = std::make_unique<ScopePanel> (processor, uiHost);
        panel->setSize (1000, 200);
        panel->setVisible (true);
        return panel;
    }

    static juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.getCentre().toFloat(); }

    // Goes down and up at one point with no motion between, so it counts as a click and starts no
    // drag.
    static void press (ScopePanel& panel, juce::Point<float> p, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::down (panel, p, mods);
        Mouse::up (panel, p, p, mods);
    }

    // Ticks until the spectrum stops easing, so the next tick sees nothing new.
    static void settle (ScopePanel& panel)
    {
        // The spectrum moves towards its target a little at each tick, so one tick is not enough
        // to bring it to rest.
        for (int i = 0; i < 300; ++i)
            panel.timerCallback();
        // The ticks above have gathered a repaint area; clearing it leaves what the next tick
        // adds.
        panel.clearTickRepaintArea();
    }

    void writeCapture (int samples)
    {
        // Opposite signs keep the two channels distinct. Index 1 of the length holds the last
        // finished capture, index 0 the one still running.
        engine().captureL.assign ((size_t) samples, 0.25f);
        engine().captureR.assign ((size_t) samples, -0.25f);
        engine().captureLength[1] = samples;
    }
};

TEST_F (ScopePanelTest, ZoomStepperAndWheelStopAtTheEndsAndWriteTheEngine)
{
    auto panel = makePanel();
    const auto layout = panel->getLayout();
    const auto minus = centreOf (stepperMinusBounds (layout.zoomStepper));
    const auto plus = centreOf (stepperPlusBounds (layout.zoomStepper));
    const auto overScope = centreOf (layout.scope);

    enum class Do { minus, plus, wheelUp, wheelDown, wheelUpReversed };
    struct Case
    {
        int from;
        Do action;
        int to;
    };

    // The zoom runs from -3 to 4, and a step past either end leaves it there. The wheel moves one
    // step an event in the direction of its sign, and the reversed flag turns that round, so 1
    // goes to 0.
    const Case cases[] = {
        { 0, Do::minus, -1 },  { -3, Do::minus, -3 }, { 4, Do::minus, 3 },  { 0, Do::plus, 1 },
        { 4, Do::plus, 4 },    { -3, Do::plus, -2 },  { 4, Do::wheelUp, 4 }, { -3, Do::wheelDown, -3 },
        { 1, Do::wheelUp, 2 }, { 1, Do::wheelUpReversed, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        // Written straight to the engine, so a panel that stepped from a copy of its own would
        // give the wrong result.
        engine().scopeTimeZoom = c.from;
        switch (c.action)
        {
            case Do::minus: press (*panel, minus); break;
            case Do::plus: press (*panel, plus); break;
            case Do::wheelUp: panel->mouseWheelMove (Mouse::event (*panel, overScope, {}, 0), wheel (0.2f)); break;
            case Do::wheelDown: panel->mouseWheelMove (Mouse::event (*panel, overScope, {}, 0), wheel (-0.2f)); break;
            case Do::wheelUpReversed:
                panel->mouseWheelMove (Mouse::event (*panel, overScope, {}, 0), wheel (0.2f, true));
                break;
        }
        EXPECT_EQ (engine().scopeTimeZoom.load(), c.to);
    }

    // A wheel too small to count does nothing.
    engine().scopeTimeZoom = 0;
    // Far smaller than the 0.2 used above, which does count as a step.
    panel->mouseWheelMove (Mouse::event (*panel, overScope, {}, 0), wheel (0.00005f));
    EXPECT_EQ (engine().scopeTimeZoom.load(), 0);
}

TEST_F (ScopePanelTest, SpanStepperAndWheelOverTheSpectrumStopAtZeroAndFour)
{
    auto panel = makePanel();
    const auto layout = panel->getLayout();
    const auto minus = centreOf (stepperMinusBounds (layout.gainStepper));
    const auto plus = centreOf (stepperPlusBounds (layout.gainStepper));

    // The step starts at 0, so minus has nowhere to go.
    press (*panel, minus);
    EXPECT_EQ (panel->getSpectrumGainStep(), 0);
    for (int i = 0; i < 6; ++i)
        press (*panel, plus);
    EXPECT_EQ (panel->getSpectrumGainStep(), 4);
    press (*panel, minus);
    // Two of the six presses went past the limit of 4. One press back gives 3, so the surplus is
    // dropped and not remembered.
    EXPECT_EQ (panel->getSpectrumGainStep(), 3);

    // Five notches down from 3 pass zero by two, and again the step stops at the limit.
    for (int i = 0; i < 5; ++i)
        panel->mouseWheelMove (Mouse::event (*panel, centreOf (layout.spectrum), {}, 0), wheel (-1.0f));
    EXPECT_EQ (panel->getSpectrumGainStep(), 0);
    panel->mouseWheelMove (Mouse::event (*panel, centreOf (layout.spectrum), {}, 0), wheel (1.0f));
    EXPECT_EQ (panel->getSpectrumGainStep(), 1);
    EXPECT_EQ (engine().scopeTimeZoom.load(), 0);  // the scope's zoom stays
}

TEST_F (ScopePanelTest, ListenGestureDrivesTheEngineBand)
{
    auto panel = makePanel();
    const auto p = panel->getLayout().spectrum;
    const float y = (float) p.getCentreY();

    // A plain click does not listen.
    press (*panel, { (float) p.getCentreX(), y });
    // The press above had no Ctrl, and the band must stay off for it.
    EXPECT_FALSE (engine().listenActive.load());
    EXPECT_FALSE (panel->isListening());

    // A Ctrl-click at the left edge listens at fMin (20 Hz with no rate yet).
    Mouse::down (*panel, { (float) p.getX(), y }, ctrl());
    EXPECT_TRUE (panel->isListening());
    EXPECT_TRUE (engine().listenActive.load());
    EXPECT_NEAR (engine().listenFrequency.load(), 20.0f, 0.01f);

    // Dragging past the right edge holds 20 kHz; the hover line stays at the edge.
    Mouse::drag (*panel, { (float) p.getX(), y }, { (float) p.getRight() + 80.0f, y }, ctrl());
    // The pointer is 80 px beyond the edge here, so the position is clamped before it becomes a
    // frequency.
    EXPECT_NEAR (engine().listenFrequency.load(), 20000.0f, 0.5f);
    EXPECT_EQ (panel->getHoverX(), p.getRight());
    Mouse::drag (*panel, { (float) p.getX(), y }, { (float) p.getCentreX(), y }, ctrl());
    // The last argument is the sample rate, 0 as in the panel, which has none yet. The same
    // conversion on both sides keeps the expected value independent of the axis formula.
    const float middle = xToFrequency (p.getX(), p.getWidth(), p.getCentreX(), 0.0);
    EXPECT_NEAR (engine().listenFrequency.load(), middle, 0.01f);

    // The wheel sets the width during the gesture, at most 0.06 per event, within -1 to 1.
    panel->mouseWheelMove (Mouse::event (*panel, { 2.0f, 2.0f }, Mouse::left(), 0), wheel (3.0f));
    // Q starts at 0.6 and rises by the 0.06 limit, however large the wheel movement. The event
    // lies outside the spectrum and carries no Ctrl: once the gesture runs, neither matters.
    EXPECT_NEAR (engine().listenQ.load(), 0.66f, 1.0e-5f);
    // Ten more events of 0.06 would reach 1.26, so this run ends at the upper limit.
    for (int i = 0; i < 10; ++i)
        panel->mouseWheelMove (Mouse::event (*panel, { 2.0f, 2.0f }, Mouse::left(), 0), wheel (1.0f));
    EXPECT_FLOAT_EQ (engine().listenQ.load(), 1.0f);

    // Releasing ends it and keeps frequency and Q.
    Mouse::up (*panel, { (float) p.getX(), y }, { (float) p.getCentreX(), y }, ctrl());
    EXPECT_FALSE (engine().listenActive.load());
    EXPECT_FALSE (panel->isListening());
    EXPECT_NEAR (engine().listenFrequency.load(), middle, 0.01f);
    EXPECT_FLOAT_EQ (engine().listenQ.load(), 1.0f);

    // With Ctrl over the spectrum and no gesture, the wheel prepares Q without switching the band on;
    // without Ctrl it steps the span instead.
    panel->mouseWheelMove (Mouse::event (*panel, centreOf (p), ctrl(), 0), wheel (-0.25f));
    // A small movement is scaled and not limited: 0.25 x 0.12 = 0.03, which takes Q from 1.0 to
    // 0.97.
    EXPECT_FLOAT_EQ (engine().listenQ.load(), 0.97f);
    EXPECT_FALSE (engine().listenActive.load());
    // The Ctrl wheel was taken as a change of Q, so it must not step the span as well.
    EXPECT_EQ (panel->getSpectrumGainStep(), 0);
    panel->mouseWheelMove (Mouse::event (*panel, centreOf (p), {}, 0), wheel (0.25f));
    EXPECT_FLOAT_EQ (engine().listenQ.load(), 0.97f);
    EXPECT_EQ (panel->getSpectrumGainStep(), 1);

    // A Ctrl-click outside the spectrum listens to nothing.
    press (*panel, centreOf (panel->getLayout().tuner), ctrl());
    EXPECT_FALSE (engine().listenActive.load());
}

TEST_F (ScopePanelTest, HoverFollowsTheMouseOverTheSpectrumOnly)
{
    auto panel = makePanel();
    const auto p = panel->getLayout().spectrum;

    Mouse::move (*panel, { (float) p.getX() + 10.0f, (float) p.getCentreY() });
    EXPECT_EQ (panel->getHoverX(), p.getX() + 10);
    Mouse::move (*panel, { (float) p.getRight(), (float) p.getCentreY() });  // the right edge is outside
    EXPECT_EQ (panel->getHoverX(), -1);
    // Brings the hover line back first, so that it is the exit which clears it; -1 means there is
    // none.
    Mouse::move (*panel, { (float) p.getX() + 10.0f, (float) p.getCentreY() });
    Mouse::exit (*panel);
    EXPECT_EQ (panel->getHoverX(), -1);
}

TEST_F (ScopePanelTest, ListeningEndsWhenThePanelGoesAwayMidGesture)
{
    enum class Away { destroyed, hidden, parentHidden, removedFromParent };

    // A band left on would keep filtering the output with no panel to end it, so each way of
    // leaving has to switch it off.
    for (const auto away : { Away::destroyed, Away::hidden, Away::parentHidden, Away::removedFromParent })
    {
        SCOPED_TRACE ((int) away);
        juce::Component parent;
        // A plain juce::Component starts invisible, which would count as a hidden parent before
        // the case begins.
        parent.setVisible (true);
        auto panel = makePanel();
        parent.addAndMakeVisible (*panel);

        // Set to a value other than the starting 0.6, so that a Q put back to its default at the
        // end would be noticed.
        engine().listenQ = -0.4f;
        const auto p = panel->getLayout().spectrum;
        Mouse::down (*panel, centreOf (p), ctrl());
        // Taken during the gesture: ending it must switch the band off but leave the frequency as
        // it was.
        const float frequency = engine().listenFrequency.load();
        ASSERT_TRUE (engine().listenActive.load());

        switch (away)
        {
            // Here the destructor has to end the gesture, as no later event or tick will reach the
            // panel.
            case Away::destroyed: panel.reset(); break;
            case Away::hidden: panel->setVisible (false); break;
            case Away::parentHidden:
                parent.setVisible (false);
                panel->timerCallback();  // the panel hears of a hidden parent at its next tick
                break;
            // Unlike a hidden parent, removal takes effect at once, so no tick follows.
            case Away::removedFromParent: parent.removeChildComponent (panel.get()); break;
        }

        EXPECT_FALSE (engine().listenActive.load());
        EXPECT_FLOAT_EQ (engine().listenFrequency.load(), frequency);
        EXPECT_FLOAT_EQ (engine().listenQ.load(), -0.4f);
        // In the destroyed case the pointer is null, and the engine's state checked above is all
        // there is to see.
        if (panel != nullptr)
        {
            EXPECT_FALSE (panel->isListening());
        }
    }

    // A panel shown throughout keeps listening across ticks.
    auto panel = makePanel();
    Mouse::down (*panel, centreOf (panel->getLayout().spectrum), ctrl());
    // This panel has no parent at all, and the tick must not take that for being hidden.
    panel->timerCallback();
    EXPECT_TRUE (engine().listenActive.load());
}

TEST_F (ScopePanelTest, ACaptureDragNeedsSixPixelsAndSixtyFiveSamples)
{
    struct Case
    {
        int samples;
        float distance;
        bool dragged;
    };

    // Both limits are inclusive: 65 samples and 6 px start a drag, while 64 samples do not at any
    // distance used here. 5.9 px shows that the distance is not rounded up.
    const Case cases[] = { { 65, 6.0f, true }, { 65, 5.0f, false }, { 65, 5.9f, false }, { 64, 6.0f, false },
                           { 64, 40.0f, false }, { 0, 40.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        SCOPED_TRACE (c.distance);
        writeCapture (c.samples);
        // The host's list runs on from case to case, so each case counts from where it began. The
        // same number is later the index of its new file.
        const int before = uiHost.draggedFiles.size();

        auto panel = makePanel();
        const auto start = centreOf (panel->getLayout().scope);
        Mouse::down (*panel, start);
        Mouse::drag (*panel, start, start + juce::Point<float> (0.0f, c.distance));
        EXPECT_EQ (uiHost.draggedFiles.size() - before, c.dragged ? 1 : 0);

        // Further motion in the same press drags at most once in all.
        Mouse::drag (*panel, start, start + juce::Point<float> (60.0f, 0.0f));
        // After a first motion that was too short, the 60 px one starts the drag. After one that
        // was long enough, neither of these adds a second file, since a press gives at most one.
        Mouse::drag (*panel, start, start + juce::Point<float> (90.0f, 0.0f));
        EXPECT_EQ (uiHost.draggedFiles.size() - before, c.samples >= 65 ? 1 : 0);
        Mouse::up (*panel, start, start);

        if (uiHost.draggedFiles.size() > before)
        {
            const juce::File file (uiHost.draggedFiles[before]);
            EXPECT_TRUE (file.existsAsFile());
            EXPECT_TRUE (file.getFileName().startsWith ("Thudvane_drag"));
            EXPECT_EQ (file.getFileExtension(), ".wav");
            // The drag writes a real file, and it is still there when the drag is over, so the
            // test removes it.
            file.deleteFile();
        }
    }

    // A press outside the scope never drags.
    writeCapture (65);
    auto panel = makePanel();
    const int before = uiHost.draggedFiles.size();
    // Capture and distance would both be enough here; the place of the press is what rules the
    // drag out.
    const auto start = centreOf (panel->getLayout().tuner);
    Mouse::down (*panel, start);
    Mouse::drag (*panel, start, start + juce::Point<float> (0.0f, 30.0f));
    EXPECT_EQ (uiHost.draggedFiles.size(), before);
}

TEST_F (ScopePanelTest, TheCaptureStripFollowsTheRunningOrLastCapture)
{
    auto panel = makePanel();
    panel->timerCallback();
    EXPECT_EQ (panel->getCaptureStripText(), "Send a MIDI note to capture, then drag");

    // One sample short of what a drag needs, so the strip still asks for a note.
    engine().captureLength[1] = 64;
    panel->timerCallback();
    EXPECT_EQ (panel->getCaptureStripText(), "Send a MIDI note to capture, then drag");

    engine().captureLength[1] = 22050;
    // Clears what earlier ticks asked for, so the strip found below comes from the new text.
    panel->clearTickRepaintArea();
    panel->timerCallback();
    // 22050 samples / 44100 Hz = 0.50 s.
    EXPECT_EQ (panel->getCaptureStripText(), "Drag to DAW/THUDVANE  -  0.50 s");  // the engine's rate: 44.1 kHz
    EXPECT_TRUE (panel->getTickRepaintArea().containsRectangle (panel->getLayout().captureStrip));

    // While a capture runs, its own length shows.
    engine().capturing = true;
    // Ten samples are too few to drag, so the prompt returns although the last finished capture
    // still holds 22050.
    engine().captureLength[0] = 10;
    panel->timerCallback();
    EXPECT_EQ (panel->getCaptureStripText(), "Send a MIDI note to capture, then drag");
}

TEST_F (ScopePanelTest, TheTunerReadsASineInTheOutputAndItsTarget)
{
    auto panel = makePanel();
    panel->timerCallback();
    EXPECT_EQ (panel->getTunerReading().note, "--");

    // 5000 samples at 44.1 kHz hold a little over six periods of 55 Hz, which is A1.
    pushSine (outputRing(), 55.0, 44100.0, 5000);
    panel->clearTickRepaintArea();
    panel->timerCallback();
    EXPECT_EQ (panel->getTunerReading().note, "A1");
    // The target starts at C, and the C above A1 is three semitones up, hence +300 cents.
    EXPECT_EQ (panel->getTunerReading().target, "+300c to target");
    EXPECT_TRUE (panel->getTickRepaintArea().containsRectangle (panel->getLayout().tuner));

    const auto target = panel->getLayout().targetStepper;
    press (*panel, centreOf (stepperMinusBounds (target)));
    // Notes count from C = 0 to B = 11 and wrap, so one step below C is 11. The reading follows
    // the press itself, with no tick between.
    EXPECT_EQ (panel->getTunerTargetNote(), 11);
    EXPECT_EQ (panel->getTunerReading().target, "+200c to target");  // B1
    press (*panel, centreOf (stepperPlusBounds (target)));
    press (*panel, centreOf (stepperPlusBounds (target)));
    // Two steps up from 11 pass through 0 to 1, which is C#, four semitones above A.
    EXPECT_EQ (panel->getTunerTargetNote(), 1);
    EXPECT_EQ (panel->getTunerReading().target, "+400c to target");  // C#2

    // Non-finite samples count as 0: a few of them leave the reading as it was.
    outputRing().push (std::numeric_limits<float>::quiet_NaN());
    // Good samples go in between the two bad ones, so both lie within the recent signal that the
    // tuner reads.
    pushSine (outputRing(), 55.0, 44100.0, 200);
    outputRing().push (std::numeric_limits<float>::infinity());
    panel->timerCallback();
    EXPECT_EQ (panel->getTunerReading().note, "A1");
}

TEST_F (ScopePanelTest, ASineInTheOutputPeaksWhereItShouldOnTheSpectrum)
{
    auto panel = makePanel();
    pushSine (outputRing(), 1000.0, 44100.0, 5000);
    // The curve is read after it has come to rest; earlier, its top would still be below the final
    // level.
    settle (*panel);

    const auto area = panel->getLayout().spectrum;
    // Built with the panel's own state, no sample rate and span step 0, so both sides place
    // frequencies and levels alike.
    const auto axis = makeSpectrumAxis (area, 0.0, 0);
    const auto& curve = panel->getSpectrumView().getLiveCurve();
    EXPECT_NEAR (Testing::xOfHighestPoint (curve), axis.frequencyToX (1000.0f), 1.0f);
    // Screen y grows downwards, so the start of the range is the highest point of the curve. The
    // tolerance is 5% of 158 px, about 8 px.
    EXPECT_NEAR (Testing::verticalRange (curve).getStart(), axis.levelToY (-6.0f), 0.05f * (float) area.getHeight());
}

TEST_F (ScopePanelTest, FreezeAndPeakButtonsOverTime)
{
    auto panel = makePanel();
    pushSine (outputRing(), 1000.0, 44100.0, 5000);
    // One tick analyses the sine, so there are levels to freeze.
    panel->timerCallback();
    const auto layout = panel->getLayout();
    const auto freeze = centreOf (layout.freezeButton), peak = centreOf (layout.freezePeakButton);
    // A reference and not a copy, so the checks below see the state after each press and tick.
    const auto& state = panel->getSpectrumView().getState();

    press (*panel, freeze);
    EXPECT_TRUE (state.held && ! state.heldIsPeak);
    EXPECT_EQ (panel->getSpectrumView().getCaption(), "FROZEN");
    // Freezing keeps the levels as they stood. No tick has run since, so the two sets must match
    // exactly.
    EXPECT_EQ (state.heldDb, state.smoothedDb);

    press (*panel, peak);
    // Starting a peak measurement drops the frozen curve, and nothing is held until the
    // measurement ends.
    EXPECT_TRUE (state.measuringPeak && ! state.held);
    EXPECT_EQ (panel->getSpectrumView().getCaption(), "MEASURING PEAK 3.0s");

    clock.advance (1500.0);
    panel->clearTickRepaintArea();
    panel->timerCallback();
    EXPECT_EQ (panel->getSpectrumView().getCaption(), "MEASURING PEAK 1.5s");
    EXPECT_TRUE (panel->getTickRepaintArea().containsRectangle (layout.freezePeakButton));  // its progress fill

    // 1500 + 1499 = 2999 ms, one short of the three seconds, so it is still measuring. The next
    // millisecond completes it, which makes the limit inclusive.
    clock.advance (1499.0);
    panel->timerCallback();
    EXPECT_TRUE (state.measuringPeak);
    clock.advance (1.0);
    panel->timerCallback();
    EXPECT_TRUE (state.held && state.heldIsPeak);
    EXPECT_EQ (panel->getSpectrumView().getCaption(), "PEAK HOLD");

    // With a peak held, the same button clears it and does not start a new measurement.
    press (*panel, peak);
    EXPECT_FALSE (state.held || state.heldIsPeak || state.measuringPeak);
    EXPECT_TRUE (panel->getSpectrumView().getCaption().isEmpty());

    // Freeze, then Freeze Peak, then Freeze Peak again: all clear.
    press (*panel, freeze);
    press (*panel, peak);
    press (*panel, peak);
    EXPECT_FALSE (state.held || state.heldIsPeak || state.measuringPeak);
}

TEST_F (ScopePanelTest, ADoubleClickOnTheSpectrumWithoutCtrlOpensTheEditor)
{
    auto panel = makePanel();
    const auto layout = panel->getLayout();
    int opened = 0;

    Mouse::doubleClick (*panel, centreOf (layout.spectrum));  // nobody listening yet: nothing happens
    panel->onOpenSpectrumEditor = [&opened] { ++opened; };

    struct Case
    {
        juce::Point<float> at;
        juce::ModifierKeys mods;
        int opens;
    };

    // Shift and Alt make no difference. Ctrl does, because a Ctrl press on the spectrum belongs to
    // the listen gesture.
    const Case cases[] = {
        { centreOf (layout.spectrum), Mouse::left(), 1 },
        { centreOf (layout.spectrum), Mouse::left (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier), 1 },
        { centreOf (layout.spectrum), ctrl(), 0 },
        { centreOf (layout.scope), Mouse::left(), 0 },
        { centreOf (layout.tuner), Mouse::left(), 0 },
    };

    for (const auto& c : cases)
    {
        // Reset for each case, so the count shows this double click alone.
        opened = 0;
        Mouse::doubleClick (*panel, c.at, c.mods);
        EXPECT_EQ (opened, c.opens);
    }
}

TEST_F (ScopePanelTest, ATickRepaintsOnlyWhatChanged)
{
    auto panel = makePanel();
    const auto layout = panel->getLayout();
    settle (*panel);

    panel->timerCallback();
    EXPECT_TRUE (panel->getTickRepaintArea().isEmpty());

    // Silence written on: the ring moves, what it shows does not.
    for (int i = 0; i < 1000; ++i)
        outputRing().push (0.0f);
    // New samples alone are no reason to repaint; the panel has to compare what it would draw.
    panel->timerCallback();
    EXPECT_TRUE (panel->getTickRepaintArea().isEmpty());

    // A tone: the scope, the spectrum and the tuner change; the captions and steppers do not. (The
    // spectrum eases in: its first step stays below the bottom edge.)
    pushSine (outputRing(), 110.0, 44100.0, 3000, 0.5f);
    panel->timerCallback();
    panel->timerCallback();
    // The area has not been cleared since the panel settled, so it covers both ticks above.
    const auto& area = panel->getTickRepaintArea();
    EXPECT_TRUE (area.containsRectangle (layout.scope));
    EXPECT_TRUE (area.containsRectangle (layout.spectrum));
    EXPECT_TRUE (area.containsRectangle (layout.tuner));
    EXPECT_FALSE (area.intersectsRectangle (layout.zoomStepper));
    EXPECT_FALSE (area.intersectsRectangle (layout.gainStepper));

    // A whole turn of the ring leaves the write position where it was, but not the picture.
    settle (*panel);
    // Pushing exactly as many samples as the ring holds brings the write position back to where it
    // was. A panel that compared positions to detect new audio would miss this change.
    pushSine (outputRing(), 82.41, 44100.0, ScopeRing::size, 0.5f);
    panel->timerCallback();
    EXPECT_TRUE (panel->getTickRepaintArea().containsRectangle (layout.scope));
    // 82.41 Hz is E2, so the tuner has followed the new signal as well.
    EXPECT_EQ (panel->getTunerReading().note, "E2");
}

TEST_F (ScopePanelTest, TheScopeReadsTheSlowRingAboveZoomZeroWithABeatGridFromTheTempo)
{
    auto panel = makePanel();
    const auto scope = panel->getLayout().scope;
    pushSine (outputRing(), 441.0, 44100.0, 5000, 0.5f);
    panel->timerCallback();
    EXPECT_TRUE (panel->getBeatLines().empty());
    // A copy, kept to compare with the trace after the zoom has gone to 4 and back.
    const auto fast = panel->getScopeTrace();

    // Zoom 4 at 120 bpm spans 23.8 s at 44.1 kHz: 47 beats. The slow ring still holds silence.
    engine().scopeTimeZoom = 4;
    panel->timerCallback();
    // 120 bpm is two beats a second: 23.8 x 2 = 47.6, of which 47 whole beats get a line.
    EXPECT_EQ (panel->getBeatLines().size(), 47u);
    const float middle = (float) (scope.getY() + scope.getHeight() / 2);
    // Silence draws as a flat line, so the top and bottom of the trace are both at the middle of
    // the scope, 32 + 79 = 111.
    EXPECT_EQ (Testing::verticalRange (panel->getScopeTrace()), juce::Range<float> (middle, middle));

    pushSine (engine().slowScopeRings[0], 10.0, 44100.0, 4096, 0.5f);
    panel->timerCallback();
    // A sine of 0.5 spans 1.0 from peak to peak, and each unit takes 0.46 of the height: 158 x
    // 0.46, about 73 px.
    EXPECT_NEAR (Testing::verticalRange (panel->getScopeTrace()).getLength(), (float) scope.getHeight() * 0.46f, 1.0f);

    engine().displayBpm = 400.0;
    panel->timerCallback();
    // At 400 bpm the same span holds about 159 beats over 404 px, some 2.5 px each, too close to
    // draw.
    EXPECT_TRUE (panel->getBeatLines().empty());

    engine().scopeTimeZoom = 0;
    panel->timerCallback();
    // Back at zoom 0 the trace comes from the output ring again. Nothing was pushed there
    // meanwhile, so it must match the copy exactly.
    EXPECT_TRUE (panel->getScopeTrace() == fast);
}

TEST_F (ScopePanelTest, NonFiniteSamplesDrawAsZero)
{
    auto panel = makePanel();
    const auto scope = panel->getLayout().scope;
    // Fills the whole ring, so no good sample remains that could hide a bad one.
    for (int i = 0; i < ScopeRing::size; ++i)
        outputRing().push (i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity());

    panel->timerCallback();
    const float middle = (float) (scope.getY() + scope.getHeight() / 2);
    EXPECT_EQ (Testing::verticalRange (panel->getScopeTrace()), juce::Range<float> (middle, middle));
    // One column more than the width, 405 for 404 px, so the trace reaches the right edge.
    EXPECT_EQ (panel->getScopeTrace().getNumColumns(), scope.getWidth() + 1);
    EXPECT_EQ (panel->getTunerReading().note, "--");
    const auto& curve = panel->getSpectrumView().getLiveCurve();
    // A single bad level could spread through the analysis into many columns, so each column's top
    // and bottom is checked.
    for (int i = 0; i < curve.getNumColumns(); ++i)
        ASSERT_TRUE (std::isfinite (curve.getTop (i)) && std::isfinite (curve.getBottom (i)));

    // And it paints: the panel's own colour where nothing else lies.
    const auto image = Testing::paintToImage (*panel);
    // The point lies left of the scope, which starts at x = 14, so it shows the background alone.
    EXPECT_EQ (Testing::argb (image.getPixelAt (5, 100)), 0xff0f0f11u);
}
} // namespace
} // namespace Thudvane

// The scope panel's pure pieces: its layout, the zoom steps and labels, the time base and beat
// grid, the capture strip and the tuner's readings.

#include "overlays/ScopePanelLayout.h"
#include "overlays/ScopePanelText.h"
#include "overlays/ScopeTrace.h"
#include "ui/ThudvaneTheme.h"

#include <gtest/gtest.h>

namespace Thudvane
{
namespace
{
using Rect = juce::Rectangle<int>;

// Each rectangle is compared with literal numbers instead of being recomputed here, so a changed
// margin, gap or rounding in the layout shows up as a failure.
TEST (ScopePanelLayout, PlacesFollowTheWidth)
{
    struct Case
    {
        int width, height;
        Rect scope, spectrum, tuner, zoom, gain, freezePeak, freeze, target, capture;
    };

    // Worked for width 1000: margins of 14 at both ends, two gaps of 16 and the 132 px tuner leave
    // 808, halved to 404 for each view. Width 600 leaves 408, so 204 each. View height is the
    // panel height less 32 above and 10 below: 200 gives 158, 150 gives 108.
    const Case cases[] = {
        // D = 404, E = 808.
        { 1000, 200, { 14, 32, 404, 158 }, { 434, 32, 404, 158 }, { 854, 32, 132, 158 }, { 322, 8, 96, 18 },
          { 742, 8, 96, 18 }, { 594, 8, 80, 18 }, { 680, 8, 56, 18 }, { 858, 168, 124, 18 }, { 14, 172, 404, 16 } },
        // An odd width loses its odd pixel to the margin right of the tuner.
        { 1001, 200, { 14, 32, 404, 158 }, { 434, 32, 404, 158 }, { 854, 32, 132, 158 }, { 322, 8, 96, 18 },
          { 742, 8, 96, 18 }, { 594, 8, 80, 18 }, { 680, 8, 56, 18 }, { 858, 168, 124, 18 }, { 14, 172, 404, 16 } },
        { 600, 150, { 14, 32, 204, 108 }, { 234, 32, 204, 108 }, { 454, 32, 132, 108 }, { 122, 8, 96, 18 },
          { 342, 8, 96, 18 }, { 194, 8, 80, 18 }, { 280, 8, 56, 18 }, { 458, 118, 124, 18 }, { 14, 122, 204, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto l = scopePanelLayout (c.width, c.height);
        EXPECT_EQ (l.scope, c.scope);
        EXPECT_EQ (l.spectrum, c.spectrum);
        EXPECT_EQ (l.tuner, c.tuner);
        EXPECT_EQ (l.zoomStepper, c.zoom);
        EXPECT_EQ (l.gainStepper, c.gain);
        EXPECT_EQ (l.freezePeakButton, c.freezePeak);
        EXPECT_EQ (l.freezeButton, c.freeze);
        EXPECT_EQ (l.targetStepper, c.target);
        EXPECT_EQ (l.captureStrip, c.capture);

        // The steppers end at their views' right edges; 14 px stay right of the tuner.
        EXPECT_EQ (l.zoomStepper.getRight(), l.scope.getRight());
        EXPECT_EQ (l.gainStepper.getRight(), l.spectrum.getRight());
        // Halving drops the remainder, so an odd width leaves 15 px here instead of 14.
        EXPECT_EQ (c.width - l.tuner.getRight(), 14 + c.width % 2);
    }

    // Both buttons are 22 px wide and sit at the two ends of the stepper: plus starts at 10 + 96 -
    // 22 = 84.
    EXPECT_EQ (stepperMinusBounds ({ 10, 8, 96, 18 }), Rect (10, 8, 22, 18));
    EXPECT_EQ (stepperPlusBounds ({ 10, 8, 96, 18 }), Rect (84, 8, 22, 18));
    // A stepper narrower than one button clamps both to its full 15 px, so the two then cover the
    // same area.
    EXPECT_EQ (stepperMinusBounds ({ 10, 8, 15, 18 }), Rect (10, 8, 15, 18));
    EXPECT_EQ (stepperPlusBounds ({ 10, 8, 15, 18 }), Rect (10, 8, 15, 18));
}

TEST (ScopeTimeBase, ZoomStepsLabelsAndSpans)
{
    struct Case
    {
        int zoom;
        int down, up;
        // Below zero each step halves the entries shown; above zero the entries stay at 4096 and
        // each step spans four times as many samples, now read from the slow ring. Zoom 2 thus
        // spans 4096 * 16 = 65536.
        const char* label;
        int entries;
        double spanned;
        bool slowRing;
    };

    const Case cases[] = {
        { -3, -3, -2, "1/8", 512, 512.0, false },
        { -2, -3, -1, "1/4", 1024, 1024.0, false },
        { -1, -2, 0, "1/2", 2048, 2048.0, false },
        { 0, -1, 1, "1x", 4096, 4096.0, false },
        { 1, 0, 2, "4x", 4096, 16384.0, true },
        { 2, 1, 3, "16x", 4096, 65536.0, true },
        { 3, 2, 4, "64x", 4096, 262144.0, true },
        { 4, 3, 4, "256x", 4096, 1048576.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zoom);
        EXPECT_EQ (scopeZoomDown (c.zoom), c.down);
        EXPECT_EQ (scopeZoomUp (c.zoom), c.up);
        EXPECT_EQ (scopeZoomLabel (c.zoom), c.label);
        EXPECT_EQ (scopeVisibleEntries (c.zoom), c.entries);
        // Exact comparison of doubles holds because every span is a power of two.
        EXPECT_EQ (scopeSpannedSamples (c.zoom), c.spanned);
        EXPECT_EQ (scopeReadsSlowRing (c.zoom), c.slowRing);
    }

    // Stored values out of range step back into it.
    EXPECT_EQ (scopeZoomDown (9), 4);
    EXPECT_EQ (scopeZoomUp (-9), -3);
}

TEST (ScopeTimeBase, BeatGridOverZoomsAndTempi)
{
    const Rect area { 14, 32, 400, 100 };

    struct Case
    {
        int zoom;
        double rate, bpm;
        size_t lines;
    };

    // The count is the whole beats that fit in the span. At zoom 4 and 48 kHz the span is 1048576
    // / 48000 = 21.85 s: 120 bpm gives 43.7 beats, so 43 lines, 351 bpm gives 127.8, and 353 bpm
    // gives 128.5, which passes the limit and empties the grid.
    const Case cases[] = {
        { 0, 48000.0, 120.0, 0 },    // 85 ms: the first beat lies beyond the span
        { 2, 48000.0, 120.0, 2 },    // 1.37 s
        { 4, 48000.0, 120.0, 43 },   // 21.8 s
        { 4, 48000.0, 351.0, 127 },
        { 4, 48000.0, 353.0, 0 },    // more than 128 beats in the span: none
        { 4, 0.0, 120.0, 47 },       // no rate yet: 44.1 kHz, 23.8 s
        { 4, 48000.0, 0.0, 0 },      // a tempo below 1 bpm counts as 1: one beat a minute
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zoom);
        // Zoom 4 occurs in several rows, so the tempo is needed to tell a failing one apart.
        SCOPED_TRACE (c.bpm);
        const auto lines = scopeBeatLines (area, scopeSpannedSamples (c.zoom), c.rate, c.bpm);
        EXPECT_EQ (lines.size(), c.lines);
        // A failed size check doesn't end the test, and front() on an empty vector is undefined.
        // The guard also keeps the 0 bpm row away from the division below.
        if (! lines.empty())
        {
            const double span = scopeSpannedSamples (c.zoom) / (c.rate > 0.0 ? c.rate : 44100.0);
            // The first line is one beat in from the left edge, not on it. At zoom 2 and 120 bpm
            // that is 14 + 400 * 0.5 / 1.365, rounded to 160.
            EXPECT_EQ (lines.front(), (int) std::round (14.0 + 400.0 * (60.0 / c.bpm) / span));
            EXPECT_LT (lines.back(), area.getRight());
        }
    }
}

TEST (ScopeCaptureStrip, TextAndAlphaFollowTheCaptureLength)
{
    struct Case
    {
        int length;
        double rate;
        const char* text;
        float alpha;
    };

    // 64 samples still count as nothing captured; 65 is the first length offered for dragging,
    // though it rounds to 0.00 s. A rate of zero also reads 0.00 s.
    const Case cases[] = {
        { 0, 48000.0, "Send a MIDI note to capture, then drag", 0.4f },
        { 64, 48000.0, "Send a MIDI note to capture, then drag", 0.4f },
        { 65, 48000.0, "Drag to DAW/THUDVANE  -  0.00 s", 0.6f },
        { 24000, 48000.0, "Drag to DAW/THUDVANE  -  0.50 s", 0.6f },
        { 576000, 48000.0, "Drag to DAW/THUDVANE  -  12.00 s", 0.6f },
        { 24000, 0.0, "Drag to DAW/THUDVANE  -  0.00 s", 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        EXPECT_EQ (captureStripText (c.length, c.rate), c.text);
        EXPECT_EQ (captureStripAlpha (c.length), c.alpha);
    }
}

TEST (TunerReading, NoteCentsAndTarget)
{
    struct Case
    {
        float frequency;
        // Pitch class counted in semitones from C, so 0 is C, 9 is A and 11 is B. The octave is
        // left open: the distance is to the nearest such note, up or down.
        int target;
        const char* note;
        const char* detail;
        const char* toTarget;
    };

    // Cents are cut towards zero, not rounded: 54 Hz lies 31.8 cents below A1 and reads -31c. For
    // target 4 from A1, E1 is 500 cents down and E2 700 up, hence -500c. 30 Hz is MIDI note 22.51,
    // which rounds to B0, 49 cents flat.
    const Case cases[] = {
        { 55.0f, 0, "A1", "55.0 Hz  +0c", "+300c to target" },   // C2 lies above, nearer than C1
        { 55.0f, 9, "A1", "55.0 Hz  +0c", "+0c to target" },
        { 55.0f, 2, "A1", "55.0 Hz  +0c", "+500c to target" },
        { 55.0f, 4, "A1", "55.0 Hz  +0c", "-500c to target" },
        { 440.0f, 0, "A4", "440.0 Hz  +0c", "+300c to target" },
        { 261.63f, 0, "C4", "261.6 Hz  +0c", "0c to target" },  // just below: no sign
        { 56.0f, 9, "A1", "56.0 Hz  +31c", "-31c to target" },
        { 54.0f, 9, "A1", "54.0 Hz  -31c", "+31c to target" },
        { 30.0f, 11, "B0", "30.0 Hz  -49c", "+49c to target" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        const auto r = tunerReading (c.frequency, c.target);
        EXPECT_TRUE (r.hasPitch);
        EXPECT_EQ (r.note, c.note);
        EXPECT_EQ (r.detail, c.detail);
        EXPECT_EQ (r.target, c.toTarget);
    }

    // A frequency of zero stands for no pitch, so no distance to the target is given.
    const auto none = tunerReading (0.0f, 0);
    EXPECT_FALSE (none.hasPitch);
    EXPECT_EQ (none.note, "--");
    EXPECT_EQ (none.detail, "no pitch detected");
    EXPECT_EQ (none.detailColour, ThudvaneTheme::textSecondary);
    EXPECT_TRUE (none.target.isEmpty());
}

TEST (TunerReading, CentsColourChangesAtTenAndTwentyFive)
{
    const juce::Colour orange (0xffffa500), red (0xffff0000);
    // The limits apply to the magnitude, and 10 and 25 themselves already belong to the next
    // colour.
    const std::pair<float, juce::Colour> cases[] = {
        { 0.0f, ThudvaneTheme::accent },  { 9.99f, ThudvaneTheme::accent }, { -9.99f, ThudvaneTheme::accent },
        { 10.0f, orange },                { -10.0f, orange },               { 24.99f, orange },
        { 25.0f, red },                   { -49.0f, red },
    };

    for (const auto& [cents, colour] : cases)
        EXPECT_EQ (tunerCentsColour (cents), colour) << cents;

    // The colour follows the distance from the nearest note, not from the target: 56 Hz is 31
    // cents off A1 and red, while 55 Hz is in tune although target C lies 300 cents away.
    EXPECT_EQ (tunerReading (56.0f, 0).detailColour, red);
    EXPECT_EQ (tunerReading (55.0f, 0).detailColour, ThudvaneTheme::accent);
}
} // namespace
} // namespace Thudvane

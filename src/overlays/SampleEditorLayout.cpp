/*
 * Computes the sample editor's rectangles, hit tests, view changes and parameter values from its
 * arguments alone, so the same input gives the same answer. The pair of mappings between file
 * position and pixel carries most of it: hit testing places handles with the forward one, and a
 * pointer goes through the inverse one before a trim or fade value is worked out. Several
 * functions take an area or width that must not be empty, which the caller has to check first.
 */
#include "overlays/SampleEditorLayout.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr double kMinTrimGap = 0.002;
constexpr double kMinLength = 0.00001;
constexpr double kMinSpan = 0.002;
constexpr int kGrab = 6;           // the area grows this much for presses
constexpr int kHandleStrip = 16;   // fade handles are grabbed in this strip at the top
constexpr int kHandleReach = 7;
constexpr int kLineReach = 6;
constexpr std::array<int, 7> kGridSteps { 0, 1, 5, 10, 25, 50, 100 };

// Start and end are independent settings, so end may lie at or below start. The floor keeps the
// fade divisions finite: start 0.6 and end 0.4 give 0.00001, not -0.2.
double trimLength (SampleTrim trim)
{
    return std::max ((double) trim.end - trim.start, kMinLength);
}

// One decimal, never "-0.0".
juce::String oneDecimal (double value)
{
    // Rounding -0.04 gives -0.0, which compares equal to 0.0 and is replaced by it.
    const double rounded = std::round (value * 10.0) / 10.0;
    return juce::String (rounded == 0.0 ? 0.0 : rounded, 1);
}
} // namespace

const OverlayFrameSpec& sampleEditorFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 1080;
        s.maxHeight = 540;
        s.titleBarHeight = 38;
        return s;
    }();
    return spec;
}

SampleEditorLayout sampleEditorLayout (int width, int height, juce::Point<int> dragOffset)
{
    const auto& spec = sampleEditorFrameSpec();
    SampleEditorLayout layout;
    layout.panel = overlayPanelBounds (width, height, dragOffset, spec);

    const int l = layout.panel.getX(), t = layout.panel.getY();
    const int pw = layout.panel.getWidth(), ph = layout.panel.getHeight();

    layout.titleBar = overlayTitleBarBounds (layout.panel, spec);
    layout.close = overlayCloseBoxBounds (layout.panel, spec);
    layout.title = overlayTitleTextBounds (layout.panel, spec);
    layout.missingLine = { l + 18, t + 34, std::max (pw - 78, 0), 14 };
    for (int i = 0; i < kNumSampleTools; ++i)
        layout.tools[(size_t) i] = { l + 16 + 88 * i, t + 42, 82, 24 };
    // The nine tools end at 16 + 88 * 8 + 82 = 802, which leaves 14 px before this box.
    layout.gainBox = { l + 816, t + 42, 96, 24 };
    layout.pitchBox = { l + 922, t + 42, 82, 24 };
    // A 1080 by 540 panel gives a 1048 by 428 field. On a panel too small for it the size stops at
    // 0, so callers can test for an empty area.
    layout.wave = { l + 16, t + 74, std::max (pw - 32, 0), std::max (ph - 112, 0) };
    layout.hint = { l + 18, t + ph - 20, std::max (pw - 18, 0), 16 };
    return layout;
}

//==============================================================================
double samplePositionToX (juce::Rectangle<int> area, SampleView view, double position)
{
    // Not clamped: a position outside the view lands outside the area.
    return area.getX() + area.getWidth() * (position - view.start) / std::max (view.span(), 0.000001);
}

double sampleXToPosition (juce::Rectangle<int> area, SampleView view, double x)
{
    jassert (area.getWidth() > 0);
    // Held to the file, not the view, so a drag past the area's edge can reach positions that are
    // not shown.
    return juce::jlimit (0.0, 1.0, view.start + (x - area.getX()) / area.getWidth() * view.span());
}

SampleView pannedSampleView (SampleView view, double dxPixels, int areaWidth)
{
    jassert (areaWidth > 0);
    // A drag of 100 px to the right over 1000 px at span 0.5 gives -0.05: the view moves earlier.
    // Both ends get the same shift, which keeps the span.
    double d = -dxPixels / areaWidth * view.span();
    d = std::min (d, 1.0 - view.end);
    if (d < -view.start)
        d = -view.start;
    return { view.start + d, view.end + d };
}

SampleView zoomedSampleView (SampleView view, double anchor, float wheelDeltaY)
{
    const double span = view.span();
    const double factor = wheelDeltaY > 0.0f ? 0.8 : 1.25;
    double newSpan = span * factor;
    newSpan = newSpan < kMinSpan ? kMinSpan : std::min (newSpan, 1.0);

    // Keeps the anchor at the same fraction of the view. View 0..1, anchor 0.5, wheel up: span
    // 0.8, start 0.5 - 0.8 * 0.5 = 0.1.
    double start = anchor - (newSpan / std::max (span, 0.000001)) * (anchor - view.start);
    // At the file's edges this limit wins and the anchor slips.
    start = start < 0.0 ? 0.0 : std::min (start, 1.0 - newSpan);
    return { start, start + newSpan };
}

//==============================================================================
double sampleScreenX (juce::Rectangle<int> area, SampleView view, double position)
{
    // A handle outside the view is held at the area's edge, where it can still be grabbed.
    return juce::jlimit ((double) area.getX(), (double) area.getRight(), samplePositionToX (area, view, position));
}

SampleDragMode hitTestSampleWave (juce::Rectangle<int> area, SampleView view, SampleTrim trim, juce::Point<int> p)
{
    if (! area.expanded (kGrab).contains (p))
        return SampleDragMode::none;

    const double len = trimLength (trim);
    const double x = p.x;

    if (p.y < area.getY() + kHandleStrip)
    {
        // A fade of 0 puts its handle on the trim line, so in the strip the fade wins and below it
        // the line does.
        const double fadeInX = sampleScreenX (area, view, trim.start + juce::jlimit (0.0f, 1.0f, trim.fadeIn) * len);
        if (std::abs (x - fadeInX) <= kHandleReach)
            return SampleDragMode::fadeIn;

        const double fadeOutX = sampleScreenX (area, view, trim.end - juce::jlimit (0.0f, 1.0f, trim.fadeOut) * len);
        if (std::abs (x - fadeOutX) <= kHandleReach)
            return SampleDragMode::fadeOut;
    }

    if (std::abs (x - sampleScreenX (area, view, trim.start)) <= kLineReach)
        return SampleDragMode::trimStart;
    if (std::abs (x - sampleScreenX (area, view, trim.end)) <= kLineReach)
        return SampleDragMode::trimEnd;

    return SampleDragMode::pan;
}

//==============================================================================
float trimStartFor (double p, SampleTrim trim)
{
    return p < 0.0 ? 0.0f : (float) std::min ((double) trim.end - kMinTrimGap, p);
}

float trimEndFor (double p, SampleTrim trim)
{
    const double floor = (double) trim.start + kMinTrimGap;
    return (float) (p < floor ? floor : std::min (1.0, p));
}

float fadeInFor (double p, SampleTrim trim)
{
    // With start 0.2 and end 0.8, position 0.5 gives 0.3 / 0.6 = 0.5.
    return (float) juce::jlimit (0.0, 1.0, (p - trim.start) / trimLength (trim));
}

float fadeOutFor (double p, SampleTrim trim)
{
    return (float) juce::jlimit (0.0, 1.0, (trim.end - p) / trimLength (trim));
}

float editGainFor (float startValue, int pixelsUp)
{
    return juce::jlimit (-24.0f, 24.0f, startValue + (float) pixelsUp * 0.15f);
}

float pitchFor (float startValue, int pixelsUp)
{
    return juce::jlimit (-24.0f, 24.0f, startValue + (float) pixelsUp * 0.08f);
}

//==============================================================================
int nextSampleGridMs (int gridMs)
{
    const auto found = std::find (kGridSteps.begin(), kGridSteps.end(), gridMs);
    // A value outside the list restarts at 1, and 100 wraps round to 0.
    if (found == kGridSteps.end())
        return 1;
    return found + 1 == kGridSteps.end() ? 0 : *(found + 1);
}

juce::String sampleGridButtonText (int gridMs)
{
    return gridMs > 0 ? "Grid " + juce::String (gridMs) + "ms" : juce::String ("Grid off");
}

double sampleGridRate (double fileRate, double hostRate)
{
    if (fileRate > 0.0)
        return fileRate;
    return hostRate > 0.0 ? hostRate : 44100.0;
}

double sampleGridStep (int gridMs, int numFrames, double rate)
{
    if (gridMs < 1 || numFrames <= 0)
        return 0.0;
    return gridMs * 0.001 * rate / numFrames;
}

double snapSamplePosition (double p, int gridMs, int numFrames, double rate)
{
    if (gridMs < 1 || numFrames <= 0)
        return p;

    // The step in frames, not rounded: 10 ms at 48000 is 480.
    const double g = gridMs * 0.001 * rate;
    if (g < 1.0)
        return p;

    const double n = numFrames;
    return (double) juce::jlimit (0.0f, 1.0f, (float) (std::round (p * n / g) * g / n));
}

//==============================================================================
juce::String sampleGainText (float gainDb)
{
    return "Gain " + oneDecimal (gainDb) + " dB";
}

juce::String samplePitchText (float semitones)
{
    // The sign is chosen from the rounded text, so -0.04 reads "+0.0".
    const auto text = oneDecimal (semitones);
    return "Pitch " + (text.startsWithChar ('-') ? text : "+" + text) + " st";
}

juce::String fileNamePartOf (const juce::String& path)
{
    // Stored paths come from any system: either separator ends the folder part.
    const int slash = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    // Without a separator slash is -1 and the whole text is returned.
    return path.substring (slash + 1);
}
} // namespace Thudvane

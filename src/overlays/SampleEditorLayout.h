#pragma once

#include "overlays/OverlayGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The sample editor's geometry, view and gesture rules: pure functions of the window size, the
// panel's drag offset, the shown part of the file and the slot's sample settings. Positions are
// fractions of the whole file (0 its first sample, 1 its end); fade lengths are fractions of the
// trimmed length.
namespace Thudvane
{
// The editor's panel frame: capped at 1080 x 540, a 38 px title bar.
const OverlayFrameSpec& sampleEditorFrameSpec();

inline constexpr int kNumSampleTools = 9;

struct SampleEditorLayout
{
    juce::Rectangle<int> panel, titleBar, close, title, missingLine, gainBox, pitchBox, wave, hint;
    std::array<juce::Rectangle<int>, kNumSampleTools> tools;
};

SampleEditorLayout sampleEditorLayout (int width, int height, juce::Point<int> dragOffset);

//==============================================================================
// The shown part of the file.
struct SampleView
{
    double start = 0.0, end = 1.0;

    double span() const noexcept { return end - start; }
    bool operator== (const SampleView&) const = default;
};

// A file position's x in the waveform area, and an x's file position (held within 0..1). The area
// must not be empty.
double samplePositionToX (juce::Rectangle<int> area, SampleView view, double position);
double sampleXToPosition (juce::Rectangle<int> area, SampleView view, double x);

// The view moved by a pan of dx pixels: the content follows the pointer, the span stays and the
// view never leaves the file.
SampleView pannedSampleView (SampleView view, double dxPixels, int areaWidth);

// The view zoomed about a file position: in by 0.8 for a wheel moved up (a delta above 0), else
// out by 1.25; the span stays within 0.002..1 and the view within the file.
SampleView zoomedSampleView (SampleView view, double anchor, float wheelDeltaY);

//==============================================================================
// The trim and fade settings of a slot, as its parameters hold them.
struct SampleTrim
{
    float start = 0.0f, end = 1.0f, fadeIn = 0.0f, fadeOut = 0.0f;
};

// What a press in the waveform area grabs. The values are stored nowhere.
enum class SampleDragMode : int
{
    none = 0, trimStart, trimEnd, fadeIn, fadeOut, pan, gain, pitch
};

// In the area grown by 6 px: in its top 16 px a fade handle within 7 px, else the start line,
// then the end line within 6 px, else the body; none outside. The area must not be empty.
SampleDragMode hitTestSampleWave (juce::Rectangle<int> area, SampleView view, SampleTrim trim, juce::Point<int> p);

// Where the fade handles and trim lines lie on screen, held within the area.
double sampleScreenX (juce::Rectangle<int> area, SampleView view, double position);

//==============================================================================
// Gesture results. Trim start stays 0.002 below the end, trim end 0.002 above the start, fades
// within 0..1 of the trimmed length; gain moves 0.15 dB and pitch 0.08 semitones per pixel
// upwards, both within their parameters' -24..24.
float trimStartFor (double position, SampleTrim trim);
float trimEndFor (double position, SampleTrim trim);
float fadeInFor (double position, SampleTrim trim);
float fadeOutFor (double position, SampleTrim trim);
float editGainFor (float startValue, int pixelsUp);
float pitchFor (float startValue, int pixelsUp);

//==============================================================================
// The snap grid: off, or 1, 5, 10, 25, 50 or 100 ms, counted from the file's start.
int nextSampleGridMs (int gridMs);
juce::String sampleGridButtonText (int gridMs);

// The rate the grid counts in: the file's own, else the host's, else 44100.
double sampleGridRate (double fileRate, double hostRate);

// The position on the nearest grid line; unchanged when the grid is off, the file is empty or a
// grid step would be under one sample.
double snapSamplePosition (double position, int gridMs, int numFrames, double rate);

// The grid's step as a fraction of the file (0 when there is none).
double sampleGridStep (int gridMs, int numFrames, double rate);

//==============================================================================
// The value boxes and the missing-file line.
juce::String sampleGainText (float gainDb);
juce::String samplePitchText (float semitones);
juce::String fileNamePartOf (const juce::String& path);
} // namespace Thudvane

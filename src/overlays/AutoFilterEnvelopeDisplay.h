#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// The auto filter's envelope picture: delay, attack, decay, a sustain hold and release as a line
// over a dark box, with the times written along its top and bottom edges, where the line does not
// reach. It is a schematic, not a plot: each segment's share of the width follows its time only
// within fixed bounds.
namespace Thudvane
{
struct AutoFilterEnvelopeSettings
{
    bool delaySync = false;
    int delayDivision = 0; // item of the 12 tempo divisions
    float delayMs = 0.0f;
    float attackMs = 0.0f;
    float decayMs = 0.0f;
    float sustainPercent = 0.0f;
    float releaseMs = 0.0f;
    double bpm = 120.0;
    juce::String divisionText; // the division's item text, shown while the delay is synced

    bool operator== (const AutoFilterEnvelopeSettings&) const = default;
};

// The delay in ms: the division at the tempo (a tempo below 1 BPM counts as 1) while synced, else
// the delay time.
float autoFilterEnvelopeDelayMs (const AutoFilterEnvelopeSettings&);

// Each segment's share of the box's inner width before they are scaled to fill it together.
struct AutoFilterEnvelopeShares
{
    float delay = 0.0f, attack = 0.0f, decay = 0.0f, hold = 0.0f, release = 0.0f;
    float total() const noexcept { return delay + attack + decay + hold + release; }
};

AutoFilterEnvelopeShares autoFilterEnvelopeShares (const AutoFilterEnvelopeSettings&);

// Whether the box has room for more than its background, and for the labels beside the line.
bool autoFilterEnvelopeHasRoom (juce::Rectangle<int> box);
bool autoFilterEnvelopeHasLabels (juce::Rectangle<int> box);

// The line's six corners in the box: start, end of the delay, attack peak, sustain start, sustain
// end, release end. Without a delay the first two coincide.
std::array<juce::Point<float>, 6> autoFilterEnvelopeVertices (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings&);

struct AutoFilterEnvelopeLabel
{
    juce::String text;
    juce::Rectangle<int> area;
    juce::Justification justification;
    bool isDelay = false; // drawn in the envelope's colour
};

// Decay and Sustain along the top, the delay between them when there is one, Attack and Release
// along the bottom, each in its own share of its row; numbers as their knobs show them. None when
// the box is too low to hold them clear of the line.
std::vector<AutoFilterEnvelopeLabel> autoFilterEnvelopeLabels (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings&);

// Draws the picture, keeping the line, the delay mark, the dots and the labels until the box or the
// settings change.
class AutoFilterEnvelopeDisplay
{
public:
    void draw (juce::Graphics&, juce::Rectangle<int> box, const AutoFilterEnvelopeSettings&);

private:
    void rebuild (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings&);

    bool built = false;
    juce::Rectangle<int> builtBox;
    AutoFilterEnvelopeSettings builtSettings;
    bool hasRoom = false, hasDelay = false;
    juce::Path line, delayMark, dots;
    std::vector<AutoFilterEnvelopeLabel> labels;
    juce::Font labelFont { 10.5f, juce::Font::plain };
};
} // namespace Thudvane

#pragma once

#include "overlays/SpectrumAnalysis.h"
#include "overlays/TraceEnvelope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The corner radius of the spectrum's dark field.
inline constexpr int spectrumFieldCorner = 5;

// One view's spectrum of the output (the left channel of the engine's analysis ring): its own
// record (smoothing, freeze and peak hold), the curves drawn from it, and the listen band. The
// owner (the scope panel, the spectrum editor) analyses in its timer through tick(), which also
// says whether anything shown changed, and draws in paint() what tick() built; it keeps the gain
// step, the hover position and the listen gesture flag, and hands them in.
class SpectrumView
{
public:
    explicit SpectrumView (ThudvaneAudioProcessor&);

    // Takes the newest analysis of the output (analysing it when the ring moved) into the record and
    // rebuilds the curves for the area. True when the area needs repainting: the curves, the
    // caption or the listen band changed.
    bool tick (juce::Rectangle<int> area, int gainStep);

    // The owner's Freeze and Freeze Peak controls.
    void freezeToggle();
    void peakToggle();

    // `beneath` is the opaque colour the owner has painted under the area.
    void paint (juce::Graphics&, juce::Rectangle<int> area, int gainStep, int hoverX, juce::Colour beneath);

private:
    struct CurveKey
    {
        juce::Rectangle<int> area;
        double sampleRate = 0.0;
        int gainStep = -1;
        uint64_t recordVersion = 0;
        bool operator== (const CurveKey&) const = default;
    };

    struct ListenReading
    {
        bool active = false;
        float frequency = 0.0f, q = 0.0f;
        bool operator== (const ListenReading&) const = default;
    };

public:
    // Everything paint() draws from, for an owner that keeps the picture: equal pictures have
    // equal values. Taking it builds the curves for the area and step first, as paint() would.
    struct Picture
    {
        CurveKey curves;
        double hostRate = 0.0;
        bool showsHeld = false;
        juce::String caption;
        ListenReading listen;
        int hoverX = -1;
        juce::Colour beneath;
        bool operator== (const Picture&) const = default;
    };

    Picture picture (juce::Rectangle<int> area, int gainStep, int hoverX, juce::Colour beneath);

    const SpectrumViewState& getState() const noexcept { return state; }
    const SpectrumSource& getSource() const noexcept { return *source; }

    // The curves as built for the last area and step, in the owner's coordinates.
    const TraceEnvelope& getLiveCurve() const noexcept { return liveCurve; }
    const TraceEnvelope& getHeldCurve() const noexcept { return heldCurve; }
    juce::String getCaption() const;

    // The owner's listen gesture (see SpectrumListen.h).
    bool listening = false;

private:
    bool updateCurves (juce::Rectangle<int> area, int gainStep);
    const float* binXsFor (const SpectrumAxis&);
    void paintField (juce::Graphics&, juce::Rectangle<int> area, float spanDb, juce::Colour beneath);
    ListenReading readListen() const;
    void paintListenBand (juce::Graphics&, const SpectrumAxis&, const ListenReading&) const;
    void paintHover (juce::Graphics&, const SpectrumAxis&, int hoverX, bool listenActive) const;

    ThudvaneAudioProcessor& processor;
    std::shared_ptr<SpectrumSource> source;
    SpectrumViewState state;

    uint64_t recordVersion = 1;
    CurveKey builtKey;
    TraceEnvelope liveCurve, heldCurve, building;
    juce::Path liveLine, liveArea, heldLine;
    juce::String caption;
    ListenReading tickedListen;

    std::vector<float> binXs;
    juce::Point<int> binXsArea { 0, -1 };  // x and width they were worked out for
    double binXsRate = 0.0;

    juce::Font smallPlainFont { 8.5f, juce::Font::plain };
    juce::Font smallBoldFont { 8.5f, juce::Font::bold };
    juce::Font readoutFont { 10.0f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE (SpectrumView)
};
} // namespace Thudvane

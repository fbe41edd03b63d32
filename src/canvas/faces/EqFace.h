#pragma once

#include "engine/PatchModel.h"
#include "engine/modules/EqResponse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class EngineDisplay;
struct CardFaceContext;

// The EQ card's face: the summed response of the bands the module runs over 20 Hz .. 20 kHz and
// +-30 dB, a faint 0 dB line and one dot per band at its frequency and gain. The dots are also what
// the canvas's band gestures grab. Everything below but the reader and the painter is a pure
// function of the values read from the slot, so the curve, the dots and the hit test can be checked
// without a window.

// One band's values as read: frequency, gain and quality with their modulation (bands 1 to 6), the
// rest as stored.
struct EqFaceBand
{
    EqBandParameters parameters;
    bool bypassed = false;
};

// What an EQ card draws from.
struct EqFaceValues
{
    bool easyMode = false;
    int storedBandCount = 0;     // "eqBandCount", truncated
    float drive = 0.0f;          // "eqOffset" with its modulation, dB
    float frequencyFactor = 1.0f; // 2^("eqFreqOffset" with its modulation / 12)
    double sampleRate = 44100.0;
    std::array<EqFaceBand, kEqMaxBands> bands {};
};

// The bands a card shows: three in Easy mode, else the stored count within 0 .. 16.
int eqDisplayBandCount (bool easyMode, int storedBandCount) noexcept;

// One shown band: the settings the module runs it with, and its dot.
struct EqDisplayBand
{
    EqBandSettings settings;
    float frequency = 1000.0f; // the dot's frequency: the band's, within 20 .. 20000 Hz
    float gain = 0.0f;         // the dot's gain: band gain plus drive, 0 dB for Low and High pass
    bool bypassed = false;
    bool ring = false;         // Low and High pass dots are rings
};

EqDisplayBand eqDisplayBand (const EqFaceValues& values, int band) noexcept;

// The face's geometry for a card rectangle (x, y, w, h): the graph runs from x + 4 over w - 8 and
// from y + 30 to y + 110, 0 dB at y + 70.
juce::Point<float> eqDotCentre (juce::Rectangle<int> card, float frequencyHz, float gainDb) noexcept;

// The curve as a polyline: one point per pixel column of the graph (33 at least), at the sum of the
// running bands' responses; flat on 0 dB without bands.
void eqCurvePoints (const EqFaceValues& values, juce::Rectangle<int> card, std::vector<juce::Point<float>>& points);

// A number that changes whenever the curve would: the running bands' settings, the sample rate
// and the card rectangle.
juce::uint64 eqCurveKey (const EqFaceValues& values, juce::Rectangle<int> card) noexcept;

// The band whose dot lies within 7 px of p (the lower band of two); -1 when none. Bypassed bands
// count.
int eqBandAt (const EqFaceValues& values, juce::Rectangle<int> card, juce::Point<int> p) noexcept;

// Whether p lies in the graph of a card at that rectangle.
bool eqGraphContains (juce::Rectangle<int> card, juce::Point<int> p) noexcept;

// A dot's colour: white while dragged, else by the band's type; alpha 0.3 while bypassed.
juce::Colour eqDotColour (int type, bool dragged, bool bypassed) noexcept;

//==============================================================================
// The parameters of one EQ slot, looked up once, and the reader that turns them into face values
// with the engine's current modulation (the rule the engine applies; an offset that is no number
// counts as 0).
class EqSlotParameters
{
public:
    EqSlotParameters (juce::AudioProcessorValueTreeState& state, int slot);

    EqFaceValues read (const EngineDisplay& display, double sampleRate) const;

    // The modulation offsets the face follows, folded into one number.
    juce::uint64 modulationState (const EngineDisplay& display) const;

private:
    struct Value
    {
        const std::atomic<float>* raw = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
        int row = -1;
    };

    struct Band
    {
        Value type, slope, resMode, frequency, gain, q, lowGain, highGain, bypass;
    };

    float plain (const Value& value) const noexcept;
    float shown (const EngineDisplay& display, const Value& value) const noexcept;

    int slot;
    Value mode, bandCount, drive, frequencyOffset;
    std::array<Band, kEqMaxBands> bands;
};

// Every slot's parameter lookups for its EQ face, each made when its slot is first read.
class EqFaceParameters
{
public:
    explicit EqFaceParameters (juce::AudioProcessorValueTreeState& parameterState) : state (parameterState) {}

    // The lookups of the slot (one outside 0 .. 63 reads the nearest slot's).
    const EqSlotParameters& of (int slot);

private:
    juce::AudioProcessorValueTreeState& state;
    std::array<std::unique_ptr<EqSlotParameters>, kNumSlotNodes> slots;
};

// The face's painter and display state for the card face table.
void drawEqFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 eqFaceDisplayState (const CardFaceContext& context, int slot);

#pragma once

#include "overlays/EqEditorModel.h"
#include "overlays/EqGraph.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace Thudvane
{
// The values a band row shows and the graph draws from.
struct EqBandReading
{
    float freq = 0.0f, gain = 0.0f, q = 0.0f, low = 0.0f, high = 0.0f, slope = 0.0f, resMode = 0.0f;
    bool operator== (const EqBandReading&) const = default;
};

// The open EQ slot's parameters as the editor's graph and band rows read them: resolved once when
// the editor opens, read as raw values without locks, written through the parameters. While no
// slot is attached every query answers as for a closed editor (no bands, Advanced, no drive, no
// offset, a full mix).
class EqBandValues
{
public:
    void attach (juce::AudioProcessorValueTreeState& state, int slot);
    void release();

    bool isAttached() const noexcept { return state != nullptr; }
    int getSlot() const noexcept { return slot; }

    // The band model.
    bool isEasyMode() const;
    int activeBandCount() const;
    int storedType (int band) const;
    int effectiveBandType (int band) const;
    bool isBandBypassed (int band) const;
    float driveDb() const;
    float offsetSemitones() const;
    float freqOffsetFactor() const;
    float mixPercent() const;
    float mixShare() const; // 0..1

    // A band's knob values, its raw parameters as the module reads them, its settings through the
    // module's mapping, and its dot on the graph.
    EqBandReading reading (int band) const;
    EqBandParameters parameters (int band) const;
    EqBandSettings settings (int band) const;
    EqDot dot (int band) const;

    // A band parameter, and a write of it in its own units (without a change gesture).
    juce::RangedAudioParameter* bandParameter (int band, const char* field) const;
    void write (int band, const char* field, float value) const;

private:
    struct Band
    {
        std::atomic<float>* type = nullptr;
        std::atomic<float>* freq = nullptr;
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* low = nullptr;
        std::atomic<float>* high = nullptr;
        std::atomic<float>* slope = nullptr;
        std::atomic<float>* resMode = nullptr;
        std::atomic<float>* bypass = nullptr;
    };

    // A raw value; 0 for a parameter that is not there.
    static float load (const std::atomic<float>* value);
    bool isBand (int band) const { return isAttached() && juce::isPositiveAndBelow (band, eqEditorMaxBands); }

    juce::AudioProcessorValueTreeState* state = nullptr;
    int slot = -1;
    std::array<Band, eqEditorMaxBands> bands {};
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* bandCountValue = nullptr;
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* offsetValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
};
} // namespace Thudvane

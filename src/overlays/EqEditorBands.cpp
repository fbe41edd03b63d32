/*
 * Gives the EQ editor typed access to one slot's band and module parameters. attach looks up the
 * raw value pointers once, and the getters then read them without building an id. Writes go the
 * other way, through the parameter object, so the host hears of them. Before attach and after
 * release the getters give fallback values instead of failing.
 */
#include "overlays/EqEditorBands.h"

#include "parameters/ParameterLayout.h"

#include <algorithm>

namespace Thudvane
{
void EqBandValues::attach (juce::AudioProcessorValueTreeState& stateToUse, int slotToUse)
{
    // Both members are set first because the lambda reads them. The state is held by pointer and
    // not owned, so it has to outlive the attachment or release must come before it goes.
    state = &stateToUse;
    slot = slotToUse;
    const auto raw = [this] (const juce::String& name) { return state->getRawParameterValue (slotParamId (slot, name)); };

    for (int b = 0; b < eqEditorMaxBands; ++b)
    {
        auto& v = bands[(size_t) b];
        v.type = raw (eqBandParameterName ("eqType", b));
        v.freq = raw (eqBandParameterName ("eqFreq", b));
        v.gain = raw (eqBandParameterName ("eqGain", b));
        v.q = raw (eqBandParameterName ("eqQ", b));
        v.low = raw (eqBandParameterName ("eqLowGain", b));
        v.high = raw (eqBandParameterName ("eqHighGain", b));
        v.slope = raw (eqBandParameterName ("eqSlope", b));
        v.resMode = raw (eqBandParameterName ("eqResMode", b));
        v.bypass = raw (eqBandParameterName ("eqBypass", b));
    }

    modeValue = raw ("eqMode");
    bandCountValue = raw ("eqBandCount");
    // The ids and members are easily confused here: "eqOffset" feeds the drive in dB,
    // "eqFreqOffset" the offset in semitones.
    driveValue = raw ("eqOffset");
    offsetValue = raw ("eqFreqOffset");
    mixValue = raw ("wet");
}

void EqBandValues::release()
{
    state = nullptr;
    slot = -1;
    bands = {};
    modeValue = bandCountValue = driveValue = offsetValue = mixValue = nullptr;
}

float EqBandValues::load (const std::atomic<float>* value)
{
    // Relaxed order is enough for a single value, but several loads in a row are no snapshot: a
    // change between them can mix old and new settings. A null pointer reads as 0.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

//==============================================================================
bool EqBandValues::isEasyMode() const
{
    return isAttached() && eqIsEasyMode (load (modeValue));
}

int EqBandValues::activeBandCount() const
{
    return isAttached() ? eqActiveBandCount (isEasyMode(), load (bandCountValue)) : 0;
}

int EqBandValues::storedType (int band) const
{
    return isBand (band) ? (int) load (bands[(size_t) band].type) : 0;
}

int EqBandValues::effectiveBandType (int band) const
{
    if (! isBand (band))
        return 0;

    return eqEffectiveBandType (isEasyMode(), band, load (bands[(size_t) band].type));
}

bool EqBandValues::isBandBypassed (int band) const
{
    // Switches are stored as floats, so anything above one half counts as on.
    return isBand (band) && load (bands[(size_t) band].bypass) > 0.5f;
}

float EqBandValues::driveDb() const
{
    return isAttached() ? load (driveValue) : 0.0f;
}

float EqBandValues::offsetSemitones() const
{
    return isAttached() ? load (offsetValue) : 0.0f;
}

float EqBandValues::freqOffsetFactor() const
{
    return isAttached() ? eqFreqOffsetFactor (load (offsetValue)) : 1.0f;
}

float EqBandValues::mixPercent() const
{
    return isAttached() ? load (mixValue) : 0.0f;
}

float EqBandValues::mixShare() const
{
    // Turns percent into a share, 35 giving 0.35. Detached it gives 1, whereas mixPercent gives 0.
    return isAttached() ? std::clamp (load (mixValue) * 0.01f, 0.0f, 1.0f) : 1.0f;
}

//==============================================================================
EqBandReading EqBandValues::reading (int band) const
{
    if (! isBand (band))
        return {};

    const auto& v = bands[(size_t) band];
    // The values are matched by position and are all floats, so a changed order would compile and
    // silently swap settings.
    return { load (v.freq), load (v.gain), load (v.q), load (v.low), load (v.high), load (v.slope), load (v.resMode) };
}

EqBandParameters EqBandValues::parameters (int band) const
{
    EqBandParameters p;
    if (! isBand (band))
        return p;

    const auto& v = bands[(size_t) band];
    p.type = (int) load (v.type);
    p.slopeIndex = (int) load (v.slope);
    p.resMode = (int) load (v.resMode);
    p.frequency = load (v.freq);
    p.gain = load (v.gain);
    p.q = load (v.q);
    p.lowGain = load (v.low);
    p.highGain = load (v.high);
    return p;
}

EqBandSettings EqBandValues::settings (int band) const
{
    // The band's values go in as stored; mode, drive and frequency factor are handed over beside
    // them, not applied beforehand.
    return eqBandSettingsFromParameters (parameters (band), band, isEasyMode(), driveDb(), freqOffsetFactor());
}

EqDot EqBandValues::dot (int band) const
{
    const auto r = reading (band);
    // Unlike settings, this passes the effective type, with the same drive and frequency factor.
    return eqBandDot (effectiveBandType (band), r.freq, r.gain, freqOffsetFactor(), driveDb());
}

juce::RangedAudioParameter* EqBandValues::bandParameter (int band, const char* field) const
{
    // The id is built and looked up on each call; one the state does not know gives null, which
    // write then ignores.
    return isAttached() ? state->getParameter (slotParamId (slot, eqBandParameterName (field, band))) : nullptr;
}

void EqBandValues::write (int band, const char* field, float value) const
{
    // The value comes in the parameter's own units and is normalised to 0..1 as the host expects.
    // No change gesture is begun or ended here.
    if (auto* parameter = bandParameter (band, field))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace Thudvane

#pragma once

#include "CachedValue.h"
#include "DisplayFloat.h"
#include "DspPrimitives.h"
#include "SimpleUtilities.h"
#include "engine/ScopeRing.h"
#include "parameters/ModuleTypes.h"

#include <cstdint>
#include <limits>

struct SlotContext;

// Dynamics kind (3), chosen by "dynKind": Easy Compressor (0), Transient Shaper (1), Limiter (2),
// Gate (3), Clipper (4) and Advanced Compressor (5) with its Normal and OTT modes. Each channel has
// its own detectors; there is no stereo link and no stack.
//
// The state lives in every slot's SlotDsp as `dynamics`. Display members the views read without a
// lock while the audio thread writes (each a DisplayFloat, so a read is never torn):
// - `compressor[ch].gainReductionDb` (0 or negative): Easy Compressor and Advanced Compressor Normal.
// - `compressor[ch].envelope`: the detector level (linear, or a mean square in RMS mode); the
//   compressor editor places it on its transfer curve as 20 log10 (max (|envelope|, 1e-6)) dB.
// - `transient[ch].fast` and `.slow`: the Transient Shaper's followers (the meter shows fast - slow).
// - `limiterGain[ch]`: the Limiter's gain (1 at rest; the meter shows 1 - gain).
// - `gateGain[ch]`: the Gate's gain, 0 closed to 1 open.
// - `ott[ch].low`, `.mid`, `.high`: `downGainDb` (0 or negative) and `upGainDb` (0 or positive) of
//   each OTT band.
// - `compInRings[ch]`, `compOutRings[ch]`: the Advanced Compressor's input and output, one entry
//   per sample in both modes (ScopeRing rules).

// The level followers' one-pole coefficient (DspPrimitives.h).
using Dsp::followerCoefficient;

struct FollowerCoefficients
{
    float attack = 0.0f;
    float release = 0.0f;
};

// The level detector shared by the Easy Compressor and the Advanced Compressor's Normal mode.
struct CompressorDetector
{
    DisplayFloat envelope;         // linear level (peak) or mean square (RMS)
    DisplayFloat gainReductionDb;  // 0 or negative
};

struct TransientDetector
{
    DisplayFloat fast;
    DisplayFloat slow;
};

// One band of the OTT mode: a downward stage (6:1 above -18 dB) and an upward stage (5/6 of the
// distance below -18 dB), each with its own follower.
//
// After a gap the upward follower has fallen far below (or sits at the floor of) the sound that
// arrives, and taken alone it would lift the first milliseconds of that sound by up to 85 dB. So a
// sound that arrives after a gap starts an onset hold: a twin of the follower that takes the band's
// level at once and fades out with the release time. The upward gain is taken from the higher of
// the two; the follower itself runs untouched, so once the fading hold has dropped below it the
// output is exactly what the follower alone gives.
struct OttBand
{
    float downEnvelope = 0.0f;
    DisplayFloat downGainDb;       // 0 or negative
    float upEnvelope = 0.0f;
    DisplayFloat upGainDb;         // 0 or positive

    float upOnsetHold = 0.0f;      // the band's level, followed with an instant attack
    float upOnsetFade = 0.0f;      // 1 when an onset starts, falling to 0; 0 when no onset is held
    int32_t upQuietSamples = std::numeric_limits<int32_t>::max(); // samples the band has stayed at or below its follower
    bool upOnsetArmed = false;     // the band is rising for the first time after a gap

    void reset() noexcept;
};

struct OttState
{
    BandSplitState split;
    OttBand low, mid, high;

    void reset() noexcept;
};

// The OTT mode's settings in the form the tick uses them.
struct OttSettings
{
    float lowMidHz = 300.0f;
    float midHighHz = 3000.0f;
    float depth = 0.5f;                 // 0..1
    FollowerCoefficients followers;     // shared by all six followers
    float lowGain = 1.0f, midGain = 1.0f, highGain = 1.0f;   // linear band gains
};

// One sample's settings of a slot's processor as the tick uses them; each processor fills the
// fields it reads.
struct DynamicsSettings
{
    Thudvane::DynKind kind = Thudvane::DynKind::easyCompressor;
    float thresholdDb = 0.0f;
    float quietEnvelope = -1.0f;      // Easy Compressor: no gain reduction up to this envelope
    float ratio = 1.0f;
    float kneeDb = 0.0f;
    float makeupDb = 0.0f;
    FollowerCoefficients followers;   // Transient Shaper: attack is the slow follower's; Limiter: release only
    float amount = 0.0f;              // Transient Shaper
    float gain = 1.0f;                // Transient Shaper: sustain gain; Clipper: drive
    float ceilingGain = 1.0f;         // Limiter, Clipper
    int clipperType = 0;
    bool ott = false;                 // Advanced Compressor in OTT mode
    bool rms = false;                 // Advanced Compressor Normal: RMS detection
    OttSettings ottSettings;
};

struct DynamicsFamilyState
{
    void prepare (double sampleRate);
    void reset() noexcept;

    CompressorDetector compressor[2];
    TransientDetector transient[2];
    DisplayFloat limiterGain[2] = { 1.0f, 1.0f };
    DisplayFloat gateGain[2];
    OttState ott[2];
    ScopeRing compInRings[2];
    ScopeRing compOutRings[2];

    // Coefficients that depend only on one parameter and the rate, shared by both channels and
    // recomputed when the parameter changes (bit-identical to computing them every sample).
    CachedValue attackCoefficient, releaseCoefficient, sustainGain, ceilingGain, clipperDrive;
    CachedValue ottAttackCoefficient, ottReleaseCoefficient, ottLowGain, ottMidGain, ottHighGain;

    // The Easy Compressor's envelope bound below which no gain reduction can apply (from the
    // threshold), and its output gain from makeup plus gain reduction, which stays put while the
    // level is below the threshold.
    CachedValue quietEnvelope, compressorGain;

    // The settings channel 0 of the slot walk read, which channel 1 of the same sample runs again
    // (see processDynamicsKindPaired).
    DynamicsSettings pairSettings;

    // Coefficients of the fixed follower times, set by prepare.
    float transientFastAttack = 0.0f;   // 0.3 ms
    float transientFastRelease = 0.0f;  // 2 ms
    float transientSlowRelease = 0.0f;  // 150 ms
    float limiterAttack = 0.0f;         // 1 ms
};

using DynamicsState = DynamicsFamilyState;

// The Advanced Compressor's static curve: the gain change in dB (0 or negative) at a detector level
// of levelDb for a threshold, ratio (1 or more counts) and knee width in dB. Soft knee of width K
// centred on the threshold; the three pieces join continuously. Pure: the compressor editor draws
// its transfer curve with it.
float compressorKneeGainDb (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept;

// One sample of the Advanced Compressor's Normal mode on a channel's detector: peak (|x|) or RMS
// (x^2) detection, soft knee, makeup gain. The result is 0 when not finite.
float advancedCompressorTick (CompressorDetector& state, float x, float thresholdDb, float ratio, float kneeDb,
                              FollowerCoefficients followers, float makeupDb, bool rms) noexcept;
float advancedCompressorTick (CompressorDetector& state, float x, float thresholdDb, float ratio, float kneeDb,
                              float attackMs, float releaseMs, float makeupDb, double sampleRate, bool rms) noexcept;

// One sample of the OTT mode: three Butterworth bands (the Band Split kernel at 100 % mix), each
// pushed down above -18 dB and up below it, blended with the plain band by the depth and summed
// with the band gains. time is the "dynAttack" value read as a 0..100 control: attack 1 to 20 ms,
// release 30 to 300 ms.
float ottTick (OttState& state, float x, const OttSettings& settings, double sampleRate) noexcept;
float ottTick (OttState& state, float x, float lowMidHz, float midHighHz, float depthPercent, float time,
               float lowGainDb, float midGainDb, float highGainDb, double sampleRate) noexcept;

// The OTT followers' attack and release times for a time control value.
void ottFollowerTimes (float time, float& attackMs, float& releaseMs) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDynamicsKind (const SlotContext& context, int channel, float x) noexcept;

// The same for the slot walk, which runs channel 0 and then channel 1 of a slot within one sample:
// channel 0 reads the settings, channel 1 runs with what it read.
float processDynamicsKindPaired (const SlotContext& context, int channel, float x) noexcept;

// The same over a run of samples at one set of settings, read once: both channels in place, each
// sample as processDynamicsKindPaired computes it, the meters and rings fed in the same order.
void processDynamicsKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it: a
// Transient Shaper with "dynNoteRetrig" on clears its followers.
void noteOnDynamics (const SlotContext& context) noexcept;

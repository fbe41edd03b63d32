#include "DynamicsModules.h"

#include "ApproxMath.h"
#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using Thudvane::modRow;
using Dsp::finiteOrZero;
using Thudvane::DynKind;

// Modulation rows of the Dynamics parameters.
constexpr int kThresholdRow = modRow ("dynThreshold");
constexpr int kAmountRow = modRow ("dynAmount");
constexpr int kRatioRow = modRow ("dynRatio");
constexpr int kAttackRow = modRow ("dynAttack");
constexpr int kReleaseRow = modRow ("dynRelease");
constexpr int kMakeupRow = modRow ("dynMakeup");
constexpr int kSustainRow = modRow ("dynSustain");
constexpr int kCeilingRow = modRow ("dynCeiling");
constexpr int kOttDepthRow = modRow ("dynOttDepth");
constexpr int kOttLowGainRow = modRow ("dynOttLowGain");
constexpr int kOttMidGainRow = modRow ("dynOttMidGain");
constexpr int kOttHighGainRow = modRow ("dynOttHighGain");
constexpr int kOttLowMidRow = modRow ("dynOttLowMidFreq");
constexpr int kOttMidHighRow = modRow ("dynOttMidHighFreq");
constexpr int kKneeRow = modRow ("dynAdvKnee");

// The OTT bands are pushed toward this level from both sides.
constexpr float kOttTargetDb = -18.0f;
constexpr float kOttRatio = 6.0f;

// A gap before an onset: the band has stayed at or below its upward follower this long. That is
// longer than the period of any audible tone, so a steady sound (however spiky its band, like the
// top of a sawtooth) never makes one; silence or a much quieter passage does.
constexpr double kOttOnsetGapMs = 50.0;

// The first rise after a gap starts an onset hold when it comes this far above the level the upward
// gain was taken from (6 dB). A sound that arrives closer than that gets at most 5 dB more lift than
// once its follower has caught up with it, which takes the follower's attack time.
constexpr float kOttOnsetRatio = 2.0f;

// The gain computers' conversions, on the fast logarithm and power (within a part per million of
// the library's). Levels are floored at 1e-6 (-120 dB) before the logarithm.
float levelToDecibels (float level) noexcept
{
    return 20.0f * Dsp::approxLog10 (std::max (level, 1.0e-6f));
}

float decibelsToGain (float decibels) noexcept
{
    return Dsp::approxDecibelsToGain (decibels);
}

// v moves toward target with the attack coefficient when below it, else with the release one.
float follow (float v, float target, FollowerCoefficients c) noexcept
{
    const float k = v < target ? c.attack : c.release;
    return k * v + (1.0f - k) * target;
}

// The highest envelope whose level is surely at or below thresholdDb: up to it the compressor
// leaves the gain alone and needs no logarithm. The 0.001 dB margin lies far above the error of
// the logarithm (a part per million of at most 100 dB), so every envelope up to the bound also
// tests as "not above" the way the level itself does. Thresholds near the level floor (-120 dB)
// get no bound.
float quietEnvelopeBelow (float thresholdDb) noexcept
{
    if (! (thresholdDb >= -100.0f))
        return -1.0f;
    const double bound = std::pow (10.0, ((double) thresholdDb - 1.0e-3) / 20.0);
    return std::nextafter ((float) bound, 0.0f);
}

float easyCompressorTick (CompressorDetector& state, float x, float thresholdDb, float quietEnvelope, float ratio,
                          FollowerCoefficients followers, CachedValue& outputGain, float makeupDb) noexcept
{
    const float e = follow (state.envelope, std::abs (x), followers);
    state.envelope = e;

    float gr = 0.0f;
    if (! (e <= quietEnvelope))
    {
        const float level = levelToDecibels (e);
        gr = level > thresholdDb ? thresholdDb + (level - thresholdDb) / std::max (ratio, 1.0f) - level : 0.0f;
    }
    state.gainReductionDb = gr;

    return finiteOrZero (x * outputGain.get (makeupDb + gr, decibelsToGain));
}

float transientShaperTick (DynamicsFamilyState& dyn, TransientDetector& state, float x, float slowAttack,
                           float amountPercent, float sustainGain) noexcept
{
    const float a = std::abs (x);
    const float fast = follow (state.fast, a, { dyn.transientFastAttack, dyn.transientFastRelease });
    const float slow = follow (state.slow, a, { slowAttack, dyn.transientSlowRelease });
    state.fast = fast;
    state.slow = slow;

    const float d = std::max (0.0f, fast - slow);
    const float onset = std::clamp (d / (fast + 0.0001f), 0.0f, 1.0f);
    const float lead = std::min (1.0f, d / (slow + 0.0001f));

    const float transientGain = 1.0f + amountPercent * 0.01f * lead;
    const float g = transientGain * onset + sustainGain * (1.0f - onset);
    return finiteOrZero (g * x);
}

// a when pickA, else b, without a branch: a noisy signal makes such a test unpredictable.
float selectWithoutBranch (bool pickA, float a, float b) noexcept
{
    const uint32_t mask = 0u - (uint32_t) pickA;
    return std::bit_cast<float> ((std::bit_cast<uint32_t> (a) & mask) | (std::bit_cast<uint32_t> (b) & ~mask));
}

float limiterTick (DisplayFloat& gain, float x, float ceiling, float fallCoefficient, float releaseCoefficient) noexcept
{
    const float a = std::abs (x);
    const float limitingGain = ceiling / a;   // taken only when a is above the ceiling
    const float target = selectWithoutBranch ((a > ceiling) & (a > 1.0e-6f), limitingGain, 1.0f);

    float g = gain;
    const float c = target < g ? fallCoefficient : releaseCoefficient;
    g = c * g + (1.0f - c) * target;
    gain = g;

    // The clamp holds the ceiling on every sample while the gain is still falling.
    return finiteOrZero (std::clamp (g * x, -ceiling, ceiling));
}

float gateTick (DisplayFloat& gain, float x, float thresholdDb, FollowerCoefficients followers) noexcept
{
    const bool open = levelToDecibels (std::abs (x)) > thresholdDb;
    const float c = open ? followers.attack : followers.release;
    const float g = c * gain + (1.0f - c) * (open ? 1.0f : 0.0f);
    gain = g;
    return finiteOrZero (g * x);
}

float clipperTick (float x, int type, float ceiling, float drive) noexcept
{
    const float v = x * drive;
    float y;

    switch (type)
    {
        case 0: y = std::clamp (v, -ceiling, ceiling); break;
        case 1: y = ceiling * Dsp::approxTanh (v / ceiling); break;
        default:
        {
            // A cubic soft clip with a small square term: asymmetric, so it adds even harmonics.
            const float u = std::clamp (v / ceiling, -1.5f, 1.5f);
            const float w = u - u * u * u / 3.0f + 0.08f * u * u;
            y = ceiling * std::clamp (w, -1.05f, 1.05f);
            break;
        }
    }

    return finiteOrZero (y);
}

// The level the upward gain of a band is taken from: the follower, or while an onset is held the
// fading hold when that is higher (see OttBand).
float ottUpwardLevel (OttBand& band, float a1, FollowerCoefficients followers, int32_t gapSamples) noexcept
{
    const float previousLevel = std::max (band.upEnvelope, band.upOnsetHold * band.upOnsetFade);

    if (a1 > band.upEnvelope)
    {
        if (band.upQuietSamples >= gapSamples)
            band.upOnsetArmed = true;   // until the band falls back to its follower

        band.upQuietSamples = 0;
    }
    else
    {
        band.upOnsetArmed = false;

        if (band.upQuietSamples < gapSamples)
            ++band.upQuietSamples;
    }

    band.upEnvelope = follow (band.upEnvelope, a1, followers);

    if (band.upOnsetArmed && a1 > kOttOnsetRatio * previousLevel)
    {
        band.upOnsetArmed = false;
        band.upOnsetHold = a1;
        band.upOnsetFade = 1.0f;
    }

    if (band.upOnsetFade <= 0.0f)
        return band.upEnvelope;

    // The hold follows the band with an instant attack and the follower's release; the fade takes
    // it down with the release time, far slower than the follower catches up with a sound.
    band.upOnsetHold = follow (band.upOnsetHold, a1, { 0.0f, followers.release });
    band.upOnsetFade *= followers.release;

    const float held = band.upOnsetHold * band.upOnsetFade;
    if (held > band.upEnvelope)
        return held;

    // The follower has caught up with the fading hold: from here on it alone sets the gain.
    band.upOnsetHold = 0.0f;
    band.upOnsetFade = 0.0f;
    return band.upEnvelope;
}

// The downward then upward stage of one OTT band; returns the band blended by the depth.
float ottBandTick (OttBand& band, float b, float depth, FollowerCoefficients followers, int32_t gapSamples) noexcept
{
    const float eD = follow (band.downEnvelope, std::abs (b), followers);
    band.downEnvelope = eD;
    const float levelDown = levelToDecibels (eD);
    const float gD = levelDown > kOttTargetDb ? (kOttTargetDb + (levelDown - kOttTargetDb) / kOttRatio) - levelDown : 0.0f;
    band.downGainDb = gD;
    const float y1 = finiteOrZero (b * decibelsToGain (gD));

    const float levelUp = levelToDecibels (ottUpwardLevel (band, std::abs (y1), followers, gapSamples));
    const float gU = levelUp < kOttTargetDb ? (kOttTargetDb + (levelUp - kOttTargetDb) / kOttRatio) - levelUp : 0.0f;
    band.upGainDb = gU;
    const float y2 = finiteOrZero (y1 * decibelsToGain (gU));

    return b * (1.0f - depth) + y2 * depth;
}

FollowerCoefficients ottFollowerCoefficients (DynamicsFamilyState& dyn, float time, double sampleRate) noexcept
{
    return { dyn.ottAttackCoefficient.get (time, [sampleRate] (float t)
             {
                 float attack, release;
                 ottFollowerTimes (t, attack, release);
                 return followerCoefficient (attack, sampleRate);
             }),
             dyn.ottReleaseCoefficient.get (time, [sampleRate] (float t)
             {
                 float attack, release;
                 ottFollowerTimes (t, attack, release);
                 return followerCoefficient (release, sampleRate);
             }) };
}
} // namespace

//==============================================================================
void OttBand::reset() noexcept
{
    downEnvelope = 0.0f;
    downGainDb = 0.0f;
    upEnvelope = 0.0f;
    upGainDb = 0.0f;
    upOnsetHold = 0.0f;
    upOnsetFade = 0.0f;
    upQuietSamples = std::numeric_limits<int32_t>::max(); // silent since ever: the next sound is an onset
    upOnsetArmed = false;
}

void OttState::reset() noexcept
{
    split.reset();
    low.reset();
    mid.reset();
    high.reset();
}

void DynamicsFamilyState::prepare (double sampleRate)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        compInRings[channel].clear();
        compOutRings[channel].clear();
    }

    transientFastAttack = followerCoefficient (0.3f, sampleRate);
    transientFastRelease = followerCoefficient (2.0f, sampleRate);
    transientSlowRelease = followerCoefficient (150.0f, sampleRate);
    limiterAttack = followerCoefficient (1.0f, sampleRate);

    for (auto* cached : { &attackCoefficient, &releaseCoefficient, &sustainGain, &ceilingGain, &clipperDrive,
                          &quietEnvelope, &compressorGain, &ottAttackCoefficient, &ottReleaseCoefficient, &ottLowGain, &ottMidGain, &ottHighGain })
        cached->invalidate();

    reset();
}

void DynamicsFamilyState::reset() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        compressor[channel].envelope = 0.0f;
        compressor[channel].gainReductionDb = 0.0f;
        transient[channel].fast = 0.0f;
        transient[channel].slow = 0.0f;
        limiterGain[channel] = 1.0f;
        gateGain[channel] = 0.0f;
        ott[channel].reset();
    }
}

//==============================================================================
float compressorKneeGainDb (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    const float over = levelDb - thresholdDb;
    const float r = std::max (ratio, 1.0f);

    if (2.0f * over < -kneeDb)
        return 0.0f;

    if (kneeDb >= 2.0f * std::abs (over))
    {
        const float into = over + kneeDb * 0.5f;
        return (1.0f / r - 1.0f) * into * into / (2.0f * std::max (kneeDb, 1.0e-6f));
    }

    return thresholdDb + over / r - levelDb;
}

float advancedCompressorTick (CompressorDetector& state, float x, float thresholdDb, float ratio, float kneeDb,
                              FollowerCoefficients followers, float makeupDb, bool rms) noexcept
{
    const float detected = rms ? x * x : std::abs (x);
    const float e = follow (state.envelope, detected, followers);
    state.envelope = e;

    const float level = rms ? std::sqrt (std::max (e, 0.0f)) : e;
    const float gr = compressorKneeGainDb (levelToDecibels (level), thresholdDb, ratio, kneeDb);
    state.gainReductionDb = gr;

    return finiteOrZero (x * decibelsToGain (makeupDb + gr));
}

float advancedCompressorTick (CompressorDetector& state, float x, float thresholdDb, float ratio, float kneeDb,
                              float attackMs, float releaseMs, float makeupDb, double sampleRate, bool rms) noexcept
{
    return advancedCompressorTick (state, x, thresholdDb, ratio, kneeDb,
                                   { followerCoefficient (attackMs, sampleRate), followerCoefficient (releaseMs, sampleRate) },
                                   makeupDb, rms);
}

void ottFollowerTimes (float time, float& attackMs, float& releaseMs) noexcept
{
    const float u = std::clamp (time, 0.0f, 100.0f) / 100.0f;
    attackMs = 1.0f + 19.0f * u;
    releaseMs = 30.0f + 270.0f * u;
}

float ottTick (OttState& state, float x, const OttSettings& settings, double sampleRate) noexcept
{
    float low, mid, high;
    processBandSplit (state.split, low, mid, high, x, settings.lowMidHz, settings.midHighHz, 100.0f, sampleRate);

    const auto gapSamples = (int32_t) (kOttOnsetGapMs * 0.001 * sampleRate);
    const float outLow = ottBandTick (state.low, low, settings.depth, settings.followers, gapSamples);
    const float outMid = ottBandTick (state.mid, mid, settings.depth, settings.followers, gapSamples);
    const float outHigh = ottBandTick (state.high, high, settings.depth, settings.followers, gapSamples);

    return finiteOrZero (outLow * settings.lowGain + outMid * settings.midGain + outHigh * settings.highGain);
}

float ottTick (OttState& state, float x, float lowMidHz, float midHighHz, float depthPercent, float time,
               float lowGainDb, float midGainDb, float highGainDb, double sampleRate) noexcept
{
    float attackMs, releaseMs;
    ottFollowerTimes (time, attackMs, releaseMs);

    OttSettings settings;
    settings.lowMidHz = lowMidHz;
    settings.midHighHz = midHighHz;
    settings.depth = std::clamp (depthPercent, 0.0f, 100.0f) / 100.0f;
    settings.followers = { followerCoefficient (attackMs, sampleRate), followerCoefficient (releaseMs, sampleRate) };
    settings.lowGain = decibelsToGain (lowGainDb);
    settings.midGain = decibelsToGain (midGainDb);
    settings.highGain = decibelsToGain (highGainDb);
    return ottTick (state, x, settings, sampleRate);
}

//==============================================================================
namespace
{
// Reads this sample's settings of the slot for its processor: each processor reads only the values
// it uses (a read has no side effect), through the coefficient caches.
void readDynamicsSettings (const SlotContext& context, DynamicsSettings& s) noexcept
{
    const auto& cache = context.parameters;
    auto& dyn = context.dsp.dynamics;
    const double fs = context.host.sampleRate;

    auto modulated = [&] (int row, int entry) { return context.modulate (row, cache.get (entry)); };
    auto coefficientOf = [fs] (float ms) { return followerCoefficient (ms, fs); };
    auto followers = [&]
    {
        return FollowerCoefficients { dyn.attackCoefficient.get (modulated (kAttackRow, SlotValue::dynAttack), coefficientOf),
                                      dyn.releaseCoefficient.get (modulated (kReleaseRow, SlotValue::dynRelease), coefficientOf) };
    };
    const auto threshold = [&] { return modulated (kThresholdRow, SlotValue::dynThreshold); };

    s.kind = (DynKind) std::clamp (cache.getInt (SlotValue::dynKind), 0, 5);

    switch (s.kind)
    {
        case DynKind::easyCompressor:
            s.thresholdDb = threshold();
            s.quietEnvelope = dyn.quietEnvelope.get (s.thresholdDb, quietEnvelopeBelow);
            s.ratio = modulated (kRatioRow, SlotValue::dynRatio);
            s.followers = followers();
            s.makeupDb = modulated (kMakeupRow, SlotValue::dynMakeup);
            break;

        case DynKind::transientShaper:
            s.amount = modulated (kAmountRow, SlotValue::dynAmount);
            s.followers.attack = dyn.attackCoefficient.get (modulated (kAttackRow, SlotValue::dynAttack), coefficientOf);
            s.gain = dyn.sustainGain.get (modulated (kSustainRow, SlotValue::dynSustain), decibelsToGain);
            break;

        case DynKind::limiter:
            s.ceilingGain = dyn.ceilingGain.get (modulated (kCeilingRow, SlotValue::dynCeiling), decibelsToGain);
            s.followers.release = dyn.releaseCoefficient.get (modulated (kReleaseRow, SlotValue::dynRelease), coefficientOf);
            break;

        case DynKind::gate:
            s.thresholdDb = threshold();
            s.followers = followers();
            break;

        case DynKind::clipper:
            s.ceilingGain = dyn.ceilingGain.get (modulated (kCeilingRow, SlotValue::dynCeiling), decibelsToGain);
            s.gain = dyn.clipperDrive.get (modulated (kMakeupRow, SlotValue::dynMakeup), decibelsToGain);
            s.clipperType = cache.getInt (SlotValue::dynClipperType);
            break;

        case DynKind::advancedCompressor:
        default:
            s.kind = DynKind::advancedCompressor;
            s.ott = cache.getInt (SlotValue::dynAdvMode) == 1;

            if (s.ott)
            {
                s.ottSettings.lowMidHz = modulated (kOttLowMidRow, SlotValue::dynOttLowMidFreq);
                s.ottSettings.midHighHz = modulated (kOttMidHighRow, SlotValue::dynOttMidHighFreq);
                s.ottSettings.depth = std::clamp (modulated (kOttDepthRow, SlotValue::dynOttDepth), 0.0f, 100.0f) / 100.0f;
                s.ottSettings.followers = ottFollowerCoefficients (dyn, modulated (kAttackRow, SlotValue::dynAttack), fs);
                s.ottSettings.lowGain = dyn.ottLowGain.get (modulated (kOttLowGainRow, SlotValue::dynOttLowGain), decibelsToGain);
                s.ottSettings.midGain = dyn.ottMidGain.get (modulated (kOttMidGainRow, SlotValue::dynOttMidGain), decibelsToGain);
                s.ottSettings.highGain = dyn.ottHighGain.get (modulated (kOttHighGainRow, SlotValue::dynOttHighGain), decibelsToGain);
            }
            else
            {
                s.ratio = modulated (kRatioRow, SlotValue::dynRatio);
                s.kneeDb = modulated (kKneeRow, SlotValue::dynAdvKnee);
                s.followers = followers();
                s.makeupDb = modulated (kMakeupRow, SlotValue::dynMakeup);
                s.thresholdDb = threshold();
                s.rms = cache.get (SlotValue::dynAdvDetect) > 0.5f;
            }
            break;
    }
}

float runDynamics (DynamicsFamilyState& dyn, const DynamicsSettings& s, int channel, float x, double sampleRate) noexcept
{
    switch (s.kind)
    {
        case DynKind::easyCompressor:
            return easyCompressorTick (dyn.compressor[channel], x, s.thresholdDb, s.quietEnvelope, s.ratio, s.followers,
                                       dyn.compressorGain, s.makeupDb);

        case DynKind::transientShaper:
            return transientShaperTick (dyn, dyn.transient[channel], x, s.followers.attack, s.amount, s.gain);

        case DynKind::limiter:
            return limiterTick (dyn.limiterGain[channel], x, s.ceilingGain, dyn.limiterAttack, s.followers.release);

        case DynKind::gate:
            return gateTick (dyn.gateGain[channel], x, s.thresholdDb, s.followers);

        case DynKind::clipper:
            return clipperTick (x, s.clipperType, s.ceilingGain, s.gain);

        case DynKind::advancedCompressor:
        default:
        {
            dyn.compInRings[channel].push (x);
            const float y = s.ott ? ottTick (dyn.ott[channel], x, s.ottSettings, sampleRate)
                                  : advancedCompressorTick (dyn.compressor[channel], x, s.thresholdDb, s.ratio, s.kneeDb,
                                                            s.followers, s.makeupDb, s.rms);
            dyn.compOutRings[channel].push (y);
            return y;
        }
    }
}
} // namespace

float processDynamicsKind (const SlotContext& context, int channel, float x) noexcept
{
    DynamicsSettings settings;
    readDynamicsSettings (context, settings);
    return runDynamics (context.dsp.dynamics, settings, channel, x, context.host.sampleRate);
}

float processDynamicsKindPaired (const SlotContext& context, int channel, float x) noexcept
{
    auto& dyn = context.dsp.dynamics;
    if (channel == 0)
        readDynamicsSettings (context, dyn.pairSettings);
    return runDynamics (dyn, dyn.pairSettings, channel, x, context.host.sampleRate);
}

namespace
{
// easyCompressorTick over a run: the envelope's recursion value by value, then the gain computer
// and the gain four values at a time in the same operations (a quiet envelope takes no reduction,
// as the tick's shortcut gives). The output gain's cache is left holding the last gain, as the
// ticks leave it; its values are the function's own, so computing them directly changes no bit.
void easyCompressorRun (CompressorDetector& state, float* samples, int count, float thresholdDb, float quietEnvelope,
                        float ratio, FollowerCoefficients followers, CachedValue& outputGain, float makeupDb) noexcept
{
    using Lanes = Dsp::FloatLanes;
    using LaneBits = Dsp::IntLanes;
    const auto splat = [] (float c) { return Lanes { c, c, c, c }; };
    constexpr int runLength = 64;
    const float divisor = std::max (ratio, 1.0f);
    float envelopes[runLength], reductions[runLength];

    for (int start = 0; start < count; start += runLength)
    {
        float* x = samples + start;
        const int n = std::min (runLength, count - start);

        float e = state.envelope;
        for (int i = 0; i < n; ++i)
        {
            e = follow (e, std::abs (x[i]), followers);
            envelopes[i] = e;
        }
        state.envelope = e;

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            Lanes in, held;
            std::memcpy (&in, x + i, sizeof (in));
            std::memcpy (&held, envelopes + i, sizeof (held));
            const Lanes level = splat (20.0f) * Dsp::approxLog10 (held < splat (1.0e-6f) ? splat (1.0e-6f) : held);
            const Lanes over = splat (thresholdDb) + (level - splat (thresholdDb)) / splat (divisor) - level;
            const Lanes reduced = level > splat (thresholdDb) ? over : splat (0.0f);
            const Lanes gr = held <= splat (quietEnvelope) ? splat (0.0f) : reduced;
            std::memcpy (reductions + i, &gr, sizeof (gr));

            const Lanes y = in * Dsp::approxDecibelsToGain (splat (makeupDb) + gr);
            const Lanes magnitude = (Lanes) ((LaneBits) y & 0x7fffffff);
            const Lanes out = magnitude <= splat (std::numeric_limits<float>::max()) ? y : splat (0.0f);
            std::memcpy (x + i, &out, sizeof (out));
        }
        for (; i < n; ++i)
        {
            float gr = 0.0f;
            if (! (envelopes[i] <= quietEnvelope))
            {
                const float level = levelToDecibels (envelopes[i]);
                gr = level > thresholdDb ? thresholdDb + (level - thresholdDb) / divisor - level : 0.0f;
            }
            reductions[i] = gr;
            x[i] = finiteOrZero (x[i] * decibelsToGain (makeupDb + gr));
        }

        state.gainReductionDb = reductions[n - 1];
        outputGain.get (makeupDb + reductions[n - 1], decibelsToGain);
    }
}

// The lane forms of the gain computers' steps, each lane with the float form's operations.
using DynLanes = Dsp::FloatLanes;
using DynLaneBits = Dsp::IntLanes;

DynLanes splatLanes (float c) noexcept { return DynLanes { c, c, c, c }; }

DynLanes levelToDecibelsLanes (DynLanes level) noexcept
{
    return splatLanes (20.0f) * Dsp::approxLog10 (level < splatLanes (1.0e-6f) ? splatLanes (1.0e-6f) : level);
}

DynLanes finiteOrZeroLanes (DynLanes y) noexcept
{
    const DynLanes magnitude = (DynLanes) ((DynLaneBits) y & 0x7fffffff);
    return magnitude <= splatLanes (std::numeric_limits<float>::max()) ? y : splatLanes (0.0f);
}

// compressorKneeGainDb on four levels: every branch is worked out, the lane's own is kept.
DynLanes kneeGainDbLanes (DynLanes levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    const DynLanes over = levelDb - splatLanes (thresholdDb);
    const float r = std::max (ratio, 1.0f);
    const DynLanes into = over + splatLanes (kneeDb * 0.5f);
    const DynLanes inKnee =
        splatLanes (1.0f / r - 1.0f) * into * into / splatLanes (2.0f * std::max (kneeDb, 1.0e-6f));
    const DynLanes above = splatLanes (thresholdDb) + over / splatLanes (r) - levelDb;
    const DynLanes magnitude = (DynLanes) ((DynLaneBits) over & 0x7fffffff);
    const DynLanes knee = splatLanes (kneeDb) >= splatLanes (2.0f) * magnitude ? inKnee : above;
    return splatLanes (2.0f) * over < splatLanes (-kneeDb) ? splatLanes (0.0f) : knee;
}

DynLanes loadLanes (const float* values) noexcept
{
    DynLanes lanes;
    std::memcpy (&lanes, values, sizeof (lanes));
    return lanes;
}

void storeLanes (float* values, DynLanes lanes) noexcept
{
    std::memcpy (values, &lanes, sizeof (lanes));
}

// advancedCompressorTick (not OTT) over a run: the detector's recursion value by value, then the
// gain computer and the gain four values at a time; the rings take the run's input and output.
void advancedCompressorRun (DynamicsFamilyState& dyn, int channel, const DynamicsSettings& s, float* samples,
                            int count) noexcept
{
    auto& state = dyn.compressor[channel];
    constexpr int runLength = 64;
    float levels[runLength], reductions[runLength];

    for (int start = 0; start < count; start += runLength)
    {
        float* x = samples + start;
        const int n = std::min (runLength, count - start);
        dyn.compInRings[channel].pushBlock (x, n);

        float e = state.envelope;
        for (int i = 0; i < n; ++i)
        {
            e = follow (e, s.rms ? x[i] * x[i] : std::abs (x[i]), s.followers);
            levels[i] = s.rms ? std::sqrt (std::max (e, 0.0f)) : e;
        }
        state.envelope = e;

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const DynLanes gr = kneeGainDbLanes (levelToDecibelsLanes (loadLanes (levels + i)), s.thresholdDb, s.ratio,
                                                 s.kneeDb);
            storeLanes (reductions + i, gr);
            storeLanes (x + i,
                        finiteOrZeroLanes (loadLanes (x + i) * Dsp::approxDecibelsToGain (splatLanes (s.makeupDb) + gr)));
        }
        for (; i < n; ++i)
        {
            reductions[i] = compressorKneeGainDb (levelToDecibels (levels[i]), s.thresholdDb, s.ratio, s.kneeDb);
            x[i] = finiteOrZero (x[i] * decibelsToGain (s.makeupDb + reductions[i]));
        }

        state.gainReductionDb = reductions[n - 1];
        dyn.compOutRings[channel].pushBlock (x, n);
    }
}

// gateTick over a run: whether the gate is open, four samples at a time, then the gain's recursion.
void gateRun (DisplayFloat& gain, float* samples, int count, float thresholdDb, FollowerCoefficients followers) noexcept
{
    constexpr int runLength = 64;
    DynLaneBits open[runLength / 4];

    for (int start = 0; start < count; start += runLength)
    {
        float* x = samples + start;
        const int n = std::min (runLength, count - start);

        for (int i = 0; i + 4 <= n; i += 4)
        {
            const DynLanes magnitude = (DynLanes) ((DynLaneBits) loadLanes (x + i) & 0x7fffffff);
            open[i / 4] = levelToDecibelsLanes (magnitude) > splatLanes (thresholdDb);
        }

        float g = gain;
        for (int i = 0; i < n; ++i)
        {
            const bool isOpen = (i & ~3) + 4 <= n ? open[i / 4][i & 3] != 0
                                                  : levelToDecibels (std::abs (x[i])) > thresholdDb;
            const float c = isOpen ? followers.attack : followers.release;
            g = c * g + (1.0f - c) * (isOpen ? 1.0f : 0.0f);
            x[i] = finiteOrZero (g * x[i]);
        }
        gain = g;
    }
}
} // namespace

void processDynamicsKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& dyn = context.dsp.dynamics;
    readDynamicsSettings (context, dyn.pairSettings);
    const auto& s = dyn.pairSettings;
    const double sampleRate = context.host.sampleRate;

    // Channel by channel: the channels share only caches on exact inputs, whose results do not
    // depend on the order they are asked in.
    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = channels[channel];

        if (s.kind == DynKind::easyCompressor)
        {
            easyCompressorRun (dyn.compressor[channel], samples, numSamples, s.thresholdDb, s.quietEnvelope, s.ratio,
                               s.followers, dyn.compressorGain, s.makeupDb);
        }
        else if (s.kind == DynKind::advancedCompressor && ! s.ott)
        {
            advancedCompressorRun (dyn, channel, s, samples, numSamples);
        }
        else if (s.kind == DynKind::gate)
        {
            gateRun (dyn.gateGain[channel], samples, numSamples, s.thresholdDb, s.followers);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = runDynamics (dyn, s, channel, samples[i], sampleRate);
        }
    }
}

void noteOnDynamics (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;

    if (cache.getInt (SlotValue::kind) != (int) Thudvane::ModuleKind::dynamics
        || cache.getInt (SlotValue::dynKind) != (int) DynKind::transientShaper
        || cache.get (SlotValue::dynNoteRetrig) < 0.5f)
        return;

    for (auto& detector : context.dsp.dynamics.transient)
    {
        detector.fast = 0.0f;
        detector.slow = 0.0f;
    }
}

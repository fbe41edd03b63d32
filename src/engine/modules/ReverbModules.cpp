#include "ReverbModules.h"

#include "ApproxMath.h"
#include "ReverbLanes.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Dsp;
using namespace ReverbLanes;

namespace
{
using Thudvane::modRow;
constexpr int kReverbSizeRow = modRow ("utilReverbSize");
constexpr int kReverbDampRow = modRow ("utilReverbDamp");
constexpr int kReverbMixRow = modRow ("utilReverbMix");
constexpr int kAdvSizeRow = modRow ("utilAdvReverbSize");
constexpr int kAdvDecayRow = modRow ("utilAdvReverbDecay");
constexpr int kAdvDepthRow = modRow ("utilAdvReverbDepth");
constexpr int kAdvPreDelayRow = modRow ("utilAdvReverbPreDelay");
constexpr int kAdvWidthRow = modRow ("utilAdvReverbWidth");
constexpr int kAdvHighPassRow = modRow ("utilAdvReverbHighPass");
constexpr int kAdvLowPassRow = modRow ("utilAdvReverbLowPass");
constexpr int kAdvMixRow = modRow ("utilAdvReverbMix");

// The parameters' defaults; prepare settles the network's gains on them, so that a fresh slot
// starts from there instead of gliding up from nothing.
constexpr float kDefaultSize = 50.0f, kDefaultDamp = 50.0f, kDefaultMix = 35.0f;

// The spring's loop (chain coupling plus line feedback) must stay below unity gain, or its tail
// grows until it is clipped; the two gains are scaled together down to this sum.
constexpr float kSpringMaxLoopGain = 0.98f;

// The network sizes its lines from the integer sample rate; below this its shortest line would be
// empty.
constexpr double kNetworkMinRate = 8000.0;



struct AdvancedReverbMode
{
    float lfoRateHz;
    float lineMs[AdvancedReverbState::numLines];
};

constexpr AdvancedReverbMode kAdvancedReverbModes[] = {
    { 0.6f,  { 17.0f, 23.0f, 29.0f, 31.0f } },    // Chamber
    { 0.45f, { 31.0f, 37.0f, 43.0f, 47.0f } },    // Room
    { 0.3f,  { 53.0f, 61.0f, 71.0f, 79.0f } },    // Hall
    { 0.2f,  { 83.0f, 97.0f, 113.0f, 127.0f } },  // Space
};

int secondsToSamples (double seconds, double sampleRate) noexcept
{
    return std::max (0, (int) (seconds * sampleRate));
}

// A change of mode starts a 10 ms fade-in of the wet signal. Returns true when the module's
// memory must be cleared: on a change that arrives while no fade is running (a change during a
// fade only restarts it). The first mode seen is just stored.
bool takeModeChange (int32_t& storedMode, int32_t& fadeRemaining, int32_t& fadeTotal, int mode,
                     double sampleRate) noexcept
{
    if (mode == storedMode)
        return false;

    if (storedMode < 0)
    {
        storedMode = mode;
        return false;
    }

    const bool fadeWasRunning = fadeRemaining > 0;
    fadeRemaining = fadeTotal = std::max (1, (int) (sampleRate * 0.010000001));
    storedMode = mode;
    return ! fadeWasRunning;
}

// The fade's gain for this sample (1 when no fade runs), advancing the fade.
float nextFadeGain (int32_t& fadeRemaining, int32_t fadeTotal) noexcept
{
    if (fadeRemaining <= 0)
        return 1.0f;

    const float t = 1.0f - (float) fadeRemaining / (float) std::max (1, fadeTotal);
    --fadeRemaining;
    return t;
}

// Hall and Plate on the comb network, which doubles the dry level it is given: the dry part is
// handed over halved, so mix 0 plays the input at unity, as the spring mode does.
struct NetworkSettings
{
    float roomSize, damping, wetLevel, dryLevel;
};

NetworkSettings networkSettings (int mode, float sizePercent, float dampPercent, float mixPercent) noexcept
{
    const float size = percent01 (sizePercent);
    const float wet = percent01 (mixPercent);

    NetworkSettings p;
    p.roomSize = mode == ReverbState::plate ? size * 0.45f + 0.25f : size;
    p.damping = mode == ReverbState::plate ? size * 0.5f : percent01 (dampPercent);
    p.wetLevel = wet;
    p.dryLevel = (1.0f - wet) * 0.5f;
    return p;
}


// The lines' read at a delay already limited to 1 .. length - 2 (see lineDelay).
double lineDelay (const DspBuffer& line, double delaySamples) noexcept
{
    const double limit = (double) line.size() - 2.0;
    return std::isfinite (delaySamples) ? std::clamp (delaySamples, 1.0, std::max (1.0, limit)) : 1.0;
}

void writeLine (DspBuffer& line, int32_t& writeIndex, float value) noexcept
{
    line.write ((size_t) writeIndex, value);
    if (++writeIndex >= (int32_t) line.size())
        writeIndex = 0;
}

} // namespace

//==============================================================================
void SpringReverbState::prepare (double sampleRate)
{
    const auto length = (size_t) secondsToSamples (0.05, sampleRate) + 4;
    for (auto& line : lines)
        line.allocate (length);
    reset();
}

void SpringReverbState::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill_n (inputs1[c], numSections, 0.0f);
        std::fill_n (inputs2[c], numSections, 0.0f);
        std::fill_n (outputs1[c], numSections, 0.0f);
        std::fill_n (outputs2[c], numSections, 0.0f);
        lines[c].clear();
        writeIndex[c] = 0;
        last[c] = 0.0f;
    }
}

void ReverbState::prepare (double sampleRate)
{
    network.prepare (std::max (sampleRate, kNetworkMinRate));
    const auto defaults = networkSettings (hall, kDefaultSize, kDefaultDamp, kDefaultMix);
    network.settleSettings (defaults.roomSize, defaults.damping, defaults.wetLevel, defaults.dryLevel);
    lastMode = -1;

    springState.prepare (sampleRate);
    mode = -1;
    fadeRemaining = fadeTotal = 0;
}

void ReverbState::clearTail() noexcept
{
    network.clear();
    springState.reset();
}

void ReverbState::reset() noexcept
{
    clearTail();
    mode = -1;
    fadeRemaining = fadeTotal = 0;
}

void AdvancedReverbState::prepare (double sampleRate)
{
    const auto length = (size_t) secondsToSamples ((double) (1.0f / 3.0f), sampleRate) + 4;
    preDelay.allocate (length);
    for (auto& line : lines)
        line.allocate (length);

    if (sampleRate > 0.0)
    {
        diffusionCoeffs[0] = designAllpassBiquad (700.0f, 0.7f, sampleRate);
        diffusionCoeffs[1] = designAllpassBiquad (1500.0f, 0.7f, sampleRate);
        diffusionCoeffs[2] = designAllpassBiquad (1530.0f, 0.7f, sampleRate);
    }

    reset();
}

void AdvancedReverbState::clearNetwork() noexcept
{
    preDelay.clear();
    preDelayWriteIndex = 0;
    for (int k = 0; k < numLines; ++k)
    {
        lines[k].clear();
        lineWriteIndex[k] = 0;
        dampState[k] = 0.0f;
        lfoPhase[k] = 0.0f;
    }
    for (auto& h : diffusionA)
        h = {};
    for (auto& h : diffusionB)
        h = {};
    highPassState[0] = highPassState[1] = 0.0f;
    lowPassState[0] = lowPassState[1] = 0.0f;
}

void AdvancedReverbState::reset() noexcept
{
    clearNetwork();
    mode = -1;
    fadeRemaining = fadeTotal = 0;
}

void ReverbFamilyState::prepare (double sampleRate)
{
    reverb.prepare (sampleRate);
    advancedReverb.prepare (sampleRate);
}

void ReverbFamilyState::reset()
{
    reverb.reset();
    advancedReverb.reset();
}

//==============================================================================
namespace
{
// A non-finite value (infinite or NaN) becomes 0, as finiteOrZero, but as a branch that is never
// taken in practice rather than a select, so the value's own path through a chain of sections
// waits for nothing but its arithmetic. (The empty statement keeps the compiler from turning the
// branch back into a select through the integer registers.)
float zeroIfNotFinite (float y) noexcept
{
    if (! std::isfinite (y)) [[unlikely]]
    {
#if defined(__GNUC__)
        asm volatile ("");
#endif
        y = 0.0f;
    }
    return y;
}
} // namespace

void processSpringReverb (SpringReverbState& state, float* left, float* right, int count, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept
{
    constexpr int numSections = SpringReverbState::numSections;
    const float s = percent01 (sizePercent);
    const float h = percent01 (dampPercent);

    float coupling = 0.35f + 0.55f * s;
    const float dispersionHz = 1200.0f + 2500.0f * (1.0f - s);
    float feedback = std::clamp (std::min (0.94f, 0.5f + 0.4f * s) * (1.0f - 0.3f * h), -0.97f, 0.97f);

    const float loopGain = coupling + std::abs (feedback);
    if (loopGain > kSpringMaxLoopGain)
    {
        const float scale = kSpringMaxLoopGain / loopGain;
        coupling *= scale;
        feedback *= scale;
    }

    if (dispersionHz != state.designedHz || sampleRate != state.designedRate)
    {
        state.designedHz = dispersionHz;
        state.designedRate = sampleRate;
        state.coeffs[0] = designAllpassBiquad (dispersionHz, 1.2f, sampleRate);
        state.coeffs[1] = designAllpassBiquad (1.03f * dispersionHz, 1.2f, sampleRate);
    }

    // Each line rings at 0.6 of its chain's dispersion frequency.
    const double delay[2] = { lineDelay (state.lines[0], sampleRate / std::max (20.0, 0.6 * dispersionHz)),
                              lineDelay (state.lines[1], sampleRate / std::max (20.0, 0.6 * 1.02 * dispersionHz)) };
    const BiquadCoefficients c[2] = { state.coeffs[0], state.coeffs[1] };
    const float m = percent01 (mixPercent);

    for (int i = 0; i < count; ++i)
    {
        float* const io[2] = { left + i, right + i };
        const float in[2] = { *io[0], *io[1] };

        // Every section's history terms, (b1 x1 - a1 y1) and (b2 x2 - a2 y2), side by side; then
        // the histories move on by one.
        alignas (16) float first[2][numSections], second[2][numSections];
        for (int ch = 0; ch < 2; ++ch)
            for (int g = 0; g < numSections; g += 4)
            {
                const Lanes x1 = loadLanes (state.inputs1[ch] + g), y1 = loadLanes (state.outputs1[ch] + g);
                const Lanes x2 = loadLanes (state.inputs2[ch] + g), y2 = loadLanes (state.outputs2[ch] + g);
                storeLanes (first[ch] + g, c[ch].b1 * x1 - c[ch].a1 * y1);
                storeLanes (second[ch] + g, c[ch].b2 * x2 - c[ch].a2 * y2);
                storeLanes (state.inputs2[ch] + g, x1);
                storeLanes (state.outputs2[ch] + g, y1);
            }

        // The input runs down both chains, each section as biquadTickPairedByDelay steps it.
        float x[2] = { finiteOrZero (in[0]) + coupling * state.last[0], finiteOrZero (in[1]) + coupling * state.last[1] };
        for (int k = 0; k < numSections; ++k)
            for (int ch = 0; ch < 2; ++ch)
            {
                state.inputs1[ch][k] = x[ch];
                x[ch] = zeroIfNotFinite (c[ch].b0 * x[ch] + first[ch][k] + second[ch][k]);
                state.outputs1[ch][k] = x[ch];
            }

        for (int ch = 0; ch < 2; ++ch)
        {
            float y = x[ch];
            auto& line = state.lines[ch];
            if (! line.empty())
            {
                y = zeroIfNotFinite (feedback * readDelayed (line, state.writeIndex[ch], delay[ch]) + x[ch]);
                writeLine (line, state.writeIndex[ch], y);
            }
            state.last[ch] = y;
            *io[ch] = finiteOrZero (in[ch] * (1.0f - m) + m * y);
        }
    }
}

void processReverbModule (ReverbState& state, int rawMode, float* left, float* right, int count, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept
{
    if (count <= 0)
        return;

    const int mode = std::clamp (rawMode, (int) ReverbState::hall, (int) ReverbState::spring);

    // The mode is the same for the whole run, so only its first sample can see a change.
    if (takeModeChange (state.mode, state.fadeRemaining, state.fadeTotal, mode, sampleRate))
        state.clearTail();

    if (rawMode < ReverbState::spring
        && (sizePercent != state.lastSize || dampPercent != state.lastDamp || mixPercent != state.lastMix
            || mode != state.lastMode))
    {
        const auto p = networkSettings (mode, sizePercent, dampPercent, mixPercent);
        state.network.setSettings (p.roomSize, p.damping, p.wetLevel, p.dryLevel);
        state.lastSize = sizePercent;
        state.lastDamp = dampPercent;
        state.lastMix = mixPercent;
        state.lastMode = mode;
    }

    for (int done = 0; done < count;)
    {
        const int n = std::min (kMaxRun, count - done);
        float* const l = left + done;
        float* const r = right + done;

        float inL[kMaxRun], inR[kMaxRun];
        std::copy_n (l, n, inL);
        std::copy_n (r, n, inR);

        if (rawMode < ReverbState::spring)
        {
            // Its comb lines would keep a non-finite input for good.
            for (int i = 0; i < n; ++i)
            {
                l[i] = finiteOrZero (l[i]);
                r[i] = finiteOrZero (r[i]);
            }
            state.network.process (l, r, n);
            for (int i = 0; i < n; ++i)
            {
                l[i] = finiteOrZero (l[i]);
                r[i] = finiteOrZero (r[i]);
            }
        }
        else
        {
            processSpringReverb (state.springState, l, r, n, sizePercent, dampPercent, mixPercent, sampleRate);
        }

        for (int i = 0; i < n && state.fadeRemaining > 0; ++i)
        {
            const float t = nextFadeGain (state.fadeRemaining, state.fadeTotal);
            if (t < 1.0f)
            {
                l[i] = inL[i] + (l[i] - inL[i]) * t;
                r[i] = inR[i] + (r[i] - inR[i]) * t;
            }
        }

        done += n;
    }
}

//==============================================================================
namespace
{
// The Advanced Reverb's settings worked out once for a run.
struct AdvancedReverbRun
{
    float depthMs;
    float decayGain;
    float width;
    float mix;
    double samplesPerMs;
    double preDelay;                                    // samples, limited to the line
    Lanes lineMs;                                       // each line's length before its modulation
    float phaseStep;
    float damping, cHigh, cLow;
};

// One stereo sample of the network.
void advancedReverbSample (AdvancedReverbState& state, const AdvancedReverbRun& run, float& left, float& right) noexcept
{
    const float inL = left, inR = right;

    // Pre-delay of the mono input.
    float p = 0.0f;
    if (! state.preDelay.empty())
    {
        const float mono = finiteOrZero ((inL + inR) * 0.5f);
        p = readDelayed (state.preDelay, state.preDelayWriteIndex, run.preDelay);
        writeLine (state.preDelay, state.preDelayWriteIndex, mono);
    }

    // Two diffusers share the 700 Hz stage and part at 1500 and 1530 Hz.
    const float feedA = biquadTickPairedByDelay (state.diffusionCoeffs[1], state.diffusionA[1],
                                                 biquadTickPairedByDelay (state.diffusionCoeffs[0], state.diffusionA[0], p));
    const float feedB = biquadTickPairedByDelay (state.diffusionCoeffs[2], state.diffusionB[1],
                                                 biquadTickPairedByDelay (state.diffusionCoeffs[0], state.diffusionB[0], p));

    // Modulated taps of the four lines: each line's phase a quarter cycle after the one before.
    Lanes phase = loadLanes (state.lfoPhase) + run.phaseStep;
    phase = select (phase >= 1.0f, phase - 1.0f, phase);
    storeLanes (state.lfoPhase, phase);

    // The phases stay within 0 .. 1, so the offsets within 0 .. 2.
    Lanes offset = phase + Lanes { 0.0f, 0.25f, 0.5f, 0.75f };
    offset -= laneFloor (offset);
    const Lanes sine = Dsp::approxSinLanes ((float) twoPi * offset);
    const Lanes modulatedMs = sine * run.depthMs + run.lineMs;
    const Lanes ms = select (modulatedMs > 1.0f, modulatedMs, Lanes { 1.0f, 1.0f, 1.0f, 1.0f });

    float taps[AdvancedReverbState::numLines];
    for (int k = 0; k < AdvancedReverbState::numLines; ++k)
        taps[k] = state.lines[k].empty()
                      ? 0.0f
                      : readDelayed (state.lines[k], state.lineWriteIndex[k],
                                     lineDelay (state.lines[k], (double) ms[k] * run.samplesPerMs));

    // Householder feedback through a one-pole damping low-pass per line.
    const float householder = -0.5f * (taps[0] + taps[1] + taps[2] + taps[3]);
    for (int k = 0; k < AdvancedReverbState::numLines; ++k)
    {
        const float feed = (k % 2 == 0) ? feedA : feedB;
        const float v = finiteOrZero ((1.0f - run.damping) * (run.decayGain * (taps[k] + householder) + feed)
                                      + run.damping * state.dampState[k]);
        state.dampState[k] = v;
        if (! state.lines[k].empty())
            writeLine (state.lines[k], state.lineWriteIndex[k], v);
    }

    // Width.
    float wet[2] = { (taps[0] + taps[2]) * 0.5f, (taps[1] + taps[3]) * 0.5f };
    const float mid = (wet[0] + wet[1]) * 0.5f;
    wet[0] = mid + run.width * (wet[0] - mid);
    wet[1] = mid + run.width * (wet[1] - mid);

    // Output filters: high pass by subtracting a one-pole low-pass, then a one-pole low-pass.
    float y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float low = finiteOrZero ((1.0f - run.cHigh) * wet[c] + run.cHigh * state.highPassState[c]);
        state.highPassState[c] = low;
        y[c] = finiteOrZero ((1.0f - run.cLow) * (wet[c] - low) + run.cLow * state.lowPassState[c]);
        state.lowPassState[c] = y[c];
    }

    const float t = nextFadeGain (state.fadeRemaining, state.fadeTotal);
    left = finiteOrZero (inL * (1.0f - run.mix) + y[0] * t * run.mix);
    right = finiteOrZero (inR * (1.0f - run.mix) + y[1] * t * run.mix);
}
} // namespace

void processAdvancedReverbModule (AdvancedReverbState& state, const AdvancedReverbSettings& settings, float* left,
                                  float* right, int count, double sampleRate) noexcept
{
    if (count <= 0)
        return;

    const int mode = std::clamp (settings.mode, 0, 3);
    if (takeModeChange (state.mode, state.fadeRemaining, state.fadeTotal, mode, sampleRate))
        state.clearNetwork();

    const auto& table = kAdvancedReverbModes[mode];
    const float sizeFactor = 0.5f + 1.5f * percent01 (settings.sizePercent);

    AdvancedReverbRun run;
    run.depthMs = 6.0f * percent01 (settings.depthPercent);
    run.decayGain = 0.2f + 0.76f * percent01 (settings.decayPercent);
    run.width = percent01 (settings.widthPercent);
    run.mix = percent01 (settings.mixPercent);
    run.samplesPerMs = 0.001 * sampleRate;
    run.preDelay = lineDelay (state.preDelay, (double) settings.preDelayMs * run.samplesPerMs);
    for (int k = 0; k < AdvancedReverbState::numLines; ++k)
        run.lineMs[k] = table.lineMs[k] * sizeFactor;
    run.phaseStep = (float) (table.lfoRateHz / sampleRate);
    run.damping = state.dampingCoeff.get (6500.0f, sampleRate);
    run.cHigh = state.highPassCoeff.get (clampFinite (settings.highPassHz, 20.0f, 19000.0f), sampleRate);
    run.cLow = state.lowPassCoeff.get (clampFinite (settings.lowPassHz, 40.0f, 20000.0f), sampleRate);

    for (int i = 0; i < count; ++i)
        advancedReverbSample (state, run, left[i], right[i]);
}

//==============================================================================
namespace
{
float modulated (const SlotContext& context, int entry, int row) noexcept
{
    return context.modulate (row, context.parameters.get (entry));
}

void runReverb (const SlotContext& context, float* left, float* right, int count) noexcept
{
    processReverbModule (context.dsp.reverbs.reverb, context.getInt (SlotValue::utilReverbMode), left, right, count,
                         modulated (context, SlotValue::utilReverbSize, kReverbSizeRow),
                         modulated (context, SlotValue::utilReverbDamp, kReverbDampRow),
                         modulated (context, SlotValue::utilReverbMix, kReverbMixRow), context.host.sampleRate);
}

void runAdvancedReverb (const SlotContext& context, float* left, float* right, int count) noexcept
{
    AdvancedReverbSettings settings;
    settings.mode = context.getInt (SlotValue::utilAdvReverbMode);
    settings.sizePercent = modulated (context, SlotValue::utilAdvReverbSize, kAdvSizeRow);
    settings.decayPercent = modulated (context, SlotValue::utilAdvReverbDecay, kAdvDecayRow);
    settings.depthPercent = modulated (context, SlotValue::utilAdvReverbDepth, kAdvDepthRow);
    settings.preDelayMs = modulated (context, SlotValue::utilAdvReverbPreDelay, kAdvPreDelayRow);
    settings.widthPercent = modulated (context, SlotValue::utilAdvReverbWidth, kAdvWidthRow);
    settings.highPassHz = modulated (context, SlotValue::utilAdvReverbHighPass, kAdvHighPassRow);
    settings.lowPassHz = modulated (context, SlotValue::utilAdvReverbLowPass, kAdvLowPassRow);
    settings.mixPercent = modulated (context, SlotValue::utilAdvReverbMix, kAdvMixRow);
    processAdvancedReverbModule (context.dsp.reverbs.advancedReverb, settings, left, right, count,
                                 context.host.sampleRate);
}
} // namespace

void processReverb (const SlotContext& context, float& left, float& right) noexcept
{
    runReverb (context, &left, &right, 1);
}

void processAdvancedReverb (const SlotContext& context, float& left, float& right) noexcept
{
    runAdvancedReverb (context, &left, &right, 1);
}

void processReverbBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runReverb (context, channels[0], channels[1], count);
}

void processAdvancedReverbBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runAdvancedReverb (context, channels[0], channels[1], count);
}

void noteOnReverbs (const SlotContext& context) noexcept
{
    using Thudvane::ModuleKind;
    using Thudvane::UtilKind;

    const auto& cache = context.parameters;
    if ((ModuleKind) cache.getInt (SlotValue::kind) != ModuleKind::utility)
        return;

    auto& family = context.dsp.reverbs;
    const auto utilKind = (UtilKind) cache.getInt (SlotValue::utilKind);

    if (utilKind == UtilKind::reverb && cache.get (SlotValue::utilReverbTrigger) >= 0.5f)
        family.reverb.clearTail();
    else if (utilKind == UtilKind::advancedReverb && cache.get (SlotValue::utilAdvReverbTrigger) >= 0.5f)
        family.advancedReverb.clearNetwork();
}

#include "ReverbModules.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>

using namespace Dsp;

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

// The parameters' defaults; prepare hands them to juce::Reverb so that a fresh slot starts on
// its settled gains instead of gliding from juce::Reverb's own defaults.
constexpr float kDefaultSize = 50.0f, kDefaultDamp = 50.0f, kDefaultMix = 35.0f;

// The spring's loop (chain coupling plus line feedback) must stay below unity gain, or its tail
// grows until it is clipped; the two gains are scaled together down to this sum.
constexpr float kSpringMaxLoopGain = 0.98f;

// juce::Reverb sizes its lines from the integer sample rate; below this its shortest line would be
// empty.
constexpr double kJuceReverbMinRate = 8000.0;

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

// Hall and Plate on juce::Reverb. juce::Reverb doubles the dry level it is given, so the dry part
// is handed over halved: mix 0 then plays the input at unity, as the spring mode does.
juce::Reverb::Parameters juceReverbParameters (int mode, float sizePercent, float dampPercent, float mixPercent) noexcept
{
    const float size = percent01 (sizePercent);
    const float wet = percent01 (mixPercent);

    juce::Reverb::Parameters p;
    p.roomSize = mode == ReverbState::plate ? size * 0.45f + 0.25f : size;
    p.damping = mode == ReverbState::plate ? size * 0.5f : percent01 (dampPercent);
    p.wetLevel = wet;
    p.dryLevel = (1.0f - wet) * 0.5f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

float readLine (const DspBuffer& line, int32_t writeIndex, double delaySamples) noexcept
{
    const double limit = (double) line.size() - 2.0;
    const double d = std::isfinite (delaySamples) ? std::clamp (delaySamples, 1.0, std::max (1.0, limit)) : 1.0;
    return readDelayed (line, writeIndex, d);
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
    leftLine.allocate (length);
    rightLine.allocate (length);
    reset();
}

void SpringReverbState::reset() noexcept
{
    for (auto& h : leftChain)
        h = {};
    for (auto& h : rightChain)
        h = {};
    leftLine.clear();
    rightLine.clear();
    leftWriteIndex = rightWriteIndex = 0;
    lastLeft = lastRight = 0.0f;
}

void ReverbState::prepare (double sampleRate)
{
    juceReverb.setParameters (juceReverbParameters (hall, kDefaultSize, kDefaultDamp, kDefaultMix));
    juceReverb.setSampleRate (std::max (sampleRate, kJuceReverbMinRate));   // clears it and settles its gains
    juceReverbDirty = false;
    lastMode = -1;

    springState.prepare (sampleRate);
    mode = -1;
    fadeRemaining = fadeTotal = 0;
}

void ReverbState::clearTail() noexcept
{
    if (juceReverbDirty)
        juceReverb.reset();
    juceReverbDirty = false;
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
void processSpringReverb (SpringReverbState& state, float& outL, float& outR, float inL, float inR, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept
{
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
        state.leftCoeffs = designAllpassBiquad (dispersionHz, 1.2f, sampleRate);
        state.rightCoeffs = designAllpassBiquad (1.03f * dispersionHz, 1.2f, sampleRate);
    }

    auto runChannel = [&] (BiquadState* chain, const BiquadCoefficients& coeffs, DspBuffer& line,
                           int32_t& writeIndex, float& last, float in, double lineHz)
    {
        float x = finiteOrZero (in) + coupling * last;
        for (int i = 0; i < SpringReverbState::numSections; ++i)
            x = biquadTickPairedByDelay (coeffs, chain[i], x);

        float y = x;
        if (! line.empty())
        {
            const double delay = sampleRate / std::max (20.0, lineHz);
            y = finiteOrZero (feedback * readLine (line, writeIndex, delay) + x);
            writeLine (line, writeIndex, y);
        }

        last = y;
        return y;
    };

    const float yL = runChannel (state.leftChain, state.leftCoeffs, state.leftLine, state.leftWriteIndex, state.lastLeft,
                                 inL, 0.6 * dispersionHz);
    const float yR = runChannel (state.rightChain, state.rightCoeffs, state.rightLine, state.rightWriteIndex,
                                 state.lastRight, inR, 0.6 * 1.02 * dispersionHz);

    const float m = percent01 (mixPercent);
    outL = finiteOrZero (inL * (1.0f - m) + m * yL);
    outR = finiteOrZero (inR * (1.0f - m) + m * yR);
}

void processReverbModule (ReverbState& state, int rawMode, float& outL, float& outR, float inL, float inR,
                          float sizePercent, float dampPercent, float mixPercent, double sampleRate) noexcept
{
    const int mode = std::clamp (rawMode, (int) ReverbState::hall, (int) ReverbState::spring);

    if (takeModeChange (state.mode, state.fadeRemaining, state.fadeTotal, mode, sampleRate))
        state.clearTail();

    if (rawMode < ReverbState::spring)
    {
        if (sizePercent != state.lastSize || dampPercent != state.lastDamp || mixPercent != state.lastMix
            || mode != state.lastMode)
        {
            state.juceReverb.setParameters (juceReverbParameters (mode, sizePercent, dampPercent, mixPercent));
            state.lastSize = sizePercent;
            state.lastDamp = dampPercent;
            state.lastMix = mixPercent;
            state.lastMode = mode;
        }

        // Its comb lines would keep a non-finite input for good.
        float left = finiteOrZero (inL), right = finiteOrZero (inR);
        state.juceReverb.processStereo (&left, &right, 1);
        state.juceReverbDirty = true;
        outL = finiteOrZero (left);
        outR = finiteOrZero (right);
    }
    else
    {
        processSpringReverb (state.springState, outL, outR, inL, inR, sizePercent, dampPercent, mixPercent,
                             sampleRate);
    }

    const float t = nextFadeGain (state.fadeRemaining, state.fadeTotal);
    if (t < 1.0f)
    {
        outL = inL + (outL - inL) * t;
        outR = inR + (outR - inR) * t;
    }
}

void processAdvancedReverbModule (AdvancedReverbState& state, int rawMode, float& outL, float& outR, float inL,
                                  float inR, float sizePercent, float decayPercent, float depthPercent,
                                  float preDelayMs, float widthPercent, float highPassHz, float lowPassHz,
                                  float mixPercent, double sampleRate) noexcept
{
    const int mode = std::clamp (rawMode, 0, 3);
    if (takeModeChange (state.mode, state.fadeRemaining, state.fadeTotal, mode, sampleRate))
        state.clearNetwork();

    const auto& table = kAdvancedReverbModes[mode];
    const float sizeFactor = 0.5f + 1.5f * percent01 (sizePercent);
    const float decayGain = 0.2f + 0.76f * percent01 (decayPercent);
    const float depthMs = 6.0f * percent01 (depthPercent);
    const double samplesPerMs = 0.001 * sampleRate;

    // Pre-delay of the mono input.
    float p = 0.0f;
    if (! state.preDelay.empty())
    {
        const float mono = finiteOrZero ((inL + inR) * 0.5f);
        p = readLine (state.preDelay, state.preDelayWriteIndex, (double) preDelayMs * samplesPerMs);
        writeLine (state.preDelay, state.preDelayWriteIndex, mono);
    }

    // Two diffusers share the 700 Hz stage and part at 1500 and 1530 Hz.
    const float feedA = biquadTickPairedByDelay (state.diffusionCoeffs[1], state.diffusionA[1],
                                       biquadTickPairedByDelay (state.diffusionCoeffs[0], state.diffusionA[0], p));
    const float feedB = biquadTickPairedByDelay (state.diffusionCoeffs[2], state.diffusionB[1],
                                       biquadTickPairedByDelay (state.diffusionCoeffs[0], state.diffusionB[0], p));

    // Modulated taps of the four lines.
    float taps[AdvancedReverbState::numLines];
    const auto phaseStep = (float) (table.lfoRateHz / sampleRate);
    for (int k = 0; k < AdvancedReverbState::numLines; ++k)
    {
        float& phase = state.lfoPhase[k];
        phase += phaseStep;
        if (phase >= 1.0f)
            phase -= 1.0f;

        float offset = phase + (float) k * 0.25f;
        offset -= std::floor (offset);
        const float ms = std::max (1.0f, std::sin ((float) twoPi * offset) * depthMs + table.lineMs[k] * sizeFactor);
        taps[k] = state.lines[k].empty() ? 0.0f
                                         : readLine (state.lines[k], state.lineWriteIndex[k], (double) ms * samplesPerMs);
    }

    // Householder feedback through a one-pole damping low-pass per line.
    const float householder = -0.5f * (taps[0] + taps[1] + taps[2] + taps[3]);
    const float damping = state.dampingCoeff.get (6500.0f, sampleRate);
    for (int k = 0; k < AdvancedReverbState::numLines; ++k)
    {
        const float feed = (k % 2 == 0) ? feedA : feedB;
        const float v = finiteOrZero ((1.0f - damping) * (decayGain * (taps[k] + householder) + feed)
                                      + damping * state.dampState[k]);
        state.dampState[k] = v;
        if (! state.lines[k].empty())
            writeLine (state.lines[k], state.lineWriteIndex[k], v);
    }

    // Width.
    float wet[2] = { (taps[0] + taps[2]) * 0.5f, (taps[1] + taps[3]) * 0.5f };
    const float mid = (wet[0] + wet[1]) * 0.5f;
    const float width = percent01 (widthPercent);
    wet[0] = mid + width * (wet[0] - mid);
    wet[1] = mid + width * (wet[1] - mid);

    // Output filters: high pass by subtracting a one-pole low-pass, then a one-pole low-pass.
    const float cHigh = state.highPassCoeff.get (clampFinite (highPassHz, 20.0f, 19000.0f), sampleRate);
    const float cLow = state.lowPassCoeff.get (clampFinite (lowPassHz, 40.0f, 20000.0f), sampleRate);
    float y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float low = finiteOrZero ((1.0f - cHigh) * wet[c] + cHigh * state.highPassState[c]);
        state.highPassState[c] = low;
        y[c] = finiteOrZero ((1.0f - cLow) * (wet[c] - low) + cLow * state.lowPassState[c]);
        state.lowPassState[c] = y[c];
    }

    const float t = nextFadeGain (state.fadeRemaining, state.fadeTotal);
    const float m = percent01 (mixPercent);
    outL = finiteOrZero (inL * (1.0f - m) + y[0] * t * m);
    outR = finiteOrZero (inR * (1.0f - m) + y[1] * t * m);
}

//==============================================================================
void processReverb (const SlotContext& context, float& left, float& right) noexcept
{
    const auto& cache = context.parameters;
    auto modulated = [&] (int entry, int row) { return context.modulate (row, cache.get (entry)); };

    processReverbModule (context.dsp.reverbs.reverb, cache.getInt (SlotValue::utilReverbMode), left, right,
                         left, right, modulated (SlotValue::utilReverbSize, kReverbSizeRow),
                         modulated (SlotValue::utilReverbDamp, kReverbDampRow),
                         modulated (SlotValue::utilReverbMix, kReverbMixRow), context.host.sampleRate);
}

void processAdvancedReverb (const SlotContext& context, float& left, float& right) noexcept
{
    const auto& cache = context.parameters;
    auto modulated = [&] (int entry, int row) { return context.modulate (row, cache.get (entry)); };

    processAdvancedReverbModule (context.dsp.reverbs.advancedReverb, cache.getInt (SlotValue::utilAdvReverbMode),
                                 left, right, left, right, modulated (SlotValue::utilAdvReverbSize, kAdvSizeRow),
                                 modulated (SlotValue::utilAdvReverbDecay, kAdvDecayRow),
                                 modulated (SlotValue::utilAdvReverbDepth, kAdvDepthRow),
                                 modulated (SlotValue::utilAdvReverbPreDelay, kAdvPreDelayRow),
                                 modulated (SlotValue::utilAdvReverbWidth, kAdvWidthRow),
                                 modulated (SlotValue::utilAdvReverbHighPass, kAdvHighPassRow),
                                 modulated (SlotValue::utilAdvReverbLowPass, kAdvLowPassRow),
                                 modulated (SlotValue::utilAdvReverbMix, kAdvMixRow), context.host.sampleRate);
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

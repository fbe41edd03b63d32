#pragma once

#include "DspPrimitives.h"
#include "engine/DspBuffer.h"
#include "engine/SharedBlocks.h"
#include "parameters/ModuleTypes.h"

#include <array>
#include <bit>
#include <cstdint>

// The filter sections shared by the Filter kind, the Dual Filter, the PhatFilter's filter stage and
// the resonator curves of the distortion families: a trapezoidal state-variable filter, a one-pole
// low-pass, peaking and all-pass biquads, a bank of harmonic peaks (combs and flangers), an
// eight-band harmonic resonator, a three-formant vowel filter, an all-pass phaser chain with
// feedback, a delay-line resonator, an amplitude modulator, a random sample-and-hold filter and a
// tanh drive stage.
//
// Every section runs one sample of one channel in single precision. Each comes in two forms:
// - a "design" (the coefficients, a pure function of the section's settings and the sample rate)
//   and a tick that runs one sample on given coefficients;
// - the plain form that designs and ticks in one call.
// Both give bit-identical samples. The modules keep one design cache per filter and slot that
// redesigns only when a setting actually changes, so both channels and all stack stages share
// one design per sample (a 96-band comb at stack 16 would otherwise redesign 3072 bands per sample).

//==============================================================================
// Tables and conventions

// Band, section or partial counts of the range choices "12" to "96".
inline constexpr int kFilterPartialCounts[8] = { 12, 24, 36, 48, 60, 72, 84, 96 };
inline constexpr int kMaxFilterPartials = 96;

// Quality factors of the slope/width choices "6 dB/oct" to "24 dB/oct" for Bandpass and Peak.
inline constexpr float kFilterWidthScale[4] = { 0.4f, 1.0f, 2.2f, 4.5f };

// F1, F2, F3 in Hz of the five vowels the Formant type glides through.
inline constexpr float kFormantVowelTable[5][3] = {
    { 270.0f, 2290.0f, 3010.0f },
    { 530.0f, 1840.0f, 2480.0f },
    { 730.0f, 1090.0f, 2440.0f },
    { 570.0f, 840.0f, 2410.0f },
    { 300.0f, 870.0f, 2240.0f },
};

// The harmonic resonator: band 0 sits at the base frequency with a fixed +18 dB; bands 1 to 7 at
// these multiples, opening one after another with the amount up to these gains.
inline constexpr int kHarmonicResonatorBands = 8;
inline constexpr float kHarmonicOddMultipliers[7] = { 3.0f, 5.0f, 7.0f, 9.0f, 11.0f, 13.0f, 15.0f };
inline constexpr float kHarmonicEvenMultipliers[7] = { 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f };
inline constexpr float kHarmonicBandMaxGainDb[7] = { 18.0f, 12.6f, 8.82f, 6.174f, 4.3218f, 3.02526f, 2.117682f };
inline constexpr float kHarmonicFundamentalGainDb = 18.0f;

// Both clamp the choice to its range.
inline int filterPartialCount (int rangeChoice) noexcept
{
    return kFilterPartialCounts[rangeChoice < 0 ? 0 : (rangeChoice > 7 ? 7 : rangeChoice)];
}

inline float filterWidthScale (int widthChoice) noexcept
{
    return kFilterWidthScale[widthChoice < 0 ? 0 : (widthChoice > 3 ? 3 : widthChoice)];
}

// A frequency as every state-variable and biquad section uses it: below 20 Hz it is exactly 20 Hz,
// above 0.49 of the sample rate it is 0.49 of the sample rate.
float effectiveFrequency (float hz, double sampleRate) noexcept;

// Q0 = 0.5 + 19.5 * reso^2, the resonance of most sections (0.5 to 20 for reso 0 to 1).
inline float baseQuality (float reso) noexcept { return 0.5f + 19.5f * reso * reso; }

// The Formant type's vowel position from a frequency control: 20 Hz gives the first vowel,
// 20 kHz the last.
float formantVowelFromCutoff (float cutoffHz) noexcept;

// The Chorus type's LFO rate from a frequency control: 0.02 Hz at 20 Hz up to 10 Hz at 20 kHz.
float chorusRateFromCutoff (float cutoffHz) noexcept;

// F1, F2, F3 of a vowel position 0..1 (clamped), interpolated over kFormantVowelTable.
void formantFrequencies (float vowel, float& f1, float& f2, float& f3) noexcept;

//==============================================================================
// State records (all zero at the start and after a reset unless noted)

struct SvfState
{
    float ic1 = 0.0f, ic2 = 0.0f;
};

struct DelayResonatorState
{
    DspBuffer line;       // L(0.05) + 4 samples after prepare; empty passes the input through
    int32_t writeIndex = 0;

    void prepare (double sampleRate);   // allocates; never on the audio thread
    void reset() noexcept { line.clear(); writeIndex = 0; }
};

inline constexpr uint32_t kSampleHoldInitialSeed = 625341585u;

struct SampleHoldFilterState
{
    SvfState svf;
    float multiplier = 1.0f;
    int32_t countdown = 0;
    uint32_t seed = kSampleHoldInitialSeed;   // set once; resets keep it so the sequence continues

    void reset() noexcept { svf = {}; multiplier = 1.0f; countdown = 0; }
};

struct PeakBankState
{
    BiquadState bands[kMaxFilterPartials];
};

struct PhaserChainState
{
    BiquadState sections[kMaxFilterPartials];
    float feedback = 0.0f;   // the chain output of the previous sample
};

struct HarmonicResonatorState
{
    BiquadState bands[kHarmonicResonatorBands];
};

struct FormantState
{
    BiquadState bands[3];
};

// One filter of one channel and stack stage, without the comb, flanger and phaser records (which
// note-ons clear and the modules keep apart) and without the chorus (which the Filter kind keeps
// once per channel).
struct FilterSectionState
{
    SvfState svf;            // Lowpass, Highpass, Bandpass, Notch, Diode LP
    float onePole = 0.0f;    // 6 and 18 dB/oct slopes
    SvfState svf2;           // second stage of the 24 dB/oct slope
    BiquadState peak;
    BiquadState allpass;
    DelayResonatorState resonator;
    FormantState formant;
    float amPhase = 0.0f;    // radians
    SampleHoldFilterState sampleHold;
    HarmonicResonatorState harmonicResonator;

    void prepare (double sampleRate) { resonator.prepare (sampleRate); }
    void reset() noexcept;
};

// One filter of the Dual Filter with everything it needs, in one record.
struct MultiFilterState
{
    FilterSectionState section;
    ChorusState chorus;
    PeakBankState comb;
    PeakBankState flanger;
    PhaserChainState phaser;

    void prepare (double sampleRate);
    void reset() noexcept;
};

// Length of every delay-resonator and chorus line: 50 ms plus 4 samples.
size_t filterLineLength (double sampleRate) noexcept;

//==============================================================================
// Designs

struct SvfCoefficients
{
    float k = 2.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

struct DriveDesign
{
    float amount = 0.0f;      // d, 0..1; at 0.0001 or less the stage passes the sample unchanged
    float gain = 1.0f;        // g = 1 + 4d
    float tanhOfGain = 1.0f;  // tanh(g)
};

struct PeakBankDesign
{
    int activeBands = 0;      // bands below 0.49 of the sample rate
    BiquadCoefficients bands[kMaxFilterPartials];
};

struct PhaserDesign
{
    int sections = 1;
    float feedback = 0.0f;
    BiquadCoefficients allpass;
};

struct HarmonicResonatorDesign
{
    BiquadCoefficients bands[kHarmonicResonatorBands];
};

struct FormantDesign
{
    BiquadCoefficients bands[3];
};

SvfCoefficients designSvf (float cutoff, float reso, double sampleRate) noexcept;
float onePoleCoefficient (float cutoff, double sampleRate) noexcept;
BiquadCoefficients designPeakingBiquad (float frequency, float gainDb, float quality, double sampleRate) noexcept;
BiquadCoefficients designAllpassBiquad (float frequency, float quality, double sampleRate) noexcept;
DriveDesign designDrive (float drivePercent) noexcept;
void designPeakBank (PeakBankDesign& design, int count, bool positive, bool halfStep, float baseFrequency, float reso,
                     double sampleRate) noexcept;
PhaserDesign designPhaser (int count, float cutoff, float reso, double sampleRate) noexcept;
HarmonicResonatorDesign designHarmonicResonator (bool odd, float baseFrequency, float amount, double sampleRate) noexcept;
FormantDesign designFormant (float vowel, float reso, double sampleRate) noexcept;

//==============================================================================
// Ticks on given coefficients

enum SvfMode : int { svfThrough = 0, svfLowpass = 1, svfHighpass = 2, svfBandpass = 3, svfNotch = 4 };

float svfTick (SvfState& state, const SvfCoefficients& c, int mode, float x) noexcept;
float onePoleTick (float& z, float a, float x) noexcept;
float applyDrive (const DriveDesign& drive, float y) noexcept;
float peakBankTick (PeakBankState& state, const PeakBankDesign& design, float x) noexcept;
float phaserTick (PhaserChainState& state, const PhaserDesign& design, bool positive, float x) noexcept;
float harmonicResonatorTick (HarmonicResonatorState& state, const HarmonicResonatorDesign& design, float x) noexcept;
float formantTick (FormantState& state, const FormantDesign& design, float x) noexcept;
float diodeLowpassTick (SvfState& state, const SvfCoefficients& c, float reso, float x) noexcept;

//==============================================================================
// Plain sections: design and tick in one call

float svfTick (SvfState& state, int mode, float x, float cutoff, float reso, double sampleRate) noexcept;
float onePoleLowpass (float& z, float x, float cutoff, double sampleRate) noexcept;
float peakingBiquadTick (BiquadState& state, float x, float frequency, float gainDb, float quality,
                         double sampleRate) noexcept;
float allpassBiquadTick (BiquadState& state, float x, float frequency, float quality, double sampleRate) noexcept;
float filterDriveStage (float y, float drivePercent) noexcept;
float peakBankTick (PeakBankState& state, int count, bool positive, bool halfStep, float x, float baseFrequency,
                    float reso, double sampleRate) noexcept;
float harmonicResonatorTick (HarmonicResonatorState& state, bool odd, float x, float baseFrequency, float amount,
                             double sampleRate) noexcept;
float formantTick (FormantState& state, float x, float vowel, float reso, double sampleRate) noexcept;
float amTick (float& phase, float x, float rateHz, float depth, double sampleRate) noexcept;
float phaserTick (PhaserChainState& state, int count, bool positive, float x, float cutoff, float reso,
                  double sampleRate) noexcept;
float delayResonatorTick (DelayResonatorState& state, float x, float cutoff, float feedback, double sampleRate) noexcept;
float sampleHoldFilterTick (SampleHoldFilterState& state, float x, float cutoff, float reso, float rateHz,
                            double sampleRate) noexcept;

//==============================================================================
// Design caches: each remembers the exact inputs (bit for bit) of its last design and redesigns
// only when they change, so a cached design is always the one the plain section would compute.

template <size_t N>
struct DesignInputs
{
    std::array<uint32_t, N> bits {};
    bool valid = false;

    // True (and remembers the inputs) when they differ from the previous call's.
    bool changed (const std::array<uint32_t, N>& next) noexcept
    {
        uint32_t difference = valid ? 0u : 1u;
        for (size_t i = 0; i < N; ++i)
            difference |= bits[i] ^ next[i];

        if (difference == 0)
            return false;
        bits = next;
        valid = true;
        return true;
    }
};

struct SvfDesignCache
{
    DesignInputs<4> inputs;
    SvfCoefficients coefficients;
    const SvfCoefficients& get (float cutoff, float reso, double sampleRate) noexcept;
};

struct OnePoleDesignCache
{
    DesignInputs<3> inputs;
    float a = 0.0f;
    float get (float cutoff, double sampleRate) noexcept;
};

struct BiquadDesignCache
{
    DesignInputs<6> inputs;
    BiquadCoefficients coefficients;
    const BiquadCoefficients& peaking (float frequency, float gainDb, float quality, double sampleRate) noexcept;
    const BiquadCoefficients& allpass (float frequency, float quality, double sampleRate) noexcept;
};

struct DriveDesignCache
{
    DesignInputs<1> inputs;
    DriveDesign design;
    const DriveDesign& get (float drivePercent) noexcept;
};

struct PeakBankDesignCache
{
    DesignInputs<7> inputs;
    PeakBankDesign design;
    const PeakBankDesign& get (int count, bool positive, bool halfStep, float baseFrequency, float reso,
                               double sampleRate) noexcept;
};

struct PhaserDesignCache
{
    DesignInputs<5> inputs;
    PhaserDesign design;
    const PhaserDesign& get (int count, float cutoff, float reso, double sampleRate) noexcept;
};

struct HarmonicResonatorDesignCache
{
    DesignInputs<5> inputs;
    HarmonicResonatorDesign design;
    const HarmonicResonatorDesign& get (bool odd, float baseFrequency, float amount, double sampleRate) noexcept;
};

struct FormantDesignCache
{
    DesignInputs<4> inputs;
    FormantDesign design;
    const FormantDesign& get (float vowel, float reso, double sampleRate) noexcept;
};

// Everything one filter may need; a filter of one type uses one or two of these.
struct FilterDesignCache
{
    SvfDesignCache svf;
    OnePoleDesignCache onePole;
    BiquadDesignCache biquad;
    DriveDesignCache drive;
    PeakBankDesignCache bank;
    PhaserDesignCache phaser;
    HarmonicResonatorDesignCache harmonic;
    FormantDesignCache formant;

    // The formant vowel and the chorus rate of the cutoff, kept while the cutoff holds (each is a
    // logarithm otherwise taken every sample).
    DesignInputs<1> vowelCutoff, chorusCutoff;
    float vowel = 0.0f, chorusRate = 0.0f;
};

//==============================================================================
// The standard sections of the Filter kind and the Dual Filter, indexed by the Filter kind's type
// list (Thudvane::FilterType).

struct StandardSectionSettings
{
    int type = 1;          // Thudvane::FilterType, 0..20
    int width = 1;         // slope or width choice, 0..3
    int count = 12;        // from kFilterPartialCounts
    float cutoff = 1000.0f;
    float reso = 0.0f;     // 0..1
    float drive = 0.0f;    // percent
};

// Which of the note-cleared records a type runs on.
enum class SectionBank { none, comb, flanger, phaser };

// Inline: the Filter kind asks for every stage of both channels every sample.
inline SectionBank sectionBankOf (int filterType) noexcept
{
    using Thudvane::FilterType;
    switch ((FilterType) filterType)
    {
        case FilterType::combPlus:
        case FilterType::combMinus:    return SectionBank::comb;
        case FilterType::flangerPlus:
        case FilterType::flangerMinus: return SectionBank::flanger;
        case FilterType::phaserPlus:
        case FilterType::phaserMinus:  return SectionBank::phaser;
        default:                       return SectionBank::none;
    }
}

// The note-cleared record of the section's type (only the one sectionBankOf names must be set).
struct SectionBanks
{
    PeakBankState* comb = nullptr;
    PeakBankState* flanger = nullptr;
    PhaserChainState* phaser = nullptr;
};

// One standard section followed by its drive stage (none after S&H). A null chorus passes the
// input through for the Chorus type. The output is not guarded here.
float standardSectionTick (FilterSectionState& section, const SectionBanks& banks, ChorusState* chorus,
                           float chorusPhaseOffset, const StandardSectionSettings& settings,
                           FilterDesignCache& designs, float x, double sampleRate) noexcept;

// For the comb and flanger types: whether the type is a comb, and the bank's design for the settings.
inline bool isCombType (int filterType) noexcept
{
    return filterType == (int) Thudvane::FilterType::combPlus || filterType == (int) Thudvane::FilterType::combMinus;
}
const PeakBankDesign& peakBankDesignFor (FilterDesignCache& designs, const StandardSectionSettings& settings,
                                         double sampleRate) noexcept;

// standardSectionTick over a run of samples in place, at one set of settings.
void standardSectionBlock (FilterSectionState& section, const SectionBanks& banks, ChorusState* chorus,
                           float chorusPhaseOffset, const StandardSectionSettings& settings,
                           FilterDesignCache& designs, float* samples, int numSamples, double sampleRate) noexcept;

// The Dual Filter's type list (Thudvane::DualFilterType) mapped onto the Filter kind's; a value
// outside the list is Lowpass.
int filterTypeOfDualType (int dualType) noexcept;

// One filter of the Dual Filter: type from the Dual Filter's list, reso 0..1, drive in percent;
// the output is guarded. The chorus runs with phase offset 0.
float multiFilterTick (MultiFilterState& state, FilterDesignCache& designs, int type, int width, int count, float x,
                       float cutoff, float reso, float drive, double sampleRate) noexcept;
float multiFilterTick (MultiFilterState& state, int type, int width, int count, float x, float cutoff, float reso,
                       float drive, double sampleRate) noexcept;

//==============================================================================
// The PhatFilter's filter stage: most of the same sections with its own control mapping and its
// own Comb and RingMod sections, types from the utilDonkeyFilterType list (Thudvane::PhatFilterType).

struct PhatFilterStageState
{
    SvfState svf;                   // Lowpass, Bandpass, Highpass, Notch, Diode LP
    BiquadState peak;
    DelayResonatorState line;       // Comb+, Comb-, Resonator
    float damping = 0.0f;           // one-pole state of the comb damping
    float ringPhase = 0.0f;         // cycles
    BiquadState allpass;
    FormantState formant;
    float amPhase = 0.0f;
    PeakBankState flanger;
    PhaserChainState phaser;
    ChorusState chorus;
    SampleHoldFilterState sampleHold;
    HarmonicResonatorState harmonicResonator;
    FilterDesignCache designs;      // this channel's designs (not state: keyed by their inputs)

    void prepare (double sampleRate);   // sizes and clears the line and the chorus; allocates
    void reset() noexcept;              // every record to its initial value, buffers kept
    void clearNoteRecords() noexcept;   // what a note-on clears: line, flanger and phaser
};

// reso and drive as fractions 0..1, mix in percent; returns the sample after the stage's own
// dry/wet mix, guarded.
float phatFilterTick (PhatFilterStageState& state, int type, int count, float x, float cutoff, float reso, float drive,
                      float mixPercent, double sampleRate) noexcept;

#pragma once

#include "DspPrimitives.h"

#include <cstdint>

// The EQ's band designs and the response functions the EQ views draw with. Everything here is a
// pure function of its arguments: no state, no allocation, callable from any thread. The EQ module
// runs exactly these designs, so a view that evaluates them draws what the module does.

inline constexpr int kEqMaxBands = 16;
inline constexpr int kEqMaxPasses = 16;
inline constexpr int kEqMaxSections = 16;   // cascade sections of one band, besides the Bell's peaking section
inline constexpr int kEqMaxPartials = 16;   // M-Resonator peaks the module runs

// A band's second-order sections are BiquadCoefficients (DspPrimitives.h).

// Everything a band's design depends on besides the sample rate, as the module derives it from the
// band's parameters: the band type (EqBandType), the frequency after the frequency offset and the
// 20..20000 Hz limit, the gain with the drive for the types it applies to, the quality, the slope
// index 0..15 and, for M-Shape and M-Resonator, the partial series and the two outer gains (M-Shape:
// out and in gain with the drive; M-Resonator: low and high range without it). Fields a type does
// not use are 0, so equal settings mean an equal design.
struct EqBandSettings
{
    int32_t type = 0;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 1.0f;
    int32_t slopeIndex = 0;
    int32_t resMode = 0;
    float lowGain = 0.0f;
    float highGain = 0.0f;
};

enum class EqOnePole : int32_t
{
    none = 0,
    lowPass,    // passes the one-pole's output
    highPass    // passes its input minus the one-pole's output
};

// One band as the module runs it: the Bell's peaking section first (when it has one), then the
// cascade sections in order, then the one-pole of an odd-order Low pass or High pass band.
struct EqBandDesign
{
    bool hasPeak = false;
    BiquadCoefficients peak;
    int32_t sectionCount = 0;
    BiquadCoefficients sections[kEqMaxSections];
    EqOnePole onePole = EqOnePole::none;
    float onePoleCoefficient = 0.0f;   // z = (1 - a) x + a z
};

// The number of second-order sections of a shelf (and half of a Bell's band shelf) for a slope
// index 0..15 (6 to 96 dB/oct): 1, 1, 2, 2, ... 8.
inline int eqShelfSectionCount (int slopeIndex) noexcept { return (slopeIndex + 2) / 2; }

// The band type that Easy mode runs for band index 0..2 given the band's type parameter: band 0 is
// Bell or High pass when set so, else Low shelf; band 1 is always Bell; band 2 is Bell or Low pass
// when set so, else High shelf.
int easyModeBandType (int bandIndex, int typeParameter) noexcept;

// A band's parameter values as the EQ reads them: frequency, gain and quality with the band's
// modulation applied (bands 1 to 6 have modulation rows), the rest as stored; the three selectors
// truncated to integers.
struct EqBandParameters
{
    int type = 0;       // "eqType"
    int slopeIndex = 0; // "eqSlope"
    int resMode = 0;    // "eqResMode"
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 1.0f;
    float lowGain = 0.0f;
    float highGain = 0.0f;
};

// The settings band bandIndex (0..15) runs with: the type (Easy mode's mapping when easyMode, else
// the stored type limited to 0..6), the slope limited to 0..15, the frequency times frequencyFactor
// limited to 20..20000 Hz, and the gains with the drive for the types it applies to. The EQ module
// designs its bands from exactly this, so a view that maps its values here draws what the module
// runs.
EqBandSettings eqBandSettingsFromParameters (const EqBandParameters& parameters, int bandIndex, bool easyMode,
                                             float drive, float frequencyFactor) noexcept;

// Designs one band for the sample rate.
void designEqBand (EqBandDesign& design, const EqBandSettings& settings, double sampleRate) noexcept;

// The peaks of an M-Resonator band: writes up to maxCount (frequency, weight in dB) entries and
// returns how many. Entry 0 is the fundamental (f0, w0); then up to seven partials below it
// (f0 / divisor, descending) as far as the low range reaches, then up to seven above (f0 * divisor,
// ascending) as far as the high range reaches. A range of -30 dB adds none, +30 dB all seven at full
// weight; partials outside 10..21000 Hz end their run. mode: 0 Regular (divisors 2..8), 1 Even
// (2, 4 .. 128), 2 Odd (3, 5 .. 15); any other value counts as Regular.
struct ResonatorPartial
{
    float frequency;
    float weight;
};

int resonatorPartials (int mode, ResonatorPartial* out, int maxCount, float f0, float w0, float low, float high) noexcept;

// The magnitude in dB at frequency f of a Bell (shape 0), High shelf (shape 2) or Low shelf (any
// other shape) band with frequency fc, gain, quality q and n second-order sections (1..8), built
// exactly as the module builds it at the sample rate fs.
float eqBandMagnitude (int shape, int n, float f, float fc, float gain, float q, double fs) noexcept;

// The magnitude in dB of a whole band design at frequency f (not limited), evaluated on the unit
// circle in double precision; a section whose gain falls below 1e-30 contributes -600 dB.
double eqDesignMagnitudeDb (const EqBandDesign& design, double f, double fs) noexcept;

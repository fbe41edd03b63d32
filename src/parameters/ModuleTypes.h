#pragma once

// The enumerations behind the choice parameters. Each enumerator's value is the item index the
// parameter stores; saved states, palette pairs and the modulation table depend on these values,
// so they never change order.

namespace Thudvane
{

enum class ModuleKind : int { bypass = 0, filter, distortion, dynamics, utility, eq };

// The slot parameter (without its slot prefix) that holds a module kind's sub-kind: its type,
// curve or mode. nullptr for Bypass and for anything that is no module kind.
constexpr const char* subKindParameter (int kind) noexcept
{
    constexpr const char* names[] = { nullptr, "filterType", "distCurve", "dynKind", "utilKind", "eqMode" };
    return kind >= 0 && kind <= (int) ModuleKind::eq ? names[kind] : nullptr;
}

enum class FilterType : int
{
    bypass = 0, lowpass, highpass, bandpass, notch, allpass, combPlus, resonator, formant, am, peak,
    combMinus, diodeLowpass, phaserPlus, resonatorEven, resonatorOdd, flangerPlus, chorus,
    sampleAndHold, phaserMinus, flangerMinus
};

// The Filter types whose sound depends on the slope choice (the others ignore it).
constexpr bool filterTypeUsesSlope (int filterType) noexcept
{
    return filterType == (int) FilterType::lowpass || filterType == (int) FilterType::highpass
        || filterType == (int) FilterType::bandpass || filterType == (int) FilterType::peak;
}

enum class DistCurve : int
{
    softClip = 0, hardClip, tubeAmp, clipDistortion, foldback, wavewrap, square, cubic, bitcrush,
    saturator, presence, waveshape, warble, rectify, diode, fuzz, decimator, zeroSquare, resonator,
    resonatorEven, resonatorOdd
};

enum class EqBandType : int { bell = 0, lowShelf, highShelf, lowPass, highPass, mShape, mResonator };

enum class EqResMode : int { regular = 0, even, odd };

enum class DynKind : int { easyCompressor = 0, transientShaper, limiter, gate, clipper, advancedCompressor };

enum class UtilKind : int
{
    gain = 0, pan, stereoWidth, delay, reverb, mixer, scope, phaser, chorus, bandSplit, sample, ringMod,
    fm, sampleDelay, reverser, dcFilter, volumeShaper, clipDistortion, phatFilter, autoFilter,
    dualFilter, monoBass, flanger, waveshaper, pitchEnvelope, groupIn, groupOut, advancedReverb,
    bitcrusher, detuner, subGenerator, pitchShift, fundamentalBooster
};

enum class TempoDivision : int
{
    whole = 0, half, quarter, eighth, sixteenth, thirtySecond, quarterTriplet, eighthTriplet,
    sixteenthTriplet, dottedQuarter, dottedEighth, dottedSixteenth
};

enum class PhatDistType : int
{
    soft = 0, hard, fold, wavewrap, squared, grit, bitcrusher, tube, scream, rectify, diode, dirt,
    waveshape, zeroSquare, saturator, clipDistortion, decimator, warble, resonator, resonatorEven,
    resonatorOdd
};

enum class PhatFilterType : int
{
    lowpass = 0, bandpass, highpass, notch, peak, combPlus, combMinus, ringMod, allpass, resonator,
    formant, am, diodeLowpass, phaserPlus, phaserMinus, flangerPlus, flangerMinus, chorus,
    sampleAndHold, resonatorEven, resonatorOdd
};

enum class DualFilterType : int
{
    lowpass = 0, highpass, bandpass, notch, peak, allpass, combPlus, resonator, combMinus, formant, am,
    phaserPlus, diodeLowpass, flangerPlus, chorus, sampleAndHold, resonatorEven, resonatorOdd,
    phaserMinus, flangerMinus
};

enum class MasterMode : int { none = 0, limiter, softClip };

enum class EnvTriggerMode : int { audioPeak = 0, noteTrigger };

enum class LfoTrigger : int { free = 0, retrig, oneShot };

enum class LfoShape : int { sine = 0, triangle, square, random, draw };

enum class ModSource : int
{
    none = 0, macro1, macro2, macro3, macro4, env1, lfo1, lfo2, env2, macro5, macro6, padX, padY
};

} // namespace Thudvane

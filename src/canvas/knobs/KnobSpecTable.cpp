/*
 * Chooses which controls a module card shows by turning a kind, a sub-kind and a sync flag into an
 * ordered list of parameter names and captions. The entry point at the bottom asks knobsFor for
 * that list, which hands over to one function per module kind; the result is a small fixed-size
 * value, so nothing is allocated for the list or kept between calls. Only then does the slot come
 * in: each bare name is turned into a slot parameter ID, and its modulation row is looked up from
 * the same bare name. The order of entries in a list is the order of the controls on the card.
 */
#include "KnobSpecTable.h"

#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"

#include <initializer_list>

namespace
{
using namespace Thudvane;

// One control before it is tied to a slot. The texts are held as plain pointers, which is sound
// because string literals live for the whole program; a temporary string's characters must not be
// passed in here.
struct KnobEntry
{
    // The parameter name without its slot. It serves two lookups, the slot parameter ID and the
    // modulation row, so a change here affects both.
    const char* name = nullptr;
    const char* caption = nullptr;
    bool modulatable = true; // the parameter's modulation row is looked up by its name
};

// Goes in the third place of an entry, where a bare false would say little. Entries that leave the
// third place out stay modulatable through the member's default.
constexpr bool noRow = false;

// A card's controls in order.
struct KnobList
{
    // Entries from count onward keep null names, so readers must stop at count.
    std::array<KnobEntry, kMaxCardKnobs> entries {};
    int count = 0;

    KnobList() = default;

    // Lets the functions below return a braced list directly. Entries beyond kMaxCardKnobs are
    // dropped without a warning, so a card that needs an eighth control also needs that constant
    // raised.
    KnobList (std::initializer_list<KnobEntry> list)
    {
        for (const auto& entry : list)
            if (count < kMaxCardKnobs)
                entries[(size_t) count++] = entry;
    }
};

// The tempo-capable utilities show their division in place of their time or rate while synced.
KnobEntry timeOrDivision (bool sync, const char* timeName, const char* timeCaption, const char* divisionName)
{
    // The division entry takes no modulation row, so a synced card's first control accepts no
    // source while the free time or rate does. A delay gives utilDelayDivision captioned Div when
    // synced, and utilDelayTime captioned Time otherwise.
    return sync ? KnobEntry { divisionName, "Div", noRow } : KnobEntry { timeName, timeCaption };
}

// Every filter type binds the same five parameters in the same order; only captions change with
// the type. A type that isn't listed in the switch therefore still gets a full card, with the
// captions set at the top.
KnobList filterKnobs (int type)
{
    const char* frequency = "Cutoff";
    const char* resonance = "Reso";

    switch ((FilterType) type)
    {
        case FilterType::combPlus: case FilterType::resonator: case FilterType::combMinus:
        case FilterType::phaserPlus: case FilterType::flangerPlus: case FilterType::phaserMinus:
        case FilterType::flangerMinus:
            frequency = "Freq"; resonance = "Feedback"; break;
        case FilterType::am: case FilterType::chorus:
            frequency = "Rate"; resonance = "Depth"; break;
        // Only the first caption is replaced, so the second control still reads Reso.
        case FilterType::formant:
            frequency = "Vowel"; break;
        case FilterType::resonatorEven: case FilterType::resonatorOdd:
            frequency = "Freq"; resonance = "Range"; break;
        case FilterType::peak:
            frequency = "Freq"; resonance = "Gain"; break;
        case FilterType::sampleAndHold:
            frequency = "Freq"; break;
        default:
            break;
    }

    // The drive parameter is the one caption chosen outside the switch: it reads Rate for
    // sampleAndHold and Drive for the rest. A sampleAndHold card thus reads Type, Freq, Reso,
    // Rate, Mix.
    return { { "filterType", "Type", noRow },
             { "filterCutoff", frequency },
             { "filterReso", resonance },
             { "filterDrive", type == (int) FilterType::sampleAndHold ? "Rate" : "Drive" },
             { "wet", "Mix" } };
}

// Unlike the filters, the curve decides which parameters are bound as well as their captions. Two
// level controls appear on every curve: wet is captioned Mix and distMix is captioned Blend.
KnobList distortionKnobs (int curve)
{
    const KnobEntry type { "distCurve", "Curve", noRow };

    switch ((DistCurve) curve)
    {
        // The resonator curves put distFreq and distTone where the other curves have distDrive and
        // a second shaping control.
        case DistCurve::resonator: case DistCurve::resonatorEven: case DistCurve::resonatorOdd:
            return { type, { "distFreq", "Freq" }, { "distTone", "Range" }, { "wet", "Mix" }, { "distMix", "Blend" } };
        // Has no bias control, and Blend comes before Mix here, the reverse of the other curves.
        case DistCurve::decimator:
            return { type, { "distDrive", "Drive" }, { "distMix", "Blend" }, { "wet", "Mix" } };
        case DistCurve::clipDistortion:
            return { type, { "distDrive", "Clip" }, { "distBias", "Symmetry" }, { "wet", "Mix" }, { "distMix", "Blend" } };
        default:
            return { type, { "distDrive", "Drive" }, { "distBias", "Bias" }, { "wet", "Mix" }, { "distMix", "Blend" } };
    }
}

// Each kind shows only the dynamics parameters listed for it, and several share one parameter:
// dynThreshold serves both compressors and the gate, while dynCeiling serves the limiter and the
// clipper.
KnobList dynamicsKnobs (int dynKind)
{
    switch ((DynKind) dynKind)
    {
        case DynKind::easyCompressor:
            return { { "dynThreshold", "Thresh" }, { "dynRatio", "Ratio" }, { "dynAttack", "Attack" }, { "wet", "Mix" } };
        case DynKind::transientShaper:
            return { { "dynAttack", "Attack" }, { "dynSustain", "Sustain" }, { "dynAmount", "Amount" }, { "wet", "Mix" } };
        case DynKind::limiter:
            return { { "dynCeiling", "Ceiling" }, { "dynRelease", "Release" }, { "wet", "Mix" } };
        case DynKind::gate:
            return { { "dynThreshold", "Thresh" }, { "dynAttack", "Attack" }, { "dynRelease", "Release" }, { "wet", "Mix" } };
        case DynKind::advancedCompressor:
            return { { "dynThreshold", "Thresh" }, { "dynRatio", "Ratio" }, { "wet", "Mix" } };
        // Shares its card with the default, so an unlisted dynamics kind shows the clipper's
        // controls instead of an empty card.
        case DynKind::clipper:
        default:
            return { { "dynClipperType", "Type", noRow }, { "dynCeiling", "Ceiling" }, { "dynMakeup", "Drive" }, { "wet", "Mix" } };
    }
}

// The sync flag matters only to the five kinds that call timeOrDivision: delay, phaser, reverser,
// volumeShaper and flanger. Some kinds end on a mix parameter of their own and others on the
// slot's shared wet, so a new kind has to pick the one it is meant to drive.
KnobList utilityKnobs (int utilKind, bool sync)
{
    switch ((UtilKind) utilKind)
    {
        case UtilKind::gain:         return { { "utilGain", "Gain" }, { "wet", "Mix" } };
        case UtilKind::pan:          return { { "utilPan", "Pan" }, { "wet", "Mix" } };
        case UtilKind::stereoWidth:  return { { "utilWidth", "Width" }, { "wet", "Mix" } };
        case UtilKind::delay:
            return { timeOrDivision (sync, "utilDelayTime", "Time", "utilDelayDivision"),
                     { "utilDelayFeedback", "Feedback" }, { "utilDelayMix", "Mix" } };
        case UtilKind::reverb:
            return { { "utilReverbSize", "Size" }, { "utilReverbDamp", "Damp" }, { "utilReverbMix", "Mix" } };
        case UtilKind::phaser:
            return { timeOrDivision (sync, "utilPhaserRate", "Rate", "utilPhaserDivision"),
                     { "utilPhaserDepth", "Depth" }, { "utilPhaserMix", "Mix" } };
        case UtilKind::chorus:
            return { { "utilChorusRate", "Rate" }, { "utilChorusDepth", "Depth" }, { "utilChorusMix", "Mix" } };
        case UtilKind::bandSplit:
            return { { "utilMbLowMidFreq", "Low X" }, { "utilMbMidHighFreq", "High X" }, { "utilMbMix", "Mix" } };
        case UtilKind::sample:
            return { { "utilSampleMode", "Mode", noRow }, { "utilSampleLevel", "Level" }, { "wet", "Mix" },
                     { "utilSamplePitch", "Pitch" }, { "utilSamplePitchEnvAmount", "Pitch Rng" } };
        case UtilKind::ringMod:      return { { "utilRingModMix", "Mix" } };
        case UtilKind::fm:           return { { "utilFmAmount", "Amount" }, { "utilFmMix", "Mix" } };
        case UtilKind::sampleDelay:
            return { { "utilSampleDelayLink", "Link", noRow }, { "utilSampleDelayL", "Left" },
                     { "utilSampleDelayR", "Right" }, { "wet", "Mix" } };
        case UtilKind::reverser:
            return { timeOrDivision (sync, "utilReverserWindow", "Window", "utilReverserDivision"),
                     { "utilReverserMix", "Mix" } };
        case UtilKind::dcFilter:     return { { "utilDcFilterCutoff", "Cutoff" }, { "wet", "Mix" } };
        case UtilKind::volumeShaper:
            return { timeOrDivision (sync, "utilVolShaperRate", "Rate", "utilVolShaperDivision"),
                     { "utilVolShaperSmooth", "Smooth" }, { "utilVolShaperMix", "Mix" } };
        case UtilKind::clipDistortion:
            return { { "utilClipDrive", "Drive" }, { "utilClipSymmetry", "Symmetry" }, { "utilClipMix", "Mix" } };
        case UtilKind::phatFilter:
            return { { "utilDonkeyFilterType", "Filter", noRow }, { "utilDonkeyCutoff", "Cutoff" },
                     { "utilDonkeyReso", "Reso" }, { "utilDonkeyFilterMix", "Mix" } };
        case UtilKind::autoFilter:
            return { { "utilAutoFilterType", "Filter", noRow }, { "utilAutoFilterCutoff", "Cutoff" },
                     { "utilAutoFilterReso", "Reso" }, { "utilAutoFilterEnvAmount", "Env Amt" }, { "wet", "Mix" } };
        case UtilKind::dualFilter:
            return { { "dualFilterACutoff", "Cutoff A" }, { "dualFilterBCutoff", "Cutoff B" },
                     { "dualFilterLinkCutoff", "Link", noRow }, { "dualFilterMix", "Mix" } };
        case UtilKind::monoBass:
            return { { "utilMonoBassFreq", "Freq" }, { "utilMonoBassAmount", "Amount" }, { "wet", "Mix" } };
        case UtilKind::flanger:
            return { timeOrDivision (sync, "utilFlangerRate", "Rate", "utilFlangerDivision"),
                     { "utilFlangerDepth", "Depth" }, { "utilFlangerMix", "Mix" } };
        case UtilKind::waveshaper:
            return { { "utilWaveshaperMode", "Mode", noRow }, { "utilWaveshaperCharacter", "Character", noRow },
                     { "utilWaveshaperDrive", "Drive" }, { "wet", "Mix" } };
        case UtilKind::pitchEnvelope:
            return { { "utilPitchEnvRange", "Range" }, { "utilPitchEnvLength", "Length" },
                     { "utilPitchEnvSmooth", "Smooth" }, { "wet", "Mix" } };
        case UtilKind::groupOut:     return { { "utilGroupOutGain", "Gain" }, { "wet", "Mix" } };
        case UtilKind::advancedReverb:
            return { { "utilAdvReverbSize", "Size" }, { "utilAdvReverbDecay", "Decay" }, { "utilAdvReverbMix", "Mix" } };
        case UtilKind::bitcrusher:
            return { { "utilCrushBits", "Bits" }, { "utilCrushFreq", "Freq" }, { "utilCrushMix", "Mix" } };
        case UtilKind::detuner:
            return { { "utilDetunerVoices", "Voices", noRow }, { "utilDetunerSpread", "Spread" },
                     { "utilDetunerWidth", "Width" }, { "wet", "Mix" } };
        // Uses all seven places, which is exactly kMaxCardKnobs, and has no mix control.
        case UtilKind::subGenerator:
            return { { "utilSubGenTune", "Tune" }, { "utilSubGenLevel", "Level" }, { "utilSubGenAttack", "A" },
                     { "utilSubGenDecay", "D" }, { "utilSubGenSustain", "S" }, { "utilSubGenRelease", "R" },
                     { "utilSubGenMovement", "Move" } };
        case UtilKind::pitchShift:
            return { { "utilPitchShiftSemis", "Pitch" }, { "utilPitchShiftWindow", "Window", noRow }, { "wet", "Mix" } };
        case UtilKind::fundamentalBooster:
            return { { "utilFundNote", "Note", noRow }, { "utilFundBoost", "Boost" }, { "utilFundWidth", "Width" },
                     { "wet", "Mix" } };
        // These kinds have no card controls. The empty list makes the caller's loop run zero
        // times, so its arrays stay untouched.
        case UtilKind::mixer:
        case UtilKind::scope:
        case UtilKind::groupIn:
        default:
            return {};
    }
}

// Mode 1 shows three band gains in place of the drive control; every other value gets the
// four-control card.
KnobList eqKnobs (int mode)
{
    if (mode == 1) // Easy
        return { { "eqGain1", "Low" }, { "eqGain2", "Mid" }, { "eqGain3", "High" }, { "eqFreqOffset", "Offset" },
                 { "eqGainOut", "Gain" }, { "wet", "Mix" } };

    return { { "eqOffset", "Drive" }, { "eqFreqOffset", "Offset" }, { "eqGainOut", "Gain" }, { "wet", "Mix" } };
}

// The meaning of sub depends on kind: it is a filter type, a distortion curve, a dynamics kind, a
// utility kind or an EQ mode. A sub-kind must therefore never be carried over when the kind
// changes.
KnobList knobsFor (int kind, int sub, bool sync)
{
    switch ((ModuleKind) kind)
    {
        case ModuleKind::filter:     return filterKnobs (sub);
        case ModuleKind::distortion: return distortionKnobs (sub);
        case ModuleKind::dynamics:   return dynamicsKnobs (sub);
        case ModuleKind::utility:    return utilityKnobs (sub, sync);
        case ModuleKind::eq:         return eqKnobs (sub);
        case ModuleKind::bypass:
        default:                     return {};
    }
}
} // namespace

// Writes only the entries the card uses, so the arrays should arrive with empty texts and rows of
// -1. A limiter fills entries 0 to 2 and leaves 3 to 6 alone; arrays reused from a seven-control
// card would still hold four of its controls there.
void KnobSpecTable (int slot, int kind, int sub, bool sync, CardKnobIds& ids, CardKnobCaptions& captions, CardKnobRows& rows)
{
    const auto knobs = knobsFor (kind, sub, sync);

    for (int i = 0; i < knobs.count; ++i)
    {
        const auto& entry = knobs.entries[(size_t) i];
        ids[(size_t) i] = slotParamId (slot, entry.name);
        captions[(size_t) i] = entry.caption;

        // A control without modulation skips the lookup, so its row keeps the caller's value.
        if (entry.modulatable)
        {
            const int row = modulationRowFor (entry.name);
            jassert (row >= 0); // every modulatable card control has a destination row
            // The assertion above is gone in release builds, so this test is what keeps a failed
            // lookup from overwriting the caller's row.
            if (row >= 0)
                rows[(size_t) i] = row;
        }
    }
}

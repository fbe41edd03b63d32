/*
 * Maps a module's kind and sub-kind to the functions that draw its card face and report its
 * display state. Callers first turn the two numbers into a CardFaceKind, then use that as an index
 * into a constant table of function pointers. Unknown input ends at the empty first entry in both
 * steps, so callers must check for a null painter before calling it. The Reverb card's text face
 * is drawn here too.
 */
#include "CardFaces.h"

#include "canvas/CanvasModel.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/DistortionFace.h"
#include "canvas/faces/DynamicsFace.h"
#include "canvas/faces/EqFace.h"
#include "canvas/faces/FilterFaces.h"
#include "canvas/faces/MixerFace.h"
#include "canvas/faces/PictureFace.h"
#include "canvas/faces/SampleFace.h"
#include "canvas/faces/ShaperFace.h"
#include "canvas/faces/SignalFace.h"
#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <array>

namespace
{
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// One row per CardFaceKind, in its order.
const std::array<CardFace, (size_t) CardFaceKind::count> kFaces { {
    {},                          // none
    { &drawEqFace, &eqFaceDisplayState }, // eq
    { &drawFilterFace, &filterFaceDisplayState }, // filter
    { &drawDistortionFace, &distortionFaceDisplayState }, // distortion
    { &drawDynamicsFace, &dynamicsFaceDisplayState }, // dynamics
    { &drawScopeFace, &scopeFaceDisplayState }, // scope
    { &drawSubGeneratorFace, &subGeneratorFaceDisplayState }, // subGenerator
    { &drawMixerFace, &mixerFaceDisplayState }, // mixer
    { &drawBandSplitFace }, // bandSplit
    { &drawSampleFace, &sampleFaceDisplayState }, // sample
    { &drawVolumeShaperFace, &volumeShaperDisplayState }, // volumeShaper
    { &drawClipDistortionFace }, // clipDistortion
    { &drawWaveshaperFace, &waveshaperFaceDisplayState }, // waveshaper
    { &drawFundamentalBoosterFace, &fundamentalBoosterDisplayState }, // fundamentalBooster
    { &drawPitchEnvelopeFace, &pitchEnvelopeDisplayState }, // pitchEnvelope
    { &drawGroupFace }, // group
    { &drawPhatFilterFace, &phatFilterFaceDisplayState }, // phatFilter
    { &drawAutoFilterFace, &autoFilterFaceDisplayState }, // autoFilter
    { &drawDualFilterFace, &dualFilterFaceDisplayState }, // dualFilter
    { &drawReverbModeFace },     // reverbMode
    { &drawAdvancedReverbFace }, // advancedReverb
} };

// Sub-kinds without a case, and numbers that match no UtilKind, fall to the default and show no
// face.
CardFaceKind utilityFace (int utilKind) noexcept
{
    switch ((UtilKind) utilKind)
    {
        case UtilKind::scope:              return CardFaceKind::scope;
        case UtilKind::subGenerator:       return CardFaceKind::subGenerator;
        case UtilKind::mixer:              return CardFaceKind::mixer;
        case UtilKind::bandSplit:          return CardFaceKind::bandSplit;
        case UtilKind::sample:             return CardFaceKind::sample;
        case UtilKind::volumeShaper:       return CardFaceKind::volumeShaper;
        case UtilKind::clipDistortion:     return CardFaceKind::clipDistortion;
        case UtilKind::waveshaper:         return CardFaceKind::waveshaper;
        case UtilKind::fundamentalBooster: return CardFaceKind::fundamentalBooster;
        case UtilKind::pitchEnvelope:      return CardFaceKind::pitchEnvelope;
        case UtilKind::groupIn:            return CardFaceKind::group;
        case UtilKind::phatFilter:         return CardFaceKind::phatFilter;
        case UtilKind::autoFilter:         return CardFaceKind::autoFilter;
        case UtilKind::dualFilter:         return CardFaceKind::dualFilter;
        case UtilKind::reverb:             return CardFaceKind::reverbMode;
        case UtilKind::advancedReverb:     return CardFaceKind::advancedReverb;
        default:                           return CardFaceKind::none;
    }
}
} // namespace

// The sub-kind matters for utility modules alone; for the other kinds it is ignored, so an odd
// value there does no harm.
CardFaceKind cardFaceKindFor (int kind, int sub) noexcept
{
    switch ((ModuleKind) kind)
    {
        case ModuleKind::eq:         return CardFaceKind::eq;
        case ModuleKind::filter:     return CardFaceKind::filter;
        case ModuleKind::distortion: return CardFaceKind::distortion;
        case ModuleKind::dynamics:   return CardFaceKind::dynamics;
        case ModuleKind::utility:    return utilityFace (sub);
        case ModuleKind::bypass:
        default:                     return CardFaceKind::none;
    }
}

const CardFace& cardFace (CardFaceKind kind) noexcept
{
    // The cast turns a negative kind into a huge index, so one comparison catches both ends: count
    // itself is 21, equal to the table's size, and gives row 0. A kind inserted into the enum
    // needs its row at the same place in kFaces. If the row is forgotten the code still compiles,
    // because the array fills up with an empty last row, but later kinds then get their
    // neighbour's face. The returned reference stays valid, as the table is static.
    const auto index = (size_t) kind;
    return index < kFaces.size() ? kFaces[index] : kFaces[0];
}

juce::String reverbModeText (float rawMode)
{
    static const char* const modes[] = { "Hall", "Plate", "Spring" };
    // The check comes before the cast because converting NaN or infinity to int is undefined. The
    // fraction is cut off, not rounded: 1.9 gives 1, "Plate". Values beyond the list are clamped,
    // so 7 gives "Spring" and -3 gives "Hall", which is also the text for a value that is no
    // number.
    const int mode = std::isfinite (rawMode) ? juce::jlimit (0, 2, (int) rawMode) : 0;
    return juce::String (modes[mode]) + " (Ctrl+scroll)";
}

void drawReverbModeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    // The mode comes from the canvas's model rather than from the engine, so this face needs no
    // display state and its table row has none.
    const auto mode = context.model.getCardValue (slot, CanvasModel::CardValue::reverbMode);
    // The text is centred in the band from y + 30 to y + 110 with 4 px free on either side; the
    // width stops at 0 on a card narrower than 8 px.
    context.drawCardText (g, ThudvaneTheme::textSecondary, reverbModeText (mode), juce::Font (9.0f),
                         { area.getX() + 4, area.getY() + 30, std::max (0, area.getWidth() - 8), 80 }, juce::Justification::centred);
}

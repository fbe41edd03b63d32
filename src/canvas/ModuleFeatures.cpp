/*
 * Decides which strips, pills and faces a card carries. Utility modules are looked up in a table
 * indexed by sub-kind, and the other kinds are worked out in the switch of moduleFeatures. The
 * header's query functions and cardHeightFor go through that one function, so a flag changed here
 * also changes card heights and the pill row.
 */
#include "ModuleFeatures.h"

#include "parameters/ModuleTypes.h"

#include <array>
#include <cstddef>

namespace
{
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// Counted from the last enumerator. A utility kind added after it needs this line moved on and a
// row added to the table; until then its sub-kind is out of range and carries nothing.
constexpr int kNumUtilKinds = (int) UtilKind::fundamentalBooster + 1;

// Shorthand for the table rows whose only feature is a face.
constexpr ModuleFeatures face { .face = true };

// One row per utility kind, in UtilKind order.
constexpr std::array<ModuleFeatures, kNumUtilKinds> kUtilityFeatures { {
    { .stackable = true },                                     // Gain
    {},                                                        // Pan
    {},                                                        // Stereo Width
    {},                                                        // Delay
    { .face = true, .triggerPill = true },                     // Reverb
    face,                                                      // Mixer
    face,                                                      // Scope
    { .syncPill = true, .phaser = true },                      // Phaser
    {},                                                        // Chorus
    face,                                                      // Band Split
    { .face = true, .fullEditor = true },                      // Sample
    {},                                                        // Ring Mod
    {},                                                        // FM
    {},                                                        // Sample Delay
    { .syncPill = true },                                      // Reverser
    {},                                                        // DC Filter
    { .face = true, .fullEditor = true, .syncPill = true },    // Volume Shaper
    { .face = true, .fullEditor = true, .stackable = true },   // Clip Distortion
    { .face = true, .fullEditor = true },                      // PhatFilter
    { .face = true, .fullEditor = true },                      // AutoFilter
    { .face = true, .fullEditor = true, .stackable = true },   // Dual Filter
    {},                                                        // Mono Bass
    { .syncPill = true },                                      // Flanger
    { .face = true, .fullEditor = true, .stackable = true },   // Waveshaper
    { .face = true, .fullEditor = true, .triggerPill = true }, // Pitch Envelope
    {},                                                        // Group In
    {},                                                        // Group Out
    { .face = true, .fullEditor = true, .triggerPill = true }, // Advanced Reverb
    { .fullEditor = true, .stackable = true },                 // Bitcrusher
    {},                                                        // Detuner
    face,                                                      // Sub Generator
    {},                                                        // Pitch Shift
    { .face = true, .stackable = true },                       // Fundamental Booster
} };
} // namespace

ModuleFeatures moduleFeatures (int kind, int sub) noexcept
{
    switch ((ModuleKind) kind)
    {
        case ModuleKind::filter:
            // The filter type in sub makes no difference here.
            return { .face = true, .stackable = true };

        case ModuleKind::distortion:
            // Of the distortion curves only waveshape has a full editor; the rest differ in
            // nothing.
            return { .face = true, .fullEditor = sub == (int) Thudvane::DistCurve::waveshape, .stackable = true };

        case ModuleKind::dynamics:
            // The flags left unnamed stay false, so a dynamics card is not stackable. The
            // transient shaper's trigger pill also gives it a bottom pill row through
            // hasBottomPillRow.
            return { .face = true,
                     .fullEditor = sub == (int) Thudvane::DynKind::advancedCompressor,
                     .triggerPill = sub == (int) Thudvane::DynKind::transientShaper };

        case ModuleKind::eq:
            return { .face = true, .fullEditor = true, .stackable = true };

        case ModuleKind::utility:
            // The sub-kind is the row index: 16 picks the Volume Shaper row, so a row inserted out
            // of enum order would shift the features of those after it. The range test comes
            // before the cast, because -1 as a size_t would be a huge index; 33 is the first value
            // past the end.
            return sub >= 0 && sub < kNumUtilKinds ? kUtilityFeatures[(std::size_t) sub] : ModuleFeatures {};

        case ModuleKind::bypass:
        default:
            return {};
    }
}

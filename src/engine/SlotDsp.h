#pragma once

#include "DspRegion.h"
#include "SharedBlocks.h"

#include "modules/AutoFilterModule.h"
#include "modules/DelayModules.h"
#include "modules/DistortionModules.h"
#include "modules/DynamicsModules.h"
#include "modules/EqModule.h"
#include "modules/FilterModules.h"
#include "modules/GeneratorModules.h"
#include "modules/ModulationEffects.h"
#include "modules/PitchModules.h"
#include "modules/ReverbModules.h"
#include "modules/SamplePlayer.h"
#include "modules/SimpleUtilities.h"
#include "modules/StereoUtilities.h"

// The DSP state of one module slot. It holds a record for every module family, whatever the
// slot's current kind, so a change of kind never allocates; a family resumes from its last values
// when the slot returns to it.
//
// A module's display values (meters, analyser rings, live positions) live in the family members
// named here; each family header documents its display fields. Views read them through
// EngineDisplay, never from here.
struct SlotDsp
{
    // Sizes every family's buffers for the sample rate and clears all running state, the
    // generators' included. Allocates; host thread only. The buffers are carved afresh from one
    // region of zero pages, so memory a slot has never written stays off the resident set, and
    // what an earlier rate made resident is given back.
    void prepare (double sampleRate);

    // The silence reset: clears the running state of every family (delay lines, tails, filter
    // memories, module envelopes) and the output registers, without touching memory in
    // proportion to buffer sizes. The generator family is left alone: a held Sub Generator keeps
    // sounding through silent input instead of re-attacking, and the sample play position lives
    // on as well (its family's reset keeps it).
    void reset() noexcept;

    // The memory of every family's buffers (DspBuffer) in this slot.
    DspRegion region;

    FilterFamilyState filters;                   // Filter kind, Dual Filter
    DistortionFamilyState distortion;            // Distortion kind, Clip Distortion, PhatFilter, Waveshaper, Bitcrusher
    DynamicsFamilyState dynamics;                // Dynamics kind
    EqState eq;                                  // EQ kind
    AutoFilterState autoFilter;                  // AutoFilter
    StereoUtilityState stereo;                   // Pan, Stereo Width, Mono Bass
    SimpleUtilityState simple;                   // Gain, Scope, Band Split, DC Filter, Volume Shaper, Group Out
    DelayFamilyState delays;                     // Delay, Sample Delay, Reverser
    ModulationEffectsState modulationEffects;    // Phaser, Chorus, Flanger
    ReverbFamilyState reverbs;                   // Reverb, Advanced Reverb
    SamplePlayerState samplePlayer;              // Sample (position, playing)
    PitchFamilyState pitch;                      // Pitch Envelope, Detuner, Pitch Shift
    GeneratorFamilyState generators;             // Sub Generator, Fundamental Booster

    // The FM module's carrier delay lines, left and right (20 ms plus 4 samples).
    DelayLineState fmDelay[2];

    // Output registers: this sample's outputs and the previous sample's, for feedback cables.
    // Ports 1 .. 3 (extraOut) are written only by Band Split.
    float out[2] = {};
    float prevOut[2] = {};
    float extraOut[3][2] = {};
    float prevExtraOut[3][2] = {};

    // While a piece form runs and a cable reads ports 1 .. 3, where it writes their samples:
    // interleaved left/right, sample i at [2i, 2i + 1], holding the registers' values until the
    // module writes them. Null otherwise.
    float* extraOutPiece[3] = {};

private:
    void prepareFamilies (double sampleRate);
};

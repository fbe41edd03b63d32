#pragma once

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
// Views read a module's display values (meters, analyser rings, live positions) through the
// family member named here, e.g. `engine.slots[s].dynamics`, `engine.slots[s].samplePlayer`.
struct SlotDsp
{
    void prepare (double sampleRate);
    void reset();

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
    SamplePlayerState samplePlayer;              // Sample
    PitchFamilyState pitch;                      // Pitch Envelope, Detuner, Pitch Shift
    GeneratorFamilyState generators;             // Sub Generator, Fundamental Booster

    // Output registers: this sample's outputs and the previous sample's, for feedback cables.
    float out[2] = {};
    float prevOut[2] = {};
    float extraOut[3][2] = {};
    float prevExtraOut[3][2] = {};
};

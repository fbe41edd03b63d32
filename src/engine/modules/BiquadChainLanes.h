#pragma once

#include "DspPrimitives.h"

// A chain of biquad sections in series run over a piece for both channels at once. Each section
// has one design and a record per channel; every channel's samples meet the sections in order
// with biquadTick's operations, so the result and the records are bit for bit those of ticking
// the chain sample by sample.

// One biquad section for both channels.
struct BiquadSectionPair
{
    const BiquadCoefficients* coefficients;
    BiquadState* left;
    BiquadState* right;
};

// The sections in order over the run, in place: left and right are numSamples long.
void runBiquadChainPair (const BiquadSectionPair* sections, int count, float* left, float* right, int numSamples) noexcept;

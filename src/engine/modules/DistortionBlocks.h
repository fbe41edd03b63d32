#pragma once

// Piece forms of the distortion family: both channels of a piece in place, at the settings of the
// piece, each sample as the per-sample forms of DistortionModules.h compute it (the dispatch adds
// the tail). A slot takes them only while nothing modulates it within the piece.

#include "PhatFilter.h"

struct SlotContext;

void processDistortionKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processClipDistortionBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processPhatFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processWaveshaperBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processBitcrusherBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;

// One stage of the memoryless curve `type` (see shapeDistortion) over a run of values, in place:
// each x becomes x (1 - mix) + (shapeDistortion (type, x drive + bias) - shapedBias) mix, with the
// operations of that one-value form, so a run gives the bits a value at a time gives. The
// tanh-based curves run four values at a time.
void shapeDistortionStage (int type, float* values, int count, float drive, float bias, float shapedBias,
                           float mix) noexcept;

// A Warble stage over a run of values, in place, each one mixed as the Distortion kind mixes it:
// x (1 - mix) + warbleTick (phase, x, drive, sampleRate) mix, bit for bit, four values at a time.
void warbleStage (float& phase, float* values, int count, float drive, float mix, double sampleRate) noexcept;

// The PhatFilter's enhancer and compressor over a run of values, in place, bit for bit as
// phatEnhancerTick and phatCompressorTick (the form with the coefficient caches) step them.
void phatEnhancerRun (float& lowpass, float lowpassCoefficient, int type, float* values, int count,
                      float amountPercent) noexcept;
void phatCompressorRun (float& envelope, float& gainReductionDb, FollowerCoefficientCache& attack,
                        FollowerCoefficientCache& release, int type, float* values, int count, float amountPercent,
                        float releaseMs, double sampleRate) noexcept;

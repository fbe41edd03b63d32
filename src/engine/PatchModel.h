#pragma once

#include <array>
#include <cstdint>

// Plain patch types shared by the processor's model and the audio engine.

// Patch nodes: -1 is the plug-in's audio input, 0 .. 63 the module slots, 64 the master output.
inline constexpr int kInputNode = -1;
inline constexpr int kOutputNode = 64;
inline constexpr int kNumSlotNodes = 64;

struct PatchCable
{
    int32_t src = kInputNode;   // source node
    int32_t dest = kOutputNode; // destination node
    float amount = 100.0f;      // gain in percent; 100 is unity
    int32_t port = 0;           // source output: 0 main, 1 .. 3 the band outputs of a Band Split

    bool operator== (const PatchCable&) const = default;
};

// A drawn curve: entry i is the curve's height at x = i / 128. Immutable once installed.
struct CurveTable
{
    static constexpr int size = 129;
    std::array<float, size> values {};
};

// The seven drawn-curve families, in the order the engine's snapshot keeps them.
enum class CurveFamily : int
{
    distortion = 0, lfo, volumeShaper, waveshaper, sampleAmpEnvelope, samplePitchEnvelope, pitchEnvelope
};
inline constexpr int kNumCurveFamilies = 7;
inline constexpr int kNumLfoCurves = 2;

inline constexpr int curveFamilySize (CurveFamily family) noexcept
{
    return family == CurveFamily::lfo ? kNumLfoCurves : kNumSlotNodes;
}

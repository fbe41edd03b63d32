#include "BiquadChainLanes.h"

#include <cstdint>

namespace
{
void runSectionBlock (const BiquadSectionPair& section, float* left, float* right, int numSamples) noexcept
{
    const BiquadCoefficients c = *section.coefficients;
    BiquadState a = *section.left, b = *section.right;
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = biquadTick (a, c, left[i]);
        right[i] = biquadTick (b, c, right[i]);
    }
    *section.left = a;
    *section.right = b;
}

// Sections in series over the run, two to a set of four lanes (both channels side by side),
// section k running k samples behind the first, so that the recursions overlap. Each lane's step
// is one section and channel's biquadTick with the same operations in the same order, so every
// sample leaves each section with the same bits as from a sample-by-sample chain.
using Lanes = float __attribute__ ((vector_size (16)));
using LaneBits = uint32_t __attribute__ ((vector_size (16)));

struct LaneSections
{
    Lanes b0, b1, b2, a1, a2;
    Lanes x1, x2, y1, y2;
};

// Lanes: left and right of section `first`, then left and right of section `first + 1`.
LaneSections loadLanes (const BiquadSectionPair* sections) noexcept
{
    const auto& p = *sections[0].coefficients;
    const auto& q = *sections[1].coefficients;
    const auto& l0 = *sections[0].left;
    const auto& r0 = *sections[0].right;
    const auto& l1 = *sections[1].left;
    const auto& r1 = *sections[1].right;
    return { Lanes { p.b0, p.b0, q.b0, q.b0 }, Lanes { p.b1, p.b1, q.b1, q.b1 },
             Lanes { p.b2, p.b2, q.b2, q.b2 }, Lanes { p.a1, p.a1, q.a1, q.a1 },
             Lanes { p.a2, p.a2, q.a2, q.a2 },
             Lanes { l0.x1, r0.x1, l1.x1, r1.x1 }, Lanes { l0.x2, r0.x2, l1.x2, r1.x2 },
             Lanes { l0.y1, r0.y1, l1.y1, r1.y1 }, Lanes { l0.y2, r0.y2, l1.y2, r1.y2 } };
}

void storeLanes (const LaneSections& lanes, const BiquadSectionPair* sections) noexcept
{
    BiquadState* const states[4] = { sections[0].left, sections[0].right, sections[1].left, sections[1].right };
    for (int lane = 0; lane < 4; ++lane)
        *states[lane] = { lanes.x1[lane], lanes.x2[lane], lanes.y1[lane], lanes.y2[lane] };
}

// biquadTick on four lanes at once (the same operations, lane by lane).
Lanes tickLanes (LaneSections& s, Lanes x) noexcept
{
    const Lanes history = (s.b1 * s.x1 + s.b2 * s.x2) - (s.a1 * s.y1 + s.a2 * s.y2);
    const Lanes y = s.b0 * x + history;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    const auto bits = (LaneBits) y;
    const auto bad = (LaneBits) ((bits & 0x7f800000u) == 0x7f800000u);
    return (Lanes) (bits & ~bad);
}

using LaneInts = int32_t __attribute__ ((vector_size (16)));

Lanes laneBlend (LaneInts mask, Lanes taken, Lanes otherwise) noexcept
{
    const auto m = (LaneBits) mask;
    return (Lanes) (((LaneBits) taken & m) | ((LaneBits) otherwise & ~m));
}

template <int vectors>
void runSkewedSectionsBlock (const BiquadSectionPair* sections, float* left, float* right, int numSamples) noexcept
{
    constexpr int last = 2 * vectors - 1;

    if (numSamples <= 0)
        return;

    LaneSections lanes[vectors];
    Lanes out[vectors] = {};
    for (int v = 0; v < vectors; ++v)
        lanes[v] = loadLanes (sections + 2 * v);

    // Step t runs section k on sample t - k. The lanes of section k take the previous step's
    // output of section k - 1, which is that sample's.
    auto inputs = [&] (Lanes* in, float inLeft, float inRight)
    {
        in[0] = Lanes { inLeft, inRight, out[0][0], out[0][1] };
        for (int v = 1; v < vectors; ++v)
            in[v] = Lanes { out[v - 1][2], out[v - 1][3], out[v][0], out[v][1] };
    };

    // At the start and the end of the run some sections have no sample at a step: they step
    // anyway and then take their state back, so each section meets exactly its samples in order.
    // What such a lane passes on is read by no section that has a sample.
    auto maskedStep = [&] (int t)
    {
        Lanes in[vectors];
        inputs (in, t < numSamples ? left[t] : 0.0f, t < numSamples ? right[t] : 0.0f);
        const LaneInts now { t, t, t, t };
        const LaneInts first { t - numSamples, t - numSamples, t - numSamples, t - numSamples };

        for (int v = 0; v < vectors; ++v)
        {
            const LaneInts section { 2 * v, 2 * v, 2 * v + 1, 2 * v + 1 };
            const LaneInts running = (section <= now) & (section > first);
            const LaneSections before = lanes[v];
            out[v] = tickLanes (lanes[v], in[v]);
            lanes[v].x1 = laneBlend (running, lanes[v].x1, before.x1);
            lanes[v].x2 = laneBlend (running, lanes[v].x2, before.x2);
            lanes[v].y1 = laneBlend (running, lanes[v].y1, before.y1);
            lanes[v].y2 = laneBlend (running, lanes[v].y2, before.y2);
        }

        if (t >= last)
        {
            left[t - last] = out[vectors - 1][2];
            right[t - last] = out[vectors - 1][3];
        }
    };

    const int end = numSamples + last;
    int t = 0;
    for (; t < last; ++t)
        maskedStep (t);

    for (; t < numSamples; ++t)
    {
        Lanes in[vectors];
        inputs (in, left[t], right[t]);
        for (int v = 0; v < vectors; ++v)
            out[v] = tickLanes (lanes[v], in[v]);
        left[t - last] = out[vectors - 1][2];
        right[t - last] = out[vectors - 1][3];
    }

    for (; t < end; ++t)
        maskedStep (t);

    for (int v = 0; v < vectors; ++v)
        storeLanes (lanes[v], sections + 2 * v);
}

} // namespace

// Eight sections at a time, then the even rest, then one.
void runBiquadChainPair (const BiquadSectionPair* sections, int count, float* left, float* right, int numSamples) noexcept
{
    int next = 0;
    for (; next + 7 < count; next += 8)
        runSkewedSectionsBlock<4> (sections + next, left, right, numSamples);
    switch ((count - next) / 2)
    {
        case 3: runSkewedSectionsBlock<3> (sections + next, left, right, numSamples); next += 6; break;
        case 2: runSkewedSectionsBlock<2> (sections + next, left, right, numSamples); next += 4; break;
        case 1: runSkewedSectionsBlock<1> (sections + next, left, right, numSamples); next += 2; break;
        default: break;
    }
    if (next < count)
        runSectionBlock (sections[next], left, right, numSamples);
}


#pragma once

// Four-lane helpers shared by the reverbs' comb network and the Advanced Reverb's lines; not part
// of the modules' interface.

#include <cstdint>
#include <cstring>

namespace ReverbLanes
{
// The longest run the network and the reverbs take in one go; longer runs are cut into these.
inline constexpr int kMaxRun = 64;

// Four values side by side (four combs of one channel, or four lines).
using Lanes = float __attribute__ ((vector_size (16)));

inline Lanes loadLanes (const float* from) noexcept
{
    Lanes v;
    std::memcpy (&v, from, sizeof (v));
    return v;
}

inline void storeLanes (float* to, Lanes v) noexcept
{
    std::memcpy (to, &v, sizeof (v));
}

using LaneBits = uint32_t __attribute__ ((vector_size (16)));
using LaneInts = int32_t __attribute__ ((vector_size (16)));

// Lane by lane: `taken` where the mask (a lane comparison) holds, `otherwise` elsewhere.
inline Lanes select (LaneInts mask, Lanes taken, Lanes otherwise) noexcept
{
    const auto m = (LaneBits) mask;
    return (Lanes) (((LaneBits) taken & m) | ((LaneBits) otherwise & ~m));
}

// std::floor lane by lane, for values within +-2^31.
inline Lanes laneFloor (Lanes x) noexcept
{
    const Lanes truncated = __builtin_convertvector (__builtin_convertvector (x, LaneInts), Lanes);
    return truncated - select (truncated > x, Lanes { 1.0f, 1.0f, 1.0f, 1.0f }, Lanes {});
}

// Rows become columns: four combs' runs of four samples become four samples' sets of four combs,
// and back.
inline void transpose (Lanes& a, Lanes& b, Lanes& c, Lanes& d) noexcept
{
    const Lanes ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const Lanes ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const Lanes cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const Lanes cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
}

// A value nudged through 0.1 and back: anything below about 7e-9 becomes 0, so a dying tail never
// turns into denormals, and larger values keep the bits that survive the round trip.
template <typename Value>
inline Value flushTiny (Value x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}
} // namespace ReverbLanes

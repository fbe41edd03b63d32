#pragma once

#include "engine/ScopeRing.h"

#include <array>
#include <cmath>

// How the analysis views read the engine's display rings: the write position once, then the
// entries relative to it, a value that is not a number reading as 0.
namespace Thudvane
{
inline float ringSample (const ScopeRing& ring, int index) noexcept
{
    const float v = ring.read (index);
    return std::isfinite (v) ? v : 0.0f;
}

// A ring's entries as last read, oldest first. The write position alone cannot say whether a
// ring moved: a whole turn of it between two readings (4096 samples, two blocks at 96 kHz) leaves
// it where it was. So the entries are compared; while they stay the same, whatever is drawn from
// them stays too.
class RingSnapshot
{
public:
    // Reads the ring; true when its entries differ from the last reading (always the first time).
    bool refresh (const ScopeRing& ring) noexcept
    {
        const auto& entries = buffers[(size_t) current];
        auto& reading = buffers[(size_t) (1 - current)];

        const int writeIndex = ring.getWriteIndex();
        for (int i = 0; i < ScopeRing::size; ++i)
            reading[(size_t) i] = ringSample (ring, writeIndex + i);

        if (taken && reading == entries)
            return false;

        // The reading becomes the entries: the two buffers swap roles, not their contents.
        current = 1 - current;
        taken = true;
        return true;
    }

    const float* data() const noexcept { return buffers[(size_t) current].data(); }

private:
    std::array<std::array<float, ScopeRing::size>, 2> buffers {};
    int current = 0;
    bool taken = false;
};
} // namespace Thudvane

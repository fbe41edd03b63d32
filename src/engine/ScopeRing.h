#pragma once

#include <algorithm>
#include <atomic>
#include <iterator>

// A ring of recent values written by the audio thread and copied by the views without a lock.
// writeIndex is the position the next value goes to.
//
// Its own header so the module families' state records (held inside SlotDsp, which the engine's
// header includes) can keep display rings of their own.
struct ScopeRing
{
    static constexpr int size = 4096;
    float samples[size] = {};
    std::atomic<int> writeIndex { 0 };

    void push (float value) noexcept
    {
        const int index = writeIndex.load (std::memory_order_relaxed);
        samples[index] = value;
        writeIndex.store ((index + 1) & (size - 1), std::memory_order_release);
    }

    void clear() noexcept
    {
        std::fill (std::begin (samples), std::end (samples), 0.0f);
        writeIndex.store (0, std::memory_order_release);
    }
};

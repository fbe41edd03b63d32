#pragma once

#include <atomic>

// A ring of recent values written by the audio thread and copied by the views without a lock.
// writeIndex is the position the next value goes to.
//
// Its own header so the module families' state records (held inside SlotDsp, which the engine's
// header includes) can keep display rings of their own.
//
// Every slot holds many rings, of which a patch uses a few, so the entries live in zero pages
// from a shared pool rather than inside the ring: a ring that is never written never becomes
// resident. Construction, destruction and clear() belong to the host thread.
struct ScopeRing
{
    static constexpr int size = 4096;

    ScopeRing();
    ~ScopeRing();
    ScopeRing (const ScopeRing&) = delete;
    ScopeRing& operator= (const ScopeRing&) = delete;

    float* const samples;  // size entries
    std::atomic<int> writeIndex { 0 };

    void push (float value) noexcept
    {
        const int index = writeIndex.load (std::memory_order_relaxed);
        samples[index] = value;
        writeIndex.store ((index + 1) & (size - 1), std::memory_order_release);
    }

    // Every entry back to 0 (the pages go back to the system) and the write position to 0.
    void clear() noexcept;
};

#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

// A ring of recent values written by the audio thread and read by the views without a lock.
// writeIndex is the position the next value goes to; once the ring has wrapped it holds the oldest
// value. Entries and index are relaxed atomics (plain loads and stores on the usual targets), so a
// view reading while the audio thread writes is no data race; a reader may see values of two
// consecutive writes, which only ever affects one frame of a drawing.
//
// Readers use read() and getWriteIndex(), and getWriteCount() to learn whether anything changed.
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

    std::atomic<float>* const samples;  // size entries
    std::atomic<int> writeIndex { 0 };
    // Counts the changes of the entries (each push, write and clear), so that a reader that saw the
    // same count before knows the entries are as it read them. Wraps around.
    std::atomic<uint32_t> writeCount { 0 };

    void push (float value) noexcept
    {
        const int index = writeIndex.load (std::memory_order_relaxed);
        samples[index].store (value, std::memory_order_relaxed);
        writeIndex.store ((index + 1) & (size - 1), std::memory_order_relaxed);
        noteWrite();
    }

    // Pushes count values in order: the entries, the write index and the change count end as
    // count single pushes leave them, the count moved once after all the entries.
    void pushBlock (const float* values, int count) noexcept
    {
        // In at most two runs: up to the end of the ring, then from its start.
        const int index = writeIndex.load (std::memory_order_relaxed);
        for (int done = 0; done < count;)
        {
            const int at = (index + done) & (size - 1);
            const int run = std::min (count - done, size - at);
            for (int i = 0; i < run; ++i)
                samples[at + i].store (values[done + i], std::memory_order_relaxed);
            done += run;
        }
        writeIndex.store ((index + count) & (size - 1), std::memory_order_relaxed);
        writeCount.store (writeCount.load (std::memory_order_relaxed) + (uint32_t) count, std::memory_order_release);
    }

    // Writes one entry in place, for rings indexed by position rather than filled in order.
    void write (int index, float value) noexcept
    {
        samples[index & (size - 1)].store (value, std::memory_order_relaxed);
        noteWrite();
    }

    // The entry at index, taken modulo size.
    float read (int index) const noexcept
    {
        return samples[index & (size - 1)].load (std::memory_order_relaxed);
    }

    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_relaxed); }

    // One writer: a load and a store, no read-modify-write. Released after the entries it counts.
    void noteWrite() noexcept { writeCount.store (writeCount.load (std::memory_order_relaxed) + 1, std::memory_order_release); }
    uint32_t getWriteCount() const noexcept { return writeCount.load (std::memory_order_acquire); }

    // Every entry back to 0 (the pages go back to the system) and the write position to 0.
    void clear() noexcept;
};

// The entries are handed out as zeroed pages and used as atomics in place.
static_assert (sizeof (std::atomic<float>) == sizeof (float) && std::atomic<float>::is_always_lock_free);

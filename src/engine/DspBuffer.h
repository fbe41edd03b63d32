#pragma once

#include "DspRegion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
 #define THUDVANE_DSPBUFFER_MMAP 1
#endif

// A float buffer for delay lines and other per-slot audio memory.
//
// Every slot sizes every family's buffers at prepare (hundreds of megabytes in all), but a slot
// only ever touches the buffers of its current module. The memory is therefore zero pages from
// the system, which never become resident until written: while a DspRegion::Scope is live (a
// slot's prepare), from that region; otherwise large blocks are mapped on their own and small
// ones come from the heap. (The C allocator would hand out recycled heap memory after a rate
// change and clear it, making it all resident.)
//
// Clearing is O(1): the buffer keeps the extent [0, valid) that holds data written since the
// last clear and reads everything beyond it as zero. A write past the extent first zeros the gap,
// so the buffer always behaves exactly as if clear() had zeroed all of it. This lets the silence
// reset and note-on restarts clear every slot within one sample without touching memory.
class DspBuffer
{
public:
    DspBuffer() = default;
    DspBuffer (const DspBuffer&) = delete;
    DspBuffer& operator= (const DspBuffer&) = delete;
    ~DspBuffer() { release(); }

    // Makes the buffer hold `size` zeros. Inside a DspRegion::Scope the memory always comes afresh
    // from that region; otherwise it is allocated only when the size changes.
    void allocate (size_t newSize)
    {
        if (auto* region = DspRegion::current())
        {
            release();

            if (newSize > 0)
            {
                samples = region->takeFloats (newSize);
                length = newSize;
                fromRegion = true;
            }
            return;
        }

        if (newSize == length && samples != nullptr && ! fromRegion)
        {
            clear();
            return;
        }

        release();

        if (newSize > 0)
        {
            samples = acquire (newSize);
            length = newSize;
        }
    }

    void clear() noexcept { valid = 0; }

    float read (size_t index) const noexcept { return index < valid ? samples[index] : 0.0f; }
    float operator[] (size_t index) const noexcept { return read (index); }

    void write (size_t index, float value) noexcept
    {
        if (index >= valid)
        {
            if (index > valid)
                std::memset (samples + valid, 0, (index - valid) * sizeof (float));
            valid = index + 1;
        }
        samples[index] = value;
    }

    // count values from index on, as count single writes leave the buffer; index + count must
    // not pass the size.
    void writeBlock (size_t index, const float* values, size_t count) noexcept
    {
        if (index + count > valid)
        {
            if (index > valid)
                std::memset (samples + valid, 0, (index - valid) * sizeof (float));
            valid = index + count;
        }
        std::memcpy (samples + index, values, count * sizeof (float));
    }

    // count values from index on, as count single reads give them; index + count must not pass
    // the size.
    void readBlock (size_t index, float* values, size_t count) const noexcept
    {
        const size_t held = index < valid ? std::min (count, valid - index) : 0;
        std::memcpy (values, samples + index, held * sizeof (float));
        std::fill (values + held, values + count, 0.0f);
    }

    // Every sample for plain reads and writes, for a kernel that walks the whole buffer over a run
    // of samples: the part beyond the written extent is zeroed first (once after each clear), so
    // the buffer reads as it would through read() and write().
    float* allSamples() noexcept
    {
        if (valid < length)
        {
            std::memset (samples + valid, 0, (length - valid) * sizeof (float));
            valid = length;
        }
        return samples;
    }

    size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }

private:
    static constexpr size_t mappedBytes = 64 * 1024; // from this size on, blocks are mapped

    static float* acquire (size_t count)
    {
        const size_t bytes = count * sizeof (float);
#if THUDVANE_DSPBUFFER_MMAP
        if (bytes >= mappedBytes)
        {
            void* block = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<float*> (block);
        }
#endif
        auto* block = static_cast<float*> (std::calloc (count, sizeof (float)));
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }

    void release() noexcept
    {
        if (samples != nullptr && ! fromRegion)
        {
#if THUDVANE_DSPBUFFER_MMAP
            if (length * sizeof (float) >= mappedBytes)
                munmap (samples, length * sizeof (float));
            else
#endif
                std::free (samples);
        }

        samples = nullptr;
        length = 0;
        valid = 0;
        fromRegion = false;
    }

    float* samples = nullptr;
    size_t length = 0;
    size_t valid = 0;
    bool fromRegion = false;  // the region owns the memory
};

#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// A float buffer for delay lines and other per-slot audio memory.
//
// Every slot sizes every family's buffers at prepare (hundreds of megabytes in all), but a slot
// only ever touches the buffers of its current module. The memory therefore comes from calloc:
// large blocks are fresh zero pages from the system, which never become resident until written.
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
    ~DspBuffer() { std::free (samples); }

    // Makes the buffer hold `size` zeros. Allocates only when the size changes.
    void allocate (size_t newSize)
    {
        if (newSize == length && samples != nullptr)
        {
            clear();
            return;
        }

        std::free (samples);
        samples = nullptr;
        length = 0;
        valid = 0;

        if (newSize > 0)
        {
            samples = static_cast<float*> (std::calloc (newSize, sizeof (float)));
            if (samples == nullptr)
                throw std::bad_alloc();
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

    size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }

private:
    float* samples = nullptr;
    size_t length = 0;
    size_t valid = 0;
};

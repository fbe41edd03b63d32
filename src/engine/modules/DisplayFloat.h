#pragma once

#include <atomic>

// A float that the audio thread keeps as running state and the views read while it changes: a
// relaxed atomic, so a reader sees either the old or the new value, never a torn one. On the audio
// thread a load or store costs what a plain float access does.
struct DisplayFloat
{
    std::atomic<float> value;

    DisplayFloat (float initial = 0.0f) noexcept : value (initial) {}
    DisplayFloat (const DisplayFloat&) = delete;
    DisplayFloat& operator= (const DisplayFloat&) = delete;

    float get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (float v) noexcept { value.store (v, std::memory_order_relaxed); }

    operator float() const noexcept { return get(); }
    DisplayFloat& operator= (float v) noexcept
    {
        set (v);
        return *this;
    }
};

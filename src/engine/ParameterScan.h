#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Reads a row of parameter values (every slot's kind, every matrix row's source) once each, as
// the engine does every sample, and tells which of them select something: bit i of the result is
// set when value i converts to a non-zero integer, that is unless |value| < 1 (a NaN converts to a
// non-zero integer as well). The values land in `values` for the callers that act on them.
template <int count>
inline uint64_t readNonZeroValues (std::atomic<float>* const (&pointers)[count], float (&values)[count]) noexcept
{
    static_assert (count % 4 == 0 && count <= 64);
    uint64_t nonZero = 0;

#if defined(__SSE2__)
    const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 one = _mm_set1_ps (1.0f);

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC unroll 16
#endif
    for (int i = 0; i < count; i += 4)
    {
        const __m128 four = _mm_setr_ps (pointers[i]->load (std::memory_order_relaxed),
                                         pointers[i + 1]->load (std::memory_order_relaxed),
                                         pointers[i + 2]->load (std::memory_order_relaxed),
                                         pointers[i + 3]->load (std::memory_order_relaxed));
        _mm_storeu_ps (values + i, four);
        const __m128 selects = _mm_cmpnlt_ps (_mm_and_ps (four, magnitudeMask), one);
        nonZero |= (uint64_t) (uint32_t) _mm_movemask_ps (selects) << i;
    }
#else
    for (int i = 0; i < count; ++i)
    {
        values[i] = pointers[i]->load (std::memory_order_relaxed);
        nonZero |= (uint64_t) ! (std::abs (values[i]) < 1.0f) << i;
    }
#endif

    return nonZero;
}

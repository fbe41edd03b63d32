#include "engine/ParameterScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The scan's answer must be the engine's old per-value test, (int) value != 0, wherever that
// conversion is defined, and "selects" for NaN and infinities (which the conversion turns into a
// non-zero integer on this platform).
TEST (ParameterScan, SelectsExactlyTheValuesThatConvertToNonZero)
{
    const float finite[] = { 0.0f, -0.0f, 0.5f, -0.5f, 0.99999994f, -0.99999994f, 1.0f, -1.0f, 1.0000001f, 2.0f,
                             5.0f, 63.0f, 63.9f, -7.0f, 1.0e-40f, -1.0e-40f, 1.0e9f, -1.0e9f };
    const float special[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    std::atomic<float> storage[64];
    std::atomic<float>* pointers[64];
    uint64_t expected = 0;

    for (int i = 0; i < 64; ++i)
    {
        pointers[i] = &storage[i];
        const bool isSpecial = i % 8 == 7;
        const float value = isSpecial ? special[(i / 8) % 4] : finite[i % 18];
        storage[i].store (value);
        const bool selects = isSpecial || (int) value != 0;
        expected |= (uint64_t) selects << i;
    }

    float values[64];
    EXPECT_EQ (readNonZeroValues (pointers, values), expected);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (std::memcmp (&values[i], &storage[i], sizeof (float)), 0) << i;  // read once, as is

    // A shorter row (the matrix's 16 sources) works alike.
    std::atomic<float>* rows[16];
    float rowValues[16];
    for (int i = 0; i < 16; ++i)
        rows[i] = &storage[i];
    EXPECT_EQ (readNonZeroValues (rows, rowValues), expected & 0xffffu);
}
} // namespace

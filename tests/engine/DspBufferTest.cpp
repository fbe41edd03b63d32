#include "engine/DspBuffer.h"

#include <gtest/gtest.h>

namespace
{
TEST (DspBuffer, ClearsInConstantTimeAndReadsAsIfZeroed)
{
    // Small blocks come from the heap, large ones are mapped; both behave alike.
    for (size_t length : { (size_t) 100, (size_t) 100000 })
    {
        SCOPED_TRACE (length);
        DspBuffer buffer;
        EXPECT_TRUE (buffer.empty());

        buffer.allocate (length);
        ASSERT_EQ (buffer.size(), length);
        for (size_t i = 0; i < length; i += length / 10)
            EXPECT_EQ (buffer[i], 0.0f);

        for (size_t i = 0; i < length; ++i)
            buffer.write (i, 1.0f + (float) i);
        EXPECT_EQ (buffer[length - 1], (float) length);

        // After a clear everything reads 0; a write far ahead leaves the gap at 0.
        buffer.clear();
        EXPECT_EQ (buffer[3], 0.0f);
        buffer.write (50, 7.0f);
        EXPECT_EQ (buffer[50], 7.0f);
        for (size_t i = 0; i < 50; ++i)
            ASSERT_EQ (buffer[i], 0.0f) << i;
        EXPECT_EQ (buffer[51], 0.0f);

        // Re-allocating at the same size clears; at another size it replaces the block.
        buffer.allocate (length);
        EXPECT_EQ (buffer[50], 0.0f);
        buffer.write (length - 1, 2.0f);
        buffer.allocate (length * 2);
        EXPECT_EQ (buffer.size(), length * 2);
        EXPECT_EQ (buffer[length - 1], 0.0f);

        buffer.allocate (0);
        EXPECT_TRUE (buffer.empty());
    }
}
} // namespace

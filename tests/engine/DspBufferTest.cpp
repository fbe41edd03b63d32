#include "engine/DspBuffer.h"

#include <gtest/gtest.h>

#include <vector>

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
// Runs written and read at once leave and give what as many single writes and reads do, also
// across the gap a write far past the held extent leaves.
TEST (DspBuffer, BlockWritesAndReadsMatchSingleOnes)
{
    struct Step
    {
        size_t index, count;
        bool clearFirst;
    };
    const Step steps[] = { { 0, 5, false }, { 3, 10, false }, { 40, 8, false }, { 20, 6, true },
                           { 90, 10, false }, { 0, 0, false }, { 10, 64, true } };

    DspBuffer blocks, singles;
    blocks.allocate (100);
    singles.allocate (100);
    float value = 1.0f;

    for (const auto& step : steps)
    {
        if (step.clearFirst)
        {
            blocks.clear();
            singles.clear();
        }

        std::vector<float> values (step.count);
        for (auto& v : values)
            v = value++;

        blocks.writeBlock (step.index, values.data(), step.count);
        for (size_t i = 0; i < step.count; ++i)
            singles.write (step.index + i, values[i]);

        for (size_t start : { (size_t) 0, (size_t) 17, (size_t) 60 })
        {
            std::vector<float> read (40, -1.0f);
            blocks.readBlock (start, read.data(), read.size());
            for (size_t i = 0; i < read.size(); ++i)
                ASSERT_EQ (read[i], singles[start + i]) << "after writing at " << step.index << ", read at " << start + i;
        }
    }
}
} // namespace

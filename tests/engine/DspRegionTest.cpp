#include "engine/DspBuffer.h"
#include "engine/DspRegion.h"
#include "engine/SlotDsp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
bool isAligned (const void* block)
{
    return reinterpret_cast<uintptr_t> (block) % 64 == 0;
}

TEST (DspRegion, HandsOutAlignedZeroedBlocksFromOneMapping)
{
    DspRegion region;
    std::vector<std::pair<float*, size_t>> blocks;

    // Sizes like a slot's: many small lines and a few long ones.
    for (size_t i = 0; i < 300; ++i)
    {
        const size_t count = i % 50 == 0 ? 200000 : 1 + (i * 37) % 3000;
        auto* block = region.takeFloats (count);
        ASSERT_TRUE (isAligned (block));
        for (size_t k = 0; k < count; k += 97)
            ASSERT_EQ (block[k], 0.0f);
        blocks.emplace_back (block, count);
    }

    EXPECT_EQ (region.numMappings(), 1u);

    // Each block is its own: filling one leaves its neighbours untouched.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::fill (blocks[i].first, blocks[i].first + blocks[i].second, (float) i);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        ASSERT_EQ (blocks[i].first[0], (float) i);
        ASSERT_EQ (blocks[i].first[blocks[i].second - 1], (float) i);
    }

    // Sealing keeps every block; the next take opens a second mapping.
    const auto taken = region.bytesTaken();
    region.seal();
    EXPECT_EQ (blocks[5].first[0], 5.0f);
    region.takeFloats (10);
    EXPECT_EQ (region.numMappings(), 2u);
    EXPECT_GE (region.bytesTaken(), taken + 10 * sizeof (float));

    region.release();
    EXPECT_EQ (region.numMappings(), 0u);
    EXPECT_EQ (region.bytesTaken(), 0u);
}

TEST (DspRegion, OnlyWrittenPagesBecomeResident)
{
    DspRegion region;
    auto* block = region.takeFloats (1 << 20);  // 4 MB
    EXPECT_EQ (region.residentBytes(), 0u);

    block[0] = 1.0f;
    block[(1 << 20) - 1] = 1.0f;
    EXPECT_GT (region.residentBytes(), 0u);
    EXPECT_LE (region.residentBytes(), 64u * 1024u);
}

TEST (DspRegion, ScopesRouteBufferAllocationsAndNest)
{
    DspRegion outer, inner;
    DspBuffer a, b, c;

    {
        const DspRegion::Scope outerScope (outer);
        a.allocate (1000);
        {
            const DspRegion::Scope innerScope (inner);
            b.allocate (1000);
        }
        c.allocate (1000);
    }

    EXPECT_EQ (DspRegion::current(), nullptr);
    EXPECT_GE (outer.bytesTaken(), 2000 * sizeof (float));
    EXPECT_GE (inner.bytesTaken(), 1000 * sizeof (float));
    EXPECT_LT (inner.bytesTaken(), 2000 * sizeof (float));

    // A buffer re-allocated at the same size inside a new scope gets fresh zeros, and memory of
    // its own once outside any scope.
    a.write (10, 3.0f);
    DspRegion next;
    {
        const DspRegion::Scope scope (next);
        a.allocate (1000);
    }
    EXPECT_EQ (a.read (10), 0.0f);
    outer.release();
    a.write (999, 1.0f);
    EXPECT_EQ (a.read (999), 1.0f);

    a.allocate (1000);  // no scope: its own block from now on
    next.release();
    a.write (999, 2.0f);
    EXPECT_EQ (a.read (999), 2.0f);
    EXPECT_EQ (a.read (998), 0.0f);
}

TEST (DspRegion, RegionAndBufferMoveTogether)
{
    DspRegion first;
    float* block = first.takeFloats (100);
    block[99] = 4.0f;

    DspRegion second (std::move (first));
    EXPECT_EQ (first.numMappings(), 0u);
    EXPECT_EQ (block[99], 4.0f);

    DspRegion third;
    third.takeFloats (10);
    third.absorb (std::move (second));
    EXPECT_EQ (third.numMappings(), 2u);
    EXPECT_EQ (block[99], 4.0f);
}

// A slot's prepare carves every family's buffers from one region and makes none of them
// resident; running a module makes resident only what that module writes; preparing again gives
// the pages back.
TEST (DspRegion, SlotPrepareKeepsBuffersOffTheResidentSet)
{
    auto slot = std::make_unique<SlotDsp>();
    slot->prepare (48000.0);

    EXPECT_EQ (slot->region.numMappings(), 1u);
    EXPECT_GT (slot->region.bytesTaken(), (size_t) 4 << 20);  // every family's lines, several MB at 48 kHz
    EXPECT_EQ (slot->region.residentBytes(), 0u);

    auto& line = slot->delays.delayLines[0];
    for (size_t i = 0; i < 48000; ++i)
        line.buffer.write (i, 0.5f);
    EXPECT_GE (slot->region.residentBytes(), 48000 * sizeof (float));
    EXPECT_LT (slot->region.residentBytes(), 48000 * sizeof (float) + (size_t) (64 << 10));

    slot->prepare (96000.0);
    EXPECT_EQ (slot->region.numMappings(), 1u);
    EXPECT_EQ (slot->region.residentBytes(), 0u);
    EXPECT_EQ (slot->delays.delayLines[0].buffer.read (10), 0.0f);
}
} // namespace

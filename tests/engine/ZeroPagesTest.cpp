/*
 * Checks that ring buffers and vectors start out reading as zero without using physical memory
 * until they are touched. The ring tests push past the end, write single entries and clear,
 * comparing the write position with the running count of changes. Later tests fill and destroy
 * many rings, build new ones and look at the memory they get. On Linux, residency is measured
 * through mincore, and those measurements have to come before any read of the entries.
 */
#include "engine/ScopeRing.h"
#include "engine/ZeroPageAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__linux__)
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace
{
#if defined(__linux__)
// Resident bytes of the pages that hold [data, data + bytes).
size_t residentBytes (const void* data, size_t bytes)
{
    // mincore needs a page-aligned start, so the range is widened to whole pages. With 4096-byte
    // pages, 100 bytes at address 5000 give begin 4096 and end 8192, hence one flag.
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = reinterpret_cast<uintptr_t> (data) / page * page;
    const auto end = (reinterpret_cast<uintptr_t> (data) + bytes + page - 1) / page * page;
    std::vector<unsigned char> flags ((end - begin) / page);
    if (mincore (reinterpret_cast<void*> (begin), end - begin, flags.data()) != 0)
        return 0;
    size_t total = 0;
    // Only the lowest bit of each flag reports residency; the others are reserved, so they are
    // masked off.
    for (auto flag : flags)
        total += (flag & 1) != 0 ? page : 0;
    return total;
}
#endif

TEST (ScopeRing, StartsEmptyPushesWrapsAndClears)
{
    ScopeRing ring;
    EXPECT_EQ (ring.writeIndex.load(), 0);
    EXPECT_EQ (ring.samples[0], 0.0f);
    EXPECT_EQ (ring.samples[ScopeRing::size - 1], 0.0f);

    // Push i stores i + 1. The last three pushes wrap onto entries 0 to 2, so entry 2 ends with
    // size + 3 while entry 3 keeps the 4 from the first pass.
    for (int i = 0; i < ScopeRing::size + 3; ++i)
        ring.push ((float) i + 1.0f);
    EXPECT_EQ (ring.writeIndex.load(), 3);
    EXPECT_EQ (ring.samples[2], (float) ScopeRing::size + 3.0f);
    EXPECT_EQ (ring.samples[3], 4.0f);

    ring.clear();
    EXPECT_EQ (ring.writeIndex.load(), 0);
    for (int i = 0; i < ScopeRing::size; ++i)
        ASSERT_EQ (ring.samples[i], 0.0f) << i;
}

// A whole ring's worth of pushes brings the write position back where it was, the count does not.
TEST (ScopeRing, WriteCountMovesWithEveryChangeOfTheEntries)
{
    ScopeRing ring;
    EXPECT_EQ (ring.getWriteCount(), 0u);

    for (int i = 0; i < ScopeRing::size; ++i)
        ring.push (0.5f);
    EXPECT_EQ (ring.getWriteIndex(), 0);
    EXPECT_EQ (ring.getWriteCount(), (uint32_t) ScopeRing::size);

    ring.write (7, 0.25f);
    EXPECT_EQ (ring.getWriteCount(), (uint32_t) ScopeRing::size + 1u);

    // Clearing counts as one change however many entries it zeroes, and it never resets the count,
    // which goes from size + 1 to size + 2.
    ring.clear();
    EXPECT_EQ (ring.getWriteIndex(), 0);
    EXPECT_EQ (ring.getWriteCount(), (uint32_t) ScopeRing::size + 2u);
}

TEST (ScopeRing, RingsHaveTheirOwnEntriesAndReusedEntriesStartAtZero)
{
    std::vector<std::unique_ptr<ScopeRing>> rings;
    for (int r = 0; r < 300; ++r)  // more than one pool chunk
    {
        rings.push_back (std::make_unique<ScopeRing>());
        // Each ring is filled with its own number, so storage shared between two rings would show
        // up as a wrong value below.
        for (int i = 0; i < ScopeRing::size; ++i)
            rings.back()->samples[i] = (float) r;
    }

    for (int r = 0; r < 300; ++r)
    {
        ASSERT_EQ (rings[(size_t) r]->samples[0], (float) r);
        ASSERT_EQ (rings[(size_t) r]->samples[ScopeRing::size - 1], (float) r);
    }

    // Entries given back by destroyed rings come out again as zeros, and are not resident until
    // touched. (Reading maps the system's zero page, which mincore counts, so look first.)
    rings.clear();
    for (int r = 0; r < 300; ++r)
        rings.push_back (std::make_unique<ScopeRing>());

#if defined(__linux__)
    EXPECT_EQ (residentBytes (rings[7]->samples, ScopeRing::size * sizeof (float)), 0u);
#endif

    for (const auto& ring : rings)
    {
        ASSERT_EQ (ring->samples[0], 0.0f);
        ASSERT_EQ (ring->samples[ScopeRing::size / 2], 0.0f);
        ASSERT_EQ (ring->samples[ScopeRing::size - 1], 0.0f);
    }
}

TEST (ZeroPageAllocator, ResizedVectorsHoldZerosWithoutBecomingResident)
{
    std::vector<float, ZeroPageAllocator<float>> large, small;
    // These 4 MiB span many pages; writing the zeros out during resize would make them resident.
    large.resize (1 << 20);
    small.resize (100);

#if defined(__linux__)
    EXPECT_EQ (residentBytes (large.data(), large.size() * sizeof (float)), 0u);
    // A single write may bring in one page at most.
    large[12345] = 1.0f;
    EXPECT_LE (residentBytes (large.data(), large.size() * sizeof (float)), (size_t) sysconf (_SC_PAGESIZE));
#endif

    EXPECT_EQ (large[0], 0.0f);
    EXPECT_EQ (large[(1 << 20) - 1], 0.0f);
    EXPECT_EQ (small[99], 0.0f);

    // Values given on construction are kept.
    large.assign (10, 2.5f);
    EXPECT_EQ (large[9], 2.5f);
}
} // namespace

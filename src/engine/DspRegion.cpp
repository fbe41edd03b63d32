/*
 * Hands out zeroed blocks by bumping an offset through a large reserved mapping, making address
 * space writable only as it is reached. Only the last mapping is ever open for more blocks: when
 * it is closed or too full, take() seals it and opens another. Blocks are never freed singly;
 * release() returns all the mappings together. A thread-local pointer, set and restored by Scope,
 * tells DspBuffer::allocate which region to draw from.
 */
#include "DspRegion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
 #include <unistd.h>
 #define THUDVANE_DSPREGION_MMAP 1
#endif

namespace
{
constexpr size_t kAlignment = 64;
constexpr size_t kWritableStep = (size_t) 256 * 1024;  // fewer protection changes while buffers are handed out

thread_local DspRegion* currentRegion = nullptr;

// The integer division drops the remainder, so 100 with step 64 gives 128, while 128 stays 128 and
// 0 stays 0.
size_t roundUp (size_t value, size_t step) noexcept
{
    return (value + step - 1) / step * step;
}

size_t pageSize() noexcept
{
#if THUDVANE_DSPREGION_MMAP
    static const size_t size = (size_t) sysconf (_SC_PAGESIZE);
    return size;
#else
    return 4096;
#endif
}
} // namespace

// The open flag must move along with the mappings: left true on the emptied source, its next
// take() would call back() on an empty vector.
DspRegion::DspRegion (DspRegion&& other) noexcept
    : mappings (std::move (other.mappings)), lastIsOpen (std::exchange (other.lastIsOpen, false))
{
    other.mappings.clear();
}

DspRegion& DspRegion::operator= (DspRegion&& other) noexcept
{
    if (this != &other)
    {
        // Unmaps the blocks held so far; overwriting the vector alone would lose their addresses
        // and leak them.
        release();
        mappings = std::move (other.mappings);
        other.mappings.clear();
        lastIsOpen = std::exchange (other.lastIsOpen, false);
    }
    return *this;
}

void DspRegion::openMapping (size_t minimumBytes)
{
    seal();
    mappings.reserve (mappings.size() + 1);  // so the push below cannot throw after the mapping exists

#if THUDVANE_DSPREGION_MMAP
    // Address space only: no page is committed until it is made writable, none is resident until
    // it is written.
    const size_t reserve = std::max (reservationBytes, roundUp (minimumBytes, pageSize()));
    void* base = mmap (nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    mappings.push_back ({ static_cast<std::byte*> (base), reserve, 0, 0 });
#else
    void* base = std::calloc (1, minimumBytes + kAlignment);
    if (base == nullptr)
        throw std::bad_alloc();
    mappings.push_back ({ static_cast<std::byte*> (base), minimumBytes + kAlignment, minimumBytes + kAlignment, 0 });
#endif
    lastIsOpen = true;
}

void* DspRegion::take (size_t bytes)
{
    bytes = std::max<size_t> (bytes, 1);

    // Where the block would start in the open mapping, aligned.
    auto alignedStart = [] (const Mapping& mapping) noexcept
    {
        // Rounds the absolute address, not the offset, because a heap base need not be a multiple
        // of 64. With an aligned base and 100 bytes used, the next block starts at 128.
        const auto base = reinterpret_cast<uintptr_t> (mapping.base);
        return (size_t) (roundUp (base + mapping.used, kAlignment) - base);
    };

    // The extra alignment bytes ensure that the block still fits after its start is rounded up.
    if (! lastIsOpen || alignedStart (mappings.back()) + bytes > mappings.back().reserved)
        openMapping (bytes + kAlignment);

    auto& last = mappings.back();
    const auto start = alignedStart (last);
    const auto end = start + bytes;

#if THUDVANE_DSPREGION_MMAP
    if (end > last.writable)
    {
        // Grows by at least one step: a first take of 1000 bytes makes 256 KiB writable, so later
        // small takes need no system call. A larger block extends as far as its own end.
        const auto writable = std::min (last.reserved, roundUp (std::max (end, last.writable + kWritableStep), pageSize()));
        if (mprotect (last.base + last.writable, writable - last.writable, PROT_READ | PROT_WRITE) != 0)
            throw std::bad_alloc();
        last.writable = writable;
    }
#endif

    last.used = end;
    return last.base + start;
}

void DspRegion::seal() noexcept
{
    if (! lastIsOpen)
        return;

    lastIsOpen = false;

#if THUDVANE_DSPREGION_MMAP
    auto& last = mappings.back();
    // Keeps whole pages only: with 4096-byte pages, 5000 used bytes keep 8192.
    const auto keep = roundUp (last.used, pageSize());

    if (keep < last.reserved)
    {
        munmap (last.base + keep, last.reserved - keep);
        last.reserved = keep;
        last.writable = std::min (last.writable, keep);
    }

    // Nothing was handed out, as when the first mprotect failed, so the whole range is already
    // unmapped and its record must go.
    if (last.reserved == 0)
        mappings.pop_back();
#endif
}

void DspRegion::absorb (DspRegion&& other)
{
    if (&other == this)
        return;

    // Both are sealed first, since the last mapping changes here and an open flag would then refer
    // to the wrong one. Reserving before the insert means that running out of memory leaves each
    // region owning its own mappings.
    seal();
    other.seal();
    mappings.reserve (mappings.size() + other.mappings.size());
    mappings.insert (mappings.end(), other.mappings.begin(), other.mappings.end());
    other.mappings.clear();
}

void DspRegion::release() noexcept
{
    for (const auto& mapping : mappings)
    {
#if THUDVANE_DSPREGION_MMAP
        munmap (mapping.base, mapping.reserved);
#else
        std::free (mapping.base);
#endif
    }

    mappings.clear();
    lastIsOpen = false;
}

size_t DspRegion::bytesTaken() const noexcept
{
    // Counts alignment gaps too: two takes of 100 bytes from an aligned base come to 228.
    size_t total = 0;
    for (const auto& mapping : mappings)
        total += mapping.used;
    return total;
}

size_t DspRegion::residentBytes() const
{
    size_t total = 0;

#if THUDVANE_DSPREGION_MMAP
    const auto page = pageSize();
    std::vector<unsigned char> flags;

    for (const auto& mapping : mappings)
    {
        if (mapping.writable == 0)
            continue;

        // One flag byte per page, whose lowest bit says whether the page is resident. A mapping
        // whose query fails adds nothing.
        flags.assign ((mapping.writable + page - 1) / page, 0);
       #if defined(__APPLE__)
        auto* vector = reinterpret_cast<char*> (flags.data());
       #else
        auto* vector = flags.data();
       #endif
        if (mincore (mapping.base, mapping.writable, vector) != 0)
            continue;

        for (auto flag : flags)
            total += (flag & 1) != 0 ? page : 0;
    }
#endif

    return total;
}

//==============================================================================
DspRegion::Scope::Scope (DspRegion& region) noexcept : previous (currentRegion)
{
    currentRegion = &region;
}

DspRegion::Scope::~Scope()
{
    // Restoring the saved pointer is what makes nesting work, so scopes must end in the reverse
    // order of their creation, on the thread that made them.
    currentRegion = previous;
}

DspRegion* DspRegion::current() noexcept
{
    return currentRegion;
}

#pragma once

#include <cstddef>
#include <vector>

// Zero-filled memory for the audio buffers of one module slot, carved out of as few system
// mappings as possible.
//
// A slot sizes the buffers of every module family at prepare, several megabytes, of which it
// only ever touches those of its current module. Memory handed out here comes straight from the
// system as zero pages, so a page becomes resident only when a buffer first writes to it. (Heap
// memory would not do: the C allocator clears recycled blocks itself, and even fresh small blocks
// share their pages with the allocator's own bookkeeping.)
//
// One mapping per slot rather than one per buffer keeps the process far below the system's limit
// on mappings: the region reserves a large range of address space without committing it, makes
// writable only what it hands out, and returns the unused rest when sealed.
//
// Host thread only; nothing here may run on the audio thread.
class DspRegion
{
public:
    DspRegion() = default;
    ~DspRegion() { release(); }

    DspRegion (DspRegion&& other) noexcept;
    DspRegion& operator= (DspRegion&& other) noexcept;
    DspRegion (const DspRegion&) = delete;
    DspRegion& operator= (const DspRegion&) = delete;

    // `bytes` of zeros, aligned to a cache line, valid until the region is released or destroyed.
    // Throws std::bad_alloc when the system refuses the memory.
    void* take (size_t bytes);

    float* takeFloats (size_t count) { return static_cast<float*> (take (count * sizeof (float))); }

    // Returns the reserved but unused address space of the current mapping; the next take starts
    // a new mapping.
    void seal() noexcept;

    // Takes over the other region's mappings (which stay valid) without giving up its own.
    void absorb (DspRegion&& other);

    // Unmaps everything; every block taken becomes invalid.
    void release() noexcept;

    size_t bytesTaken() const noexcept;
    size_t numMappings() const noexcept { return mappings.size(); }

    // Bytes of the region's pages that are resident now (0 where the system cannot tell).
    size_t residentBytes() const;

    // While a Scope lives on a thread, DspBuffer::allocate on that thread takes its memory from
    // the scope's region. Scopes nest; the innermost one counts.
    class Scope
    {
    public:
        explicit Scope (DspRegion& region) noexcept;
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        DspRegion* previous;
    };

    // The region of the innermost live Scope on this thread, or null.
    static DspRegion* current() noexcept;

    // Address space one mapping reserves up front; a larger request gets a mapping of its own size.
    static constexpr size_t reservationBytes = (size_t) 1 << 30;

private:
    struct Mapping
    {
        std::byte* base = nullptr;
        size_t reserved = 0;  // bytes of address space held
        size_t writable = 0;  // bytes from base on made readable and writable
        size_t used = 0;      // bytes handed out
    };

    std::vector<Mapping> mappings;
    bool lastIsOpen = false;  // the last mapping still has reserved space to hand out

    void openMapping (size_t minimumBytes);
};

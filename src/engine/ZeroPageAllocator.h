#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
 #define THUDVANE_ZEROPAGE_MMAP 1
#endif

// An allocator for large, mostly unused arrays of plain values (the output capture): storage
// comes from the system as zero pages, and a new element is left as the zero it already holds
// instead of being written. Resizing a fresh vector therefore costs no resident memory until
// elements are actually written. Only for types whose zero bytes are the value 0.
template <typename T>
struct ZeroPageAllocator
{
    using value_type = T;

    ZeroPageAllocator() noexcept = default;
    template <typename U>
    ZeroPageAllocator (const ZeroPageAllocator<U>&) noexcept {}

    T* allocate (size_t count)
    {
        const size_t bytes = count * sizeof (T);
#if THUDVANE_ZEROPAGE_MMAP
        if (bytes >= mappedBytes)
        {
            void* block = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*> (block);
        }
#endif
        void* block = std::calloc (count, sizeof (T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*> (block);
    }

    void deallocate (T* block, size_t count) noexcept
    {
#if THUDVANE_ZEROPAGE_MMAP
        if (count * sizeof (T) >= mappedBytes)
        {
            munmap (block, count * sizeof (T));
            return;
        }
#endif
        std::free (block);
    }

    // A new element keeps the zero its storage holds.
    template <typename U>
    void construct (U* element) noexcept
    {
        ::new ((void*) element) U;
    }

    template <typename U, typename... Args>
    void construct (U* element, Args&&... args)
    {
        ::new ((void*) element) U (std::forward<Args> (args)...);
    }

    template <typename U>
    bool operator== (const ZeroPageAllocator<U>&) const noexcept { return true; }

private:
    static constexpr size_t mappedBytes = 64 * 1024;
};

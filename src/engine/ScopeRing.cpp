#include "ScopeRing.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
 #include <unistd.h>
 #define THUDVANE_SCOPERING_MMAP 1
#endif

namespace
{
// Blocks of ring entries carved from large zero-page mappings; a block given back is emptied
// (its pages returned to the system) and handed out again. One pool for the process, so an
// instance's thousand-odd rings cost a few mappings, not one each.
class RingBlockPool
{
public:
    static RingBlockPool& instance()
    {
        static auto* pool = new RingBlockPool();  // never destroyed: rings may outlive static destruction
        return *pool;
    }

    size_t blockBytes() const noexcept { return bytesPerBlock; }

    float* take()
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (freeBlocks.empty())
            addChunk();

        auto* block = freeBlocks.back();
        freeBlocks.pop_back();
        return static_cast<float*> (block);
    }

    void giveBack (float* block) noexcept
    {
        empty (block);
        const std::lock_guard<std::mutex> lock (mutex);
        freeBlocks.push_back (block);  // capacity reserved when the block's chunk was added
    }

    // The block reads as zeros again without its pages staying resident.
    void empty (float* block) const noexcept
    {
#if THUDVANE_SCOPERING_MMAP
        if (madvise (block, bytesPerBlock, MADV_DONTNEED) == 0)
            return;
#endif
        std::memset (block, 0, bytesPerBlock);
    }

private:
    static constexpr size_t blocksPerChunk = 64;

    size_t bytesPerBlock;
    std::mutex mutex;
    std::vector<void*> freeBlocks;
    size_t totalBlocks = 0;

    RingBlockPool()
    {
        size_t page = 4096;
#if THUDVANE_SCOPERING_MMAP
        page = (size_t) sysconf (_SC_PAGESIZE);
#endif
        const size_t bytes = ScopeRing::size * sizeof (float);
        bytesPerBlock = (bytes + page - 1) / page * page;
    }

    void addChunk()
    {
        freeBlocks.reserve (totalBlocks + blocksPerChunk);
        const size_t bytes = bytesPerBlock * blocksPerChunk;

#if THUDVANE_SCOPERING_MMAP
        void* chunk = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (chunk == MAP_FAILED)
            throw std::bad_alloc();
#else
        void* chunk = ::operator new (bytes, std::align_val_t { 64 });
        std::memset (chunk, 0, bytes);
#endif

        for (size_t i = blocksPerChunk; i-- > 0;)
            freeBlocks.push_back (static_cast<std::byte*> (chunk) + i * bytesPerBlock);
        totalBlocks += blocksPerChunk;
    }
};
} // namespace

ScopeRing::ScopeRing() : samples (reinterpret_cast<std::atomic<float>*> (RingBlockPool::instance().take())) {}

ScopeRing::~ScopeRing()
{
    RingBlockPool::instance().giveBack (reinterpret_cast<float*> (samples));
}

void ScopeRing::clear() noexcept
{
    RingBlockPool::instance().empty (reinterpret_cast<float*> (samples));
    writeIndex.store (0, std::memory_order_relaxed);
    noteWrite();
}

#include "ReleasePool.h"

namespace Thudvane
{

void ReleasePool::releaseUnused()
{
    std::vector<std::shared_ptr<const void>> unused;

    {
        const juce::ScopedLock sl (lock);
        const auto firstUnused = std::stable_partition (retired.begin(), retired.end(),
                                                        [] (const auto& object) { return object.use_count() > 1; });
        std::move (firstUnused, retired.end(), std::back_inserter (unused));
        retired.erase (firstUnused, retired.end());
    }

    // The memory goes here, outside the lock.
    unused.clear();
}

int ReleasePool::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) retired.size();
}

} // namespace Thudvane

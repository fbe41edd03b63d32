#include "ReleasePool.h"

#include <algorithm>

namespace Thudvane
{

void ReleasePool::retireShared (std::shared_ptr<const void> object)
{
    const auto sameObject = [&object] (const std::shared_ptr<const void>& held)
    {
        return ! held.owner_before (object) && ! object.owner_before (held);
    };

    const juce::ScopedLock sl (lock);

    // A second entry would hold a reference of its own, and the object would never be the
    // pool's alone.
    if (std::none_of (retired.begin(), retired.end(), sameObject))
        retired.push_back (std::move (object));
}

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

#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Thudvane
{

// Keeps shared objects that the patch model has replaced (sample buffers of up to 115 MB, curve
// tables) until nobody but the pool holds them, and then frees them on the message thread. The
// audio thread copies the model's pointers once per block; without the pool the block that drops
// its last copy would free the memory on the audio thread.
//
// An object is safe to free once the pool holds the only reference: the model no longer holds it,
// so no block can take a new copy. Several slots may share one object and retire it one after
// the other: the pool keeps it once, so its last reference is the pool's and it is freed.
class ReleasePool
{
public:
    ReleasePool() = default;
    ~ReleasePool() = default;

    template <typename T>
    void retire (std::shared_ptr<T> object)
    {
        if (object == nullptr)
            return;

        retireShared (std::shared_ptr<const void> (std::move (object)));
    }

    // Frees every object that only the pool still holds. Message thread.
    void releaseUnused();

    int size() const;

private:
    void retireShared (std::shared_ptr<const void> object);

    juce::CriticalSection lock;
    std::vector<std::shared_ptr<const void>> retired;

    JUCE_DECLARE_NON_COPYABLE (ReleasePool)
};

} // namespace Thudvane

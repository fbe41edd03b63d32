#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <thread>

// Holds the processor's patch lock on another thread for as long as it lives, as a host saving or
// restoring the state would.
class PatchLockHolder
{
public:
    explicit PatchLockHolder (ThudvaneAudioProcessor& processor)
        : holder ([this, &processor]
                  {
                      const juce::ScopedLock lock (processor.patchLock);
                      held = true;
                      while (! release)
                          std::this_thread::yield();
                  })
    {
        while (! held)
            std::this_thread::yield();
    }

    ~PatchLockHolder()
    {
        release = true;
        holder.join();
    }

private:
    std::atomic<bool> held { false }, release { false };
    std::thread holder;
};

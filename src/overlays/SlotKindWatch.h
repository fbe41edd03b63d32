#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Whether a slot still holds the module an editor was opened for: its kind and, for Utility and
// Dynamics slots, its sub-kind. Undo, automation, a preset or a swap can turn the slot into
// another module under an open editor, which then closes.
namespace Thudvane
{
class SlotKindWatch
{
public:
    // Notes the slot's module now.
    void attach (juce::AudioProcessorValueTreeState& state, int slot);
    void detach() noexcept;

    // True once the slot's kind or sub-kind differs from what attach saw.
    bool hasChanged() const noexcept;

private:
    int subKind (int kind) const noexcept;

    std::atomic<float>* kindValue = nullptr;
    std::atomic<float>* utilKindValue = nullptr;
    std::atomic<float>* dynKindValue = nullptr;
    int attachedKind = -1;
    int attachedSubKind = -1;
};
} // namespace Thudvane

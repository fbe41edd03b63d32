#pragma once

#include "canvas/CanvasTypes.h"
#include "canvas/ModuleFeatures.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

class ThudvaneAudioProcessor;

// The patch as the canvas sees it, read live from the processor at every call: slot kinds from
// the parameters (through atomic pointers looked up once per slot), card state from LAYOUT (read
// under the processor's patch lock), and the rules that decide which cards and cables a view shows.
//
// A view is Main (-1) or a group's group-in slot. Every operation that takes a view first resolves
// it: a view that names no group-in (the slot was changed by the host, undo or a restore) is Main.
// Saved group ties are outside input too: a card whose "groupId" names no group-in is a Main card.
class CanvasModel
{
public:
    explicit CanvasModel (ThudvaneAudioProcessor& processor);

    ThudvaneAudioProcessor& getProcessor() const noexcept { return processor; }

    //==============================================================================
    // Slot parameters. A slot outside 0 .. 63 reads as empty.
    int getKind (int slot) const noexcept;

    // The kind's own selector (filter type, distortion curve, dynamics kind, utility kind, EQ
    // mode); 0 for an empty slot.
    int getSub (int slot) const noexcept;

    ModuleFeatures getFeatures (int slot) const noexcept { return moduleFeatures (getKind (slot), getSub (slot)); }

    bool isGroupIn (int slot) const noexcept;
    bool isGroupOut (int slot) const noexcept;

    // The slot parameters a card draws besides its knobs, read raw (a slot outside 0 .. 63 reads 0).
    enum class CardValue
    {
        bypass, stack, reverbMode, phaserFreeze,
        delaySync, phaserSync, reverserSync, volShaperSync, flangerSync,
        reverbTrigger, advReverbTrigger, pitchEnvTrigger, noteRetrigger, dualFilterLink,
        count
    };

    float getCardValue (int slot, CardValue value) const noexcept;

    // The tempo switch of the slot's module (Delay, Phaser, Reverser, Volume Shaper, Flanger); false
    // for every other module.
    bool isSynced (int slot) const noexcept;

    // What decides which controls a card shows: 1000 kind + 10 sub-kind + sync. Three parameter
    // reads; 0 for an empty slot.
    int getBindingKey (int slot) const noexcept;

    //==============================================================================
    // LAYOUT. Readers give the default for a missing key or a slot outside 0 .. 63.
    bool isCollapsed (int slot) const;
    bool isLocked (int slot) const;
    bool isOutputCollapsed() const;

    // "groupId<slot>" as stored; -1 when absent.
    int getGroupId (int slot) const;

    // The group the card belongs to: its "groupId" when that names a group-in, else -1 (Main).
    // A group-in itself belongs to Main.
    int getGroupOf (int slot) const;

    // "groupOutSlot<slot>" of a group-in; -1 when absent.
    int getGroupOutSlot (int groupSlot) const;

    // Sets "groupId<slot>" (a negative group removes it), with undo, into the caller's transaction.
    void setGroupId (int slot, int groupSlot);

    // The stored top-left of a slot's card, or of the audio input (-1) or output (64) node; empty
    // when the node has none the canvas can use.
    std::optional<juce::Point<int>> getStoredPosition (int node) const;

    //==============================================================================
    // Views.
    int resolveView (int openGroupSlot) const noexcept;

    bool isVisibleInView (int node, int openGroupSlot) const;
    bool hasVisibleOutput (int node, int openGroupSlot) const;
    bool isCableVisible (const PatchCable& cable, int openGroupSlot) const;

    // Main, then every group-in slot in ascending order.
    std::vector<GroupTab> getGroupTabs() const;

    //==============================================================================
    // Splices a module into a cable: source -> slot on the cable's port at amount 0, then slot ->
    // destination at the cable's amount. Runs inside the caller's open transaction and leaves its
    // name as it was. A stale index, a cable with bad ends or a slot outside 0 .. 63 do nothing.
    void insertModuleIntoCable (int slot, int cableIndex);

    // The name a splice gives its step when the caller's step is still empty.
    static constexpr const char* insertModuleStepName = "Insert module";

private:
    struct SlotKeys
    {
        juce::Identifier x, y, collapsed, locked, groupId, groupOutSlot;
    };

    struct SlotParameters
    {
        std::atomic<float>* kind = nullptr;
        std::array<std::atomic<float>*, 6> subByKind {}; // index = kind; entry 0 unused
        std::array<std::atomic<float>*, (size_t) CardValue::count> cardValues {};
    };

    juce::var readLayout (const juce::Identifier& key) const;

    ThudvaneAudioProcessor& processor;
    std::array<SlotKeys, kNumSlotNodes> slotKeys;
    std::array<SlotParameters, kNumSlotNodes> slotParameters;
};

// "groupName<slot>" of a group-in slot; empty when absent.
juce::String getGroupName (ThudvaneAudioProcessor& processor, int groupSlot);

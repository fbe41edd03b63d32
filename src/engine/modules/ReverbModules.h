#pragma once

class ModuleEngine;

// Reverb (4) and Advanced Reverb (27).
//
// The state lives in every slot's SlotDsp as `reverbs`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct ReverbFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processReverb (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processAdvancedReverb (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnReverbs (ModuleEngine& engine, int slot) noexcept;

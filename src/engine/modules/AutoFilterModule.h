#pragma once

class ModuleEngine;

// AutoFilter utility (19).
//
// The state lives in every slot's SlotDsp as `autoFilter`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct AutoFilterState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processAutoFilter (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnAutoFilter (ModuleEngine& engine, int slot) noexcept;

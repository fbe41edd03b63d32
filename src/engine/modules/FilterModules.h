#pragma once

class ModuleEngine;

// Filter kind (1) and the Dual Filter utility (20), with their shared filter sections.
//
// The state lives in every slot's SlotDsp as `filters`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct FilterFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processFilterKind (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDualFilter (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnFilterFamily (ModuleEngine& engine, int slot) noexcept;

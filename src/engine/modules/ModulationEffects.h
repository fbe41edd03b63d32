#pragma once

class ModuleEngine;

// Phaser (7), Chorus (8) and Flanger (22).
//
// The state lives in every slot's SlotDsp as `modulationEffects`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct ModulationEffectsState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processPhaser (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processChorus (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processFlanger (ModuleEngine& engine, int slot, int channel, float x) noexcept;

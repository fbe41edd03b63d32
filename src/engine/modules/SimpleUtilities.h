#pragma once

class ModuleEngine;

// Gain (0), Scope (6), Band Split (9), DC Filter (15), Volume Shaper (16) and Group Out (26).
//
// The state lives in every slot's SlotDsp as `simple`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct SimpleUtilityState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processGain (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processScope (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processBandSplit (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDcFilter (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processVolumeShaper (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processGroupOut (ModuleEngine& engine, int slot, int channel, float x) noexcept;

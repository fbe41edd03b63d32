#pragma once

class ModuleEngine;

// Delay (3), Sample Delay (13) and Reverser (14).
//
// The state lives in every slot's SlotDsp as `delays`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct DelayFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDelay (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processSampleDelay (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processReverser (ModuleEngine& engine, int slot, int channel, float x) noexcept;

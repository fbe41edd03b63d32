#pragma once

class ModuleEngine;

// Sub Generator (30) and Fundamental Booster (32).
//
// The state lives in every slot's SlotDsp as `generators`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct GeneratorFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processFundamentalBooster (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processSubGenerator (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

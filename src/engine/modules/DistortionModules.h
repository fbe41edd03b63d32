#pragma once

class ModuleEngine;

// Distortion kind (2) and the Clip Distortion (17), PhatFilter (18), Waveshaper (23) and Bitcrusher (28) utilities.
//
// The state lives in every slot's SlotDsp as `distortion`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct DistortionFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDistortionKind (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processClipDistortion (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processPhatFilter (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processWaveshaper (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processBitcrusher (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnDistortionFamily (ModuleEngine& engine, int slot) noexcept;

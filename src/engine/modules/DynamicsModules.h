#pragma once

class ModuleEngine;

// Dynamics kind (3): Easy Compressor, Transient Shaper, Limiter, Gate, Clipper, Advanced Compressor and OTT.
//
// The state lives in every slot's SlotDsp as `dynamics`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct DynamicsFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDynamicsKind (ModuleEngine& engine, int slot, int channel, float x) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnDynamics (ModuleEngine& engine, int slot) noexcept;

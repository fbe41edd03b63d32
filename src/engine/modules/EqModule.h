#pragma once

class ModuleEngine;

// EQ kind (5).
//
// The state lives in every slot's SlotDsp as `eq`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct EqState
{
    void prepare (double sampleRate);
    void reset();
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processEqKind (ModuleEngine& engine, int slot, int channel, float x) noexcept;

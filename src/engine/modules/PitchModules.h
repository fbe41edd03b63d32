#pragma once

class ModuleEngine;

// Pitch Envelope (24), Detuner (29) and Pitch Shift (31).
//
// The state lives in every slot's SlotDsp as `pitch`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct PitchFamilyState
{
    void prepare (double sampleRate);
    void reset();
};

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processPitchEnvelope (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processDetuner (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processPitchShift (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnPitchEnvelope (ModuleEngine& engine, int slot) noexcept;

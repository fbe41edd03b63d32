#pragma once

class ModuleEngine;

// Pan (1), Stereo Width (2) and Mono Bass (21).
//
// The state lives in every slot's SlotDsp as `stereo`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct StereoUtilityState
{
    void prepare (double sampleRate);
    void reset();
};

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processPan (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processStereoWidth (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processMonoBass (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

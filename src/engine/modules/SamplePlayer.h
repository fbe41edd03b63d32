#pragma once

class ModuleEngine;

// Sample player utility (10).
//
// The state lives in every slot's SlotDsp as `samplePlayer`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
struct SamplePlayerState
{
    void prepare (double sampleRate);
    void reset();

    double position = 0.0;  // play position in source frames; the block loop restarts it on MIDI notes
    bool playing = false;
};

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processSamplePlayer (ModuleEngine& engine, int slot, float& left, float& right) noexcept;

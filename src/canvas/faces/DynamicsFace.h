#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

class PatchCanvasComponent;

// The Dynamics card's face, by its type: the compressors' threshold split with a bar of the gain
// reduction, the OTT mode's three band columns, or a one-line reading with a meter bar for the
// Transient Shaper, Limiter, Gate and Clipper. It shows the engine's meters live; the texts and
// geometry below are pure functions of the values read.

// The engine's meters of one slot (channel 0) and the two parameters the faces read. Values
// that are no number are read as 0.
struct DynamicsMeters
{
    float gainReductionDb = 0.0f;                // compressor, 0 or negative
    float transientFast = 0.0f, transientSlow = 0.0f;
    float limiterGain = 1.0f;
    float gateGain = 0.0f;
    std::array<float, 3> ottLevels {};           // LOW, MID, HIGH: |down gain| + |up gain| in dB
};

// Which face a Dynamics card shows.
enum class DynamicsFaceType
{
    compressor, ott, reading
};

DynamicsFaceType dynamicsFaceType (int dynKind, float advancedMode) noexcept;

// The Transient Shaper, Limiter, Gate and Clipper reading: the text and the bar's level (0 .. 1).
struct DynamicsReading
{
    juce::String text;
    float level = 0.0f;
};

DynamicsReading dynamicsReading (int dynKind, const DynamicsMeters& meters, float ceilingDb);

// The reading bar's filled width for a level on a card area.
int dynamicsReadingBarWidth (juce::Rectangle<int> area, float level) noexcept;

// The compressor face: the threshold's x, the width of the gain reduction bar (24 dB fills the
// region right of the threshold) and its texts.
float compressorThresholdX (juce::Rectangle<int> area, float thresholdDb) noexcept;
float compressorBarWidth (juce::Rectangle<int> area, float thresholdDb, float gainReductionDb) noexcept;
juce::String compressorReductionText (float gainReductionDb);
juce::String compressorThresholdText (float thresholdDb);

// The threshold's value under its line: a 40 x 11 box centred on the line near the graph's foot,
// kept clear of the port symbols and cable handles at the card's edges.
juce::Rectangle<int> compressorThresholdLabelBounds (juce::Rectangle<int> area, float thresholdDb) noexcept;

// The OTT face's column of a band (0 LOW, 1 MID, 2 HIGH) and its level's height (24 dB fills it).
juce::Rectangle<int> ottColumn (juce::Rectangle<int> area, int band) noexcept;
int ottLevelHeight (float levelDb) noexcept;

// The slot's meters as the engine left them.
DynamicsMeters readDynamicsMeters (PatchCanvasComponent& canvas, int slot);

void drawDynamicsFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 dynamicsFaceDisplayState (PatchCanvasComponent& canvas, int slot);

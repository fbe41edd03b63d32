#pragma once

#include "editor/ModulatorPlots.h"

#include <juce_graphics/juce_graphics.h>

// How the modulation panel draws, from the values it hands in: the parts that never change (one
// layer, cached by the panel), and the labels, plots, pad, lamp and matrix rows drawn over them.
// Panel coordinates, or the matrix content's for a matrix row.
namespace Thudvane::ModulationPainting
{
// Background, section boxes and titles, the pad's square and grid, the axis rows' badges, the
// modulator display's well, the matrix headers and the note-trigger caption.
void drawStaticLayer (juce::Graphics& g, int width);

// The mark of something that can be dragged onto a knob as a modulation source.
void drawSourceBadge (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

// A knob's caption above it and its value in a pill below it.
void drawKnobLabel (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& label,
                    const juce::String& valueText, juce::Colour colour);

void drawModulatorTabs (juce::Graphics& g, int selectedTab);

// A plotted line: a 4 px glow under a 1.8 px line, stroked once when the line changes.
struct Trace
{
    juce::Path glow, line;
    void stroke (const juce::Path& path);
};

void drawTrace (juce::Graphics& g, const Trace& trace);
void drawEnvelope (juce::Graphics& g, const ModulatorPlots::EnvelopePlot& plot, const juce::Path& fill, const Trace& trace);
void drawLfo (juce::Graphics& g, const Trace& trace);

// The "Division" caption over an LFO's division box, and the link to its drawn shape.
void drawDivisionCaption (juce::Graphics& g);
void drawEditShapeLink (juce::Graphics& g);

// The pad's cross-hair and dot, and an axis row's name and value.
void drawPadDot (juce::Graphics& g, float padX, float padY);
void drawPadAxisRow (juce::Graphics& g, int axis, const juce::String& name, float value);

// "MIDI" and the lamp, as bright as the flash (0..1).
void drawNoteLamp (juce::Graphics& g, float flash);

// One matrix row's band, polarity cell, Start / End cell ("" for none) and mix value pill.
void drawMatrixRow (juce::Graphics& g, int row, int contentWidth, bool bipolar, const juce::String& rangeText,
                    juce::Rectangle<int> mixKnob, double mixValue);

juce::Image makeSourceDragImage (const juce::String& label);
} // namespace Thudvane::ModulationPainting

#pragma once

#include <juce_graphics/juce_graphics.h>

// The small pill controls of the analysis views, drawn rather than made of components.
namespace Thudvane
{
// A stepper: a dark pill with "-" and "+" in its 22 px ends and the value between them in violet.
void drawAnalysisStepper (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label);

// A toggle: violet when active; a measuring progress (0 to 1, or negative for none) fills it from
// the left and lights its label.
void drawAnalysisToggle (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, bool active,
                         float progress);

// The pixels of a toggle lit by a progress.
int analysisToggleProgressWidth (juce::Rectangle<int> area, float progress);
} // namespace Thudvane

#pragma once

#include "editor/ModulationControls.h"

#include <array>

// The X-Y pad: the square sets both axes where it is pressed and dragged (values stay at the
// edge outside it); under it, a row per axis with its name and value. A value cell drags its axis
// (one unit per pixel, a quarter with shift) and asks for the value on a double click; a name is a
// modulation source, renamed when pressed and released on the spot. A held modifier makes the pad
// ignore a press.
class ModulationPadSection final : public Thudvane::ModulationSection
{
public:
    explicit ModulationPadSection (Thudvane::ModulationControls& controls);

    // The user's axis names ("" for none); repaints when they changed.
    void setAxisNames (const std::array<juce::String, 2>& names);

    // Repaints when an axis value changed since the last paint.
    void refresh();

    void showRenameDialog (int axis);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    juce::String axisLabel (int axis) const;
    void setPadFromMouse (juce::Point<float> panelPoint);

    std::array<juce::String, 2> axisNames;
    std::array<float, 2> painted { -1.0e9f, -1.0e9f };

    bool padDragging = false;
    int valueDragAxis = -1;
    float valueDragStart = 0.0f;
    juce::Point<int> valueDragOrigin;
};

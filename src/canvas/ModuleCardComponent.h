#pragma once

#include "canvas/PatchCanvasComponent.h"

// One node's card: a module slot, the audio input or the output. It holds no state of its own:
// it paints through the canvas's card painter (the frame and face under its controls, the swap,
// lock and bypass veils over them) and hands every mouse event to the canvas in canvas
// coordinates. Its tooltip is the canvas's at the pointer.
class PatchCanvasComponent::ModuleCardComponent final : public juce::Component,
                                                        public juce::TooltipClient
{
public:
    ModuleCardComponent (PatchCanvasComponent& owner, int nodeNumber);

    PatchCanvasComponent& canvas;
    const int node;

    // The header buttons and strips of a slot's card, as a press or the tooltip finds them.
    enum class Button
    {
        none,
        openEditor, // the editor strip of a module with a full editor, on an expanded card
        swap,
        bypass,
        lock,
        collapse,
        openGroup   // a group card's Open Group button, in the Main view on an expanded card
    };

    // The button or strip of this slot's card under a canvas point; none for the two fixed nodes.
    // card is the card's rectangle in the view (canvas coordinates). Each takes presses over at
    // least 20 x 20 about its middle.
    Button buttonAt (juce::Rectangle<int> card, juce::Point<int> canvasPoint) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    juce::String getTooltip() override { return canvas.getTooltip(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleCardComponent)
};

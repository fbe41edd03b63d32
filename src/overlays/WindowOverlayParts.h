#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class ThudvaneAudioProcessor;

// What the window-only editors (drawn curves, samples) share beyond the frame's geometry and mouse
// handling: cached panel images, the watch on their slot's module, their title and the record of
// what their timer repainted.
namespace Thudvane
{
// Parts of a panel drawn once and shown many times. The editors paint the dim around their panel
// and the panel's rounded ends every frame, and keep opaque parts of the panel (its body between
// the rounded ends, a graph's background) as images at the screen's pixel scale. Moving the panel
// moves the images; a change of the state they show invalidates them.
class OverlayPanelCache
{
public:
    // The body's area: the panel less its two rounded ends (the corner radius at either side).
    static juce::Rectangle<int> bodyOf (juce::Rectangle<int> panel, int cornerRadius);

    // Paints the frame around and at the ends of the panel: the dim over the whole component
    // outside the body, and the panel's fill (opaque) and outline there.
    static void paintAroundBody (juce::Graphics& g, juce::Rectangle<int> componentBounds, juce::Rectangle<int> panel,
                                 juce::Colour fill, juce::Colour outline, float cornerRadius, float outlineThickness);

    // Draws the cached part; painter draws in the component's coordinates (the graphics is clipped
    // to the area), opaquely, and runs only when the image is invalid or the area's size or the
    // pixel scale changed.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& painter);

    void invalidate() noexcept { valid = false; }
    void release() { image = {}; valid = false; }
    bool isValid() const noexcept { return valid; }

private:
    juce::Image image;
    float imageScale = 0.0f;
    bool valid = false;
};

// Whether a slot still holds the module an editor was opened for: its kind and, for Utility and
// Dynamics slots, its sub-kind. Undo, automation, a preset or a swap can turn the slot into
// another module under an open editor, which then closes.
class SlotKindWatch
{
public:
    // Notes the slot's module now.
    void attach (juce::AudioProcessorValueTreeState& state, int slot);
    void detach() noexcept;

    // True once the slot's kind or sub-kind differs from what attach saw.
    bool hasChanged() const noexcept;

private:
    int subKind (int kind) const noexcept;

    std::atomic<float>* kindValue = nullptr;
    std::atomic<float>* utilKindValue = nullptr;
    std::atomic<float>* dynKindValue = nullptr;
    int attachedKind = -1;
    int attachedSubKind = -1;
};

// Reads the slot's module title into title; true when it changed. A tick passes mayWait = false:
// while a host restores the patch on another thread the title then waits for the next tick.
bool refreshModuleTitle (ThudvaneAudioProcessor& processor, int slot, juce::String& title, bool mayWait);

// What an editor's timer asked to repaint since the last clear (the idle check).
class TickRepaints
{
public:
    void request (juce::Component& component, juce::Rectangle<int> area);
    const juce::RectangleList<int>& getArea() const noexcept { return area; }
    void clear() { area.clear(); }

private:
    juce::RectangleList<int> area;
};
} // namespace Thudvane

/*
 * These helpers let an editor repaint cheaply and notice when its slot has changed. For the panel,
 * paintAroundBody() paints everything except the body, and draw() fills that hole from an image it
 * renders again only when needed, so both must work from the same bodyOf() area. SlotKindWatch
 * compares the slot's current parameter values with those noted at attach(). The title refresh and
 * the repaint record serve the editor's timer.
 */
#include "overlays/WindowOverlayParts.h"

#include "overlays/KeptPicture.h"
#include "overlays/OverlayFramePainting.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace Thudvane
{
juce::Rectangle<int> OverlayPanelCache::bodyOf (juce::Rectangle<int> panel, int cornerRadius)
{
    // Limited to half the width so the two trims never overlap: a panel 6 wide with radius 5 loses
    // 3 at either side, which leaves an empty body.
    const int side = std::min (cornerRadius, panel.getWidth() / 2);
    return panel.withTrimmedLeft (side).withTrimmedRight (side);
}

void OverlayPanelCache::paintAroundBody (juce::Graphics& g, juce::Rectangle<int> componentBounds,
                                         juce::Rectangle<int> panel, juce::Colour fill, juce::Colour outline,
                                         float cornerRadius, float outlineThickness)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // Nothing painted here reaches the body, so the body has to be drawn separately in the same
    // frame. The saved state lifts this clip again on return.
    g.excludeClipRegion (bodyOf (panel, (int) cornerRadius));
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.fillRect (componentBounds);

    if (panel.isEmpty())
        return;

    // Only the ends and the outline's outer edge show here: rasterised there alone.
    fillOpaqueRoundedRectangle (g, panel, cornerRadius, fill);
    g.setColour (outline);
    drawRoundedRectangleOutline (g, panel, cornerRadius, outlineThickness);
}

void OverlayPanelCache::draw (juce::Graphics& g, juce::Rectangle<int> body,
                              const std::function<void (juce::Graphics&)>& painter)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The image is sized in physical pixels: a body of 300 by 200 at scale 1.5 needs 450 by 300.
    const int width = juce::roundToInt ((float) body.getWidth() * scale);
    const int height = juce::roundToInt ((float) body.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    // The body's position is deliberately not compared, since moving it leaves the picture the
    // same.
    if (! valid || scale != imageScale || image.getWidth() != width || image.getHeight() != height)
    {
        // Drawn afresh (a change of what it shows) into the same memory while the size stays.
        paintPixelScaledImage (image, body, scale, painter);
        imageScale = scale;
        valid = true;
    }

    drawPixelScaledImage (g, image, body, scale);
}

//==============================================================================
namespace
{
// A missing parameter reads as -1, which is no choice's index.
int roundedChoice (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? juce::roundToInt (value->load (std::memory_order_relaxed)) : -1;
}
} // namespace

void SlotKindWatch::attach (juce::AudioProcessorValueTreeState& state, int slot)
{
    kindValue = state.getRawParameterValue (slotParamId (slot, "kind"));
    utilKindValue = state.getRawParameterValue (slotParamId (slot, "utilKind"));
    dynKindValue = state.getRawParameterValue (slotParamId (slot, "dynKind"));
    // The pointers must be set before this, because roundedChoice() and subKind() read through
    // them.
    attachedKind = roundedChoice (kindValue);
    attachedSubKind = subKind (attachedKind);
}

void SlotKindWatch::detach() noexcept
{
    // With kindValue null, hasChanged() answers false until the next attach().
    kindValue = utilKindValue = dynKindValue = nullptr;
    attachedKind = attachedSubKind = -1;
}

// Other kinds give -1, so a change to a sub-kind parameter the slot's present kind does not use
// goes unnoticed on purpose.
int SlotKindWatch::subKind (int kind) const noexcept
{
    if (kind == (int) ModuleKind::utility)
        return roundedChoice (utilKindValue);
    if (kind == (int) ModuleKind::dynamics)
        return roundedChoice (dynKindValue);
    return -1;
}

bool SlotKindWatch::hasChanged() const noexcept
{
    if (kindValue == nullptr)
        return false;

    // Read once and used for both comparisons, so the sub-kind is chosen by the same kind that was
    // compared.
    const int kind = roundedChoice (kindValue);
    return kind != attachedKind || subKind (kind) != attachedSubKind;
}

//==============================================================================
bool refreshModuleTitle (ThudvaneAudioProcessor& processor, int slot, juce::String& title, bool mayWait)
{
    const auto old = title;
    if (mayWait)
    {
        title = processor.getModuleTitle (slot);
    }
    else
    {
        // Held until the title has been read. If another thread has the lock, title stays as it
        // was and the result is false.
        const juce::ScopedTryLock patch (processor.patchLock);
        if (patch.isLocked())
            title = processor.getModuleTitle (slot);
    }
    return title != old;
}

void TickRepaints::request (juce::Component& component, juce::Rectangle<int> toRepaint)
{
    if (toRepaint.isEmpty())
        return;

    // Overlapping requests stay as separate rectangles, which spares the work of splitting them.
    area.addWithoutMerging (toRepaint);
    component.repaint (toRepaint);
}
} // namespace Thudvane

/*
 * Maps the module held by a slot to its editor, and owns the overlays built so far. Opening reads
 * the slot's kind and sub-kind, finds the first matching table row and calls that row's function,
 * which fetches the overlay through get() and points it at the slot. A first fetch passes through
 * adopt(), which gives the overlay its bounds, its parent and its place in the list before the
 * window hears of it. Stacking order is read from the layer, since the list keeps build order.
 */
#include "editor/OverlayHost.h"

#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/CurveDrawOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"

namespace Thudvane
{
namespace
{
// A module editor that binds to the slot.
template <typename Editor>
void attachEditor (OverlayHost& host, int slot)
{
    host.get<Editor>().attachToSlot (slot);
}

// The curve editor, on the slot's curve of that kind.
template <CurveKind curve>
void drawCurve (OverlayHost& host, int slot)
{
    host.get<CurveDrawOverlay>().open ((int) curve, slot);
}

// Sub-kinds are stored as plain ints because each kind has its own enum. The search takes the
// first match, so a row with anySubKind would hide rows of the same kind placed after it.
const OverlayHost::ModuleEditorRow moduleEditorTable[] = {
    { ModuleKind::distortion, (int) DistCurve::waveshape, drawCurve<CurveKind::distortion> },
    { ModuleKind::dynamics, (int) DynKind::advancedCompressor, attachEditor<CompressorEditorOverlay> },
    { ModuleKind::eq, OverlayHost::anySubKind, attachEditor<EqEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::sample, attachEditor<SampleEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::volumeShaper, drawCurve<CurveKind::volumeShaper> },
    { ModuleKind::utility, (int) UtilKind::waveshaper, drawCurve<CurveKind::waveshaper> },
    { ModuleKind::utility, (int) UtilKind::pitchEnvelope, drawCurve<CurveKind::pitchEnvelope> },
    { ModuleKind::utility, (int) UtilKind::clipDistortion, attachEditor<ClipperEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::phatFilter, attachEditor<PhatFilterEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::autoFilter, attachEditor<AutoFilterEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::dualFilter, attachEditor<DualFilterEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::advancedReverb, attachEditor<AdvancedReverbEditorOverlay> },
    { ModuleKind::utility, (int) UtilKind::bitcrusher, attachEditor<BitcrusherEditorOverlay> },
};

int readChoice (ThudvaneAudioProcessor& processor, int slot, const char* name)
{
    // A null name, for a kind with no sub-kind parameter, reads as 0.
    return name != nullptr ? (int) Thudvane::slotValue (processor, slot, name) : 0;
}
} // namespace

OverlayHost::OverlayHost (juce::Component& layerToHold, ThudvaneAudioProcessor& p, PresetManager& presetManager,
                          UiHost& host)
    : layer (layerToHold), processor (p), presets (presetManager), uiHost (host)
{
}

OverlayHost::~OverlayHost() = default;

std::span<const OverlayHost::ModuleEditorRow> OverlayHost::moduleEditors()
{
    return moduleEditorTable;
}

const OverlayHost::ModuleEditorRow* OverlayHost::moduleEditorFor (int kind, int subKind)
{
    for (const auto& row : moduleEditorTable)
        if ((int) row.kind == kind && (row.subKind == anySubKind || row.subKind == subKind))
            return &row;
    return nullptr;
}

bool OverlayHost::openFullEditor (int slot)
{
    // The range is checked before anything is read, so the parameter lookups below only see slots
    // that exist.
    if (slot < 0 || slot >= ThudvaneAudioProcessor::numSlots)
        return false;

    const int kind = readChoice (processor, slot, "kind");
    const auto* row = moduleEditorFor (kind, readChoice (processor, slot, subKindParameter (kind)));
    if (row == nullptr)
        return false;

    row->open (*this, slot);
    return true;
}

juce::Component* OverlayHost::current() const
{
    juce::Component* top = nullptr;
    int topIndex = -1;
    // A child's index grows towards the front, so the highest index among the visible overlays is
    // the top one. An overlay that is not in the layer has index -1 and cannot win.
    for (const auto& overlay : overlays)
        if (const int index = layer.getIndexOfChildComponent (overlay.get()); overlay->isVisible() && index > topIndex)
        {
            top = overlay.get();
            topIndex = index;
        }
    return top;
}

std::vector<juce::Component*> OverlayHost::built() const
{
    std::vector<juce::Component*> all;
    for (const auto& overlay : overlays)
        all.push_back (overlay.get());
    return all;
}

void OverlayHost::setOverlayBounds (juce::Rectangle<int> area)
{
    // Kept for adopt(), which gives the same area to overlays built later.
    overlayBounds = area;
    for (const auto& overlay : overlays)
        overlay->setBounds (area);
}

void OverlayHost::adopt (std::unique_ptr<juce::Component> overlay)
{
    // Built hidden, above everything the layer held; opening brings it to the front.
    overlay->setVisible (false);
    overlay->setBounds (overlayBounds);
    layer.addChildComponent (*overlay);
    // The reference is to the component itself, not to the list's element, so it stays valid if
    // onBuilt causes another overlay to be built and the vector grows.
    auto& adopted = *overlays.emplace_back (std::move (overlay));

    if (onBuilt != nullptr)
        onBuilt (adopted);
}
} // namespace Thudvane

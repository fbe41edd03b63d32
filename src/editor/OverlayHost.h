#pragma once

#include "parameters/ModuleTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <vector>

class PresetManager;
class ThudvaneAudioProcessor;

namespace Thudvane
{
class UiHost;

// The full-window layers of the editor: the module editors, the analysis views and the preset
// browser. Each is built the first time it opens, as a child of the layer the window gives, with
// the overlays' bounds, and lives until the window closes; one that was never opened costs
// nothing, and a closed one runs no timer.
//
// Which module editor opens for a slot is one table from the module's kind and sub-kind: a new
// module editor is a row there and the editor's own files.
class OverlayHost
{
public:
    OverlayHost (juce::Component& layer, ThudvaneAudioProcessor& processor, PresetManager& presets, UiHost& uiHost);
    ~OverlayHost();

    // A row of the module editors' table: the kind, the sub-kind (anySubKind: every sub-kind of
    // the kind) and how the editor opens on a slot holding that module.
    static constexpr int anySubKind = -1;
    struct ModuleEditorRow
    {
        ModuleKind kind;
        int subKind;
        void (*open) (OverlayHost&, int slot);
    };
    static std::span<const ModuleEditorRow> moduleEditors();

    // The row for a module, or nullptr when the module has no editor of its own.
    static const ModuleEditorRow* moduleEditorFor (int kind, int subKind);

    // Opens the editor of the module in the slot, building it first if it never opened; false
    // when the module has none.
    bool openFullEditor (int slot);

    // The overlay of that type, built now if it never was. Opening it is the caller's.
    template <typename Overlay>
    Overlay& get()
    {
        if (auto* overlay = find<Overlay>())
            return *overlay;

        auto built = makeOverlay<Overlay>();
        auto& overlay = *built;
        adopt (std::move (built));
        return overlay;
    }

    // The overlay of that type if it was ever built, else nullptr.
    template <typename Overlay>
    Overlay* find() const
    {
        for (const auto& overlay : overlays)
            if (const juce::Component& component = *overlay; typeid (component) == typeid (Overlay))
                return static_cast<Overlay*> (overlay.get());
        return nullptr;
    }

    // The shown overlay stacked highest, or nullptr.
    juce::Component* current() const;

    // Every overlay built so far, in the order they were built.
    std::vector<juce::Component*> built() const;

    // The area every overlay covers, in the layer; applied to those built and to those to come.
    void setOverlayBounds (juce::Rectangle<int> area);

    // Told of each overlay right after it is built, before it first shows: the window wires it
    // to its other views here.
    std::function<void (juce::Component&)> onBuilt;

private:
    template <typename Overlay>
    std::unique_ptr<Overlay> makeOverlay()
    {
        if constexpr (std::is_constructible_v<Overlay, ThudvaneAudioProcessor&, PresetManager&, UiHost&>)
            return std::make_unique<Overlay> (processor, presets, uiHost);
        else
            return std::make_unique<Overlay> (processor, uiHost);
    }

    void adopt (std::unique_ptr<juce::Component> overlay);

    juce::Component& layer;
    ThudvaneAudioProcessor& processor;
    PresetManager& presets;
    UiHost& uiHost;
    juce::Rectangle<int> overlayBounds;
    std::vector<std::unique_ptr<juce::Component>> overlays;

    JUCE_DECLARE_NON_COPYABLE (OverlayHost)
};
} // namespace Thudvane

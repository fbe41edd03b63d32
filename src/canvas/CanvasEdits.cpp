// Module edits of the canvas: adding a module, emptying, removing and duplicating a slot, and the
// recent and favourite module lists the quick-add panel offers.

#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCatalogue.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <algorithm>

namespace
{
// The card keys a slot's module owns besides its position.
constexpr const char* kEditCardKeyStems[] = {
    Thudvane::LayoutKeys::locked,
    Thudvane::LayoutKeys::collapsed,
    Thudvane::LayoutKeys::moduleName,
    Thudvane::LayoutKeys::groupId,
};

// The curve editor's node strings of a slot's drawn curves.
constexpr const char* kEditCurveNodeStems[] = {
    Thudvane::LayoutKeys::distCurveNodes,         Thudvane::LayoutKeys::volShaperCurveNodes,
    Thudvane::LayoutKeys::waveshaperCurveNodes,   Thudvane::LayoutKeys::sampleAmpEnvCurveNodes,
    Thudvane::LayoutKeys::samplePitchEnvCurveNodes, Thudvane::LayoutKeys::pitchEnvModuleCurveNodes,
};

// The curves that clearSlot drops and duplicateModule copies. The editor's nodes for them lie
// under separate keys, so a family added here needs its stem in the node list above, or a freed
// slot keeps the old nodes.
constexpr CurveFamily kEditSlotCurveFamilies[] = {
    CurveFamily::distortion,        CurveFamily::volumeShaper,        CurveFamily::waveshaper,
    CurveFamily::sampleAmpEnvelope, CurveFamily::samplePitchEnvelope, CurveFamily::pitchEnvelope,
};

// With ten modules listed, adding an eleventh different one drops the oldest.
constexpr size_t kMaxRecentModules = 10;

// An empty name leaves just the part that the slot's parameter IDs begin with. clearSlot and
// duplicateModule cut it off again to get the bare name that setParameterById wants.
juce::String slotPrefix (int slot)
{
    return slotParamId (slot, {});
}

// Takes patchLock itself. A juce::CriticalSection may be entered again by the thread that holds
// it, so clearSlot and duplicateModule can call this with the lock already held.
bool hasLayoutKey (ThudvaneAudioProcessor& processor, const juce::Identifier& key)
{
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().has (key);
}

// Pairs become "kind:sub" joined by commas, so { 3, 1 } and { 1, 0 } give "3:1,1:0"; an empty list
// gives an empty string.
juce::String formatModuleList (const std::vector<std::pair<int, int>>& pairs)
{
    juce::StringArray items;
    for (const auto& [kind, sub] : pairs)
        items.add (juce::String (kind) + ":" + juce::String (sub));
    return items.joinIntoString (",");
}
} // namespace

//==============================================================================
int PatchCanvasComponent::findFreeSlot (int from) const noexcept
{
    // Kind 0 marks a free slot, and the lowest one at or after from wins. A negative from starts
    // at slot 0. When every slot is taken the result is -1, on which addModule and duplicateModule
    // change nothing.
    for (int slot = std::max (0, from); slot < kNumSlotNodes; ++slot)
        if (model.getKind (slot) == 0)
            return slot;
    return -1;
}

// Centres a 240 px wide card on the pointer and puts its top edge 28 px above it: (500, 300) gives
// (380, 272). Near the left and top edges the result stops at 24 and 4, and the caps keep it
// within maxCardX and maxCardY, so the whole card stays on the canvas.
juce::Point<int> PatchCanvasComponent::newCardPosition (juce::Point<int> p) noexcept
{
    // The point is where the pointer was: the card's title sits under it.
    const int x = p.x < 144 ? 24 : std::min (p.x, CanvasSize::maxCardX + 120) - 120;
    const int y = p.y < 32 ? 4 : std::min (p.y, CanvasSize::maxCardY + 28) - 28;
    return { x, y };
}

// Measured from the corner of what is scrolled into view, so that the new card lands where the
// user is looking. After newCardPosition the card sits 40 px right of and 20 px below that corner,
// away from the canvas's edges.
juce::Point<int> PatchCanvasComponent::defaultAddPoint() const
{
    const juce::Point<int> offset { 160, 48 };
    if (auto* viewport = findViewport())
        return viewport->getViewPosition() + offset;
    return offset;
}

// Both coordinates have to be written: storedPosition takes a pair with one of them missing as no
// position at all.
void PatchCanvasComponent::writeCardPosition (int slot, juce::Point<int> position)
{
    processor.layout().set (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::cardX, slot), (float) position.x, true);
    processor.layout().set (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::cardY, slot), (float) position.y, true);
}

// Writes only the kind, the sub kind and a few EQ values. The slot's other parameters stay as they
// are, which after clearSlot means at their defaults. The caller opens the transaction and sets
// position and group afterwards.
void PatchCanvasComponent::setUpModule (int slot, int kind, int sub)
{
    const auto prefix = slotPrefix (slot);

    // A slot freed by a preset or the host may still carry an old module's card keys; a new
    // module starts without them (a stale group tie would hide it in another view).
    for (auto* stem : kEditCardKeyStems)
        if (const auto key = Thudvane::LayoutKeys::indexedKey (stem, slot); hasLayoutKey (processor, key))
            processor.layout().remove (key.toString());

    processor.setParameterById (prefix, "kind", (float) kind);

    // A kind without a sub kind parameter gives null here, and sub is then ignored.
    if (const auto* subKind = Thudvane::subKindParameter (kind))
        processor.setParameterById (prefix, subKind, (float) sub);

    if (kind == (int) Thudvane::ModuleKind::eq)
    {
        // An EQ of sub 1 starts with three bands at 120, 900 and 8000 with zero gain; other EQs
        // start with a band count of 0. The parameter names count bands from 1, the array from 0.
        if (sub == 1)
        {
            const float frequencies[] = { 120.0f, 900.0f, 8000.0f };
            for (int band = 1; band <= 3; ++band)
            {
                processor.setParameterById (prefix, "eqFreq" + juce::String (band), frequencies[band - 1]);
                processor.setParameterById (prefix, "eqGain" + juce::String (band), 0.0f);
            }
        }
        else
        {
            processor.setParameterById (prefix, "eqBandCount", 0.0f);
        }
    }
}

//==============================================================================
int PatchCanvasComponent::addModule (int kind, int sub, juce::Point<int> at)
{
    // A group is made wholly by addGroup, which gets the point as it came; the steps below, such
    // as the recent list, are not run here for it.
    if (kind == (int) Thudvane::ModuleKind::utility && sub == (int) Thudvane::UtilKind::groupIn)
        return addGroup (at);

    // Kind 0 has to be refused, since writing it would leave the slot marked free. This and the
    // search for a slot come before beginTransaction, so an add that fails opens no undo step.
    if (kind < 1 || kind > 5)
        return -1;

    const int slot = findFreeSlot();
    if (slot < 0)
        return -1;

    // One negative coordinate is enough to mean that no point was given: (-1, 300) is replaced as
    // a whole, not just in x.
    const auto point = at.x < 0 || at.y < 0 ? defaultAddPoint() : at;

    processor.beginTransaction ("Add module");
    setUpModule (slot, kind, sub);
    writeCardPosition (slot, newCardPosition (point));

    // A card added while a group is open is tied to that group, or it would not show in the view
    // it was added from. This has to follow setUpModule, which removes the slot's group key.
    if (const int group = getCurrentView(); group >= 0)
    {
        setGroupId (slot, group);
        placeInGroup (slot, group);
    }

    addRecentModule (kind, sub);
    bringToFront (slot);
    refreshKnobBindings (slot);
    repaint();
    return slot;
}

// Empties the slot whatever its kind, group ends included, and opens no transaction; removeModule
// adds the checks and the undo step. Values already at rest are not written again.
void PatchCanvasComponent::clearSlot (int slot)
{
    if (! isSlotNode (slot))
        return;

    // Held throughout, so that a host saving on another thread never sees half an empty slot.
    const juce::ScopedLock patch (processor.patchLock);

    for (auto* stem : kEditCardKeyStems)
        if (const auto key = Thudvane::LayoutKeys::indexedKey (stem, slot); hasLayoutKey (processor, key))
            processor.layout().remove (key.toString());

    // Looked up first, so that a slot without cables causes no cable edit, which would also rename
    // the undo step.
    const auto cables = processor.cables().getConnections();
    if (std::any_of (cables.begin(), cables.end(), [slot] (const PatchCable& c) { return c.src == slot || c.dest == slot; }))
        processor.cables().removeModuleCables (slot);

    // Modulation rows aimed at the slot keep their source and amount and aim at nothing.
    for (int row = 0; row < Thudvane::kNumModRows; ++row)
    {
        // DestModule holds the slot number plus one, because 0 stands for no target: a row aimed
        // at slot 4 holds 5.
        const auto prefix = "mod" + juce::String (row);
        if (auto* destination = processor.apvts.getRawParameterValue (prefix + "DestModule");
            destination != nullptr && (int) destination->load() == slot + 1)
            processor.setParameterById (prefix, "DestModule", 0.0f);
    }

    // The slot's own block of parameters, the kind last (below).
    const auto prefix = slotPrefix (slot);
    // The slots' blocks are taken to lie end to end from the start of the processor's list, so
    // slot 3 begins at 3 * kParamsPerSlot. The ID prefix is checked as well, so a parameter of
    // another owner in that range is left alone.
    const auto& parameters = processor.getParameters();

    for (int i = slot * Thudvane::kParamsPerSlot; i < (slot + 1) * Thudvane::kParamsPerSlot && i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        if (parameter == nullptr || ! parameter->paramID.startsWith (prefix))
            continue;

        const auto name = parameter->paramID.substring (prefix.length());
        // getValue and getDefaultValue are both normalised to 0 .. 1, while setParameterById takes
        // the parameter's own units, hence the conversion below.
        const float defaultValue = parameter->getDefaultValue();

        if (name != "kind" && ! juce::approximatelyEqual (parameter->getValue(), defaultValue))
            processor.setParameterById (prefix, name, parameter->convertFrom0to1 (defaultValue));
    }

    // Either trace is enough to clear a family: a table in the store or a key left in the layout.
    for (auto family : kEditSlotCurveFamilies)
        if (processor.curves().getCurve (family, slot) != nullptr || hasLayoutKey (processor, Thudvane::CurveStore::curveKey (family, slot)))
            processor.curves().clearCurve (family, slot);

    for (auto* stem : kEditCurveNodeStems)
        if (const auto key = Thudvane::LayoutKeys::indexedKey (stem, slot); hasLayoutKey (processor, key))
            processor.layout().remove (key.toString());

    // Every band is tried without asking for the kind, so keys left over from an earlier EQ go
    // too.
    for (int band = 0; band < Thudvane::kNumEqBands; ++band)
        if (const auto key = Thudvane::LayoutKeys::eqBandCollapsedKey (slot, band); hasLayoutKey (processor, key))
            processor.layout().remove (key.toString());

    processor.samples().clear (slot);

    // Last: the slot is free only once everything else is gone.
    processor.setParameterById (prefix, "kind", 0.0f);

    refreshKnobBindings (slot);
    repaint();
}

// Empty slots and the two ends of a group are refused here, before a transaction is opened.
void PatchCanvasComponent::removeModule (int slot)
{
    if (! isSlotNode (slot) || model.getKind (slot) == 0 || isGroupIn (slot) || isGroupOut (slot))
        return;

    processor.beginTransaction ("Remove module");
    clearSlot (slot);

    // The cable edit inside named the step after itself.
    processor.setTransactionName ("Remove module");
}

// Copies parameters, name, drawn curves and sample into the first free slot. Cables and the
// modulation rows aimed at the source stay with the source alone, and the copy starts without the
// source's locked and collapsed keys.
void PatchCanvasComponent::duplicateModule (int source)
{
    if (! isSlotNode (source) || model.getKind (source) == 0 || isGroupIn (source) || isGroupOut (source))
        return;

    const int copy = findFreeSlot();
    if (copy < 0)
        return;

    // Held to the end, so that another thread taking the lock never finds a half-made copy.
    const juce::ScopedLock patch (processor.patchLock);
    processor.beginTransaction ("Duplicate module");

    for (auto* stem : kEditCardKeyStems)
        if (const auto key = Thudvane::LayoutKeys::indexedKey (stem, copy); hasLayoutKey (processor, key))
            processor.layout().remove (key.toString());

    // Parameter by parameter, through the same place in the copy's block (every slot's block has
    // the same order).
    const auto sourcePrefix = slotPrefix (source);
    // For source 2 and copy 5 the offset is three blocks, so the parameter at place 7 of block 2
    // pairs with place 7 of block 5. It is negative when the free slot lies before the source.
    const auto copyPrefix = slotPrefix (copy);
    const auto& parameters = processor.getParameters();
    const int offset = (copy - source) * Thudvane::kParamsPerSlot;

    for (int i = source * Thudvane::kParamsPerSlot; i < (source + 1) * Thudvane::kParamsPerSlot && i < parameters.size(); ++i)
    {
        auto* from = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        if (from == nullptr || ! from->paramID.startsWith (sourcePrefix))
            continue;

        const auto name = from->paramID.substring (sourcePrefix.length());
        auto* to = i + offset >= 0 && i + offset < parameters.size()
                       ? dynamic_cast<juce::RangedAudioParameter*> (parameters[i + offset])
                       : nullptr;

        // The ID decides, not the place: if the parameter found there has another name, it is
        // looked up by ID, and one that does not exist is skipped.
        if (to == nullptr || to->paramID != copyPrefix + name)
            to = processor.apvts.getParameter (copyPrefix + name);

        // The kind is copied here too, at its place in the block. The comparison uses normalised
        // values, the write the parameter's own units.
        if (to != nullptr && ! juce::approximatelyEqual (to->getValue(), from->getValue()))
            processor.setParameterById (copyPrefix, name, from->convertFrom0to1 (from->getValue()));
    }

    // A source that was never moved has no stored position, so its default grid place counts. The
    // copy goes 24 px right and down, within the caps: (2150, 100) gives (2156, 124).
    const auto position = model.getStoredPosition (source).value_or (defaultGridPosition (source));
    writeCardPosition (copy, { std::min (position.x + 24, CanvasSize::maxCardX), std::min (position.y + 24, CanvasSize::maxCardY) });

    if (const auto name = processor.getModuleName (source); name.isNotEmpty())
        processor.setModuleName (copy, name);

    // The copy joins the group now open, not one read from the source; outside a group it gets no
    // tie.
    if (const int group = getCurrentView(); group >= 0)
    {
        setGroupId (copy, group);
        placeInGroup (copy, group);
    }

    for (auto family : kEditSlotCurveFamilies)
        if (const auto table = processor.curves().getCurve (family, source))
            processor.curves().setCurve (family, copy, table->values);

    for (auto* stem : kEditCurveNodeStems)
    {
        // A void value means that the source has no such key, and then none is made for the copy.
        const auto value = processor.layout().get (Thudvane::LayoutKeys::indexedKey (stem, source));
        if (! value.isVoid())
            processor.layout().set (Thudvane::LayoutKeys::indexedKey (stem, copy), value, true);
    }

    if (model.getKind (source) == (int) Thudvane::ModuleKind::utility && model.getSub (source) == (int) Thudvane::UtilKind::sample)
        processor.samples().copy (source, copy);

    bringToFront (copy);
    refreshKnobBindings (copy);
    repaint();
}

//==============================================================================
void PatchCanvasComponent::addRecentModule (int kind, int sub)
{
    // Erasing the pair before putting it in front keeps the list free of duplicates: adding 2:1 to
    // "1:0,2:1" gives "2:1,1:0".
    auto recent = getRecentModules();
    std::erase (recent, std::pair (kind, sub));
    recent.insert (recent.begin(), { kind, sub });

    if (recent.size() > kMaxRecentModules)
        recent.resize (kMaxRecentModules);

    // Not part of the history: the list belongs to the user, not the patch.
    processor.layout().set (Thudvane::LayoutKeys::recentModules, formatModuleList (recent), false);
}

// maxCount limits the entries returned, not the pairs read: a pair without a catalogue label is
// passed over and uses up no place. A maxCount of 0 or less gives an empty list.
std::vector<PatchCanvasComponent::QuickAddEntry> PatchCanvasComponent::getRecentModuleEntries (int maxCount) const
{
    std::vector<QuickAddEntry> entries;

    for (const auto& [kind, sub] : getRecentModules())
    {
        if ((int) entries.size() >= maxCount)
            break;

        if (auto label = moduleCatalogueLabel (kind, sub); label.isNotEmpty())
            entries.push_back ({ std::move (label), kind, sub });
    }

    return entries;
}

// Keeps the stored order and has no limit of its own. Modules in exclude are left out, so that a
// caller showing both lists does not offer one twice.
std::vector<PatchCanvasComponent::QuickAddEntry>
    PatchCanvasComponent::getFavouriteModuleEntries (const std::vector<QuickAddEntry>& exclude) const
{
    juce::String text;
    {
        // The lock covers only the reading of the text; parsing and label lookups work on the
        // local string.
        const juce::ScopedLock patch (processor.patchLock);
        text = processor.layout().get (Thudvane::LayoutKeys::favoriteModules).toString();
    }

    std::vector<QuickAddEntry> entries;

    for (const auto& [kind, sub] : parseModuleList (text))
    {
        const bool excluded = std::any_of (exclude.begin(), exclude.end(),
                                           [kind = kind, sub = sub] (const QuickAddEntry& e) { return e.kind == kind && e.sub == sub; });
        if (excluded)
            continue;

        if (auto label = moduleCatalogueLabel (kind, sub); label.isNotEmpty())
            entries.push_back ({ std::move (label), kind, sub });
    }

    return entries;
}

// Drops onto the canvas: palette rows (a new module, spliced into the cable it lands on),
// modulation sources (assigned to the card knob under the pointer) and audio files from outside
// (loaded into the Sample card under the pointer, or into a new one).

#include "canvas/CanvasInteraction.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/PatchCanvasComponent.h"
#include "processor/PluginProcessor.h"
#include "ui/ModSourceDrag.h"

namespace
{
// Palette rows and modulation sources both arrive as a drag description string, and this prefix is
// what tells a palette row from a modulation source in every handler below.
constexpr const char* kPaletteDragPrefix = "palette:";

// The audio file types a drop accepts, compared in lower case.
constexpr const char* kDroppableAudioExtensions[] = { ".wav", ".aiff", ".aif", ".mp3", ".flac", ".ogg" };

bool isDroppableAudioFile (const juce::String& path)
{
    // Paths come in as plain strings from outside, and juce::File expects an absolute one, so
    // anything else is turned away before a File is built from it.
    if (! juce::File::isAbsolutePath (path))
        return false;

    // The extension includes its dot, so "Kick.WAV" gives ".wav" and matches the table; a name
    // without an extension gives an empty string and matches nothing.
    const auto extension = juce::File (path).getFileExtension().toLowerCase();
    for (auto* accepted : kDroppableAudioExtensions)
        if (extension == accepted)
            return true;
    return false;
}

// "palette:<kind>:<sub>"; a missing part or one that is no number reads 0.
std::pair<int, int> parsePaletteDrag (const juce::String& description)
{
    // "palette:5:3" leaves "5:3" and reads { 5, 3 }. With "palette:5" the first call returns the
    // whole rest, as there is no colon, and the second returns nothing, so the result is { 5, 0 }.
    const auto rest = description.fromFirstOccurrenceOf (kPaletteDragPrefix, false, false);
    return { rest.upToFirstOccurrenceOf (":", false, false).getIntValue(),
             rest.fromFirstOccurrenceOf (":", false, false).getIntValue() };
}

bool isPaletteDrag (const juce::String& description)
{
    return description.startsWith (kPaletteDragPrefix);
}

// Group modules are never spliced into a cable: the hover lights none for them and the drop adds
// them as free cards.
bool isGroupModule (int kind, int sub)
{
    return kind == (int) Thudvane::ModuleKind::utility && sub == (int) Thudvane::UtilKind::groupIn;
}
} // namespace

bool CanvasInteraction::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return description.startsWith (Thudvane::modSourceDragPrefix) || isPaletteDrag (description);
}

void CanvasInteraction::itemDragMove (const SourceDetails& details)
{
    const auto description = details.description.toString();

    if (isPaletteDrag (description))
    {
        const auto [kind, sub] = parsePaletteDrag (description);
        // itemDropped searches again with the same distance, so keep the two calls alike or the
        // lit cable may not be the one spliced.
        const int target = isGroupModule (kind, sub) ? -1 : canvas.findCableNear (details.localPosition, (float) kHitDistance);

        if (target != insertTargetCable)
        {
            insertTargetCable = target;
            canvas.repaint();
        }
        return;
    }

    int slot = -1, knob = -1;
    // Off a knob, or with a description that parses to 0, both values stay -1, and the comparison
    // below then clears a knob lit earlier.
    if (Thudvane::parseModSourceDrag (description) != 0)
    {
        if (const auto target = canvas.knobModTargetAt (details.localPosition))
        {
            slot = target->slot;
            // The index lights the knob, while the drop passes the target's row to the processor;
            // the two are separate fields and not interchangeable.
            knob = target->index;
        }
    }

    if (slot != modDropSlot || knob != modDropKnob)
    {
        modDropSlot = slot;
        modDropKnob = knob;
        canvas.repaint();
    }
}

void CanvasInteraction::itemDragExit (const SourceDetails& details)
{
    if (isPaletteDrag (details.description.toString()))
    {
        if (insertTargetCable != -1)
        {
            insertTargetCable = -1;
            canvas.repaint();
        }
        return;
    }

    if (modDropSlot != -1 || modDropKnob != -1)
    {
        modDropSlot = modDropKnob = -1;
        canvas.repaint();
    }
}

void CanvasInteraction::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();
    const auto p = details.localPosition;

    if (! isPaletteDrag (description))
    {
        // JUCE may not call itemDragExit after a drop, so the feedback has to be cleared here,
        // before any early return.
        modDropSlot = modDropKnob = -1;
        canvas.repaint();

        const int source = Thudvane::parseModSourceDrag (description);
        if (source == 0)
            return;

        // The target is looked up again at the release point instead of being taken from
        // modDropSlot, so a release beside a knob assigns nothing.
        if (const auto target = canvas.knobModTargetAt (p))
            processor.addModulation (source, target->slot, target->row);
        return;
    }

    const int cable = canvas.findCableNear (p, (float) kHitDistance);
    insertTargetCable = -1;
    const auto [kind, sub] = parsePaletteDrag (description);

    const int slot = canvas.findFreeSlot();
    // A splice needs a cable, a free slot, a kind from 1 to 5 and a module that is not a group. If
    // one of these is missing, addModule handles the drop; a malformed description arrives there
    // as kind 0.
    if (cable < 0 || isGroupModule (kind, sub) || slot < 0 || kind < 1 || kind > 5)
    {
        canvas.addModule (kind, sub, p);
        canvas.repaint();
        return;
    }

    processor.beginTransaction (CanvasModel::insertModuleStepName);
    canvas.setUpModule (slot, kind, sub);
    canvas.writeCardPosition (slot, canvas.newCardPosition (p));

    // The view is -1 in the Main view and otherwise identifies the open group, which the new card
    // must join.
    if (const int group = canvas.getCurrentView(); group >= 0)
    {
        canvas.setGroupId (slot, group);
        canvas.placeInGroup (slot, group);
    }

    // The splice comes after the slot has its module, position and group, all within the step
    // begun above.
    canvas.insertModuleIntoCable (slot, cable);
    processor.setTransactionName (CanvasModel::insertModuleStepName);

    canvas.addRecentModule (kind, sub);
    canvas.bringToFront (slot);
    canvas.refreshKnobBindings (slot);
    canvas.repaint();
}

//==============================================================================
bool CanvasInteraction::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One accepted file is enough for a mixed selection; filesDropped then picks out the first one
    // that qualifies.
    for (const auto& file : files)
        if (isDroppableAudioFile (file))
            return true;
    return false;
}

void CanvasInteraction::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The first audio file of the drop; the others are left alone.
    juce::File file;
    for (const auto& path : files)
    {
        if (isDroppableAudioFile (path))
        {
            file = juce::File (path);
            break;
        }
    }

    if (file == juce::File())
        return;

    const juce::Point<int> p { x, y };

    // A Sample card of the view under the point takes the file (slot order, not stacking order).
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        if (canvas.getModel().getKind (slot) != (int) Thudvane::ModuleKind::utility || canvas.getModel().getSub (slot) != (int) Thudvane::UtilKind::sample
            || ! canvas.isVisibleInView (slot) || ! canvas.getCardBounds (slot).contains (p))
            continue;

        // A locked card still swallows the drop: returning here, instead of going on, keeps a new
        // card from being created on top of it.
        if (canvas.isLocked (slot))
            return;

        processor.beginTransaction ("Load sample");
        if (processor.samples().load (slot, file))
            canvas.repaint();
        // Returns even when the load failed, so a file that cannot be loaded onto an existing card
        // does not lead to a new card.
        return;
    }

    // Else a new Sample card there, the load inside the same step.
    const int slot = canvas.findFreeSlot();
    // Checked before the transaction begins, so a full patch is left without a step that does
    // nothing.
    if (slot < 0)
        return;

    processor.beginTransaction ("Add module");
    canvas.setUpModule (slot, (int) Thudvane::ModuleKind::utility, (int) Thudvane::UtilKind::sample);
    canvas.writeCardPosition (slot, canvas.newCardPosition (p));

    if (const int group = canvas.getCurrentView(); group >= 0)
    {
        canvas.setGroupId (slot, group);
        canvas.placeInGroup (slot, group);
    }

    (void) processor.samples().load (slot, file);
    // The load's result is ignored above, so the new card stays in the patch even if the file
    // could not be loaded.
    canvas.refreshKnobBindings (slot);
    canvas.repaint();
}

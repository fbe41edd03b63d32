/*
 * Builds the modulation controls and ties each to a parameter of the processor's value tree, then
 * handles the clicks, drags and dialogs that start on them. Making a control also records a raw
 * pointer to it, and later lookups, value texts and knob clicks find it through those records,
 * while the caller keeps ownership. Parameter edits go through the host-notifying call, whereas
 * names live in the layout store behind the patch lock. A source press runs separately from begin
 * to release and ends as either one drag or one click.
 */
#include "editor/ModulationControls.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulatorPlots.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "processor/StateKeys.h"
#include "ui/ModSourceDrag.h"

#include <cmath>

namespace Thudvane
{
// Takes no lock itself, so the caller must already hold the patch lock. A missing key falls back
// to "", which callers see as no name set.
juce::String readMacroName (ThudvaneAudioProcessor& processor, int macroIndex)
{
    return processor.layout().get (LayoutKeys::indexedKey (LayoutKeys::macroName, macroIndex), "").toString();
}

juce::String readPadAxisName (ThudvaneAudioProcessor& processor, int axis)
{
    return processor.layout().get (LayoutKeys::indexedKey (LayoutKeys::padAxisName, axis), "").toString();
}

juce::String getMacroName (ThudvaneAudioProcessor& processor, int macroIndex)
{
    // The returned string is built before the lock is released, so the layout is read entirely
    // under it.
    const juce::ScopedLock patch (processor.patchLock);
    return readMacroName (processor, macroIndex);
}

juce::String getPadAxisName (ThudvaneAudioProcessor& processor, int axis)
{
    const juce::ScopedLock patch (processor.patchLock);
    return readPadAxisName (processor, axis);
}

// Macro, envelope and LFO indices count from 0 but their ids from 1: n = 0 gives "macro1".
juce::String macroParamId (int n)                   { return "macro" + juce::String (n + 1); }
juce::String envParamId (int e, const char* field)  { return "env" + juce::String (e + 1) + field; }
juce::String lfoParamId (int l, const char* field)  { return "lfo" + juce::String (l + 1) + field; }
// Unlike the ids above, the row goes in unshifted, so row 0 gives "mod0".
juce::String modRowPrefix (int row)                 { return "mod" + juce::String (row); }
juce::String modRowParamId (int row, const char* field) { return modRowPrefix (row) + field; }
juce::String padParamId (int axis)                  { return axis == 0 ? "padX" : "padY"; }

juce::String trimmedModulationValue (double value)
{
    // The limit is tested on the size before rounding: -9.5 gets up to two decimals, 10.0 gets
    // none.
    return formatNumberTrimmed (value, std::abs (value) < 10.0 ? 2 : 0);
}

//==============================================================================
void SourcePress::begin (juce::Point<int> at, int sourceToDrag, const juce::String& labelToShow, std::function<void()> clickAction)
{
    pending = true;
    dragStarted = false;
    pressedAt = at;
    source = sourceToDrag;
    label = labelToShow;
    click = std::move (clickAction);
}

void SourcePress::cancel()
{
    // Only the flags and the click are cleared. The position, source and label stay stale, which
    // is harmless because dragTo reads them only while a press is pending.
    pending = false;
    dragStarted = false;
    click = nullptr;
}

void SourcePress::dragTo (juce::Point<int> now, juce::Component& from, const StartSourceDrag& start)
{
    if (! pending || dragStarted || ! ModulatorPlots::isSourceDrag (pressedAt, now))
        return;

    // Set before the container is looked up, so the press counts as a drag even when no container
    // or start function exists: later moves are ignored and release runs no click.
    dragStarted = true;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&from); container != nullptr && start)
        start (*container, juce::var (makeModSourceDragDescription (static_cast<ModSource> (source))), from,
               juce::ScaledImage (ModulationPainting::makeSourceDragImage (label), 1.0));
}

void SourcePress::release()
{
    // The action is moved out and the press reset before it runs, so a click that begins another
    // press is not wiped by this one.
    auto action = std::move (click);
    const bool wasClick = pending && ! dragStarted;
    cancel();

    if (wasClick && action != nullptr)
        action();
}

//==============================================================================
ModulationControls::ModulationControls (ThudvaneAudioProcessor& processorToUse, UiHost& host, const StartSourceDrag& start)
    : processor (processorToUse), uiHost (host), startSourceDrag (start)
{
}

void ModulationControls::style (juce::Component& control)
{
    control.setLookAndFeel (&lookAndFeel);
}

std::unique_ptr<ModulationKnob> ModulationControls::makeKnob (const juce::String& paramId, const juce::String& label,
                                                              juce::Slider::SliderStyle sliderStyle, juce::Colour thumb,
                                                              juce::Component& parent)
{
    auto knob = std::make_unique<ModulationKnob>();
    knob->paramId = paramId;
    knob->label = label;
    knob->slider = std::make_unique<juce::Slider> (sliderStyle, juce::Slider::NoTextBox);

    auto& slider = *knob->slider;
    style (slider);
    slider.setColour (juce::Slider::thumbColourId, thumb);

    if (sliderStyle == juce::Slider::LinearHorizontal)
    {
        slider.getProperties().set (ControlProperties::bipolarBar, true);
        // Keeps the value from jumping to the mouse on a press, so clicks meant for the value
        // dialog or a reset do not first change it.
        slider.setSliderSnapsToMousePosition (false);
    }
    else
    {
        slider.getProperties().set (ControlProperties::visibleKnob, true);
    }

    // The slider receives its own mouse events, so the parent has to listen in order to pass
    // presses to knobMouseDown.
    slider.addMouseListener (&parent, false);
    parent.addAndMakeVisible (slider);

    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, paramId, slider);
    // Must follow the attachment, which turns on the slider's own double-click reset. Left on, it
    // would act beside the click handling in knobMouseDown.
    slider.setDoubleClickReturnValue (false, 0.0);

    controlsByParameter[paramId] = &slider;
    // Nothing takes this pointer out again, so the returned knob must live as long as lookups or
    // clicks can reach it.
    knobs.push_back (knob.get());
    return knob;
}

juce::ComboBox& ModulationControls::makeCombo (std::unique_ptr<juce::ComboBox>& box, const juce::StringArray& items,
                                               juce::Component& parent)
{
    box = std::make_unique<juce::ComboBox> (juce::String());
    style (*box);
    box->setScrollWheelEnabled (false);
    // Item ids start at 1 because a combo box uses 0 for no selection.
    box->addItemList (items, 1);
    parent.addAndMakeVisible (*box);
    return *box;
}

void ModulationControls::attachCombo (juce::ComboBox& box, const juce::String& paramId,
                                      std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    // The attachment turns the parameter into an item index using the item count, so the box must
    // be filled first: with five items, a normalised 0.5 selects index 2.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, paramId, box);
    controlsByParameter[paramId] = &box;
}

void ModulationControls::makePill (std::unique_ptr<juce::Slider>& pill, const juce::String& paramId, const juce::String& offText,
                                   const juce::String& onText,
                                   std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                   juce::Component& parent)
{
    pill = std::make_unique<juce::Slider>();
    style (*pill);
    makePillSwitch (*pill, offText, onText);
    parent.addAndMakeVisible (*pill);
    // The attachment refers to the slider, so the caller must destroy it before the pill.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, paramId, *pill);
    pill->setDoubleClickReturnValue (false, 0.0);
    // Pills and combo boxes enter only this map, so findControl finds them but findKnob and
    // knobMouseDown do not.
    controlsByParameter[paramId] = pill.get();
}

ModulationKnob* ModulationControls::findKnob (const juce::String& paramId) const
{
    for (auto* knob : knobs)
        if (knob->paramId == paramId)
            return knob;
    return nullptr;
}

juce::Component* ModulationControls::findControl (const juce::String& paramId) const
{
    const auto found = controlsByParameter.find (paramId);
    return found != controlsByParameter.end() ? found->second : nullptr;
}

//==============================================================================
juce::RangedAudioParameter* ModulationControls::parameter (const juce::String& id) const
{
    return processor.apvts.getParameter (id);
}

float ModulationControls::rawValue (const juce::String& id) const
{
    auto* value = processor.apvts.getRawParameterValue (id);
    // An unknown id reads as 0, the same as a parameter that is off.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void ModulationControls::writeParameter (const juce::String& id, float value)
{
    // Takes a value in the parameter's own range and normalises it for the host; an unknown id is
    // ignored.
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void ModulationControls::toggleParameter (const juce::String& id)
{
    writeParameter (id, rawValue (id) > 0.5f ? 0.0f : 1.0f);
}

juce::String ModulationControls::knobValueText (const juce::String& paramId) const
{
    // A choice shows its current option's name, since its raw value is just an index.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (paramId)))
        return choice->getCurrentChoiceName();
    return trimmedModulationValue (rawValue (paramId));
}

void ModulationControls::drawKnobLabel (juce::Graphics& g, const ModulationKnob& knob, juce::Colour colour) const
{
    ModulationPainting::drawKnobLabel (g, knob.cell, knob.label, knobValueText (knob.paramId), colour);
}

//==============================================================================
bool ModulationControls::knobMouseDown (const juce::MouseEvent& e, juce::Component& owner)
{
    // Matches the slider the event came from, so a press on the owner's own background falls
    // through with false.
    auto found = std::find_if (knobs.begin(), knobs.end(), [&e] (auto* k) { return k->slider.get() == e.eventComponent; });
    if (found == knobs.end())
        return false;

    auto& knob = **found;
    if (e.mods.isRightButtonDown())
    {
        showValueEntryDialog (knob, owner);
        return true;
    }

    routeKnobClick (*knob.slider, knobClickCounter, e.getNumberOfClicks(),
                    [this, &knob, &owner] { showValueEntryDialog (knob, owner); },
                    [this, id = knob.paramId]
                    {
                        if (auto* p = parameter (id))
                            p->setValueNotifyingHost (p->getDefaultValue());
                    });
    return true;
}

void ModulationControls::showValueEntryDialog (const ModulationKnob& knob, juce::Component& owner)
{
    // Choices, other non-float parameters and unknown ids get no dialog, because the cast yields
    // null for each.
    if (dynamic_cast<juce::AudioParameterFloat*> (parameter (knob.paramId)) == nullptr)
        return;

    showParamValueDialog (uiHost, owner, processor.apvts, knob.paramId, knob.label, false);
}

void ModulationControls::showRenameDialog (juce::Component& owner, const juce::String& title, const juce::String& currentName,
                                           const juce::String& stepName, std::function<void (const juce::String&)> store)
{
    DialogRequest request;
    request.title = title;
    request.message = "Name:";
    request.textFields.push_back ({ "name", currentName, {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn = { "name" };

    // The callback owns the store function but only points to this object, which must still exist
    // when the dialog is answered.
    uiHost.showDialog (owner, std::move (request),
                       [this, stepName, store = std::move (store)] (const DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        // The step opens before the name is stored so that the change falls inside it; cancelling
        // returns earlier and opens none. The listener is told last, when the new name can be
        // read.
        processor.beginTransaction (stepName);
        store (answer.text ("name").trim());
        if (onNamesEdited != nullptr)
            onNamesEdited();
    });
}
} // namespace Thudvane

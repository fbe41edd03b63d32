// Mouse-wheel shortcuts: over an EQ band dot the wheel sets the band's Q (its slope with Cmd or
// Ctrl); over a card it steps the card's selectors: the STACK count with Cmd, a Filter's range or
// slope without, and with Cmd the mode or sync switch of a few Utility modules. A turn over empty
// canvas scrolls the view; a turn over a card never does.

#include "canvas/CanvasInteraction.h"

#include "canvas/ModuleCardComponent.h"
#include "canvas/PatchCanvasComponent.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
using Thudvane::FilterType;
using Thudvane::UtilKind;

constexpr int kWheelStackLimit = 16;
constexpr int kEqSlopeCount = 16;
constexpr int kFilterRangeCount = 8;
constexpr int kFilterSlopeCount = 4;
constexpr int kReverbModeCount = 3;
constexpr int kAdvancedReverbModeCount = 4;
constexpr float kWheelQPerStep = 4.0f;
constexpr float kWheelMinQ = 0.1f;
constexpr float kWheelMaxQ = 100.0f;

// One step through n items, wrapping at both ends.
int wrapStep (int value, int count, bool up) noexcept
{
    return up ? (value + 1) % count : (value + count - 1) % count;
}

// The Filter types whose range selector the wheel steps, and those whose slope it steps.
bool hasWheelRange (int type) noexcept
{
    switch ((FilterType) type)
    {
        case FilterType::combPlus:
        case FilterType::combMinus:
        case FilterType::phaserPlus:
        case FilterType::flangerPlus:
        case FilterType::phaserMinus:
        case FilterType::flangerMinus:
            return true;
        default:
            return false;
    }
}

// The switch Cmd and the wheel toggle on a Utility module without a STACK row; nullptr for none.
const char* wheelToggledSwitch (int utilKind) noexcept
{
    switch ((UtilKind) utilKind)
    {
        case UtilKind::delay:        return "utilDelaySync";
        case UtilKind::phaser:       return "utilPhaserSync";
        case UtilKind::reverser:     return "utilReverserSync";
        case UtilKind::volumeShaper: return "utilVolShaperSync";
        case UtilKind::flanger:      return "utilFlangerSync";
        default:                     return nullptr;
    }
}
} // namespace


bool CanvasInteraction::mouseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A card control the canvas listens to turns itself.
    if (dynamic_cast<juce::Slider*> (event.eventComponent) != nullptr)
        return true;

    const auto e = event.eventComponent != &canvas ? event.getEventRelativeTo (&canvas) : event;
    const auto p = e.getPosition();
    const bool command = e.mods.isCommandDown() || e.mods.isCtrlDown();

    return wheelOverEqBand (p, wheel.deltaY, command) || wheelOverCard (p, wheel.deltaY, command);
}

bool CanvasInteraction::wheelOverEqBand (juce::Point<int> p, float deltaY, bool command)
{
    int slot = -1, band = -1;
    if (! canvas.findEqBandAt (p, slot, band))
        return false;

    // A purely sideways turn steps nothing.
    if (canvas.isLocked (slot) || deltaY == 0.0f)
        return true;

    const auto prefix = slotParamId (slot, {});
    const auto number = juce::String (band + 1);

    if (command)
    {
        const auto* slope = processor.apvts.getRawParameterValue (prefix + "eqSlope" + number);
        if (slope == nullptr)
            return true;
        processor.setParameterById (prefix, "eqSlope" + number,
                                    (float) wrapStep ((int) slope->load(), kEqSlopeCount, deltaY > 0.0f));
    }
    else
    {
        const auto* q = processor.apvts.getRawParameterValue (prefix + "eqQ" + number);
        if (q == nullptr)
            return true;
        processor.setParameterById (prefix, "eqQ" + number,
                                    juce::jlimit (kWheelMinQ, kWheelMaxQ, q->load() + deltaY * kWheelQPerStep));
    }

    if (auto* card = canvas.getCard (slot))
        card->repaint();
    return true;
}

bool CanvasInteraction::wheelOverCard (juce::Point<int> p, float deltaY, bool command)
{
    const int slot = topmostShownSlotAt (p);
    if (slot < 0)
        return false;

    if (canvas.isLocked (slot) || canvas.isCollapsed (slot) || deltaY == 0.0f)
        return true;

    const bool up = deltaY > 0.0f;
    const int kind = canvas.getModel().getKind (slot), sub = canvas.getModel().getSub (slot);
    const auto prefix = slotParamId (slot, {});

    const auto read = [this, &prefix] (const char* name)
    {
        const auto* raw = processor.apvts.getRawParameterValue (prefix + name);
        return raw != nullptr ? raw->load() : 0.0f;
    };

    const auto write = [this, &prefix, slot] (const char* name, int value)
    {
        if (processor.apvts.getParameter (prefix + name) == nullptr)
            return;

        processor.setParameterById (prefix, name, (float) value);
        if (auto* card = canvas.getCard (slot))
            card->repaint();
    };

    const auto step = [&] (const char* name, int count) { write (name, wrapStep ((int) read (name), count, up)); };

    if (canvas.isStackable (slot))
    {
        if (command)
        {
            const int stack = juce::jlimit (1, kWheelStackLimit, (int) read ("stack"));
            const int next = juce::jlimit (1, kWheelStackLimit, up ? stack + 1 : stack - 1);
            if (next != stack)
                write ("stack", next);
        }
        else if (kind == (int) Thudvane::ModuleKind::filter && hasWheelRange (sub))
        {
            step ("filterRange", kFilterRangeCount);
        }
        else if (kind == (int) Thudvane::ModuleKind::filter && Thudvane::filterTypeUsesSlope (sub))
        {
            step ("filterSlope", kFilterSlopeCount);
        }
    }
    else if (kind == (int) Thudvane::ModuleKind::utility && command)
    {
        if (sub == (int) UtilKind::reverb)
            step ("utilReverbMode", kReverbModeCount);
        else if (sub == (int) UtilKind::advancedReverb)
            step ("utilAdvReverbMode", kAdvancedReverbModeCount);
        else if (const char* toggled = wheelToggledSwitch (sub))
            write (toggled, read (toggled) > 0.5f ? 0 : 1);
    }

    return true;
}

/*
 * Drives the editor panel of a PhatFilter slot on top of the shared module editor frame. Binding a
 * slot runs rowsBound, which attaches the type knobs, notes which rows are choices, records both
 * bandpass edges and greys rows out; rowsReleased undoes the attachments. While the panel is open,
 * each tick re-reads the types, so greying follows a change from whatever source. Edge moves
 * arrive through the slider listener and use userEditRow and linkUpdating to tell a user's move
 * from an automatic one. Section frames and stage labels go into the static painting, while the
 * swap buttons are painted live because they react to the mouse.
 */
#include "overlays/PhatFilterEditorOverlay.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "overlays/PhatFilterEditorLayout.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr float dimmedAlpha = 0.35f;

// Keeps a linked edge within 20 to 20000 Hz: 12 becomes 20, and 20040 becomes 20000.
float clampHz (float hz)
{
    return hz < 20.0f ? 20.0f : std::min (hz, 20000.0f);
}

// The truncated raw value of a type row.
int typeIndex (float raw)
{
    return (int) raw;
}
} // namespace

PhatFilterEditorOverlay::PhatFilterEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, phatFilterFrameSpec(), phatFilterKnobTable, phatFilterPills)
{
    // Knobs start enabled and opaque, and applyEnableRules touches only rows that differ from this
    // array. Starting from true therefore makes its first run dim exactly the rows that need it.
    rowEnabled.fill (true);
    getKnob (PhatFilterRows::low).addListener (this);
    getKnob (PhatFilterRows::high).addListener (this);
}

// The knobs are reached through the base class, which is still whole while this body runs, so
// listeners and attachments let go of them here.
PhatFilterEditorOverlay::~PhatFilterEditorOverlay()
{
    getKnob (PhatFilterRows::low).removeListener (this);
    getKnob (PhatFilterRows::high).removeListener (this);
    for (auto& attachment : choiceAttachments)
        attachment.reset();
}

//==============================================================================
juce::Rectangle<int> PhatFilterEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return phatFilterCellBounds (content, row);
}

juce::Rectangle<int> PhatFilterEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return phatFilterControlBounds (content, row);
}

// The rows with a display order are the ones rowsBound attaches from orderedRows. Keep the two in
// step: a row claimed here but absent from that list would get no attachment from this class.
bool PhatFilterEditorOverlay::bindsRowItself (int row) const
{
    return phatFilterOrderForRow (row) != nullptr;
}

// The order matters: the attachments come first, so that the edges and enable states are read from
// knobs and parameters that already belong to the new slot.
void PhatFilterEditorOverlay::rowsBound()
{
    const int slot = getSlot();
    for (size_t i = 0; i < orderedRows.size(); ++i)
    {
        const int row = orderedRows[i];
        // Assigning over the old attachment would build the new one while the old one still held
        // the same knob. The reset also leaves the entry empty when the slot has no such
        // parameter.
        choiceAttachments[i].reset();
        if (rowParameter (row) != nullptr)
            choiceAttachments[i] = std::make_unique<OrderedChoiceAttachment> (
                processor.apvts, slotParamId (slot, getRowSpec (row).idSuffix), getKnob (row),
                phatFilterOrderForRow (row), ChoiceDisplayOrder::length);
    }

    // Caches the cast for rowValueText, which then needs no type check of its own. A missing
    // parameter counts as not a choice.
    for (int row = 0; row < getNumRows(); ++row)
        choiceRow[(size_t) row] = dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row)) != nullptr;

    // The edges as bound: the first move the user makes is linked from here.
    lastLowHz = (float) getKnob (PhatFilterRows::low).getValue();
    lastHighHz = (float) getKnob (PhatFilterRows::high).getValue();
    userEditRow = -1;

    applyEnableRules();
}

void PhatFilterEditorOverlay::rowsReleased()
{
    for (auto& attachment : choiceAttachments)
        attachment.reset();
    setHoveredSwap ({ -1, -1 });
}

//==============================================================================
bool PhatFilterEditorOverlay::applyEnableRules()
{
    // Types are read from the parameters rather than the knobs, whose ordered rows step in display
    // order.
    const int filterType = typeIndex (rawValue (PhatFilterRows::filterType));
    std::array<int, 3> stageTypes {};
    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
        stageTypes[(size_t) stage] = typeIndex (rawValue (PhatFilterRows::stageType (stage)));

    bool changed = false;
    for (int row = 0; row < getNumRows(); ++row)
    {
        const bool enabled = phatFilterRowEnabled (row, filterType, stageTypes);
        // Rows already in the right state are skipped, so the return value reports a real change
        // and the tick redraws the panel image only then.
        if (enabled == rowEnabled[(size_t) row])
            continue;

        auto& knob = getKnob (row);

        rowEnabled[(size_t) row] = enabled;
        knob.setEnabled (enabled);
        knob.setAlpha (enabled ? 1.0f : dimmedAlpha);
        changed = true;
    }
    return changed;
}

// Matches the alpha applyEnableRules gives the knob, so whatever is drawn with it dims by the same
// factor.
float PhatFilterEditorOverlay::rowAlpha (int row) const
{
    return rowEnabled[(size_t) row] ? 1.0f : dimmedAlpha;
}

void PhatFilterEditorOverlay::tickWhileOpen()
{
    // A type chosen by the knob, its menu, a swap, undo or the host greys or restores the controls
    // it concerns; their labels live in the panel's image.
    if (applyEnableRules())
        redrawPanelFromTick();
}

//==============================================================================
void PhatFilterEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto sections = phatFilterSections (content);
    drawSectionPanel (g, sections.bandpass, "BANDPASS", ThudvaneTheme::amber);
    drawSectionPanel (g, sections.distortion, "DISTORTION (3 stages)", ThudvaneTheme::orange);

    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
    {
        const auto chrome = phatFilterStageChrome (content, stage);
        const auto column = chrome.column.toFloat();
        g.setColour (ThudvaneTheme::orange.withAlpha (0.3f));
        // The half-pixel inset centres the 1 px stroke on whole pixels: a column 100 px wide gets
        // an outline 99 px wide. The lower limit of 0 keeps a collapsed column from producing a
        // negative size.
        g.drawRoundedRectangle (column.getX() + 0.5f, column.getY() + 0.5f, std::max (column.getWidth() - 1.0f, 0.0f),
                                std::max (column.getHeight() - 1.0f, 0.0f), 7.0f, 1.0f);

        g.setColour (ThudvaneTheme::orange);
        g.setFont (stageNumberFont);
        TextFitting::drawLine (g, juce::String (stage + 1), chrome.numberText, juce::Justification::centredLeft);

        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (swapLabelFont);
        TextFitting::drawLine (g, "Swap to", chrome.swapLabel, juce::Justification::centredRight);
    }

    drawSectionPanel (g, sections.filter, "FILTER", ThudvaneTheme::grey);
    drawSectionPanel (g, sections.bassEnhancer, "BASS ENHANCER", ThudvaneTheme::cyan);
    drawSectionPanel (g, sections.compressor, "COMPRESSOR", ThudvaneTheme::violet);
}

void PhatFilterEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    // The swap buttons light up under the mouse.
    g.setFont (swapButtonFont);
    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
    {
        const auto chrome = phatFilterStageChrome (content, stage);
        for (int button = 0; button < 2; ++button)
        {
            const auto box = chrome.swapButtons[(size_t) button];
            const bool hovered = hoveredSwap == std::pair (stage, button);
            const auto outline = ThudvaneTheme::orange.withAlpha (hovered ? 1.0f : 0.7f);

            g.setColour (juce::Colours::white.withAlpha (hovered ? 0.16f : 0.06f));
            g.fillRoundedRectangle (box.toFloat(), 4.0f);
            g.setColour (outline);
            // This size is fixed and does not follow the box: with the half-pixel inset it fits a
            // box of 22 by 16 px, so a change to the button size in the layout needs a change here
            // too.
            g.drawRoundedRectangle ((float) box.getX() + 0.5f, (float) box.getY() + 0.5f, 21.0f, 15.0f, 4.0f, 1.0f);
            TextFitting::drawLine (g, juce::String (phatFilterSwapTarget (stage, button) + 1), box,
                                   juce::Justification::centred);
        }
    }
}

juce::Colour PhatFilterEditorOverlay::rowValueColour (int) const
{
    return ThudvaneTheme::orange;
}

juce::String PhatFilterEditorOverlay::rowValueText (int row) const
{
    if (choiceRow[(size_t) row])
        return choiceText (row);
    return ModuleEditorOverlay::rowValueText (row);
}

//==============================================================================
int PhatFilterEditorOverlay::rowOfKnob (const juce::Component* component)
{
    // Compares addresses, so a null pointer or a component that is no row's knob falls through to
    // -1.
    for (int row = 0; row < getNumRows(); ++row)
        if (component == &getKnob (row))
            return row;
    return -1;
}

void PhatFilterEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (isAttached() && e.eventComponent != this)
    {
        if (const int row = rowOfKnob (e.eventComponent); row >= 0)
        {
            // A greyed-out control takes no clicks (a modulation drop still lands on it).
            if (! getKnob (row).isEnabled())
                return;

            if (e.mods.isPopupMenu())
            {
                // A right click on an enabled knob ends here even for a number row, where the menu
                // call returns without showing anything; the base class does not see that click.
                showKnobChoiceMenu (row);
                return;
            }
        }
    }

    ModuleEditorOverlay::mouseDown (e);
}

// Reports whether the press hit a swap button, not whether anything was exchanged: on a locked
// slot the press is still consumed.
bool PhatFilterEditorOverlay::pressOnOwnControls (juce::Point<int> position)
{
    const auto [stage, button] = phatFilterSwapButtonAt (contentBounds(), position);
    if (stage < 0)
        return false;

    swapDistortionStages (stage, phatFilterSwapTarget (stage, button));
    repaint();
    return true;
}

void PhatFilterEditorOverlay::mouseMove (const juce::MouseEvent& e)
{
    // The position is converted to this component's coordinates because the event may come from a
    // child. Without a bound slot the highlight is cleared.
    setHoveredSwap (isAttached() ? phatFilterSwapButtonAt (contentBounds(), e.getEventRelativeTo (this).getPosition())
                                 : std::pair (-1, -1));
}

void PhatFilterEditorOverlay::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        setHoveredSwap ({ -1, -1 });
}

void PhatFilterEditorOverlay::setHoveredSwap (std::pair<int, int> button)
{
    if (button == hoveredSwap)
        return;

    const auto content = contentBounds();
    // Repaints just the button losing the highlight and the one gaining it. This has to happen
    // before hoveredSwap is overwritten, or the old button would stay lit.
    for (const auto& b : { hoveredSwap, button })
        if (b.first >= 0)
            repaint (phatFilterStageChrome (content, b.first).swapButtons[(size_t) b.second]);

    hoveredSwap = button;
}

//==============================================================================
void PhatFilterEditorOverlay::showKnobChoiceMenu (int row)
{
    if (! isAttached() || row < 0 || row >= getNumRows())
        return;

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row));
    if (choice == nullptr)
        return;

    const int current = juce::roundToInt (rawValue (row));
    juce::PopupMenu menu;
    // Item ids are the choice index plus one, because a popup menu returns 0 when dismissed.
    // Choice 3 has id 4 wherever the display order places it, and the callback turns 4 back into
    // 3.
    for (const int index : phatFilterMenuOrder (row, choice->choices.size()))
        menu.addItem (index + 1, choice->choices[index], true, index == current);

    // The choice holds the parameter, not the editor: made after the editor closed, it still applies.
    uiHost.showMenu (*this, std::move (menu), nullptr, [choice] (int result)
    {
        if (result > 0)
            choice->setValueNotifyingHost (choice->convertTo0to1 ((float) (result - 1)));
    });
}

void PhatFilterEditorOverlay::swapDistortionStages (int stageA, int stageB)
{
    const auto isStage = [] (int s) { return s >= 0 && s < PhatFilterRows::numStages; };
    if (! isAttached() || ! isStage (stageA) || ! isStage (stageB) || stageA == stageB)
        return;

    if (slotIsLocked())
        return;

    // The step is opened after the guards, so a refused swap leaves no empty step behind, and
    // before the writes, so that they all fall into it.
    processor.beginTransaction (phatFilterSwapStepName (stageA, stageB));

    // Written through the processor so that each value joins the named step at once. The stages'
    // ranges are the same, so exchanging values in one stage's units exchanges them exactly.
    const auto prefix = slotParamId (getSlot(), "");
    for (const auto rowOf : { PhatFilterRows::stageType, PhatFilterRows::stageAmount, PhatFilterRows::stageFreq,
                              PhatFilterRows::stageRange })
    {
        const int rowA = rowOf (stageA), rowB = rowOf (stageB);
        auto* a = rowParameter (rowA);
        auto* b = rowParameter (rowB);
        if (a == nullptr || b == nullptr)
            continue;

        // Both values are read before either is written; otherwise the second write would copy
        // back the first. They are normalised, hence the conversion to real units below.
        const float va = a->getValue(), vb = b->getValue();
        if (juce::approximatelyEqual (va, vb))
            continue;

        processor.setParameterById (prefix, getRowSpec (rowA).idSuffix, a->convertFrom0to1 (vb));
        processor.setParameterById (prefix, getRowSpec (rowB).idSuffix, b->convertFrom0to1 (va));
    }
}

//==============================================================================
bool PhatFilterEditorOverlay::isBandpassLinked() const
{
    return isAttached() && rowParameter (PhatFilterRows::link) != nullptr && rawValue (PhatFilterRows::link) > 0.5f;
}

void PhatFilterEditorOverlay::writeRowByUser (int row, juce::RangedAudioParameter& parameter, float normalisedValue)
{
    const bool isEdge = row == PhatFilterRows::low || row == PhatFilterRows::high;
    // Only an edge row writing its own bound parameter needs the user mark. Anything else takes
    // the base class's path.
    if (! isEdge || &parameter != rowParameter (row))
    {
        ModuleEditorOverlay::writeRowByUser (row, parameter, normalisedValue);
        return;
    }

    // The knob follows the parameter at once, and its reaction sees the user's edit.
    const juce::ScopedValueSetter<int> edit (userEditRow, row);
    parameter.setValueNotifyingHost (normalisedValue);
}

void PhatFilterEditorOverlay::sliderDragStarted (juce::Slider* slider)
{
    // A drag, and each wheel step, on an edge knob.
    userEditRow = rowOfKnob (slider);
}

void PhatFilterEditorOverlay::sliderDragEnded (juce::Slider*)
{
    userEditRow = -1;
}

// The constructor listens to the two edge knobs only, so a slider that is not Low must be High.
void PhatFilterEditorOverlay::sliderValueChanged (juce::Slider* slider)
{
    onBandpassEdgeMoved (slider == &getKnob (PhatFilterRows::low));
}

void PhatFilterEditorOverlay::onBandpassEdgeMoved (bool lowMoved)
{
    if (! isAttached())
        return;

    const float low = (float) getKnob (PhatFilterRows::low).getValue();
    const float high = (float) getKnob (PhatFilterRows::high).getValue();
    const int movedRow = lowMoved ? PhatFilterRows::low : PhatFilterRows::high;

    // All conditions must hold for the other edge to follow. linkUpdating stops the linked write
    // from bouncing back as a new move, and the row check keeps undo and automation from shifting
    // an edge they did not address.
    const bool carriesTheOther = ! linkUpdating && userEditRow == movedRow && isBandpassLinked()
                              && lastLowHz > 0.0f && lastHighHz > 0.0f;
    const float moved = lowMoved ? low : high;
    const float last = lowMoved ? lastLowHz : lastHighHz;

    // A move that carries nothing still refreshes both remembered edges, so the next linked move
    // is measured from the current position and not from a stale one.
    if (! carriesTheOther || moved == last)
    {
        lastLowHz = low;
        lastHighHz = high;
        return;
    }

    // The same number of hertz, not the same ratio; Low may pass High, and a clamp loses the
    // distance for good.
    if (lowMoved)
    {
        // With Low going from 200 to 250 and High at 1000, High becomes 1050. With High at 19990
        // it stops at 20000, and moving Low back to 200 then gives 19950, not 19990.
        const float newHigh = clampHz (high + (low - last));
        writeLinkedEdge (PhatFilterRows::high, newHigh);
        lastLowHz = low;
        lastHighHz = newHigh;
    }
    else
    {
        // The mirror case: High going from 1000 to 900 takes Low from 200 to 100, while a Low of
        // 50 would reach -50 and stops at 20.
        const float newLow = clampHz (low + (high - last));
        writeLinkedEdge (PhatFilterRows::low, newLow);
        // Stored after the write, because the other knob's reaction stores these same fields from
        // the knob values.
        lastLowHz = newLow;
        lastHighHz = high;
    }
}

void PhatFilterEditorOverlay::writeLinkedEdge (int row, float hz)
{
    if (rowParameter (row) == nullptr)
        return;

    // Into whatever step the user's edit is recording; the other knob follows and only remembers.
    const juce::ScopedValueSetter<bool> updating (linkUpdating, true);
    // The value is passed in hertz, not normalised. The flag set above covers this call and is
    // restored on return.
    processor.setParameterById (slotParamId (getSlot(), ""), getRowSpec (row).idSuffix, hz);
}
} // namespace Thudvane

/*
 * Puts the auto filter's editor on top of ModuleEditorOverlay: the constructor hands over the
 * frame, knob table and pills, and the overrides supply geometry, value texts, painting and
 * presses. rowsBound looks up the slot's type and slope parameters, which the selector reads and
 * writes directly; until then both read as -1. Section panels are painted as static content, while
 * the selector, envelope picture and readouts are live content built from the current raw values.
 * tickWhileOpen compares type, slope, tempo and the trigger mode with what was last seen and
 * repaints the areas they affect.
 */
#include "overlays/AutoFilterEditorOverlay.h"

#include "overlays/AutoFilterEditorLayout.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
namespace
{
// Shared by the Threshold slider and, through rowAlpha, the rest of its row, so that both fade by
// the same amount.
constexpr float dimmedAlpha = 0.35f;

// Rows whose value is an item of a list; rowValueText shows the item's text for them instead of a
// number.
bool isChoiceRow (int row)
{
    using R = AutoFilterRows;
    return row == R::preMode || row == R::postMode || row == R::lfoDivision || row == R::lfoWave || row == R::envDelayDivision;
}

// The cast drops the fraction, so a stored 2.0 gives index 2. A null pointer gives -1, which is no
// valid index and also the starting value of seenType and seenSlope.
int integerPart (const std::atomic<float>* value)
{
    return value != nullptr ? (int) value->load (std::memory_order_relaxed) : -1;
}
} // namespace

AutoFilterEditorOverlay::AutoFilterEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, autoFilterFrameSpec(), autoFilterKnobTable, autoFilterPills)
{
    for (int row = 0; row < getNumRows(); ++row)
    {
        if (! isAutoFilterFader (row))
            continue;

        auto& fader = getKnob (row);
        fader.setSliderStyle (juce::Slider::LinearVertical);
        // Without snapping, a press on the track leaves the value where it is and a drag moves it
        // from there; with it, a click would make the level jump to the mouse.
        fader.setSliderSnapsToMousePosition (false);
    }
}

//==============================================================================
juce::Rectangle<int> AutoFilterEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return autoFilterKnobBounds (content, row);
}

juce::Rectangle<int> AutoFilterEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return autoFilterControlBounds (content, row);
}

// Looks up what the selector needs for the current slot and records type, slope and tempo as
// already seen, so the next tick repaints for them only if they have changed since. The pointers
// must be set before currentType and currentSlope are called here.
void AutoFilterEditorOverlay::rowsBound()
{
    auto& state = processor.apvts;
    const auto typeId = slotParamId (getSlot(), "utilAutoFilterType");
    const auto slopeId = slotParamId (getSlot(), "utilAutoFilterSlope");
    typeParameter = state.getParameter (typeId);
    slopeParameter = state.getParameter (slopeId);
    typeValue = state.getRawParameterValue (typeId);
    slopeValue = state.getRawParameterValue (slopeId);

    seenType = currentType();
    seenSlope = currentSlope();
    seenBpm = currentBpm();
    applyThresholdDimming();
}

//==============================================================================
int AutoFilterEditorOverlay::currentType() const
{
    return integerPart (typeValue);
}

int AutoFilterEditorOverlay::currentSlope() const
{
    return integerPart (slopeValue);
}

bool AutoFilterEditorOverlay::noteTriggered() const
{
    return rawValue (AutoFilterRows::trigger) > 0.5f;
}

double AutoFilterEditorOverlay::currentBpm() const
{
    return processor.display().bpm();
}

// Brings the slider and thresholdDimmed in line with the trigger mode. The result tells
// tickWhileOpen whether the panel's image has to be redrawn.
bool AutoFilterEditorOverlay::applyThresholdDimming()
{
    const bool dimmed = noteTriggered();
    auto& threshold = getKnob (AutoFilterRows::threshold);
    // Skips the work when the flag is unchanged and the slider's enabled state is its opposite, as
    // it should be. If the slider was enabled from elsewhere while dimmed, both sides of the
    // second test are true, it fails, and the state is applied again.
    if (dimmed == thresholdDimmed && threshold.isEnabled() != dimmed)
        return false;

    thresholdDimmed = dimmed;
    threshold.setEnabled (! dimmed);
    threshold.setAlpha (dimmed ? dimmedAlpha : 1.0f);
    return true;
}

// Uses the stored flag and not the parameter, so the row's alpha matches what
// applyThresholdDimming last gave the slider.
float AutoFilterEditorOverlay::rowAlpha (int row) const
{
    return row == AutoFilterRows::threshold && thresholdDimmed ? dimmedAlpha : 1.0f;
}

void AutoFilterEditorOverlay::tickWhileOpen()
{
    // Threshold's caption lives in the panel's image.
    if (applyThresholdDimming())
        redrawPanelFromTick();

    const auto content = contentBounds();
    // Type and slope share one check and one repaint area because a type change can also alter the
    // texts of the slope buttons.
    if (const int type = currentType(), slope = currentSlope(); type != seenType || slope != seenSlope)
    {
        seenType = type;
        seenSlope = slope;
        repaintFromTick (autoFilterSelectorArea (content));
    }

    // A synced delay follows the host's tempo.
    if (const double bpm = currentBpm(); bpm != seenBpm)
    {
        // The tempo is recorded even when the delay is not synced. Going from 120 to 140 BPM with
        // sync off repaints nothing, and switching sync on later repaints the picture through
        // rawValueDependentArea.
        seenBpm = bpm;
        if (rawValue (AutoFilterRows::envDelaySync) > 0.5f)
            repaintFromTick (autoFilterEnvelopeBounds (content));
    }
}

//==============================================================================
juce::String AutoFilterEditorOverlay::selectorLabel (int button) const
{
    return autoFilterSelectorLabel (button, currentType());
}

bool AutoFilterEditorOverlay::isSelectorButtonSelected (int button) const
{
    return autoFilterSelectorSelected (button, currentType(), currentSlope());
}

// Collects a snapshot of the raw values for the picture. The display compares it with the one it
// last built from, so a changed field, the tempo included, leads to a rebuild on the next draw.
AutoFilterEnvelopeSettings AutoFilterEditorOverlay::envelopeSettings() const
{
    using R = AutoFilterRows;
    AutoFilterEnvelopeSettings s;
    s.delaySync = rawValue (R::envDelaySync) > 0.5f;
    s.delayDivision = (int) rawValue (R::envDelayDivision);
    s.delayMs = rawValue (R::envDelay);
    s.attackMs = rawValue (R::attack);
    s.decayMs = rawValue (R::decay);
    s.sustainPercent = rawValue (R::sustain);
    s.releaseMs = rawValue (R::release);
    s.bpm = currentBpm();
    // The item text is looked up only for a synced delay, since the Delay label shows milliseconds
    // otherwise.
    if (s.delaySync)
        s.divisionText = choiceText (R::envDelayDivision);
    return s;
}

juce::String AutoFilterEditorOverlay::cutoffReadoutText() const
{
    return autoFilterCutoffReadout (rawValue (AutoFilterRows::cutoff), rawValue (AutoFilterRows::envAmount));
}

juce::String AutoFilterEditorOverlay::resoReadoutText() const
{
    return autoFilterResoReadout (rawValue (AutoFilterRows::reso), rawValue (AutoFilterRows::envAmountReso));
}

//==============================================================================
void AutoFilterEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto sections = autoFilterSections (content);
    drawSectionPanel (g, sections.filter, "FILTER", ThudvaneTheme::grey);
    drawSectionPanel (g, sections.distortion, "DISTORTION", ThudvaneTheme::orange);
    drawSectionPanel (g, sections.output, "OUTPUT", ThudvaneTheme::grey);
    drawSectionPanel (g, sections.envelope, "ENVELOPE", ThudvaneTheme::cyan);
    drawSectionPanel (g, sections.lfo, "LFO", ThudvaneTheme::violet);
}

void AutoFilterEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    paintSelector (g, content);
    envelopeDisplay.draw (g, autoFilterEnvelopeBounds (content), envelopeSettings());

    // Set after the selector and the picture, which draw with fonts of their own; paintReadout
    // passes no font and relies on this one.
    g.setFont (readoutFont);
    paintReadout (g, content, AutoFilterRows::cutoff, cutoffReadoutText());
    paintReadout (g, content, AutoFilterRows::reso, resoReadoutText());
}

void AutoFilterEditorOverlay::paintSelector (juce::Graphics& g, juce::Rectangle<int> content)
{
    // Read once, so that all eight buttons are drawn for the same type and slope even if a
    // parameter changes during the paint.
    const int type = currentType(), slope = currentSlope();
    // Types 1 and 3 are Bandpass and Peak, whose second row shows widths and is drawn in the
    // smaller widthFont.
    const bool widths = type == 1 || type == 3;

    for (int button = 0; button < 8; ++button)
    {
        const auto box = autoFilterSelectorButton (content, button).toFloat();
        const bool selected = autoFilterSelectorSelected (button, type, slope);

        g.setColour (selected ? ThudvaneTheme::grey.withAlpha (0.28f) : juce::Colours::white.withAlpha (0.05f));
        g.fillRoundedRectangle (box, 4.0f);

        // A stroke lies centred on its path, so the outline is moved in by half a pixel: a box
        // from 10 to 50 gets a path from 10.5 to 49.5, and a 1 px stroke covers exactly 10 to 50.
        // The max calls keep a tiny box from giving a negative size.
        const juce::Rectangle<float> outline (box.getX() + 0.5f, box.getY() + 0.5f, std::max (box.getWidth() - 1.0f, 0.0f),
                                              std::max (box.getHeight() - 1.0f, 0.0f));
        g.setColour (selected ? ThudvaneTheme::grey : juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (outline, 4.0f, selected ? 1.4f : 1.0f);

        g.setColour (selected ? juce::Colours::white : ThudvaneTheme::textSecondary);
        const auto& font = button >= 4 && widths ? widthFont : selectorFont;
        TextFitting::drawLine (g, autoFilterSelectorLabel (button, type), font, box, juce::Justification::centred);
    }
}

void AutoFilterEditorOverlay::paintReadout (juce::Graphics& g, juce::Rectangle<int> content, int row,
                                            const juce::String& text)
{
    // An empty text means the envelope amount is practically zero; returning here keeps a lone
    // arrow from being drawn.
    if (text.isEmpty())
        return;

    g.setColour (ThudvaneTheme::modulation.withAlpha (0.85f));
    // The bytes are a right arrow in UTF-8, which has to go through fromUTF8 because
    // juce::String's plain constructor expects ASCII.
    TextFitting::drawLine (g, juce::String::fromUTF8 ("\xe2\x86\x92 ") + text, autoFilterReadoutBounds (content, row),
                           juce::Justification::centred);
}

juce::Colour AutoFilterEditorOverlay::rowValueColour (int) const
{
    return ThudvaneTheme::grey;
}

juce::String AutoFilterEditorOverlay::rowValueText (int row) const
{
    if (isChoiceRow (row))
        return choiceText (row);
    return ModuleEditorOverlay::rowValueText (row);
}

// Maps a row to the place outside its own cell where its value also shows. Envelope amounts belong
// to the readout of the control they move, so envAmount gives the area under Cutoff and
// envAmountReso the one under Reso. A row that shows nowhere else gives an empty rectangle. A new
// value used in the picture or a readout needs a case here.
juce::Rectangle<int> AutoFilterEditorOverlay::rawValueDependentArea (juce::Rectangle<int> content, int row) const
{
    using R = AutoFilterRows;
    switch (row)
    {
        case R::cutoff:
        case R::envAmount:
            return autoFilterReadoutBounds (content, R::cutoff);
        case R::reso:
        case R::envAmountReso:
            return autoFilterReadoutBounds (content, R::reso);
        case R::envDelay:
        case R::envDelaySync:
        case R::envDelayDivision:
        case R::attack:
        case R::decay:
        case R::sustain:
        case R::release:
            return autoFilterEnvelopeBounds (content);
        default:
            return {};
    }
}

//==============================================================================
bool AutoFilterEditorOverlay::pressOnOwnControls (juce::Point<int> position)
{
    const auto content = contentBounds();
    if (const int button = autoFilterSelectorButtonAt (content, position); button >= 0)
    {
        selectorClicked (button);
        return true;
    }

    // A pill answers a press on its 2 px margin too.
    for (const auto& pill : autoFilterPills)
    {
        if (autoFilterPillHitBounds (content, pill.row).contains (position))
        {
            togglePill (pill.row);
            return true;
        }
    }
    return false;
}

void AutoFilterEditorOverlay::selectorClicked (int button)
{
    // The cast gives null both for a parameter that was not found and for one that is not a
    // choice, so one test covers the two.
    auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (button < 4 ? typeParameter : slopeParameter);
    if (parameter == nullptr)
        return;

    // A type click leaves the slope index alone: the same index reads as a slope or as a width.
    const int index = button < 4 ? button : button - 4;
    // Hosts take values from 0 to 1, hence the conversion. Button 6 means slope index 2, which in
    // a list of four items becomes 2/3.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    repaint (autoFilterSelectorArea (contentBounds()));
}

// Flips the raw value around 0.5: a stored 1 is sent as 0, and a stored 0 as 1. The cell is
// repainted at once and does not wait for a tick.
void AutoFilterEditorOverlay::togglePill (int row)
{
    if (auto* parameter = rowParameter (row))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue (row) > 0.5f ? 0.0f : 1.0f));

    repaint (rowCellBounds (row));
}
} // namespace Thudvane

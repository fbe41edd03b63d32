// The EQ editor frame's gestures: knob clicks (the band rows' knobs and the main knobs), the
// analyser selector, and modulation drops onto its knobs. The graph's gestures are its own.

#include "overlays/EqEditorOverlay.h"

#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/ModSourceDrag.h"

namespace Thudvane
{
namespace
{
// The modulation rows of each band's Freq, Gain and Q knobs; -1 for the bands that have none.
const std::array<std::array<int, 3>, eqEditorMaxBands>& bandKnobModulationRows()
{
    static const auto rows = []
    {
        std::array<std::array<int, 3>, eqEditorMaxBands> r {};
        for (int b = 0; b < eqEditorMaxBands; ++b)
            for (int i = 0; i < 3; ++i)
                r[(size_t) b][(size_t) i] = modulationRowFor (eqBandParameterName (eqBandKnobFields[i], b).toStdString());
        return r;
    }();
    return rows;
}

constexpr int bandKnobCount = 5; // Freq, Gain, Q, Low, High
} // namespace

//==============================================================================
void EqEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! isAttached())
        return;

    // A press anywhere but on the graph is not on the dot a double click left held.
    graphView.letGoOfHeldDot();

    if (e.eventComponent != this)
    {
        routeControlPress (e);
        return;
    }

    pressModifiers = e.mods;
    ModuleEditorOverlay::mouseDown (e);
}

void EqEditorOverlay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // A knob turns itself; its wheel, heard here as its listener, and a wheel anywhere else on the
    // editor go no further (a wheel that reached the editor below would move the canvas under the
    // overlay).
}

bool EqEditorOverlay::routeControlPress (const juce::MouseEvent& e)
{
    const auto route = [this, &e] (juce::Slider& knob, const juce::String& id, const juce::String& label, bool frequency)
    {
        // The reset holds the parameter pressed, whatever the editor is bound to by the time it runs.
        auto* parameter = processor.apvts.getParameter (id);
        routeKnobClick (
            knob, clickCounter, e.getNumberOfClicks(),
            [this, id, label, frequency] { showParamValueDialog (uiHost, *this, processor.apvts, id, label, frequency); },
            [parameter]
            {
                if (parameter != nullptr)
                    parameter->setValueNotifyingHost (parameter->getDefaultValue());
            });
    };

    const int count = values.activeBandCount();
    for (int b = 0; b < count; ++b)
    {
        for (int i = 0; i < bandKnobCount; ++i)
        {
            auto& knob = rows.getBandKnob (b, (EqBandControl) i);
            if (e.eventComponent != &knob)
                continue;

            const char* captions[] = { "Freq", "Gain", values.effectiveBandType (b) == (int) EqBandType::mShape ? "Width" : "Q", "Out", "In" };
            const auto id = slotParamId (getSlot(), eqBandParameterName (eqBandKnobFields[i], b));
            route (knob, id, moduleTitle() + ": Band " + juce::String (b + 1) + " " + captions[i], i == 0);
            return true;
        }
    }

    const auto& controls = eqMainControls (rows.shown().easy);
    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        if (e.eventComponent == &mainKnobs[i] && mainBoundIds[i].isNotEmpty())
        {
            route (mainKnobs[i], mainBoundIds[i], moduleTitle() + ": " + controls[i].caption, false);
            return true;
        }
    }
    return false;
}

bool EqEditorOverlay::pressOnOwnControls (juce::Point<int> p)
{
    for (int i = 0; i < 3; ++i)
    {
        if (analyserButtonBounds (i).contains (p))
        {
            graphView.setAnalyserMode (i);
            repaint (analyserSelectorBounds());
            return true;
        }
    }

    // The rest of the title bar drags the panel.
    if (titleBarBounds().contains (p))
        return false;

    // Elsewhere only the left button does anything (a Ctrl-click on macOS counts as the right one).
    return ! pressModifiers.isLeftButtonDown() || pressModifiers.isPopupMenu();
}

//==============================================================================
juce::Slider* EqEditorOverlay::dropTargetAt (juce::Point<int> p, int& row)
{
    row = -1;

    // Band by band their Freq, Gain and Q knobs (bands 1 to 6 only), where the rows' column shows
    // them: a knob scrolled out of it is not under the pointer, whatever lies there instead.
    const auto& bandRows = bandKnobModulationRows();
    const auto rowsArea = viewport.getBounds();
    if (viewport.isVisible())
    {
        for (int b = 0; b < eqEditorMaxBands; ++b)
        {
            for (int i = 0; i < 3; ++i)
            {
                auto& knob = rows.getBandKnob (b, (EqBandControl) i);
                const int knobRow = bandRows[(size_t) b][(size_t) i];
                if (knobRow < 0 || ! knob.isVisible())
                    continue;

                if (getLocalArea (&rows, knob.getBounds()).getIntersection (rowsArea).contains (p))
                {
                    row = knobRow;
                    return &knob;
                }
            }
        }
    }

    // Then the main knobs of the mode, in their order.
    const auto& controls = eqMainControls (rows.shown().easy);
    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        auto& knob = mainKnobs[i];
        if (*controls[i].name == 0 || mainBoundIds[i].isEmpty() || ! knob.isVisible() || ! knob.getBounds().contains (p))
            continue;

        const int knobRow = modulationRowFor (controls[i].name);
        if (knobRow >= 0)
        {
            row = knobRow;
            return &knob;
        }
    }

    return nullptr;
}

void EqEditorOverlay::setDropTarget (juce::Slider* knob, int row)
{
    if (knob == dropKnob && row == dropRow)
        return;

    const auto glowArea = [this] (juce::Slider* k) { return getLocalArea (k->getParentComponent(), k->getBounds()).expanded (dropGlowReach); };
    if (dropKnob != nullptr)
        repaint (glowArea (dropKnob));
    if (knob != nullptr)
        repaint (glowArea (knob));

    dropKnob = knob;
    dropRow = row;
}

void EqEditorOverlay::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void EqEditorOverlay::itemDragMove (const SourceDetails& details)
{
    int row = -1;
    auto* knob = isAttached() ? dropTargetAt (details.localPosition, row) : nullptr;
    setDropTarget (knob, row);
}

void EqEditorOverlay::itemDragExit (const SourceDetails&)
{
    setDropTarget (nullptr, -1);
}

void EqEditorOverlay::itemDropped (const SourceDetails& details)
{
    int row = -1;
    if (isAttached())
        dropTargetAt (details.localPosition, row);
    setDropTarget (nullptr, -1);

    // A locked slot refuses the drop silently.
    if (row < 0 || ! isAttached() || slotIsLocked())
        return;

    if (const int source = parseModSourceDrag (details.description.toString()); source != 0)
        processor.addModulation (source, getSlot(), row);
}

void EqEditorOverlay::paintOverChildren (juce::Graphics& g)
{
    if (isAttached() && dropKnob != nullptr)
        drawModDropGlow (g, getLocalArea (dropKnob->getParentComponent(), dropKnob->getBounds()));
}
} // namespace Thudvane

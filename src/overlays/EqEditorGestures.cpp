// The EQ editor's gestures: knob clicks, the analyser selector, the keyboard strip, band dots
// (drag, double click, right click, wheel) and modulation drops onto its knobs. Graph gestures
// write parameters directly, without change gestures; the processor names the undo steps.

#include "overlays/EqEditorOverlay.h"

#include "ui/EditorHelpers.h"
#include "ui/ModSourceDrag.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr int bandTypeCount = 7;
constexpr int slopeCount = 16;

bool isPassType (int type)
{
    return type == (int) EqBandType::lowPass || type == (int) EqBandType::highPass;
}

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
} // namespace

//==============================================================================
void EqEditorOverlay::repaintGraph()
{
    repaint (graphRepaintBounds());
}

void EqEditorOverlay::setSelectedBand (int band)
{
    if (band == selectedBand)
        return;

    // The rows draw the selected band's outline.
    selectedBand = band;
    content.repaint();
}

void EqEditorOverlay::writeBandParameter (int band, const char* field, float value)
{
    if (auto* parameter = processor.apvts.getParameter (slotParamId (getSlot(), eqBandParameterName (field, band))))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

//==============================================================================
void EqEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! isAttached())
        return;

    // JUCE reports a double click after its second release, so the dot it adds is held with no
    // button down: the next press lets go of it unless it lands on that dot (which takes it up
    // again).
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (dragBand >= 0)
    {
        int hit = -1;
        if (e.eventComponent != this || ! hitTestBandDot (p, hit) || hit != dragBand)
        {
            dragBand = -1;
            repaintGraph();
        }
    }

    if (e.eventComponent != this)
    {
        routeControlPress (e);
        return;
    }

    pressModifiers = e.mods;
    ModuleEditorOverlay::mouseDown (e);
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

    const int count = activeBandCount();
    for (int b = 0; b < count; ++b)
    {
        auto& row = bands[(size_t) b];
        for (int i = 0; i < knobsPerBand; ++i)
        {
            if (e.eventComponent != &row.knobs[(size_t) i])
                continue;

            const char* captions[] = { "Freq", "Gain", effectiveBandType (b) == (int) EqBandType::mShape ? "Width" : "Q", "Out", "In" };
            const auto id = slotParamId (getSlot(), eqBandParameterName (eqBandKnobFields[i], b));
            route (row.knobs[(size_t) i], id, moduleTitle() + ": Band " + juce::String (b + 1) + " " + captions[i], i == 0);
            return true;
        }
    }

    const auto& controls = eqMainControls (built.easy);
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
            analyserMode = i;
            repaint (analyserSelectorBounds());
            repaintGraph();
            return true;
        }
    }

    // The rest of the title bar drags the panel.
    if (titleBarBounds().contains (p))
        return false;

    // A Ctrl-click on macOS counts as the right button.
    const bool left = pressModifiers.isLeftButtonDown() && ! pressModifiers.isPopupMenu();
    if (left && keyboardStripBounds().contains (p))
    {
        pressOnKeyboardStrip (p);
        return true;
    }

    int band = -1;
    if (! left)
    {
        if (pressModifiers.isPopupMenu() && ! isEasyMode() && hitTestBandDot (p, band))
            cycleBandType (band);
        return true; // other buttons do nothing else
    }

    if (hitTestBandDot (p, band))
    {
        dragBand = band;
        setSelectedBand (band);
        dragDotPosition = bandDotPosition (band);
        lastDragMouse = p;
        repaintGraph();
        return true;
    }

    return false;
}

void EqEditorOverlay::pressOnKeyboardStrip (juce::Point<int> p)
{
    const int count = activeBandCount();
    if (count == 0 || ! eqGraphHasArea (graphBounds()))
        return;

    const int band = juce::isPositiveAndBelow (selectedBand, count) ? selectedBand : 0;
    const int note = noteAtGraphX (p.x);
    tuneBandToNote (band, note);
    setSelectedBand (band);
    keyboardDragging = true;
    keyboardNote = note;
    repaintGraph();
}

void EqEditorOverlay::cycleBandType (int band)
{
    // The stored type steps on (M-Resonator wraps to Bell), whatever Easy mode would run.
    const int stored = std::max ((int) load (bandValues[(size_t) band].type), 0);
    writeBandParameter (band, "eqType", (float) ((stored + 1) % bandTypeCount));
    repaintGraph();
}

void EqEditorOverlay::mouseDrag (const juce::MouseEvent& e)
{
    // Knob drags reach the editor too, as the knobs' listener; the knobs turn themselves.
    if (! isAttached() || e.eventComponent != this)
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    if (keyboardDragging)
    {
        if (! eqGraphHasArea (graphBounds()))
            return;

        const int note = noteAtGraphX (p.x);
        if (note != keyboardNote)
        {
            keyboardNote = note;
            tuneBandToNote (selectedBand, note);
            repaintGraph();
        }
        return;
    }

    if (dragBand >= 0)
    {
        dragDot (p, e.mods.isShiftDown());
        return;
    }

    ModuleEditorOverlay::mouseDrag (e); // the title bar drag
}

void EqEditorOverlay::dragDot (juce::Point<int> p, bool fine)
{
    // The dot moves by the mouse's steps, a quarter of them while Shift is held, so holding Shift
    // mid-drag slows the dot from there on without a jump.
    dragDotPosition += (p - lastDragMouse).toFloat() * (fine ? 0.25f : 1.0f);
    lastDragMouse = p;

    // A band removed meanwhile (undo, the host) is let go; a graph with no room maps nothing.
    if (! juce::isPositiveAndBelow (dragBand, activeBandCount()))
    {
        dragBand = -1;
        return;
    }

    const auto graph = graphBounds();
    if (! eqGraphHasArea (graph))
        return;

    writeBandParameter (dragBand, "eqFreq", eqGraphFrequencyAt (graph, dragDotPosition.x) / std::max (freqOffsetFactor(), 1.0e-6f));
    if (! isPassType (effectiveBandType (dragBand)))
        writeBandParameter (dragBand, "eqGain", eqGraphGainAt (graph, dragDotPosition.y) - driveDb());
    repaintGraph();
}

void EqEditorOverlay::mouseUp (const juce::MouseEvent& e)
{
    const bool graphGesture = keyboardDragging || dragBand >= 0;
    keyboardDragging = false;
    keyboardNote = -1;
    dragBand = -1;

    ModuleEditorOverlay::mouseUp (e); // ends a title bar drag
    if (graphGesture)
        repaintGraph();
}

void EqEditorOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Knob double clicks reach the editor as the knobs' listener; the click rule has them.
    if (! isAttached() || isEasyMode() || e.eventComponent != this)
        return;

    const auto graph = graphBounds();
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! eqGraphHasArea (graph) || ! graph.contains (p))
        return;

    int band = -1;
    if (hitTestBandDot (p, band))
    {
        processor.removeEqBand (getSlot(), band);
        dragBand = -1;
    }
    else
    {
        const float frequency = eqGraphFrequencyAt (graph, (float) p.x) / std::max (freqOffsetFactor(), 1.0e-6f);
        const int added = processor.addEqBand (getSlot(), frequency, eqGraphGainAt (graph, (float) p.y) - driveDb());
        if (added >= 0)
        {
            dragBand = added;
            dragDotPosition = p.toFloat();
            lastDragMouse = p;
        }
    }

    repaintGraph();
}

void EqEditorOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A knob turns itself; its wheel, heard here as its listener, goes no further (a wheel that
    // reached the editor below would move the canvas under the overlay).
    if (! isAttached() || dynamic_cast<juce::Slider*> (e.eventComponent) != nullptr)
        return;

    int band = -1;
    if (! hitTestBandDot (e.getEventRelativeTo (this).getPosition(), band))
        return;

    const auto& v = bandValues[(size_t) band];
    if (e.mods.isCommandDown() || e.mods.isCtrlDown())
    {
        // One slope step per event, wrapping between 96 and 6 dB/oct.
        const int slope = std::clamp ((int) load (v.slope), 0, slopeCount - 1);
        const int next = wheel.deltaY > 0.0f ? (slope + 1) % slopeCount : (slope + slopeCount - 1) % slopeCount;
        writeBandParameter (band, "eqSlope", (float) next);
    }
    else
    {
        const float step = e.mods.isShiftDown() ? 1.0f : 4.0f;
        writeBandParameter (band, "eqQ", std::clamp (load (v.q) + wheel.deltaY * step, 0.1f, 100.0f));
    }

    repaintGraph();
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
                auto& knob = bands[(size_t) b].knobs[(size_t) i];
                const int knobRow = bandRows[(size_t) b][(size_t) i];
                if (knobRow < 0 || ! knob.isVisible())
                    continue;

                if (getLocalArea (&content, knob.getBounds()).getIntersection (rowsArea).contains (p))
                {
                    row = knobRow;
                    return &knob;
                }
            }
        }
    }

    // Then the main knobs of the mode, in their order.
    const auto& controls = eqMainControls (built.easy);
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

/*
 * Turns presses on the X-Y pad into one of three gestures: dragging the dot, dragging a single
 * value, or a pending press on an axis name that becomes a source drag or a rename. mouseDown()
 * clears all three and starts at most one, and mouseDrag() carries on with whichever is active.
 * Values are written straight to the parameters and read back from them when painting. refresh()
 * catches changes made elsewhere.
 */
#include "editor/ModulationPadSection.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationMatrixModel.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulatorPlots.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"

namespace ModLayout = Thudvane::ModulationLayout;
namespace Plots = Thudvane::ModulatorPlots;

ModulationPadSection::ModulationPadSection (Thudvane::ModulationControls& controlsToUse)
    : ModulationSection (controlsToUse, ModLayout::padSection())
{
}

juce::String ModulationPadSection::axisLabel (int axis) const
{
    const auto& name = axisNames[(size_t) axis];
    return name.isNotEmpty() ? name : (axis == 0 ? "X" : "Y");
}

void ModulationPadSection::setAxisNames (const std::array<juce::String, 2>& names)
{
    if (names == axisNames)
        return;

    axisNames = names;
    repaint();
}

void ModulationPadSection::refresh()
{
    // The remembered values start at -1e9, far from the ±100 the pad shows, so the first call
    // repaints.
    const std::array<float, 2> values { controls.rawValue ("padX"), controls.rawValue ("padY") };
    if (values != painted)
    {
        painted = values;
        repaint();
    }
}

void ModulationPadSection::paint (juce::Graphics& g)
{
    usePanelCoordinates (g);
    const Thudvane::TextFitting::ContainerScope texts (panelArea());

    const float values[] = { controls.rawValue ("padX"), controls.rawValue ("padY") };
    Thudvane::ModulationPainting::drawPadDot (g, values[0], values[1]);

    // The limit applies to the printed number; the dot above gets the raw values.
    for (int axis = 0; axis < 2; ++axis)
        Thudvane::ModulationPainting::drawPadAxisRow (g, axis, axisLabel (axis), juce::jlimit (-100.0f, 100.0f, values[axis]));
}

void ModulationPadSection::showRenameDialog (int axis)
{
    // The new name goes to the processor. The labels use axisNames, which changes only through
    // setAxisNames().
    controls.showRenameDialog (*this, "Rename axis", Thudvane::getPadAxisName (controls.processor, axis), "Rename X-Y axis",
                               [this, axis] (const juce::String& name) { controls.processor.setPadAxisName (axis, name); });
}

void ModulationPadSection::mouseDown (const juce::MouseEvent& e)
{
    // Reset before the modifier test, so that a press that is ignored leaves no earlier gesture
    // for mouseDrag() to continue.
    padDragging = false;
    valueDragAxis = -1;
    sourcePress.cancel();

    // Shift counts too, so fine dragging of a value needs shift to go down after the press.
    if (e.mods.isAnyModifierKeyDown())
        return;

    const auto p = panelPosition (e);
    for (int axis = 0; axis < 2; ++axis)
    {
        if (ModLayout::padAxisNameCell (axis).contains (p))
        {
            sourcePress.begin (p, Thudvane::ModulationMatrix::sourceForPadAxis (axis), axisLabel (axis),
                               [this, axis] { showRenameDialog (axis); });
            return;
        }

        if (ModLayout::padAxisValueCell (axis).contains (p))
        {
            // The second click of a pair opens the dialog, and with valueDragAxis reset above,
            // moving the mouse then drags nothing.
            if (e.getNumberOfClicks() >= 2)
            {
                Thudvane::showParamValueDialog (controls.uiHost, *this, controls.processor.apvts, Thudvane::padParamId (axis),
                                                axis == 0 ? "X-Y Pad: X" : "X-Y Pad: Y", false);
            }
            else
            {
                valueDragAxis = axis;
                // Value and position at the press are kept, and each drag is measured from them,
                // so rounding does not build up.
                valueDragStart = controls.rawValue (Thudvane::padParamId (axis));
                valueDragOrigin = p;
            }
            return;
        }
    }

    if (ModLayout::padSquareContains (p))
    {
        padDragging = true;
        setPadFromMouse (panelPositionFloat (e));
    }
}

void ModulationPadSection::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = panelPosition (e);

    if (sourcePress.isPending())
    {
        sourcePress.dragTo (p, *this, controls.startSourceDrag);
    }
    else if (padDragging)
    {
        setPadFromMouse (panelPositionFloat (e));
    }
    else if (valueDragAxis >= 0)
    {
        // Right raises X and up raises Y. Screen y grows downwards, so that difference is
        // reversed: from y 50 to y 40 gives +10.
        const float delta = valueDragAxis == 0 ? (float) (p.x - valueDragOrigin.x) : (float) (valueDragOrigin.y - p.y);
        controls.writeParameter (Thudvane::padParamId (valueDragAxis),
                                 Plots::padValueDragged (valueDragStart, delta, e.mods.isShiftDown()));
        repaint();
    }
}

void ModulationPadSection::setPadFromMouse (juce::Point<float> panelPoint)
{
    // No test for the square here: once begun inside, a drag goes on outside it, and padValuesAt()
    // has to keep the values in range.
    const auto values = Plots::padValuesAt (panelPoint);
    controls.writeParameter ("padX", values.x);
    controls.writeParameter ("padY", values.y);
    repaint();
}

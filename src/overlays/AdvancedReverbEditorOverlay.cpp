/*
 * Connects the advanced reverb layout functions to the hooks of the module editor base. The
 * constructor hands over the frame, knob and pill tables, and the bounds hooks forward to the
 * layout. Painting is split in two: the panels and centre line depend on the content rectangle
 * alone, while the wave also depends on two raw knob values and is kept as a path between paints.
 */
#include "overlays/AdvancedReverbEditorOverlay.h"

#include "overlays/AdvancedReverbEditorLayout.h"
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
AdvancedReverbEditorOverlay::AdvancedReverbEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, advancedReverbFrameSpec(), advancedReverbKnobTable, advancedReverbPills)
{
}

juce::Rectangle<int> AdvancedReverbEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return advancedReverbCellBounds (content, row);
}

juce::Rectangle<int> AdvancedReverbEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return advancedReverbControlBounds (content, row);
}

void AdvancedReverbEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto sections = advancedReverbSections (content);

    const auto graphic = sections.graphic;
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle (graphic.toFloat(), 6.0f);

    // The same 42 px offset as in advancedReverbCurve, so the wave starts on this line.
    const float centreY = (float) graphic.getY() + 42.0f;
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine ((float) graphic.getX(), centreY, (float) graphic.getRight(), centreY, 1.0f);

    drawSectionPanel (g, sections.space, "SPACE", ThudvaneTheme::grey);
    drawSectionPanel (g, sections.colour, "COLOR", ThudvaneTheme::orange);
    drawSectionPanel (g, sections.output, "OUTPUT", ThudvaneTheme::cyan);
}

void AdvancedReverbEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto graphic = advancedReverbSections (content).graphic;

    // The picture follows the knobs' own settings, not their modulation.
    const float size = rawValue (AdvancedReverbRows::size), decay = rawValue (AdvancedReverbRows::decay);
    // The path holds absolute coordinates, so a moved strip needs a rebuild as much as a changed
    // knob does. The starting size of -1 lies outside the percentages, which makes the first paint
    // build it.
    if (graphic != curveArea || size != curveSize || decay != curveDecay)
    {
        const auto points = advancedReverbCurve (graphic, size, decay);
        curve.clear();
        // A line point takes three floats in a juce::Path, a marker and two coordinates, so 97
        // points ask for 292 and the loop need not grow the storage.
        curve.preallocateSpace ((int) points.size() * 3 + 1);
        curve.startNewSubPath (points.front());
        for (size_t i = 1; i < points.size(); ++i)
            curve.lineTo (points[i]);

        curveArea = graphic;
        curveSize = size;
        curveDecay = decay;
    }

    g.setColour (ThudvaneTheme::grey);
    g.strokePath (curve, juce::PathStrokeType (1.6f));
}

// Follows the section panels' colours except for Trigger, row 9, which stays grey inside the cyan
// OUTPUT section.
juce::Colour AdvancedReverbEditorOverlay::rowValueColour (int row) const
{
    if (row >= 4 && row <= 6)
        return ThudvaneTheme::orange;
    if (row == 7 || row == 8)
        return ThudvaneTheme::cyan;
    return ThudvaneTheme::grey;
}

juce::String AdvancedReverbEditorOverlay::rowValueText (int row) const
{
    if (row == AdvancedReverbRows::mode)
        return choiceText (row);
    return ModuleEditorOverlay::rowValueText (row);
}

// Must name the same rows that paintLiveContent reads through rawValue; a further knob shaping the
// wave belongs here too.
juce::Rectangle<int> AdvancedReverbEditorOverlay::rawValueDependentArea (juce::Rectangle<int> content, int row) const
{
    if (row == AdvancedReverbRows::size || row == AdvancedReverbRows::decay)
        return advancedReverbSections (content).graphic;
    return {};
}
} // namespace Thudvane

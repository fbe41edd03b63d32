/*
 * Binds the bitcrusher's tables and layout functions to the shared module editor. The constructor
 * hands the frame spec, knob table and pills to ModuleEditorOverlay, and the two geometry
 * overrides forward to the free layout functions, so control positions are worked out in one
 * place. What is decided here is the section panels, the value colours and two special value
 * texts.
 */
#include "overlays/BitcrusherEditorOverlay.h"

#include "overlays/BitcrusherEditorLayout.h"
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
BitcrusherEditorOverlay::BitcrusherEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, bitcrusherFrameSpec(), bitcrusherKnobTable, bitcrusherPills)
{
}

juce::Rectangle<int> BitcrusherEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return bitcrusherCellBounds (content, row);
}

juce::Rectangle<int> BitcrusherEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return bitcrusherControlBounds (content, row);
}

void BitcrusherEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto sections = bitcrusherSections (content);
    drawSectionPanel (g, sections.quantizer, "QUANTIZER", ThudvaneTheme::orange);
    drawSectionPanel (g, sections.resampler, "RESAMPLER", ThudvaneTheme::violet);
    drawSectionPanel (g, sections.filter, "FILTER", ThudvaneTheme::amber);
    drawSectionPanel (g, sections.master, "MASTER", ThudvaneTheme::cyan);
}

// The limits split the rows to match the panel colours: 0 to 2 orange, 3 to 8 violet, 9 to 12
// amber, the rest cyan. Reordering the knob table means moving these limits too.
juce::Colour BitcrusherEditorOverlay::rowValueColour (int row) const
{
    if (row <= 2)
        return ThudvaneTheme::orange;
    if (row <= 8)
        return ThudvaneTheme::violet;
    if (row <= 12)
        return ThudvaneTheme::amber;
    return ThudvaneTheme::cyan;
}

juce::String BitcrusherEditorOverlay::rowValueText (int row) const
{
    // Resolution shows its own setting; its colour and ring still show a modulation.
    if (row == BitcrusherRows::resolution)
        return bitcrusherResolutionText (rawValue (row));
    if (row == BitcrusherRows::filterType)
        return choiceText (row);
    return ModuleEditorOverlay::rowValueText (row);
}
} // namespace Thudvane

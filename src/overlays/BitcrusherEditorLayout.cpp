/*
 * Holds the bitcrusher editor's frame, knob table and pills, and computes where each control goes.
 * The content is split into four stacked sections, a row number picks a cell in one of them, and
 * the control sits inside that cell. The row number is the index in the knob table, so the table,
 * the row constants and the ranges in bitcrusherCellBounds must change together.
 */
#include "overlays/BitcrusherEditorLayout.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{

const OverlayFrameSpec& bitcrusherFrameSpec()
{
    // Built on the first call and shared by reference afterwards.
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 820;
        s.maxHeight = 660;
        s.titleSuffix = ": Bitcrusher";
        s.caption = "Preamp -> Quantizer -> Resampler -> Filter -> Master  |  Esc = close";
        s.outlineColour = ThudvaneTheme::orange;
        s.knobColour = ThudvaneTheme::orange;
        return s;
    }();
    return spec;
}

const std::array<OverlayKnobSpec, 16> bitcrusherKnobTable { {
    modulatableKnob ("utilCrushBits", "Resolution", ""),
    fixedKnob ("utilCrushDcShift", "DC Shift"),
    modulatableKnob ("utilCrushDither", "Dithering", "%"),
    modulatableKnob ("utilCrushFreq", "Frequency", " Hz"),
    modulatableKnob ("utilCrushJitter", "Jitter", "%"),
    fixedKnob ("utilCrushApproxOn", "Approx On"),
    modulatableKnob ("utilCrushApproxDeviation", "Approx Dev", "%"),
    fixedKnob ("utilCrushImagesOn", "Images On"),
    modulatableKnob ("utilCrushImagesShift", "Images Shift", "%"),
    fixedKnob ("utilCrushFilterType", "Type"),
    modulatableKnob ("utilCrushFilterCutoff", "Cutoff", " Hz"),
    modulatableKnob ("utilCrushFilterReso", "Reso/BWidth", "%"),
    fixedKnob ("utilCrushFilterOrder", "Order"),
    modulatableKnob ("utilCrushPreamp", "Preamp", " dB"),
    modulatableKnob ("utilCrushMix", "Mix", "%"),
    modulatableKnob ("utilCrushOutput", "Output", " dB"),
} };

// In table order, which is also the order presses test them.
const std::array<OverlayPillSpec, 4> bitcrusherPills { {
    { BitcrusherRows::dcShift, "Riser", "Tread" },
    { BitcrusherRows::approxOn, "Off", "On" },
    { BitcrusherRows::imagesOn, "Off", "On" },
    { BitcrusherRows::filterOrder, "Pre", "Post" },
} };

BitcrusherSections bitcrusherSections (juce::Rectangle<int> content)
{
    // The 30 px are the three 10 px gaps between the four sections.
    const int room = std::max (content.getHeight(), 0) - 30;
    const int h1 = overlaySectionHeight (0.18f, room);
    const int h2 = overlaySectionHeight (0.34f, room);
    const int h3 = overlaySectionHeight (0.22f, room);
    // The last section takes what the others leave, so rounding in their heights does not add up
    // to a gap at the bottom; it stops at zero when the content is too low.
    const int h4 = std::max (room - h1 - h2 - h3, 0);

    const int x = content.getX(), y = content.getY(), w = content.getWidth();
    return { { x, y, w, h1 },
             { x, y + h1 + 10, w, h2 },
             { x, y + h1 + h2 + 20, w, h3 },
             { x, y + h1 + h2 + h3 + 30, w, h4 } };
}

juce::Rectangle<int> bitcrusherCellBounds (juce::Rectangle<int> content, int row)
{
    const auto s = bitcrusherSections (content);

    if (row >= 0 && row <= 2)
        return overlaySectionCell (s.quantizer, row, 3);

    if (row >= 3 && row <= 8)
    {
        // Two lines of three, each half the section's cell height.
        const auto cell = overlaySectionCell (s.resampler, (row - 3) % 3, 3);
        const int line = row <= 5 ? 0 : 1;
        const int lineHeight = cell.getHeight() / 2;
        return cell.withY (cell.getY() + line * lineHeight).withHeight (lineHeight);
    }

    if (row >= 9 && row <= 12)
        return overlaySectionCell (s.filter, row - 9, 4);

    if (row >= 13 && row <= 15)
        return overlaySectionCell (s.master, row - 13, 3);

    // A row outside 0 to 15 gets an empty cell.
    return {};
}

juce::Rectangle<int> bitcrusherControlBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) bitcrusherKnobTable.size())
        return {};

    const auto cell = bitcrusherCellBounds (content, row);
    // Leaves 18 px above the control and 19 px below: in a cell 100 high it is 63 high. Pill rows
    // then get a pill placed within this rectangle.
    const juce::Rectangle<int> knob { cell.getX() + 8, cell.getY() + 18, std::max (cell.getWidth() - 16, 0),
                                      std::max (cell.getHeight() - 37, 0) };

    const bool isPill = std::any_of (bitcrusherPills.begin(), bitcrusherPills.end(),
                                     [row] (const auto& pill) { return pill.row == row; });
    return isPill ? overlayPillInKnobPlace (knob) : knob;
}

// From 24.5 up the text is a dash pair and no number, so 24.4 still reads 24 and 25 is never
// shown.
juce::String bitcrusherResolutionText (float bits)
{
    return bits >= 24.5f ? juce::String ("--") : juce::String (juce::roundToInt (bits));
}
} // namespace Thudvane

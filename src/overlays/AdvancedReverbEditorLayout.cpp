/*
 * Turns a content rectangle and a row number into the places of the advanced reverb editor's
 * controls, and two percentages into its wave picture. Sections are cut from the content first,
 * cells from the sections, and the knob or pill from its cell. A row number is an index into the
 * knob table, so the table's order and the row ranges in the cell lookup must change together. The
 * functions keep no state beyond one frame spec, built on first use.
 */
#include "overlays/AdvancedReverbEditorLayout.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
// The section offsets 94, 104 and 114, the wave's centre at 42 and its 84.0f amplitude base all
// follow from this height and must change with it.
constexpr int graphicHeight = 84;
} // namespace

const OverlayFrameSpec& advancedReverbFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 900;
        s.maxHeight = 780;
        s.titleSuffix = ": Advanced Reverb";
        s.caption = "A 4-line reverb tank -- Mode also cycles via Ctrl+scroll on the card  |  Esc = close";
        s.captionFontHeight = 11.5f;
        s.outlineColour = ThudvaneTheme::grey;
        s.knobColour = ThudvaneTheme::grey;
        s.labelFontHeight = 10.5f;
        s.labelHeightCap = 17;
        s.valueBoxHeightCap = 18;
        s.valueFontHeight = 10.5f;
        return s;
    }();
    return spec;
}

const std::array<OverlayKnobSpec, 10> advancedReverbKnobTable { {
    fixedKnob ("utilAdvReverbMode", "Mode"),
    modulatableKnob ("utilAdvReverbSize", "Size", "%"),
    modulatableKnob ("utilAdvReverbDecay", "Decay", "%"),
    modulatableKnob ("utilAdvReverbWidth", "Width", "%"),
    modulatableKnob ("utilAdvReverbDepth", "Depth", "%"),
    modulatableKnob ("utilAdvReverbHighPass", "High Pass", " Hz"),
    modulatableKnob ("utilAdvReverbLowPass", "Low Pass", " Hz"),
    modulatableKnob ("utilAdvReverbPreDelay", "Pre-Delay", " ms"),
    modulatableKnob ("utilAdvReverbMix", "Mix", "%"),
    fixedKnob ("utilAdvReverbTrigger", "Trigger"),
} };

const std::array<OverlayPillSpec, 1> advancedReverbPills { {
    { AdvancedReverbRows::trigger, "Free", "Note" },
} };

// The 114 is the 84 px strip plus three 10 px gaps. The last section takes what the first two
// leave, so rounding in their heights does not move the bottom edge.
AdvancedReverbSections advancedReverbSections (juce::Rectangle<int> content)
{
    const int room = std::max (content.getHeight() - 114, -20);
    const int h1 = overlaySectionHeight (0.36f, room);
    const int h2 = overlaySectionHeight (0.30f, room);
    const int h3 = std::max (room - h1 - h2, 0);

    const int x = content.getX(), y = content.getY(), w = content.getWidth();
    return { { x, y, w, graphicHeight },
             { x, y + 94, w, h1 },
             { x, y + 104 + h1, w, h2 },
             { x, y + 114 + h1 + h2, w, h3 } };
}

// A row outside 0 to 9 gives an empty rectangle.
juce::Rectangle<int> advancedReverbCellBounds (juce::Rectangle<int> content, int row)
{
    const auto sections = advancedReverbSections (content);
    if (row >= 0 && row <= 3)
        return overlaySectionCell (sections.space, row, 4);
    if (row >= 4 && row <= 6)
        return overlaySectionCell (sections.colour, row - 4, 3);
    if (row >= 7 && row <= 9)
        return overlaySectionCell (sections.output, row - 7, 3);
    return {};
}

juce::Rectangle<int> advancedReverbControlBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) advancedReverbKnobTable.size())
        return {};

    const auto cell = advancedReverbCellBounds (content, row);
    // Leaves 8 px at each side, 19 above and 20 below: a 100 x 120 cell gives a knob of 84 x 81.
    const juce::Rectangle<int> knob { cell.getX() + 8, cell.getY() + 19, std::max (cell.getWidth() - 16, 0),
                                      std::max (cell.getHeight() - 39, 0) };
    return row == AdvancedReverbRows::trigger ? overlayPillInKnobPlace (knob) : knob;
}

std::array<juce::Point<float>, advancedReverbCurvePointCount> advancedReverbCurve (juce::Rectangle<int> graphic,
                                                                                   float sizePercent,
                                                                                   float decayPercent)
{
    // Decay 100 gives damping 1.5 and 0 gives 7.5; Size runs the phase to 6 radians at 0 and 16 at
    // 100, about one to two and a half cycles.
    const float d = decayPercent * 0.01f, s = sizePercent * 0.01f;
    const float damping = (1.0f - d) * 6.0f + 1.5f;
    const float rate = s * 10.0f + 6.0f;
    const float centreY = (float) graphic.getY() + 42.0f;
    const float amplitude = 84.0f * 0.42f;

    std::array<juce::Point<float>, advancedReverbCurvePointCount> points;
    for (int i = 0; i < advancedReverbCurvePointCount; ++i)
    {
        const float t = (float) i / (float) (advancedReverbCurvePointCount - 1);
        // Screen y grows downwards, so subtracting makes the first swing go up. The amplitude of
        // 35.28 px stays within the 42 px on either side of the centre.
        points[(size_t) i] = { (float) graphic.getX() + t * (float) graphic.getWidth(),
                               centreY - amplitude * std::exp (-damping * t) * std::sin (rate * t) };
    }
    return points;
}
} // namespace Thudvane

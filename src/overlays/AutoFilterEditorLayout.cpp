/*
 * Computes where the AutoFilter editor's sections, controls, selector buttons and readouts go, and
 * the texts of the buttons and readouts. The content rectangle is first reduced to a few shared
 * sizes; sections and cells are both built from these, which keeps them aligned. Controls, pills
 * and readouts are then inset from their cells. Rows are indices into the knob table, while
 * separate lists of row numbers decide the order on screen. Sizes are recomputed on each call, so
 * callers need no set-up or order.
 */
#include "overlays/AutoFilterEditorLayout.h"

#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
const OverlayFrameSpec& autoFilterFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 1080;
        s.maxHeight = 640;
        s.titleSuffix = ": AutoFilter";
        s.caption = "Distortion -> Filter (Envelope+LFO -> Cutoff) -> Distortion -> Dry/Effect  |  Esc = close";
        s.captionFontHeight = 11.5f;
        s.outlineColour = ThudvaneTheme::grey;
        s.knobColour = ThudvaneTheme::grey;
        s.labelFontHeight = 10.5f;
        s.labelInset = 4;
        s.labelHeightCap = 17;
        s.valueBoxHeightCap = 18;
        s.valueFontHeight = 10.5f;
        return s;
    }();
    return spec;
}

// The row lists in isAutoFilterFader and autoFilterKnobBounds hold plain indices into this table,
// so inserting an entry in the middle shifts what they refer to. Screen order is set by those
// lists, not here: Delay is row 29 but stands before Attack, row 14.
const std::array<OverlayKnobSpec, 32> autoFilterKnobTable { {
    modulatableKnob ("utilAutoFilterCutoff", "Cutoff", " Hz"),
    modulatableKnob ("utilAutoFilterReso", "Reso", "%"),
    modulatableKnob ("utilAutoFilterFatness", "Fatness", "%"),
    modulatableKnob ("utilAutoFilterSpread", "Spread", "%"),
    modulatableKnob ("utilAutoFilterEnvAmount", "Env>Cut", "%"),
    modulatableKnob ("utilAutoFilterLfoAmount", "LFO>Cut", "%"),
    modulatableKnob ("utilAutoFilterPreAmount", "Pre Drive", "%"),
    fixedKnob ("utilAutoFilterPreMode", "Pre Mode"),
    modulatableKnob ("utilAutoFilterPostAmount", "Post Drive", "%"),
    fixedKnob ("utilAutoFilterPostMode", "Post Mode"),
    modulatableKnob ("utilAutoFilterDry", "Dry", " dB"),
    modulatableKnob ("utilAutoFilterEffect", "Effect", " dB"),
    modulatableKnob ("utilAutoFilterThreshold", "Threshold", " dB"),
    modulatableKnob ("utilAutoFilterDynamic", "Dynamic", "%"),
    modulatableKnob ("utilAutoFilterAttack", "Attack", " ms"),
    modulatableKnob ("utilAutoFilterDecay", "Decay", " ms"),
    modulatableKnob ("utilAutoFilterSustain", "Sustain", "%"),
    modulatableKnob ("utilAutoFilterRelease", "Release", " ms"),
    fixedKnob ("utilAutoFilterRetrigger", "Retrigger"),
    fixedKnob ("utilAutoFilterLfoSync", "LFO Sync"),
    modulatableKnob ("utilAutoFilterLfoRate", "LFO Rate", " Hz"),
    fixedKnob ("utilAutoFilterLfoDivision", "LFO Div"),
    modulatableKnob ("utilAutoFilterSyncPhase", "Sync Phase", " deg"),
    modulatableKnob ("utilAutoFilterStereoPhase", "St. Phase", " deg"),
    fixedKnob ("utilAutoFilterLfoWave", "LFO Wave"),
    modulatableKnob ("utilAutoFilterPulseWidth", "Pulse W", "%"),
    fixedKnob ("utilAutoFilterTrigger", "Trigger"),
    modulatableKnob ("utilAutoFilterEnvAmountReso", "Env>Res", "%"),
    modulatableKnob ("utilAutoFilterLfoAmountReso", "LFO>Res", "%"),
    modulatableKnob ("utilAutoFilterEnvDelay", "Delay", " ms"),
    fixedKnob ("utilAutoFilterEnvDelaySync", "Dly Sync"),
    fixedKnob ("utilAutoFilterEnvDelayDivision", "Dly Div"),
} };

// Membership here is what makes a row a pill for isPillRow, and so for its hit area and control
// bounds.
const std::array<OverlayPillSpec, 4> autoFilterPills { {
    { AutoFilterRows::retrigger, "Off", "On" },
    { AutoFilterRows::lfoSync, "Free", "Sync" },
    { AutoFilterRows::trigger, "Free", "Note" },
    { AutoFilterRows::envDelaySync, "Off", "Sync" },
} };

namespace
{
// Single-precision share of a length, truncated, not below 0.
int share (float fraction, int length)
{
    return std::max ((int) (fraction * (float) length), 0);
}

struct Sizes
{
    int topHeight = 0, leftWidth = 0, middleWidth = 0, envelopeWidth = 0, bottomY = 0, bottomHeight = 0;
};

// A 1010 x 560 content gives a top height of 302, widths of 444 and 255 for the first two top
// sections, 424 for the envelope, and a bottom row 312 px down and 248 high. The examples below go
// on from these sizes.
Sizes sizesFor (juce::Rectangle<int> content)
{
    Sizes z;
    const int cw = content.getWidth(), ch = content.getHeight();
    z.topHeight = share (0.54f, ch);
    z.leftWidth = share (0.44f, cw);
    z.middleWidth = share (0.46f, std::max (cw - z.leftWidth - 10, 0));
    z.envelopeWidth = share (0.42f, cw);
    z.bottomY = content.getY() + 10 + z.topHeight;

    // The panel's height less 32 (not below 40) is the content's height plus 40.
    z.bottomHeight = std::max (std::max (ch + 40, 40) - z.topHeight - 50, 0);
    return z;
}

// Height of the FILTER controls' row.
int filterCellHeight (const Sizes& z)
{
    // The 42 is 32 px above the controls for the section's heading and 10 below. A top height of
    // 302 leaves 260, of which this row takes half, 130; the selector buttons use the rest.
    return (int) (0.5f * (float) (std::max (z.topHeight, 42) - 42));
}

// The ENVELOPE section's measures: its inner width, the height for its controls, the envelope
// picture's height and Threshold's width.
struct EnvelopeSizes
{
    int innerWidth = 0, height = 0, pictureHeight = 0, thresholdWidth = 0;
};

// From an envelope section of 424 x 248 come an inner width of 404, a height of 206, a picture
// height of 119 and a Threshold width of 121.
EnvelopeSizes envelopeSizesFor (const Sizes& z)
{
    EnvelopeSizes e;
    e.innerWidth = std::max (z.envelopeWidth, 20) - 20;
    e.height = std::max (z.bottomHeight, 42) - 42;
    e.pictureHeight = share (0.58f, e.height);
    e.thresholdWidth = share (0.3f, e.innerWidth);
    return e;
}

// Gives the row's position in the list, which callers use as its column, or -1 when it is not
// listed.
int columnIn (int row, std::initializer_list<int> rows)
{
    int k = 0;
    for (const int r : rows)
    {
        if (r == row)
            return k;
        ++k;
    }
    return -1;
}

bool isPillRow (int row)
{
    return std::any_of (autoFilterPills.begin(), autoFilterPills.end(), [row] (const auto& p) { return p.row == row; });
}

// The caption's height and the height under it in a cell.
struct CellStrips
{
    int labelWidth, labelHeight, below;
};

// Takes 2 px off the top and bottom and 4 off each side. A cell 100 high gives a 17 px caption and
// 79 below it; a very low cell gives its height to the caption first.
CellStrips stripsOf (juce::Rectangle<int> kb)
{
    const int kc = std::max (kb.getHeight() - 4, 0);
    const int lh = std::min (kc, 17);
    return { std::max (kb.getWidth() - 8, 0), lh, kc - lh };
}
} // namespace

bool isAutoFilterFader (int row)
{
    return columnIn (row, { 2, 3, 4, 5, 10, 11, 27, 28 }) >= 0;
}

// The last section of each line takes the remaining width, so truncated shares leave no gap at the
// right edge: 1010 less 444, 255 and two gaps of 10 leaves 291 for the output.
AutoFilterSections autoFilterSections (juce::Rectangle<int> content)
{
    const auto z = sizesFor (content);
    const int x = content.getX(), y = content.getY(), cw = content.getWidth();

    return { { x, y, z.leftWidth, z.topHeight },
             { x + 10 + z.leftWidth, y, z.middleWidth, z.topHeight },
             { x + 20 + z.leftWidth + z.middleWidth, y, std::max (cw - z.leftWidth - z.middleWidth - 20, 0), z.topHeight },
             { x, z.bottomY, z.envelopeWidth, z.bottomHeight },
             { x + 10 + z.envelopeWidth, z.bottomY, std::max (cw - z.envelopeWidth - 10, 0), z.bottomHeight } };
}

juce::Rectangle<int> autoFilterKnobBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) autoFilterKnobTable.size())
        return {};

    const auto z = sizesFor (content);
    const int x = content.getX(), y = content.getY();

    // FILTER's upper row: Cutoff and Reso are each followed by their envelope and LFO amounts,
    // then Fatness and Spread. Eight columns share 424 px, 53 each.
    if (const int k = columnIn (row, { 0, 4, 5, 1, 27, 28, 2, 3 }); k >= 0)
    {
        const int width = (std::max (z.leftWidth, 20) - 20) / 8;
        return { x + 10 + k * width, y + 32, width, filterCellHeight (z) };
    }

    // Two columns, Pre and Post, with the drives above their modes. The lower row takes the odd
    // pixel when the height does not halve evenly.
    if (const int k = columnIn (row, { 6, 8, 7, 9 }); k >= 0)
    {
        const int width = (std::max (z.middleWidth, 20) - 20) / 2;
        const int height = std::max (z.topHeight, 42) - 42;
        const int top = height / 2;
        const int left = x + 20 + z.leftWidth + (k % 2) * width;
        return k < 2 ? juce::Rectangle<int> { left, y + 32, width, top }
                     : juce::Rectangle<int> { left, y + 32 + top, width, height - top };
    }

    const auto sections = autoFilterSections (content);

    if (const int k = columnIn (row, { 10, 11 }); k >= 0)
    {
        const auto& o = sections.output;
        const int width = std::max (o.getWidth() - 20, 0) / 2;
        return { o.getX() + 10 + k * width, o.getY() + 32, width, std::max (o.getHeight() - 20, 22) - 22 };
    }

    const auto e = envelopeSizesFor (z);
    // Threshold stands over Dynamic, left of the envelope picture; together they are as high as it
    // is, 59 and 60 px for 119.
    if (row == 12 || row == 13)
    {
        const int top = e.pictureHeight / 2;
        return row == 12 ? juce::Rectangle<int> { x + 10, z.bottomY + 32, e.thresholdWidth, top }
                         : juce::Rectangle<int> { x + 10, z.bottomY + 32 + top, e.thresholdWidth, e.pictureHeight - top };
    }

    // The envelope's controls start 6 px below the picture. With a height of 206 and a picture of
    // 119 they get 81 px and end 10 px above the section's bottom.
    if (const int k = columnIn (row, { 29, 30, 31, 14, 15, 16, 17, 26 }); k >= 0)
    {
        const int width = e.innerWidth / 8;
        return { x + 10 + k * width, z.bottomY + 38 + e.pictureHeight, width, std::max (e.height - e.pictureHeight - 6, 0) };
    }

    // LFO: two rows of four.
    const auto& l = sections.lfo;
    const int width = std::max (l.getWidth() - 20, 0) / 4;
    const int height = std::max (l.getHeight() - 20, 22) - 22;
    const int top = height / 2;
    // The earlier branches take rows 0 to 17 and 26 to 31, so k is 0 to 7 here. A row added to the
    // table must also join one of the lists, as the range check would let it through to this point
    // with k at -1.
    const int k = columnIn (row, { 18, 19, 20, 21, 22, 23, 24, 25 });
    const int left = l.getX() + 10 + (k % 4) * width;
    return k < 4 ? juce::Rectangle<int> { left, l.getY() + 32, width, top }
                 : juce::Rectangle<int> { left, l.getY() + 32 + top, width, height - top };
}

// The pill is centred in the space under the caption and at most 28 px high: a cell 100 high puts
// it 44 px down, 2 + 17 + 25. Rows that are not pills give an empty rectangle.
juce::Rectangle<int> autoFilterPillHitBounds (juce::Rectangle<int> content, int row)
{
    if (! isPillRow (row))
        return {};

    const auto kb = autoFilterKnobBounds (content, row);
    const auto strips = stripsOf (kb);
    const int height = std::min (strips.below, 28);
    return { kb.getX() + 4, kb.getY() + 2 + strips.labelHeight + (strips.below - height) / 2, strips.labelWidth, height };
}

juce::Rectangle<int> autoFilterControlBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) autoFilterKnobTable.size())
        return {};

    if (isPillRow (row))
    {
        const auto hit = autoFilterPillHitBounds (content, row);
        // The pill's control is 2 px narrower at each side than the area that answers to clicks.
        return { hit.getX() + 2, hit.getY(), std::max (hit.getWidth() - 4, 0), hit.getHeight() };
    }

    const auto kb = autoFilterKnobBounds (content, row);
    return { kb.getX() + 6, kb.getY() + 19, std::max (kb.getWidth() - 12, 0), std::max (kb.getHeight() - 39, 0) };
}

// Starts 20 px under the filter cells, a gap the Cutoff and Reso readouts reach into, and ends 10
// px above the section's bottom: a top height of 302 gives 110 px.
juce::Rectangle<int> autoFilterSelectorArea (juce::Rectangle<int> content)
{
    const auto z = sizesFor (content);
    const int fh = filterCellHeight (z);
    const int width = std::max (z.leftWidth, 20) - 20;
    const int height = std::max (std::max (z.topHeight, 42) - 42 - fh - 20, 0);
    return { content.getX() + 10, content.getY() + 52 + fh, width, height };
}

// Buttons 0 to 3 form the upper row and 4 to 7 the lower, 6 px apart. In an area of 424 x 110,
// button 5 lies 106 px across and 58 down, 102 wide and 52 high.
juce::Rectangle<int> autoFilterSelectorButton (juce::Rectangle<int> content, int button)
{
    if (button < 0 || button >= 8)
        return {};

    const auto area = autoFilterSelectorArea (content);
    const int column = area.getWidth() / 4;
    const int height = (area.getHeight() - 6) / 2;
    const int row = button / 4;
    return { area.getX() + (button % 4) * column, area.getY() + row * (height + 6), std::max (column - 4, 0),
             std::max (height, 0) };
}

// The gaps between buttons belong to none of them and give -1.
int autoFilterSelectorButtonAt (juce::Rectangle<int> content, juce::Point<int> position)
{
    for (int button = 0; button < 8; ++button)
        if (autoFilterSelectorButton (content, button).contains (position))
            return button;
    return -1;
}

juce::String autoFilterSelectorLabel (int button, int type)
{
    static const char* const types[] = { "HP", "BP", "LP", "PK" };
    static const char* const slopes[] = { "6dB", "12dB", "18dB", "24dB" };
    static const char* const widths[] = { "Wide", "Norm", "Narw", "V.Nar" };

    if (button < 0 || button >= 8)
        return {};
    if (button < 4)
        return types[button];

    // The lower row's wording depends on the type: button 5 reads "Norm" for type 1 but "12dB" for
    // type 2.
    const bool readsAsWidth = type == 1 || type == 3; // Bandpass, Peak
    return (readsAsWidth ? widths : slopes)[button - 4];
}

// Type and slope are marked independently: type 2 with slope 1 marks buttons 2 and 5.
bool autoFilterSelectorSelected (int button, int type, int slope)
{
    return button < 4 ? button == type : button - 4 == slope;
}

// Leaves 8 px after Threshold and ends at the section's 10 px margin: 404 less 121 and 8 gives a
// width of 275.
juce::Rectangle<int> autoFilterEnvelopeBounds (juce::Rectangle<int> content)
{
    const auto z = sizesFor (content);
    const auto e = envelopeSizesFor (z);
    return { content.getX() + 18 + e.thresholdWidth, z.bottomY + 32, std::max (e.innerWidth - e.thresholdWidth - 8, 0),
             e.pictureHeight };
}

juce::Rectangle<int> autoFilterReadoutBounds (juce::Rectangle<int> content, int row)
{
    if (row != AutoFilterRows::cutoff && row != AutoFilterRows::reso)
        return {};

    const auto kb = autoFilterKnobBounds (content, row);
    const int kc = std::max (kb.getHeight() - 4, 0);
    // Begins 2 px above the cell's bottom and is 14 high, so it hangs 12 px into the gap over the
    // selector.
    return { kb.getX() + 4, kb.getY() + 2 + kc, std::max (kb.getWidth() - 8, 0), 14 };
}

juce::String autoFilterCutoffReadout (float cutoffHz, float envAmount)
{
    // Written as a negated comparison so that a NaN amount also gives no text, like an amount
    // within 0.01 of zero.
    if (! (std::abs (envAmount) > 0.01f))
        return {};

    // An amount of 100 moves the cutoff four octaves: 1000 Hz at 50 reaches 4000 Hz, and at -100
    // it reaches 62.5 Hz. Amounts beyond 100 either way count as 100, and the result is then held
    // to 20..20000 Hz.
    const float reached = envAmount < -100.0f ? cutoffHz / 16.0f
                                              : cutoffHz * std::pow (2.0f, 4.0f * std::min (envAmount, 100.0f) / 100.0f);
    const float hz = std::clamp (reached, 20.0f, 20000.0f);

    // Whole hertz, as the cutoff knob (stepped by 1 Hz) reads: with its decimals the text does not
    // fit under the knob at 8 px and would lose its unit.
    if (hz >= 10000.0f)
        return formatNumberTrimmed (hz / 1000.0f, 1) + "k Hz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String autoFilterResoReadout (float resoPercent, float envAmount)
{
    if (! (std::abs (envAmount) > 0.01f))
        return {};

    // Here the amount adds percentage points rather than scaling: 60 with an amount of 50 would be
    // 110 and reads as 100%.
    const float reached = std::clamp (resoPercent / 100.0f + std::clamp (envAmount, -100.0f, 100.0f) / 100.0f, 0.0f, 1.0f);
    return formatNumberTrimmed (100.0f * reached, 0) + "%";
}
} // namespace Thudvane

/*
 * Maps a table row to its place and behaviour in the editor. The row number is the key throughout:
 * it picks a section and column for the cell, decides whether the control is enabled and chooses
 * the order of its menu. sizesFor feeds both the section boxes and the distortion stages, which
 * keeps the two aligned. Controls are then placed inside cells, and swap clicks are tested against
 * the stage rectangles. Apart from the constant tables and the frame constants nothing is stored,
 * so the functions can be called in any order.
 */
#include "overlays/PhatFilterEditorLayout.h"

#include "parameters/ChoiceDisplayOrder.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
const OverlayFrameSpec& phatFilterFrameSpec()
{
    // Built once, on the first call, and shared by reference from then on. At full size the panel
    // is 1080 by 700, which leaves 1044 by 612 for the content.
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 1116;
        s.maxHeight = 736;
        s.panelInset = 36;
        s.titleBarHeight = 52;
        s.contentInsetSide = 18;
        s.contentInsetTop = 70;
        s.closeBoxSize = 28;
        s.closeBoxFromRight = 44;
        s.closeBoxTop = 12;
        s.closeBoxCorner = 6.0f;
        s.closeCrossInset = 8;
        s.closeCrossThickness = 1.8f;
        s.titleSuffix = ": PhatFilter";
        s.titleFontHeight = 18.0f;
        s.titleOrigin = { 22, 12 };
        s.caption = "Bandpass -> Distortion 1-2-3 -> Filter -> Bass Enhancer -> Compressor   |   Esc = close";
        s.captionFontHeight = 12.5f;
        s.captionOrigin = { 22, 36 };
        s.captionHeight = 18;
        s.outlineColour = ThudvaneTheme::orange;
        s.knobColour = ThudvaneTheme::orange;
        s.labelFontHeight = 12.5f;
        s.labelInset = 7;
        s.labelTop = 3;
        s.labelHeightCap = 18;
        s.valueBoxHeightCap = 19;
        s.valueFontHeight = 12.0f;
        return s;
    }();
    return spec;
}

// A row's position is its identity: PhatFilterRows, bandpassColumnOf and the ranges in
// phatFilterCellBounds name rows by number. Inserting or moving an entry shifts all that follow,
// so those numbers have to change with it. This is why the stages' Freq and Range sit at 26 to 31,
// apart from their Type and Amount at 0 to 5.
const std::array<OverlayKnobSpec, 32> phatFilterKnobTable { {
    fixedKnob ("utilDonkeyDist1Type", "Type"),
    modulatableKnob ("utilDonkeyDist1Amount", "Amount", "%"),
    fixedKnob ("utilDonkeyDist2Type", "Type"),
    modulatableKnob ("utilDonkeyDist2Amount", "Amount", "%"),
    fixedKnob ("utilDonkeyDist3Type", "Type"),
    modulatableKnob ("utilDonkeyDist3Amount", "Amount", "%"),
    fixedKnob ("utilDonkeyFilterType", "Filter"),
    modulatableKnob ("utilDonkeyCutoff", "Cutoff", " Hz"),
    modulatableKnob ("utilDonkeyReso", "Reso", "%"),
    modulatableKnob ("utilDonkeyFilterDrive", "Filter Drive", "%"),
    modulatableKnob ("utilDonkeyFilterMix", "Filter Mix", "%"),
    fixedKnob ("utilDonkeyEnhanceType", "Type"),
    modulatableKnob ("utilDonkeyEnhance", "Enhance", "%"),
    modulatableKnob ("utilDonkeyEnhanceTune", "Tune", " Hz"),
    fixedKnob ("utilDonkeyCompType", "Type"),
    modulatableKnob ("utilDonkeyCompAmount", "Amount", "%"),
    modulatableKnob ("utilDonkeyCompRelease", "Release", " ms"),
    fixedKnob ("utilDonkeyBpOn", "Bandpass"),
    fixedKnob ("utilDonkeyBpType", "Type"),
    modulatableKnob ("utilDonkeyBpLow", "Low", " Hz"),
    modulatableKnob ("utilDonkeyBpHigh", "High", " Hz"),
    fixedKnob ("utilDonkeyBpLowRes", "Low Res", "%"),
    modulatableKnob ("utilDonkeyBpMix", "Mix", "%"),
    fixedKnob ("utilDonkeyBpHighRes", "High Res", "%"),
    fixedKnob ("utilDonkeyBpLink", "Link"),
    fixedKnob ("utilDonkeyFilterRange", "Range"),
    modulatableKnob ("utilDonkeyDist1Freq", "Freq", " Hz"),
    modulatableKnob ("utilDonkeyDist1Range", "Range", "%"),
    modulatableKnob ("utilDonkeyDist2Freq", "Freq", " Hz"),
    modulatableKnob ("utilDonkeyDist2Range", "Range", "%"),
    modulatableKnob ("utilDonkeyDist3Freq", "Freq", " Hz"),
    modulatableKnob ("utilDonkeyDist3Range", "Range", "%"),
} };

// In the order presses test them.
const std::array<OverlayPillSpec, 2> phatFilterPills { {
    { PhatFilterRows::bandpassOn, "Off", "On" },
    { PhatFilterRows::link, "Off", "On" },
} };

namespace
{
// The section sizes. A is the room the three rows of sections share; it is -20 when the content
// has no height, and the rows then collapse.
struct Sizes
{
    int s1 = 0, s2 = 0, filterWidth = 0, bottomHeight = 0, rest = 0, bassWidth = 0;
};

// The 20 taken off the height is the two gaps of 10 between the rows. Content of 1044 by 612 gives
// a room of 592, s1 = 153, s2 = 272 and, as the remainder, bottomHeight = 167, so truncation loses
// no pixel. Across, filterWidth = 417, rest = 617 and bassWidth = 303. Apart from rest, sizes can
// come out negative for small content, so callers clamp them before use as a width or height.
Sizes sizesFor (juce::Rectangle<int> content)
{
    Sizes z;
    const int room = content.getHeight() - 20;
    z.s1 = (int) (0.26f * (float) room);
    z.s2 = (int) (0.46f * (float) room);
    z.filterWidth = (int) (0.4f * (float) content.getWidth());
    z.bottomHeight = room - z.s1 - z.s2;
    z.rest = std::max (content.getWidth() - (z.filterWidth + 10), 0);
    z.bassWidth = (z.rest - 10) / 2;
    return z;
}

// Cell k of n across a section: 12 px in from its left, 38 px below its top, and as high as the
// section less 50.
juce::Rectangle<int> sectionCell (juce::Rectangle<int> section, int k, int n)
{
    // Raising the width to 24 before subtracting keeps it from going negative. A section 1044 wide
    // with 8 cells gives 1020 / 8 = 127 each, with 4 px left over at the right.
    const int width = (std::max (section.getWidth(), 24) - 24) / n;
    return { section.getX() + 12 + k * width, section.getY() + 38, width, std::max (section.getHeight(), 50) - 50 };
}

// Needed because the order on screen differs from the table's: row 24 sits in column 1 and row 18
// in column 2. Rows of other sections give -1, which phatFilterCellBounds uses as its test.
constexpr int bandpassColumnOf (int row)
{
    // Bandpass On, Link, Type, Low, High, Low Res, Mix, High Res from left to right.
    constexpr int order[] = { 17, 24, 18, 19, 20, 21, 22, 23 };
    for (int k = 0; k < 8; ++k)
        if (order[k] == row)
            return k;
    return -1;
}

bool isIn (int value, std::initializer_list<int> set)
{
    return std::find (set.begin(), set.end(), value) != set.end();
}
} // namespace

PhatFilterSections phatFilterSections (juce::Rectangle<int> content)
{
    const auto z = sizesFor (content);
    const int x = content.getX(), y = content.getY(), width = content.getWidth();
    const int bottomY = y + 20 + z.s1 + z.s2, bottomHeight = std::max (z.bottomHeight, 0);

    // For content of 1044 by 612 the rows start at 0, 163 and 445, and the last ends at 612. The
    // compressor takes what the bass enhancer leaves of the rest, so it gets the odd pixel, 304
    // against 303, and ends flush with the content's right edge.
    return { { x, y, width, std::max (z.s1, 0) },
             { x, y + 10 + z.s1, width, std::max (z.s2, 0) },
             { x, bottomY, std::max (z.filterWidth, 0), bottomHeight },
             { x + 10 + z.filterWidth, bottomY, std::max (z.bassWidth, 0), bottomHeight },
             { x + 20 + z.filterWidth + z.bassWidth, bottomY, std::max (z.rest - 10 - z.bassWidth, 0), bottomHeight } };
}

PhatFilterStageChrome phatFilterStageChrome (juce::Rectangle<int> content, int stage)
{
    const auto z = sizesFor (content);
    const int pitch = (std::max (content.getWidth(), 24) - 24) / 3;
    // y lies 10 above the section's top, because the gap after the bandpass section is not added
    // here; the offsets below include it. With s2 = 272 and a pitch of 340 the column is 332 by
    // 222, 8 px from the next one, and its bottom is 12 above the section's.
    const int x = content.getX() + stage * pitch, y = content.getY() + z.s1;
    const int inner = std::max (pitch - 22, 0);

    PhatFilterStageChrome chrome;
    chrome.column = { x + 16, y + 48, std::max (pitch - 8, 0), std::max (z.s2, 50) - 50 };
    chrome.header = { x + 23, y + 52, inner, 18 };
    chrome.knobArea = { x + 23, y + 72, inner, std::max (z.s2, 78) - 78 };
    chrome.numberText = { x + 23, y + 52, 14, 18 };
    // Stops 5 px short of the first swap button: at a pitch of 340 it runs from x + 38 to x + 289
    // and the button starts at x + 294.
    chrome.swapLabel = { x + 38, y + 52, std::max (pitch - 89, 0), 18 };

    // The two buttons end where the header strip ends.
    for (int button = 0; button < 2; ++button)
        chrome.swapButtons[(size_t) button] = { x - 24 + inner + 25 * button, y + 53, 22, 16 };
    return chrome;
}

juce::Rectangle<int> phatFilterCellBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) phatFilterKnobTable.size())
        return {};

    const auto sections = phatFilterSections (content);

    if (const int column = bandpassColumnOf (row); column >= 0)
        return sectionCell (sections.bandpass, column, 8);

    if (row == PhatFilterRows::filterType || (row >= 7 && row <= 10))
        return sectionCell (sections.filter, row - PhatFilterRows::filterType, 6);
    // Range comes late in the table but is shown as the sixth filter cell, so its column is given
    // directly and not taken from the row number.
    if (row == PhatFilterRows::filterRange)
        return sectionCell (sections.filter, 5, 6);
    if (row >= 11 && row <= 13)
        return sectionCell (sections.bassEnhancer, row - 11, 3);
    if (row >= 14 && row <= 16)
        return sectionCell (sections.compressor, row - 14, 3);

    // A distortion stage: Type over the upper half of its knob area, Amount, Freq and Range side by
    // side in the lower half.
    const int stage = row <= 5 ? row / 2 : (row - 26) / 2;
    // Only rows 0 to 5 and 26 to 31 get this far, and either group has two rows per stage: row 3
    // gives 3 / 2 = 1 and row 29 gives (29 - 26) / 2 = 1.
    const auto area = phatFilterStageChrome (content, stage).knobArea;
    const int half = area.getHeight() / 2;

    if (row == PhatFilterRows::stageType (stage))
        return area.withHeight (half);

    const int third = area.getWidth() / 3;
    const int k = row == PhatFilterRows::stageAmount (stage) ? 0 : (row == PhatFilterRows::stageFreq (stage) ? 1 : 2);
    // Taking the height as the area less half gives the lower part the odd pixel, so the two parts
    // fill the area.
    return { area.getX() + k * third, area.getY() + half, third, area.getHeight() - half };
}

juce::Rectangle<int> phatFilterControlBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) phatFilterKnobTable.size())
        return {};

    const auto cell = phatFilterCellBounds (content, row);
    // The 21 above and 22 below match the frame constants: labelTop 3 plus a label of 18, and a
    // value box of 19 plus the same 3. A change to those constants has to be carried over here, or
    // controls and texts will overlap. A bandpass cell of 127 by 103 leaves 109 by 60.
    const juce::Rectangle<int> inner { cell.getX() + 9, cell.getY() + 21, std::max (cell.getWidth() - 18, 0),
                                       std::max (cell.getHeight() - 43, 0) };

    int width = 0, height = 0;
    if (row == PhatFilterRows::bandpassOn || row == PhatFilterRows::link)
    {
        width = std::min (inner.getWidth(), 108);
        height = std::clamp (inner.getHeight(), 2, 30);
    }
    else
    {
        // The shorter side decides, so 109 by 60 gives a knob of 60. The lower limit of 2 holds
        // even when there is no room, and the knob may then reach past its cell.
        width = height = std::clamp (std::min (inner.getWidth(), inner.getHeight()), 2, 78);
    }

    return { inner.getX() + (inner.getWidth() - width) / 2, inner.getY() + (inner.getHeight() - height) / 2,
             width, height };
}

int phatFilterSwapTarget (int stage, int button)
{
    // The other two stages in ascending order.
    const int lower = stage == 0 ? 1 : 0;
    // Stage 0 gives 1 and 2, stage 1 gives 0 and 2, stage 2 gives 0 and 1, so a stage is never its
    // own target.
    const int higher = stage == 2 ? 1 : 2;
    return button == 0 ? lower : higher;
}

juce::String phatFilterSwapStepName (int stageA, int stageB)
{
    // Stages count from 0 in code and from 1 in the text: stages 2 and 0 read "3 and 1", in the
    // order passed.
    return "Swap PhatFilter distortion " + juce::String (stageA + 1) + " and " + juce::String (stageB + 1);
}

std::pair<int, int> phatFilterSwapButtonAt (juce::Rectangle<int> content, juce::Point<int> position)
{
    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
    {
        const auto chrome = phatFilterStageChrome (content, stage);
        for (int button = 0; button < 2; ++button)
            if (chrome.swapButtons[(size_t) button].contains (position))
                return { stage, button };
    }
    // Callers have to check for this before using either number as an index. The 3 px between the
    // two buttons also end up here.
    return { -1, -1 };
}

bool phatFilterRowEnabled (int row, int filterType, const std::array<int, 3>& stageTypes)
{
    constexpr int resonator = 9, resonatorEven = 19, resonatorOdd = 20;
    constexpr int phaserPlus = 13, phaserMinus = 14, flangerPlus = 15, flangerMinus = 16;

    // Resonators trade Reso for Range; phasers and flangers keep both, and the other filter types
    // have Reso alone. The numbers belong to separate lists: 19 and 20 among the filter types are
    // not the 19 and 20 among the stage types further down.
    if (row == PhatFilterRows::reso)
        return ! isIn (filterType, { resonator, resonatorEven, resonatorOdd });

    if (row == PhatFilterRows::filterRange)
        return isIn (filterType, { resonator, resonatorEven, resonatorOdd, phaserPlus, phaserMinus, flangerPlus, flangerMinus });

    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
        if (row == PhatFilterRows::stageFreq (stage) || row == PhatFilterRows::stageRange (stage))
            return isIn (stageTypes[(size_t) stage], { 18, 19, 20 }); // the resonator distortions

    return true;
}

const int* phatFilterOrderForRow (int row)
{
    if (row == PhatFilterRows::filterType)
        return ChoiceDisplayOrder::phatFilterType.data();

    for (int stage = 0; stage < PhatFilterRows::numStages; ++stage)
        if (row == PhatFilterRows::stageType (stage))
            return ChoiceDisplayOrder::phatDistType.data();

    return nullptr;
}

std::vector<int> phatFilterMenuOrder (int row, int numChoices)
{
    // numChoices plays no part for these rows. The length is the shared
    // ChoiceDisplayOrder::length, so both order tables need at least that many entries.
    if (const int* order = phatFilterOrderForRow (row))
        return { order, order + ChoiceDisplayOrder::length };

    // A negative count gives an empty list; a count of 3 gives 0, 1, 2.
    std::vector<int> indices ((size_t) std::max (numChoices, 0));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = (int) i;
    return indices;
}
} // namespace Thudvane

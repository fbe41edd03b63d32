/*
 * Computes where everything in the dual filter editor sits and what its type-dependent rows are
 * called, without holding any state that changes. The content rectangle is split into a graph, two
 * equal filter sections and a routing section that takes the rest; cells are cut from the sections
 * and controls from the cells, so a change to a section's height moves all that lies below it.
 * Rows are addressed by their index in the knob table, and a filter's column is the row modulo
 * seven.
 */
#include "overlays/DualFilterEditorLayout.h"

#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr int graphHeight = 120;

// The room the sections share: the panel's height less 32, at least 170.
int sectionRoom (juce::Rectangle<int> content)
{
    return std::max (170, content.getHeight() + 40);
}

int dualCellWidth (juce::Rectangle<int> content)
{
    // Seven equal columns between margins of 10 on either side: a width of 720 gives 100 each. The
    // floor of 20 makes a narrower content yield zero-width cells, not negative ones.
    return (std::max (20, content.getWidth()) - 20) / 7;
}

// The width of each of the ROUTING section's four columns.
int routingColumn (juce::Rectangle<int> routing)
{
    return std::max (0, routing.getWidth() - 20) / 4;
}
} // namespace

const OverlayFrameSpec& dualFilterFrameSpec()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 760;
        s.maxHeight = 600;
        s.titleSuffix = ": Dual Filter";
        s.caption = "Filter A -> Filter B (Series) or A+B (Parallel) -> Mix  |  Esc = close";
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

// An entry's position is its row number, so the order must match DualFilterRows: filter A's seven,
// filter B's seven in the same order, then the three routing rows.
const std::array<OverlayKnobSpec, 17> dualFilterKnobTable { {
    fixedKnob ("dualFilterAType", "Type"),
    modulatableKnob ("dualFilterACutoff", "Cutoff", " Hz"),
    modulatableKnob ("dualFilterAReso", "Reso", "%"),
    modulatableKnob ("dualFilterADrive", "Drive", "%"),
    fixedKnob ("dualFilterAWidth", "Width"),
    fixedKnob ("dualFilterARange", "Range"),
    modulatableKnob ("dualFilterAMix", "Mix", "%"),
    fixedKnob ("dualFilterBType", "Type"),
    modulatableKnob ("dualFilterBCutoff", "Cutoff", " Hz"),
    modulatableKnob ("dualFilterBReso", "Reso", "%"),
    modulatableKnob ("dualFilterBDrive", "Drive", "%"),
    fixedKnob ("dualFilterBWidth", "Width"),
    fixedKnob ("dualFilterBRange", "Range"),
    modulatableKnob ("dualFilterBMix", "Mix", "%"),
    fixedKnob ("dualFilterRouting", "Routing"),
    fixedKnob ("dualFilterLinkCutoff", "Link Cutoff"),
    modulatableKnob ("dualFilterMix", "Mix", "%"),
} };

const std::array<OverlayPillSpec, 2> dualFilterPills { {
    { DualFilterRows::routing, "Series", "Parallel" },
    { DualFilterRows::linkCutoff, "Off", "On" },
} };

int dualFilterSectionHeight (juce::Rectangle<int> content)
{
    // sectionRoom never returns less than 170, so the height handed on is never negative.
    return overlaySectionHeight (0.34f, sectionRoom (content) - 170);
}

DualFilterSections dualFilterSections (juce::Rectangle<int> content)
{
    const int s = dualFilterSectionHeight (content);
    const int x = content.getX(), y = content.getY(), w = content.getWidth();
    // The room is 40 more than the content's height, so taking off 190 leaves the content less the
    // graph and three gaps of 10 (150) and both filter sections. With a content height of 528 and
    // s = 130 this is 568 - 190 - 260 = 118, and the section runs from 410 to 528. In a very low
    // content it is zero.
    const int routingHeight = std::max (0, sectionRoom (content) - 190 - 2 * s);

    return { { x, y, w, graphHeight },
             { x, y + 130, w, s },
             { x, y + 140 + s, w, s },
             { x, y + 150 + 2 * s, w, routingHeight } };
}

juce::Rectangle<int> dualFilterCellBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) dualFilterKnobTable.size())
        return {};

    const int s = dualFilterSectionHeight (content);
    // A cell starts 32 below its section's top, which leaves room for the section's title, and
    // ends 10 above its bottom, hence 42 less than the section.
    const int cw = dualCellWidth (content), ch = std::max (0, s - 42);

    if (row < DualFilterRows::routing)
    {
        const int column = row % DualFilterRows::filterB;
        // These are the section tops used in dualFilterSections, 130 and 140 + s, each plus 32. A
        // change there must be repeated here.
        const int top = row < DualFilterRows::filterB ? content.getY() + 162 : content.getY() + 172 + s;
        return { content.getX() + 10 + column * cw, top, cw, ch };
    }

    const auto routing = dualFilterSections (content).routing;
    const int q = routingColumn (routing);
    // Routing and link take columns 0 and 1 and the overall mix takes column 3; column 2 stays
    // free for the Swap A/B button.
    const int column = row == DualFilterRows::routing ? 0 : (row == DualFilterRows::linkCutoff ? 1 : 3);
    return { routing.getX() + 10 + column * q, routing.getY() + 32, q, std::max (0, routing.getHeight() - 42) };
}

juce::Rectangle<int> dualFilterControlBounds (juce::Rectangle<int> content, int row)
{
    const auto cell = dualFilterCellBounds (content, row);
    // 19 pixels above and 20 below the knob are kept for its label and value.
    const juce::Rectangle<int> knob { cell.getX() + 8, cell.getY() + 19, std::max (0, cell.getWidth() - 16),
                                      std::max (0, cell.getHeight() - 39) };

    const bool isPill = row == DualFilterRows::routing || row == DualFilterRows::linkCutoff;
    return isPill ? overlayPillInKnobPlace (knob, 40) : knob;
}

juce::Rectangle<int> dualFilterSwapButtonBounds (juce::Rectangle<int> content)
{
    const auto routing = dualFilterSections (content).routing;
    const int q = routingColumn (routing);
    // The third routing column, inset by 10 on each side of the cell that would stand there: x is
    // 10 + 2q + 10, and the top 32 + 10.
    return { routing.getX() + 2 * q + 20, routing.getY() + 42, q < 20 ? 0 : q - 20, std::max (0, routing.getHeight() - 62) };
}

juce::Rectangle<int> dualFilterLinkedNoteBounds (juce::Rectangle<int> content)
{
    const int s = dualFilterSectionHeight (content);
    // Starts 6 below filter B's top and is 18 high, so it ends 8 above that section's cells.
    return { content.getX(), content.getY() + 146 + s, std::max (0, content.getWidth() - 12), 18 };
}

//==============================================================================
int dualFilterOfRow (int row)
{
    if (row < 0 || row >= DualFilterRows::routing)
        return -1;
    return row < DualFilterRows::filterB ? 0 : 1;
}

bool dualFilterRowEnabled (int row, int filterType)
{
    using T = DualFilterType;
    const auto isOneOf = [filterType] (std::initializer_list<T> types)
    {
        return std::any_of (types.begin(), types.end(), [filterType] (T t) { return (int) t == filterType; });
    };

    // Row 11 gives 11 % 7 = 4, filter B's Width. Routing rows get -1 and so always count as
    // enabled.
    const int column = dualFilterOfRow (row) >= 0 ? row % DualFilterRows::filterB : -1;
    if (column == DualFilterRows::width)
        return isOneOf ({ T::lowpass, T::highpass, T::bandpass, T::peak });
    if (column == DualFilterRows::range)
        return isOneOf ({ T::combPlus, T::combMinus, T::phaserPlus, T::flangerPlus, T::phaserMinus, T::flangerMinus });
    return true;
}

juce::String dualFilterCutoffCaption (int filterType, bool reso)
{
    using T = DualFilterType;
    // The type arrives as a plain number; one that matches no case takes the default captions.
    switch ((T) filterType)
    {
        case T::peak:
            return reso ? "Gain" : "Cutoff";
        case T::combPlus:
        case T::resonator:
        case T::combMinus:
        case T::phaserPlus:
        case T::flangerPlus:
        case T::phaserMinus:
        case T::flangerMinus:
            return reso ? "Feedback" : "Freq";
        case T::formant:
            return reso ? "Reso" : "Vowel";
        case T::am:
        case T::chorus:
            return reso ? "Depth" : "Rate";
        case T::resonatorEven:
        case T::resonatorOdd:
            return reso ? "Range" : "Freq";
        default:
            return reso ? "Reso" : "Cutoff";
    }
}

juce::String dualFilterRowLabel (int row, int filterType)
{
    if (row < 0 || row >= (int) dualFilterKnobTable.size())
        return {};

    // Without the -1 for routing rows, Link Cutoff (row 15) would give 15 % 7 = 1 and be captioned
    // as a filter's Cutoff.
    const int column = dualFilterOfRow (row) >= 0 ? row % DualFilterRows::filterB : -1;
    if (column == DualFilterRows::cutoff || column == DualFilterRows::reso)
        return dualFilterCutoffCaption (filterType, column == DualFilterRows::reso);
    return dualFilterKnobTable[(size_t) row].label;
}

std::optional<float> dualFilterLinkedCutoff (float moved, float previous, float other)
{
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values, before the division below.
    if (! (previous > 0.0f) || previous == moved)
        return std::nullopt;
    // Moving from 1000 to 2000 Hz takes an other cutoff of 500 to 1000. At the limits the ratio
    // gives way: from 1000 to 4000 with the other at 8000 asks for 32000 and gets 20000.
    return std::clamp (moved / previous * other, 20.0f, 20000.0f);
}

//==============================================================================
std::vector<ChoiceMenuItem> choiceMenuItems (const juce::StringArray& choices, int currentChoice,
                                             const int* displayOrder, int orderLength)
{
    std::vector<ChoiceMenuItem> items;
    const auto add = [&] (int choice)
    {
        // Entries of the display order that name no existing choice are skipped. The ID comes from
        // the stored index, not the position shown, so an answer can be turned back into a choice
        // without the order; it starts at 1 because a JUCE menu returns 0 when dismissed.
        if (choice >= 0 && choice < choices.size())
            items.push_back ({ choice + 1, choices[choice], choice == currentChoice });
    };

    if (displayOrder != nullptr)
        for (int position = 0; position < orderLength; ++position)
            add (displayOrder[position]);
    else
        for (int choice = 0; choice < choices.size(); ++choice)
            add (choice);

    return items;
}
} // namespace Thudvane

/*
 * Draws two card faces, a mixer with one level bar per incoming cable and a band split with three
 * coloured regions, and finds the mixer bar under a point. Painting, hit testing and the display
 * state take their bars from mixerInputs, so a bar's number means the same cable in each of them.
 * The band split runs from bandSplitLayout, which makes the two crossovers valid, through
 * bandSplitLabels, which places the texts, to the painter. The geometry functions work on plain
 * rectangles and numbers and need no canvas.
 */
#include "MixerFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/PatchCanvasComponent.h"
#include "canvas/faces/FaceGraph.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ModuleTypes.h"

#include <cmath>

namespace
{
constexpr int kMixerBarGap = 4;
constexpr int kMixerLevelRange = 68;

bool isMixer (int kind, int sub) noexcept
{
    return kind == (int) Thudvane::ModuleKind::utility && sub == (int) Thudvane::UtilKind::mixer;
}

bool isAmountDragOf (const PatchCanvasComponent& canvas, int cable) noexcept
{
    return canvas.gesture.dragMode == CanvasDragMode::CableAmount && canvas.gesture.dragCable == cable;
}

int barWidthFor (int faceWidth, int inputs) noexcept
{
    // Bars are 10 to 24 px wide. The lower bound wins over the space: on a face of 172 px, 4
    // inputs give 41, cut to 24, while 20 give 8, raised to 10, and the row then runs past the
    // face. Counting no inputs as one avoids dividing by zero.
    return juce::jlimit (10, 24, (faceWidth - 8) / std::max (inputs, 1));
}
} // namespace

//==============================================================================
std::vector<int> mixerInputs (const std::vector<PatchCable>& cables, int slot)
{
    // Holds positions in cables, in their order, and a bar's number is a position in this list.
    // Two cables from one source make two bars. The result fits no other cable list than the one
    // it was made from.
    std::vector<int> inputs;
    for (size_t i = 0; i < cables.size(); ++i)
        if (cables[i].dest == slot && cables[i].src >= kInputNode && cables[i].src < kNumSlotNodes)
            inputs.push_back ((int) i);
    return inputs;
}

int mixerBarWidth (juce::Rectangle<int> area, int inputs) noexcept
{
    return barWidthFor (area.getWidth() - 8, inputs);
}

int mixerBarX (juce::Rectangle<int> area, int inputs, int bar) noexcept
{
    const int faceWidth = area.getWidth() - 8;
    const int bw = barWidthFor (faceWidth, inputs);
    // Centres the row, whose width is inputs * (bw + 4) - 4. With an area 180 px wide at x 0 and 2
    // inputs, the bars are 24 px, the row 52 and the space before it (172 - 52) / 2 = 60, so they
    // start at 64 and 92.
    return area.getX() + 4 + (faceWidth - inputs * (bw + kMixerBarGap) + kMixerBarGap) / 2 + bar * (bw + kMixerBarGap);
}

int mixerLevelHeight (float amount) noexcept
{
    // An amount that is not finite counts as 0, as negative ones do. 50 gives 34 px; the cast
    // truncates, so 1 gives 0.68 and hence no bar.
    const float fraction = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount * 0.01f) : 0.0f;
    return (int) (fraction * (float) kMixerLevelRange);
}

int mixerBarAt (juce::Rectangle<int> card, int inputs, juce::Point<int> p) noexcept
{
    // The band reaches 2 px above and 2 px below the bars, which span y + 30 to y + 98.
    if (inputs <= 0 || p.y < card.getY() + 28 || p.y >= card.getY() + 100)
        return -1;

    const int bw = barWidthFor (card.getWidth() - 8, inputs);
    // margin + 4 is the first bar's offset in mixerBarX, so both formulas must change together. A
    // bar is hit from 2 px before it to 2 px after it, which splits the 4 px gaps: on a 180 px
    // card at x 0 with 2 inputs, 62 to 89 is bar 0 and 90 to 117 is bar 1.
    const int margin = (card.getWidth() - inputs * (bw + kMixerBarGap) - kMixerBarGap) / 2;
    for (int i = 0; i < inputs; ++i)
    {
        const int step = i * (bw + kMixerBarGap);
        if (card.getX() + margin + 2 + step <= p.x && p.x < card.getX() + margin + bw + 6 + step)
            return i;
    }
    return -1;
}

juce::Colour mixerBarColour (int source, int port, int sourceOutputs, int sourceKind, int sourceSub, bool dragged)
{
    // The order decides: an amount being dragged outranks the source's colour, and kInputNode is
    // answered before the module's kind is looked at.
    if (dragged)
        return juce::Colours::white;
    if (source == kInputNode)
        return ThudvaneTheme::accent;
    if (port >= 1)
    {
        // The three split colours stand for ports 1, 2 and from 3 up, so they are used for sources
        // with at least three outputs. Port 0 falls through to the colour of the module's
        // category.
        if (sourceOutputs < 3)
            return ThudvaneTheme::accent;
        return port == 1 ? ThudvaneTheme::splitLow : port == 2 ? ThudvaneTheme::splitMid : ThudvaneTheme::splitHigh;
    }
    return moduleCategoryColour (sourceKind, sourceSub);
}

juce::String mixerBarLabel (int source)
{
    return source == kInputNode ? juce::String ("In") : "M" + juce::String (source + 1);
}

//==============================================================================
BandSplitLayout bandSplitLayout (juce::Rectangle<int> area, float lowMidHz, float midHighHz) noexcept
{
    BandSplitLayout layout;
    const float low = std::isfinite (lowMidHz) ? lowMidHz : 20.0f;
    const float high = std::isfinite (midHighHz) ? midHighHz : 40.0f;
    // lowMid is settled first because midHigh depends on it: 1000 and 500 Hz become 1000 and 1100.
    // At the top, 19000 would ask for 20900 and gets 20000, so midHigh stays above lowMid over the
    // whole range.
    layout.lowMid = juce::jlimit (20.0f, 19000.0f, low);
    layout.midHigh = juce::jlimit (40.0f, 20000.0f, std::max (high, 1.1f * layout.lowMid));

    const float left = (float) area.getX() + 4.0f, width = (float) area.getWidth() - 8.0f;
    layout.xA = left + width * std::log10 (layout.lowMid / 20.0f) / 3.0f;
    layout.xB = left + width * std::log10 (layout.midHigh / 20.0f) / 3.0f;
    return layout;
}

juce::String bandSplitFrequencyText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 1) + "k";
    // Truncated, not rounded: 999.9 reads 999, while 1000 already reads 1.0k.
    return juce::String ((int) hz);
}

// One source for the font, as bandSplitLabels measures with it and drawBandSplitFace draws with
// it; a difference would make the measured widths wrong.
juce::Font bandSplitNameFont()
{
    return { 9.5f, juce::Font::bold };
}

juce::Font bandSplitFrequencyFont()
{
    return juce::Font (Thudvane::TextFitting::minimumHeight);
}

BandSplitLabels bandSplitLabels (juce::Rectangle<int> area, const BandSplitLayout& layout)
{
    static const char* const names[] = { "LOW", "MID", "HIGH" };
    const float left = (float) area.getX() + 4.0f, right = (float) area.getRight() - 4.0f;
    const float top = (float) area.getY() + 30.0f;
    const float edges[] = { left, layout.xA, layout.xB, right };
    const float textLeft = CardFaceGraph::faceTextLeft (area), textRight = CardFaceGraph::faceTextRight (area);
    constexpr float padding = 2.0f, gap = 4.0f;

    BandSplitLabels labels;

    std::vector<float> centres, widths;
    bool allFit = true;
    const auto nameFont = bandSplitNameFont();
    for (int b = 0; b < 3; ++b)
    {
        const float width = Thudvane::TextFitting::lineWidth (names[b], nameFont) + padding;
        centres.push_back ((edges[b] + edges[b + 1]) * 0.5f);
        widths.push_back (width);
        // One name that does not fit is enough to send all three through spreadAlong. Besides
        // being wide enough, a region has to lie within the limits for text.
        allFit = allFit && width <= edges[b + 1] - edges[b] && edges[b] >= textLeft && edges[b + 1] <= textRight;
    }

    if (allFit)
    {
        for (int b = 0; b < 3; ++b)
        {
            labels.bands[(size_t) b] = { edges[b], top, edges[b + 1] - edges[b], 80.0f };
            labels.bandInRegion[(size_t) b] = true;
        }
    }
    else
    {
        const auto x = CardFaceGraph::spreadAlong (centres, widths, textLeft, textRight, gap);
        for (size_t b = 0; b < 3; ++b)
        {
            labels.bands[b] = { x[b], top, widths[b], 80.0f };
            labels.bandInRegion[b] = x[b] >= edges[b] && x[b] + widths[b] <= edges[b + 1];
        }
    }

    const auto frequencyFont = bandSplitFrequencyFont();
    // The texts want to be centred on their lines, but crossovers as close as 1000 and 1100 Hz put
    // the lines about 2.5 px apart on a 180 px face, so these go through spreadAlong too.
    const std::vector<float> lines { layout.xA, layout.xB };
    const auto widthOf = [&] (float hz)
    { return Thudvane::TextFitting::lineWidth (bandSplitFrequencyText (hz), frequencyFont) + padding; };
    const std::vector<float> textWidths { widthOf (layout.lowMid), widthOf (layout.midHigh) };
    const auto x = CardFaceGraph::spreadAlong (lines, textWidths, textLeft, textRight, gap);
    for (size_t i = 0; i < 2; ++i)
        labels.frequencies[i] = { x[i], (float) area.getY() + 98.0f, textWidths[i], 11.0f };

    return labels;
}

//==============================================================================
void drawMixerFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto& frame = canvas.getCableFrame();
    const auto inputs = mixerInputs (frame.cables, slot);
    const int n = (int) inputs.size();

    if (n == 0)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (9.0f));
        g.drawFittedText ("No inputs connected", area.getX() + 4, area.getY() + 30, area.getWidth() - 8, 80,
                          juce::Justification::centred, 2);
        return;
    }

    const int bw = mixerBarWidth (area, n);
    const float top = (float) area.getY() + 30.0f;
    const juce::Font labelFont (Thudvane::TextFitting::minimumHeight);

    for (int i = 0; i < n; ++i)
    {
        const auto& cable = frame.cables[(size_t) inputs[(size_t) i]];
        const float left = (float) mixerBarX (area, n, i);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (left, top, (float) bw, (float) kMixerLevelRange, 3.0f);

        const int source = cable.src;
        // A source below 0 is no slot, so outputCount and the canvas are not asked about it. 1, 0
        // and 0 are passed instead, and for kInputNode mixerBarColour answers before using them.
        const bool fromSlot = source >= 0;
        const int level = mixerLevelHeight (cable.amount);
        g.setColour (mixerBarColour (source, cable.port, fromSlot ? frame.outputCount[CableFrame::indexOf (source)] : 1,
                                     fromSlot ? canvas.getSlotKind (source) : 0, fromSlot ? canvas.getSlotSub (source) : 0,
                                     isAmountDragOf (canvas, inputs[(size_t) i])));
        if (level > 0)
            g.fillRoundedRectangle (left, (float) area.getY() + 98.0f - (float) level, (float) bw, (float) level, 3.0f);

        // Bars beyond the card's edges are not seen; neither are their labels.
        const juce::Rectangle<int> label { (int) left, area.getY() + 99, bw, 10 };
        if (area.contains (label))
            canvas.drawCardText (g, ThudvaneTheme::textSecondary, mixerBarLabel (source), labelFont, label,
                                 juce::Justification::centred);
    }
}

juce::uint64 mixerFaceDisplayState (PatchCanvasComponent& canvas, int slot)
{
    // The bars follow the cables and their sources' modules, which change without a change of
    // this slot.
    const auto& frame = canvas.getCableFrame();
    juce::uint64 key = 0x313e;
    for (const int index : mixerInputs (frame.cables, slot))
    {
        const auto& cable = frame.cables[(size_t) index];
        const bool fromSlot = cable.src >= 0;
        // Chaining makes the order of the bars count. A source that is no slot gets -1 for kind
        // and sub, and the drag flag is in because a dragged bar turns white.
        key = CardImageCache::key ({ key, (juce::uint64) index, (juce::uint64) (juce::uint32) cable.src,
                                     (juce::uint64) (juce::uint32) cable.port, CardFaceGraph::bitsOf (cable.amount),
                                     (juce::uint64) (juce::uint32) (fromSlot ? canvas.getSlotKind (cable.src) : -1),
                                     (juce::uint64) (juce::uint32) (fromSlot ? canvas.getSlotSub (cable.src) : -1),
                                     (juce::uint64) isAmountDragOf (canvas, index) });
    }
    return key;
}

bool PatchCanvasComponent::hitTestMixerInput (juce::Point<int> canvasPoint, int& cableIndex)
{
    // Set before the search, so a miss leaves -1 in the caller's variable.
    cableIndex = -1;
    const auto& frame = getCableFrame();

    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        // A collapsed card shows no bars, so there is none to grab either.
        if (! isMixer (getSlotKind (slot), getSlotSub (slot)) || ! isVisibleInView (slot) || isCollapsed (slot))
            continue;

        const auto inputs = mixerInputs (frame.cables, slot);
        const int bar = mixerBarAt (getCardBounds (slot), (int) inputs.size(), canvasPoint);
        if (bar >= 0)
        {
            // Turns the bar number back into a cable index, which works because painting lists the
            // inputs with the same mixerInputs.
            cableIndex = inputs[(size_t) bar];
            return true;
        }
    }

    return false;
}

//==============================================================================
void drawBandSplitFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto layout = bandSplitLayout (area, CardFaceGraph::rawSlotValue (canvas, slot, "utilMbLowMidFreq"),
                                         CardFaceGraph::rawSlotValue (canvas, slot, "utilMbMidHighFreq"));
    const float left = (float) area.getX() + 4.0f, right = (float) area.getRight() - 4.0f;
    const float top = (float) area.getY() + 30.0f;

    struct Band
    {
        const char* name;
        float start, end;
        juce::Colour colour;
    };
    // The order must be that of bandSplitLabels, since both are read with the same index b.
    const Band bands[] = { { "LOW", left, layout.xA, ThudvaneTheme::splitLow },
                           { "MID", layout.xA, layout.xB, ThudvaneTheme::splitMid },
                           { "HIGH", layout.xB, right, ThudvaneTheme::splitHigh } };

    const auto labels = bandSplitLabels (area, layout);
    for (size_t b = 0; b < 3; ++b)
    {
        const auto& band = bands[b];
        g.setColour (band.colour.withAlpha (0.3f));
        g.fillRect (juce::Rectangle<float> (band.start, top, band.end - band.start, 80.0f));
    }

    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawVerticalLine ((int) layout.xA, top, top + 80.0f);
    g.drawVerticalLine ((int) layout.xB, top, top + 80.0f);

    // A name moved off its own region is drawn in its band's colour, so it still reads as that band's.
    for (size_t b = 0; b < 3; ++b)
    {
        const auto colour = labels.bandInRegion[b] ? juce::Colours::white : bands[b].colour.brighter (0.4f);
        canvas.drawCardText (g, colour, bands[b].name, bandSplitNameFont(), labels.bands[b].getSmallestIntegerContainer(),
                             juce::Justification::centred);
    }

    // drawFaceText is given no colour, unlike drawCardText, so it is set on g beforehand.
    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.8f));
    // Shows the frequencies of the layout, not the raw parameters: values of 1000 and 500 Hz read
    // 1.0k and 1.1k.
    CardFaceGraph::drawFaceText (canvas, g, bandSplitFrequencyText (layout.lowMid), bandSplitFrequencyFont(),
                                 labels.frequencies[0].getSmallestIntegerContainer(), juce::Justification::centred);
    CardFaceGraph::drawFaceText (canvas, g, bandSplitFrequencyText (layout.midHigh), bandSplitFrequencyFont(),
                                 labels.frequencies[1].getSmallestIntegerContainer(), juce::Justification::centred);
}

/*
 * Shows the compressor editor live, in a layout that follows the mode. The mode on screen is kept
 * in ottModeShown, and geometry, labels and painting read that copy, so they agree with one
 * another until a tick changes it. Ticks compare the engine's write positions and envelope with
 * the last ones seen and ask for repaints; painting keeps its own cache of strokes and curve and
 * rebuilds only what is out of date. rowsBound resets both sets of state.
 */
#include "overlays/CompressorEditorOverlay.h"

#include "overlays/CompressorEditorLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
CompressorEditorOverlay::CompressorEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, compressorFrameSpec(), compressorKnobTable, compressorPills)
{
}

bool CompressorEditorOverlay::isOttMode() const
{
    // The attachment test comes first so that no value is read while the editor is detached.
    return isAttached() && (int) rawValue (CompressorRows::mode) == 1;
}

juce::Rectangle<int> CompressorEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return compressorCellBounds (content, ottModeShown, row);
}

juce::Rectangle<int> CompressorEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return compressorControlBounds (content, ottModeShown, row);
}

juce::String CompressorEditorOverlay::rowLabel (int row) const
{
    return compressorRowLabel (ottModeShown, row);
}

juce::Colour CompressorEditorOverlay::rowValueColour (int) const
{
    return ThudvaneTheme::cyan;
}

// Names the display that is drawn from a row's raw value. Threshold, ratio and knee shape the
// curve, and detect moves the dot on it. Makeup is left out because the curve is computed without
// it, and mode because tickWhileOpen handles it.
juce::Rectangle<int> CompressorEditorOverlay::rawValueDependentArea (juce::Rectangle<int> content, int row) const
{
    switch (row)
    {
        case CompressorRows::threshold:
        case CompressorRows::ratio:
        case CompressorRows::knee:
        case CompressorRows::detect:
            return compressorDisplays (content).curveBox;
        default:
            return {};
    }
}

//==============================================================================
const ScopeRing& CompressorEditorOverlay::ring (bool output, int channel) const
{
    return processor.display().compressorRing (getSlot(), output, channel);
}

float CompressorEditorOverlay::detectorEnvelope() const
{
    return processor.display().compressorEnvelope (getSlot());
}

bool CompressorEditorOverlay::detectIsRms() const
{
    return rawValue (CompressorRows::detect) > 0.5f;
}

void CompressorEditorOverlay::showRowsOfMode()
{
    for (int row = 0; row < getNumRows(); ++row)
        getKnob (row).setVisible (compressorGridPosition (ottModeShown, row) >= 0);
}

// Starts afresh for the rows now bound. The mode is read before the knobs are shown or hidden,
// since that depends on it. The stroke cache compares only write position and box, so without the
// -1 another slot's ring at the same position would keep the old trace. The ticked values take the
// current state, so the first tick reports only what moved since.
void CompressorEditorOverlay::rowsBound()
{
    ottModeShown = isOttMode();
    showRowsOfMode();

    for (bool output : { false, true })
    {
        auto& scope = scopes[output ? 1 : 0];
        scope.writeIndex = { -1, -1 };
        for (int channel = 0; channel < 2; ++channel)
            tickedWriteIndex[output ? 1 : 0][(size_t) channel] = ringWritePosition (ring (output, channel));
    }
    tickedEnvelope = detectorEnvelope();
    curveValid = false;
    staticContentChanged();
}

void CompressorEditorOverlay::tickWhileOpen()
{
    // Whatever changed the mode (the pill, the host, undo, a preset), the layout follows it here.
    if (isOttMode() != ottModeShown)
    {
        // The flag flips first, because the knob visibility, the layout in resized() and the
        // static picture are all derived from it. The whole panel is then repainted, since knobs,
        // captions and the curve box change together.
        ottModeShown = ! ottModeShown;
        showRowsOfMode();
        resized();
        staticContentChanged();
        repaintFromTick (panelBounds());
    }

    // The displays move only while the engine writes: an idle slot repaints nothing.
    const auto displays = compressorDisplays (contentBounds());
    for (bool output : { false, true })
    {
        auto& ticked = tickedWriteIndex[output ? 1 : 0];
        bool moved = false;
        for (int channel = 0; channel < 2; ++channel)
        {
            const int index = ringWritePosition (ring (output, channel));
            moved = moved || index != ticked[(size_t) channel];
            // Stored for both channels even when the first has already moved; otherwise the second
            // would count as moved again on the next tick and repaint an idle scope.
            ticked[(size_t) channel] = index;
        }
        if (moved)
            repaintFromTick (output ? displays.outScope : displays.inScope);
    }

    const float envelope = detectorEnvelope();
    if (envelope != tickedEnvelope)
    {
        // Remembered in OTT mode too, where no dot is drawn and so no repaint is needed.
        tickedEnvelope = envelope;
        if (! ottModeShown)
            repaintFromTick (displays.curveBox);
    }
}

//==============================================================================
void CompressorEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto displays = compressorDisplays (content);

    for (const auto& box : { displays.inScope, displays.curveBox, displays.outScope })
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (box.toFloat(), 6.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    for (const auto& box : { displays.inScope, displays.outScope })
        g.fillRect (box.getX(), box.getY() + box.getHeight() / 2, box.getWidth(), 1);

    // The unity line drawn below is 110 px high, the same height compressorCurvePoint scales by,
    // so points with equal input and output fall on it. The two must change together.
    const auto curveBoxArea = displays.curveBox;
    if (ottModeShown)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (ottCaptionFont);
        // The curve box is t - 10 wide and 110 high, so t - 26 by 94 leaves an 8 px margin all
        // round the text.
        const int t = std::max (content.getWidth(), 0) / 3;
        g.drawFittedText ("OTT mode has\nits own curve\nper band",
                          { curveBoxArea.getX() + 8, curveBoxArea.getY() + 8, std::max (t - 26, 0), 94 },
                          juce::Justification::centred, 3);
    }
    else if (! curveBoxArea.isEmpty())
    {
        // The unity line, from the bottom-left corner to the top-right one.
        const juce::Line<float> unity ((float) curveBoxArea.getX(), (float) curveBoxArea.getY() + 110.0f,
                                       (float) curveBoxArea.getRight(), (float) curveBoxArea.getY());
        const float dashes[] = { 3.0f, 3.0f };
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.drawDashedLine (unity, dashes, 2, 1.0f);
    }

    drawSectionPanel (g, displays.knobSection, ottModeShown ? "OTT" : "NORMAL", ThudvaneTheme::cyan);
}

void CompressorEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto displays = compressorDisplays (content);
    paintScope (g, displays.inScope, false, "IN");
    paintScope (g, displays.outScope, true, "OUT");

    if (! ottModeShown)
        paintTransferCurve (g, displays.curveBox);
}

// Draws both channels of one ring pair, the second at half strength over the first. Strokes are
// rebuilt only when the ring has moved or the box has changed, so a repaint for another reason
// costs just the fills.
void CompressorEditorOverlay::paintScope (juce::Graphics& g, juce::Rectangle<int> box, bool output,
                                          const juce::String& caption)
{
    auto& scope = scopes[output ? 1 : 0];
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& source = ring (output, channel);
        // Read before the trace is built: if the engine writes meanwhile, the stored index is
        // already behind and the next paint rebuilds.
        const int index = ringWritePosition (source);
        auto& strokes = scope.strokes[(size_t) channel];

        if (index != scope.writeIndex[(size_t) channel] || box != scope.box)
        {
            strokes = ringTraceStrokes (ringTracePoints (source, box), box, 1.2f);
            scope.writeIndex[(size_t) channel] = index;
        }

        g.setColour (channel == 0 ? ThudvaneTheme::cyan : ThudvaneTheme::cyan.withAlpha (0.5f));
        for (const auto& stroke : strokes)
            g.fillRect (stroke);
    }
    // Stored only after both channels are done. Set inside the loop, it would hide a change of box
    // from the second channel, which would keep strokes made for the old one.
    scope.box = box;

    g.setColour (ThudvaneTheme::textSecondary);
    TextFitting::drawLine (g, caption, scopeCaptionFont,
                           juce::Rectangle<int> { box.getX() + 6, box.getY() + 4, std::max (box.getWidth() - 12, 0), 14 },
                           juce::Justification::topLeft);
}

void CompressorEditorOverlay::paintTransferCurve (juce::Graphics& g, juce::Rectangle<int> box)
{
    const float threshold = rawValue (CompressorRows::threshold);
    const float ratio = rawValue (CompressorRows::ratio);
    const float knee = rawValue (CompressorRows::knee);

    // Exact comparison is enough, since the cached settings are unchanged copies of earlier
    // readings. Until curveValid is set, the other cached values are not relied on.
    if (! curveValid || box != curveBox || threshold != curveThreshold || ratio != curveRatio || knee != curveKnee)
    {
        const auto points = compressorTransferCurve (box, threshold, ratio, knee);
        curve.clear();
        for (size_t i = 0; i < points.size(); ++i)
            i == 0 ? curve.startNewSubPath (points[i]) : curve.lineTo (points[i]);

        curveBox = box;
        curveThreshold = threshold;
        curveRatio = ratio;
        curveKnee = knee;
        curveValid = true;
    }

    g.setColour (ThudvaneTheme::cyan);
    g.strokePath (curve, juce::PathStrokeType (1.8f));

    // Worked out at each paint, outside the cache, because the envelope moves while the settings
    // stand still. It uses the same threshold, ratio and knee as the curve, which keeps the dot on
    // it.
    const auto dot = compressorOperatingPoint (box, detectorEnvelope(), detectIsRms(), threshold, ratio, knee);
    g.setColour (juce::Colours::white);
    g.fillEllipse (dot.x - 3.0f, dot.y - 3.0f, 6.0f, 6.0f);

    g.setColour (ThudvaneTheme::textSecondary);
    TextFitting::drawLine (g, "IN dB / OUT dB", axisCaptionFont, compressorAxisCaptionBounds (box, contentBounds()),
                           juce::Justification::centredLeft);
}
} // namespace Thudvane

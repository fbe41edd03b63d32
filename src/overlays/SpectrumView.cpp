/*
 * Keeps one view's spectrum up to date and draws it. A tick has the shared source analyse if
 * needed, folds the levels into the view's own record and raises recordVersion when that changed;
 * updateCurves then retraces the curves and their paths. Painting and picture go through
 * updateCurves too, and its key makes repeated calls with the same area, rate, step and record
 * cost next to nothing. The tick also compares the caption and the listen band with the last ones
 * seen, as these can change while the curves stand still.
 */
#include "overlays/SpectrumView.h"

#include "overlays/OverlayFramePainting.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiClock.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
SpectrumView::SpectrumView (ThudvaneAudioProcessor& p)
    : processor (p), source (SpectrumSource::sharedFor (p.display().analysisRing (0)))
{
}

juce::String SpectrumView::getCaption() const
{
    return spectrumHeldCaption (state, UiClock::nowMs());
}

SpectrumView::ListenReading SpectrumView::readListen() const
{
    const auto band = processor.display().listenBand();
    return { band.active, band.frequency, band.q };
}

bool SpectrumView::tick (juce::Rectangle<int> area, int gainStep)
{
    // The generation passed in tells the source whether this view has already used its present
    // analysis, so this must come before the fold that takes it.
    source->update (state.takenGeneration);
    if (spectrumFold (state, *source, UiClock::nowMs()))
        ++recordVersion;

    // Each of the three checks runs whatever the others found, so none leaves an outdated value to
    // be reported again next tick.
    bool changed = updateCurves (area, gainStep);

    if (auto newCaption = getCaption(); newCaption != caption)
    {
        caption = std::move (newCaption);
        changed = true;
    }

    // Read back from the processor, so a change made outside this view also brings a repaint.
    if (const auto listen = readListen(); ! (listen == tickedListen))
    {
        tickedListen = listen;
        changed = true;
    }

    return changed;
}

void SpectrumView::freezeToggle()
{
    spectrumFreezeToggle (state);
    ++recordVersion;
    // Stored at once, so the next tick doesn't report the toggle's new caption as a change.
    caption = getCaption();
}

void SpectrumView::peakToggle()
{
    spectrumPeakToggle (state, UiClock::nowMs());
    ++recordVersion;
    caption = getCaption();
}

// Returns true only when a traced curve differs, not merely when the key does: new levels that
// trace to an equal envelope need no repaint.
bool SpectrumView::updateCurves (juce::Rectangle<int> area, int gainStep)
{
    const CurveKey key { area, analysisSampleRate (processor.getSampleRate()), gainStep, recordVersion };
    if (key == builtKey)
        return false;

    builtKey = key;
    auto axis = makeSpectrumAxis (area, key.sampleRate, gainStep);
    axis.binXs = binXsFor (axis);
    bool changed = false;

    drawSpectrumCurve (building, axis, state.smoothedDb.data());
    if (! (building == liveCurve))
    {
        // The old curve becomes the next scratch envelope, which is why `building` is cleared
        // before the held curve is traced.
        std::swap (building, liveCurve);
        liveLine.clear();
        liveCurve.addLine (liveLine, 1.5f);
        liveArea.clear();
        liveCurve.addArea (liveArea, (float) area.getBottom(), (float) area.getX(), (float) area.getRight());
        changed = true;
    }

    building.clear();
    // A running measurement comes before a held curve. With neither, `building` stays empty, and
    // the comparison below then removes a held line left from before.
    if (state.measuringPeak || state.held)
        drawSpectrumCurve (building, axis, state.measuringPeak ? state.peakDb.data() : state.heldDb.data());
    if (! (building == heldCurve))
    {
        std::swap (building, heldCurve);
        heldLine.clear();
        heldCurve.addLine (heldLine, 1.2f);
        changed = true;
    }

    return changed;
}

const float* SpectrumView::binXsFor (const SpectrumAxis& axis)
{
    const juce::Point<int> place { axis.x, axis.w };
    // A bin's x depends only on the area's left edge, its width and the sample rate, so changes of
    // height or gain step reuse the table.
    if (place != binXsArea || axis.sampleRate != binXsRate)
    {
        binXs.resize ((size_t) axis.binCount);
        spectrumBinXs (axis, binXs.data());
        binXsArea = place;
        binXsRate = axis.sampleRate;
    }
    return binXs.data();
}

void SpectrumView::paintField (juce::Graphics& g, juce::Rectangle<int> area, float spanDb, juce::Colour beneath)
{
    // The dark field as one opaque colour over what lies beneath: filled, not blended.
    fillOpaqueRoundedRectangle (g, area, (float) spectrumFieldCorner, beneath.overlaidWith (juce::Colours::black.withAlpha (0.3f)));

    // At a span of 80 the 0 dB line lies on the top edge; at 128 it sits 0.625 of the way up.
    const float y0 = (float) area.getBottom() - std::clamp (80.0f / spanDb, 0.0f, 1.0f) * (float) area.getHeight();
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawLine ((float) area.getX(), y0, (float) area.getRight(), y0, 1.0f);
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (smallPlainFont);
    g.drawText ("0dB", area.getX() + 2, (int) y0 - 11, 30, 10, juce::Justification::centredLeft, true);
}

SpectrumView::Picture SpectrumView::picture (juce::Rectangle<int> area, int gainStep, int hoverX, juce::Colour beneath)
{
    // Comes first, so that builtKey describes the curves paint would draw now.
    updateCurves (area, gainStep);
    const bool showsHeld = state.held || state.measuringPeak;
    const double hostRate = processor.getSampleRate();
    const auto axis = makeSpectrumAxis (area, hostRate, gainStep);
    const bool hovers = hoverX >= axis.x && hoverX <= axis.x + axis.w;
    // Parts that aren't drawn get fixed values, an empty caption and -1 for a hover outside the
    // area, so changes in them don't make two pictures differ.
    return { builtKey, hostRate, showsHeld, showsHeld ? getCaption() : juce::String(), readListen(), hovers ? hoverX : -1,
             beneath };
}

void SpectrumView::paint (juce::Graphics& g, juce::Rectangle<int> area, int gainStep, int hoverX, juce::Colour beneath)
{
    // After picture with the same arguments this normally finds its key unchanged and leaves the
    // paths alone.
    updateCurves (area, gainStep);
    const auto axis = makeSpectrumAxis (area, processor.getSampleRate(), gainStep);

    paintField (g, area, axis.spanDb, beneath);

    g.setGradientFill (juce::ColourGradient (ThudvaneTheme::orange.withAlpha (0.55f), 0.0f, (float) area.getY(),
                                             ThudvaneTheme::orange.withAlpha (0.05f), 0.0f, (float) area.getBottom(), false));
    g.fillPath (liveArea);
    g.setColour (ThudvaneTheme::orange);
    g.fillPath (liveLine);

    // Later parts cover earlier ones: the held curve lies over the live one, then the listen band,
    // with the hover line on top.
    if (state.held || state.measuringPeak)
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillPath (heldLine);
        g.setFont (smallBoldFont);
        g.drawText (getCaption(), area.getX() + 4, area.getY() + 3, 140, 11, juce::Justification::centredLeft, true);
    }

    const auto listen = readListen();
    if (listen.active)
        paintListenBand (g, axis, listen);

    paintHover (g, axis, hoverX, listen.active);
}

void SpectrumView::paintListenBand (juce::Graphics& g, const SpectrumAxis& axis, const ListenReading& listen) const
{
    const auto colour = listenIsNotch (listen.q) ? ThudvaneTheme::danger : ThudvaneTheme::violet;
    const auto edges = listenBandEdges (listen.frequency, listenBandQ (listen.q));
    // Unlike frequencyToX this stays within the area, since an edge can fall outside the axis: 20
    // Hz at Q 0.7 reaches from about 10 to 39 Hz.
    const auto tx = [&axis] (float f)
    {
        return (float) axis.x
             + (float) axis.w * std::clamp (std::log10 (std::max (axis.fMin, f) / axis.fMin) / axis.logSpan, 0.0f, 1.0f);
    };

    const float low = tx (edges.getStart()), high = tx (edges.getEnd());
    g.setColour (colour.withAlpha (0.16f));
    // At Q 40 the edges are about 2.5 % apart, only 0.7 px on an area 200 wide and a 20 Hz start,
    // so the band is kept at least 1 px wide.
    g.fillRect (juce::Rectangle<float> (low, (float) axis.y, std::max (1.0f, high - low), (float) axis.h));

    const float centre = tx (listen.frequency);
    g.setColour (colour.withAlpha (0.9f));
    g.drawLine (centre, (float) axis.y, centre, (float) (axis.y + axis.h), 1.4f);
    g.setFont (readoutFont);
    // The text starts 6 px right of the centre line, but near the right edge it stops 152 px short
    // of it, so its 150 px still fit.
    g.drawText (listenReadoutText (listen.frequency, listen.q), (int) std::min (centre + 6.0f, (float) (axis.x + axis.w - 152)),
                axis.y + 16, 150, 13, juce::Justification::centredLeft, true);
}

void SpectrumView::paintHover (juce::Graphics& g, const SpectrumAxis& axis, int hoverX, bool listenActive) const
{
    // Both edges count as inside, so the far right reads exactly the top frequency.
    if (hoverX < axis.x || hoverX > axis.x + axis.w)
        return;

    // The same mapping as xToFrequency, so the readout names the frequency a listen click there
    // would choose; halfway along an axis from 20 Hz it is 632 Hz.
    const float t = std::clamp ((float) (hoverX - axis.x) / (float) std::max (1, axis.w), 0.0f, 1.0f);
    const float f = axis.fMin * std::pow (axis.topFrequency / axis.fMin, t);

    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.fillRect (hoverX, axis.y, 1, axis.h);

    g.setColour (ThudvaneTheme::violet);
    g.setFont (readoutFont);
    g.drawText (spectrumHoverText (f), axis.x + axis.w - 74, axis.y + 3, 70, 13, juce::Justification::centredRight, true);

    // The hint is 160 px wide, so narrow areas go without it, and it makes way while a band is on.
    if (! listenActive && axis.w > 220)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (smallPlainFont);
        g.drawText ("Cmd+click to listen, scroll = Q", axis.x + axis.w - 164, axis.y + axis.h - 13, 160, 11,
                    juce::Justification::centredRight, true);
    }
}
} // namespace Thudvane

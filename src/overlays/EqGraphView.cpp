/*
 * Shows a slot's EQ as a picture that can be edited: analyser traces, summed response curve, band
 * dots, keyboard note dots and a label, drawn from values read afresh at paint time. Mouse input
 * goes the other way: a point becomes a frequency, gain or note and is written back as a stored
 * parameter, with the offset factor and drive taken out, and the repaint then shows the result.
 * The gesture fields carry state between press, drag and release. The curve's paths are cached
 * under a key of everything they depend on. Areas must be placed before a fresh start, which lays
 * the traces out in them.
 */
#include "overlays/EqGraphView.h"

#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cstring>

namespace Thudvane
{
namespace
{

// A note's dot on the keyboard strip: its centre this far below the strip's top, and its radius
// (the shadow one pixel wider).
constexpr float noteDotCentreBelowStrip = 29.0f;
constexpr float noteDotRadius = 4.5f;

// A band dot's radius, and the selection ring's around it.
constexpr float dotRadius = 6.0f;
constexpr float selectionRingRadius = 10.0f;

// Tells whether a vertical drag may write the band's gain. Low pass and High pass dots sit on the
// 0 dB line, so their height says nothing about the stored gain, and dragDot leaves it alone.
bool keepsItsGain (int type)
{
    return type != (int) EqBandType::lowPass && type != (int) EqBandType::highPass;
}

// The curve through the summed response at its 129 points, each dB value scaled.
juce::Path curvePath (juce::Rectangle<int> graph, const std::array<float, eqCurvePointCount>& sumDb, float scale)
{
    juce::Path path;
    for (int i = 0; i < eqCurvePointCount; ++i)
    {
        // The last index is 128, so the curve reaches both edges: in a graph 512 px wide at x = 0,
        // point 64 lies at 256 and point 128 at 512.
        const float x = (float) graph.getX() + (float) i / (float) (eqCurvePointCount - 1) * (float) graph.getWidth();
        // The scale is applied before eqGraphY holds the value at +30 dB. A sum of 40 dB at scale
        // 0.5 is drawn at 20 dB, not at half of the held 30.
        const float y = eqGraphY (graph, sumDb[(size_t) i] * scale);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

juce::Rectangle<float> circleAround (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}
} // namespace

EqGraphView::EqGraphView (ThudvaneAudioProcessor& p, const EqBandValues& v) : processor (p), values (v)
{
}

void EqGraphView::place (const EqEditorAreas& areas)
{
    // The component is larger than the two areas by glowReach on each side, because its bounds
    // clip what it paints and the glow would be cut off at the graph's edge. hitTest gives that
    // margin back to the components below.
    const auto reach = areas.graph.getUnion (areas.keyboardStrip).expanded (glowReach);
    setBounds (reach);
    // From here on both areas are in this component's own coordinates, the ones mouse points are
    // converted to. A graph whose corner is also the union's corner ends up at (glowReach,
    // glowReach).
    graph = areas.graph - reach.getPosition();
    strip = areas.keyboardStrip - reach.getPosition();
}

void EqGraphView::startAfresh()
{
    endGestures();
    // A matching key alone would let the old paths be reused; clearing the flag makes the next
    // drawResponse build them again.
    response.valid = false;
    analyser.reset();
    for (auto& shape : traceShapes)
        shape.invalidate();

    // The traces stand where the reset levels draw them, so a first tick that finds silence
    // repaints nothing.
    if (eqGraphHasArea (graph))
        for (int trace = 0; trace < 2; ++trace)
            traceShapes[(size_t) trace].update (graph, sampleRate(), analyser.levelsDb (trace), true);
}

// Drops the held dot and the keyboard drag without a repaint, and leaves the selection as it is.
// The note -1 lies outside the 12..127 that noteAtGraphX returns, so it equals no real key.
void EqGraphView::endGestures()
{
    dragBand = -1;
    dragDotPosition = {};
    lastDragMouse = {};
    keyboardDragging = false;
    keyboardNote = -1;
}

double EqGraphView::sampleRate() const
{
    return eqGraphSampleRate (processor.getSampleRate());
}

// Advances the shown traces by one step and returns whether a shape changed. It doesn't repaint;
// that is left to the caller, as is the choice of when to tick.
bool EqGraphView::tickAnalyser()
{
    if (! values.isAttached() || ! eqGraphHasArea (graph))
        return false;

    const double rate = sampleRate();
    const auto& display = processor.display();
    const int slot = values.getSlot();
    bool changed = false;

    // A trace that is not shown keeps its levels until it is shown again.
    for (int trace = 0; trace < 2; ++trace)
    {
        if (! traceShown (trace))
            continue;

        const bool moved = analyser.advance (trace, display.eqAnalyserRing (slot, trace, 0), display.eqAnalyserRing (slot, trace, 1));
        // The update stands on the left of the || on purpose: with the operands swapped, a change
        // in the first trace would short-circuit the second trace's update.
        changed = traceShapes[(size_t) trace].update (graph, rate, analyser.levelsDb (trace), moved) || changed;
    }
    return changed;
}

void EqGraphView::setAnalyserMode (int mode)
{
    analyserMode = mode;
    repaint();
}

//==============================================================================
int EqGraphView::readDots (std::array<EqDot, eqEditorMaxBands>& dots) const
{
    // The loop below doesn't check the array's size, so the active count has to stay within
    // eqEditorMaxBands. Entries past the count keep their defaults.
    const int count = values.activeBandCount();
    for (int b = 0; b < count; ++b)
        dots[(size_t) b] = values.dot (b);
    return count;
}

bool EqGraphView::hitTestBandDot (juce::Point<int> p, int& band) const
{
    if (! values.isAttached())
        return false;

    std::array<EqDot, eqEditorMaxBands> dots;
    const int count = readDots (dots);
    // The span stops at the active count, because the unused entries are default dots at 1 kHz and
    // 0 dB and would otherwise be hit there.
    const int hit = eqHitTestDots (graph, std::span (dots.data(), (size_t) count), p);
    if (hit < 0)
        return false;

    // Written on a hit alone, so a caller that starts with -1 still has -1 after a miss.
    band = hit;
    return true;
}

juce::Point<float> EqGraphView::bandDotPosition (int band) const
{
    return eqDotPosition (graph, values.dot (band));
}

// Designs the band anew on each call and looks at this one band by itself: neither its bypass nor
// the mix enters the result.
float EqGraphView::bandResponseDb (int band, float frequencyHz) const
{
    EqBandDesign design;
    const double rate = sampleRate();
    designEqBand (design, values.settings (band), rate);
    return (float) eqDesignMagnitudeDb (design, frequencyHz, rate);
}

// Works out the sum directly and leaves the cached paths alone. Bypassed bands are left out, and
// the mix is not applied.
std::array<float, eqCurvePointCount> EqGraphView::summedResponseDb() const
{
    return sumResponse (readResponseKey());
}

int EqGraphView::noteAtGraphX (int x) const
{
    return eqNoteAtGraphX (graph, x);
}

void EqGraphView::tuneBandToNote (int band, int note)
{
    if (! values.isAttached() || ! juce::isPositiveAndBelow (band, values.activeBandCount()))
        return;

    // What is stored is the note's frequency with the offset taken out: with a factor of 2, A4
    // (440 Hz) is stored as 220 Hz and its dot still shows at 440.
    values.write (band, "eqFreq", eqFrequencyForNote (note, values.freqOffsetFactor()));
}

//==============================================================================
EqGraphView::ResponseKey EqGraphView::readResponseKey() const
{
    // The key holds the graph's size but not its position: the paths are built at the origin and
    // shifted when drawn, so moving the graph needs no rebuild. Whatever else comes to shape the
    // curve has to be added here and in sameResponse, or stale paths stay on screen.
    ResponseKey key;
    key.graphWidth = graph.getWidth();
    key.graphHeight = graph.getHeight();
    key.sampleRate = sampleRate();
    key.mix = values.mixShare();

    // Bypassed bands add nothing.
    const int count = values.activeBandCount();
    // Running bands are packed to the front. With bands 0 and 2 running and 1 bypassed,
    // settings[0] and settings[1] are filled and running is 2.
    for (int b = 0; b < count; ++b)
        if (! values.isBandBypassed (b))
            key.settings[(size_t) key.running++] = values.settings (b);
    return key;
}

// The counts are compared first, so by the time memcmp runs, both keys hold that many settings;
// entries beyond the count are not looked at.
bool EqGraphView::sameResponse (const ResponseKey& a, const ResponseKey& b)
{
    // The settings have no padding; equal bits mean an equal design.
    return a.running == b.running && a.mix == b.mix && a.sampleRate == b.sampleRate && a.graphWidth == b.graphWidth
        && a.graphHeight == b.graphHeight
        && std::memcmp (a.settings.data(), b.settings.data(), sizeof (EqBandSettings) * (size_t) a.running) == 0;
}

std::array<float, eqCurvePointCount> EqGraphView::sumResponse (const ResponseKey& key)
{
    // Bands add up in dB, so the sum has to start at zero: +6 dB and -6 dB at one point cancel
    // out. With no running band the result is a flat 0 dB line.
    std::array<float, eqCurvePointCount> sum {};
    for (int b = 0; b < key.running; ++b)
        eqAddBandResponse (key.settings[(size_t) b], key.sampleRate, sum);
    return sum;
}

void EqGraphView::buildResponse (const ResponseKey& key)
{
    ++responseBuilds;
    const auto sum = sumResponse (key);
    // Built at (0, 0); drawResponse moves the finished paths to where the graph stands.
    const juce::Rectangle<int> area (0, 0, key.graphWidth, key.graphHeight);
    auto& r = response;
    r.key = key;
    r.valid = true;

    const auto curve = curvePath (area, sum, 1.0f);
    const float cy = (float) eqGraphZeroLine (area);
    // The fill follows the curve, then runs back along the 0 dB line from right to left, so boosts
    // are filled down to the line and cuts up to it.
    r.fill = curve;
    r.fill.lineTo ((float) area.getRight(), cy);
    r.fill.lineTo ((float) area.getX(), cy);
    r.fill.closeSubPath();

    // The strokes are turned into outlines once, here, so that a paint with an unchanged key just
    // fills ready paths.
    juce::PathStrokeType (8.0f).createStrokedPath (r.wideGlow, curve);
    juce::PathStrokeType (6.0f).createStrokedPath (r.middleGlow, curve);
    juce::PathStrokeType (4.0f).createStrokedPath (r.narrowGlow, curve);
    juce::PathStrokeType (2.2f).createStrokedPath (r.line, curve);

    // The wet share of the mix, dashed, below a full mix.
    r.hasMix = key.mix < 0.995f;
    // Dashes from an earlier build would otherwise remain in the cache at a full mix. The label's
    // text and box are not reset, but they are read only while hasMix is set.
    r.mixDashes.clear();
    if (r.hasMix)
    {
        // The mix scales the dB values themselves: at a mix of 0.5, a boost of 12 dB is drawn at 6
        // dB.
        const auto mixCurve = curvePath (area, sum, key.mix);
        const float dashes[] = { 5.0f, 4.0f };
        const juce::PathStrokeType stroke (1.6f);
        juce::Path dashed;
        stroke.createDashedStroke (dashed, mixCurve, dashes, 2);
        stroke.createStrokedPath (r.mixDashes, dashed);

        r.mixText = eqMixLabelText (key.mix);
        r.mixLabel = eqMixLabelBounds (area, eqGraphY (area, sum.back() * key.mix));
    }
}

//==============================================================================
void EqGraphView::paint (juce::Graphics& g)
{
    if (! values.isAttached() || ! eqGraphHasArea (graph))
        return;

    const TextFitting::ContainerScope texts (getLocalBounds());
    {
        // The keyboard strip lies over the curves.
        const juce::Graphics::ScopedSaveState state (g);
        // The cut lasts until the saved state is restored at the end of this block; the note dots
        // drawn after it lie inside the strip and would vanish under the same clip.
        g.excludeClipRegion (strip);
        drawAnalyser (g);
        drawResponse (g);
    }

    drawKeyboardNoteDots (g);
    drawBandLabel (g);
    // Last, so that a dot under the label's box stays visible.
    drawBandDots (g);
}

void EqGraphView::drawAnalyser (juce::Graphics& g)
{
    const double rate = sampleRate();
    const juce::Colour colours[] = { ThudvaneTheme::violet, ThudvaneTheme::modulation };

    // The In trace under the Out trace. A size change since the last tick moves the points now;
    // the levels stay as the tick left them.
    for (int trace = 0; trace < 2; ++trace)
    {
        if (! traceShown (trace))
            continue;

        auto& shape = traceShapes[(size_t) trace];
        // The result is not needed, because the shape is painted right after.
        shape.update (graph, rate, analyser.levelsDb (trace), false);
        shape.paint (g, colours[trace]);
    }
}

void EqGraphView::drawResponse (juce::Graphics& g)
{
    const auto key = readResponseKey();
    // The key is compared on each paint, so a parameter change needs no notice to this cache: a
    // repaint is enough, and one with nothing changed reuses the paths.
    if (! response.valid || ! sameResponse (key, response.key))
        buildResponse (key);

    const auto& r = response;
    const auto toGraph = juce::AffineTransform::translation ((float) graph.getX(), (float) graph.getY());
    g.setColour (ThudvaneTheme::violet.withAlpha (0.13f));
    g.fillPath (r.fill, toGraph);

    // The three glows lie on top of each other, so their opacity builds up towards the curve: 0.05
    // at the outside, about 0.10 where two overlap and about 0.14 where all three do.
    g.setColour (ThudvaneTheme::violet.withAlpha (0.05f));
    g.fillPath (r.wideGlow, toGraph);
    g.fillPath (r.middleGlow, toGraph);
    g.fillPath (r.narrowGlow, toGraph);
    g.setColour (ThudvaneTheme::violet);
    g.fillPath (r.line, toGraph);

    if (r.hasMix)
    {
        g.setColour (ThudvaneTheme::eqBell.withAlpha (0.9f));
        g.fillPath (r.mixDashes, toGraph);
        g.setColour (ThudvaneTheme::eqBell.withAlpha (0.8f));
        g.setFont (juce::Font (9.0f, juce::Font::bold));
        TextFitting::drawLine (g, r.mixText, r.mixLabel + graph.getPosition(), juce::Justification::centredRight);
    }
}

void EqGraphView::drawKeyboardNoteDots (juce::Graphics& g)
{
    const float factor = values.freqOffsetFactor();
    const int count = values.activeBandCount();
    const float y = (float) strip.getY() + noteDotCentreBelowStrip;

    // Each band at its nearest note's key, bypassed or not; the unclamped frequency picks the note.
    for (int b = 0; b < count; ++b)
    {
        // A stored 15000 Hz with a factor of 2 gives 30000 Hz, which is note 142 and gets no dot
        // here, although the band's dot in the graph is held at 20 kHz.
        const int note = eqNearestNote (values.reading (b).freq * factor);
        if (note < eqLowestKey || note > eqHighestKey)
            continue;

        // The dot marks the key, not the band's exact frequency: a band at 450 Hz has its dot at
        // 440 Hz.
        const float x = eqGraphX (graph, eqNoteFrequency (note));
        if (x < (float) graph.getX() || x > (float) graph.getRight())
            continue;

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (circleAround ({ x, y }, noteDotRadius + 1.0f));
        g.setColour (ThudvaneTheme::eqBandColour (values.effectiveBandType (b)));
        g.fillEllipse (circleAround ({ x, y }, noteDotRadius));
    }
}

void EqGraphView::drawBandLabel (juce::Graphics& g)
{
    // A held dot takes the label from the selection. The range check that follows covers both no
    // band (-1) and an index whose band has been removed.
    const int band = dragBand >= 0 ? dragBand : selectedBand;
    if (! juce::isPositiveAndBelow (band, values.activeBandCount()))
        return;

    const auto text = eqBandLabelText (band, values.dot (band).shownFrequency);
    const auto box = eqBandLabelBox (graph, text);

    g.setColour (ThudvaneTheme::background.withAlpha (0.8f));
    g.fillRoundedRectangle (box.toFloat(), 5.0f);
    g.setColour (ThudvaneTheme::violet.withAlpha (0.5f));
    // Half a pixel in, so that the 1 px outline stays within the box.
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 5.0f, 1.0f);

    g.setColour (ThudvaneTheme::eqBandColour (values.effectiveBandType (band)));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    TextFitting::drawLine (g, text, box, juce::Justification::centred);
}

void EqGraphView::drawBandDots (juce::Graphics& g)
{
    const int count = values.activeBandCount();
    for (int b = 0; b < count; ++b)
    {
        const auto dot = values.dot (b);
        const auto p = eqDotPosition (graph, dot);
        const auto bandColour = ThudvaneTheme::eqBandColour (values.effectiveBandType (b));
        auto colour = b == dragBand || b == selectedBand ? juce::Colours::white : bandColour;

        if (b == selectedBand)
        {
            g.setColour (bandColour.withAlpha (0.45f));
            g.drawEllipse (circleAround (p, selectionRingRadius), 1.6f);
        }

        // Fades whichever colour was chosen above, so a selected band that is bypassed shows as a
        // faint white dot, while its ring keeps its strength.
        if (values.isBandBypassed (b))
            colour = colour.withAlpha (0.3f);

        const auto circle = circleAround (p, dotRadius);
        g.setColour (colour);
        // Pass bands are drawn as hollow rings, which sets them apart from the filled dots whose
        // height can be dragged.
        if (dot.pass)
        {
            g.drawEllipse (circle, 2.0f);
            continue;
        }

        g.fillEllipse (circle);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (circle, 1.0f);
    }
}

//==============================================================================
bool EqGraphView::hitTest (int x, int y)
{
    // The glow's margin belongs to what lies under it: the title bar, the rows, the main strip.
    return graph.contains (x, y) || strip.contains (x, y);
}

void EqGraphView::setSelectedBand (int band)
{
    // Without this check the callback would also run for an unchanged selection, and a listener
    // that sets the same band again would loop.
    if (band == selectedBand)
        return;

    // Stored before the callback, so a listener that reads the selection sees the new band. The
    // index is not checked here; the code that uses it as a band checks it against the active
    // count.
    selectedBand = band;
    if (onSelectedBandChanged != nullptr)
        onSelectedBandChanged (band);
}

void EqGraphView::letGoOfHeldDot()
{
    if (dragBand < 0)
        return;

    dragBand = -1;
    repaint();
}

void EqGraphView::mouseDown (const juce::MouseEvent& e)
{
    if (! values.isAttached())
        return;

    // JUCE reports a double click after its second release, so the dot it adds is held with no
    // button down: the next press lets go of it unless it lands on that dot (which takes it up
    // again).
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (int hit = -1; dragBand >= 0 && (! hitTestBandDot (p, hit) || hit != dragBand))
        letGoOfHeldDot();

    // A Ctrl-click on macOS counts as the right button.
    const bool left = e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu();
    if (left && strip.contains (p))
    {
        pressOnKeyboardStrip (p);
        return;
    }

    int band = -1;
    if (! left)
    {
        // The right button steps a band's type, except in Easy mode. It neither selects the band
        // nor starts a drag.
        if (e.mods.isPopupMenu() && ! values.isEasyMode() && hitTestBandDot (p, band))
            cycleBandType (band);
        return; // other buttons do nothing else
    }

    if (hitTestBandDot (p, band))
    {
        dragBand = band;
        setSelectedBand (band);
        // The drag starts from the dot's centre, not from the mouse. A dot gripped 4 px off its
        // centre keeps that distance instead of jumping under the pointer.
        dragDotPosition = bandDotPosition (band);
        lastDragMouse = p;
        repaint();
    }
}

void EqGraphView::pressOnKeyboardStrip (juce::Point<int> p)
{
    const int count = values.activeBandCount();
    if (count == 0 || ! eqGraphHasArea (graph))
        return;

    // With no valid selection, a press on the strip tunes the first band.
    const int band = juce::isPositiveAndBelow (selectedBand, count) ? selectedBand : 0;
    const int note = noteAtGraphX (p.x);
    tuneBandToNote (band, note);
    // mouseDrag tunes selectedBand, so a fallback to band 0 has to become the selection before the
    // drag goes on.
    setSelectedBand (band);
    keyboardDragging = true;
    keyboardNote = note;
    repaint();
}

void EqGraphView::cycleBandType (int band)
{
    // The stored type steps on (M-Resonator wraps to Bell), whatever Easy mode would run.
    const int stored = std::max (values.storedType (band), 0);
    values.write (band, "eqType", (float) ((stored + 1) % eqBandTypeItemCount));
    repaint();
}

void EqGraphView::mouseDrag (const juce::MouseEvent& e)
{
    if (! values.isAttached())
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    if (keyboardDragging)
    {
        if (! eqGraphHasArea (graph))
            return;

        const int note = noteAtGraphX (p.x);
        // The parameter is written when the pointer reaches another key, not for each movement
        // within one.
        if (note != keyboardNote)
        {
            keyboardNote = note;
            tuneBandToNote (selectedBand, note);
            repaint();
        }
        return;
    }

    if (dragBand >= 0)
        dragDot (p, e.mods.isShiftDown());
}

void EqGraphView::dragDot (juce::Point<int> p, bool fine)
{
    // The dot moves by the mouse's steps, a quarter of them while Shift is held, so holding Shift
    // mid-drag slows the dot from there on without a jump.
    dragDotPosition += (p - lastDragMouse).toFloat() * (fine ? 0.25f : 1.0f);
    // Steps count from the previous event, and the float position keeps fractions: 3 px with Shift
    // add 0.75 px, so slow movements are not lost. The position may leave the graph, and the gain
    // then stays at its limit until the pointer has come back as far.
    lastDragMouse = p;

    // A band removed meanwhile (undo, the host) is let go; a graph with no room maps nothing.
    if (! juce::isPositiveAndBelow (dragBand, values.activeBandCount()))
    {
        dragBand = -1;
        return;
    }

    if (! eqGraphHasArea (graph))
        return;

    // A dot at 1 kHz with an offset factor of 2 stores 500 Hz. The lower limit on the factor keeps
    // a zero from dividing.
    values.write (dragBand, "eqFreq", eqGraphFrequencyAt (graph, dragDotPosition.x) / std::max (values.freqOffsetFactor(), 1.0e-6f));
    // The effective type decides, as it does for how the dot is drawn. A height of 9 dB with 3 dB
    // of drive stores a gain of 6 dB.
    if (keepsItsGain (values.effectiveBandType (dragBand)))
        values.write (dragBand, "eqGain", eqGraphGainAt (graph, dragDotPosition.y) - values.driveDb());
    repaint();
}

void EqGraphView::mouseUp (const juce::MouseEvent&)
{
    // Read before the fields are cleared, since it decides whether the release changes the
    // picture.
    const bool gesture = keyboardDragging || dragBand >= 0;
    keyboardDragging = false;
    keyboardNote = -1;
    dragBand = -1;
    if (gesture)
        repaint();
}

void EqGraphView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! values.isAttached() || values.isEasyMode())
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! eqGraphHasArea (graph) || ! graph.contains (p))
        return;

    const int slot = values.getSlot();
    int band = -1;
    // A double click on a dot removes its band; anywhere else in the graph it adds one at that
    // point, through the same conversion that dragDot uses.
    if (hitTestBandDot (p, band))
    {
        processor.removeEqBand (slot, band);
        dragBand = -1;
    }
    else
    {
        const float frequency = eqGraphFrequencyAt (graph, (float) p.x) / std::max (values.freqOffsetFactor(), 1.0e-6f);
        const int added = processor.addEqBand (slot, frequency, eqGraphGainAt (graph, (float) p.y) - values.driveDb());
        if (added >= 0)
        {
            // The new dot is held, not selected: it turns white and takes the label through
            // dragBand, while selectedBand stays as it was. A negative result from the processor
            // leaves nothing held.
            dragBand = added;
            dragDotPosition = p.toFloat();
            lastDragMouse = p;
        }
    }

    repaint();
}

void EqGraphView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel off the dots goes no further either (a wheel that reached the editor below would
    // move the canvas under the overlay).
    int band = -1;
    if (! values.isAttached() || ! hitTestBandDot (e.getEventRelativeTo (this).getPosition(), band))
        return;

    const auto v = values.reading (band);
    if (e.mods.isCommandDown() || e.mods.isCtrlDown())
    {
        // One slope step per event, wrapping between 96 and 6 dB/oct.
        const int slope = std::clamp ((int) v.slope, 0, eqSlopeItemCount - 1);
        // Adding the count less one, instead of subtracting 1, keeps the remainder from going
        // negative: slope 0 steps down to the last item, and the last steps up to 0.
        const int next = wheel.deltaY > 0.0f ? (slope + 1) % eqSlopeItemCount : (slope + eqSlopeItemCount - 1) % eqSlopeItemCount;
        values.write (band, "eqSlope", (float) next);
    }
    else
    {
        const float step = e.mods.isShiftDown() ? 1.0f : 4.0f;
        // A wheel step of 0.25 moves a Q of 1 to 2, or to 1.25 with Shift; the result is held to
        // 0.1..100.
        values.write (band, "eqQ", std::clamp (v.q + wheel.deltaY * step, 0.1f, 100.0f));
    }

    repaint();
}
} // namespace Thudvane

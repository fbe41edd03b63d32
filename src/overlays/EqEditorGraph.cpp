// The EQ editor's response graph: what it reads of the bands, the summed curve (computed only when
// what it is drawn from changes), the analyser traces, the keyboard strip's note dots, the band
// label and the band dots, and the analyser's selector in the title bar.

#include "overlays/EqEditorOverlay.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstring>

namespace Thudvane
{
namespace
{

constexpr const char* analyserButtonLabels[] = { "In", "Out", "Both" };

// These are the same In and Out colours that drawAnalyser gives its two traces, so a lit button
// matches its trace; change both places together.
juce::Colour analyserModeColour (int mode)
{
    switch (mode)
    {
        case 0: return ThudvaneTheme::violet;
        case 1: return ThudvaneTheme::modulation;
        default: return ThudvaneTheme::eqBell;
    }
}

// The curve through the summed response at its 129 points, each dB value scaled.
juce::Path curvePath (juce::Rectangle<int> graph, const std::array<float, eqCurvePointCount>& sumDb, float scale)
{
    juce::Path path;
    for (int i = 0; i < eqCurvePointCount; ++i)
    {
        // Dividing by the point count less one puts the first point on the left edge and the last
        // on the right edge, where buildResponse closes its fill. On a graph 640 px wide, point 64
        // lies 320 px in.
        const float x = (float) graph.getX() + (float) i / (float) (eqCurvePointCount - 1) * (float) graph.getWidth();
        // The scale works on decibels, not on linear gain: a 12 dB point at a scale of 0.5 is
        // drawn at the height of 6 dB.
        const float y = eqGraphY (graph, sumDb[(size_t) i] * scale);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}
} // namespace

//==============================================================================
EqBandParameters EqEditorOverlay::bandParameters (int band) const
{
    const auto& v = bandValues[(size_t) band];
    EqBandParameters p;
    p.type = (int) load (v.type);
    p.slopeIndex = (int) load (v.slope);
    p.resMode = (int) load (v.resMode);
    p.frequency = load (v.freq);
    p.gain = load (v.gain);
    p.q = load (v.q);
    p.lowGain = load (v.low);
    p.highGain = load (v.high);
    return p;
}

EqBandSettings EqEditorOverlay::bandSettings (int band) const
{
    return eqBandSettingsFromParameters (bandParameters (band), band, isEasyMode(), driveDb(), freqOffsetFactor());
}

EqDot EqEditorOverlay::bandDot (int band) const
{
    const auto& v = bandValues[(size_t) band];
    return eqBandDot (effectiveBandType (band), load (v.freq), load (v.gain), freqOffsetFactor(), driveDb());
}

// Fills only the first entries, one for each active band, and returns how many. The rest of the
// array stays as the caller left it and must not be read.
int EqEditorOverlay::readDots (std::array<EqDot, eqEditorMaxBands>& dots) const
{
    const int count = activeBandCount();
    for (int b = 0; b < count; ++b)
        dots[(size_t) b] = bandDot (b);
    return count;
}

// The band design, the magnitude read from it, the response key and the analyser traces share this
// rate; a design evaluated at a rate other than its own would give a wrong curve.
double EqEditorOverlay::graphSampleRate() const
{
    return eqGraphSampleRate (processor.getSampleRate());
}

float EqEditorOverlay::mixShare() const
{
    return isAttached() ? std::clamp (load (mixValue) * 0.01f, 0.0f, 1.0f) : 1.0f;
}

bool EqEditorOverlay::hitTestBandDot (juce::Point<int> p, int& band) const
{
    if (! isAttached())
        return false;

    std::array<EqDot, eqEditorMaxBands> dots;
    const int count = readDots (dots);
    // The span ends at the active count, so the entries that readDots left alone cannot be hit.
    // The caller's band is written on a hit and keeps its value otherwise.
    const int hit = eqHitTestDots (graphBounds(), std::span (dots.data(), (size_t) count), p);
    if (hit < 0)
        return false;

    band = hit;
    return true;
}

juce::Point<float> EqEditorOverlay::bandDotPosition (int band) const
{
    return eqDotPosition (graphBounds(), bandDot (band));
}

// Designs the band anew for a single frequency, apart from the cached response. Bypass is not
// looked at, so a bypassed band still reports what its settings would give.
float EqEditorOverlay::bandResponseDb (int band, float frequencyHz) const
{
    EqBandDesign design;
    const double rate = graphSampleRate();
    designEqBand (design, bandSettings (band), rate);
    return (float) eqDesignMagnitudeDb (design, frequencyHz, rate);
}

// Computes the sum afresh without touching the cached paths. The key carries the mix, but
// sumResponse does not apply it, so these are the values of the full curve.
std::array<float, eqCurvePointCount> EqEditorOverlay::summedResponseDb() const
{
    return sumResponse (readResponseKey (graphBounds()));
}

int EqEditorOverlay::noteAtGraphX (int x) const
{
    return eqNoteAtGraphX (graphBounds(), x);
}

void EqEditorOverlay::tuneBandToNote (int band, int note)
{
    if (! isAttached() || ! juce::isPositiveAndBelow (band, activeBandCount()))
        return;

    writeBandParameter (band, "eqFreq", eqFrequencyForNote (note, freqOffsetFactor()));
}

//==============================================================================
EqEditorOverlay::ResponseKey EqEditorOverlay::readResponseKey (juce::Rectangle<int> graph) const
{
    ResponseKey key;
    // The size goes into the key but not the position: the paths are built at the origin and
    // shifted when drawn, so a graph that merely moves needs no rebuild.
    key.graphWidth = graph.getWidth();
    key.graphHeight = graph.getHeight();
    key.sampleRate = graphSampleRate();
    key.mix = mixShare();

    // Bypassed bands add nothing.
    const int count = activeBandCount();
    // The running bands are packed to the front. With bands 0, 1 and 2 active and 1 bypassed,
    // entries 0 and 1 hold bands 0 and 2 and running is 2. Turning a bypassed band's knobs thus
    // leaves the key alone and builds nothing.
    for (int b = 0; b < count; ++b)
        if (! isBandBypassed (b))
            key.settings[(size_t) key.running++] = bandSettings (b);
    return key;
}

// Entries past running take no part in the sum and are not compared. The counts are checked first,
// so the byte count fits both keys. Values that differ in bits alone, such as 0 and -0, cost no
// more than an extra rebuild.
bool EqEditorOverlay::sameResponse (const ResponseKey& a, const ResponseKey& b)
{
    // The settings have no padding; equal bits mean an equal design.
    return a.running == b.running && a.mix == b.mix && a.sampleRate == b.sampleRate && a.graphWidth == b.graphWidth
        && a.graphHeight == b.graphHeight
        && std::memcmp (a.settings.data(), b.settings.data(), sizeof (EqBandSettings) * (size_t) a.running) == 0;
}

std::array<float, eqCurvePointCount> EqEditorOverlay::sumResponse (const ResponseKey& key)
{
    // Starts from zeros, so with no running band the result is a flat 0 dB line.
    std::array<float, eqCurvePointCount> sum {};
    for (int b = 0; b < key.running; ++b)
        eqAddBandResponse (key.settings[(size_t) b], key.sampleRate, sum);
    return sum;
}

void EqEditorOverlay::buildResponse (const ResponseKey& key)
{
    ++responseBuilds;
    const auto sum = sumResponse (key);
    const juce::Rectangle<int> graph (0, 0, key.graphWidth, key.graphHeight);
    auto& r = response;
    r.key = key;
    r.valid = true;

    const auto curve = curvePath (graph, sum, 1.0f);
    const float cy = (float) eqGraphZeroLine (graph);
    r.fill = curve;
    // From the curve's right end the outline goes to the zero line, back along it to the left edge
    // and closes there, so boosts and cuts both fill towards 0 dB.
    r.fill.lineTo ((float) graph.getRight(), cy);
    r.fill.lineTo ((float) graph.getX(), cy);
    r.fill.closeSubPath();

    // The strokes become outlines once here, so a repaint with an unchanged key has only to fill
    // them. The glows are nested, 8, 6 and 4 px wide; at 0.05 alpha each they build up to about
    // 0.14 in the middle and thin out towards the edges.
    juce::PathStrokeType (8.0f).createStrokedPath (r.wideGlow, curve);
    juce::PathStrokeType (6.0f).createStrokedPath (r.middleGlow, curve);
    juce::PathStrokeType (4.0f).createStrokedPath (r.narrowGlow, curve);
    juce::PathStrokeType (2.2f).createStrokedPath (r.line, curve);

    // The wet share of the mix, dashed, below a full mix.
    r.hasMix = key.mix < 0.995f;
    r.mixDashes.clear();
    if (r.hasMix)
    {
        const auto mixCurve = curvePath (graph, sum, key.mix);
        const float dashes[] = { 5.0f, 4.0f };
        const juce::PathStrokeType stroke (1.6f);
        juce::Path dashed;
        stroke.createDashedStroke (dashed, mixCurve, dashes, 2);
        stroke.createStrokedPath (r.mixDashes, dashed);

        r.mixText = eqMixLabelText (key.mix);
        // The label follows the height at which the dashed curve meets the right edge: a sum of 6
        // dB there with a share of 0.5 places it at 3 dB.
        r.mixLabel = eqMixLabelBounds (graph, eqGraphY (graph, sum.back() * key.mix));
    }
}

//==============================================================================
void EqEditorOverlay::paintGraphBackground (juce::Graphics& g)
{
    if (! isAttached())
        return;

    const auto a = areas();
    const auto graph = a.graph;

    // Advanced mode: the line between the graph and the band rows' column.
    if (! built.easy)
    {
        // Half of the 8 px that eqEditorAreas leaves between the graph and the rows column, so the
        // line runs down the middle of the gap.
        const float x = (float) (graph.getRight() + 4);
        g.setColour (ThudvaneTheme::eqBell.withAlpha (0.6f));
        g.drawLine (x, (float) graph.getY(), x, (float) graph.getBottom(), 1.5f);
    }

    if (eqGraphHasArea (graph))
    {
        drawEqGraphGrid (g, graph);
        drawEqFrequencyRegions (g, graph);
    }

    drawEqKeyboardKeys (g, graph, a.keyboardStrip);
}

void EqEditorOverlay::paintGraphArea (juce::Graphics& g, const EqEditorAreas& a)
{
    if (! isAttached())
        return;

    // Comes before the early return below because the selector lies in the title bar, outside the
    // graph, and checks the clip region for itself.
    drawAnalyserSelector (g);

    const auto graph = a.graph;
    if (! eqGraphHasArea (graph) || ! g.clipRegionIntersects (graphRepaintBounds()))
        return;

    {
        // The keyboard strip lies over the curves.
        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (a.keyboardStrip);
        drawAnalyser (g, graph);
        drawResponse (g, graph);
    }

    // Drawn after the clip is restored, as these dots lie on the strip that was just excluded. The
    // band dots come last and so stay on top of the label.
    drawKeyboardNoteDots (g, graph, a.keyboardStrip);
    drawBandLabel (g, graph);
    drawBandDots (g, graph);
}

void EqEditorOverlay::drawAnalyserSelector (juce::Graphics& g)
{
    const auto selector = analyserSelectorBounds();
    if (! g.clipRegionIntersects (selector))
        return;

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle (selector.toFloat(), 10.0f);

    for (int i = 0; i < 3; ++i)
    {
        const auto button = analyserButtonBounds (i);
        if (i == analyserMode)
        {
            g.setColour (analyserModeColour (i));
            // The pill leaves 1.5 px around it in the 46 by 20 px button (1.5 + 43 + 1.5 and 1.5 +
            // 17 + 1.5); the radius of 8.5 is half its height, which makes the ends fully round.
            g.fillRoundedRectangle ((float) button.getX() + 1.5f, (float) button.getY() + 1.5f, 43.0f, 17.0f, 8.5f);
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.setFont (juce::Font (9.5f, juce::Font::bold));
        }
        else
        {
            g.setColour (ThudvaneTheme::textSecondary);
            g.setFont (juce::Font (9.5f, juce::Font::plain));
        }
        TextFitting::drawLine (g, analyserButtonLabels[i], button, juce::Justification::centred);
    }
}

void EqEditorOverlay::drawAnalyser (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const double rate = graphSampleRate();
    const juce::Colour colours[] = { ThudvaneTheme::violet, ThudvaneTheme::modulation };

    // The In trace under the Out trace. A size change since the last tick moves the points now;
    // the levels stay as the tick left them.
    for (int trace = 0; trace < 2; ++trace)
    {
        if (! traceShown (trace))
            continue;

        auto& shape = traceShapes[(size_t) trace];
        shape.update (graph, rate, analyser.levelsDb (trace), false);
        shape.paint (g, colours[trace]);
    }
}

void EqEditorOverlay::drawResponse (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const auto key = readResponseKey (graph);
    // The parameters are read on each paint, but the bands are designed and the paths stroked only
    // when the key differs from the stored one or nothing has been built yet.
    if (! response.valid || ! sameResponse (key, response.key))
        buildResponse (key);

    const auto& r = response;
    const auto toGraph = juce::AffineTransform::translation ((float) graph.getX(), (float) graph.getY());
    g.setColour (ThudvaneTheme::violet.withAlpha (0.13f));
    g.fillPath (r.fill, toGraph);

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
        // The label's rectangle was made for a graph at the origin and the transform does not
        // reach it, so it is shifted by the graph's position here.
        TextFitting::drawLine (g, r.mixText, r.mixLabel + graph.getPosition(), juce::Justification::centredRight);
    }
}

void EqEditorOverlay::drawKeyboardNoteDots (juce::Graphics& g, juce::Rectangle<int> graph, juce::Rectangle<int> strip)
{
    const float factor = freqOffsetFactor();
    const int count = activeBandCount();
    const float y = (float) strip.getY();

    // Each band at its nearest note's key, bypassed or not; the unclamped frequency picks the note.
    for (int b = 0; b < count; ++b)
    {
        const int note = eqNearestNote (load (bandValues[(size_t) b].freq) * factor);
        if (note < eqLowestKey || note > eqHighestKey)
            continue;

        // The x comes from the note's own frequency, not the band's, so the dot jumps from key to
        // key while a band is swept.
        const float x = eqGraphX (graph, eqNoteFrequency (note));
        if (x < (float) graph.getX() || x > (float) graph.getRight())
            continue;

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (x - 5.5f, y + 23.5f, 11.0f, 11.0f);
        g.setColour (ThudvaneTheme::eqBandColour (effectiveBandType (b)));
        g.fillEllipse (x - 4.5f, y + 24.5f, 9.0f, 9.0f);
    }
}

void EqEditorOverlay::drawBandLabel (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const int band = dragBand >= 0 ? dragBand : selectedBand;
    // Besides the negative index of no band, this catches an index left over after the band count
    // was lowered.
    if (! juce::isPositiveAndBelow (band, activeBandCount()))
        return;

    const auto text = eqBandLabelText (band, bandDot (band).shownFrequency);
    const auto box = eqBandLabelBox (graph, text);

    g.setColour (ThudvaneTheme::background.withAlpha (0.8f));
    g.fillRoundedRectangle (box.toFloat(), 5.0f);
    g.setColour (ThudvaneTheme::violet.withAlpha (0.5f));
    // The half-pixel inset lets the 1 px line fall on whole pixels. The height of 19 is written
    // out and does not follow the box, so a change of the label's height has to be made here too.
    g.drawRoundedRectangle ((float) box.getX() + 0.5f, (float) box.getY() + 0.5f, (float) std::max (box.getWidth() - 1, 0), 19.0f,
                            5.0f, 1.0f);

    g.setColour (ThudvaneTheme::eqBandColour (effectiveBandType (band)));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    TextFitting::drawLine (g, text, box, juce::Justification::centred);
}

void EqEditorOverlay::drawBandDots (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const int count = activeBandCount();
    for (int b = 0; b < count; ++b)
    {
        const auto dot = bandDot (b);
        const auto p = eqDotPosition (graph, dot);
        const auto bandColour = ThudvaneTheme::eqBandColour (effectiveBandType (b));
        auto colour = b == dragBand || b == selectedBand ? juce::Colours::white : bandColour;

        if (b == selectedBand)
        {
            g.setColour (bandColour.withAlpha (0.45f));
            g.drawEllipse (p.x - 10.0f, p.y - 10.0f, 20.0f, 20.0f, 1.6f);
        }

        // Fades the colour chosen above, so a bypassed band that is selected or dragged is white
        // at 0.3 alpha. The selection ring has been drawn already and keeps its strength.
        if (isBandBypassed (b))
            colour = colour.withAlpha (0.3f);

        const juce::Rectangle<float> circle (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f);
        g.setColour (colour);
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
} // namespace Thudvane

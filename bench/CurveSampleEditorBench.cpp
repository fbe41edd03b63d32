// The drawn-curve editor and the sample editor: their frames against the same-run baseline of a
// plain component of the same size holding as many labels as the view draws texts (they have no
// child controls), the sample waveform's frame for a file at the store's limit against a short
// one, and a freehand stroke's event against one table install.

#include "UiBenchSupport.h"

#include "overlays/CurveDrawOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/UiHost.h"

#include <cstdio>

namespace
{
using namespace Thudvane;

void setParameter (ThudvaneAudioProcessor& processor, int slot, const char* name, float value)
{
    if (auto* p = processor.apvts.getParameter (slotParamId (slot, name)))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys().withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1, position != down };
}

double paintOnce (juce::Component& view, juce::Image& image, int runs, const std::function<void()>& beforeEach = {})
{
    return Bench::bestOf (runs, [&]
    {
        if (beforeEach)
            beforeEach();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    });
}

// A file of that many stereo frames of noise at about -6 dBFS: every column of a whole view
// spans much the same range whatever the length, so both files draw the same picture.
std::shared_ptr<juce::AudioBuffer<float>> makeSample (int frames)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, frames);
    uint32_t seed = 0x1234567u;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* data = buffer->getWritePointer (ch);
        for (int i = 0; i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            data[i] = 0.5f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
    }
    return buffer;
}

void installSample (ThudvaneAudioProcessor& processor, int slot, std::shared_ptr<juce::AudioBuffer<float>> buffer)
{
    processor.samples().setEntry (slot, std::move (buffer), 48000.0, processor.samples().name (slot));
}

//==============================================================================
void sampleEditorFrames (ThudvaneAudioProcessor& processor, UiHost& host)
{
    constexpr int slot = 0, width = 1200, height = 600;
    setParameter (processor, slot, "kind", (float) ModuleKind::utility);
    setParameter (processor, slot, "utilKind", (float) UtilKind::sample);
    setParameter (processor, slot, "utilSampleStart", 0.1f);
    setParameter (processor, slot, "utilSampleEnd", 0.9f);
    setParameter (processor, slot, "utilSampleFadeIn", 0.2f);
    setParameter (processor, slot, "utilSampleFadeOut", 0.2f);

    SampleEditorOverlay overlay (processor, host);
    overlay.setSize (width, height);
    overlay.attachToSlot (slot);
    for (int i = 0; i < 3; ++i)
        overlay.onTool (4); // a 10 ms grid
    juce::Image image (juce::Image::ARGB, width, height, true);

    // Title, nine tool captions, two value boxes and the hint line.
    constexpr int texts = 13;
    const double baseline = Bench::uiBaselineSeconds (width, height, 0, texts);

    struct Frames
    {
        double steady, viewMoving, firstPaint;
    };
    const auto measureFile = [&] (int frames)
    {
        installSample (processor, slot, makeSample (frames));
        overlay.attachToSlot (slot);
        Frames result {};
        result.firstPaint = Bench::bestOf (1, [&] { juce::Graphics g (image); overlay.paintEntireComponent (g, true); });
        result.steady = paintOnce (overlay, image, 15);

        // Every frame at a new view (a wheel step in, then out, about the area's centre): the
        // columns are worked out afresh each time.
        const auto centre = overlay.layout().wave.getCentre().toFloat();
        int step = 0;
        result.viewMoving = paintOnce (overlay, image, 15, [&]
        {
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = (++step % 2) != 0 ? 1.0f : -1.0f;
            overlay.mouseWheelMove (mouseEvent (overlay, centre, centre), wheel);
        });
        return result;
    };

    // The frame's floor: the dim over the window and the cached panel, with no waveform.
    installSample (processor, slot, nullptr);
    overlay.attachToSlot (slot);
    const double empty = paintOnce (overlay, image, 15);

    const auto shortFile = measureFile (48000);
    const auto longFile = measureFile (14400000);

    std::printf ("\n== ui: sample editor 1200x600 (baseline: %d labels)\n", texts);
    std::printf ("%-58s %10.3f ms  ratio %6.2f  (the dim and the panel alone; no goal)\n",
                 "sample editor frame without a sample", empty * 1000.0, empty / baseline);
    Bench::printRatio ("sample editor frame, 48,000 frames", shortFile.steady, baseline, 2.0);
    Bench::printRatio ("sample editor frame, 14,400,000 frames", longFile.steady, baseline, 2.0);
    Bench::printRatio ("sample editor frame, new view each frame, 48,000 frames", shortFile.viewMoving, baseline, 2.0);
    Bench::printRatio ("  14,400,000 frames vs 48,000, steady", longFile.steady, shortFile.steady, 2.0);
    Bench::printRatio ("  14,400,000 frames vs 48,000, new view each frame", longFile.viewMoving, shortFile.viewMoving, 2.0);
    std::printf ("%-58s %10.3f ms  (once per file: the block extremes; no goal)\n",
                 "  first paint of the 14,400,000-frame file", longFile.firstPaint * 1000.0);

    installSample (processor, slot, nullptr);
}

//==============================================================================
void curveEditorFrames (ThudvaneAudioProcessor& processor, UiHost& host)
{
    constexpr int slot = 1, width = 800, height = 500;
    setParameter (processor, slot, "kind", (float) ModuleKind::utility);
    setParameter (processor, slot, "utilKind", (float) UtilKind::volumeShaper);

    CurveDrawOverlay overlay (processor, host);
    overlay.setSize (width, height);
    overlay.open ((int) CurveKind::volumeShaper, slot);
    juce::Image image (juce::Image::ARGB, width, height, true);

    // A moving input and output period in the rings, and a chain of a few bent nodes.
    auto& dsp = processor.engine.slots[slot].simple;
    for (int i = 0; i < ScopeRing::size; ++i)
    {
        for (auto& ring : dsp.volShaperInputRings)
            ring.push (0.8f * std::sin ((float) i * 0.02f));
        for (auto& ring : dsp.volShaperOutputRings)
            ring.push (0.5f * std::sin ((float) i * 0.02f));
    }
    const auto graph = overlay.layout().graph;
    for (const float x : { 0.2f, 0.45f, 0.7f })
    {
        const auto p = curveToScreen (graph, { x, 0.3f }).toFloat();
        overlay.mouseDown (mouseEvent (overlay, p, p));
        overlay.mouseUp (mouseEvent (overlay, p, p));
    }
    overlay.timerCallback();

    // Title, six button texts, the hint line and two legends.
    constexpr int texts = 10;
    const double baseline = Bench::uiBaselineSeconds (width, height, 0, texts);

    std::printf ("\n== ui: curve editor 800x500, volume shaper (baseline: %d labels)\n", texts);
    Bench::printRatio ("curve editor frame, still", paintOnce (overlay, image, 15), baseline, 2.0);

    // The live signal moving each frame: the tick rebuilds it, the paint strokes it.
    int phase = 0;
    const double moving = paintOnce (overlay, image, 15, [&]
    {
        ++phase;
        for (int i = 0; i < ScopeRing::size; i += 8)
            for (auto& ring : dsp.volShaperInputRings)
                ring.push (0.8f * std::sin ((float) (i + phase * 37) * 0.02f));
        overlay.timerCallback();
    });
    Bench::printRatio ("curve editor frame, live signal moving", moving, baseline, 2.0);

    // A node dragged each frame: one commit per event and its repaint.
    const auto node = curveToScreen (graph, overlay.getNodeChain().nodes[2]).toFloat();
    overlay.mouseDown (mouseEvent (overlay, node, node));
    int drag = 0;
    const double dragged = paintOnce (overlay, image, 15, [&]
    {
        const auto to = node + juce::Point<float> (0.0f, (float) (++drag % 2) * 6.0f);
        overlay.mouseDrag (mouseEvent (overlay, to, node));
    });
    overlay.mouseUp (mouseEvent (overlay, node, node));
    Bench::printRatio ("curve editor frame with a node drag event", dragged, baseline, 2.0);
    processor.closePendingTransaction();

    for (auto& ring : dsp.volShaperInputRings)
        ring.clear();
    for (auto& ring : dsp.volShaperOutputRings)
        ring.clear();
}

//==============================================================================
void freehandEvents (ThudvaneAudioProcessor& processor, UiHost& host)
{
    constexpr int slot = 2, width = 800, height = 500;
    setParameter (processor, slot, "kind", (float) ModuleKind::distortion);

    CurveDrawOverlay overlay (processor, host);
    overlay.setSize (width, height);
    overlay.open ((int) CurveKind::distortion, slot);
    const auto layout = overlay.layout();
    overlay.mouseDown (mouseEvent (overlay, layout.draw.getCentre().toFloat(), layout.draw.getCentre().toFloat()));

    // A stroke across a fifth of the graph per event, round a loop of four corners so that every
    // event writes heights the table does not hold yet.
    const juce::Point<float> corners[] = { curveToScreen (layout.graph, { 0.3f, 0.5f }).toFloat(),
                                           curveToScreen (layout.graph, { 0.5f, -0.5f }).toFloat(),
                                           curveToScreen (layout.graph, { 0.3f, -0.5f }).toFloat(),
                                           curveToScreen (layout.graph, { 0.5f, 0.5f }).toFloat() };
    const auto a = corners[0];
    overlay.mouseDown (mouseEvent (overlay, a, a));
    int step = 0;
    const double event = Bench::bestOf (200, [&]
    {
        overlay.mouseDrag (mouseEvent (overlay, corners[++step % 4], a));
    });
    overlay.mouseUp (mouseEvent (overlay, a, a));
    processor.closePendingTransaction();

    auto values = startingCurve (CurveFamily::distortion);
    int flip = 0;
    const double install = Bench::bestOf (200, [&]
    {
        values[64] = (++flip % 2) != 0 ? 0.5f : -0.5f;
        processor.curves().setCurve (CurveFamily::distortion, slot + 1, values);
    });
    processor.closePendingTransaction();

    std::printf ("\n== ui: freehand stroke events (vs one 129-value table install)\n");
    Bench::printRatio ("freehand event, 26 entries", event, install, 2.0);
}

const Bench::Registration curveAndSampleEditors ("ui curve and sample editors", []
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    JuceUiHost host;

    sampleEditorFrames (*processor, host);
    curveEditorFrames (*processor, host);
    freehandEvents (*processor, host);
});
} // namespace

#pragma once

#include "overlays/EqAnalyser.h"
#include "overlays/EqEditorBands.h"
#include "overlays/EqEditorLayout.h"
#include "overlays/EqGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The EQ editor's response graph with its keyboard strip, as a component of the editor. It draws
// what the module plays: every running band is designed from its raw parameters through the
// module's own band mapping and designs, and their responses are summed (the curve is computed
// only when what it is drawn from changes). Behind the curve the analyser shows the module's input
// and output spectra; under it the keyboard strip shows each band's nearest note.
//
// Band dots are dragged (frequency and gain; Shift moves them a quarter of the mouse's way),
// double-clicked (add and remove, Advanced only), right-clicked (next type, Advanced only) and
// wheeled (Q, or with Cmd/Ctrl the slope); a press on the keyboard strip tunes the selected band
// to the key's note. These gestures write parameters directly, without change gestures; the
// processor names the undo steps.
//
// The component reaches past the graph and the strip by the glow of a dot, its ring and the curve
// (glowReach), but takes presses inside them only. Its geometry is in its own coordinates.
class EqGraphView final : public juce::Component
{
public:
    EqGraphView (ThudvaneAudioProcessor& processor, const EqBandValues& values);

    // How far the drawing reaches past the graph and the strip.
    static constexpr int glowReach = 12;

    // The band drawn as selected changed (the rows outline it).
    std::function<void (int band)> onSelectedBandChanged;

    // Places the view over the areas' graph and keyboard strip (the parent's coordinates).
    void place (const EqEditorAreas& areas);
    juce::Rectangle<int> graphBounds() const noexcept { return graph; }
    juce::Rectangle<int> keyboardStripBounds() const noexcept { return strip; }

    // An opening starts afresh: the analyser from silence, no gesture under way, nothing cached.
    // A closing lets every gesture go.
    void startAfresh();
    void endGestures();

    // Runs the analyser on its rings; true when a trace drawn moved. A graph with no room waits.
    bool tickAnalyser();

    // The rate the curve and the analyser are drawn at.
    double sampleRate() const;

    // The analyser's source, 0 In, 1 Out, 2 Both (kept across openings), and its smoothed levels.
    int getAnalyserMode() const noexcept { return analyserMode; }
    void setAnalyserMode (int mode);
    const std::array<float, EqAnalyser::binCount>& analyserLevelsDb (int trace) const { return analyser.levelsDb (trace); }

    // The band drawn as selected (-1: none) and the band whose dot is held (-1: none). A dot a
    // double click added stays held until the next press that is not on it: the editor lets go of
    // it on any press elsewhere.
    int getSelectedBand() const noexcept { return selectedBand; }
    int getDragBand() const noexcept { return dragBand; }
    void letGoOfHeldDot();

    // The first active band whose dot lies within 10 px of p; only points inside the graph hit.
    bool hitTestBandDot (juce::Point<int> p, int& band) const;
    juce::Point<float> bandDotPosition (int band) const;

    // One band's response in dB at a frequency as the graph draws it, and the summed curve of the
    // running bands at its 129 points.
    float bandResponseDb (int band, float frequencyHz) const;
    std::array<float, eqCurvePointCount> summedResponseDb() const;

    // How many times the drawn curve has been computed (paints with unchanged inputs compute none).
    int getResponseBuildCount() const noexcept { return responseBuilds; }

    // The note under x on the keyboard strip, and tuning an active band so that it shows a note
    // (through the frequency offset). The tuning writes without a gesture.
    int noteAtGraphX (int x) const;
    void tuneBandToNote (int band, int note);

    //==============================================================================
    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    // What the drawn curve was computed from, and what it drew. The paths are kept relative to the
    // graph's top left corner.
    struct ResponseKey
    {
        std::array<EqBandSettings, eqEditorMaxBands> settings {};
        int running = 0;
        float mix = 1.0f;
        double sampleRate = 0.0;
        int graphWidth = 0, graphHeight = 0;
    };

    struct ResponseShape
    {
        ResponseKey key;
        bool valid = false;
        juce::Path fill, wideGlow, middleGlow, narrowGlow, line, mixDashes;
        bool hasMix = false;
        juce::String mixText;
        juce::Rectangle<int> mixLabel;
    };

    ResponseKey readResponseKey() const;
    static bool sameResponse (const ResponseKey&, const ResponseKey&);
    static std::array<float, eqCurvePointCount> sumResponse (const ResponseKey&);
    void buildResponse (const ResponseKey&);

    bool traceShown (int trace) const { return analyserMode == trace || analyserMode == 2; }
    int readDots (std::array<EqDot, eqEditorMaxBands>& dots) const;

    void drawAnalyser (juce::Graphics&);
    void drawResponse (juce::Graphics&);
    void drawKeyboardNoteDots (juce::Graphics&);
    void drawBandLabel (juce::Graphics&);
    void drawBandDots (juce::Graphics&);

    void setSelectedBand (int band);
    void pressOnKeyboardStrip (juce::Point<int> p);
    void cycleBandType (int band);
    void dragDot (juce::Point<int> p, bool fine);

    ThudvaneAudioProcessor& processor;
    const EqBandValues& values;

    juce::Rectangle<int> graph, strip;

    int selectedBand = -1;
    int analyserMode = 2;

    // The gestures under way: a keyboard-strip drag with its last note, and a held dot with its
    // position (which moves by the mouse's steps, scaled while Shift is down) and the mouse's last
    // position.
    bool keyboardDragging = false;
    int keyboardNote = -1;
    int dragBand = -1;
    juce::Point<float> dragDotPosition;
    juce::Point<int> lastDragMouse;

    EqAnalyser analyser;
    std::array<EqTraceShape, 2> traceShapes;
    ResponseShape response;
    int responseBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraphView)
};
} // namespace Thudvane

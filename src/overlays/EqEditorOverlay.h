#pragma once

#include "ui/TextFitting.h"
#include "overlays/EqAnalyser.h"
#include "overlays/EqEditorLayout.h"
#include "overlays/EqEditorModel.h"
#include "overlays/EqGraph.h"
#include "overlays/ModuleEditorOverlay.h"

#include <array>
#include <memory>
#include <optional>

namespace Thudvane
{
// The full editor of an EQ module. Advanced mode edits up to sixteen placed bands, Easy mode three
// bands of restricted types. The panel holds the response graph with its keyboard strip, the band
// rows (a scrolling column beside the graph, or three columns under it in Easy mode) and the main
// strip (Drive, Offset, Gain, Mix).
//
// The graph draws what the module plays: every running band is designed from its raw parameters
// through the module's own band mapping and designs, and their responses are summed. Behind the
// curve the analyser shows the module's input and output spectra; under it a keyboard strip shows
// each band's nearest note. Band dots are dragged (frequency and gain), double-clicked (add and
// remove, Advanced only), right-clicked (next type) and wheeled (Q, or with Cmd/Ctrl the slope).
//
// Every control is made once: sixteen band rows of Freq, Gain and Q knobs, a second knob row (Low,
// High) and the Type, Slope and partial boxes, and six main knobs. What a row shows follows the
// band's effective type, its bypass and its collapsed state; a control that is hidden is also
// unbound from its parameter. The controls are brought in line whenever that picture changes (band
// count, mode, effective types, bypass, collapse), checked on every tick; a binding that stays is
// never made again, so a knob being turned keeps its gesture whatever else changes.
class EqEditorOverlay final : public ModuleEditorOverlay
{
public:
    EqEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~EqEditorOverlay() override;

    //==============================================================================
    // The band model of the open slot; 0, false and 1 while closed.
    int activeBandCount() const;
    bool isEasyMode() const;
    int effectiveBandType (int band) const;
    bool isBandCollapsed (int band) const; // LAYOUT, read under the patch lock; never in Easy mode
    bool isBandBypassed (int band) const;
    float driveDb() const;
    float freqOffsetFactor() const;

    // The six main-strip places as (parameter ID, caption); unused places and a closed editor give
    // empty strings.
    void mainControlIds (juce::String ids[6], juce::String captions[6]) const;

    //==============================================================================
    // Brings visibility, alpha, enabled states and bindings of the band controls in line with the
    // band count, mode, effective types, bypass and collapse states. Bindings that stay are kept.
    void rebuildBandRows();

    // Unbinds every band control and binds the shown ones afresh, as opening does.
    void rebindBandRows();

    // Binds the main knobs of the mode's main-strip places and hides the others.
    void attachMainControls();

    // Collapses or expands an Advanced band row. The state lives in LAYOUT, outside the history.
    void setBandCollapsed (int band, bool collapsed);

    //==============================================================================
    // Geometry, in the editor's coordinates unless said otherwise.
    EqEditorAreas areas() const;
    juce::Rectangle<int> graphBounds() const { return areas().graph; }
    juce::Rectangle<int> keyboardStripBounds() const { return areas().keyboardStrip; }
    juce::Rectangle<int> rowsBounds() const { return areas().rows; }
    juce::Rectangle<int> mainStripBounds() const { return areas().mainStrip; }

    // What the graph's drawing reaches: the graph and the keyboard strip, and around them the part
    // of a dot, its ring and the curve's glow that stands out over the edges.
    juce::Rectangle<int> graphRepaintBounds() const;
    juce::Rectangle<int> analyserSelectorBounds() const { return eqAnalyserSelectorBounds (panelBounds()); }
    juce::Rectangle<int> analyserButtonBounds (int index) const { return eqAnalyserButtonBounds (panelBounds(), index); }

    // Band rows as the controls show them now, in the rows content's coordinates.
    int rowHeight (int band) const;
    juce::Rectangle<int> rowBounds (int band) const;
    juce::Rectangle<int> collapseBoxBounds (int band) const { return eqRowHeaderBoxes (rowBounds (band)).collapse; }
    juce::Rectangle<int> bypassBoxBounds (int band) const { return eqRowHeaderBoxes (rowBounds (band)).bypass; }
    juce::Rectangle<int> removeBoxBounds (int band) const { return eqRowHeaderBoxes (rowBounds (band)).remove; }

    //==============================================================================
    // The controls, for gestures and tests.
    juce::Component& getBandControl (int band, EqBandControl control);
    juce::Slider& getBandKnob (int band, EqBandControl control);  // Freq, Gain, Q, Low, High
    juce::ComboBox& getBandBox (int band, EqBandControl control); // Type, Slope, partial
    bool isBandControlAttached (int band, EqBandControl control) const;
    const void* bandControlBinding (int band, EqBandControl control) const; // identity of its binding
    juce::Slider& getMainKnob (int index) { return mainKnobs[(size_t) index]; }
    const juce::String& getMainKnobParameterId (int index) const { return mainBoundIds[(size_t) index]; }
    juce::Viewport& getRowsViewport() noexcept { return viewport; }
    juce::Component& getRowsContent() noexcept { return content; }

    //==============================================================================
    // The response graph, in the editor's coordinates (its axes are EqGraph.h's).

    // The first active band whose dot lies within 10 px of p; only points inside the graph hit.
    bool hitTestBandDot (juce::Point<int> p, int& band) const;
    juce::Point<float> bandDotPosition (int band) const;

    // One band's response in dB at a frequency as the graph draws it, and the summed curve of the
    // running bands at its 129 points.
    float bandResponseDb (int band, float frequencyHz) const;
    std::array<float, eqCurvePointCount> summedResponseDb() const;

    // How many times the drawn curve has been computed (paints with unchanged inputs compute none).
    int getResponseBuildCount() const noexcept { return responseBuilds; }

    // Notes: a note's name, the note under x on the keyboard strip, and tuning an active band so
    // that it shows a note (through the frequency offset). The tuning writes without a gesture.
    static juce::String noteName (int note) { return eqNoteName (note); }
    int noteAtGraphX (int x) const;
    void tuneBandToNote (int band, int note);

    // The analyser's source, 0 In, 1 Out, 2 Both (kept across openings), and its smoothed levels.
    int getAnalyserMode() const noexcept { return analyserMode; }
    const std::array<float, EqAnalyser::binCount>& analyserLevelsDb (int trace) const { return analyser.levelsDb (trace); }

    // The band drawn as selected (-1: none) and the band whose dot is held (-1: none).
    int getSelectedBand() const noexcept { return selectedBand; }
    int getDragBand() const noexcept { return dragBand; }

    // The knob a modulation source is dragged over, and its modulation row (null and -1: none).
    juce::Slider* getEqDropKnob() const noexcept { return dropKnob; }
    int getEqDropRow() const noexcept { return dropRow; }

    //==============================================================================
    juce::String titleText() const override;
    juce::String captionText() const override;
    void resized() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paintOverChildren (juce::Graphics&) override;

    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int>, int) const override { return {}; }
    juce::Rectangle<int> controlBounds (juce::Rectangle<int>, int) const override { return {}; }
    juce::Colour rowValueColour (int) const override { return {}; }
    void paintPanelBackdrop (juce::Graphics&, juce::Rectangle<int> panel) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void tickWhileOpen() override;
    void rowsBound() override;
    void rowsReleased() override;
    bool pressOnOwnControls (juce::Point<int> position) override;

private:
    // The band rows' component: the viewport scrolls it, it holds every band control.
    class ContentComp final : public juce::Component
    {
    public:
        explicit ContentComp (EqEditorOverlay& ownerToUse) : owner (ownerToUse) {}
        void paint (juce::Graphics& g) override
        {
            // What the rows write stays in their list.
            const TextFitting::ContainerScope texts (getLocalBounds());
            owner.drawBandRows (g);
        }
        void mouseDown (const juce::MouseEvent& e) override { owner.pressOnRowHeader (e.getPosition()); }

    private:
        EqEditorOverlay& owner;
    };

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    static constexpr int knobsPerBand = 5, boxesPerBand = 3;

    // One band row's controls; the bindings come after the controls, so they go first.
    struct BandRow
    {
        std::array<juce::Slider, knobsPerBand> knobs;  // Freq, Gain, Q, Low, High
        std::array<juce::ComboBox, boxesPerBand> boxes; // Type, Slope, partial
        std::array<std::unique_ptr<SliderAttachment>, knobsPerBand> knobBindings;
        std::array<std::unique_ptr<ComboBoxAttachment>, boxesPerBand> boxBindings;
    };

    // The raw values of a band, resolved when a slot is attached.
    struct BandValues
    {
        std::atomic<float>* type = nullptr;
        std::atomic<float>* freq = nullptr;
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* low = nullptr;
        std::atomic<float>* high = nullptr;
        std::atomic<float>* slope = nullptr;
        std::atomic<float>* resMode = nullptr;
        std::atomic<float>* bypass = nullptr;
    };

    // What the band controls were last brought in line with. Bands past the count hold type -1 and
    // neither bypass nor collapse, so that their parameters do not count.
    struct Snapshot
    {
        int count = -1;
        bool easy = false;
        std::array<int, eqEditorMaxBands> types;
        std::array<bool, eqEditorMaxBands> bypassed {};
        std::array<bool, eqEditorMaxBands> collapsed {};

        Snapshot() { types.fill (-1); }
        bool operator== (const Snapshot&) const = default;
    };

    // The values a band row's texts and the graph were last drawn from.
    struct BandReading
    {
        float freq = 0.0f, gain = 0.0f, q = 0.0f, low = 0.0f, high = 0.0f, slope = 0.0f, resMode = 0.0f;
        bool operator== (const BandReading&) const = default;
    };

    // A raw value; 0 for a parameter that is not there.
    static float load (const std::atomic<float>* value);

    bool readSnapshot (Snapshot& snapshot, bool mayWait) const;
    void applySnapshot (const Snapshot& snapshot);
    void releaseBandBindings();
    void releaseMainBindings();
    void bindKnob (int band, int index, const char* field, bool wanted);
    void bindBox (int band, int index, const char* field, bool wanted);
    void layoutControls();
    std::array<int, eqEditorMaxBands> rowHeights() const;
    int shownRowCount() const { return std::max (built.count, 0); }

    BandReading readBand (int band) const;
    void takeReadings();
    void checkValues();
    void repaintRowFromTick (int band);

    void pressOnRowHeader (juce::Point<int> contentPosition);
    void toggleBandBypass (int band);

    // Painting (EqEditorPainting.cpp).
    void drawBandRows (juce::Graphics&);
    void drawBandRow (juce::Graphics&, int band);
    void drawBandKnobCaption (juce::Graphics&, juce::Colour valueColour, juce::Rectangle<int> area,
                              const juce::String& caption, const juce::String& value);
    void drawMainControls (juce::Graphics&);

    // The response graph, analyser and keyboard strip draw here, live, in the graph and keyboard
    // strip areas; band value changes already repaint those areas from the tick
    // (EqEditorGraph.cpp). The grid, regions, keys and the column separator depend on the graph's
    // rectangle only and lie in the cached panel.
    void paintGraphArea (juce::Graphics&, const EqEditorAreas&);
    void paintGraphBackground (juce::Graphics&);
    void drawAnalyserSelector (juce::Graphics&);
    void drawAnalyser (juce::Graphics&, juce::Rectangle<int> graph);
    void drawResponse (juce::Graphics&, juce::Rectangle<int> graph);
    void drawBandLabel (juce::Graphics&, juce::Rectangle<int> graph);
    void drawBandDots (juce::Graphics&, juce::Rectangle<int> graph);
    void drawKeyboardNoteDots (juce::Graphics&, juce::Rectangle<int> graph, juce::Rectangle<int> strip);

    // The raw values of a band as the module reads them, its settings through the module's
    // mapping, and its dot.
    EqBandParameters bandParameters (int band) const;
    EqBandSettings bandSettings (int band) const;
    EqDot bandDot (int band) const;
    int readDots (std::array<EqDot, eqEditorMaxBands>& dots) const;
    double graphSampleRate() const;
    float mixShare() const;

    // What the drawn curve was computed from, and what it drew. The paths are kept relative to the
    // graph's top left corner, so moving the panel moves them without computing them again.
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

    ResponseKey readResponseKey (juce::Rectangle<int> graph) const;
    static bool sameResponse (const ResponseKey&, const ResponseKey&);
    static std::array<float, eqCurvePointCount> sumResponse (const ResponseKey&);
    void buildResponse (const ResponseKey&);

    // Analyser ticks and repaints.
    bool traceShown (int trace) const { return analyserMode == trace || analyserMode == 2; }
    void tickAnalyser();
    void invalidateTraces();

    // Gestures (EqEditorGestures.cpp).
    bool routeControlPress (const juce::MouseEvent&);
    void pressOnKeyboardStrip (juce::Point<int> p);
    void cycleBandType (int band);
    void dragDot (juce::Point<int> p, bool fine);
    void writeBandParameter (int band, const char* field, float value);
    void setSelectedBand (int band);
    void repaintGraph();
    void setDropTarget (juce::Slider* knob, int row);
    juce::Slider* dropTargetAt (juce::Point<int> p, int& row);

    //==============================================================================
    ThudvaneLookAndFeel lookAndFeel;
    ContentComp content { *this };
    juce::Viewport viewport;
    std::array<BandRow, eqEditorMaxBands> bands;
    std::array<juce::Slider, 6> mainKnobs;
    std::array<std::unique_ptr<SliderAttachment>, 6> mainBindings;
    std::array<juce::String, 6> mainBoundIds;
    std::array<std::atomic<float>*, 6> mainValues {};

    int selectedBand = -1;
    int analyserMode = 2;
    int clickCounter = 0;

    // The gestures under way: a keyboard-strip drag with its last note, and a held dot with its
    // position (which moves by the mouse's steps, scaled while Shift is down) and the mouse's last
    // position. A dot a double click added stays held until the next press that is not on it.
    bool keyboardDragging = false;
    int keyboardNote = -1;
    int dragBand = -1;
    juce::Point<float> dragDotPosition;
    juce::Point<int> lastDragMouse;
    juce::ModifierKeys pressModifiers;

    juce::Slider* dropKnob = nullptr;
    int dropRow = -1;

    EqAnalyser analyser;
    std::array<EqTraceShape, 2> traceShapes;
    ResponseShape response;
    int responseBuilds = 0;
    double shownSampleRate = 0.0;

    std::array<BandValues, eqEditorMaxBands> bandValues {};
    std::array<juce::Identifier, eqEditorMaxBands> collapsedKeys;
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* bandCountValue = nullptr;
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* offsetValue = nullptr;
    std::atomic<float>* mixValue = nullptr;

    Snapshot built;
    // The patch revision the last complete reading of the rows saw; none after an opening.
    std::optional<uint32_t> readRevision;
    std::array<BandReading, eqEditorMaxBands> shownBands {};
    std::array<float, 6> shownMain {};
    float shownDrive = 0.0f, shownOffset = 0.0f, shownMix = 0.0f;
    juce::String shownTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqEditorOverlay)
};
} // namespace Thudvane

#pragma once

#include "overlays/EqEditorLayout.h"
#include "overlays/EqEditorModel.h"
#include "overlays/ModuleEditorOverlay.h"

#include <array>
#include <memory>

namespace Thudvane
{
// The full editor of an EQ module. Advanced mode edits up to sixteen placed bands, Easy mode three
// bands of restricted types. The panel holds the response graph with its keyboard strip, the band
// rows (a scrolling column beside the graph, or three columns under it in Easy mode) and the main
// strip (Drive, Offset, Gain, Mix).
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
    juce::String titleText() const override;
    juce::String captionText() const override;
    void resized() override;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int>, int) const override { return {}; }
    juce::Rectangle<int> controlBounds (juce::Rectangle<int>, int) const override { return {}; }
    juce::Colour rowValueColour (int) const override { return {}; }
    void paintPanelBackdrop (juce::Graphics&, juce::Rectangle<int> panel) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void tickWhileOpen() override;
    void rowsBound() override;
    void rowsReleased() override;

private:
    // The band rows' component: the viewport scrolls it, it holds every band control.
    class ContentComp final : public juce::Component
    {
    public:
        explicit ContentComp (EqEditorOverlay& ownerToUse) : owner (ownerToUse) {}
        void paint (juce::Graphics& g) override { owner.drawBandRows (g); }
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

    // The values a band row's texts were last drawn from.
    struct BandReading
    {
        float freq = 0.0f, gain = 0.0f, q = 0.0f, low = 0.0f, high = 0.0f;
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
    // strip areas; band value changes already repaint those areas from the tick.
    void paintGraphArea (juce::Graphics&, const EqEditorAreas&) {}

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

    std::array<BandValues, eqEditorMaxBands> bandValues {};
    std::array<juce::Identifier, eqEditorMaxBands> collapsedKeys;
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* bandCountValue = nullptr;
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* offsetValue = nullptr;
    std::atomic<float>* mixValue = nullptr;

    Snapshot built;
    std::array<BandReading, eqEditorMaxBands> shownBands {};
    std::array<float, 6> shownMain {};
    float shownDrive = 0.0f, shownOffset = 0.0f, shownMix = 0.0f;
    juce::String shownTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqEditorOverlay)
};
} // namespace Thudvane

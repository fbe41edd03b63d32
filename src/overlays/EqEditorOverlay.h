#pragma once

#include "overlays/EqEditorBands.h"
#include "overlays/EqEditorLayout.h"
#include "overlays/EqEditorModel.h"
#include "overlays/EqEditorRows.h"
#include "overlays/EqGraph.h"
#include "overlays/EqGraphView.h"
#include "overlays/ModuleEditorOverlay.h"

#include <array>
#include <memory>
#include <optional>

namespace Thudvane
{
// The full editor of an EQ module. Advanced mode edits up to sixteen placed bands, Easy mode three
// bands of restricted types. The editor is the frame around three parts: the response graph with
// its keyboard strip (EqGraphView: its drawing and its band-dot gestures), the band rows (EqBandRows,
// in a viewport: a scrolling column beside the graph, or three columns under it in Easy mode), and
// the main strip (Drive, Offset, Gain, Mix) that the frame holds itself, with the analyser's
// In / Out / Both selector in the title bar.
//
// The frame opens and closes the parts with the slot, routes the knobs' clicks (double click
// resets, triple click types a value) and modulation drops, and runs the tick: the rows' controls
// are brought in line whenever the band picture changes (band count, mode, effective types,
// bypass, collapse), and what shows a changed value is repainted, nothing else.
class EqEditorOverlay final : public ModuleEditorOverlay
{
public:
    EqEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~EqEditorOverlay() override;

    // The parts.
    const EqBandValues& bandValues() const noexcept { return values; }
    EqGraphView& graph() noexcept { return graphView; }
    EqBandRows& bandRows() noexcept { return rows; }
    juce::Viewport& getRowsViewport() noexcept { return viewport; }

    // The six main-strip places as (parameter ID, caption); unused places and a closed editor give
    // empty strings.
    void mainControlIds (juce::String ids[6], juce::String captions[6]) const;

    // Brings the band rows in line with the band model (rebuild), or unbinds every band control
    // and binds the shown ones afresh, as opening does (rebind).
    void rebuildBandRows();
    void rebindBandRows();

    // Binds the main knobs of the mode's main-strip places and hides the others.
    void attachMainControls();

    //==============================================================================
    // Geometry, in the editor's coordinates.
    EqEditorAreas areas() const;
    juce::Rectangle<int> graphBounds() const { return areas().graph; }
    juce::Rectangle<int> keyboardStripBounds() const { return areas().keyboardStrip; }
    juce::Rectangle<int> rowsBounds() const { return areas().rows; }
    juce::Rectangle<int> mainStripBounds() const { return areas().mainStrip; }
    juce::Rectangle<int> analyserSelectorBounds() const { return eqAnalyserSelectorBounds (panelBounds()); }
    juce::Rectangle<int> analyserButtonBounds (int index) const { return eqAnalyserButtonBounds (panelBounds(), index); }

    juce::Slider& getMainKnob (int index) { return mainKnobs[(size_t) index]; }
    const juce::String& getMainKnobParameterId (int index) const { return mainBoundIds[(size_t) index]; }

    // The knob a modulation source is dragged over, and its modulation row (null and -1: none).
    juce::Slider* getEqDropKnob() const noexcept { return dropKnob; }
    int getEqDropRow() const noexcept { return dropRow; }

    //==============================================================================
    juce::String titleText() const override;
    juce::String captionText() const override;
    void resized() override;

    void mouseDown (const juce::MouseEvent&) override;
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
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void releaseMainBindings();
    void layoutControls();
    void takeReadings();
    void checkValues();
    void rowsChangedByUser();

    // Painting (EqEditorPainting.cpp): the graph's background lies in the cached panel (it depends
    // on the graph's rectangle only), the selector and the main strip are drawn live.
    void paintGraphBackground (juce::Graphics&);
    void drawAnalyserSelector (juce::Graphics&);
    void drawMainControls (juce::Graphics&);

    // Gestures (EqEditorGestures.cpp).
    bool routeControlPress (const juce::MouseEvent&);
    void setDropTarget (juce::Slider* knob, int row);
    juce::Slider* dropTargetAt (juce::Point<int> p, int& row);

    //==============================================================================
    ThudvaneLookAndFeel lookAndFeel;
    EqBandValues values;
    EqGraphView graphView { processor, values };
    EqBandRows rows { processor, values, lookAndFeel, *this };
    juce::Viewport viewport;
    std::array<juce::Slider, 6> mainKnobs;
    std::array<std::unique_ptr<SliderAttachment>, 6> mainBindings;
    std::array<juce::String, 6> mainBoundIds;
    std::array<std::atomic<float>*, 6> mainValues {};

    int clickCounter = 0;
    juce::ModifierKeys pressModifiers;
    juce::Slider* dropKnob = nullptr;
    int dropRow = -1;

    // The patch revision the last complete reading of the rows saw; none after an opening.
    std::optional<uint32_t> readRevision;
    std::array<float, 6> shownMain {};
    float shownDrive = 0.0f, shownOffset = 0.0f, shownMix = 0.0f;
    double shownSampleRate = 0.0;
    juce::String shownTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqEditorOverlay)
};
} // namespace Thudvane

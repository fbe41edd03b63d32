#pragma once

#include "editor/ModulationMatrixModel.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulatorPlots.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The user's names of the macros (0..5) and of the pad's axes (0 X, 1 Y) from LAYOUT; "" when
// none is set.
juce::String getMacroName (ThudvaneAudioProcessor& processor, int macroIndex);
juce::String getPadAxisName (ThudvaneAudioProcessor& processor, int axis);
} // namespace Thudvane

// The strip along the bottom of the editor with every modulation control of the patch: six
// macros, the X-Y pad, two envelopes and two LFOs (one shown at a time behind four tabs), the
// MIDI note-trigger switch and the 16-row modulation matrix. It owns no model data: it edits
// global parameters, the destination of a matrix row (only through the range dialog) and the
// macro and axis names, and reads the engine's note counter and LFO rings.
//
// Macro labels, pad axis names and modulator tabs are also modulation sources: pressing one and
// moving 6 px drags "modsrc:<n>" to the canvas and the module editors; released on the spot, the
// press renames the macro or axis, or selects the tab.
//
// Its 20 Hz timer reads names under a try-lock of the patch lock, follows parameter changes made
// elsewhere, and repaints only what changed: an idle panel repaints nothing but a fading lamp and
// a running LFO's display.
class ModulationPanel : public juce::Component,
                        public juce::Timer
{
public:
    // A knob the panel labels itself: the caption above it, the value pill below it.
    struct ValueKnob
    {
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        juce::String paramId;
        juce::String label;
        juce::Rectangle<int> cell;  // label strip, knob and value pill, in panel coordinates
    };

    // The controls of one matrix row.
    struct MatrixRow
    {
        std::unique_ptr<juce::ComboBox> sourceBox;
        std::unique_ptr<juce::ComboBox> moduleBox;
        std::unique_ptr<juce::ComboBox> destinationBox;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> moduleAttachment;
        std::unique_ptr<ValueKnob> amountKnob;
        std::unique_ptr<ValueKnob> mixKnob;
    };

    // The scrolled content of the matrix: the rows' controls, their painted cells and clicks.
    class MatrixContentComponent final : public juce::Component
    {
    public:
        explicit MatrixContentComponent (ModulationPanel& owner) : panel (owner) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        ModulationPanel& panel;
    };

    ModulationPanel (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~ModulationPanel() override;

    // Called with 0 for LFO1, 1 for LFO2 when "Edit Shape ->" is clicked.
    std::function<void (int)> onEditLfoShape;

    // Starts a source drag from the enclosing container. Replaceable because a drag needs a
    // mouse button really held; the default hands it to the container.
    std::function<void (juce::DragAndDropContainer& container, const juce::var& description,
                        juce::Component& source, const juce::ScaledImage& image)> startSourceDrag;

    // The editor sizes the panel to its visible width; it is never narrower than its content.
    void setPanelWidth (int width);

    void showValueEntryDialog (ValueKnob& knob);
    void showRenameMacroDialog (int macroIndex);
    void showRenamePadAxisDialog (int axis);
    void showRangeEntryDialog (int row);

    // The matrix.
    int countVisibleModRows();
    int getVisibleRows() const noexcept { return visibleRows; }
    juce::RangedAudioParameter* resolveRowTarget (int row, int* destinationRow = nullptr);
    juce::String rangeText (int row);
    const MatrixRow& getRow (int row) const { return rows[(size_t) row]; }
    juce::Component& getMatrixContent() noexcept { return matrixContent; }
    void matrixClicked (juce::Point<int> positionInContent);

    // What the panel shows.
    int getSelectedModTab() const noexcept { return selectedModTab; }
    float getNoteFlash() const noexcept { return noteFlash; }

    // The knob record of a parameter, the matrix's included; nullptr when the panel has none.
    ValueKnob* findKnob (const juce::String& paramId);

    // The control bound to a global parameter (knob, pill or combo box); nullptr when none.
    juce::Component* findControl (const juce::String& paramId);

    // The picture that follows the mouse while a source is dragged.
    static juce::Image makeSourceDragImage (const juce::String& label);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    using Rect = juce::Rectangle<int>;

    // Construction.
    std::unique_ptr<ValueKnob> makeKnob (const juce::String& paramId, const juce::String& label,
                                         juce::Slider::SliderStyle sliderStyle, juce::Colour thumb,
                                         juce::Component& parent);
    ValueKnob* addPanelKnob (const juce::String& paramId, const juce::String& label, juce::Colour thumb);
    juce::ComboBox& makeCombo (std::unique_ptr<juce::ComboBox>& box, const juce::StringArray& items,
                               juce::Component& parent);
    void attachCombo (juce::ComboBox& box, const juce::String& paramId,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);
    void makePill (std::unique_ptr<juce::Slider>& pill, const juce::String& paramId, const juce::String& offText,
                   const juce::String& onText, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void style (juce::Component& control);
    void buildMatrixRow (int row);
    static void placeKnob (ValueKnob& knob, Rect cell);

    // Parameters.
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    float rawValue (const juce::String& id) const;
    void writeParameter (const juce::String& id, float value);
    void toggleParameter (const juce::String& id);

    // Names and the timer's checks.
    struct RowTarget
    {
        int destModule, kind, utilKind, bandLimit, destParam;
    };
    RowTarget readRowTarget (int row);
    bool readNames (bool waitForLock);
    void updateModulatorVisibility();
    void refreshMatrix();
    void rebuildDestinationList (int row);
    void updateVisibleRows();
    void applyModuleLabels();
    void repaintWhatChanged();
    bool updateLfoPlot (bool force);

    // Mouse.
    ValueKnob* findValueKnob (juce::Component* component);
    void knobMouseDown (ValueKnob& knob, const juce::MouseEvent& e);
    void pressSource (juce::Point<int> at, int source, const juce::String& label, std::function<void()> clickAction);
    void setPadFromMouse (juce::Point<float> at);
    void showRenameDialog (const juce::String& title, const juce::String& currentName, const juce::String& stepName,
                           std::function<void (const juce::String&)> store, Rect shownIn);
    void selectModTab (int tab);

    // Painting.
    void paintMatrix (juce::Graphics& g);
    void paintStaticLayer (juce::Graphics& g);
    void drawKnobLabel (juce::Graphics& g, const ValueKnob& knob, juce::Colour colour);
    juce::String knobValueText (const juce::String& paramId) const;
    void drawModulatorDisplay (juce::Graphics& g);
    void drawModulatorCaptions (juce::Graphics& g);

    // The look-and-feel comes first so that it outlives every control that uses it.
    Thudvane::ThudvaneLookAndFeel lookAndFeel;

    ThudvaneAudioProcessor& processor;
    Thudvane::UiHost& uiHost;

    // Row caches: what each row's destination list was built for, and its last source.
    std::array<int, 16> cachedDestModule {}, cachedKind {}, cachedUtilKind {}, cachedBandLimit {},
        cachedDestParam {}, cachedSource {};
    juce::String moduleLabelSignature;

    // Names read under the patch lock; paint uses these.
    juce::StringArray moduleLabels;
    std::array<juce::String, 6> macroNames;
    std::array<juce::String, 2> padAxisNames;
    int namesVersion = 0;

    bool padDragging = false;
    int valueDragAxis = -1;
    float valueDragStart = 0.0f;
    juce::Point<int> valueDragOrigin;

    bool sourcePending = false;
    bool sourceDragStarted = false;
    juce::Point<int> sourcePressPosition;
    int pendingSource = -1;
    juce::String pendingSourceLabel;
    std::function<void()> pendingClickAction;

    int selectedModTab = 0;
    int lastNoteCounter = 0;
    float noteFlash = 0.0f;

    std::unique_ptr<juce::Slider> midiSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> midiAttachment;

    std::array<ValueKnob*, 2> envAttack {}, envHold {}, envDecay {}, envSustain {}, envRelease {}, envThreshold {};
    std::array<std::unique_ptr<juce::ComboBox>, 2> envTriggerMode;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 2> envTriggerModeAttachment;

    std::array<ValueKnob*, 2> lfoRate {}, lfoAmount {}, lfoPhase {};
    std::array<std::unique_ptr<juce::ComboBox>, 2> lfoShape, lfoDivision, lfoTrigger;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 2> lfoShapeAttachment,
        lfoDivisionAttachment, lfoTriggerAttachment;
    std::array<std::unique_ptr<juce::Slider>, 2> lfoSync;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 2> lfoSyncAttachment;

    int knobClickCounter = 0;
    const int minContentWidth;

    std::vector<std::unique_ptr<ValueKnob>> knobs;
    std::array<MatrixRow, 16> rows;
    int visibleRows = -1;

    MatrixContentComponent matrixContent { *this };
    juce::Viewport matrixViewport;

    // Every control the panel styled, to drop the look-and-feel before it goes.
    std::vector<juce::Component*> styledControls;
    std::map<juce::String, juce::Component*> controlsByParameter;

    // What was last painted, to repaint only what changed.
    struct Painted
    {
        std::vector<float> macros, pad, modulator;
        std::array<std::array<float, 6>, 16> matrixRows {};
    };
    Painted painted;

    juce::Path lfoLine;  // the LFO display's line as last drawn
    Thudvane::ModulationPainting::Trace lfoTrace;

    // The parts that never change, drawn at the pixel scale of the last paint.
    juce::Image staticLayer;

    // The envelope plot as last computed, and the knob values it was computed from.
    struct EnvelopeDrawing
    {
        std::array<float, 5> key { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
        Thudvane::ModulatorPlots::EnvelopePlot plot;
        juce::Path fill;
        Thudvane::ModulationPainting::Trace trace;
    };
    EnvelopeDrawing envelopeDrawing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationPanel)
};

#pragma once

#include "overlays/OverlayFrameMouse.h"
#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The frame every knob-table module editor shares: a dimmed backdrop, a panel that a title-bar drag
// moves, title, caption and close box, one slider per knob-table row bound to the open slot's
// parameter, pills, the knob click rule (double click resets, triple click types a value),
// modulation rings and modulated value texts, modulation sources dropped onto knobs, and closing
// by Escape, the close box or a press outside the panel. The editor window builds an editor the
// first time it opens and opens it with attachToSlot; an editor only ever closes itself.
//
// A derived editor gives its frame constants, knob table and pills to the constructor and places
// and paints through the hooks below. The panel is kept as images: its body (all of it but the two
// strips that hold its rounded corners) as one opaque layer with the title, caption, close box,
// sections, labels and value boxes, drawn only when the size or the title changes, and the two
// corner strips beside it; a drag just moves them. The dim is painted around them, the values and
// anything else that follows them live above them, and the knobs lie above all, each kept as an
// image of itself until its value, modulation ring, size or look changes. The frame repaints
// nothing on an idle tick: each tick compares every row's value and modulation (and the title)
// with what was last painted and repaints only the cells that changed. An editor closes itself on
// the tick after its slot's module kind (or, for Utility and Dynamics slots, the sub-kind)
// changes under it.
class ModuleEditorOverlay : public juce::Component,
                            public juce::DragAndDropTarget,
                            public juce::Timer
{
public:
    ModuleEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost, const OverlayFrameSpec& frame,
                         std::span<const OverlayKnobSpec> knobTable, std::span<const OverlayPillSpec> pills = {},
                         int timerHz = 20);
    ~ModuleEditorOverlay() override;

    // Binds every row to the slot's parameters and shows the editor in front, with keyboard focus.
    // Also re-binds an open editor to another slot.
    void attachToSlot (int slot);

    // Unbinds and hides; the next opening centres the panel again.
    void closeOverlay();

    int getSlot() const noexcept { return slot; }
    bool isAttached() const noexcept { return slot >= 0; }

    // The frame's rectangles for the current size and drag offset.
    juce::Rectangle<int> panelBounds() const;
    juce::Rectangle<int> closeBoxBounds() const;
    juce::Rectangle<int> titleBarBounds() const;
    juce::Rectangle<int> contentBounds() const;
    juce::Point<int> getDragOffset() const noexcept { return frameMouse.getOffset(); }

    // A row's cell and control rectangles in this editor's layout.
    juce::Rectangle<int> rowCellBounds (int row) const { return cellBounds (contentBounds(), row); }
    juce::Rectangle<int> rowControlBounds (int row) const { return controlBounds (contentBounds(), row); }

    // The title the frame draws: the slot's module title and the editor's suffix. An editor whose
    // title or caption follows its state gives its own and calls staticContentChanged when they change.
    virtual juce::String titleText() const;
    virtual juce::String captionText() const;

    // What a row's value box shows now, and in which colour.
    juce::String valueTextForRow (int row) const;
    juce::Colour valueColourForRow (int row) const;

    int getNumRows() const noexcept { return (int) table.size(); }
    const OverlayKnobSpec& getRowSpec (int row) const { return table[(size_t) row]; }
    bool isPillRow (int row) const;
    juce::Slider& getKnob (int row);
    juce::Slider* getHoveredDropKnob() const noexcept { return hoveredDropKnob; }
    int getHoveredDropRow() const noexcept { return hoveredDropRow; }

    // Everything the timer asked to repaint since the last clear (the views' idle check).
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaintArea; }
    void clearTickRepaintArea() { tickRepaintArea.clear(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void timerCallback() override;

protected:
    // How far the glow around a knob under a modulation drag reaches past its bounds.
    static constexpr int dropGlowReach = 20;

    //==============================================================================
    // Layout: a row's cell (label strip, knob, value box) and its slider's bounds, from the
    // content rectangle. Pure: called whenever needed, nothing is cached.
    virtual juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const = 0;
    virtual juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const = 0;

    // Drawn into the panel's body after the title, caption and close box and before the knob labels:
    // sections, dividers, the frames of graphics. Nothing here may follow a parameter value, and
    // nothing lies in the 10 px strips at the panel's left and right edges (they hold its corners).
    virtual void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) { (void) content; }

    // Drawn live, before the value texts and under the knobs: whatever follows the values (a
    // curve drawn from them). What it draws from a row's raw value must lie in that row's
    // rawValueDependentArea so that the tick repaints it.
    virtual void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) { (void) content; }

    // A row's value colour while it is not modulated.
    virtual juce::Colour rowValueColour (int row) const = 0;

    // A row's value text. The frame's own is the number that the modulation reaches, with the
    // row's unit; choices and special displays override it.
    virtual juce::String rowValueText (int row) const;

    // Area outside the row's cell that draws the row's raw value (a graphic), repainted when it
    // changes.
    virtual juce::Rectangle<int> rawValueDependentArea (juce::Rectangle<int> content, int row) const;

    // A press on the editor itself (not on a knob, not on the close box), before the pills: the
    // editor's own buttons. True when it handled the press.
    virtual bool pressOnOwnControls (juce::Point<int> position) { (void) position; return false; }

    // Runs on each tick while open, after the kind check and before the change check.
    virtual void tickWhileOpen() {}

    // A row's caption (also the value dialog's label) and its colour: the table's label in the
    // secondary text colour unless the editor renames or dims it. Drawn into the cached panel body:
    // an editor whose captions follow a value calls staticContentChanged when they change.
    virtual juce::String rowLabel (int row) const;
    virtual juce::Colour rowLabelColour (int row) const;

    // Rows that the editor binds to their parameters itself (an ordered choice, say). The frame
    // still resolves their parameters and reads their values, but gives them no slider attachment.
    virtual bool bindsRowItself (int row) const { (void) row; return false; }

    // Run by attachToSlot once every row is bound and the title read, before the layout and
    // showing, and by closeOverlay once every row is released: for what the editor binds and shows
    // of its own.
    virtual void rowsBound() {}
    virtual void rowsReleased() {}

    // A press on knob `row`, before the click rule; true when the editor handled it (a disabled
    // knob ignoring it, a menu on the right button).
    virtual bool pressOnKnob (int row, const juce::MouseEvent& event)
    {
        (void) row;
        (void) event;
        return false;
    }

    // The click rule's two actions: the pending reset (for the parameter pressed, which a re-bind
    // in between does not change) and the value dialog.
    virtual void resetRowToDefault (int row, juce::RangedAudioParameter& parameter);
    virtual void showRowValueDialog (int row, const juce::String& parameterId, const juce::String& label);

    // The cached panel (captions, section titles, static graphics, the backdrop, title and caption)
    // is drawn afresh at the next paint, for editors whose static content follows a mode or type.
    void staticContentChanged();

    // How opaque a row's label and value text are drawn: an editor dims the controls it disables.
    // The labels live in the panel's image, so an editor whose dimming changes calls
    // redrawPanelFromTick.
    virtual float rowAlpha (int row) const { (void) row; return 1.0f; }

    // staticContentChanged, and a repaint of the panel requested from the tick.
    void redrawPanelFromTick();

    // A value the user gives a row outside a drag (a reset to its default, a typed value),
    // normalised. An editor whose edits carry other parameters with them writes those here too.
    virtual void writeRowByUser (int row, juce::RangedAudioParameter& parameter, float normalisedValue);

    // Whether the bound slot is locked against edits of its patch (modulation drops, swaps).
    bool slotIsLocked() const;

    // Drawn over the panel's fill and outline, under the title, in the panel's body and in its
    // corner strips alike: a backdrop that spans the whole panel (a title bar's own band).
    virtual void paintPanelBackdrop (juce::Graphics&, juce::Rectangle<int> panel) { (void) panel; }

    // The slot's module title as last read ("M3", "M3: Body").
    const juce::String& moduleTitle() const noexcept { return title; }

    // For derived paints and ticks: the row's parameter (null when missing), its raw value in its
    // own units (0 when missing), the modulation reaching it, and the value that modulation
    // reaches.
    juce::RangedAudioParameter* rowParameter (int row) const { return bindings[(size_t) row].parameter; }
    float rawValue (int row) const;
    float rowModulation (int row) const;
    double modulatedValue (int row) const;

    // The current item's name of a choice row; empty when the parameter is missing or no choice.
    juce::String choiceText (int row) const;

    // Asks for a repaint from the timer; what it asks for is recorded for the idle check.
    void repaintFromTick (juce::Rectangle<int> area);

    const OverlayFrameSpec& frameSpec() const noexcept { return frame; }

    ThudvaneAudioProcessor& processor;
    UiHost& uiHost;

private:
    struct RowBinding
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* raw = nullptr;
    };

    struct RowReading
    {
        float raw = 0.0f;
        float modulation = 0.0f;
        bool operator== (const RowReading&) const = default;
    };

    RowReading readRow (int row) const;
    void takeReadings();
    void routeKnobPress (int row, int numberOfClicks);
    void togglePill (int row);
    juce::Rectangle<int> panelBodyBounds() const;
    juce::Rectangle<int> cornerStripBounds (bool right) const;
    void paintCornerStrip (juce::Graphics&, const juce::Component& strip);
    void paintPanelShape (juce::Graphics&, juce::Rectangle<int> panel);
    void paintPanelBody (juce::Graphics&);
    void paintLive (juce::Graphics&);
    void paintFrame (juce::Graphics&, juce::Rectangle<int> panel);
    void paintRowLabel (juce::Graphics&, juce::Rectangle<int> cell, int row);
    void paintRowValue (juce::Graphics&, juce::Rectangle<int> cell, int row);

    // A layer of the editor that draws through a function of the editor's and takes no clicks. A
    // cached layer keeps what it drew as an image at the screen's pixel scale and draws it again
    // until it is invalidated or its size or scale changes; moving it redraws nothing.
    enum class LayerKind
    {
        live,
        cachedOpaque,
        cachedTranslucent
    };

    class Layer final : public juce::Component
    {
    public:
        Layer (LayerKind kind, std::function<void (juce::Graphics&)> painterToUse);
        void paint (juce::Graphics& g) override;
        void invalidate();

    private:
        const LayerKind kind;
        std::function<void (juce::Graphics&)> painter;
        juce::Image image;
        float imageScale = 0.0f;
        bool imageValid = false;
    };
    int dropRowAt (juce::Point<int> position) const;
    void setDropHover (int row);
    int currentSubKind (int kind) const;
    bool kindChangedSinceAttach() const;
    void refreshTitle (bool mayWait);

    const OverlayFrameSpec& frame;
    std::span<const OverlayKnobSpec> table;
    std::span<const OverlayPillSpec> pills;
    const int tickHz; // while open

    OverlayFrameMouse frameMouse { [this] { closeOverlay(); } };

    // The look-and-feel outlives every slider that uses it.
    ThudvaneLookAndFeel lookAndFeel;

    Layer panelBody { LayerKind::cachedOpaque, [this] (juce::Graphics& g) { paintPanelBody (g); } };
    Layer leftStrip { LayerKind::cachedTranslucent, [this] (juce::Graphics& g) { paintCornerStrip (g, leftStrip); } };
    Layer rightStrip { LayerKind::cachedTranslucent, [this] (juce::Graphics& g) { paintCornerStrip (g, rightStrip); } };
    Layer liveLayer { LayerKind::live, [this] (juce::Graphics& g) { paintLive (g); } };

    int slot = -1;
    int clickCounter = 0;
    juce::Slider* hoveredDropKnob = nullptr;
    int hoveredDropRow = -1;

    class Knob;
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> knobAttachments;

    // Resolved when attached, so that paints and ticks look nothing up by ID.
    std::vector<RowBinding> bindings;
    std::atomic<float>* kindValue = nullptr;
    std::atomic<float>* utilKindValue = nullptr;
    std::atomic<float>* dynKindValue = nullptr;
    int attachedKind = -1;
    int attachedSubKind = -1;

    // What was last painted, for the tick's change check.
    std::vector<RowReading> paintedReadings;
    juce::String title;
    juce::RectangleList<int> tickRepaintArea;

    juce::Font titleFont, captionFont, labelFont, valueFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleEditorOverlay)
};
} // namespace Thudvane

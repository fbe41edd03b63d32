#pragma once

#include "overlays/EqEditorBands.h"
#include "overlays/EqEditorLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// An EQ editor knob: a rotary knob with no text box, in the editor's look, whose presses also
// reach the editor's click rule through listener.
void setUpEqKnob (juce::Slider& knob, juce::LookAndFeel& lookAndFeel, juce::MouseListener& listener);

// The EQ editor's band rows: the component its viewport scrolls, holding every band control. In
// Advanced mode the rows stack in a column (collapsed rows show their header only); in Easy mode
// three rows stand side by side. A row draws its body, header (type dot, number, type name and, in
// Advanced mode, the collapse, bypass and remove boxes) and the captions and value boxes of its
// knobs; a press on a header box collapses, bypasses or removes its band.
//
// Every control is made once: sixteen rows of Freq, Gain and Q knobs, a second knob row (Low,
// High) and the Type, Slope and partial boxes. What a row shows follows the band's effective type,
// its bypass and its collapsed state; a control that is hidden is also unbound from its parameter.
// The controls are brought in line whenever that picture (the snapshot) changes; a binding that
// stays is never made again, so a knob being turned keeps its gesture whatever else changes.
class EqBandRows final : public juce::Component
{
public:
    // The knobs' presses, drags and wheels also reach knobListener (the editor's click rule).
    EqBandRows (ThudvaneAudioProcessor& processor, const EqBandValues& values, juce::LookAndFeel& lookAndFeel,
                juce::MouseListener& knobListener);
    ~EqBandRows() override;

    // Any press on the rows, before it is handled; and a change of the rows' heights or looks made
    // here (a collapse, a bypass, a removal), after the controls were brought in line.
    std::function<void()> onPress;
    std::function<void()> onRowsChanged;

    // What the band controls were last brought in line with. Bands past the count hold type -1
    // and neither bypass nor collapse, so that their parameters do not count.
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

    // Reads the band model and the collapse states (LAYOUT, under the patch lock). Without
    // mayWait a lock held elsewhere gives false and reads nothing.
    bool readSnapshot (Snapshot& snapshot, bool mayWait) const;

    // Brings visibility, alpha, enabled states and bindings of the controls in line with a
    // snapshot. Bindings that stay are kept.
    void applySnapshot (const Snapshot& snapshot);
    const Snapshot& shown() const noexcept { return built; }

    // applySnapshot of the model as it is now; rebind first unbinds every control and reads the
    // slot's LAYOUT keys, as opening does.
    void rebuild();
    void rebind();
    void releaseBindings();

    // Collapses or expands an Advanced band row. The state lives in LAYOUT, outside the history.
    bool isBandCollapsed (int band) const;
    void setBandCollapsed (int band, bool collapsed);

    // The band drawn as selected (-1: none).
    void setSelectedBand (int band);

    // Sizes the rows for the viewport's area (a column taller than it scrolls and gives up the
    // scroll bar's width) and places the shown controls.
    void layOut (juce::Rectangle<int> viewArea, int scrollBarThickness);

    // Rows as the controls show them now, in this component's coordinates.
    int shownRowCount() const noexcept { return std::max (built.count, 0); }
    int rowHeight (int band) const;
    juce::Rectangle<int> rowBounds (int band) const;
    EqRowHeaderBoxes headerBoxes (int band) const { return eqRowHeaderBoxes (rowBounds (band)); }

    // The values each row's texts were last drawn from: takeReadings notes them all, and
    // readingChanged notes one band's and says whether it moved.
    void takeReadings();
    bool readingChanged (int band);

    // The controls, for gestures and tests.
    juce::Component& getBandControl (int band, EqBandControl control);
    juce::Slider& getBandKnob (int band, EqBandControl control);  // Freq, Gain, Q, Low, High
    juce::ComboBox& getBandBox (int band, EqBandControl control); // Type, Slope, partial
    bool isBandControlAttached (int band, EqBandControl control) const;
    const void* bandControlBinding (int band, EqBandControl control) const; // identity of its binding

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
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

    void bindKnob (int band, int index, const char* field, bool wanted);
    void bindBox (int band, int index, const char* field, bool wanted);
    std::array<int, eqEditorMaxBands> rowHeights() const;
    void toggleBandBypass (int band);

    void drawBandRow (juce::Graphics&, int band);
    void drawHeaderBoxes (juce::Graphics&, const EqRowHeaderBoxes&, bool collapsed, bool bypassed);
    void drawBandKnobCaption (juce::Graphics&, juce::Colour valueColour, juce::Rectangle<int> area,
                              const juce::String& caption, const juce::String& value);

    ThudvaneAudioProcessor& processor;
    const EqBandValues& values;
    juce::MouseListener& knobListener;

    std::array<BandRow, eqEditorMaxBands> bands;
    std::array<juce::Identifier, eqEditorMaxBands> collapsedKeys; // of the slot last bound
    Snapshot built;
    int selectedBand = -1;
    std::array<EqBandReading, eqEditorMaxBands> shownBands {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqBandRows)
};
} // namespace Thudvane

#pragma once

#include "ui/ThudvaneLookAndFeel.h"
#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// A knob the modulation panel labels itself: the caption above it, the value pill below it.
struct ModulationKnob
{
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String paramId;
    juce::String label;
    juce::Rectangle<int> cell;  // label strip, knob and value pill, in panel coordinates
};

// Starts a source drag from the enclosing container: the container, the "modsrc:<n>" description,
// the component pressed and the picture that follows the mouse.
using StartSourceDrag = std::function<void (juce::DragAndDropContainer& container, const juce::var& description,
                                            juce::Component& source, const juce::ScaledImage& image)>;

// A press on a modulation source (a macro label, a pad axis name, a modulator tab): moving 6 px
// from the press drags the source, once; released on the spot, the press runs its click.
class SourcePress
{
public:
    void begin (juce::Point<int> at, int source, const juce::String& label, std::function<void()> click);
    void cancel();
    bool isPending() const noexcept { return pending; }

    // While a press is pending: starts the drag from `from` once the mouse is far enough away.
    void dragTo (juce::Point<int> now, juce::Component& from, const StartSourceDrag& start);

    // Ends the press, running its click when it never became a drag.
    void release();

private:
    bool pending = false, dragStarted = false;
    juce::Point<int> pressedAt;
    int source = -1;
    juce::String label;
    std::function<void()> click;
};

// What the modulation panel's sections share: the look-and-feel their controls wear, the
// parameters they edit, the controls by parameter, the knob click rule and the dialogs. The panel
// owns one and hands it to each section; it outlives every control made through it.
class ModulationControls
{
public:
    ModulationControls (ThudvaneAudioProcessor& processor, UiHost& uiHost, const StartSourceDrag& startSourceDrag);

    ThudvaneAudioProcessor& processor;
    UiHost& uiHost;
    const StartSourceDrag& startSourceDrag;

    // Called after a name dialog stored a macro or axis name, so the panel reads the names again.
    std::function<void()> onNamesEdited;

    // Controls bound to a parameter, styled, shown in `parent` and found again by that parameter.
    // A knob's clicks (value dialog, reset) go to `parent`, which hands them to knobMouseDown.
    std::unique_ptr<ModulationKnob> makeKnob (const juce::String& paramId, const juce::String& label,
                                              juce::Slider::SliderStyle sliderStyle, juce::Colour thumb,
                                              juce::Component& parent);
    juce::ComboBox& makeCombo (std::unique_ptr<juce::ComboBox>& box, const juce::StringArray& items, juce::Component& parent);
    void attachCombo (juce::ComboBox& box, const juce::String& paramId,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);
    void makePill (std::unique_ptr<juce::Slider>& pill, const juce::String& paramId, const juce::String& offText,
                   const juce::String& onText, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                   juce::Component& parent);

    // The knob record of a parameter; nullptr when no section has one.
    ModulationKnob* findKnob (const juce::String& paramId) const;

    // The control bound to a parameter (knob, pill or combo box); nullptr when none.
    juce::Component* findControl (const juce::String& paramId) const;

    // Parameters.
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    float rawValue (const juce::String& id) const;
    void writeParameter (const juce::String& id, float value);
    void toggleParameter (const juce::String& id);

    // A knob's value as its pill shows it, and the caption and pill drawn for it.
    juce::String knobValueText (const juce::String& paramId) const;
    void drawKnobLabel (juce::Graphics& g, const ModulationKnob& knob, juce::Colour colour) const;

    // Handles a press on one of a section's knobs: right button or three clicks ask for the
    // value, two reset it. Returns false when the event came from no knob.
    bool knobMouseDown (const juce::MouseEvent& e, juce::Component& owner);
    void showValueEntryDialog (const ModulationKnob& knob, juce::Component& owner);

    // A name dialog whose OK stores the trimmed text as one undo step; an empty name removes the
    // user's name, so the default shows again.
    void showRenameDialog (juce::Component& owner, const juce::String& title, const juce::String& currentName,
                           const juce::String& stepName, std::function<void (const juce::String&)> store);

private:
    void style (juce::Component& control);

    ThudvaneLookAndFeel lookAndFeel;
    int knobClickCounter = 0;
    std::vector<ModulationKnob*> knobs;
    std::map<juce::String, juce::Component*> controlsByParameter;

    JUCE_DECLARE_NON_COPYABLE (ModulationControls)
};

// The user's names of the macros (0..5) and of the pad's axes (0 X, 1 Y) from LAYOUT; "" when
// none is set. They wait for the patch lock.
juce::String getMacroName (ThudvaneAudioProcessor& processor, int macroIndex);
juce::String getPadAxisName (ThudvaneAudioProcessor& processor, int axis);

// The same, for a caller that holds the patch lock.
juce::String readMacroName (ThudvaneAudioProcessor& processor, int macroIndex);
juce::String readPadAxisName (ThudvaneAudioProcessor& processor, int axis);

// Ids of the modulation parameters.
juce::String macroParamId (int n);
juce::String envParamId (int e, const char* field);
juce::String lfoParamId (int l, const char* field);
juce::String modRowPrefix (int row);
juce::String modRowParamId (int row, const char* field);
juce::String padParamId (int axis);

// A knob value or a dialog's prefilled number: two decimals below 10, none from there.
juce::String trimmedModulationValue (double value);

//==============================================================================
// A section of the modulation panel: a child placed over its section of the panel. The layout is
// written in panel coordinates, so a section paints in them and converts mouse positions to them.
// A section that starts a source press on mouseDown has it dragged and released here.
class ModulationSection : public juce::Component
{
public:
    ModulationSection (ModulationControls& controlsToUse, juce::Rectangle<int> sectionInPanel)
        : controls (controlsToUse), section (sectionInPanel)
    {
        setBounds (section);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == this)
            sourcePress.dragTo (panelPosition (e), *this, controls.startSourceDrag);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == this)
            sourcePress.release();
    }

protected:
    // A panel area in this section's own coordinates.
    juce::Rectangle<int> local (juce::Rectangle<int> panelArea) const { return panelArea - section.getPosition(); }

    // The event's position in panel coordinates.
    juce::Point<int> panelPosition (const juce::MouseEvent& e)
    {
        return e.getEventRelativeTo (this).getPosition() + section.getPosition();
    }

    juce::Point<float> panelPositionFloat (const juce::MouseEvent& e)
    {
        return e.getEventRelativeTo (this).position + section.getPosition().toFloat();
    }

    void repaintPanelArea (juce::Rectangle<int> panelArea) { repaint (local (panelArea)); }

    // Moves the origin so that painting uses panel coordinates.
    void usePanelCoordinates (juce::Graphics& g) const { g.setOrigin (-section.getPosition()); }

    // The panel's area in its own coordinates: the box every text of a section stays in.
    juce::Rectangle<int> panelArea() const
    {
        auto* panel = getParentComponent();
        return panel != nullptr ? panel->getLocalBounds() : section;
    }

    ModulationControls& controls;
    const juce::Rectangle<int> section;
    SourcePress sourcePress;
};
} // namespace Thudvane

#include "ui/EditorHelpers.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiClock.h"

#include <cmath>

namespace Thudvane
{
namespace
{
// A double and a triple click are told apart by waiting this long after the second click.
constexpr int kDoubleClickWaitMs = 380;
} // namespace

bool startsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    return p.isDigit();
}

void makePillSwitch (juce::Slider& slider, const juce::String& offText, const juce::String& onText)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setInterceptsMouseClicks (false, false);

    auto& properties = slider.getProperties();
    properties.set (ControlProperties::pillSwitch, true);
    properties.set (ControlProperties::pillOff, offText);
    properties.set (ControlProperties::pillOn, onText);
}

juce::Rectangle<int> pressAreaFor (juce::Rectangle<int> drawn, juce::Rectangle<int> room)
{
    // A control not drawn at all (no room for it) is not there to press either.
    if (drawn.isEmpty() || (drawn.getWidth() >= minimumPressSize && drawn.getHeight() >= minimumPressSize))
        return drawn;

    const auto grown = drawn.withSizeKeepingCentre (std::max (drawn.getWidth(), minimumPressSize),
                                                    std::max (drawn.getHeight(), minimumPressSize));
    return room.isEmpty() ? grown : grown.constrainedWithin (room);
}

void placeControl (juce::Component& control, juce::Rectangle<int> drawn, juce::Rectangle<int> room)
{
    const auto press = pressAreaFor (drawn, room);
    auto& properties = control.getProperties();

    if (press == drawn)
        properties.remove (ControlProperties::drawnArea);
    else
        properties.set (ControlProperties::drawnArea, (drawn - press.getPosition()).toString());

    // The layout follows the property even when the bounds stay the same.
    if (control.getBounds() == press)
    {
        control.resized();
        control.repaint();
    }
    else
    {
        control.setBounds (press);
    }
}

juce::Rectangle<int> drawnBoundsOf (const juce::Component& control)
{
    return ThudvaneLookAndFeel::drawnAreaOf (control) + control.getPosition();
}

void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, juce::Colour accent)
{
    constexpr float corner = 9.0f;
    constexpr int header = 28;
    const auto box = area.toFloat();
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto white = juce::Colours::white;

    g.setColour (white.withAlpha (0.035f));
    g.fillRoundedRectangle (box, corner);

    {
        // The header band: rounded at the top, square where it meets the body.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (x, y, w, header);
        g.setColour (white.withAlpha (0.03f));
        g.fillRoundedRectangle (box, corner);
        g.fillRect (x, y + header / 2, w, header / 2);
    }

    g.setColour (white.withAlpha (0.08f));
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0),
                            corner, 1.0f);

    g.setColour (accent.withAlpha (0.28f));
    g.drawHorizontalLine (y + header, (float) x + 10.0f, (float) (x + w) - 10.0f);

    g.setColour (accent);
    g.fillRoundedRectangle ((float) x + 9.0f, (float) y + 8.0f, 3.0f, 13.0f, 1.5f);

    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (title, x + 19, y + 6, std::max (w - 19, 0), 18, juce::Justification::centredLeft, true);
}

juce::String formatNumberTrimmed (double value, int decimals)
{
    auto text = decimals > 0 ? juce::String (value, decimals) : juce::String (value);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // A small negative value rounds to "-0", which reads as a different number.
    if (text.isEmpty() || text == "-0")
        return "0";

    return text;
}

void routeKnobClick (juce::Component& knob, int& clickCounter, int numberOfClicks,
                     std::function<void()> onTripleClick, std::function<void()> onDoubleClick)
{
    if (numberOfClicks >= 3)
    {
        ++clickCounter;
        if (onTripleClick)
            onTripleClick();
        return;
    }

    if (numberOfClicks != 2)
        return;

    const int clickNumber = ++clickCounter;
    juce::WeakReference<juce::Component> weakKnob (&knob);

    // The counter belongs to the view that owns the knob: it is only read while the knob lives.
    UiClock::callAfterDelay (kDoubleClickWaitMs, [weakKnob, &clickCounter, clickNumber, action = std::move (onDoubleClick)]
    {
        if (weakKnob.get() != nullptr && clickCounter == clickNumber && action)
            action();
    });
}

namespace
{
// Shorter forms of the choice names that a value box of a card or an editor may be too narrow to
// hold at the smallest text size. Each keeps the start of the name and whatever tells it from its
// neighbours in its list.
struct ShortChoiceName
{
    const char* name;
    const char* shortName;
};

constexpr ShortChoiceName shortChoiceNames[] = {
    { "Resonator Even", "Res Even" }, { "Resonator Odd", "Res Odd" }, { "Resonator", "Reson." },
    { "Clip Distortion", "Clip Dist" }, { "Zero Square", "Zero Sq." }, { "Waveshape", "Waveshp." },
    { "Wavewrap", "Wavewr." },       { "Decimator", "Decim." },       { "Tube Amp", "Tube" },
    { "MIDI Trigger", "MIDI Trig" },
};
} // namespace

juce::String shortChoiceName (const juce::String& itemName)
{
    for (const auto& entry : shortChoiceNames)
        if (itemName == entry.name)
            return entry.shortName;
    return itemName;
}

juce::String choiceNameToFit (const juce::String& itemName, const juce::Font& font, juce::Rectangle<int> box)
{
    if (! TextFitting::fitLine (itemName, font, (float) box.getWidth(), (float) box.getHeight()).shortened)
        return itemName;
    return shortChoiceName (itemName);
}

void drawModDropGlow (juce::Graphics& g, juce::Rectangle<int> knobBounds)
{
    const float cx = (float) (knobBounds.getX() + knobBounds.getWidth() / 2);
    const float cy = (float) (knobBounds.getY() + knobBounds.getHeight() / 2);
    const float r = (float) std::min (knobBounds.getWidth(), knobBounds.getHeight()) * 0.5f;

    // Overlapping translucent discs: denser towards the knob.
    g.setColour (ThudvaneTheme::modulation.withAlpha (0.09f));
    for (const float grow : { 17.0f, 13.6f, 10.2f, 6.8f, 3.4f })
    {
        const float radius = r + grow;
        g.fillEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
    }

    const float ring = std::max (0.0f, 2.0f * r + 4.0f);
    g.setColour (ThudvaneTheme::modulation.withAlpha (0.8f));
    g.drawEllipse (cx - r - 2.0f, cy - r - 2.0f, ring, ring, 1.4f);
}

namespace
{
// The "Enter value" dialog over the text a unit gives the parameter's value and reads back.
void showValueDialog (UiHost& host, juce::Component& owner, juce::AudioParameterFloat& parameter,
                      const juce::String& message, const ValueTextUnit& unit, std::function<void (float)> writeValue)
{
    const auto initialText = unit.toText (parameter.get());

    DialogRequest request;
    request.title = "Enter value";
    request.message = message;
    request.textFields.push_back ({ "val", initialText, {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn = { "val" };
    request.submitResult = 1;

    host.showDialog (owner, std::move (request),
                     [parameter = &parameter, initialText, fromText = unit.fromText,
                      writeValue = std::move (writeValue)] (const DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto text = answer.text ("val").trim();
        if (text.isEmpty() || text == initialText)
            return;

        // Text that means no value is a mistake, not a request for 0.
        const auto value = fromText (text);
        if (! value.has_value() || ! std::isfinite (*value))
            return;

        // Snapped and clamped to the parameter's range before anyone writes it.
        const float normalised = parameter->convertTo0to1 (*value);
        if (writeValue)
            writeValue (parameter->convertFrom0to1 (normalised));
        else
            parameter->setValueNotifyingHost (normalised);
    });
}

std::optional<float> plainNumberFromText (const juce::String& text)
{
    if (! startsWithNumber (text))
        return std::nullopt;
    return text.getFloatValue();
}
} // namespace

void showParamValueDialog (UiHost& host, juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                           const juce::String& parameterId, const juce::String& label, bool isFrequency,
                           std::function<void (float)> writeValue)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (parameterId));
    if (parameter == nullptr)
        return;

    ValueTextUnit unit;
    unit.toText = [] (float value) { return formatNumberTrimmed (value, std::abs (value) < 10.0f ? 2 : 0); };
    unit.fromText = [isFrequency] (const juce::String& text) -> std::optional<float>
    {
        if (const float hz = isFrequency ? parseNoteToHz (text) : -1.0f; hz > 0.0f)
            return hz;
        return plainNumberFromText (text);
    };

    showValueDialog (host, owner, *parameter, isFrequency ? label + "  (Hz, or a note like C4)" : label, unit,
                     std::move (writeValue));
}

void showParamValueDialog (UiHost& host, juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                           const juce::String& parameterId, const juce::String& label, const ValueTextUnit& unit,
                           std::function<void (float)> writeValue)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (parameterId)))
        showValueDialog (host, owner, *parameter, label, unit, std::move (writeValue));
}

std::optional<float> gainFromDecibelText (const juce::String& text)
{
    // "-inf", "-6", "-6 dB", "+3dB": a unit of dB (in any case) may follow the number.
    auto number = text.trim();
    if (number.endsWithIgnoreCase ("dB"))
        number = number.dropLastCharacters (2).trimEnd();

    if (number.equalsIgnoreCase ("-inf") || number.equalsIgnoreCase ("-infinity"))
        return 0.0f;

    if (! startsWithNumber (number))
        return std::nullopt;

    // A trailing word that is not the unit makes it no value in dB.
    auto rest = number.getCharPointer();
    if (*rest == '+' || *rest == '-')
        ++rest;
    while (rest.isDigit() || *rest == '.')
        ++rest;
    if (! juce::String (rest).trim().isEmpty())
        return std::nullopt;

    const float decibels = number.getFloatValue();
    return std::isfinite (decibels) ? juce::Decibels::decibelsToGain (decibels) : std::optional<float> {};
}

float parseNoteToHz (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return -1.0f;

    static constexpr int semitonesFromA[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (trimmed[0]);
    if (letter < 'A' || letter > 'G')
        return -1.0f;

    int semitone = semitonesFromA[letter - 'A'];
    int octaveStart = 1;

    if (trimmed.length() >= 2)
    {
        const auto accidental = trimmed[1];
        if (accidental == '#')
            ++semitone, octaveStart = 2;
        else if (accidental == 'b' || accidental == 'B')
            --semitone, octaveStart = 2;
    }

    const auto octaveText = trimmed.substring (octaveStart).trim();
    int note = 60 + semitone;

    if (octaveText.isNotEmpty())
    {
        // An octave is an optional minus sign and a few digits, nothing else.
        const auto digits = octaveText.startsWithChar ('-') ? octaveText.substring (1) : octaveText;
        if (digits.isEmpty() || digits.length() > 3 || ! digits.containsOnly ("0123456789"))
            return -1.0f;

        const int octave = octaveText.getIntValue();
        note = 12 * (octave + 1) + semitone;
    }

    if (note < 0 || note > 127)
        return -1.0f;

    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

//==============================================================================
namespace
{
juce::RangedAudioParameter& requireParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    jassert (parameter != nullptr); // the views pass IDs of their own layout
    return *parameter;
}
} // namespace

OrderedChoiceAttachment::OrderedChoiceAttachment (juce::AudioProcessorValueTreeState& state,
                                                  const juce::String& parameterId, juce::Slider& sliderToUse,
                                                  const int* orderTable, int orderTableLength)
    : slider (sliderToUse),
      order (orderTable),
      orderLength (std::max (0, orderTableLength)),
      attachment (requireParameter (state, parameterId), [this] (float value) { parameterChanged (value); },
                  state.undoManager)
{
    slider.setRange (0.0, (double) std::max (0, orderLength - 1), 1.0);
    slider.setDoubleClickReturnValue (false, 0.0);
    slider.onValueChange = [this] { sliderChanged(); };
    slider.addListener (this);
    attachment.sendInitialUpdate();
}

OrderedChoiceAttachment::~OrderedChoiceAttachment()
{
    // The slider outlives the attachment; its callbacks must not reach a dead one.
    slider.removeListener (this);
    slider.onValueChange = nullptr;

    // A gesture the host has seen begin also ends.
    if (inGesture)
        attachment.endGesture();
}

void OrderedChoiceAttachment::sliderDragStarted (juce::Slider*)
{
    if (inGesture)
        return;

    inGesture = true;
    attachment.beginGesture();
}

void OrderedChoiceAttachment::sliderDragEnded (juce::Slider*)
{
    if (! inGesture)
        return;

    inGesture = false;
    attachment.endGesture();
}

void OrderedChoiceAttachment::parameterChanged (float newValue)
{
    const auto choice = (long) std::lround (newValue);
    int position = 0;

    for (int i = 0; i < orderLength; ++i)
    {
        if (order[i] == choice)
        {
            position = i;
            break;
        }
    }

    slider.setValue ((double) position, juce::dontSendNotification);
}

void OrderedChoiceAttachment::sliderChanged()
{
    if (orderLength <= 0)
        return;

    const int position = juce::jlimit (0, orderLength - 1, (int) slider.getValue());
    // Within a drag every item passed belongs to the drag's one gesture.
    if (inGesture)
        attachment.setValueAsPartOfGesture ((float) order[position]);
    else
        attachment.setValueAsCompleteGesture ((float) order[position]);

    if (onChange)
        onChange();
}
} // namespace Thudvane

/*
 * Reads slot parameters for the card faces and passes their text drawing on to the shared text
 * cache. A modulated read checks the slot, then finds the raw value, then applies the engine's
 * offset if the row has one. The context's members are thin forwards, so faces and other callers
 * of the free function get the same numbers.
 */
#include "CardFaceContext.h"

#include "canvas/CanvasTypes.h"
#include "canvas/CardLayout.h"
#include "canvas/CardTextCache.h"
#include "canvas/faces/CardValueText.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"

float modulatedSlotParameter (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, int row)
{
    if (! isSlotNode (slot))
        return 0.0f;

    const auto* raw = Thudvane::slotRawValue (processor, slot, name);
    if (raw == nullptr)
        return 0.0f;

    // Relaxed order is enough, since this one float is used alone and orders no other data.
    const float value = raw->load (std::memory_order_relaxed);
    if (row < 0 || row >= ModuleEngine::numModDestinations)
        return value;

    return modulatedParameterValue (Thudvane::slotParameter (processor, slot, name), value,
                                    processor.display().modulationOffset (slot, row));
}

float CardFaceContext::modulatedSlotValue (int slot, const juce::String& name, int row) const
{
    return modulatedSlotParameter (processor, slot, name, row);
}

juce::String CardFaceContext::paramDisplayText (const juce::String& parameterId) const
{
    // The leading :: is needed: inside the class the plain name finds this member and hides the
    // free function.
    return ::paramDisplayText (processor.apvts, parameterId);
}

void CardFaceContext::drawCardText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                    juce::Rectangle<int> area, juce::Justification justification) const
{
    texts.draw (g, text, font, area, justification);
}

void CardFaceContext::drawCardText (juce::Graphics& g, juce::Colour colour, const juce::String& text,
                                    const juce::Font& font, juce::Rectangle<int> area,
                                    juce::Justification justification) const
{
    texts.draw (g, colour, text, font, area, justification);
}

/*
 * Turns a card's height, strips and control count into pixel rectangles, and raw engine values
 * into the numbers, texts and colours the views show. cardControlRow works out the vertical split
 * once, and the bounds methods of its result only add the column. The modulation functions come in
 * a forward and an inverse form, which must stay exact counterparts, because a drag writes back
 * through the inverse what the forward form displays. Values that may be non-finite pass through
 * finiteOrZero or a test of their own before they are used.
 */
#include "CardLayout.h"

#include "canvas/ModuleFeatures.h"
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRowWidth = 224;
constexpr int kRowLeft = 8;
constexpr int kStripHeight = 20;
constexpr int kFaceHeight = 84;
constexpr int kMaxPillHeight = 22;

constexpr int kMaxStack = 16;
constexpr float kMeterRangeDb = 48.0f;
constexpr float kMeterFloor = 0.0001f;
} // namespace

int cardStripRows (int kind, int sub) noexcept
{
    const auto features = moduleFeatures (kind, sub);
    return (hasBottomPillRow (kind, sub) ? 1 : 0) + (features.fullEditor ? 1 : 0) + (features.phaser ? 1 : 0);
}

// Splits the card from the top down. With height 130, one strip and four controls, columns are 56
// wide, the control is 130 - 67 - 20 = 43 high from y 47, and the value starts at y 90, just where
// the control ends.
CardControlRow cardControlRow (int cardHeight, int stripRows, int boundControls) noexcept
{
    CardControlRow row;
    row.columns = std::max (1, boundControls);
    // Integer division leaves spare pixels at the right: three columns of 74 use 222 of 224.
    row.columnWidth = kRowWidth / row.columns;
    row.faceHeight = cardHeight >= kFaceCardHeight ? kFaceHeight : 0;
    row.top = 47 + row.faceHeight;

    const int strips = kStripHeight * stripRows;
    row.controlHeight = std::max (0, cardHeight - row.faceHeight - 67 - strips);
    row.pillHeight = std::min (kMaxPillHeight, row.controlHeight);

    // Caption, knob and value share the column between the header (or face) and the strips.
    const int available = cardHeight - row.faceHeight - strips - 36;
    row.captionY = 32 + row.faceHeight;
    row.captionHeight = std::min (available, 15);
    const int rest = available - row.captionHeight;
    row.valueHeight = std::max (0, std::min (rest, 16));
    // The value is pushed to the bottom of the remaining space, so the gap above it is the knob's.
    row.valueY = row.captionY + row.captionHeight + (rest - row.valueHeight);
    return row;
}

juce::Rectangle<int> CardControlRow::knobBounds (int column) const noexcept
{
    return { columnX (column), top, columnWidth, controlHeight };
}

juce::Rectangle<int> CardControlRow::pillBounds (int column) const noexcept
{
    // Centres the pill: in a control height of 43, a 22 px pill starts 10 px below top.
    return { columnX (column), top + (controlHeight - pillHeight) / 2, columnWidth, pillHeight };
}

juce::Rectangle<int> CardControlRow::captionBounds (int column) const noexcept
{
    return { columnX (column), captionY, columnWidth, captionHeight };
}

juce::Rectangle<int> CardControlRow::valueBounds (int column) const noexcept
{
    // A 56 px column gets a pad of 4 and a 48 px value pill; the narrowest, 32 px, gets 2 and 28.
    const int pad = columnWidth / 14;
    return { columnX (column) + pad, valueY, std::max (columnWidth - 2 * pad, 0), valueHeight };
}

juce::Rectangle<int> CardControlRow::cellBounds (int column) const noexcept
{
    // From the caption to the bottom of the value; the strips lie below.
    return { columnX (column), captionY, columnWidth, valueY + valueHeight - captionY };
}

//==============================================================================
juce::String shortenModuleName (const juce::String& name)
{
    static const std::pair<const char*, const char*> shortNames[] = {
        { "Fundamental Booster", "Fundamental" },
        { "Advanced Compressor", "Adv Comp" },
        { "Easy Compressor", "Easy Comp" },
        { "Advanced Reverb", "Adv Reverb" },
        { "Transient Shaper", "Transient" },
        { "Clip Distortion", "Clip Dist" },
        { "Volume Shaper", "Vol Shaper" },
        { "Pitch Envelope", "Pitch Env" },
        { "Sub Generator", "Sub Gen" },
    };

    for (const auto& [full, shortName] : shortNames)
        if (name == full)
            return shortName;

    return name;
}

int stackCount (float rawStack) noexcept
{
    // Infinity counts as 1 here, not as 16. The clamp comes before the cast, so the conversion to
    // int stays in range; fractions are cut, 2.9 giving 2.
    if (! std::isfinite (rawStack))
        return 1;

    return (int) std::clamp (rawStack, 1.0f, (float) kMaxStack);
}

juce::String stackLabel (float rawStack)
{
    return "STACK x" + juce::String (stackCount (rawStack));
}

//==============================================================================
float modulatedNormalised (float v, float offset) noexcept
{
    const float m = finiteOrZero (offset);
    if (m == 0.0f)
        return v;

    const float room = m < 0.0f ? v : 1.0f - v;
    return std::clamp (v + m * room, 0.0f, 1.0f);
}

float unmodulatedNormalised (float shown, float offset, float current) noexcept
{
    // Solves the forward rule for v: shown 0.9 with offset 0.5 gives 0.4 / 0.5 = 0.8, and shown
    // 0.4 with -0.5 gives 0.4 / 0.5 = 0.8 again. The return for |m| >= 1 below also keeps the
    // divisor from reaching 0.
    const float m = finiteOrZero (offset);
    if (m == 0.0f)
        return std::clamp (shown, 0.0f, 1.0f);

    // m > 0: shown = v (1 - m) + m; m < 0: shown = v (1 + m). At |m| >= 1 every v shows the same.
    if (m >= 1.0f || m <= -1.0f)
        return current;

    const float v = m > 0.0f ? (shown - m) / (1.0f - m) : shown / (1.0f + m);
    return std::clamp (v, 0.0f, 1.0f);
}

float cardModulationDelta (float v, float offset) noexcept
{
    return modulatedNormalised (v, offset) - v;
}

float modulatedParameterValue (const juce::RangedAudioParameter* parameter, float raw, float offset)
{
    // The rule works on normalised values, so the plain value goes there and back through the
    // parameter's own range. Without an offset that round trip is skipped and raw comes back
    // exactly.
    const float m = finiteOrZero (offset);
    if (parameter == nullptr || m == 0.0f)
        return raw;

    return parameter->convertFrom0to1 (modulatedNormalised (parameter->convertTo0to1 (raw), m));
}

float unmodulatedParameterValue (const juce::RangedAudioParameter* parameter, float shown, float offset, float currentRaw)
{
    const float m = finiteOrZero (offset);
    if (parameter == nullptr || m == 0.0f)
        return shown;

    const float current = parameter->convertTo0to1 (currentRaw);
    return parameter->convertFrom0to1 (unmodulatedNormalised (parameter->convertTo0to1 (shown), m, current));
}

float masterGainModulationTarget (float v, float offset) noexcept
{
    // A plain sum, not scaled by the room left: 0.8 with 0.5 ends at 1.0, where
    // modulatedNormalised would give 0.9.
    return std::clamp (v + finiteOrZero (offset), 0.0f, 1.0f);
}

//==============================================================================
juce::String formatOutputMix (float percent)
{
    return juce::String ((int) std::lround (finiteOrZero (percent))) + "%";
}

juce::String formatOutputGain (float linearGain)
{
    // Written as a negated comparison so that NaN lands here as well.
    if (! (linearGain > 0.0f) || ! std::isfinite (linearGain))
        return "-inf dB";

    auto text = juce::String (20.0 * std::log10 ((double) linearGain), 1);
    // A gain just under 1, such as 0.999, rounds to a negative zero.
    if (text == "-0.0")
        text = "0.0";

    return text + " dB";
}

juce::String formatOutputCeiling (float decibels)
{
    const float v = finiteOrZero (decibels);

    // Whole decibels from 10 dB on: the column is narrow.
    const auto number = std::abs (v) < 10.0f ? Thudvane::formatNumberTrimmed (v, 2) : juce::String ((int) std::lround (v));
    return number + " dB";
}

float outputMeterLevel (float linearPeak) noexcept
{
    // The floor keeps log10 away from 0; it lies at -80 dB, below the 48 dB scale, so silence
    // still clamps to 0. A peak of 0.5 is about -6 dB and gives 0.87.
    const float peak = std::max (finiteOrZero (linearPeak), kMeterFloor);
    return std::clamp ((20.0f * std::log10 (peak) + kMeterRangeDb) / kMeterRangeDb, 0.0f, 1.0f);
}

int outputMeterWidth (float level, int barWidth) noexcept
{
    return level > 0.001f ? std::max (0, (int) ((float) barWidth * level)) : 0;
}

juce::Colour outputMeterColour (float level) noexcept
{
    // On the 48 dB scale, 0.92 is about -3.8 dB and 0.75 is -12 dB.
    if (level > 0.92f)
        return juce::Colours::red;

    return level > 0.75f ? juce::Colours::orange : ThudvaneTheme::accent;
}

juce::String getOutputWarning (const std::vector<PatchCable>& cables, bool& severe)
{
    int incoming = 0;
    float loudest = 0.0f;

    for (const auto& cable : cables)
    {
        if (cable.dest != kOutputNode)
            continue;

        ++incoming;
        // The loudest single cable decides, by magnitude, so an inverted cable counts like a
        // positive one. Amounts are not summed: 0.3 and 0.4 still bring the hint.
        loudest = std::max (loudest, std::abs (finiteOrZero (cable.amount)));
    }

    severe = incoming == 0;

    if (severe)
        return "no input";

    return loudest < 0.5f ? "Increase input" : juce::String();
}

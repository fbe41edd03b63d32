/*
 * Turns drawn curves and the curve editor's node lists into comma-separated text and back, and
 * supplies each family's key stems and starting shape. Writing goes through appendFixed, so
 * numbers get five decimals. Reading splits at the commas and checks the number of items before
 * the caller's output is touched; after that check an unreadable or non-finite item becomes a
 * harmless number instead of an error. Only the built-in starting shapes are kept here, built on
 * first use.
 */
#include "CurveText.h"

#include "StateKeys.h"

#include <charconv>
#include <cmath>

namespace Thudvane
{
namespace
{
// Indexed by the numeric value of CurveFamily, so the rows must stay in the enum's order. That is
// not the order of kCurveFamiliesInKeyOrder, which puts the LFO last.
constexpr CurveFamilyKeys kFamilyKeys[kNumCurveFamilies] = {
    { LayoutKeys::distCurve, LayoutKeys::distCurveNodes },
    { LayoutKeys::lfoCurve, LayoutKeys::lfoCurveNodes },
    { LayoutKeys::volShaperCurve, LayoutKeys::volShaperCurveNodes },
    { LayoutKeys::waveshaperCurve, LayoutKeys::waveshaperCurveNodes },
    { LayoutKeys::sampleAmpEnvCurve, LayoutKeys::sampleAmpEnvCurveNodes },
    { LayoutKeys::samplePitchEnvCurve, LayoutKeys::samplePitchEnvCurveNodes },
    { LayoutKeys::pitchEnvCurve, LayoutKeys::pitchEnvModuleCurveNodes },
};

CurveValues makeCurve (float (*shape) (int))
{
    CurveValues values {};
    for (int i = 0; i < CurveTable::size; ++i)
        values[(size_t) i] = shape (i);
    return values;
}

// Items are numbers in the C form (a "." for the decimal point) whatever the host's locale is.
void appendFixed (juce::String& text, double value)
{
    // The callers pass floats, whose longest fixed form is 46 characters: a sign, 39 digits, the
    // point and five decimals. to_chars writes no terminating zero, so the text is appended by its
    // two end pointers.
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 5);
    text.appendCharPointer (juce::CharPointer_UTF8 (buffer), juce::CharPointer_UTF8 (result.ptr));
}

double readNumber (const juce::String& item)
{
    // readDoubleValue moves the pointer it is given, hence a local one. An item without a number
    // reads as 0.
    auto text = item.getCharPointer();
    return juce::CharacterFunctions::readDoubleValue (text);
}

// A drawn value from outside: finite and on -1..1.
float boundedCurveValue (double value)
{
    // The finite test must come first: NaN fails both comparisons in jlimit and would pass through
    // it. 2.5 becomes 1, while infinity becomes 0.
    return std::isfinite (value) ? (float) juce::jlimit (-1.0, 1.0, value) : 0.0f;
}

// Tested after narrowing, because 1e39 is finite as a double but not as a float. No range is
// applied here.
float finiteOrZero (double value)
{
    const auto asFloat = (float) value;
    return std::isfinite (asFloat) ? asFloat : 0.0f;
}

// The leading integer of an item (white space, an optional sign, digits), saturating instead of
// wrapping, so no count written in text can overflow what is computed from it.
long long readCount (const juce::String& item)
{
    auto text = item.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*text == '-' || *text == '+')
        negative = (text.getAndAdvance() == '-');

    long long value = 0;
    // Small enough that ten times the cap plus a digit, or three times a count, stays far inside
    // 64 bits. Reading stops at the first non-digit, so "3.9" gives 3.
    constexpr long long cap = 1LL << 40;

    while (text.isDigit())
    {
        value = std::min (cap, value * 10 + (text.getAndAdvance() - '0'));
    }

    return negative ? -value : value;
}
} // namespace

const CurveFamilyKeys& curveFamilyKeys (CurveFamily family) noexcept
{
    return kFamilyKeys[(size_t) family];
}

const CurveValues& startingCurve (CurveFamily family) noexcept
{
    // Runs from -1 at index 0 through 0 at 64 to 1 at 128.
    static const CurveValues line = makeCurve ([] (int i) { return (float) (i - 64) / 64.0f; });
    // One full cycle over 128 steps, so the last point meets the first.
    static const CurveValues sine = makeCurve ([] (int i) {
        return std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 128.0f);
    });
    static const CurveValues ones = makeCurve ([] (int) { return 1.0f; });
    static const CurveValues zeros {};

    switch (family)
    {
        case CurveFamily::distortion:
        case CurveFamily::waveshaper:          return line;
        case CurveFamily::lfo:                 return sine;
        case CurveFamily::volumeShaper:
        case CurveFamily::sampleAmpEnvelope:   return ones;
        case CurveFamily::samplePitchEnvelope:
        case CurveFamily::pitchEnvelope:       break;
    }

    return zeros;
}

juce::String curveToText (const CurveValues& values)
{
    juce::String text;
    // A value on -1..1 takes at most nine bytes with its comma, as in "-1.00000,", so the text
    // normally grows without reallocating.
    text.preallocateBytes (CurveTable::size * 10);

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            text << ",";
        appendFixed (text, (double) values[i]);
    }

    return text;
}

bool parseCurveText (const juce::String& text, CurveValues& values)
{
    juce::StringArray items;
    items.addTokens (text, ",", {});

    if (items.size() != CurveTable::size)
        return false;

    for (int i = 0; i < CurveTable::size; ++i)
        values[(size_t) i] = boundedCurveValue (readNumber (items[i]));

    return true;
}

juce::String curveNodesToText (const std::vector<juce::Point<float>>& nodes, const std::vector<float>& bends)
{
    // Two nodes and one bend give "2,x,y,x,y,bend". parseCurveNodes takes the text back only if
    // there is exactly one bend fewer than nodes.
    juce::String text (juce::String ((int) nodes.size()));

    for (const auto& node : nodes)
    {
        text << ",";
        appendFixed (text, (double) node.x);
        text << ",";
        appendFixed (text, (double) node.y);
    }

    for (auto bend : bends)
    {
        text << ",";
        appendFixed (text, (double) bend);
    }

    return text;
}

bool parseCurveNodes (const juce::String& text, std::vector<juce::Point<float>>& nodes, std::vector<float>& bends)
{
    if (text.isEmpty())
        return false;

    juce::StringArray items;
    items.addTokens (text, ",", {});

    // N comes from text: check it against the items present before anything is computed from it.
    const auto count = readCount (items[0]);
    // One count, 2N coordinates and N - 1 bends make 3N items: three nodes need nine. The bound by
    // the item count also makes the cast to int below lossless.
    if (count < 2 || count > items.size() || 3 * count != (long long) items.size())
        return false;

    const auto n = (int) count;
    std::vector<juce::Point<float>> newNodes;
    std::vector<float> newBends;
    newNodes.reserve ((size_t) n);
    newBends.reserve ((size_t) n - 1);

    // With n = 3, x comes from items 1, 3 and 5, y from 2, 4 and 6, and the bends from 7 and 8.
    for (int j = 0; j < n; ++j)
        newNodes.push_back ({ finiteOrZero (readNumber (items[1 + 2 * j])), finiteOrZero (readNumber (items[2 + 2 * j])) });

    for (int j = 0; j < n - 1; ++j)
        newBends.push_back (finiteOrZero (readNumber (items[1 + 2 * n + j])));

    nodes = std::move (newNodes);
    bends = std::move (newBends);
    return true;
}
} // namespace Thudvane

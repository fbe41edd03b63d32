/*
 * Converts between the editor's stored layout values and the forms the editor works with. Lists
 * become comma-separated text and back, with malformed favourites dropped on reading. The scale is
 * read from a number or text, forced into range and matched to one of five fixed steps, which the
 * scale box addresses by one-based ID.
 */
#include "EditorStoredValues.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace Thudvane::EditorStoredValues
{
namespace
{
// Must stay in ascending order, because scaleItemIdFor searches from the top down. The ends equal
// the limits readUiScale clamps to.
constexpr std::array<float, numScaleItems> editorScaleSteps { 0.75f, 0.85f, 1.0f, 1.25f, 1.5f };

juce::StringArray splitAt (const juce::String& text, const char* separator)
{
    return juce::StringArray::fromTokens (text, separator, "");
}
} // namespace

std::vector<std::pair<int, int>> parseFavouriteModules (const juce::String& text)
{
    std::vector<std::pair<int, int>> favourites;
    if (text.isEmpty())
        return favourites;

    // "3:1,junk,4:x" gives (3, 1) and (4, 0).
    for (const auto& token : splitAt (text, ","))
    {
        const auto parts = splitAt (token, ":");
        if (parts.size() == 2)
            favourites.emplace_back (parts[0].getIntValue(), parts[1].getIntValue());
    }
    return favourites;
}

juce::String formatFavouriteModules (const std::vector<std::pair<int, int>>& favourites)
{
    juce::StringArray tokens;
    for (const auto& [kind, sub] : favourites)
        tokens.add (juce::String (kind) + ":" + juce::String (sub));
    return tokens.joinIntoString (",");
}

juce::StringArray parseCollapsedCategories (const juce::String& text)
{
    return text.isEmpty() ? juce::StringArray() : splitAt (text, ",");
}

juce::String formatCollapsedCategories (const juce::StringArray& names)
{
    return names.joinIntoString (",");
}

float readUiScale (const juce::var& stored)
{
    double value = 1.0;
    if (stored.isDouble() || stored.isInt() || stored.isInt64())
    {
        value = (double) stored;
    }
    else if (stored.isString())
    {
        // A restored tree holds its numbers as text; text that is not wholly a number is ignored.
        const auto text = stored.toString().trim();
        const auto utf8 = text.toStdString();
        char* end = nullptr;
        // strtod stops at the first character it cannot use, so "1.25x" leaves end at the "x" and
        // the default stays.
        const double parsed = std::strtod (utf8.c_str(), &end);
        if (text.isNotEmpty() && end != nullptr && *end == '\0')
            value = parsed;
    }

    // strtod also accepts "inf" and "nan", which the clamp below could not turn into a sensible
    // scale.
    if (! std::isfinite (value))
        value = 1.0;
    return juce::jlimit (0.75f, 1.5f, (float) value);
}

juce::String scaleItemText (int itemId)
{
    return juce::String (juce::roundToInt (uiScaleForItemId (itemId) * 100.0f)) + "%";
}

int scaleItemIdFor (float uiScale)
{
    // 1.245 selects 125% because it is within 0.01 of that step, while 1.2 falls back to 100%.
    for (int id = numScaleItems; id >= 2; --id)
        if (uiScale >= editorScaleSteps[(size_t) id - 1] - 0.01f)
            return id;
    return 1;
}

float uiScaleForItemId (int itemId)
{
    return editorScaleSteps[(size_t) juce::jlimit (1, numScaleItems, itemId) - 1];
}
} // namespace Thudvane::EditorStoredValues

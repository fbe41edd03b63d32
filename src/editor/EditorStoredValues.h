#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// How the editor reads and writes its LAYOUT values: the palette's favourite modules and collapsed
// categories, and the interface scale with the scale box's items.
namespace Thudvane::EditorStoredValues
{
// "kind:sub" pairs joined with ","; a token that does not split into exactly two parts at colons
// is skipped, a part that is no number reads 0.
std::vector<std::pair<int, int>> parseFavouriteModules (const juce::String& text);
juce::String formatFavouriteModules (const std::vector<std::pair<int, int>>& favourites);

// Names joined with ","; an empty text gives no names.
juce::StringArray parseCollapsedCategories (const juce::String& text);
juce::String formatCollapsedCategories (const juce::StringArray& names);

// The stored "uiScale" (default 1.0, anything that is not a finite number too) clamped to 0.75..1.5.
float readUiScale (const juce::var& stored);

// The scale box: "75%" .. "150%" with IDs 1 to 5.
inline constexpr int numScaleItems = 5;
juce::String scaleItemText (int itemId);

// The item a scale selects: the largest step it reaches within 0.01, else "75%".
int scaleItemIdFor (float uiScale);

// The scale an item ID stands for; an ID below 1 counts as 1, above 5 as 5.
float uiScaleForItemId (int itemId);
} // namespace Thudvane::EditorStoredValues

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// The modules a user can add, in palette order: category heading, label, and the kind and
// sub-kind a new module starts with. The Group row (Utility 25) stands for a group-in and
// group-out pair. Mixer, Reverser and Group Out have no row.
struct ModuleCatalogueEntry
{
    const char* category;
    const char* label;
    int kind;
    int sub;
};

std::vector<ModuleCatalogueEntry> ModuleCatalogue();

// The catalogue label of a module, empty when the catalogue has no row for it.
juce::String moduleCatalogueLabel (int kind, int sub);

// A module's colour, by its kind and sub-kind; the same in the palette and on the canvas.
juce::Colour moduleCategoryColour (int kind, int sub);

// The dark partner of that colour: the theme entry of the same family with the Dim suffix
// (ThudvaneTheme::surface for a colour outside the families).
juce::Colour moduleCategoryDimColour (int kind, int sub);

// A list of modules written as "kind:sub" items joined by ",": the pairs in order. An item that is
// not two parts is skipped; a part that is no number reads as 0.
std::vector<std::pair<int, int>> parseModuleList (const juce::String& text);

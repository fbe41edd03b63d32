#pragma once

#include "parameters/ModuleTypes.h"

#include <juce_core/juce_core.h>

// The drag description of a modulation source: "modsrc:" followed by the source's number in
// decimal. The modulation panel starts such drags; the canvas and the module editors take them as
// drops. Both sides read the description only through parseModSourceDrag.
namespace Thudvane
{
inline constexpr const char* modSourceDragPrefix = "modsrc:";

inline juce::String makeModSourceDragDescription (ModSource source)
{
    return juce::String (modSourceDragPrefix) + juce::String ((int) source);
}

// The source a description names, 1 (Macro 1) to 12 (Pad Y), or 0 when the text is no modulation
// source drag: a missing prefix, anything but one or two decimal digits after it, or a number
// outside the sources (0 is "no source", and a row with it would modulate nothing).
inline int parseModSourceDrag (const juce::String& description)
{
    if (! description.startsWith (modSourceDragPrefix))
        return 0;

    const auto digits = description.substring (juce::String (modSourceDragPrefix).length());
    if (digits.isEmpty() || digits.length() > 2 || ! digits.containsOnly ("0123456789"))
        return 0;

    const int source = digits.getIntValue();
    return source >= (int) ModSource::macro1 && source <= (int) ModSource::padY ? source : 0;
}
} // namespace Thudvane

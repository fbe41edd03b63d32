#include "StateKeys.h"

#include <cstring>

namespace Thudvane::LayoutKeys
{
juce::Identifier indexedKey (const char* stem, int index)
{
    return juce::String (stem) + juce::String (index);
}

juce::Identifier eqBandCollapsedKey (int slot, int band)
{
    return juce::String (eqBandCollapsed) + juce::String (slot) + "_" + juce::String (band);
}
} // namespace Thudvane::LayoutKeys

namespace Thudvane
{
int parseIndexedKey (const juce::Identifier& key, const char* stem, int limit)
{
    const char* text = key.getCharPointer().getAddress();
    const auto stemLength = std::strlen (stem);

    if (std::strncmp (text, stem, stemLength) != 0)
        return -1;

    const char* rest = text + stemLength;
    if (*rest == 0)
        return -1;

    long long value = 0;

    for (; *rest != 0; ++rest)
    {
        if (*rest < '0' || *rest > '9')
            return -1;

        // Once the value has reached the limit no further digit can bring it back below it.
        if (value < limit)
            value = value * 10 + (*rest - '0');
    }

    return value < limit ? (int) value : -1;
}
} // namespace Thudvane

// Preset files: the checked XML reader, then the state tree a preset load builds from it. JUCE's
// reader must finish (no hang, no deep recursion) on everything the check lets through.

#include "processor/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (const auto xml = Thudvane::SafeXml::parse (data, size))
        juce::ValueTree::fromXml (*xml);
    return 0;
}

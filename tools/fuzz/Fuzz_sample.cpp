// Sample files: every registered format's reader, the header checks and the decode into a slot's
// buffer, from bytes in memory.

#include "processor/SampleStore.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager* const formats = []
    {
        auto* manager = new juce::AudioFormatManager();
        Thudvane::registerSampleFormats (*manager);
        return manager;
    }();

    Thudvane::decodeSampleStream (*formats, std::make_unique<juce::MemoryInputStream> (data, size, false));
    return 0;
}

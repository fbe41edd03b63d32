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

    // Compressed formats take their length from the header, so a few bytes can claim the slots'
    // whole cap of 14.4 M frames; decoding that much silence makes an input take seconds and
    // finds nothing. The decode path is the same with a lower cap.
    Thudvane::decodeSampleStream (*formats, std::make_unique<juce::MemoryInputStream> (data, size, false), 1 << 16);
    return 0;
}

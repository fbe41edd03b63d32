// The version endpoint's reply, and the version comparison its version goes through.

#include "processor/UpdateReply.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (const auto reply = Thudvane::parseUpdateReply (data, size))
    {
        juce::StringArray partsA, partsB;
        partsA.addTokens (reply->version, ".", "");
        partsB.addTokens (reply->notes, ".", "");
        for (int i = 0; i < std::max (partsA.size(), partsB.size()); ++i)
            Thudvane::compareIntegerTexts (partsA[i], partsB[i]);
    }
    return 0;
}

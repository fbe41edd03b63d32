#include "UpdateChecker.h"

namespace Thudvane
{

void UpdateChecker::checkAsync (const juce::String& currentVersion, std::shared_ptr<Info> info)
{
    // The network check is not wired up yet: the record stays "not checked".
    juce::ignoreUnused (currentVersion, info);
}

} // namespace Thudvane

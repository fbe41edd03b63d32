#include "overlays/OverlayKnobSpec.h"

#include "parameters/ModDestination.h"

#include <juce_core/juce_core.h>

namespace Thudvane
{
OverlayKnobSpec modulatableKnob (const char* idSuffix, const char* label, const char* unitSuffix)
{
    const int row = modulationRowFor (idSuffix);
    jassert (row >= 0); // a knob table names a parameter the modulation table has no row for
    return { idSuffix, label, unitSuffix, row };
}
} // namespace Thudvane

#pragma once

#include "engine/ModuleEngine.h"
#include "parameters/ModuleTypes.h"

#include <vector>

namespace Thudvane::Testing
{
// One slot of the every-kind patch: its kind and the parameter that picks the sub-kind.
struct EveryKindSlot
{
    ModuleKind kind;
    const char* subKindParameter;
    int subKind;
};

// Every Utility and Dynamics sub-kind and both EQ modes, then Filter types and Distortion curves
// until the 64 slots are full. The engine tests and the engine bench run the same patch.
inline std::vector<EveryKindSlot> everyKindSlots()
{
    std::vector<EveryKindSlot> kinds;
    for (int u = 0; u <= (int) UtilKind::fundamentalBooster; ++u)
        kinds.push_back ({ ModuleKind::utility, "utilKind", u });
    for (int d = 0; d <= (int) DynKind::advancedCompressor; ++d)
        kinds.push_back ({ ModuleKind::dynamics, "dynKind", d });
    for (int e = 0; e < 2; ++e)
        kinds.push_back ({ ModuleKind::eq, "eqMode", e });

    for (int i = 1; (int) kinds.size() < ModuleEngine::numSlots; ++i)
    {
        kinds.push_back ({ ModuleKind::filter, "filterType", i % 21 });
        if ((int) kinds.size() < ModuleEngine::numSlots)
            kinds.push_back ({ ModuleKind::distortion, "distCurve", (i - 1) % 21 });
    }

    return kinds;
}
} // namespace Thudvane::Testing

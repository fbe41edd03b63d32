#include "DelayModules.h"

#include "engine/ModuleEngine.h"

void DelayFamilyState::prepare (double) {}

void DelayFamilyState::reset() {}

float processDelay (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processSampleDelay (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processReverser (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

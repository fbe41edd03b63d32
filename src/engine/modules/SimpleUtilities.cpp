#include "SimpleUtilities.h"

#include "engine/ModuleEngine.h"

void SimpleUtilityState::prepare (double) {}

void SimpleUtilityState::reset() {}

float processGain (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processScope (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processBandSplit (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processDcFilter (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processVolumeShaper (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processGroupOut (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

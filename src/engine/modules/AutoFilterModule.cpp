#include "AutoFilterModule.h"

#include "engine/ModuleEngine.h"

void AutoFilterState::prepare (double) {}

void AutoFilterState::reset() {}

float processAutoFilter (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

void noteOnAutoFilter (ModuleEngine&, int) noexcept {}

#include "FilterModules.h"

#include "engine/ModuleEngine.h"

void FilterFamilyState::prepare (double) {}

void FilterFamilyState::reset() {}

float processFilterKind (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processDualFilter (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

void noteOnFilterFamily (ModuleEngine&, int) noexcept {}

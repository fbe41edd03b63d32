#include "ModulationEffects.h"

#include "engine/ModuleEngine.h"

void ModulationEffectsState::prepare (double) {}

void ModulationEffectsState::reset() {}

float processPhaser (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processChorus (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processFlanger (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

#include "DynamicsModules.h"

#include "engine/ModuleEngine.h"

void DynamicsFamilyState::prepare (double) {}

void DynamicsFamilyState::reset() {}

float processDynamicsKind (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

void noteOnDynamics (ModuleEngine&, int) noexcept {}

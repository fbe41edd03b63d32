#include "GeneratorModules.h"

#include "engine/ModuleEngine.h"

void GeneratorFamilyState::prepare (double) {}

void GeneratorFamilyState::reset() {}

float processFundamentalBooster (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

void processSubGenerator (ModuleEngine&, int, float&, float&) noexcept {}

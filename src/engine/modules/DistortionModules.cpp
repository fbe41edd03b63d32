#include "DistortionModules.h"

#include "engine/ModuleEngine.h"

void DistortionFamilyState::prepare (double) {}

void DistortionFamilyState::reset() {}

float processDistortionKind (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processClipDistortion (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processPhatFilter (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processWaveshaper (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

float processBitcrusher (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

void noteOnDistortionFamily (ModuleEngine&, int) noexcept {}

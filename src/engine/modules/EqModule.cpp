#include "EqModule.h"

#include "engine/ModuleEngine.h"

void EqState::prepare (double) {}

void EqState::reset() {}

float processEqKind (ModuleEngine&, int, int, float x) noexcept
{
    return x;
}

#include "ReverbModules.h"

#include "engine/ModuleEngine.h"

void ReverbFamilyState::prepare (double) {}

void ReverbFamilyState::reset() {}

void processReverb (ModuleEngine&, int, float&, float&) noexcept {}

void processAdvancedReverb (ModuleEngine&, int, float&, float&) noexcept {}

void noteOnReverbs (ModuleEngine&, int) noexcept {}

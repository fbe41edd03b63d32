#include "PitchModules.h"

#include "engine/ModuleEngine.h"

void PitchFamilyState::prepare (double) {}

void PitchFamilyState::reset() {}

void processPitchEnvelope (ModuleEngine&, int, float&, float&) noexcept {}

void processDetuner (ModuleEngine&, int, float&, float&) noexcept {}

void processPitchShift (ModuleEngine&, int, float&, float&) noexcept {}

void noteOnPitchEnvelope (ModuleEngine&, int) noexcept {}

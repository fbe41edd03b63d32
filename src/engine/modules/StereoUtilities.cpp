#include "StereoUtilities.h"

#include "engine/ModuleEngine.h"

void StereoUtilityState::prepare (double) {}

void StereoUtilityState::reset() {}

void processPan (ModuleEngine&, int, float&, float&) noexcept {}

void processStereoWidth (ModuleEngine&, int, float&, float&) noexcept {}

void processMonoBass (ModuleEngine&, int, float&, float&) noexcept {}

#include "SamplePlayer.h"

#include "engine/ModuleEngine.h"

void SamplePlayerState::prepare (double) {}

void SamplePlayerState::reset() {}  // the play position survives a reset

void processSamplePlayer (ModuleEngine&, int, float&, float&) noexcept {}

#pragma once

#include "overlays/OverlayGeometry.h"

namespace Thudvane
{
// The close box of every full-window editor: a faint rounded box with a cross, sized and drawn by
// the editor's frame constants.
void drawOverlayCloseBox (juce::Graphics&, juce::Rectangle<int> box, const OverlayFrameSpec&);
} // namespace Thudvane

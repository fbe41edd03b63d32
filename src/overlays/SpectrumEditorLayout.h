#pragma once

#include "overlays/OverlayGeometry.h"

// The spectrum editor's frame: the module editors' panel (capped at 940 x 540, so at most
// 900 x 500), title bar and close box, with the dB span buttons at the title bar's left, the title
// after them and the spectrum filling the panel below.
namespace Thudvane
{
const OverlayFrameSpec& spectrumEditorFrameSpec();

// The "-", readout and "+" group: (L + 18, T + 10, 110, 22) of the panel.
juce::Rectangle<int> spectrumEditorGainButtons (juce::Rectangle<int> panel);

// (L + 18, T + 58, pw - 36, ph - 80), neither below 0.
juce::Rectangle<int> spectrumEditorSpectrumArea (juce::Rectangle<int> panel);
} // namespace Thudvane

/*
 * Derives every place in the panel from its width and height, and splits a stepper into its two
 * end areas.
 */
#include "overlays/ScopePanelLayout.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr int stepperHalf = 22;
} // namespace

ScopePanelLayout scopePanelLayout (int width, int height)
{
    // The 192 is what the views don't share: a margin of 14 at each side, two gaps of 16 and the
    // tuner's 132. A width of 1000 gives d = 404 and a tuner from 854 to 986.
    const int d = (width - 192) / 2;
    const int e = 2 * d;
    const int viewHeight = std::max (0, height - 42);
    const int viewWidth = std::max (0, d);

    ScopePanelLayout layout;
    layout.scope = { 14, 32, viewWidth, viewHeight };
    layout.spectrum = { d + 30, 32, viewWidth, viewHeight };
    layout.tuner = { e + 46, 32, 132, viewHeight };
    layout.scopeCaption = { 14, 8, 100, 18 };
    layout.spectrumCaption = { d + 30, 8, 100, 18 };
    layout.tunerCaption = { e + 46, 8, 100, 18 };
    // Ends at d + 14, the scope's right edge; the gain stepper likewise ends at e + 30, the
    // spectrum's.
    layout.zoomStepper = { d - 82, 8, 96, 18 };
    layout.gainStepper = { e - 66, 8, 96, 18 };
    layout.freezePeakButton = { e - 214, 8, 80, 18 };
    layout.freezeButton = { e - 128, 8, 56, 18 };
    layout.targetStepper = { e + 50, height - 32, 124, 18 };

    const auto& s = layout.scope;
    layout.captureStrip = { s.getX(), s.getY() + s.getHeight() - 18, s.getWidth(), 16 };
    return layout;
}

juce::Rectangle<int> stepperMinusBounds (juce::Rectangle<int> stepper)
{
    return stepper.withWidth (std::min (stepperHalf, stepper.getWidth()));
}

juce::Rectangle<int> stepperPlusBounds (juce::Rectangle<int> stepper)
{
    // Below 44 px the two areas overlap.
    const int half = std::min (stepperHalf, stepper.getWidth());
    return stepper.withTrimmedLeft (stepper.getWidth() - half);
}
} // namespace Thudvane

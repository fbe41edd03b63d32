// The "ui" entry of the canvas's slot edits: duplicating and removing a module walk the module's
// own block of slot parameters, as a swap of two modules does, never every parameter of the patch.

#include "UiBenchSupport.h"

#include "canvas/PatchCanvasComponent.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
const Bench::Registration canvasSlotEdits ("ui canvas slot edits", []
{
    std::printf ("\n== ui: canvas slot edits\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };

    // A Distortion with a few settings of its own in slot 3; slot 10 holds a Filter to swap with.
    const auto set = [&] (int slot, const char* name, float value)
    {
        processor->setParameterById (slotParamId (slot, {}), name, value);
    };
    set (3, "kind", 2.0f);
    set (3, "distCurve", 3.0f);
    set (3, "distDrive", 9.0f);
    set (3, "distMix", 40.0f);
    set (10, "kind", 1.0f);

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (*processor, host);
    constexpr int rounds = 20;

    // Baseline: swapping the module there and back, which walks both blocks.
    const double swaps = Bench::bestOf (5, [&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            processor->swapModules (3, 10);
            processor->swapModules (3, 10);
        }
        processor->undoManager.clearUndoHistory();
    });

    const int copy = canvas.findFreeSlot();
    const double edits = Bench::bestOf (5, [&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            canvas.duplicateModule (3);
            canvas.removeModule (copy);
        }
        processor->undoManager.clearUndoHistory();
    });

    if (canvas.findFreeSlot() != copy || canvas.getSlotKind (3) != 2)
        std::printf ("the duplicates were not removed: the case below measures the wrong thing\n");

    Bench::printRatio ("duplicate and remove a module vs two swaps", edits, swaps, 3.0);
});
} // namespace

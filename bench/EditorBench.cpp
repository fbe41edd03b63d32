// The "ui" entries of the editor window: a frame of the whole window with every slot filled, what
// opening the window costs in resident memory, and what an idle timer tick asks for.

#include "EditorBenchPatch.h"
#include "UiBenchSupport.h"

#include "editor/PluginEditor.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <fstream>
#include <unistd.h>

namespace
{
// Resident memory of this process, in bytes.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

// The sliders and labels a frame of the window paints: shown, and inside the visible part of
// every viewport around them (the canvas's cards far off screen draw nothing).
void countPaintedControls (juce::Component& root, juce::Component& component, juce::Rectangle<int> clip,
                           int& sliders, int& labels)
{
    for (auto* child : component.getChildren())
    {
        if (! child->isVisible())
            continue;

        const auto area = root.getLocalArea (child, child->getLocalBounds());
        if (! area.intersects (clip))
            continue;

        if (dynamic_cast<juce::Slider*> (child) != nullptr)
            ++sliders;
        else if (dynamic_cast<juce::Label*> (child) != nullptr)
            ++labels;

        const auto childClip = dynamic_cast<juce::Viewport*> (child) != nullptr ? clip.getIntersection (area) : clip;
        countPaintedControls (root, *child, childClip, sliders, labels);
    }
}

const Bench::Registration editorFrame ("ui editor window", []
{
    std::printf ("\n== ui: editor window\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    Bench::fillEditorBenchPatch (*processor);
    processor->layout().set (Thudvane::LayoutKeys::editorWidth, 1280, false);
    processor->layout().set (Thudvane::LayoutKeys::editorHeight, 925, false);
    processor->layout().set (Thudvane::LayoutKeys::uiScale, 1.0, false);

    Bench::SilentUiHost host;
    const double before = residentBytes();
    auto editor = std::make_unique<ThudvaneAudioProcessorEditor> (*processor, host);
    editor->timerCallback();
    {
        juce::Image first (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (first);
        editor->paintEntireComponent (g, true);
    }
    const double opened = residentBytes() - before;

    if (editor->getLastModuleCount() != ThudvaneAudioProcessor::numSlots)
        std::printf ("only %d modules: the case below measures the wrong thing\n", editor->getLastModuleCount());

    int sliders = 0, labels = 0;
    countPaintedControls (*editor, *editor, editor->getLocalBounds(), sliders, labels);
    const double baseline = Bench::uiBaselineSeconds (editor->getWidth(), editor->getHeight(), sliders, labels, 9);
    const double frame = Bench::paintSeconds (*editor, 9);

    char what[120];
    std::snprintf (what, sizeof (what), "editor %dx%d at 100 %%, 64 modules (%d sliders, %d labels)",
                   editor->getWidth(), editor->getHeight(), sliders, labels);
    Bench::printRatio (what, frame, baseline, 2.0);

    const double openedMb = opened / (1024.0 * 1024.0);
    std::printf ("%-58s %10.1f MB  (goal <= 64 MB) %s\n", "opening the editor on 64 modules, resident", openedMb,
                 openedMb <= 64.0 ? "ok" : "OVER");

    // An idle tick: nothing changed, so no layout and no repaint.
    editor->timerCallback();
    const int layouts = editor->getLayoutCount(), repaints = editor->getTickRepaintCount();
    for (int tick = 0; tick < 20; ++tick)
        editor->timerCallback();
    const int idleLayouts = editor->getLayoutCount() - layouts;
    const int idleRepaints = editor->getTickRepaintCount() - repaints;
    std::printf ("%-58s %4d layouts, %4d repaints  (goal 0) %s\n", "20 idle editor ticks", idleLayouts, idleRepaints,
                 idleLayouts == 0 && idleRepaints == 0 ? "ok" : "OVER");

    editor.reset();
});
} // namespace

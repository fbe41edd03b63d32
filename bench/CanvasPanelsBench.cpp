// The "ui" entries of the small views beside the canvas: the group tab bar and the quick-add
// panel.

#include "UiBenchSupport.h"

#include "canvas/GroupTabBar.h"
#include "canvas/PatchCanvasComponent.h"
#include "canvas/QuickAddPanel.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
// Takes the value in the parameter's own units and converts it, since setValueNotifyingHost
// expects 0 to 1. An id the processor doesn't know is skipped silently, so a mistyped id shows up
// only through the count checks in the benchmarks below.
void setPanelBenchParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Eight groups (group-in at slot 2n, group-out at 2n + 1), half of them named.
void makeBenchGroups (ThudvaneAudioProcessor& processor)
{
    // The groups fill slots 0 to 15 in pairs: group 2, for example, has its group-in at slot 4 and
    // its group-out at slot 5.
    for (int group = 0; group < 8; ++group)
    {
        const int in = 2 * group, out = in + 1;
        for (const auto& [slot, sub] : { std::pair { in, 25 }, std::pair { out, 26 } })
        {
            setPanelBenchParameter (processor, slotParamId (slot, "kind"), 4.0f);
            setPanelBenchParameter (processor, slotParamId (slot, "utilKind"), (float) sub);
        }
        // The link is stored both ways, each end keyed by its own slot and holding the other's:
        // for group 2, groupOutSlot4 is 5 and groupId5 is 4. Change both together.
        processor.layout().set (juce::Identifier ("groupOutSlot" + juce::String (in)), out, false);
        processor.layout().set (juce::Identifier ("groupId" + juce::String (out)), in, false);
        // Even groups get a name, stored under their group-in's slot: group 2 becomes "Bus 2"
        // under groupName4.
        if (group % 2 == 0)
            processor.layout().set (juce::Identifier ("groupName" + juce::String (in)), "Bus " + juce::String (group), false);
    }
}

const Bench::Registration groupTabBarFrame ("ui group tab bar", []
{
    std::printf ("\n== ui: group tab bar\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    makeBenchGroups (*processor);

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (*processor, host);
    canvas.openGroup (4);
    GroupTabBar bar (&canvas);
    bar.setSize (1280, 30);

    // One tab more than the eight groups. A wrong count only prints a warning; the measurement
    // still runs.
    const int tabs = (int) canvas.getGroupTabs().size();
    if (tabs != 9)
        std::printf ("%d tabs, 9 expected: the case below measures the wrong thing\n", tabs);

    char what[96];
    std::snprintf (what, sizeof (what), "group tab bar %dx%d, %d tabs", bar.getWidth(), bar.getHeight(), tabs);
    const double baseline = Bench::uiBaselineSeconds (bar.getWidth(), bar.getHeight(), 0, tabs);
    const double frame = Bench::paintSeconds (bar);
    Bench::printRatio (what, frame, baseline, 2.0);

    // An idle bar: its timer finds nothing changed and asks for no repaint.
    constexpr int ticks = 200;
    // Summed over all five runs of bestOf, not just the best one, so the report counts it against
    // 5 * 200 = 1000 ticks.
    int repaints = 0;
    // bestOf times a whole run of 200 ticks, so dividing by ticks gives the seconds of one.
    const double tickSeconds = Bench::bestOf (5, [&]
    {
        for (int i = 0; i < ticks; ++i)
            repaints += bar.refreshTabs() ? 1 : 0;
    }) / ticks;
    std::printf ("%-58s %10d repaint requests in %d ticks  (goal 0) %s\n", "group tab bar idle timer", repaints, 5 * ticks,
                 repaints == 0 ? "ok" : "OVER");
    Bench::printRatio ("group tab bar idle tick against its frame", tickSeconds, frame, 1.0);
});

const Bench::Registration quickAddFrame ("ui quick-add panel", []
{
    std::printf ("\n== ui: quick-add panel\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    // Five recent and four favourite entries, the nine rows checked below. Both lists are set
    // before the panel is made.
    processor->layout().set (juce::Identifier ("recentModules"), "3:0,4:4,1:1,5:0,2:0", false);
    processor->layout().set (juce::Identifier ("favoriteModules"), "4:19,4:20,4:27,3:5", false);

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (*processor, host);
    auto panel = canvas.makeQuickAddPanel ({ 600, 600 });

    // A row that carries a header counts twice, for the header and for itself: nine rows with two
    // headers would give 1 + 9 + 2 = 12 texts.
    int texts = 1; // the search field
    for (const auto& row : panel->getRows())
        texts += row.header.isNotEmpty() ? 2 : 1;

    if (panel->getRows().size() != 9)
        std::printf ("%d rows, 9 expected: the case below measures the wrong thing\n", (int) panel->getRows().size());

    char what[96];
    std::snprintf (what, sizeof (what), "quick-add panel %dx%d, %d texts", panel->getWidth(), panel->getHeight(), texts);
    const double baseline = Bench::uiBaselineSeconds (panel->getWidth(), panel->getHeight(), 0, texts);
    Bench::printRatio (what, Bench::paintSeconds (*panel), baseline, 2.0);
});
} // namespace

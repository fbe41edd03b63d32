// The right-hand panel's frame: the note grid with a pinned note and its octave list, the notes
// field and the history with 2 pins and 25 entries, painted whole, against a plain component of
// the same size holding one default label for each text the panel draws.

#include "UiBenchSupport.h"

#include "editor/OutputPanel.h"
#include "editor/OutputPanelLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/ProjectNotes.h"

namespace
{
const Bench::Registration notesPanel ("ui notes panel", []
{
    std::printf ("\n== ui: notes and history panel\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    for (int i = 0; i < 25; ++i)
    {
        processor->beginTransaction ("Rename module " + juce::String (i + 1));
        processor->setModuleName (i, "Module " + juce::String (i + 1));
    }
    processor->closePendingTransaction();
    processor->history().addPin ("Verse");
    processor->history().addPin ("Chorus");
    setProjectNotes (*processor, "Kick bus at -6 dB\nbass mono below 120 Hz\ncheck the reverb tail");

    Bench::SilentUiHost host;
    OutputPanel panel (*processor, host);
    panel.stopTimer();
    panel.getHistoryPanel().stopTimer();
    panel.getHistoryPanel().timerCallback(); // takes in the history: the panel grows to show it

    // Pin A: a click on its cell.
    const auto cellCentre = Thudvane::OutputPanelLayout::noteCellBounds (9).getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    panel.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), cellCentre, juce::ModifierKeys::leftButtonModifier,
                                       juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                       juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                       juce::MouseInputSource::defaultTiltY, &panel, &panel, now, cellCentre, now, 1, false));
    if (panel.getPinnedNote() != 9)
        std::printf ("note not pinned: the case below measures the wrong thing\n");

    // The texts the panel draws: 12 note names, the list's title and 9 label-value pairs, two
    // section titles, the notes field; "HISTORY", "+", "PINNED", 2 pins and 20 entries.
    const int texts = 12 + 1 + 18 + 2 + 1 + 3 + 2 + 20;
    const double baseline = Bench::uiBaselineSeconds (panel.getWidth(), panel.getHeight(), 0, texts);
    const double measured = Bench::paintSeconds (panel);

    char what[96];
    std::snprintf (what, sizeof (what), "notes panel %dx%d, 2 pins, 25 entries, pinned note", panel.getWidth(),
                   panel.getHeight());
    Bench::printRatio (what, measured, baseline, 2.0);
});
} // namespace

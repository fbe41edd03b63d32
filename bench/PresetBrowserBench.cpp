// The preset browser: its frame against a plain component with one default label for each text
// and control it shows, a frame with 5,000 presets against one with 20, and one search keystroke
// over 1,000 presets (metadata already cached) against a plain recursive scan of the same tree.

#include "UiBenchSupport.h"

#include "overlays/PresetBrowserOverlay.h"
#include "processor/AppDataFolder.h"
#include "processor/PluginProcessor.h"

namespace
{
// A library of its own in a temporary folder; the previous application folder comes back after.
struct BenchPresetLibrary
{
    explicit BenchPresetLibrary (int presetCount)
        : previous (Thudvane::getAppDataFolder()),
          folder (juce::File::createTempFile ("thudvane-browser-bench"))
    {
        folder.createDirectory();
        Thudvane::setAppDataFolderOverride (folder);

        const auto root = folder.getChildFile ("Presets");
        const char* folders[] = { "Factory", "User", "User/Bass", "Drums", "Keys", "Pads/Warm" };
        for (int i = 0; i < presetCount; ++i)
        {
            juce::XmlElement state ("THUDVANE_STATE");
            state.setAttribute ("artist", "Artist " + juce::String (i % 17));
            state.setAttribute ("genre", i % 3 == 0 ? "Techno" : "Ambient");
            state.setAttribute ("tags", "warm, wide, " + juce::String (i % 11));
            state.createNewChildElement ("LAYOUT")->setAttribute ("projectNotes", "notes " + juce::String (i));

            const auto file = root.getChildFile (juce::String (folders[i % 6]) + "/Preset "
                                                 + juce::String (i).paddedLeft ('0', 4) + ".xml");
            file.getParentDirectory().createDirectory();
            state.writeTo (file);
        }
    }

    ~BenchPresetLibrary()
    {
        Thudvane::setAppDataFolderOverride (previous);
        folder.deleteRecursively();
    }

    juce::File previous, folder;
};

struct OpenBrowser
{
    OpenBrowser (ThudvaneAudioProcessor& processor, Bench::SilentUiHost& host)
        : manager (processor), browser (processor, manager, host)
    {
        manager.currentPreset = "User/Preset 0001";
        browser.setSize (1280, 685);
        browser.open();
    }

    PresetManager manager;
    PresetBrowserOverlay browser;
};

// The texts the browser draws for its lists and titles plus its twelve controls.
int browserTexts (const PresetBrowserOverlay& browser)
{
    const int rows = Thudvane::PresetBrowserLayout::visibleRows (browser.getGeometry().listHeight) + 1;
    return 1 + 2 + std::min (browser.getFolders().size(), rows) + std::min (browser.getPresets().size(), rows) + 2 + 12;
}

// A frame right after the selection moved, so the panel's kept picture is drawn again with its
// rows: the selection steps between the first rows outside the timed part.
double redrawnFrameSeconds (PresetBrowserOverlay& browser, int runs = 15)
{
    juce::Image image (juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);
    const auto list = browser.getGeometry().presetList;
    double best = 1.0e30;

    for (int i = 0; i < runs; ++i)
    {
        const juce::Point<float> row ((float) list.getCentreX(), (float) (list.getY() + 11 + 22 * (i % 4)));
        const auto now = juce::Time::getCurrentTime();
        browser.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), row,
                                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                             &browser, &browser, now, row, now, 1, false));

        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (image);
            browser.paintEntireComponent (g, true);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count());
    }
    return best;
}

const Bench::Registration presetBrowser ("ui preset browser", []
{
    std::printf ("\n== ui: preset browser\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    Bench::SilentUiHost host;

    {
        // Both libraries stay open and their frames are timed in turns, so a change of the
        // machine's load between the two cases does not show as a difference.
        const BenchPresetLibrary smallLibrary (20);
        OpenBrowser small (*processor, host);
        const BenchPresetLibrary largeLibrary (5000);
        OpenBrowser large (*processor, host);
        if (large.browser.getPresets().size() != 5000)
            std::printf ("the library did not list 5000 presets: the cases below measure the wrong thing\n");

        auto& browser = small.browser;
        const double baseline = Bench::uiBaselineSeconds (browser.getWidth(), browser.getHeight(), 0,
                                                          browserTexts (browser));
        const double smallFrame = Bench::paintSeconds (browser);

        char what[96];
        std::snprintf (what, sizeof (what), "preset browser 1280x685, %d presets", browser.getPresets().size());
        Bench::printRatio (what, smallFrame, baseline, 2.0);

        double kept[2] = { 1.0e30, 1.0e30 }, redrawn[2] = { 1.0e30, 1.0e30 };
        for (int round = 0; round < 5; ++round)
        {
            kept[0] = std::min (kept[0], Bench::paintSeconds (small.browser, 3));
            kept[1] = std::min (kept[1], Bench::paintSeconds (large.browser, 3));
            redrawn[0] = std::min (redrawn[0], redrawnFrameSeconds (small.browser, 3));
            redrawn[1] = std::min (redrawn[1], redrawnFrameSeconds (large.browser, 3));
        }
        Bench::printRatio ("preset browser frame, 5000 presets vs 20", kept[1], kept[0], 1.2);
        Bench::printRatio ("preset browser frame after a selection, 5000 vs 20", redrawn[1], redrawn[0], 1.2);
    }

    {
        const BenchPresetLibrary library (1000);
        OpenBrowser open (*processor, host);
        auto& browser = open.browser;
        auto& search = browser.getSearchEditor();

        // Every preset's metadata in the cache, as after the first search.
        search.setText ("w", false);
        search.onTextChange();

        const auto root = library.folder.getChildFile ("Presets");
        const double scan = Bench::bestOf (9, [&]
        {
            Bench::keepValue (root.findChildFiles (juce::File::findFiles, true, "*.xml").size());
        });

        int round = 0;
        const double keystroke = Bench::bestOf (9, [&]
        {
            // Alternates between two queries, as typing and deleting a letter would.
            search.setText (++round % 2 == 0 ? "tech" : "techn", false);
            search.onTextChange();
            Bench::keepValue (browser.getPresets().size());
        });

        if (browser.getPresets().size() != 334)
            std::printf ("the search found %d presets, not 334: the case below measures the wrong thing\n",
                         browser.getPresets().size());
        Bench::printRatio ("preset search keystroke, 1000 presets vs plain scan", keystroke, scan, 3.0);
    }
});
} // namespace

/*
 * Wires four self-contained sections to one shared set of controls and keeps them in step with the
 * processor. Names travel from the processor under its patch lock into local copies and then, once
 * the lock is free, to the sections; a 20 Hz tick repeats this and asks each section to refresh.
 * Painting here covers just the fixed background, kept as an image at the display's pixel size.
 */
#include "editor/ModulationPanel.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationPainting.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"

namespace ModLayout = Thudvane::ModulationLayout;

// startSourceDrag is declared ahead of controls, so it is already constructed here, though still
// empty; the body below gives it its default.
ModulationPanel::ModulationPanel (ThudvaneAudioProcessor& processorToUse, Thudvane::UiHost& host)
    : controls (processorToUse, host, startSourceDrag),
      matrix (controls, [&processorToUse]
      {
          // The module lists show the slots' labels from the start.
          const juce::ScopedLock patch (processorToUse.patchLock);
          juce::StringArray labels;
          for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
              labels.add (processorToUse.getModuleLabel (slot));
          return labels;
      }())
{
    // The static layer covers the whole panel: nothing behind it needs painting.
    setOpaque (true);

    startSourceDrag = [] (juce::DragAndDropContainer& container, const juce::var& description,
                          juce::Component& source, const juce::ScaledImage& image)
    {
        container.startDragging (description, &source, image, false, nullptr);
    };

    // If the lock is busy after an edit, the old names stay until a later tick reads them.
    controls.onNamesEdited = [this] { readNames (false); };

    for (auto* section : std::initializer_list<juce::Component*> { &macros, &pad, &modulators, &matrix })
        addAndMakeVisible (section);

    // Waiting for the lock here means the sections have real names before the first paint.
    readNames (true);
    setSize (ModLayout::minContentWidth, ModLayout::panelHeight);

    // What is shown now counts as painted.
    timerCallback();
    startTimerHz (20);
}

ModulationPanel::~ModulationPanel()
{
    stopTimer();
}

void ModulationPanel::setPanelWidth (int width)
{
    setSize (std::max (width, ModLayout::minContentWidth), ModLayout::panelHeight);
}

bool ModulationPanel::readNames (bool waitForLock)
{
    auto& processor = controls.processor;
    auto& lock = processor.patchLock;
    // Both ways in leave the lock held, so the single exit below must be reached on every path
    // after this point.
    if (waitForLock)
        lock.enter();
    else if (! lock.tryEnter())
        return false;

    juce::StringArray labels;
    for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
        labels.add (processor.getModuleLabel (slot));

    std::array<juce::String, 6> macroNames;
    for (int n = 0; n < 6; ++n)
        macroNames[(size_t) n] = Thudvane::readMacroName (processor, n);

    std::array<juce::String, 2> axisNames;
    for (int a = 0; a < 2; ++a)
        axisNames[(size_t) a] = Thudvane::readPadAxisName (processor, a);

    lock.exit();

    // The setters run after the lock is released, so a thread waiting for the patch is not held up
    // by interface work.
    matrix.setModuleLabels (labels);
    macros.setNames (macroNames);
    pad.setAxisNames (axisNames);
    return true;
}

void ModulationPanel::timerCallback()
{
    // A failed try is ignored: the sections still refresh with the names they have.
    readNames (false);
    modulators.refresh();
    matrix.refresh();
    macros.refresh();
    pad.refresh();
}

//==============================================================================
// Drawn once per size and pixel scale; every paint copies it.
void ModulationPanel::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = getLocalBounds();
    const int imageWidth = juce::roundToInt ((float) bounds.getWidth() * scale);
    const int imageHeight = juce::roundToInt ((float) bounds.getHeight() * scale);

    if (imageWidth <= 0 || imageHeight <= 0)
        return;

    if (staticLayer.getWidth() != imageWidth || staticLayer.getHeight() != imageHeight)
    {
        const Thudvane::TextFitting::ContainerScope texts (bounds);
        // The image has no alpha and is not cleared, so drawStaticLayer has to cover every pixel.
        staticLayer = juce::Image (juce::Image::RGB, imageWidth, imageHeight, false);
        juce::Graphics layer (staticLayer);
        // The factors come from the rounded image size, not from scale: 1001 px at 1.25 gives 1251
        // pixels and a factor of about 1.24975, which fills the image exactly.
        layer.addTransform (juce::AffineTransform::scale ((float) imageWidth / (float) bounds.getWidth(),
                                                          (float) imageHeight / (float) bounds.getHeight()));
        Thudvane::ModulationPainting::drawStaticLayer (layer, bounds.getWidth());
    }

    if (imageWidth == bounds.getWidth() && imageHeight == bounds.getHeight())
        g.drawImageAt (staticLayer, 0, 0);
    else
        g.drawImageTransformed (staticLayer, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) imageWidth,
                                                                           (float) bounds.getHeight() / (float) imageHeight));
}

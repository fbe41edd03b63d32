#include "overlays/EqEditorOverlay.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace Thudvane
{
EqEditorOverlay::EqEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, eqFrameSpec(), {}, {}, 24)
{
    // The graph lies under the rows' column, whose edge its glow reaches.
    addChildComponent (graphView);
    graphView.onSelectedBandChanged = [this] (int band) { rows.setSelectedBand (band); };

    viewport.setViewedComponent (&rows, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setLookAndFeel (&lookAndFeel);
    addChildComponent (viewport);

    // A press on the rows is not on the dot a double click left held.
    rows.onPress = [this] { graphView.letGoOfHeldDot(); };
    rows.onRowsChanged = [this] { rowsChangedByUser(); };

    for (auto& knob : mainKnobs)
    {
        setUpEqKnob (knob, lookAndFeel, *this);
        addChildComponent (knob);
    }
}

EqEditorOverlay::~EqEditorOverlay()
{
    stopTimer();

    for (auto& knob : mainKnobs)
    {
        knob.removeMouseListener (this);
        knob.setLookAndFeel (nullptr);
    }

    viewport.setLookAndFeel (nullptr);
    rows.releaseBindings();
    releaseMainBindings();
}

//==============================================================================
void EqEditorOverlay::mainControlIds (juce::String ids[6], juce::String captions[6]) const
{
    const auto& controls = eqMainControls (values.isEasyMode());
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const bool used = isAttached() && *controls[i].name != 0;
        ids[i] = used ? slotParamId (getSlot(), controls[i].name) : juce::String();
        captions[i] = used ? juce::String (controls[i].caption) : juce::String();
    }
}

//==============================================================================
void EqEditorOverlay::rowsBound()
{
    values.attach (processor.apvts, getSlot());

    // A new binding for every control: nothing of the previous slot stays.
    viewport.setVisible (true);
    graphView.setVisible (true);
    rows.rebind();
    releaseMainBindings();
    attachMainControls();
    takeReadings();

    dropKnob = nullptr;
    dropRow = -1;
    readRevision.reset();
    shownSampleRate = graphView.sampleRate();

    // The graph starts afresh where the layout puts it.
    graphView.place (areas());
    graphView.startAfresh();
}

void EqEditorOverlay::rowsReleased()
{
    // The controls keep their bindings until the next opening makes new ones, but nothing shows
    // and the tick, the queries and the paint look at nothing while closed.
    viewport.setVisible (false);
    graphView.setVisible (false);
    for (auto& knob : mainKnobs)
        knob.setVisible (false);

    graphView.endGestures();
    dropKnob = nullptr;
    dropRow = -1;

    values.release();
    mainValues = {};
}

void EqEditorOverlay::releaseMainBindings()
{
    for (auto& binding : mainBindings)
        binding.reset();
    for (auto& id : mainBoundIds)
        id.clear();
}

void EqEditorOverlay::rebindBandRows()
{
    if (! isAttached())
        return;

    rows.rebind();
}

void EqEditorOverlay::rebuildBandRows()
{
    if (! isAttached())
        return;

    rows.rebuild();
}

void EqEditorOverlay::rowsChangedByUser()
{
    // A collapse, a bypass or a removal from a row's header: the rows move, the graph follows.
    resized();
    repaint();
}

void EqEditorOverlay::attachMainControls()
{
    juce::String ids[6], captions[6];
    mainControlIds (ids, captions);

    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        auto& knob = mainKnobs[i];
        const bool used = ids[i].isNotEmpty();

        if (ids[i] != mainBoundIds[i])
        {
            mainBindings[i].reset();
            mainBoundIds[i] = ids[i];

            if (used && processor.apvts.getParameter (ids[i]) != nullptr)
            {
                mainBindings[i] = std::make_unique<SliderAttachment> (processor.apvts, ids[i], knob);
                knob.setDoubleClickReturnValue (false, 0.0);
            }
        }

        mainValues[i] = used ? processor.apvts.getRawParameterValue (ids[i]) : nullptr;
        knob.setVisible (used);
    }
}

//==============================================================================
EqEditorAreas EqEditorOverlay::areas() const
{
    return eqEditorAreas (panelBounds(), isAttached() ? rows.shown().easy : false);
}

void EqEditorOverlay::resized()
{
    ModuleEditorOverlay::resized();
    if (isAttached())
        layoutControls();
}

void EqEditorOverlay::layoutControls()
{
    const auto a = areas();
    graphView.place (a);
    viewport.setBounds (a.rows);
    rows.layOut (a.rows, viewport.getScrollBarThickness());

    const bool easy = rows.shown().easy;
    const int count = eqMainControlCount (easy);
    for (int i = 0; i < count; ++i)
        mainKnobs[(size_t) i].setBounds (eqMainStripColumn (a.mainStrip, i, count).knob);
}

//==============================================================================
juce::String EqEditorOverlay::titleText() const
{
    if (! isAttached())
        return moduleTitle();
    return eqTitleText (moduleTitle(), values.isEasyMode(), values.driveDb(), values.offsetSemitones());
}

juce::String EqEditorOverlay::captionText() const
{
    return eqHintText (isAttached() && values.isEasyMode());
}

void EqEditorOverlay::takeReadings()
{
    rows.takeReadings();
    for (size_t i = 0; i < mainValues.size(); ++i)
        shownMain[i] = mainValues[i] != nullptr ? mainValues[i]->load (std::memory_order_relaxed) : 0.0f;

    shownDrive = values.driveDb();
    shownOffset = values.offsetSemitones();
    shownMix = values.mixPercent();
    shownTitle = titleText();
}

void EqEditorOverlay::tickWhileOpen()
{
    // The rows, the curve and the title show parameters, LAYOUT keys and the processor's rate. With
    // the patch revision and the rate where the last complete reading left them, nothing they show
    // has moved. The revision is taken before the reading, so a change during it is read next tick.
    const auto revision = processor.patchRevision.load (std::memory_order_acquire);
    if (readRevision != revision || graphView.sampleRate() != shownSampleRate)
    {
        EqBandRows::Snapshot now;
        if (rows.readSnapshot (now, false))
        {
            readRevision = revision;

            if (! (now == rows.shown()))
            {
                const bool modeChanged = now.easy != rows.shown().easy;
                rows.applySnapshot (now);
                if (modeChanged)
                {
                    attachMainControls();
                    staticContentChanged(); // the hint and the graph's background follow the mode
                }

                layoutControls();
                if (titleText() != shownTitle)
                    staticContentChanged();
                takeReadings();
                repaintFromTick (panelBounds());
            }
            else
            {
                checkValues();
            }
        }
    }

    if (graphView.tickAnalyser())
        repaintFromTick (graphView.getBounds());
}

void EqEditorOverlay::checkValues()
{
    const auto a = areas();
    bool graphChanged = false;

    for (int b = 0; b < rows.shownRowCount(); ++b)
    {
        if (! rows.readingChanged (b))
            continue;

        repaintFromTick (getLocalArea (&rows, rows.rowBounds (b)).getIntersection (viewport.getBounds()));
        graphChanged = true;
    }

    const int count = eqMainControlCount (rows.shown().easy);
    for (int i = 0; i < count; ++i)
    {
        const auto* raw = mainValues[(size_t) i];
        const float value = raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
        if (value == shownMain[(size_t) i])
            continue;

        shownMain[(size_t) i] = value;
        repaintFromTick (eqMainStripColumn (a.mainStrip, i, count).valueBox);
    }

    const float drive = values.driveDb(), offset = values.offsetSemitones(), mix = values.mixPercent();
    const bool driveChanged = drive != shownDrive, offsetChanged = offset != shownOffset;
    if (driveChanged || offsetChanged || mix != shownMix)
        graphChanged = true;

    // The curve and the analyser are drawn at the processor's rate.
    if (const double rate = graphView.sampleRate(); rate != shownSampleRate)
    {
        shownSampleRate = rate;
        graphChanged = true;
    }

    // Every row shows its frequency through the offset.
    if (offsetChanged)
        repaintFromTick (viewport.getBounds());

    if (driveChanged || offsetChanged)
    {
        shownDrive = drive;
        shownOffset = offset;
        if (auto title = titleText(); title != shownTitle)
        {
            shownTitle = std::move (title);
            staticContentChanged();
            repaintFromTick (overlayTitleTextBounds (panelBounds(), frameSpec()));
        }
    }
    shownMix = mix;

    if (graphChanged)
        repaintFromTick (graphView.getBounds());
}
} // namespace Thudvane

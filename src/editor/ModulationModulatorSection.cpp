/*
 * Builds the controls of both envelopes and both LFOs once, stacks them on shared cells and shows
 * one modulator's set by switching visibility with the selected tab. refresh() compares the raw
 * parameter values with those it saw last and repaints on a change, while the LFO line is rebuilt
 * from the engine's ring and stroked before painting. The envelope plot is worked out inside paint
 * and cached by its knob values. A press on a tab is held as a pending source press whose callback
 * selects the tab. Visibility, captions and clicks test the same parameters, so a change to one of
 * these conditions has to be made in the others too.
 */
#include "editor/ModulationModulatorSection.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationMatrixModel.h"
#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace ModLayout = Thudvane::ModulationLayout;
namespace Plots = Thudvane::ModulatorPlots;
namespace Painting = Thudvane::ModulationPainting;
using Thudvane::envParamId;
using Thudvane::lfoParamId;

namespace
{
// Compared with the raw Shape value, which is the choice's index, so the enum and the order of the
// shape choices have to agree.
constexpr int kDrawShape = static_cast<int> (Thudvane::LfoShape::draw);
// Tabs below this are envelopes; subtracting it from a higher tab gives the LFO's index, so tab 3
// is LFO index 1.
constexpr int kFirstLfoTab = 2;
} // namespace

// The callback is kept as a reference, not a copy: the caller's std::function has to outlive the
// section, and one assigned to it later is picked up at the next click.
ModulationModulatorSection::ModulationModulatorSection (Thudvane::ModulationControls& controlsToUse,
                                                        const std::function<void (int)>& editLfoShape)
    : ModulationSection (controlsToUse, ModLayout::modulatorSection()), onEditLfoShape (editLfoShape)
{
    const auto knob = [this] (const juce::String& id, const juce::String& label)
    {
        return controls.makeKnob (id, label, juce::Slider::RotaryVerticalDrag, ThudvaneTheme::amber, *this);
    };

    for (int e = 0; e < 2; ++e)
    {
        auto& env = envelopes[(size_t) e];
        env.attack = knob (envParamId (e, "Attack"), "Attack");
        env.hold = knob (envParamId (e, "Hold"), "Hold");
        env.decay = knob (envParamId (e, "Decay"), "Decay");
        env.sustain = knob (envParamId (e, "Sustain"), "Sustain");
        env.release = knob (envParamId (e, "Release"), "Release");
        env.threshold = knob (envParamId (e, "Threshold"), "Thresh");

        // The items go in before the attachment is made, because JUCE's attachment selects the
        // parameter's current item at once. Item order is the parameter's order: index 0, Audio
        // Peak, is the mode that uses the threshold.
        controls.makeCombo (env.triggerMode, { "Audio Peak", "Note Trigger" }, *this);
        controls.attachCombo (*env.triggerMode, envParamId (e, "TriggerMode"), env.triggerModeAttachment);
    }

    for (int l = 0; l < 2; ++l)
    {
        auto& lfo = lfos[(size_t) l];
        lfo.rate = knob (lfoParamId (l, "Rate"), "Rate");
        lfo.amount = knob (lfoParamId (l, "Amount"), "Amount");
        lfo.phase = knob (lfoParamId (l, "Phase"), "Phase");

        controls.makeCombo (lfo.shape, { "Sine", "Triangle", "Square", "Random", "Draw" }, *this);
        controls.attachCombo (*lfo.shape, lfoParamId (l, "Shape"), lfo.shapeAttachment);

        controls.makePill (lfo.sync, lfoParamId (l, "Sync"), "Free", "Sync", lfo.syncAttachment, *this);

        // The note divisions as the parameter names them.
        const auto* division = dynamic_cast<juce::AudioParameterChoice*> (controls.parameter (lfoParamId (l, "Division")));
        // A parameter that is missing or is not a choice gives a null cast and an empty list
        // instead of a null dereference here.
        controls.makeCombo (lfo.division, division != nullptr ? division->choices : juce::StringArray(), *this);
        controls.attachCombo (*lfo.division, lfoParamId (l, "Division"), lfo.divisionAttachment);

        controls.makeCombo (lfo.trigger, { "Free", "Retrig", "1-Shot" }, *this);
        controls.attachCombo (*lfo.trigger, lfoParamId (l, "Trigger"), lfo.triggerAttachment);
    }

    // Comes last because resized() and updateVisibility() dereference every control made above.
    // With tab 0 selected at the start, updateLfoPlot() returns without reading a ring.
    resized();
    updateVisibility();
    updateLfoPlot (true);
}

void ModulationModulatorSection::resized()
{
    const auto place = [this] (Knob& knob, int index)
    {
        // The cell stays in panel coordinates, while the slider's bounds are converted to the
        // section's own.
        knob.cell = ModLayout::modulatorKnobCell (index);
        knob.slider->setBounds (local (ModLayout::knobBoundsInCell (knob.cell)));
    };

    for (auto& env : envelopes)
    {
        // The position in this array is the cell index, so threshold sits in cell 5. Both
        // envelopes land on the same cells, which works because one is visible at a time.
        Knob* const grid[] = { env.attack.get(), env.hold.get(), env.decay.get(),
                               env.sustain.get(), env.release.get(), env.threshold.get() };
        for (int i = 0; i < 6; ++i)
            place (*grid[i], i);
        env.triggerMode->setBounds (local (ModLayout::envTriggerModeCombo()));
    }

    for (auto& lfo : lfos)
    {
        place (*lfo.rate, 0);
        place (*lfo.amount, 1);
        place (*lfo.phase, 2);
        lfo.division->setBounds (local (ModLayout::lfoDivisionCombo()));
        lfo.shape->setBounds (local (ModLayout::lfoShapeCombo()));
        lfo.sync->setBounds (local (ModLayout::lfoSyncPill()));
        lfo.trigger->setBounds (local (ModLayout::lfoTriggerCombo()));
    }
}

//==============================================================================
void ModulationModulatorSection::updateVisibility()
{
    for (int e = 0; e < 2; ++e)
    {
        auto& env = envelopes[(size_t) e];
        const bool shown = selectedTab == e;
        for (auto* knob : { env.attack.get(), env.hold.get(), env.decay.get(), env.sustain.get(), env.release.get() })
            knob->slider->setVisible (shown);
        env.triggerMode->setVisible (shown);
        // The threshold knob belongs to trigger mode 0 alone. drawCaptions() repeats this test, or
        // a label would stand without its knob.
        env.threshold->slider->setVisible (shown && (int) controls.rawValue (envParamId (e, "TriggerMode")) == 0);
    }

    for (int l = 0; l < 2; ++l)
    {
        auto& lfo = lfos[(size_t) l];
        const bool shown = selectedTab == l + kFirstLfoTab;
        const bool sync = controls.rawValue (lfoParamId (l, "Sync")) > 0.5f;
        // Rate and division exclude each other: with sync on, the note division replaces the free
        // rate.
        lfo.rate->slider->setVisible (shown && ! sync);
        lfo.division->setVisible (shown && sync);
        for (juce::Component* c : { (juce::Component*) lfo.amount->slider.get(), (juce::Component*) lfo.phase->slider.get(),
                                    (juce::Component*) lfo.shape.get(), (juce::Component*) lfo.sync.get(),
                                    (juce::Component*) lfo.trigger.get() })
            c->setVisible (shown);
    }
}

// Expects 0 to 3, as the tab later indexes the arrays unchecked. The forced plot update comes
// before the repaint so that the trace is the new LFO's and not the one shown before.
void ModulationModulatorSection::selectTab (int tab)
{
    selectedTab = tab;
    updateVisibility();
    updateLfoPlot (true);
    repaint();
}

void ModulationModulatorSection::refresh()
{
    // Runs on each call, since a Sync or TriggerMode change made elsewhere swaps which controls
    // are visible.
    updateVisibility();

    // The tab leads the list so that two modulators with equal values still compare as different.
    // After a switch from tab 0 to 2 the lists start with 0 and 2, so the next refresh repaints
    // once more.
    std::vector<float> shown { (float) selectedTab };
    if (selectedTab < kFirstLfoTab)
    {
        for (const char* field : { "Attack", "Hold", "Decay", "Sustain", "Release", "Threshold", "TriggerMode" })
            shown.push_back (controls.rawValue (envParamId (selectedTab, field)));
    }
    else
    {
        // Division and Trigger are left out because nothing painted here depends on them; their
        // boxes show the choice themselves.
        for (const char* field : { "Rate", "Amount", "Phase", "Sync", "Shape" })
            shown.push_back (controls.rawValue (lfoParamId (selectedTab - kFirstLfoTab, field)));
    }

    if (shown != painted)
    {
        painted = std::move (shown);
        updateLfoPlot (true);
        repaint();
    }
    else if (selectedTab >= kFirstLfoTab && updateLfoPlot (false))
    {
        repaintPanelArea (ModLayout::modulatorDisplay());
    }
}

// The line is worked out from the ring on every tick that shows an LFO and stroked (and repainted)
// only when it came out different: a ring that stands still, or one that moved on by exactly its
// length, redraws nothing it need not.
bool ModulationModulatorSection::updateLfoPlot (bool force)
{
    if (selectedTab < kFirstLfoTab)
        return false;

    // Rings are looked up by tab number, 2 or 3 here, not by LFO index.
    const auto& ring = controls.processor.display().modulatorRing (selectedTab);
    // Read once, so that every sample of the outline counts from the same origin even if the ring
    // moves on meanwhile.
    const int writeIndex = ring.getWriteIndex();

    // Oldest value (at the write index) on the left.
    auto outline = Plots::lfoOutline ([&ring, writeIndex] (int k) { return ring.read (writeIndex + k); }, ScopeRing::size);

    if (! force && outline == lfoLine)
        return false;

    lfoLine = std::move (outline);
    lfoTrace.stroke (lfoLine);
    return true;
}

bool ModulationModulatorSection::shownLfoIsDrawn() const
{
    // The tab test comes first, since an envelope tab would give a negative LFO index. Both the
    // link's painting and its click go through here, so it reacts just when it is drawn.
    return selectedTab >= kFirstLfoTab
        && (int) controls.rawValue (lfoParamId (selectedTab - kFirstLfoTab, "Shape")) == kDrawShape;
}

//==============================================================================
void ModulationModulatorSection::mouseDown (const juce::MouseEvent& e)
{
    // Presses on child controls arrive here as well and are handed on; their positions are
    // relative to the child, not to the section.
    if (e.eventComponent != this)
    {
        controls.knobMouseDown (e, *this);
        return;
    }

    sourcePress.cancel();
    const auto p = panelPosition (e);

    // The pills take no clicks themselves: the section toggles the shown one.
    for (int l = 0; l < 2; ++l)
    {
        // Both pills have the same bounds, so visibility decides which LFO is meant: with LFO2
        // shown, the first pass skips the hidden pill and the second toggles. The bounds are the
        // section's, hence the event position and not p.
        if (auto& sync = *lfos[(size_t) l].sync; sync.isVisible() && sync.getBounds().contains (e.getPosition()))
        {
            controls.toggleParameter (lfoParamId (l, "Sync"));
            return;
        }
    }

    if (const int tab = ModLayout::modulatorTabAt (p); tab >= 0)
    {
        // The tab is not selected yet, because the press may still become a drag; the callback
        // holds the tab by value for later.
        sourcePress.begin (p, Thudvane::ModulationMatrix::sourceForTab (tab), Thudvane::ModulationMatrix::tabName (tab),
                           [this, tab] { selectTab (tab); });
        return;
    }

    if (shownLfoIsDrawn() && ModLayout::editShapeLinkContains (p) && onEditLfoShape != nullptr)
        onEditLfoShape (selectedTab - kFirstLfoTab);
}

//==============================================================================
void ModulationModulatorSection::paint (juce::Graphics& g)
{
    // Has to come before any drawing, as everything below is given in panel coordinates.
    usePanelCoordinates (g);
    const Thudvane::TextFitting::ContainerScope texts (panelArea());

    Painting::drawModulatorTabs (g, selectedTab);
    drawDisplay (g);
    drawCaptions (g);
}

void ModulationModulatorSection::drawDisplay (juce::Graphics& g)
{
    if (selectedTab >= kFirstLfoTab)
    {
        Painting::drawLfo (g, lfoTrace);
        return;
    }

    const auto& env = envelopes[(size_t) selectedTab];
    // Threshold is not part of the key because the plot does not use it. Switching between two
    // envelopes with equal knobs reuses the cached plot, which is right since these five values
    // decide it completely.
    const std::array<float, 5> key { (float) env.attack->slider->getValue(), (float) env.hold->slider->getValue(),
                                     (float) env.decay->slider->getValue(), (float) env.sustain->slider->getValue(),
                                     (float) env.release->slider->getValue() };

    // Computed again only when a knob moved.
    if (key != envelopeDrawing.key)
    {
        envelopeDrawing.key = key;
        envelopeDrawing.plot = Plots::envelopePlot (key[0], key[1], key[2], key[3], key[4]);
        const auto outline = Plots::envelopeOutline (envelopeDrawing.plot);
        envelopeDrawing.trace.stroke (outline);
        envelopeDrawing.fill = outline;
        // The trace was stroked from the open outline; only the fill is closed along the bottom,
        // so no line is drawn on the base.
        envelopeDrawing.fill.lineTo (Plots::plotLeft + Plots::plotWidth, Plots::envelopeBottom);
        envelopeDrawing.fill.lineTo (Plots::plotLeft, Plots::envelopeBottom);
        envelopeDrawing.fill.closeSubPath();
    }

    Painting::drawEnvelope (g, envelopeDrawing.plot, envelopeDrawing.fill, envelopeDrawing.trace);
}

void ModulationModulatorSection::drawCaptions (juce::Graphics& g)
{
    const auto amber = ThudvaneTheme::amber;

    if (selectedTab < kFirstLfoTab)
    {
        const auto& env = envelopes[(size_t) selectedTab];
        for (auto* knob : { env.attack.get(), env.hold.get(), env.decay.get(), env.sustain.get(), env.release.get() })
            controls.drawKnobLabel (g, *knob, amber);
        if ((int) controls.rawValue (envParamId (selectedTab, "TriggerMode")) == 0)
            controls.drawKnobLabel (g, *env.threshold, amber);
        return;
    }

    const int l = selectedTab - kFirstLfoTab;
    const auto& lfo = lfos[(size_t) l];

    // Follows the same rule as updateVisibility(), so the caption matches whichever of the two
    // controls is showing.
    if (controls.rawValue (lfoParamId (l, "Sync")) > 0.5f)
        Painting::drawDivisionCaption (g);
    else
        controls.drawKnobLabel (g, *lfo.rate, amber);

    controls.drawKnobLabel (g, *lfo.amount, amber);
    controls.drawKnobLabel (g, *lfo.phase, amber);

    if (shownLfoIsDrawn())
        Painting::drawEditShapeLink (g);
}

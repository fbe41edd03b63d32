#include "editor/ModulationPanel.h"

#include "ui/EditorHelpers.h"
#include "editor/ModulationLayout.h"
#include "editor/ModulationPainting.h"
#include "ui/ModSourceDrag.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <cmath>

namespace ModLayout = Thudvane::ModulationLayout;
namespace Matrix = Thudvane::ModulationMatrix;
namespace Plots = Thudvane::ModulatorPlots;
namespace Painting = Thudvane::ModulationPainting;

namespace
{
juce::String macroId (int n)                      { return "macro" + juce::String (n + 1); }
juce::String envId (int e, const char* field)     { return "env" + juce::String (e + 1) + field; }
juce::String lfoId (int l, const char* field)     { return "lfo" + juce::String (l + 1) + field; }
juce::String modPrefix (int row)                  { return "mod" + juce::String (row); }
juce::String modId (int row, const char* field)   { return modPrefix (row) + field; }
juce::String padId (int axis)                     { return axis == 0 ? "padX" : "padY"; }

// A knob value or a dialog's prefilled number: two decimals below 10, none from there.
juce::String trimmedValue (double value)
{
    return Thudvane::formatNumberTrimmed (value, std::abs (value) < 10.0 ? 2 : 0);
}

juce::String readLayoutName (ThudvaneAudioProcessor& processor, const char* stem, int index)
{
    return processor.layout().get (Thudvane::LayoutKeys::indexedKey (stem, index), "").toString();
}

constexpr int kMasterModule = ModuleEngine::masterDestination;
constexpr int kDrawShape = static_cast<int> (Thudvane::LfoShape::draw);
constexpr int kUtilityKind = static_cast<int> (Thudvane::ModuleKind::utility);
constexpr int kEqKind = static_cast<int> (Thudvane::ModuleKind::eq);
} // namespace

namespace Thudvane
{
juce::String getMacroName (ThudvaneAudioProcessor& processor, int macroIndex)
{
    const juce::ScopedLock patch (processor.patchLock);
    return readLayoutName (processor, LayoutKeys::macroName, macroIndex);
}

juce::String getPadAxisName (ThudvaneAudioProcessor& processor, int axis)
{
    const juce::ScopedLock patch (processor.patchLock);
    return readLayoutName (processor, LayoutKeys::padAxisName, axis);
}
} // namespace Thudvane

//==============================================================================
void ModulationPanel::MatrixContentComponent::mouseDown (const juce::MouseEvent& e)
{
    panel.matrixClicked (e.getPosition());
}

void ModulationPanel::MatrixContentComponent::paint (juce::Graphics& g)
{
    panel.paintMatrix (g);
}

//==============================================================================
ModulationPanel::ModulationPanel (ThudvaneAudioProcessor& processorToUse, Thudvane::UiHost& host)
    : processor (processorToUse), uiHost (host), minContentWidth (ModLayout::minContentWidth)
{
    cachedDestModule.fill (-1);
    cachedKind.fill (-1);
    cachedUtilKind.fill (-1);
    cachedBandLimit.fill (-2);
    cachedDestParam.fill (-1);
    cachedSource.fill (-1);

    // The static layer covers the whole panel: nothing behind it needs painting.
    setOpaque (true);

    startSourceDrag = [] (juce::DragAndDropContainer& container, const juce::var& description,
                          juce::Component& source, const juce::ScaledImage& image)
    {
        container.startDragging (description, &source, image, false, nullptr);
    };

    for (int n = 0; n < 6; ++n)
        addPanelKnob (macroId (n), "Macro " + juce::String (n + 1), ThudvaneTheme::cyan);

    for (int e = 0; e < 2; ++e)
    {
        envAttack[(size_t) e] = addPanelKnob (envId (e, "Attack"), "Attack", ThudvaneTheme::amber);
        envHold[(size_t) e] = addPanelKnob (envId (e, "Hold"), "Hold", ThudvaneTheme::amber);
        envDecay[(size_t) e] = addPanelKnob (envId (e, "Decay"), "Decay", ThudvaneTheme::amber);
        envSustain[(size_t) e] = addPanelKnob (envId (e, "Sustain"), "Sustain", ThudvaneTheme::amber);
        envRelease[(size_t) e] = addPanelKnob (envId (e, "Release"), "Release", ThudvaneTheme::amber);
        envThreshold[(size_t) e] = addPanelKnob (envId (e, "Threshold"), "Thresh", ThudvaneTheme::amber);

        makeCombo (envTriggerMode[(size_t) e], { "Audio Peak", "Note Trigger" }, *this);
        attachCombo (*envTriggerMode[(size_t) e], envId (e, "TriggerMode"), envTriggerModeAttachment[(size_t) e]);
    }

    for (int l = 0; l < 2; ++l)
    {
        const auto i = (size_t) l;
        lfoRate[i] = addPanelKnob (lfoId (l, "Rate"), "Rate", ThudvaneTheme::amber);
        lfoAmount[i] = addPanelKnob (lfoId (l, "Amount"), "Amount", ThudvaneTheme::amber);
        lfoPhase[i] = addPanelKnob (lfoId (l, "Phase"), "Phase", ThudvaneTheme::amber);

        makeCombo (lfoShape[i], { "Sine", "Triangle", "Square", "Random", "Draw" }, *this);
        attachCombo (*lfoShape[i], lfoId (l, "Shape"), lfoShapeAttachment[i]);

        makePill (lfoSync[i], lfoId (l, "Sync"), "Free", "Sync", lfoSyncAttachment[i]);

        // The note divisions as the parameter names them.
        const auto* division = dynamic_cast<juce::AudioParameterChoice*> (parameter (lfoId (l, "Division")));
        makeCombo (lfoDivision[i], division != nullptr ? division->choices : juce::StringArray(), *this);
        attachCombo (*lfoDivision[i], lfoId (l, "Division"), lfoDivisionAttachment[i]);

        makeCombo (lfoTrigger[i], { "Free", "Retrig", "1-Shot" }, *this);
        attachCombo (*lfoTrigger[i], lfoId (l, "Trigger"), lfoTriggerAttachment[i]);
    }

    updateModulatorVisibility();

    makePill (midiSwitch, "midiMode", "On", "Bypass", midiAttachment);

    addAndMakeVisible (matrixViewport);
    matrixViewport.setViewedComponent (&matrixContent, false);
    matrixViewport.setScrollBarsShown (true, false);

    // The module lists show the slots' labels from the start.
    readNames (true);

    for (int row = 0; row < Matrix::numRows; ++row)
        buildMatrixRow (row);

    updateVisibleRows();
    refreshMatrix();

    setSize (minContentWidth, ModLayout::panelHeight);
    resized();

    // Notes played before the panel opened do not light the lamp.
    lastNoteCounter = processor.engine.noteOnCounter.load (std::memory_order_relaxed);

    updateLfoPlot (true);
    repaintWhatChanged();  // what is shown now counts as painted
    startTimerHz (20);
}

ModulationPanel::~ModulationPanel()
{
    stopTimer();

    for (auto* control : styledControls)
        control->setLookAndFeel (nullptr);
}

//==============================================================================
void ModulationPanel::style (juce::Component& control)
{
    control.setLookAndFeel (&lookAndFeel);
    styledControls.push_back (&control);
}

std::unique_ptr<ModulationPanel::ValueKnob> ModulationPanel::makeKnob (const juce::String& paramId, const juce::String& label,
                                                                      juce::Slider::SliderStyle sliderStyle,
                                                                      juce::Colour thumb, juce::Component& parent)
{
    auto knob = std::make_unique<ValueKnob>();
    knob->paramId = paramId;
    knob->label = label;
    knob->slider = std::make_unique<juce::Slider> (sliderStyle, juce::Slider::NoTextBox);

    auto& slider = *knob->slider;
    style (slider);
    slider.setColour (juce::Slider::thumbColourId, thumb);

    if (sliderStyle == juce::Slider::LinearHorizontal)
    {
        slider.getProperties().set (Thudvane::ControlProperties::bipolarBar, true);
        slider.setSliderSnapsToMousePosition (false);
    }
    else
    {
        slider.getProperties().set (Thudvane::ControlProperties::visibleKnob, true);
    }

    // Knob clicks (value dialog, reset) reach the panel's mouseDown.
    slider.addMouseListener (this, false);
    parent.addAndMakeVisible (slider);

    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, paramId, slider);
    slider.setDoubleClickReturnValue (false, 0.0);

    controlsByParameter[paramId] = &slider;
    return knob;
}

ModulationPanel::ValueKnob* ModulationPanel::addPanelKnob (const juce::String& paramId, const juce::String& label, juce::Colour thumb)
{
    knobs.push_back (makeKnob (paramId, label, juce::Slider::RotaryVerticalDrag, thumb, *this));
    return knobs.back().get();
}

juce::ComboBox& ModulationPanel::makeCombo (std::unique_ptr<juce::ComboBox>& box, const juce::StringArray& items,
                                            juce::Component& parent)
{
    box = std::make_unique<juce::ComboBox> (juce::String());
    style (*box);
    box->setScrollWheelEnabled (false);
    box->addItemList (items, 1);
    parent.addAndMakeVisible (*box);
    return *box;
}

void ModulationPanel::attachCombo (juce::ComboBox& box, const juce::String& paramId,
                                   std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, paramId, box);
    controlsByParameter[paramId] = &box;
}

void ModulationPanel::makePill (std::unique_ptr<juce::Slider>& pill, const juce::String& paramId, const juce::String& offText,
                                const juce::String& onText,
                                std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    pill = std::make_unique<juce::Slider>();
    style (*pill);
    Thudvane::makePillSwitch (*pill, offText, onText);
    addAndMakeVisible (*pill);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, paramId, *pill);
    pill->setDoubleClickReturnValue (false, 0.0);
    controlsByParameter[paramId] = pill.get();
}

void ModulationPanel::buildMatrixRow (int row)
{
    auto& r = rows[(size_t) row];

    auto& sourceBox = makeCombo (r.sourceBox, {}, matrixContent);
    auto& moduleBox = makeCombo (r.moduleBox, {}, matrixContent);
    auto& destinationBox = makeCombo (r.destinationBox, {}, matrixContent);

    for (const auto& item : Matrix::sourceItems())
        sourceBox.addItem (item.text, item.itemId());

    moduleBox.addItem ("None", 1);
    for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
        moduleBox.addItem (moduleLabels[slot], slot + 2);
    moduleBox.addItem ("Master", kMasterModule + 1);

    destinationBox.setTextWhenNoChoicesAvailable ("Nothing to modulate");

    // Bound by item ID: the item ID is the stored source value + 1.
    sourceBox.onChange = [this, row]
    {
        if (const int id = rows[(size_t) row].sourceBox->getSelectedId(); id > 0)
            writeParameter (modId (row, "Src"), (float) (id - 1));
    };

    r.moduleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.apvts, modId (row, "DestModule"), moduleBox);

    destinationBox.onChange = [this, row]
    {
        if (const int id = rows[(size_t) row].destinationBox->getSelectedId(); id > 0)
            writeParameter (modId (row, "DestParam"), (float) (id - 1));
    };

    rebuildDestinationList (row);

    r.amountKnob = makeKnob (modId (row, "Amount"), "Amt", juce::Slider::LinearHorizontal, ThudvaneTheme::accent, matrixContent);
    r.mixKnob = makeKnob (modId (row, "Mix"), "Mix", juce::Slider::RotaryVerticalDrag, ThudvaneTheme::grey, matrixContent);
}

void ModulationPanel::placeKnob (ValueKnob& knob, Rect cell)
{
    knob.cell = cell;
    knob.slider->setBounds (ModLayout::knobBoundsInCell (cell));
}

//==============================================================================
void ModulationPanel::setPanelWidth (int width)
{
    setSize (std::max (width, minContentWidth), ModLayout::panelHeight);
}

void ModulationPanel::resized()
{
    for (int n = 0; n < 6; ++n)
        placeKnob (*knobs[(size_t) n], ModLayout::macroKnobCell (n));

    for (size_t e = 0; e < 2; ++e)
    {
        ValueKnob* const grid[] = { envAttack[e], envHold[e], envDecay[e], envSustain[e], envRelease[e], envThreshold[e] };
        for (int i = 0; i < 6; ++i)
            placeKnob (*grid[i], ModLayout::modulatorKnobCell (i));
        envTriggerMode[e]->setBounds (ModLayout::envTriggerModeCombo());
    }

    for (size_t l = 0; l < 2; ++l)
    {
        placeKnob (*lfoRate[l], ModLayout::modulatorKnobCell (0));
        placeKnob (*lfoAmount[l], ModLayout::modulatorKnobCell (1));
        placeKnob (*lfoPhase[l], ModLayout::modulatorKnobCell (2));
        lfoDivision[l]->setBounds (ModLayout::lfoDivisionCombo());
        lfoShape[l]->setBounds (ModLayout::lfoShapeCombo());
        lfoSync[l]->setBounds (ModLayout::lfoSyncPill());
        lfoTrigger[l]->setBounds (ModLayout::lfoTriggerCombo());
    }

    Thudvane::placeControl (*midiSwitch, ModLayout::midiSwitch(), {});
    matrixViewport.setBounds (ModLayout::matrixViewport());
    matrixContent.setSize (ModLayout::matrixContentWidth, ModLayout::matrixRowHeight * countVisibleModRows());

    // A row's controls are drawn 18 or 19 px high and take presses over 20 of the row's 22.
    for (int row = 0; row < Matrix::numRows; ++row)
    {
        auto& r = rows[(size_t) row];
        const auto band = ModLayout::matrixRowBand (row);
        Thudvane::placeControl (*r.sourceBox, ModLayout::matrixSourceBox (row), band);
        Thudvane::placeControl (*r.moduleBox, ModLayout::matrixModuleBox (row), band);
        Thudvane::placeControl (*r.destinationBox, ModLayout::matrixDestinationBox (row), band);
        r.amountKnob->cell = ModLayout::matrixAmountSlider (row);
        Thudvane::placeControl (*r.amountKnob->slider, r.amountKnob->cell, band);
        r.mixKnob->cell = ModLayout::matrixMixCell (row);
        Thudvane::placeControl (*r.mixKnob->slider, ModLayout::matrixMixKnob (row), band);
    }
}

//==============================================================================
juce::RangedAudioParameter* ModulationPanel::parameter (const juce::String& id) const
{
    return processor.apvts.getParameter (id);
}

float ModulationPanel::rawValue (const juce::String& id) const
{
    auto* value = processor.apvts.getRawParameterValue (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void ModulationPanel::writeParameter (const juce::String& id, float value)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void ModulationPanel::toggleParameter (const juce::String& id)
{
    writeParameter (id, rawValue (id) > 0.5f ? 0.0f : 1.0f);
}

juce::Component* ModulationPanel::findControl (const juce::String& paramId)
{
    const auto found = controlsByParameter.find (paramId);
    return found != controlsByParameter.end() ? found->second : nullptr;
}

ModulationPanel::ValueKnob* ModulationPanel::findKnob (const juce::String& paramId)
{
    for (auto& knob : knobs)
        if (knob->paramId == paramId)
            return knob.get();

    for (auto& r : rows)
        for (auto* knob : { r.amountKnob.get(), r.mixKnob.get() })
            if (knob->paramId == paramId)
                return knob;

    return nullptr;
}

ModulationPanel::ValueKnob* ModulationPanel::findValueKnob (juce::Component* component)
{
    for (auto& knob : knobs)
        if (knob->slider.get() == component)
            return knob.get();

    for (auto& r : rows)
        for (auto* knob : { r.amountKnob.get(), r.mixKnob.get() })
            if (knob->slider.get() == component)
                return knob;

    return nullptr;
}

//==============================================================================
// Names. A host restoring the state on another thread holds the patch lock; the timer then keeps
// what it read last time rather than wait.
bool ModulationPanel::readNames (bool waitForLock)
{
    auto& lock = processor.patchLock;
    if (waitForLock)
        lock.enter();
    else if (! lock.tryEnter())
        return false;

    juce::StringArray labels;
    for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
        labels.add (processor.getModuleLabel (slot));

    std::array<juce::String, 6> macros;
    for (int n = 0; n < 6; ++n)
        macros[(size_t) n] = readLayoutName (processor, Thudvane::LayoutKeys::macroName, n);

    std::array<juce::String, 2> axes;
    for (int a = 0; a < 2; ++a)
        axes[(size_t) a] = readLayoutName (processor, Thudvane::LayoutKeys::padAxisName, a);

    lock.exit();

    moduleLabels = std::move (labels);

    if (macros != macroNames || axes != padAxisNames)
    {
        macroNames = macros;
        padAxisNames = axes;
        ++namesVersion;

        for (int n = 0; n < 6 && n < (int) knobs.size(); ++n)
            knobs[(size_t) n]->label = macroNames[(size_t) n].isNotEmpty() ? macroNames[(size_t) n]
                                                                              : "Macro " + juce::String (n + 1);
    }

    return true;
}

//==============================================================================
void ModulationPanel::timerCallback()
{
    readNames (false);
    updateModulatorVisibility();

    const int counter = processor.engine.noteOnCounter.load (std::memory_order_relaxed);
    const bool newNote = counter != lastNoteCounter;
    lastNoteCounter = counter;

    if (const float flash = Plots::nextNoteFlash (noteFlash, newNote); flash != noteFlash)
    {
        noteFlash = flash;
        repaint (ModLayout::noteLampArea());
    }

    refreshMatrix();
    repaintWhatChanged();
}

void ModulationPanel::updateModulatorVisibility()
{
    for (int e = 0; e < 2; ++e)
    {
        const auto i = (size_t) e;
        const bool shown = selectedModTab == e;
        for (auto* knob : { envAttack[i], envHold[i], envDecay[i], envSustain[i], envRelease[i] })
            knob->slider->setVisible (shown);
        envTriggerMode[i]->setVisible (shown);
        envThreshold[i]->slider->setVisible (shown && (int) rawValue (envId (e, "TriggerMode")) == 0);
    }

    for (int l = 0; l < 2; ++l)
    {
        const auto i = (size_t) l;
        const bool shown = selectedModTab == l + 2;
        const bool sync = rawValue (lfoId (l, "Sync")) > 0.5f;
        lfoRate[i]->slider->setVisible (shown && ! sync);
        lfoDivision[i]->setVisible (shown && sync);
        for (juce::Component* c : { (juce::Component*) lfoAmount[i]->slider.get(), (juce::Component*) lfoPhase[i]->slider.get(),
                                    (juce::Component*) lfoShape[i].get(), (juce::Component*) lfoSync[i].get(),
                                    (juce::Component*) lfoTrigger[i].get() })
            c->setVisible (shown);
    }
}

void ModulationPanel::selectModTab (int tab)
{
    selectedModTab = tab;
    updateModulatorVisibility();
    updateLfoPlot (true);
    repaint (ModLayout::modulatorSection());
}

// Repaints the areas whose painted values changed since they were last painted: a section when
// one of its values or names did, the LFO display when its ring moved on, a matrix row when its
// cells did.
void ModulationPanel::repaintWhatChanged()
{
    const auto update = [] (std::vector<float>& last, std::vector<float> now)
    {
        if (last == now)
            return false;
        last = std::move (now);
        return true;
    };

    std::vector<float> macros { (float) namesVersion };
    for (int n = 0; n < 6; ++n)
        macros.push_back (rawValue (macroId (n)));
    if (update (painted.macros, std::move (macros)))
        repaint (ModLayout::macroSection());

    if (update (painted.pad, { (float) namesVersion, rawValue ("padX"), rawValue ("padY") }))
        repaint (ModLayout::padSection());

    std::vector<float> modulator { (float) selectedModTab };
    if (selectedModTab < 2)
    {
        for (const char* field : { "Attack", "Hold", "Decay", "Sustain", "Release", "Threshold", "TriggerMode" })
            modulator.push_back (rawValue (envId (selectedModTab, field)));
    }
    else
    {
        for (const char* field : { "Rate", "Amount", "Phase", "Sync", "Shape" })
            modulator.push_back (rawValue (lfoId (selectedModTab - 2, field)));
    }

    if (update (painted.modulator, std::move (modulator)))
    {
        updateLfoPlot (true);
        repaint (ModLayout::modulatorSection());
    }
    else if (selectedModTab >= 2 && updateLfoPlot (false))
    {
        repaint (ModLayout::modulatorDisplay());
    }

    for (int row = 0; row < visibleRows; ++row)
    {
        auto* target = resolveRowTarget (row);
        const std::array<float, 6> shown { target != nullptr ? target->getValue() : -1.0f,
                                           rawValue (modId (row, "Amount")),
                                           rawValue (modId (row, "Bipolar")),
                                           rawValue (modId (row, "Mix")),
                                           rawValue (modId (row, "DestModule")),
                                           rawValue (modId (row, "DestParam")) };

        if (shown != painted.matrixRows[(size_t) row])
        {
            painted.matrixRows[(size_t) row] = shown;
            matrixContent.repaint (ModLayout::matrixRowBand (row));
        }
    }
}

// The line is worked out from the ring on every tick that shows an LFO and stroked (and repainted)
// only when it came out different: a ring that stands still, or one that moved on by exactly its
// length, redraws nothing it need not.
bool ModulationPanel::updateLfoPlot (bool force)
{
    if (selectedModTab < 2)
        return false;

    const auto& ring = processor.engine.modulatorRings[2 + selectedModTab - 2];
    const int writeIndex = ring.getWriteIndex();

    // Oldest value (at the write index) on the left.
    auto outline = Plots::lfoOutline ([&ring, writeIndex] (int k) { return ring.read (writeIndex + k); }, ScopeRing::size);

    if (! force && outline == lfoLine)
        return false;

    lfoLine = std::move (outline);
    lfoTrace.stroke (lfoLine);
    return true;
}

//==============================================================================
// The matrix.
int ModulationPanel::countVisibleModRows()
{
    std::array<int, Matrix::numRows> sources {};
    for (int row = 0; row < Matrix::numRows; ++row)
        sources[(size_t) row] = (int) rawValue (modId (row, "Src"));
    return Matrix::countVisibleRows (sources);
}

ModulationPanel::RowTarget ModulationPanel::readRowTarget (int row)
{
    RowTarget target { (int) rawValue (modId (row, "DestModule")), -1, -1, -1, (int) rawValue (modId (row, "DestParam")) };
    const int slot = target.destModule - 1;

    if (slot >= 0 && slot < Thudvane::kNumSlots)
    {
        target.kind = (int) rawValue (slotParamId (slot, "kind"));
        if (target.kind == kEqKind)
            target.bandLimit = Matrix::eqBandLimit ((int) rawValue (slotParamId (slot, "eqMode")),
                                                    (int) rawValue (slotParamId (slot, "eqBandCount")));
        else if (target.kind == kUtilityKind)
            target.utilKind = (int) rawValue (slotParamId (slot, "utilKind"));
    }

    return target;
}

void ModulationPanel::rebuildDestinationList (int row)
{
    const auto i = (size_t) row;
    const auto target = readRowTarget (row);
    cachedDestModule[i] = target.destModule;
    cachedKind[i] = target.kind;
    cachedUtilKind[i] = target.utilKind;
    cachedBandLimit[i] = target.bandLimit;
    cachedDestParam[i] = target.destParam;

    auto& box = *rows[i].destinationBox;
    box.clear (juce::dontSendNotification);

    const int slot = target.destModule - 1;
    if (slot < 0 || slot >= Thudvane::kNumSlots)
        return;

    const auto offered = Matrix::destinationRows (target.kind, target.utilKind, target.bandLimit);
    if (offered.empty())
        return;

    for (int r : offered)
        box.addItem (Thudvane::kModDestinations[r].label, r + 1);

    if (std::find (offered.begin(), offered.end(), target.destParam) != offered.end())
    {
        box.setSelectedId (target.destParam + 1, juce::dontSendNotification);
    }
    else
    {
        // A destination this module does not have: the first one it has takes its place.
        box.setSelectedId (offered.front() + 1, juce::sendNotificationSync);
        cachedDestParam[i] = (int) rawValue (modId (row, "DestParam"));
    }
}

void ModulationPanel::refreshMatrix()
{
    for (int row = 0; row < Matrix::numRows; ++row)
    {
        const auto i = (size_t) row;
        const auto target = readRowTarget (row);
        if (target.destModule != cachedDestModule[i] || target.kind != cachedKind[i] || target.utilKind != cachedUtilKind[i]
            || target.destParam != cachedDestParam[i] || target.bandLimit != cachedBandLimit[i])
            rebuildDestinationList (row);
    }

    for (int row = 0; row < Matrix::numRows; ++row)
    {
        const auto i = (size_t) row;
        const int source = (int) rawValue (modId (row, "Src"));
        if (source != cachedSource[i])
        {
            cachedSource[i] = source;
            rows[i].sourceBox->setSelectedId (source + 1, juce::dontSendNotification);
        }
    }

    if (countVisibleModRows() != visibleRows)
        updateVisibleRows();

    applyModuleLabels();
}

void ModulationPanel::updateVisibleRows()
{
    visibleRows = countVisibleModRows();

    for (int row = 0; row < Matrix::numRows; ++row)
    {
        auto& r = rows[(size_t) row];
        const bool shown = row < visibleRows;
        for (juce::Component* c : { (juce::Component*) r.sourceBox.get(), (juce::Component*) r.moduleBox.get(),
                                    (juce::Component*) r.destinationBox.get(), (juce::Component*) r.amountKnob->slider.get(),
                                    (juce::Component*) r.mixKnob->slider.get() })
            c->setVisible (shown);
    }

    matrixContent.setSize (ModLayout::matrixContentWidth, ModLayout::matrixRowHeight * visibleRows);
    repaint();
}

void ModulationPanel::applyModuleLabels()
{
    const auto signature = moduleLabels.joinIntoString ("\n") + "\n";
    if (signature == moduleLabelSignature)
        return;

    moduleLabelSignature = signature;

    for (auto& r : rows)
    {
        // Read first: a box whose shown text no longer matches its item reports no selection.
        auto& box = *r.moduleBox;
        const int selectedSlot = box.getSelectedId() - 2;

        for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
            box.changeItemText (slot + 2, moduleLabels[slot]);

        // A changed item text does not change the text a box shows.
        if (selectedSlot >= 0 && selectedSlot < Thudvane::kNumSlots)
            box.setText (moduleLabels[selectedSlot], juce::dontSendNotification);
    }
}

juce::RangedAudioParameter* ModulationPanel::resolveRowTarget (int row, int* destinationRow)
{
    const int destModule = (int) rawValue (modId (row, "DestModule"));
    if (destModule < 1 || destModule > Thudvane::kNumSlots)
        return nullptr;

    const int r = juce::jlimit (0, Thudvane::kModDestinationCount - 1, (int) rawValue (modId (row, "DestParam")));
    if (destinationRow != nullptr)
        *destinationRow = r;

    return processor.engine.slotParameters[destModule - 1].destinations[r];
}

juce::String ModulationPanel::rangeText (int row)
{
    int r = 0;
    auto* target = resolveRowTarget (row, &r);
    if (target == nullptr)
        return {};

    const float start = target->getValue();
    const float end = Matrix::sweepEnd (start, 0.01f * rawValue (modId (row, "Amount")));
    return Matrix::formatRangeText (target->convertFrom0to1 (start), target->convertFrom0to1 (end),
                                    Matrix::rangeUnit (Thudvane::kModDestinations[r].label));
}

void ModulationPanel::matrixClicked (juce::Point<int> position)
{
    const int row = ModLayout::matrixRowAt (position.y, countVisibleModRows());
    if (row < 0)
        return;

    switch (ModLayout::matrixClickAt (position.x))
    {
        case ModLayout::MatrixClick::polarity:
            if (auto* bipolar = parameter (modId (row, "Bipolar")))
            {
                const float toggled = bipolar->getValue() > 0.5f ? 0.0f : 1.0f;
                processor.beginTransaction ("Toggle modulation polarity");
                processor.setParameterById (modPrefix (row), "Bipolar", toggled);
                matrixContent.repaint (ModLayout::matrixRowBand (row));
            }
            break;

        case ModLayout::MatrixClick::range:
            showRangeEntryDialog (row);
            break;

        case ModLayout::MatrixClick::none:
            break;
    }
}

//==============================================================================
// Dialogs.
void ModulationPanel::showValueEntryDialog (ValueKnob& knob)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (parameter (knob.paramId)) == nullptr)
        return;

    Thudvane::showParamValueDialog (uiHost, *this, processor.apvts, knob.paramId, knob.label, false);
}

void ModulationPanel::showRenameMacroDialog (int macroIndex)
{
    showRenameDialog ("Rename macro", Thudvane::getMacroName (processor, macroIndex), "Rename macro",
                      [this, macroIndex] (const juce::String& name) { processor.setMacroName (macroIndex, name); },
                      ModLayout::macroSection());
}

void ModulationPanel::showRenamePadAxisDialog (int axis)
{
    showRenameDialog ("Rename axis", Thudvane::getPadAxisName (processor, axis), "Rename X-Y axis",
                      [this, axis] (const juce::String& name) { processor.setPadAxisName (axis, name); },
                      ModLayout::padSection());
}

// A name dialog whose OK stores the trimmed text as one undo step; an empty name removes the
// user's name, so the default shows again.
void ModulationPanel::showRenameDialog (const juce::String& title, const juce::String& currentName,
                                        const juce::String& stepName, std::function<void (const juce::String&)> store,
                                        Rect shownIn)
{
    Thudvane::DialogRequest request;
    request.title = title;
    request.message = "Name:";
    request.textFields.push_back ({ "name", currentName, {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn = { "name" };

    uiHost.showDialog (*this, std::move (request),
                       [this, stepName, store = std::move (store), shownIn] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        processor.beginTransaction (stepName);
        store (answer.text ("name").trim());
        readNames (false);
        repaint (shownIn);
    });
}

void ModulationPanel::showRangeEntryDialog (int row)
{
    int r = 0;
    auto* target = resolveRowTarget (row, &r);
    if (target == nullptr)
        return;

    const float start = target->getValue();
    const float end = Matrix::sweepEnd (start, 0.01f * rawValue (modId (row, "Amount")));
    const auto startText = trimmedValue (target->convertFrom0to1 (start));
    const auto endText = trimmedValue (target->convertFrom0to1 (end));

    Thudvane::DialogRequest request;
    request.title = "Modulation range";
    request.message = juce::String (Thudvane::kModDestinations[r].label) + " -- exact start / end value the modulation sweeps between:";
    request.textFields.push_back ({ "start", startText, "Start (knob value):", false });
    request.textFields.push_back ({ "end", endText, "End (at full modulation):", false });
    request.addConfirmAndCancel ("Apply");
    request.submitOnReturn = { "start", "end" };

    uiHost.showDialog (*this, std::move (request), [this, row, startText, endText] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto s = answer.text ("start").trim();
        const auto t = answer.text ("end").trim();
        if (s.isEmpty() || t.isEmpty() || (s == startText && t == endText))
            return;

        // Text that is no number is a mistake, not a request for 0.
        if (! Thudvane::startsWithNumber (s) || ! Thudvane::startsWithNumber (t))
            return;

        // The row may have been pointed elsewhere while the dialog was open.
        auto* destination = resolveRowTarget (row);
        if (destination == nullptr)
            return;

        const float startValue = juce::jlimit (0.0f, 1.0f, destination->getValueForText (s));
        const float endValue = juce::jlimit (0.0f, 1.0f, destination->getValueForText (t));
        const float amount = juce::jlimit (-100.0f, 100.0f, Matrix::amountForRange (startValue, endValue) * 100.0f);

        processor.beginTransaction ("Set modulation range");
        processor.setParameterById ({}, destination->paramID, destination->convertFrom0to1 (startValue));
        processor.setParameterById (modPrefix (row), "Amount", amount);
        matrixContent.repaint (ModLayout::matrixRowBand (row));
    });
}

//==============================================================================
// Mouse.
void ModulationPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
    {
        if (auto* knob = findValueKnob (e.eventComponent))
            knobMouseDown (*knob, e);
        return;
    }

    const auto p = e.getPosition();
    padDragging = false;
    valueDragAxis = -1;
    sourcePending = false;
    sourceDragStarted = false;
    pendingClickAction = nullptr;

    // The pills take no clicks themselves: the panel toggles them.
    if (midiSwitch->getBounds().contains (p))
    {
        toggleParameter ("midiMode");
        return;
    }

    for (int l = 0; l < 2; ++l)
    {
        if (lfoSync[(size_t) l]->isVisible() && lfoSync[(size_t) l]->getBounds().contains (p))
        {
            toggleParameter (lfoId (l, "Sync"));
            return;
        }
    }

    const auto& mods = e.mods;
    const bool modifierHeld = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();

    if (! modifierHeld)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            if (ModLayout::padAxisNameCell (axis).contains (p))
            {
                const auto& name = padAxisNames[(size_t) axis];
                pressSource (p, Matrix::sourceForPadAxis (axis), name.isNotEmpty() ? name : (axis == 0 ? "X" : "Y"),
                             [this, axis] { showRenamePadAxisDialog (axis); });
                return;
            }

            if (ModLayout::padAxisValueCell (axis).contains (p))
            {
                if (e.getNumberOfClicks() >= 2)
                {
                    Thudvane::showParamValueDialog (uiHost, *this, processor.apvts, padId (axis),
                                                    axis == 0 ? "X-Y Pad: X" : "X-Y Pad: Y", false);
                }
                else
                {
                    valueDragAxis = axis;
                    valueDragStart = rawValue (padId (axis));
                    valueDragOrigin = p;
                }
                return;
            }
        }

        if (ModLayout::padSquareContains (p))
        {
            padDragging = true;
            setPadFromMouse (e.position);
            return;
        }

        for (int n = 0; n < 6; ++n)
        {
            if (ModLayout::knobLabelStrip (knobs[(size_t) n]->cell).contains (p))
            {
                pressSource (p, Matrix::sourceForMacro (n), knobs[(size_t) n]->label, [this, n] { showRenameMacroDialog (n); });
                return;
            }
        }
    }

    if (const int tab = ModLayout::modulatorTabAt (p); tab >= 0)
    {
        pressSource (p, Matrix::sourceForTab (tab), Matrix::tabName (tab), [this, tab] { selectModTab (tab); });
        return;
    }

    if (selectedModTab >= 2 && (int) rawValue (lfoId (selectedModTab - 2, "Shape")) == kDrawShape
        && ModLayout::editShapeLinkContains (p) && onEditLfoShape != nullptr)
        onEditLfoShape (selectedModTab - 2);
}

void ModulationPanel::knobMouseDown (ValueKnob& knob, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showValueEntryDialog (knob);
        return;
    }

    Thudvane::routeKnobClick (*knob.slider, knobClickCounter, e.getNumberOfClicks(),
                              [this, &knob] { showValueEntryDialog (knob); },
                              [this, id = knob.paramId]
                              {
                                  if (auto* p = parameter (id))
                                      p->setValueNotifyingHost (p->getDefaultValue());
                              });
}

void ModulationPanel::pressSource (juce::Point<int> at, int source, const juce::String& label, std::function<void()> clickAction)
{
    sourcePending = true;
    sourcePressPosition = at;
    pendingSource = source;
    pendingSourceLabel = label;
    pendingClickAction = std::move (clickAction);
}

void ModulationPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    const auto p = e.getPosition();

    if (sourcePending)
    {
        if (sourceDragStarted || ! Plots::isSourceDrag (sourcePressPosition, p))
            return;

        sourceDragStarted = true;
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this); container != nullptr && startSourceDrag)
            startSourceDrag (*container, juce::var (Thudvane::makeModSourceDragDescription (static_cast<Thudvane::ModSource> (pendingSource))), *this,
                             juce::ScaledImage (makeSourceDragImage (pendingSourceLabel), 1.0));
        return;
    }

    if (padDragging)
    {
        setPadFromMouse (e.position);
    }
    else if (valueDragAxis >= 0)
    {
        const float delta = valueDragAxis == 0 ? (float) (p.x - valueDragOrigin.x) : (float) (valueDragOrigin.y - p.y);
        writeParameter (padId (valueDragAxis), Plots::padValueDragged (valueDragStart, delta, e.mods.isShiftDown()));
        repaint (ModLayout::padSection());
    }
}

void ModulationPanel::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    auto action = std::move (pendingClickAction);
    const bool wasClick = sourcePending && ! sourceDragStarted;

    sourcePending = false;
    sourceDragStarted = false;
    pendingClickAction = nullptr;

    if (wasClick && action != nullptr)
        action();
}

void ModulationPanel::setPadFromMouse (juce::Point<float> at)
{
    const auto values = Plots::padValuesAt (at);
    writeParameter ("padX", values.x);
    writeParameter ("padY", values.y);
    repaint (ModLayout::padSection());
}

juce::Image ModulationPanel::makeSourceDragImage (const juce::String& label)
{
    return Painting::makeSourceDragImage (label);
}

//==============================================================================
// Painting: the cached static layer, then what changes over it.
void ModulationPanel::paint (juce::Graphics& g)
{
    const Thudvane::TextFitting::ContainerScope texts (getLocalBounds());
    paintStaticLayer (g);

    if (g.clipRegionIntersects (ModLayout::macroSection()))
    {
        for (int n = 0; n < 6; ++n)
        {
            const auto& knob = *knobs[(size_t) n];
            drawKnobLabel (g, knob, ThudvaneTheme::cyan);
            Painting::drawSourceBadge (g, { knob.cell.getRight() - 13, knob.cell.getY() + 1, 12, 12 }, ThudvaneTheme::cyan);
        }
    }

    if (g.clipRegionIntersects (ModLayout::padSection()))
    {
        const float values[] = { rawValue ("padX"), rawValue ("padY") };
        Painting::drawPadDot (g, values[0], values[1]);

        for (int axis = 0; axis < 2; ++axis)
        {
            const auto& name = padAxisNames[(size_t) axis];
            Painting::drawPadAxisRow (g, axis, name.isNotEmpty() ? name : (axis == 0 ? "X" : "Y"),
                                      juce::jlimit (-100.0f, 100.0f, values[axis]));
        }
    }

    if (g.clipRegionIntersects (ModLayout::modulatorSection()))
    {
        Painting::drawModulatorTabs (g, selectedModTab);
        drawModulatorDisplay (g);
        drawModulatorCaptions (g);
    }

    if (g.clipRegionIntersects (ModLayout::noteLampArea()))
        Painting::drawNoteLamp (g, noteFlash);
}

// Drawn once per size and pixel scale; every paint copies it.
void ModulationPanel::paintStaticLayer (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = getLocalBounds();
    const int imageWidth = juce::roundToInt ((float) bounds.getWidth() * scale);
    const int imageHeight = juce::roundToInt ((float) bounds.getHeight() * scale);

    if (imageWidth <= 0 || imageHeight <= 0)
        return;

    if (staticLayer.getWidth() != imageWidth || staticLayer.getHeight() != imageHeight)
    {
        staticLayer = juce::Image (juce::Image::RGB, imageWidth, imageHeight, false);
        juce::Graphics layer (staticLayer);
        layer.addTransform (juce::AffineTransform::scale ((float) imageWidth / (float) bounds.getWidth(),
                                                          (float) imageHeight / (float) bounds.getHeight()));
        Painting::drawStaticLayer (layer, bounds.getWidth());
    }

    if (imageWidth == bounds.getWidth() && imageHeight == bounds.getHeight())
        g.drawImageAt (staticLayer, 0, 0);
    else
        g.drawImageTransformed (staticLayer, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) imageWidth,
                                                                           (float) bounds.getHeight() / (float) imageHeight));
}

void ModulationPanel::drawKnobLabel (juce::Graphics& g, const ValueKnob& knob, juce::Colour colour)
{
    Painting::drawKnobLabel (g, knob.cell, knob.label, knobValueText (knob.paramId), colour);
}

juce::String ModulationPanel::knobValueText (const juce::String& paramId) const
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (paramId)))
        return choice->getCurrentChoiceName();
    return trimmedValue (rawValue (paramId));
}

void ModulationPanel::drawModulatorDisplay (juce::Graphics& g)
{
    if (selectedModTab >= 2)
    {
        Painting::drawLfo (g, lfoTrace);
        return;
    }

    const auto e = (size_t) selectedModTab;
    const std::array<float, 5> key { (float) envAttack[e]->slider->getValue(), (float) envHold[e]->slider->getValue(),
                                     (float) envDecay[e]->slider->getValue(), (float) envSustain[e]->slider->getValue(),
                                     (float) envRelease[e]->slider->getValue() };

    // Computed again only when a knob moved.
    if (key != envelopeDrawing.key)
    {
        envelopeDrawing.key = key;
        envelopeDrawing.plot = Plots::envelopePlot (key[0], key[1], key[2], key[3], key[4]);
        const auto outline = Plots::envelopeOutline (envelopeDrawing.plot);
        envelopeDrawing.trace.stroke (outline);
        envelopeDrawing.fill = outline;
        envelopeDrawing.fill.lineTo (Plots::plotLeft + Plots::plotWidth, Plots::envelopeBottom);
        envelopeDrawing.fill.lineTo (Plots::plotLeft, Plots::envelopeBottom);
        envelopeDrawing.fill.closeSubPath();
    }

    Painting::drawEnvelope (g, envelopeDrawing.plot, envelopeDrawing.fill, envelopeDrawing.trace);
}

void ModulationPanel::drawModulatorCaptions (juce::Graphics& g)
{
    const auto amber = ThudvaneTheme::amber;

    if (selectedModTab < 2)
    {
        const auto e = (size_t) selectedModTab;
        for (auto* knob : { envAttack[e], envHold[e], envDecay[e], envSustain[e], envRelease[e] })
            drawKnobLabel (g, *knob, amber);
        if ((int) rawValue (envId (selectedModTab, "TriggerMode")) == 0)
            drawKnobLabel (g, *envThreshold[e], amber);
        return;
    }

    const int lfo = selectedModTab - 2;
    const auto l = (size_t) lfo;

    if (rawValue (lfoId (lfo, "Sync")) > 0.5f)
        Painting::drawDivisionCaption (g);
    else
        drawKnobLabel (g, *lfoRate[l], amber);

    drawKnobLabel (g, *lfoAmount[l], amber);
    drawKnobLabel (g, *lfoPhase[l], amber);

    if ((int) rawValue (lfoId (lfo, "Shape")) == kDrawShape)
        Painting::drawEditShapeLink (g);
}

void ModulationPanel::paintMatrix (juce::Graphics& g)
{
    const Thudvane::TextFitting::ContainerScope texts (matrixContent.getLocalBounds());
    for (int row = 0; row < visibleRows; ++row)
    {
        if (! g.clipRegionIntersects (ModLayout::matrixRowBand (row)))
            continue;

        const auto& mix = *rows[(size_t) row].mixKnob->slider;
        Painting::drawMatrixRow (g, row, matrixContent.getWidth(), rawValue (modId (row, "Bipolar")) > 0.5f,
                                 rangeText (row), Thudvane::drawnBoundsOf (mix), mix.getValue());
    }
}

#include "editor/ModulationPanel.h"

#include "editor/EditorHelpers.h"
#include "editor/ModulationLayout.h"
#include "editor/ThudvaneTheme.h"
#include "parameters/ModDestination.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <cmath>

namespace Layout = Thudvane::ModulationLayout;
namespace Matrix = Thudvane::ModulationMatrix;
namespace Plots = Thudvane::ModulatorPlots;

namespace
{
juce::String macroId (int n)                      { return "macro" + juce::String (n + 1); }
juce::String envId (int e, const char* field)     { return "env" + juce::String (e + 1) + field; }
juce::String lfoId (int l, const char* field)     { return "lfo" + juce::String (l + 1) + field; }
juce::String modPrefix (int row)                  { return "mod" + juce::String (row); }
juce::String modId (int row, const char* field)   { return modPrefix (row) + field; }
juce::String padId (int axis)                     { return axis == 0 ? "padX" : "padY"; }

const juce::Colour panelBackground { 0xff0f0f11 };
const juce::Colour white = juce::Colours::white;
const juce::Colour black = juce::Colours::black;

juce::Font plainFont (float height) { return juce::Font (height, juce::Font::plain); }
juce::Font boldFont (float height)  { return juce::Font (height, juce::Font::bold); }

// A knob value or a dialog's prefilled number: two decimals below 10, none from there.
juce::String trimmedValue (double value)
{
    return Thudvane::formatNumberTrimmed (value, std::abs (value) < 10.0 ? 2 : 0);
}

juce::String readLayoutName (ThudvaneAudioProcessor& processor, const char* stem, int index)
{
    return processor.layoutTree.getProperty (Thudvane::LayoutKeys::indexedKey (stem, index), "").toString();
}

constexpr int kNumSlots = 64;
constexpr int kMasterModule = 65;
constexpr int kDrawShape = 4;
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
    : processor (processorToUse), uiHost (host), minContentWidth (Layout::minContentWidth)
{
    cachedDestModule.fill (-1);
    cachedKind.fill (-1);
    cachedUtilKind.fill (-1);
    cachedBandLimit.fill (-2);
    cachedDestParam.fill (-1);
    cachedSource.fill (-1);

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

        makeCombo (lfoDivision[i], { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T", "1/4.", "1/8.", "1/16." }, *this);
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

    setSize (minContentWidth, Layout::panelHeight);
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
        slider.getProperties().set ("tvBipolarBar", true);
        slider.setSliderSnapsToMousePosition (false);
    }
    else
    {
        slider.getProperties().set ("tvVisibleKnob", true);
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
    for (int slot = 0; slot < kNumSlots; ++slot)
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
    knob.slider->setBounds (Layout::knobBoundsInCell (cell));
}

//==============================================================================
void ModulationPanel::setPanelWidth (int width)
{
    setSize (std::max (width, minContentWidth), Layout::panelHeight);
}

void ModulationPanel::resized()
{
    for (int n = 0; n < 6; ++n)
        placeKnob (*knobs[(size_t) n], Layout::macroKnobCell (n));

    for (size_t e = 0; e < 2; ++e)
    {
        ValueKnob* const grid[] = { envAttack[e], envHold[e], envDecay[e], envSustain[e], envRelease[e], envThreshold[e] };
        for (int i = 0; i < 6; ++i)
            placeKnob (*grid[i], Layout::modulatorKnobCell (i));
        envTriggerMode[e]->setBounds (Layout::envTriggerModeCombo());
    }

    for (size_t l = 0; l < 2; ++l)
    {
        placeKnob (*lfoRate[l], Layout::modulatorKnobCell (0));
        placeKnob (*lfoAmount[l], Layout::modulatorKnobCell (1));
        placeKnob (*lfoPhase[l], Layout::modulatorKnobCell (2));
        lfoDivision[l]->setBounds (Layout::lfoDivisionCombo());
        lfoShape[l]->setBounds (Layout::lfoShapeCombo());
        lfoSync[l]->setBounds (Layout::lfoSyncPill());
        lfoTrigger[l]->setBounds (Layout::lfoTriggerCombo());
    }

    midiSwitch->setBounds (Layout::midiSwitch());
    matrixViewport.setBounds (Layout::matrixViewport());
    matrixContent.setSize (Layout::matrixContentWidth, Layout::matrixRowHeight * countVisibleModRows());

    for (int row = 0; row < Matrix::numRows; ++row)
    {
        auto& r = rows[(size_t) row];
        r.sourceBox->setBounds (Layout::matrixSourceBox (row));
        r.moduleBox->setBounds (Layout::matrixModuleBox (row));
        r.destinationBox->setBounds (Layout::matrixDestinationBox (row));
        r.amountKnob->cell = Layout::matrixAmountSlider (row);
        r.amountKnob->slider->setBounds (r.amountKnob->cell);
        r.mixKnob->cell = Layout::matrixMixCell (row);
        r.mixKnob->slider->setBounds (Layout::matrixMixKnob (row));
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
    for (int slot = 0; slot < kNumSlots; ++slot)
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
        repaint (Layout::noteLampArea());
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
    repaint (Layout::modulatorSection());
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
        repaint (Layout::macroSection());

    if (update (painted.pad, { (float) namesVersion, rawValue ("padX"), rawValue ("padY") }))
        repaint (Layout::padSection());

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
        repaint (Layout::modulatorSection());
    }
    else if (selectedModTab >= 2 && updateLfoPlot (false))
    {
        repaint (Layout::modulatorDisplay());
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
            matrixContent.repaint (Layout::matrixRowBand (row));
        }
    }
}

bool ModulationPanel::updateLfoPlot (bool force)
{
    if (selectedModTab < 2)
        return false;

    const int lfo = selectedModTab - 2;
    const auto& ring = processor.engine.modulatorRings[2 + lfo];
    const int writeIndex = ring.getWriteIndex();

    if (! force && writeIndex == painted.lfoWriteIndex && lfo == painted.lfoShown)
        return false;

    painted.lfoWriteIndex = writeIndex;
    painted.lfoShown = lfo;

    // Oldest value (at the write index) on the left.
    lfoPath = Plots::lfoOutline ([&ring, writeIndex] (int k) { return ring.read (writeIndex + k); }, ScopeRing::size);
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

    if (slot >= 0 && slot < kNumSlots)
    {
        target.kind = (int) rawValue (slotParamId (slot, "kind"));
        if (target.kind == 5)
            target.bandLimit = Matrix::eqBandLimit ((int) rawValue (slotParamId (slot, "eqMode")),
                                                    (int) rawValue (slotParamId (slot, "eqBandCount")));
        else if (target.kind == 4)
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
    if (slot < 0 || slot >= kNumSlots)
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

    matrixContent.setSize (Layout::matrixContentWidth, Layout::matrixRowHeight * visibleRows);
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

        for (int slot = 0; slot < kNumSlots; ++slot)
            box.changeItemText (slot + 2, moduleLabels[slot]);

        // A changed item text does not change the text a box shows.
        if (selectedSlot >= 0 && selectedSlot < kNumSlots)
            box.setText (moduleLabels[selectedSlot], juce::dontSendNotification);
    }
}

juce::RangedAudioParameter* ModulationPanel::resolveRowTarget (int row, int* destinationRow)
{
    const int destModule = (int) rawValue (modId (row, "DestModule"));
    if (destModule < 1 || destModule > kNumSlots)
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
    const int row = Layout::matrixRowAt (position.y, countVisibleModRows());
    if (row < 0)
        return;

    switch (Layout::matrixClickAt (position.x))
    {
        case Layout::MatrixClick::polarity:
            if (auto* bipolar = parameter (modId (row, "Bipolar")))
            {
                const float toggled = bipolar->getValue() > 0.5f ? 0.0f : 1.0f;
                processor.beginTransaction ("Toggle modulation polarity");
                processor.setParameterById (modPrefix (row), "Bipolar", toggled);
                matrixContent.repaint (Layout::matrixRowBand (row));
            }
            break;

        case Layout::MatrixClick::range:
            showRangeEntryDialog (row);
            break;

        case Layout::MatrixClick::none:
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
    Thudvane::DialogRequest request;
    request.title = "Rename macro";
    request.message = "Name:";
    request.textFields.push_back ({ "name", Thudvane::getMacroName (processor, macroIndex), {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn = { "name" };

    uiHost.showDialog (*this, std::move (request), [this, macroIndex] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        processor.beginTransaction ("Rename macro");
        processor.setMacroName (macroIndex, answer.text ("name").trim());
        readNames (false);
        repaint (Layout::macroSection());
    });
}

void ModulationPanel::showRenamePadAxisDialog (int axis)
{
    Thudvane::DialogRequest request;
    request.title = "Rename axis";
    request.message = "Name:";
    request.textFields.push_back ({ "name", Thudvane::getPadAxisName (processor, axis), {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn = { "name" };

    uiHost.showDialog (*this, std::move (request), [this, axis] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        processor.beginTransaction ("Rename X-Y axis");
        processor.setPadAxisName (axis, answer.text ("name").trim());
        readNames (false);
        repaint (Layout::padSection());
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
        matrixContent.repaint (Layout::matrixRowBand (row));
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
            if (Layout::padAxisNameCell (axis).contains (p))
            {
                const auto& name = padAxisNames[(size_t) axis];
                pressSource (p, Matrix::sourceForPadAxis (axis), name.isNotEmpty() ? name : (axis == 0 ? "X" : "Y"),
                             [this, axis] { showRenamePadAxisDialog (axis); });
                return;
            }

            if (Layout::padAxisValueCell (axis).contains (p))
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

        if (Layout::padSquareContains (p))
        {
            padDragging = true;
            setPadFromMouse (e.position);
            return;
        }

        for (int n = 0; n < 6; ++n)
        {
            if (Layout::knobLabelStrip (knobs[(size_t) n]->cell).contains (p))
            {
                pressSource (p, Matrix::sourceForMacro (n), knobs[(size_t) n]->label, [this, n] { showRenameMacroDialog (n); });
                return;
            }
        }
    }

    if (const int tab = Layout::modulatorTabAt (p); tab >= 0)
    {
        pressSource (p, Matrix::sourceForTab (tab), Matrix::tabName (tab), [this, tab] { selectModTab (tab); });
        return;
    }

    if (selectedModTab >= 2 && (int) rawValue (lfoId (selectedModTab - 2, "Shape")) == kDrawShape
        && Layout::editShapeLinkContains (p) && onEditLfoShape != nullptr)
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
            startSourceDrag (*container, juce::var ("modsrc:" + juce::String (pendingSource)), *this,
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
        repaint (Layout::padSection());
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
    repaint (Layout::padSection());
}

juce::Image ModulationPanel::makeSourceDragImage (const juce::String& label)
{
    juce::Image image (juce::Image::ARGB, std::max (6 * label.length(), 18) + 16, 18, true);
    juce::Graphics g (image);
    g.setColour (ThudvaneTheme::modulation.withAlpha (0.25f));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 4.0f);
    g.setColour (white.withAlpha (0.85f));
    g.setFont (boldFont (9.5f));
    g.drawText (label, image.getBounds(), juce::Justification::centred, true);
    return image;
}

//==============================================================================
// Painting.
void ModulationPanel::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
    g.setColour (white.withAlpha (0.08f));
    g.drawHorizontalLine (0, 0.0f, (float) getWidth());

    if (g.clipRegionIntersects (Layout::macroSection()))
    {
        drawSectionBox (g, Layout::macroSection(), "MACRO CONTROLS", ThudvaneTheme::cyan);
        for (int n = 0; n < 6; ++n)
        {
            const auto& knob = *knobs[(size_t) n];
            drawKnobLabel (g, knob, ThudvaneTheme::cyan);
            drawSourceBadge (g, { knob.cell.getRight() - 13, knob.cell.getY() + 1, 12, 12 }, ThudvaneTheme::cyan);
        }
    }

    if (g.clipRegionIntersects (Layout::padSection()))
    {
        drawSectionBox (g, Layout::padSection(), "X-Y PAD", ThudvaneTheme::magenta);
        drawPad (g);
    }

    if (g.clipRegionIntersects (Layout::modulatorSection()))
    {
        drawSectionBox (g, Layout::modulatorSection(), "MODULATORS", ThudvaneTheme::amber);
        drawModulatorTabs (g);
        drawModulatorDisplay (g);
        drawModulatorCaptions (g);
    }

    if (g.clipRegionIntersects (Layout::matrixSection()))
    {
        drawSectionBox (g, Layout::matrixSection(), "MOD MATRIX", ThudvaneTheme::grey);
        drawNoteTriggerStrip (g);
        drawMatrixHeaders (g);
    }
}

void ModulationPanel::drawSectionBox (juce::Graphics& g, Rect section, const juce::String& title, juce::Colour colour)
{
    const auto area = section.toFloat();
    g.setColour (white.withAlpha (0.035f));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (colour.withAlpha (0.14f));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 10.0f, 1.0f);
    drawSectionTitle (g, Layout::sectionTitleArea (section), title, colour);
}

void ModulationPanel::drawSectionTitle (juce::Graphics& g, Rect area, const juce::String& title, juce::Colour colour)
{
    const juce::Point<float> centre ((float) area.getX() + 3.0f, (float) area.getY() + 6.0f);
    const std::pair<float, float> rings[] = { { 16.0f, 0.16f }, { 10.0f, 0.3f }, { 6.0f, 1.0f } };
    for (const auto& [diameter, alpha] : rings)
    {
        g.setColour (colour.withAlpha (alpha));
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }

    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.9f));
    g.setFont (boldFont (11.5f));
    g.drawText (title, area.getX() + 14, area.getY(), std::max (0, area.getWidth() - 14), area.getHeight(),
                juce::Justification::centredLeft, true);
}

void ModulationPanel::drawKnobLabel (juce::Graphics& g, const ValueKnob& knob, juce::Colour colour)
{
    const auto cell = knob.cell;
    const int x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (plainFont (8.5f));
    g.drawFittedText (knob.label, Layout::knobLabelStrip (cell), juce::Justification::centred, 1);

    const int labelHeight = std::min (h, 12);
    const int pillHeight = std::min (h - labelHeight, 12);
    const int inset = std::max (0, w / 7);
    const Rect pill (x + inset, y + h - pillHeight, std::max (0, w - 2 * inset), std::max (0, pillHeight));

    g.setColour (black.withAlpha (0.32f));
    g.fillRoundedRectangle (pill.toFloat(), 3.5f);
    g.setColour (colour);
    g.setFont (boldFont (10.0f));
    g.drawFittedText (knobValueText (knob.paramId), pill, juce::Justification::centred, 1);
}

juce::String ModulationPanel::knobValueText (const juce::String& paramId) const
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (paramId)))
        return choice->getCurrentChoiceName();
    return trimmedValue (rawValue (paramId));
}

void ModulationPanel::drawSourceBadge (juce::Graphics& g, Rect area, juce::Colour colour)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();

    g.setColour (colour.withAlpha (0.16f));
    g.fillRoundedRectangle (x, y, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 3.0f);
    g.setColour (colour.withAlpha (0.6f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

    // Four corner brackets and a centre dot: the mark of something that can be dragged onto a knob.
    const float s = std::min (w, h);
    const auto inner = area.toFloat().reduced (0.12f * s);
    const float length = 0.34f * s, thickness = 0.17f * s;

    g.setColour (colour);
    for (const bool right : { false, true })
    {
        for (const bool bottom : { false, true })
        {
            const float cornerX = right ? inner.getRight() : inner.getX();
            const float cornerY = bottom ? inner.getBottom() : inner.getY();
            const float barX = right ? cornerX - length : cornerX;
            const float barY = bottom ? cornerY - thickness : cornerY;
            g.fillRect (barX, barY, length, thickness);
            g.fillRect (right ? cornerX - thickness : cornerX, bottom ? cornerY - length : cornerY, thickness, length);
        }
    }

    const float dot = 0.32f * s;
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (area.toFloat().getCentre()));
}

void ModulationPanel::drawModulatorTabs (juce::Graphics& g)
{
    for (int k = 0; k < 4; ++k)
    {
        auto textColour = ThudvaneTheme::textSecondary;
        if (k == selectedModTab)
        {
            g.setColour (ThudvaneTheme::amber.withAlpha (0.2f));
            g.fillRoundedRectangle (Layout::modulatorTabHighlight (k).toFloat(), 5.0f);
            textColour = ThudvaneTheme::amber;
        }

        drawSourceBadge (g, Layout::modulatorTabBadge (k), ThudvaneTheme::amber);
        g.setColour (textColour);
        g.setFont (boldFont (10.5f));
        g.drawText (Matrix::tabName (k), Layout::modulatorTabText (k), juce::Justification::centred, true);
    }
}

void ModulationPanel::drawModulatorDisplay (juce::Graphics& g)
{
    g.setColour (black.withAlpha (0.3f));
    g.fillRoundedRectangle (Layout::modulatorDisplay().toFloat(), 5.0f);

    if (selectedModTab < 2)
        drawEnvelopePlot (g, selectedModTab);
    else
        drawLfoPlot (g);
}

const ModulationPanel::EnvelopeDrawing& ModulationPanel::envelopeDrawingFor (int envelope)
{
    const auto e = (size_t) envelope;
    const std::array<float, 5> key { (float) envAttack[e]->slider->getValue(), (float) envHold[e]->slider->getValue(),
                                     (float) envDecay[e]->slider->getValue(), (float) envSustain[e]->slider->getValue(),
                                     (float) envRelease[e]->slider->getValue() };

    if (key != envelopeDrawing.key)
    {
        envelopeDrawing.key = key;
        envelopeDrawing.plot = Plots::envelopePlot (key[0], key[1], key[2], key[3], key[4]);
        envelopeDrawing.outline = Plots::envelopeOutline (envelopeDrawing.plot);
        envelopeDrawing.fill = envelopeDrawing.outline;
        envelopeDrawing.fill.lineTo (Plots::plotLeft + Plots::plotWidth, Plots::envelopeBottom);
        envelopeDrawing.fill.lineTo (Plots::plotLeft, Plots::envelopeBottom);
        envelopeDrawing.fill.closeSubPath();
    }

    return envelopeDrawing;
}

void ModulationPanel::drawEnvelopePlot (juce::Graphics& g, int envelope)
{
    const auto& drawing = envelopeDrawingFor (envelope);

    g.setFont (plainFont (8.5f));
    for (const auto& line : drawing.plot.grid)
    {
        g.setColour (white.withAlpha (0.08f));
        g.drawLine (line.x, Plots::envelopeTop, line.x, Plots::envelopeBottom, 1.0f);
        g.setColour (ThudvaneTheme::textSecondary);
        g.drawFittedText (line.label, juce::roundToInt (line.x - 20.0f), 169, 40, 11, juce::Justification::centred, 1);
    }

    g.setColour (ThudvaneTheme::amber.withAlpha (0.1f));
    g.fillPath (drawing.fill);

    const auto stroke = [&g, &drawing] (float width, float alpha)
    {
        g.setColour (ThudvaneTheme::amber.withAlpha (alpha));
        g.strokePath (drawing.outline, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    stroke (4.0f, 0.35f);
    stroke (1.8f, 1.0f);

    for (const auto& node : drawing.plot.nodes)
    {
        g.setColour (ThudvaneTheme::amber.withAlpha (0.3f));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (node));
        g.setColour (ThudvaneTheme::amber);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (node));
    }
}

void ModulationPanel::drawLfoPlot (juce::Graphics& g)
{
    g.setColour (white.withAlpha (0.08f));
    g.drawLine (Plots::plotLeft, Plots::lfoCentre, Plots::plotLeft + Plots::plotWidth, Plots::lfoCentre, 1.0f);

    for (const auto& [width, alpha] : { std::pair { 4.0f, 0.35f }, std::pair { 1.8f, 1.0f } })
    {
        g.setColour (ThudvaneTheme::amber.withAlpha (alpha));
        g.strokePath (lfoPath, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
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
    {
        const auto combo = Layout::lfoDivisionCombo();
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (plainFont (9.0f));
        g.drawFittedText ("Division", combo.getX(), combo.getY() - 12, 62, 12, juce::Justification::centred, 1);
    }
    else
    {
        drawKnobLabel (g, *lfoRate[l], amber);
    }

    drawKnobLabel (g, *lfoAmount[l], amber);
    drawKnobLabel (g, *lfoPhase[l], amber);

    if ((int) rawValue (lfoId (lfo, "Shape")) == kDrawShape)
    {
        g.setColour (amber);
        g.setFont (boldFont (10.0f));
        g.drawText ("Edit Shape ->", Layout::editShapeLink(), juce::Justification::centred, true);
    }
}

void ModulationPanel::drawPad (juce::Graphics& g)
{
    const auto square = Layout::padSquare().toFloat();
    g.setColour (black.withAlpha (0.35f));
    g.fillRoundedRectangle (square, 6.0f);
    g.setColour (ThudvaneTheme::magenta.withAlpha (0.45f));
    g.drawRoundedRectangle (202.5f, 38.5f, 119.0f, 119.0f, 6.0f, 1.2f);

    g.setColour (white.withAlpha (0.06f));
    for (int i : { 232, 262, 292 })
        g.drawVerticalLine (i, 38.0f, 158.0f);
    for (int i : { 68, 98, 128 })
        g.drawHorizontalLine (i, 202.0f, 322.0f);

    g.setColour (white.withAlpha (0.14f));
    g.drawVerticalLine (262, 38.0f, 158.0f);
    g.drawHorizontalLine (98, 202.0f, 322.0f);

    const float values[] = { rawValue ("padX"), rawValue ("padY") };
    const auto dot = Plots::padDotCentre (values[0], values[1]);

    g.setColour (ThudvaneTheme::magenta.withAlpha (0.25f));
    g.drawVerticalLine ((int) dot.x, 38.0f, 158.0f);
    g.drawHorizontalLine ((int) dot.y, 202.0f, 322.0f);

    g.setColour (ThudvaneTheme::magenta.withAlpha (0.22f));
    g.fillEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (dot));
    const auto core = juce::Rectangle<float> (11.0f, 11.0f).withCentre (dot);
    g.setColour (ThudvaneTheme::magenta);
    g.fillEllipse (core);
    g.setColour (white.withAlpha (0.5f));
    g.drawEllipse (core, 1.0f);

    for (int axis = 0; axis < 2; ++axis)
    {
        const int rowY = 164 + 16 * axis;
        const auto& name = padAxisNames[(size_t) axis];

        drawSourceBadge (g, { 202, rowY + 2, 12, 12 }, ThudvaneTheme::magenta);

        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (boldFont (9.0f));
        g.drawText (name.isNotEmpty() ? name : (axis == 0 ? "X" : "Y"), 217, rowY, 59, 16, juce::Justification::centredLeft, true);

        const float shown = juce::jlimit (-1.0f, 1.0f, values[axis] / 100.0f) * 100.0f;
        const Rect pill (281, rowY + 1, 36, 14);
        g.setColour (black.withAlpha (0.32f));
        g.fillRoundedRectangle (pill.toFloat(), 3.5f);
        g.setColour (ThudvaneTheme::magenta);
        g.setFont (boldFont (9.5f));
        g.drawFittedText (Plots::padValueText (shown), pill, juce::Justification::centred, 1);
    }
}

void ModulationPanel::drawNoteTriggerStrip (juce::Graphics& g)
{
    g.setFont (boldFont (9.0f));
    g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.7f + 0.3f * noteFlash));
    g.drawText ("MIDI", 1423, 14, 33, 16, juce::Justification::centredRight, false);

    g.setColour (ThudvaneTheme::textSecondary);
    g.drawText ("NOTE TRIGGER", 806, 14, Layout::midiSwitch().getX() - 812, 16, juce::Justification::centredRight, false);

    if (noteFlash > 0.01f)
    {
        g.setColour (ThudvaneTheme::accent.withAlpha (0.3f * noteFlash));
        g.fillEllipse (1462.0f, 13.0f, 18.0f, 18.0f);
    }

    g.setColour (ThudvaneTheme::accent.withAlpha (0.2f + 0.8f * noteFlash));
    g.fillEllipse (1467.0f, 18.0f, 8.0f, 8.0f);
    g.setColour (white.withAlpha (0.12f + 0.45f * noteFlash));
    g.drawEllipse (1467.0f, 18.0f, 8.0f, 8.0f, 1.0f);
}

void ModulationPanel::drawMatrixHeaders (juce::Graphics& g)
{
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (boldFont (8.5f));
    for (const auto& header : Layout::matrixHeaders)
        g.drawText (header.text, Layout::matrixHeaderArea (header), juce::Justification::centred, false);

    g.setColour (white.withAlpha (0.08f));
    g.drawHorizontalLine (52, 806.0f, 1480.0f);
}

void ModulationPanel::paintMatrix (juce::Graphics& g)
{
    const float contentWidth = (float) matrixContent.getWidth();

    for (int row = 0; row < visibleRows; ++row)
    {
        if (! g.clipRegionIntersects (Layout::matrixRowBand (row)))
            continue;

        const int y0 = Layout::matrixRowHeight * row;
        g.setColour (white.withAlpha (0.025f));
        g.fillRoundedRectangle (0.0f, (float) y0, contentWidth, (float) Layout::matrixRowHeight, 3.0f);

        // Polarity.
        const bool bipolar = rawValue (modId (row, "Bipolar")) > 0.5f;
        const auto polarityColour = bipolar ? ThudvaneTheme::accent : ThudvaneTheme::textSecondary;
        const Rect polarityCell (334, y0 + 1, 38, 19);
        g.setColour (black.withAlpha (0.3f));
        g.fillRoundedRectangle (polarityCell.toFloat(), 3.0f);
        g.setColour (polarityColour.withAlpha (bipolar ? 0.55f : 0.3f));
        g.drawRoundedRectangle (334.5f, (float) y0 + 1.5f, 37.0f, 18.0f, 3.0f, 1.0f);
        g.setColour (polarityColour);
        g.setFont (boldFont (10.5f));
        g.drawText (bipolar ? "B" : "U", polarityCell, juce::Justification::centred, true);

        // Start / End.
        const Rect rangeCell (484, y0 + 1, 132, 19);
        const auto text = rangeText (row);
        g.setFont (boldFont (10.0f));
        if (text.isNotEmpty())
        {
            g.setColour (white.withAlpha (0.05f));
            g.fillRoundedRectangle (rangeCell.toFloat(), 3.0f);
            g.setColour (ThudvaneTheme::grey.withAlpha (0.35f));
            g.drawRoundedRectangle (484.5f, (float) y0 + 1.5f, 131.0f, 18.0f, 3.0f, 1.0f);
            g.setColour (ThudvaneTheme::textPrimary);
            g.drawText (text, rangeCell, juce::Justification::centred, true);
        }
        else
        {
            g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.5f));
            g.drawText (juce::String::fromUTF8 ("\xe2\x80\x94"), rangeCell, juce::Justification::centred, true);
        }

        // Mix value beside its knob.
        const auto& mix = *rows[(size_t) row].mixKnob->slider;
        const int sx = mix.getX(), sw = mix.getWidth();
        const int available = 671 - sw - sx;
        const int inset = std::max (0, available / 7);
        const Rect pill (sx + sw + 3 + inset, y0 + 1, std::max (0, available - 2 * inset), 19);
        g.setColour (black.withAlpha (0.32f));
        g.fillRoundedRectangle (pill.toFloat(), 3.5f);
        g.setColour (ThudvaneTheme::grey);
        g.setFont (boldFont (9.5f));
        g.drawFittedText (juce::String (juce::roundToInt (mix.getValue())) + "%", pill, juce::Justification::centred, 1);
    }
}

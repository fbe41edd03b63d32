#include "overlays/EqEditorOverlay.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ParameterSpec.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
const auto& knobFields = eqBandKnobFields;
const auto& boxFields = eqBandBoxFields;

constexpr int knobIndex (EqBandControl control) { return (int) control; }
constexpr int boxIndex (EqBandControl control) { return (int) control - (int) EqBandControl::type; }
constexpr bool isKnob (EqBandControl control) { return (int) control < (int) EqBandControl::type; }

constexpr float bypassedAlpha = 0.35f;

// Drops a control's binding when it is not wanted and makes it when it is wanted and missing (a
// binding that stays is never made again); true when a new one was made.
template <typename Attachment, typename Control>
bool bindWhenWanted (std::unique_ptr<Attachment>& binding, bool wanted, juce::AudioProcessorValueTreeState& state,
                     int slot, const char* field, int band, Control& control)
{
    if (! wanted)
    {
        binding.reset();
        return false;
    }

    if (binding != nullptr)
        return false;

    const auto id = slotParamId (slot, eqBandParameterName (field, band));
    if (state.getParameter (id) == nullptr)
        return false;

    binding = std::make_unique<Attachment> (state, id, control);
    return true;
}

void setUpKnob (juce::Slider& knob, juce::LookAndFeel& lookAndFeel, juce::MouseListener& listener)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.getProperties().set (ControlProperties::visibleKnob, true);
    knob.addMouseListener (&listener, false);
}

void fillBox (juce::ComboBox& box, const juce::StringArray& items)
{
    for (int i = 0; i < items.size(); ++i)
        box.addItem (items[i], i + 1);
}
} // namespace

EqEditorOverlay::EqEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, eqFrameSpec(), {}, {}, 24)
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setLookAndFeel (&lookAndFeel);
    addChildComponent (viewport);

    // The boxes hold exactly the parameters' choices: their bindings map the item index to the
    // choice index.
    const std::array<juce::StringArray, boxesPerBand> boxItems { makeChoiceList (ChoiceList::eqBandType),
                                                                 makeChoiceList (ChoiceList::eqSlope),
                                                                 makeChoiceList (ChoiceList::eqResMode) };
    jassert (boxItems[0].size() == eqBandTypeItemCount && boxItems[1].size() == eqSlopeItemCount
             && boxItems[2].size() == eqResModeItemCount);

    for (auto& row : bands)
    {
        for (auto& knob : row.knobs)
        {
            setUpKnob (knob, lookAndFeel, *this);
            content.addChildComponent (knob);
        }

        for (size_t i = 0; i < row.boxes.size(); ++i)
        {
            row.boxes[i].setLookAndFeel (&lookAndFeel);
            fillBox (row.boxes[i], boxItems[i]);
            content.addChildComponent (row.boxes[i]);
        }
    }

    for (auto& knob : mainKnobs)
    {
        setUpKnob (knob, lookAndFeel, *this);
        addChildComponent (knob);
    }
}

EqEditorOverlay::~EqEditorOverlay()
{
    stopTimer();

    for (auto& row : bands)
    {
        for (auto& knob : row.knobs)
        {
            knob.removeMouseListener (this);
            knob.setLookAndFeel (nullptr);
        }
        for (auto& box : row.boxes)
            box.setLookAndFeel (nullptr);
    }

    for (auto& knob : mainKnobs)
    {
        knob.removeMouseListener (this);
        knob.setLookAndFeel (nullptr);
    }

    viewport.setLookAndFeel (nullptr);
    releaseBandBindings();
    releaseMainBindings();
}

//==============================================================================
float EqEditorOverlay::load (const std::atomic<float>* value)
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

bool EqEditorOverlay::isEasyMode() const
{
    return isAttached() && eqIsEasyMode (load (modeValue));
}

int EqEditorOverlay::activeBandCount() const
{
    return isAttached() ? eqActiveBandCount (isEasyMode(), load (bandCountValue)) : 0;
}

int EqEditorOverlay::effectiveBandType (int band) const
{
    if (! isAttached() || ! juce::isPositiveAndBelow (band, eqEditorMaxBands))
        return 0;

    return eqEffectiveBandType (isEasyMode(), band, load (bandValues[(size_t) band].type));
}

bool EqEditorOverlay::isBandCollapsed (int band) const
{
    if (! isAttached() || ! juce::isPositiveAndBelow (band, eqEditorMaxBands) || isEasyMode())
        return false;

    const juce::ScopedLock patch (processor.patchLock);
    return (bool) processor.layout().get (collapsedKeys[(size_t) band], false);
}

bool EqEditorOverlay::isBandBypassed (int band) const
{
    return isAttached() && juce::isPositiveAndBelow (band, eqEditorMaxBands)
        && load (bandValues[(size_t) band].bypass) > 0.5f;
}

float EqEditorOverlay::driveDb() const
{
    return isAttached() ? load (driveValue) : 0.0f;
}

float EqEditorOverlay::freqOffsetFactor() const
{
    return isAttached() ? eqFreqOffsetFactor (load (offsetValue)) : 1.0f;
}

void EqEditorOverlay::mainControlIds (juce::String ids[6], juce::String captions[6]) const
{
    const auto& controls = eqMainControls (isEasyMode());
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
    const int s = getSlot();
    auto& state = processor.apvts;
    const auto raw = [&] (const juce::String& name) { return state.getRawParameterValue (slotParamId (s, name)); };

    for (int b = 0; b < eqEditorMaxBands; ++b)
    {
        auto& v = bandValues[(size_t) b];
        v.type = raw (eqBandParameterName ("eqType", b));
        v.freq = raw (eqBandParameterName ("eqFreq", b));
        v.gain = raw (eqBandParameterName ("eqGain", b));
        v.q = raw (eqBandParameterName ("eqQ", b));
        v.low = raw (eqBandParameterName ("eqLowGain", b));
        v.high = raw (eqBandParameterName ("eqHighGain", b));
        v.slope = raw (eqBandParameterName ("eqSlope", b));
        v.resMode = raw (eqBandParameterName ("eqResMode", b));
        v.bypass = raw (eqBandParameterName ("eqBypass", b));
        collapsedKeys[(size_t) b] = LayoutKeys::eqBandCollapsedKey (s, b);
    }

    modeValue = raw ("eqMode");
    bandCountValue = raw ("eqBandCount");
    driveValue = raw ("eqOffset");
    offsetValue = raw ("eqFreqOffset");
    mixValue = raw ("wet");

    // A new binding for every control: nothing of the previous slot stays.
    viewport.setVisible (true);
    rebindBandRows();
    releaseMainBindings();
    attachMainControls();
    takeReadings();

    // The graph starts afresh: the analyser from silence, no gesture under way, nothing cached.
    dragBand = -1;
    dragDotPosition = {};
    lastDragMouse = {};
    keyboardDragging = false;
    keyboardNote = -1;
    dropKnob = nullptr;
    dropRow = -1;
    response.valid = false;
    analyser.reset();
    invalidateTraces();
    shownSampleRate = graphSampleRate();
    readRevision.reset();

    // The traces stand where the reset levels draw them, so a first tick that finds silence
    // repaints nothing.
    if (const auto graph = graphBounds(); eqGraphHasArea (graph))
        for (int trace = 0; trace < 2; ++trace)
            traceShapes[(size_t) trace].update (graph, shownSampleRate, analyser.levelsDb (trace), true);
}

void EqEditorOverlay::rowsReleased()
{
    // The controls keep their bindings until the next opening makes new ones, but nothing shows
    // and the tick, the queries and the paint look at nothing while closed.
    viewport.setVisible (false);
    for (auto& knob : mainKnobs)
        knob.setVisible (false);

    dragBand = -1;
    keyboardDragging = false;
    keyboardNote = -1;
    dropKnob = nullptr;
    dropRow = -1;

    bandValues = {};
    modeValue = bandCountValue = driveValue = offsetValue = mixValue = nullptr;
    mainValues = {};
}

void EqEditorOverlay::releaseBandBindings()
{
    for (auto& row : bands)
    {
        for (auto& binding : row.knobBindings)
            binding.reset();
        for (auto& binding : row.boxBindings)
            binding.reset();
    }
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

    releaseBandBindings();
    built = {};
    rebuildBandRows();
}

bool EqEditorOverlay::readSnapshot (Snapshot& snapshot, bool mayWait) const
{
    snapshot = {};
    snapshot.easy = isEasyMode();
    snapshot.count = activeBandCount();

    for (int b = 0; b < snapshot.count; ++b)
    {
        snapshot.types[(size_t) b] = eqEffectiveBandType (snapshot.easy, b, load (bandValues[(size_t) b].type));
        snapshot.bypassed[(size_t) b] = load (bandValues[(size_t) b].bypass) > 0.5f;
    }

    // Easy mode ignores the collapse states (and leaves them as they are).
    if (snapshot.easy || snapshot.count == 0)
        return true;

    const auto readCollapsed = [&]
    {
        for (int b = 0; b < snapshot.count; ++b)
            snapshot.collapsed[(size_t) b] = (bool) processor.layout().get (collapsedKeys[(size_t) b], false);
    };

    if (mayWait)
    {
        const juce::ScopedLock patch (processor.patchLock);
        readCollapsed();
        return true;
    }

    // A host restoring the patch on another thread holds the lock; a tick then waits for the next.
    const juce::ScopedTryLock patch (processor.patchLock);
    if (! patch.isLocked())
        return false;

    readCollapsed();
    return true;
}

void EqEditorOverlay::rebuildBandRows()
{
    if (! isAttached())
        return;

    Snapshot snapshot;
    readSnapshot (snapshot, true);
    applySnapshot (snapshot);
}

void EqEditorOverlay::bindKnob (int band, int index, const char* field, bool wanted)
{
    auto& row = bands[(size_t) band];
    auto& knob = row.knobs[(size_t) index];

    // The binding turns the knob's own double-click return on; the editor's click rule replaces it.
    if (bindWhenWanted (row.knobBindings[(size_t) index], wanted, processor.apvts, getSlot(), field, band, knob))
        knob.setDoubleClickReturnValue (false, 0.0);
}

void EqEditorOverlay::bindBox (int band, int index, const char* field, bool wanted)
{
    auto& row = bands[(size_t) band];
    bindWhenWanted (row.boxBindings[(size_t) index], wanted, processor.apvts, getSlot(), field, band, row.boxes[(size_t) index]);
}

void EqEditorOverlay::applySnapshot (const Snapshot& s)
{
    for (int b = 0; b < eqEditorMaxBands; ++b)
    {
        auto& row = bands[(size_t) b];
        const bool shown = b < s.count && ! s.collapsed[(size_t) b];
        const int type = s.types[(size_t) b];
        const auto visible = eqBandControlsShown (shown, type);

        for (int i = 0; i < knobsPerBand; ++i)
            row.knobs[(size_t) i].setVisible (visible[(EqBandControl) i]);
        for (int i = 0; i < boxesPerBand; ++i)
            row.boxes[(size_t) i].setVisible (visible[(EqBandControl) (i + knobsPerBand)]);

        if (! shown)
        {
            // The partial box keeps its binding while its row is hidden.
            for (int i = 0; i < knobsPerBand; ++i)
                bindKnob (b, i, knobFields[i], false);
            bindBox (b, boxIndex (EqBandControl::type), boxFields[0], false);
            bindBox (b, boxIndex (EqBandControl::slope), boxFields[1], false);
            continue;
        }

        // A bypassed band dims its controls; the partial box stays as it is.
        const float alpha = s.bypassed[(size_t) b] ? bypassedAlpha : 1.0f;
        for (auto& knob : row.knobs)
            knob.setAlpha (alpha);
        row.boxes[(size_t) boxIndex (EqBandControl::type)].setAlpha (alpha);
        row.boxes[(size_t) boxIndex (EqBandControl::slope)].setAlpha (alpha);

        for (int i = 0; i < knobsPerBand; ++i)
            bindKnob (b, i, knobFields[i], visible[(EqBandControl) i]);
        bindBox (b, boxIndex (EqBandControl::partial), boxFields[2], visible.partial);
        bindBox (b, boxIndex (EqBandControl::slope), boxFields[1], true);

        // Easy mode runs band 1 as a Bell whatever its stored type: its box shows "Bell", unbound, so
        // the stored type is kept for Advanced mode. The other Easy bands offer only the types the
        // mode runs as stored; the other items stay, disabled.
        auto& typeBox = row.boxes[(size_t) boxIndex (EqBandControl::type)];
        const bool fixedBell = s.easy && b == 1;
        bindBox (b, boxIndex (EqBandControl::type), boxFields[0], ! fixedBell);
        if (fixedBell)
            typeBox.setSelectedId ((int) EqBandType::bell + 1, juce::dontSendNotification);
        typeBox.setEnabled (! fixedBell);

        for (int t = 0; t < eqBandTypeItemCount; ++t)
            typeBox.setItemEnabled (t + 1, ! s.easy || eqEasyModeAllows (b, t));
    }

    built = s;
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

void EqEditorOverlay::setBandCollapsed (int band, bool collapsed)
{
    if (! isAttached() || isEasyMode() || ! juce::isPositiveAndBelow (band, activeBandCount()))
        return;

    processor.layout().set (collapsedKeys[(size_t) band], collapsed, false);
    rebuildBandRows();
    resized();
    repaint();
}

void EqEditorOverlay::toggleBandBypass (int band)
{
    auto* parameter = processor.apvts.getParameter (slotParamId (getSlot(), eqBandParameterName ("eqBypass", band)));
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (isBandBypassed (band) ? 0.0f : 1.0f);
    parameter->endChangeGesture();
    rebuildBandRows();
    repaint();
}

void EqEditorOverlay::pressOnRowHeader (juce::Point<int> p)
{
    if (! isAttached())
        return;

    // A press here is not on the dot a double click left held.
    if (dragBand >= 0)
    {
        dragBand = -1;
        repaintGraph();
    }

    if (isEasyMode())
        return;

    for (int b = 0; b < shownRowCount(); ++b)
    {
        const auto boxes = eqRowHeaderBoxes (rowBounds (b));

        // The boxes' hit areas run from their left edges along the row's header line.
        const int top = boxes.collapse.getY();
        if (p.y < top || p.y >= top + 13)
            continue;

        const int r = boxes.remove.getX() + 9;
        if (p.x >= r - 26 && p.x < r - 12)
            return toggleBandBypass (b);
        if (p.x >= r - 43 && p.x < r - 30)
            return setBandCollapsed (b, ! isBandCollapsed (b));
        if (p.x >= r - 9 && p.x < r + 4)
        {
            processor.removeEqBand (getSlot(), b);
            repaint();
            return;
        }
    }
}

//==============================================================================
EqEditorAreas EqEditorOverlay::areas() const
{
    return eqEditorAreas (panelBounds(), isAttached() ? built.easy : false);
}

std::array<int, eqEditorMaxBands> EqEditorOverlay::rowHeights() const
{
    std::array<int, eqEditorMaxBands> heights {};
    for (int b = 0; b < shownRowCount(); ++b)
        heights[(size_t) b] = eqRowHeight (built.collapsed[(size_t) b], built.types[(size_t) b]);
    return heights;
}

int EqEditorOverlay::rowHeight (int band) const
{
    return juce::isPositiveAndBelow (band, shownRowCount()) ? rowHeights()[(size_t) band] : 0;
}

juce::Rectangle<int> EqEditorOverlay::rowBounds (int band) const
{
    const auto heights = rowHeights();
    return eqRowBounds (built.easy, band, std::span (heights.data(), (size_t) shownRowCount()), content.getLocalBounds());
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
    viewport.setBounds (a.rows);

    if (built.easy)
    {
        content.setSize (a.rows.getWidth(), a.rows.getHeight());
    }
    else
    {
        // A column taller than the graph scrolls, and its rows give up the scroll bar's width.
        const auto heights = rowHeights();
        int total = 0;
        for (int b = 0; b < shownRowCount(); ++b)
            total += heights[(size_t) b];

        const int width = total > a.rows.getHeight() ? eqRowsColumnWidth - viewport.getScrollBarThickness() : eqRowsColumnWidth;
        content.setSize (width, std::max (total, a.rows.getHeight()));
    }

    for (int b = 0; b < shownRowCount(); ++b)
    {
        if (built.collapsed[(size_t) b])
            continue;

        auto& row = bands[(size_t) b];
        const auto l = eqBandRowLayout (rowBounds (b), built.types[(size_t) b]);
        const juce::Rectangle<int> knobPlaces[] = { l.freq, l.gain, l.q, l.low, l.high };
        const juce::Rectangle<int> boxPlaces[] = { l.type, l.slope, l.partial };

        for (int i = 0; i < knobsPerBand; ++i)
            if (row.knobs[(size_t) i].isVisible())
                row.knobs[(size_t) i].setBounds (knobPlaces[i]);
        for (int i = 0; i < boxesPerBand; ++i)
            if (row.boxes[(size_t) i].isVisible())
                row.boxes[(size_t) i].setBounds (boxPlaces[i]);
    }

    const int count = eqMainControlCount (built.easy);
    for (int i = 0; i < count; ++i)
        mainKnobs[(size_t) i].setBounds (eqMainStripColumn (a.mainStrip, i, count).knob);
}

//==============================================================================
juce::String EqEditorOverlay::titleText() const
{
    if (! isAttached())
        return moduleTitle();
    return eqTitleText (moduleTitle(), isEasyMode(), driveDb(), load (offsetValue));
}

juce::String EqEditorOverlay::captionText() const
{
    return eqHintText (isAttached() && isEasyMode());
}

EqEditorOverlay::BandReading EqEditorOverlay::readBand (int band) const
{
    const auto& v = bandValues[(size_t) band];
    return { load (v.freq), load (v.gain), load (v.q), load (v.low), load (v.high), load (v.slope), load (v.resMode) };
}

void EqEditorOverlay::takeReadings()
{
    for (int b = 0; b < eqEditorMaxBands; ++b)
        shownBands[(size_t) b] = readBand (b);
    for (size_t i = 0; i < mainValues.size(); ++i)
        shownMain[i] = load (mainValues[i]);

    shownDrive = load (driveValue);
    shownOffset = load (offsetValue);
    shownMix = load (mixValue);
    shownTitle = titleText();
}

void EqEditorOverlay::repaintRowFromTick (int band)
{
    const auto area = getLocalArea (&content, rowBounds (band)).getIntersection (viewport.getBounds());
    repaintFromTick (area);
}

void EqEditorOverlay::tickWhileOpen()
{
    // The rows, the curve and the title show parameters, LAYOUT keys and the processor's rate. With
    // the patch revision and the rate where the last complete reading left them, nothing they show
    // has moved. The revision is taken before the reading, so a change during it is read next tick.
    const auto revision = processor.patchRevision.load (std::memory_order_acquire);
    if (readRevision == revision && graphSampleRate() == shownSampleRate)
    {
        tickAnalyser();
        return;
    }

    Snapshot now;
    if (readSnapshot (now, false))
    {
        readRevision = revision;

        if (! (now == built))
        {
            const bool modeChanged = now.easy != built.easy;
            applySnapshot (now);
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

    tickAnalyser();
}

void EqEditorOverlay::tickAnalyser()
{
    // With no room to draw in, the analyser waits.
    const auto graph = graphBounds();
    if (! eqGraphHasArea (graph))
        return;

    const double rate = graphSampleRate();
    auto& rings = processor.engine.slots[getSlot()].eq.eqAnalyserRings;
    bool changed = false;

    // A trace that is not shown keeps its levels until it is shown again.
    for (int trace = 0; trace < 2; ++trace)
    {
        if (! traceShown (trace))
            continue;

        const bool moved = analyser.advance (trace, rings[trace][0], rings[trace][1]);
        changed = traceShapes[(size_t) trace].update (graph, rate, analyser.levelsDb (trace), moved) || changed;
    }

    if (changed)
        repaintFromTick (graph);
}

void EqEditorOverlay::invalidateTraces()
{
    for (auto& shape : traceShapes)
        shape.invalidate();
}

juce::Rectangle<int> EqEditorOverlay::graphRepaintBounds() const
{
    const auto a = areas();
    return a.graph.getUnion (a.keyboardStrip).expanded (12);
}

void EqEditorOverlay::checkValues()
{
    const auto a = areas();
    bool graphChanged = false;

    for (int b = 0; b < shownRowCount(); ++b)
    {
        const auto reading = readBand (b);
        if (reading == shownBands[(size_t) b])
            continue;

        shownBands[(size_t) b] = reading;
        repaintRowFromTick (b);
        graphChanged = true;
    }

    const int count = eqMainControlCount (built.easy);
    for (int i = 0; i < count; ++i)
    {
        const float value = load (mainValues[(size_t) i]);
        if (value == shownMain[(size_t) i])
            continue;

        shownMain[(size_t) i] = value;
        repaintFromTick (eqMainStripColumn (a.mainStrip, i, count).valueBox);
    }

    const float drive = load (driveValue), offset = load (offsetValue), mix = load (mixValue);
    const bool driveChanged = drive != shownDrive, offsetChanged = offset != shownOffset;
    if (driveChanged || offsetChanged || mix != shownMix)
        graphChanged = true;

    // The curve and the analyser are drawn at the processor's rate.
    if (const double rate = graphSampleRate(); rate != shownSampleRate)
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
        repaintFromTick (graphRepaintBounds());
}

//==============================================================================
juce::Component& EqEditorOverlay::getBandControl (int band, EqBandControl control)
{
    if (isKnob (control))
        return getBandKnob (band, control);
    return getBandBox (band, control);
}

juce::Slider& EqEditorOverlay::getBandKnob (int band, EqBandControl control)
{
    jassert (isKnob (control));
    return bands[(size_t) band].knobs[(size_t) knobIndex (control)];
}

juce::ComboBox& EqEditorOverlay::getBandBox (int band, EqBandControl control)
{
    jassert (! isKnob (control));
    return bands[(size_t) band].boxes[(size_t) boxIndex (control)];
}

const void* EqEditorOverlay::bandControlBinding (int band, EqBandControl control) const
{
    const auto& row = bands[(size_t) band];
    if (isKnob (control))
        return row.knobBindings[(size_t) knobIndex (control)].get();
    return row.boxBindings[(size_t) boxIndex (control)].get();
}

bool EqEditorOverlay::isBandControlAttached (int band, EqBandControl control) const
{
    return bandControlBinding (band, control) != nullptr;
}
} // namespace Thudvane

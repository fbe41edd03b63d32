/*
 * Keeps a fixed set of knobs and boxes for each band row in line with the band model, and draws
 * and hit-tests the rows around them. readSnapshot gathers the mode, types, bypass and collapse
 * states; applySnapshot turns them into visibility, alpha and parameter bindings and keeps them in
 * built. Row heights, bounds and hit tests read built, so a changed type or collapse state moves
 * nothing until a new snapshot is applied. rebind must come first for a slot, since it fills the
 * LAYOUT keys behind the collapse states. Header presses change the processor's state and report
 * through onRowsChanged.
 */
#include "overlays/EqEditorRows.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ParameterSpec.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{

// The knob controls come first in EqBandControl, so their enum values are the indices into
// BandRow::knobs.
constexpr int knobIndex (EqBandControl control) { return (int) control; }
// Boxes follow the knobs in the enum, so type gives 0, the next box 1 and the last 2.
// applySnapshot goes the other way with i + knobsPerBand, which agrees only while type directly
// follows the five knobs.
constexpr int boxIndex (EqBandControl control) { return (int) control - (int) EqBandControl::type; }
constexpr bool isKnob (EqBandControl control) { return (int) control < (int) EqBandControl::type; }

constexpr float bypassedRowAlpha = 0.35f;

// Drops a control's binding when it is not wanted and makes it when it is wanted and missing (a
// binding that stays is never made again); true when a new one was made.
template <typename Attachment, typename Control>
bool bindWhenWanted (std::unique_ptr<Attachment>& binding, bool wanted, juce::AudioProcessorValueTreeState& state,
                     int slot, const char* field, int band, Control& control)
{
    // Destroying the attachment only cuts the link: the control keeps the value it last showed.
    if (! wanted)
    {
        binding.reset();
        return false;
    }

    // An existing binding is kept without checking which slot it was made for, so a change of slot
    // has to release the bindings first, as rebind does.
    if (binding != nullptr)
        return false;

    const auto id = slotParamId (slot, eqBandParameterName (field, band));
    // With no such parameter the control stays unbound, and the next snapshot that wants it tries
    // again.
    if (state.getParameter (id) == nullptr)
        return false;

    // A new attachment sets the control to the parameter's current value, so a control that comes
    // back into view needs no separate update.
    binding = std::make_unique<Attachment> (state, id, control);
    return true;
}

void fillBox (juce::ComboBox& box, const juce::StringArray& items)
{
    // A combo box reserves id 0 for "nothing selected", so item i gets id i + 1. Code that selects
    // or disables an item by its type has to add the same 1.
    for (int i = 0; i < items.size(); ++i)
        box.addItem (items[i], i + 1);
}

bool drawsHollowDot (int type)
{
    return type == (int) EqBandType::lowPass || type == (int) EqBandType::highPass;
}
} // namespace

// Keeps no ownership of either object: both must outlive the knob or be detached from it first, as
// ~EqBandRows does for the row knobs.
void setUpEqKnob (juce::Slider& knob, juce::LookAndFeel& lookAndFeel, juce::MouseListener& listener)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.getProperties().set (ControlProperties::visibleKnob, true);
    // The false limits the listener to events on the knob itself and leaves out those of any child
    // components.
    knob.addMouseListener (&listener, false);
}

// Creates the controls of every row up front, hidden and unbound. Nothing shows or follows a
// parameter until rebind has run on an attached band model.
EqBandRows::EqBandRows (ThudvaneAudioProcessor& p, const EqBandValues& v, juce::LookAndFeel& lookAndFeel,
                        juce::MouseListener& listener)
    : processor (p), values (v), knobListener (listener)
{
    // The boxes hold exactly the parameters' choices: their bindings map the item index to the
    // choice index.
    const std::array<juce::StringArray, boxesPerBand> boxItems { makeChoiceList (ChoiceList::eqBandType),
                                                                 makeChoiceList (ChoiceList::eqSlope),
                                                                 makeChoiceList (ChoiceList::eqResMode) };
    // Checked in debug builds only. A box with more or fewer items than its parameter has choices
    // would map its selections to the wrong ones.
    jassert (boxItems[0].size() == eqBandTypeItemCount && boxItems[1].size() == eqSlopeItemCount
             && boxItems[2].size() == eqResModeItemCount);

    for (auto& row : bands)
    {
        for (auto& knob : row.knobs)
        {
            setUpEqKnob (knob, lookAndFeel, knobListener);
            // addChildComponent leaves the knob hidden; applySnapshot decides when it shows.
            addChildComponent (knob);
        }

        for (size_t i = 0; i < row.boxes.size(); ++i)
        {
            row.boxes[i].setLookAndFeel (&lookAndFeel);
            fillBox (row.boxes[i], boxItems[i]);
            addChildComponent (row.boxes[i]);
        }
    }
}

// Detaches the controls from the look and feel and the listener, which belong to the caller, then
// drops the bindings while the controls they refer to still exist.
EqBandRows::~EqBandRows()
{
    for (auto& row : bands)
    {
        for (auto& knob : row.knobs)
        {
            knob.removeMouseListener (&knobListener);
            knob.setLookAndFeel (nullptr);
        }
        for (auto& box : row.boxes)
            box.setLookAndFeel (nullptr);
    }
    releaseBindings();
}

//==============================================================================
void EqBandRows::releaseBindings()
{
    // Clears the bindings alone: visibility, alpha and built stay as they were, so the rows still
    // look the same but no longer follow the parameters.
    for (auto& row : bands)
    {
        for (auto& binding : row.knobBindings)
            binding.reset();
        for (auto& binding : row.boxBindings)
            binding.reset();
    }
}

// The order matters: keys first, because rebuild reads the collapse states through them, then the
// old bindings, because bindWhenWanted would otherwise keep those of the previous slot.
void EqBandRows::rebind()
{
    if (! values.isAttached())
        return;

    for (int b = 0; b < eqEditorMaxBands; ++b)
        collapsedKeys[(size_t) b] = LayoutKeys::eqBandCollapsedKey (values.getSlot(), b);

    releaseBindings();
    // Back to count -1, which shownRowCount reports as 0 rows, until rebuild stores the new
    // picture.
    built = {};
    rebuild();
}

// Waits for the patch lock if another thread holds it, because a change made here has to show at
// once.
void EqBandRows::rebuild()
{
    if (! values.isAttached())
        return;

    Snapshot snapshot;
    readSnapshot (snapshot, true);
    applySnapshot (snapshot);
}

// The snapshot is reset and partly filled before the lock is tried. After a false it holds the
// count, types and bypass states but no collapse states, so it isn't a complete picture to apply.
bool EqBandRows::readSnapshot (Snapshot& snapshot, bool mayWait) const
{
    snapshot = {};
    snapshot.easy = values.isEasyMode();
    snapshot.count = values.activeBandCount();

    // Bands from count upwards keep type -1 and false flags, so two snapshots compare equal
    // whatever the unused bands hold.
    for (int b = 0; b < snapshot.count; ++b)
    {
        snapshot.types[(size_t) b] = values.effectiveBandType (b);
        snapshot.bypassed[(size_t) b] = values.isBandBypassed (b);
    }

    // Easy mode ignores the collapse states (and leaves them as they are).
    if (snapshot.easy || snapshot.count == 0)
        return true;

    const auto readCollapsed = [&]
    {
        // A band with no stored entry reads as false, which means expanded.
        for (int b = 0; b < snapshot.count; ++b)
            snapshot.collapsed[(size_t) b] = (bool) processor.layout().get (collapsedKeys[(size_t) b], false);
    };

    if (mayWait)
    {
        // The lock covers the whole loop, so the collapse states come from one patch and not from
        // halves of two.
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

// index is the knob's place in BandRow::knobs, and field must be the entry at the same place in
// eqBandKnobFields. Calling it again with the same wanted value changes nothing once the binding
// exists.
void EqBandRows::bindKnob (int band, int index, const char* field, bool wanted)
{
    auto& row = bands[(size_t) band];
    auto& knob = row.knobs[(size_t) index];

    // The binding turns the knob's own double-click return on; the editor's click rule replaces it.
    if (bindWhenWanted (row.knobBindings[(size_t) index], wanted, processor.apvts, values.getSlot(), field, band, knob))
        knob.setDoubleClickReturnValue (false, 0.0);
}

void EqBandRows::bindBox (int band, int index, const char* field, bool wanted)
{
    auto& row = bands[(size_t) band];
    bindWhenWanted (row.boxBindings[(size_t) index], wanted, processor.apvts, values.getSlot(), field, band,
                    row.boxes[(size_t) index]);
}

// Works through every row, including those past the count, so that rows left over from a longer
// list are hidden and unbound. Applying the same snapshot twice leaves existing bindings alone.
void EqBandRows::applySnapshot (const Snapshot& s)
{
    for (int b = 0; b < eqEditorMaxBands; ++b)
    {
        auto& row = bands[(size_t) b];
        // With a count of 3 and band 1 collapsed, rows 0 and 2 show controls, while row 1 and the
        // rows from 3 up hide theirs.
        const bool shownRow = b < s.count && ! s.collapsed[(size_t) b];
        const int type = s.types[(size_t) b];
        // Rows past the count pass type -1 here, together with shownRow false.
        const auto visible = eqBandControlsShown (shownRow, type);

        for (int i = 0; i < knobsPerBand; ++i)
            row.knobs[(size_t) i].setVisible (visible[(EqBandControl) i]);
        for (int i = 0; i < boxesPerBand; ++i)
            row.boxes[(size_t) i].setVisible (visible[(EqBandControl) (i + knobsPerBand)]);

        // A hidden row needs no alpha or enabled state: both are set again when the row is next
        // shown.
        if (! shownRow)
        {
            // The partial box keeps its binding while its row is hidden.
            for (int i = 0; i < knobsPerBand; ++i)
                bindKnob (b, i, eqBandKnobFields[i], false);
            bindBox (b, boxIndex (EqBandControl::type), eqBandBoxFields[0], false);
            bindBox (b, boxIndex (EqBandControl::slope), eqBandBoxFields[1], false);
            continue;
        }

        // A bypassed band dims its controls; the partial box stays as it is.
        const float alpha = s.bypassed[(size_t) b] ? bypassedRowAlpha : 1.0f;
        for (auto& knob : row.knobs)
            knob.setAlpha (alpha);
        row.boxes[(size_t) boxIndex (EqBandControl::type)].setAlpha (alpha);
        row.boxes[(size_t) boxIndex (EqBandControl::slope)].setAlpha (alpha);

        // The knobs' bindings follow the same flags as their visibility, so a type change unbinds
        // the knobs it hides and binds the ones it brings in. Knobs wanted before and after keep
        // their binding.
        for (int i = 0; i < knobsPerBand; ++i)
            bindKnob (b, i, eqBandKnobFields[i], visible[(EqBandControl) i]);
        bindBox (b, boxIndex (EqBandControl::partial), eqBandBoxFields[2], visible.partial);
        // Slope is bound on every shown row rather than by its visibility flag.
        bindBox (b, boxIndex (EqBandControl::slope), eqBandBoxFields[1], true);

        // Easy mode runs band 1 as a Bell whatever its stored type: its box shows "Bell", unbound, so
        // the stored type is kept for Advanced mode. The other Easy bands offer only the types the
        // mode runs as stored; the other items stay, disabled.
        auto& typeBox = row.boxes[(size_t) boxIndex (EqBandControl::type)];
        // b counts from 0, so this is the row whose header reads "Band 2".
        const bool fixedBell = s.easy && b == 1;
        // Unbinding comes before the box is set to Bell. Once fixedBell ends, the binding made
        // here loads the stored type back into the box.
        bindBox (b, boxIndex (EqBandControl::type), eqBandBoxFields[0], ! fixedBell);
        if (fixedBell)
            typeBox.setSelectedId ((int) EqBandType::bell + 1, juce::dontSendNotification);
        typeBox.setEnabled (! fixedBell);

        // Items are disabled rather than removed, because the binding maps by item index and a
        // shorter list would shift the choices. In Advanced mode the first test is true for each
        // item, which enables again what Easy mode had disabled.
        for (int t = 0; t < eqBandTypeItemCount; ++t)
            typeBox.setItemEnabled (t + 1, ! s.easy || eqEasyModeAllows (b, t));
    }

    // Stored last, for rowHeights, rowBounds, layOut and the painting to read.
    built = s;
}

//==============================================================================
bool EqBandRows::isBandCollapsed (int band) const
{
    // Easy mode reports false whatever is stored, matching the snapshot, which leaves collapse
    // states out there.
    if (! values.isAttached() || ! juce::isPositiveAndBelow (band, eqEditorMaxBands) || values.isEasyMode())
        return false;

    const juce::ScopedLock patch (processor.patchLock);
    return (bool) processor.layout().get (collapsedKeys[(size_t) band], false);
}

// Calls for a band past the active count, or in Easy mode, are ignored, so stored states change
// only for rows that can show them.
void EqBandRows::setBandCollapsed (int band, bool collapsed)
{
    if (! values.isAttached() || values.isEasyMode() || ! juce::isPositiveAndBelow (band, values.activeBandCount()))
        return;

    processor.layout().set (collapsedKeys[(size_t) band], collapsed, false);
    // The rows are rebuilt before onRowsChanged runs, so a listener that asks for heights or calls
    // layOut gets the new ones.
    rebuild();
    if (onRowsChanged != nullptr)
        onRowsChanged();
}

void EqBandRows::toggleBandBypass (int band)
{
    // Null means the band has no bypass parameter to change, and then neither the rebuild nor the
    // callback runs.
    auto* parameter = values.bandParameter (band, "eqBypass");
    if (parameter == nullptr)
        return;

    // The begin and end calls let the host take the click as one complete edit, for automation or
    // undo.
    parameter->beginChangeGesture();
    // The new value is the opposite of the model's present state: a bypassed band is sent 0, an
    // active one 1.
    parameter->setValueNotifyingHost (values.isBandBypassed (band) ? 0.0f : 1.0f);
    parameter->endChangeGesture();
    rebuild();
    if (onRowsChanged != nullptr)
        onRowsChanged();
}

// Only the outline and header colours depend on the selection, so a repaint is enough and no
// snapshot is applied.
void EqBandRows::setSelectedBand (int band)
{
    if (band == selectedBand)
        return;

    // The rows draw the selected band's outline.
    selectedBand = band;
    repaint();
}

// Handles presses on the rows' own surface; a press on a knob or box goes to that child instead.
// onPress runs even where no header box is hit, and in Easy mode too.
void EqBandRows::mouseDown (const juce::MouseEvent& e)
{
    if (! values.isAttached())
        return;

    if (onPress != nullptr)
        onPress();

    // Easy rows draw no header boxes, so there is nothing to hit.
    if (built.easy)
        return;

    const auto p = e.getPosition();
    for (int b = 0; b < shownRowCount(); ++b)
    {
        // Uses the same rectangles that drawHeaderBoxes draws from. Each hit returns at once,
        // because the action can change the rows the loop is walking through.
        const auto boxes = headerBoxes (b);
        if (boxes.bypass.contains (p))
            return toggleBandBypass (b);
        if (boxes.collapse.contains (p))
            return setBandCollapsed (b, ! isBandCollapsed (b));
        if (boxes.remove.contains (p))
        {
            processor.removeEqBand (values.getSlot(), b);
            if (onRowsChanged != nullptr)
                onRowsChanged();
            return;
        }
    }
}

//==============================================================================
std::array<int, eqEditorMaxBands> EqBandRows::rowHeights() const
{
    // Entries past the shown rows stay 0.
    std::array<int, eqEditorMaxBands> heights {};
    for (int b = 0; b < shownRowCount(); ++b)
        heights[(size_t) b] = eqRowHeight (built.collapsed[(size_t) b], built.types[(size_t) b]);
    return heights;
}

int EqBandRows::rowHeight (int band) const
{
    // Any band outside the shown rows, including a negative one, has height 0.
    return juce::isPositiveAndBelow (band, shownRowCount()) ? rowHeights()[(size_t) band] : 0;
}

juce::Rectangle<int> EqBandRows::rowBounds (int band) const
{
    // The result depends on this component's current size through getLocalBounds, so in layOut the
    // size has to be set before any row is placed.
    const auto heights = rowHeights();
    return eqRowBounds (built.easy, band, std::span (heights.data(), (size_t) shownRowCount()), getLocalBounds());
}

// Needs an applied snapshot, since the heights, the mode and which controls are visible all come
// from it.
void EqBandRows::layOut (juce::Rectangle<int> viewArea, int scrollBarThickness)
{
    if (built.easy)
    {
        setSize (viewArea.getWidth(), viewArea.getHeight());
    }
    else
    {
        // A column taller than the graph scrolls, and its rows give up the scroll bar's width.
        const auto heights = rowHeights();
        int total = 0;
        for (int b = 0; b < shownRowCount(); ++b)
            total += heights[(size_t) b];

        // With rows totalling 500 px in a 400 px view the column is narrowed by the scroll bar and
        // made 500 high. With 300 px it keeps its full width and is 400 high, filling the view.
        const int width = total > viewArea.getHeight() ? eqRowsColumnWidth - scrollBarThickness : eqRowsColumnWidth;
        setSize (width, std::max (total, viewArea.getHeight()));
    }

    for (int b = 0; b < shownRowCount(); ++b)
    {
        // A collapsed row has no visible controls, so nothing needs placing; they get fresh bounds
        // when the row expands.
        if (built.collapsed[(size_t) b])
            continue;

        auto& row = bands[(size_t) b];
        const auto l = eqBandRowLayout (rowBounds (b), built.types[(size_t) b]);
        // Both lists must keep the order of BandRow::knobs and BandRow::boxes, since they are
        // matched by index alone.
        const juce::Rectangle<int> knobPlaces[] = { l.freq, l.gain, l.q, l.low, l.high };
        const juce::Rectangle<int> boxPlaces[] = { l.type, l.slope, l.partial };

        // Hidden controls keep their old bounds and are placed by the next layOut after they
        // become visible.
        for (int i = 0; i < knobsPerBand; ++i)
            if (row.knobs[(size_t) i].isVisible())
                row.knobs[(size_t) i].setBounds (knobPlaces[i]);
        for (int i = 0; i < boxesPerBand; ++i)
            if (row.boxes[(size_t) i].isVisible())
                row.boxes[(size_t) i].setBounds (boxPlaces[i]);
    }
}

// Covers the unused bands too, so a later readingChanged on any band compares against a value
// taken now.
void EqBandRows::takeReadings()
{
    for (int b = 0; b < eqEditorMaxBands; ++b)
        shownBands[(size_t) b] = values.reading (b);
}

// Storing the new reading means a change is reported once: a second call with no further movement
// gives false. band must lie within the editor's bands, as it isn't checked.
bool EqBandRows::readingChanged (int band)
{
    const auto reading = values.reading (band);
    if (reading == shownBands[(size_t) band])
        return false;

    shownBands[(size_t) band] = reading;
    return true;
}

//==============================================================================
juce::Component& EqBandRows::getBandControl (int band, EqBandControl control)
{
    if (isKnob (control))
        return getBandKnob (band, control);
    return getBandBox (band, control);
}

juce::Slider& EqBandRows::getBandKnob (int band, EqBandControl control)
{
    // The check is gone in release builds, where a box control would index past the knobs. Use
    // getBandControl when the kind isn't known.
    jassert (isKnob (control));
    return bands[(size_t) band].knobs[(size_t) knobIndex (control)];
}

juce::ComboBox& EqBandRows::getBandBox (int band, EqBandControl control)
{
    jassert (! isKnob (control));
    return bands[(size_t) band].boxes[(size_t) boxIndex (control)];
}

// Null while unbound. The pointer serves to tell whether a binding was kept across a snapshot, not
// to reach the attachment.
const void* EqBandRows::bandControlBinding (int band, EqBandControl control) const
{
    const auto& row = bands[(size_t) band];
    if (isKnob (control))
        return row.knobBindings[(size_t) knobIndex (control)].get();
    return row.boxBindings[(size_t) boxIndex (control)].get();
}

bool EqBandRows::isBandControlAttached (int band, EqBandControl control) const
{
    return bandControlBinding (band, control) != nullptr;
}

//==============================================================================
void EqBandRows::paint (juce::Graphics& g)
{
    if (! values.isAttached())
        return;

    // What the rows write stays in their list.
    const TextFitting::ContainerScope texts (getLocalBounds());
    for (int b = 0; b < shownRowCount(); ++b)
        if (g.clipRegionIntersects (rowBounds (b)))
            drawBandRow (g, b);
}

// The row's shape, type, bypass and collapse come from built, so they match the placed controls;
// the numbers in the value boxes are read from the model at paint time.
void EqBandRows::drawBandRow (juce::Graphics& g, int b)
{
    const int type = built.types[(size_t) b];
    const auto colour = ThudvaneTheme::eqBandColour (type);
    const bool bypassed = built.bypassed[(size_t) b];
    const bool collapsed = built.collapsed[(size_t) b];
    const bool selected = b == selectedBand;
    const auto row = rowBounds (b);
    const auto decor = eqBandRowDecor (row, built.easy, collapsed, type);

    // Body, outline and the colour bar at the left edge.
    const auto body = decor.body;
    g.setColour (juce::Colours::white.withAlpha (bypassed ? 0.018f : 0.038f));
    g.fillRoundedRectangle (body, 7.0f);

    // Moved in by half a pixel so a 1 px stroke stays inside the body: a body from x 10 to 210
    // gets an outline from 10.5 to 209.5. The max keeps a tiny body from giving a negative size.
    const juce::Rectangle<float> outline (body.getX() + 0.5f, body.getY() + 0.5f, std::max (body.getWidth() - 1.0f, 0.0f),
                                          std::max (body.getHeight() - 1.0f, 0.0f));
    g.setColour (selected ? colour.withAlpha (0.85f) : juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (outline, 7.0f, selected ? 1.4f : 1.0f);

    g.setColour (colour.withAlpha (bypassed ? 0.28f : 0.9f));
    // 6 px are left free above and below, and the 1.5 px corner is half the bar's width, so its
    // ends are fully round.
    g.fillRoundedRectangle (body.getX() + 1.5f, body.getY() + 6.0f, 3.0f, body.getHeight() - 12.0f, 1.5f);

    if (! built.easy)
        drawHeaderBoxes (g, eqRowHeaderBoxes (row), collapsed, bypassed);

    // Header text: the type dot (hollow for the pass types), the band's number and its type.
    g.setColour (colour.withAlpha (bypassed ? 0.35f : 1.0f));
    if (drawsHollowDot (type))
        g.drawEllipse (decor.dot, 1.4f);
    else
        g.fillEllipse (decor.dot);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (selected ? ThudvaneTheme::textPrimary : ThudvaneTheme::textSecondary);
    // Bands count from 0 in the code and from 1 on screen.
    TextFitting::drawLine (g, "Band " + juce::String (b + 1), decor.label, juce::Justification::centredLeft);

    g.setFont (juce::Font (8.5f, juce::Font::plain));
    g.setColour (colour.withAlpha (bypassed ? 0.3f : 0.6f));
    TextFitting::drawLine (g, eqBandTypeName (type), decor.typeName, juce::Justification::centredLeft);

    // The header is complete here, and everything below belongs to the knobs and boxes a collapsed
    // row hides.
    if (collapsed)
        return;

    const auto v = values.reading (b);
    drawBandKnobCaption (g, colour, decor.freqCaption, "Freq", eqFrequencyText (v.freq, values.freqOffsetFactor()));
    // An empty rectangle from eqBandRowDecor means this row has no Gain caption.
    if (! decor.gainCaption.isEmpty())
        drawBandKnobCaption (g, colour, decor.gainCaption, "Gain", eqDecibelText (v.gain));
    // The same stored value is captioned by type: mShape shows it as Width, the other types as Q.
    drawBandKnobCaption (g, colour, decor.qCaption, type == (int) EqBandType::mShape ? "Width" : "Q", eqTwoDecimalText (v.q));

    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    TextFitting::drawLine (g, "Type", decor.typeLabel, juce::Justification::centred);
    TextFitting::drawLine (g, "Slope", decor.slopeLabel, juce::Justification::centred);

    // Low and High carry different units by type: percent for mResonator, decibels for mShape.
    // Other types draw no second caption row.
    if (type == (int) EqBandType::mResonator)
    {
        drawBandKnobCaption (g, colour, decor.lowCaption, "Range Low", eqRangePercentText (v.low));
        drawBandKnobCaption (g, colour, decor.highCaption, "Range High", eqRangePercentText (v.high));
    }
    else if (type == (int) EqBandType::mShape)
    {
        drawBandKnobCaption (g, colour, decor.lowCaption, "Out", eqDecibelText (v.low));
        drawBandKnobCaption (g, colour, decor.highCaption, "In", eqDecibelText (v.high));
    }
}

// Only draws; mouseDown does the hit-testing on the same boxes, so moving a sign inside its box
// doesn't move its click area.
void EqBandRows::drawHeaderBoxes (juce::Graphics& g, const EqRowHeaderBoxes& boxes, bool collapsed, bool bypassed)
{
    // Remove: a cross inset 2 px in its box.
    const auto remove = boxes.remove.toFloat().reduced (2.0f);
    g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.7f));
    g.drawLine (remove.getX(), remove.getY(), remove.getRight(), remove.getBottom(), 1.4f);
    g.drawLine (remove.getRight(), remove.getY(), remove.getX(), remove.getBottom(), 1.4f);

    // Collapse: a chevron pointing right while collapsed, down while expanded.
    const auto chevronArea = boxes.collapse.toFloat().withTrimmedLeft (2.5f).withTrimmedTop (2.5f).withSize (8.0f, 8.0f);
    const float bx = chevronArea.getX(), by = chevronArea.getY();
    juce::Path chevron;
    chevron.startNewSubPath (bx, by);
    if (collapsed)
    {
        chevron.lineTo (chevronArea.getRight(), chevronArea.getCentreY());
        chevron.lineTo (bx, chevronArea.getBottom());
    }
    else
    {
        chevron.lineTo (chevronArea.getCentreX(), chevronArea.getBottom());
        chevron.lineTo (chevronArea.getRight(), by);
    }
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Bypass: a power sign, lit while the band is bypassed.
    const auto bypass = boxes.bypass.toFloat();
    const juce::Rectangle<float> ring (bypass.getX() + 2.0f, bypass.getY() + 1.5f, 10.0f, 10.0f);
    g.setColour (bypassed ? ThudvaneTheme::selection : juce::Colours::white.withAlpha (0.4f));
    g.drawEllipse (ring, 1.3f);
    // The stroke starts 0.5 px above the ring and ends at its centre, which makes the power sign.
    g.drawLine (ring.getCentreX(), bypass.getY() + 1.0f, ring.getCentreX(), ring.getCentreY(), 1.3f);
}

void EqBandRows::drawBandKnobCaption (juce::Graphics& g, juce::Colour valueColour, juce::Rectangle<int> area,
                                      const juce::String& caption, const juce::String& value)
{
    // Splits the area into the caption's line and the value's box. The box is filled before its
    // text, or the dark fill would cover the number.
    const auto l = eqKnobCaptionLayout (area);

    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    TextFitting::drawLine (g, caption, l.caption, juce::Justification::centred);

    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRoundedRectangle (l.valueBox.toFloat(), 3.5f);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (valueColour);
    TextFitting::drawLine (g, value, l.valueBox, juce::Justification::centred);
}
} // namespace Thudvane

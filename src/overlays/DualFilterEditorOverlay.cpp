/*
 * Ties the dual filter editor's controls to the parameters of the slot it is attached to, with
 * ModuleEditorOverlay as the base whose hooks it overrides. Binding a slot creates the type
 * attachments and resets the remembered types and cutoffs; releasing it drops the attachments
 * again. From then on followTypes compares the current types with shownTypes and refreshes
 * captions and dimming on a change, whether that came from a knob, a menu, a swap or the host.
 * Cutoff changes pass through cutoffKnobChanged, which moves the other cutoff only while
 * editingCutoffRow names the knob that changed.
 */
#include "overlays/DualFilterEditorOverlay.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "overlays/DualFilterEditorLayout.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace Thudvane
{
namespace
{
using Rows = DualFilterRows;

// Shared by the knobs, their labels and their values, so a row dims as a whole.
constexpr float dimmedAlpha = 0.35f;

// The settings Swap A/B exchanges, each "dualFilterA<name>" with "dualFilterB<name>".
constexpr const char* swappedSettings[] = { "Type", "Cutoff", "Reso", "Drive", "Width", "Range", "Mix" };

bool isTypeRow (int row) { return row == Rows::type || row == Rows::filterB + Rows::type; }

bool isCutoffRow (int row) { return row == Rows::cutoff || row == Rows::filterB + Rows::cutoff; }

// Column 4 (Width) of filter 1 is row 1 * 7 + 4 = 11.
int rowOf (int filter, int column) { return filter * Rows::filterB + column; }
} // namespace

DualFilterEditorOverlay::DualFilterEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, dualFilterFrameSpec(), dualFilterKnobTable, dualFilterPills)
{
    for (const int row : { Rows::cutoff, Rows::filterB + Rows::cutoff })
    {
        auto& knob = getKnob (row);

        // A drag or a wheel step is the user's own edit from its start to its end; every other
        // change of the knob comes from the parameter.
        knob.onDragStart = [this, row] { editingCutoffRow = row; };
        knob.onDragEnd = [this] { editingCutoffRow = -1; };
        knob.onValueChange = [this, row] { cutoffKnobChanged (row); };
    }

    // The button borrows the look-and-feel of the first knob, so the destructor has to detach it
    // again.
    swapButton.setLookAndFeel (&getKnob (0).getLookAndFeel());
    swapButton.onClick = [this] { swapAB(); };
    // Added without being shown; rowsBound and rowsReleased switch its visibility.
    addChildComponent (swapButton);
}

DualFilterEditorOverlay::~DualFilterEditorOverlay()
{
    // The attachments' callbacks lead back into this editor, so they go first, while it is still
    // whole.
    for (auto& attachment : typeAttachments)
        attachment.reset();
    swapButton.setLookAndFeel (nullptr);
}

//==============================================================================
juce::Rectangle<int> DualFilterEditorOverlay::graphBounds() const
{
    return dualFilterSections (contentBounds()).graph;
}

juce::Rectangle<int> DualFilterEditorOverlay::swapButtonBounds() const
{
    return dualFilterSwapButtonBounds (contentBounds());
}

juce::Rectangle<int> DualFilterEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return dualFilterCellBounds (content, row);
}

juce::Rectangle<int> DualFilterEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return dualFilterControlBounds (content, row);
}

void DualFilterEditorOverlay::resized()
{
    ModuleEditorOverlay::resized();
    if (isAttached())
        swapButton.setBounds (swapButtonBounds());
}

bool DualFilterEditorOverlay::isCutoffLinked() const
{
    // The raw value of the switch is 0 or 1, so one half separates off from on.
    return isAttached() && rawValue (Rows::linkCutoff) > 0.5f;
}

//==============================================================================
bool DualFilterEditorOverlay::bindsRowItself (int row) const
{
    // The type knobs step through the types in display order, not stored order, so rowsBound gives
    // them their own attachments.
    return isTypeRow (row);
}

void DualFilterEditorOverlay::rowsBound()
{
    const auto& order = ChoiceDisplayOrder::dualFilterType;
    for (int filter = 0; filter < 2; ++filter)
    {
        const int row = rowOf (filter, Rows::type);
        auto& attachment = typeAttachments[(size_t) filter];
        // The old attachment must be gone before a new one is made for the same knob; a plain
        // assignment would build the new one first. It also leaves the entry empty when the slot
        // has no such parameter.
        attachment.reset();
        if (rowParameter (row) == nullptr)
            continue;

        attachment = std::make_unique<OrderedChoiceAttachment> (processor.apvts, slotParamId (getSlot(), getRowSpec (row).idSuffix),
                                                                getKnob (row), order.data(), (int) order.size());
        attachment->onChange = [this] { followTypes (false); };
    }

    // Binding changes no parameter; the link's ratio starts from the values bound.
    editingCutoffRow = -1;
    lastCutoffA = rawValue (Rows::cutoff);
    lastCutoffB = rawValue (Rows::filterB + Rows::cutoff);

    // No choice has the index -1, so the call below refreshes both filters even if the new slot
    // has the same types as the last one.
    shownTypes = { -1, -1 };
    followTypes (false);
    responseGraph.invalidate();
    swapButton.setVisible (true);
}

void DualFilterEditorOverlay::rowsReleased()
{
    for (auto& attachment : typeAttachments)
        attachment.reset();

    editingCutoffRow = -1;
    swapButton.setVisible (false);
}

//==============================================================================
int DualFilterEditorOverlay::filterType (int filter) const
{
    return (int) rawValue (rowOf (filter, Rows::type));
}

// Does work only for a filter whose type differs from the one last shown, which makes it cheap
// enough to call on each tick. The flag only picks the way of repainting: repaintFromTick for the
// tick, a direct repaint for the user's own actions.
void DualFilterEditorOverlay::followTypes (bool fromTick)
{
    if (! isAttached())
        return;

    const auto content = contentBounds();
    const auto sections = dualFilterSections (content);

    for (int filter = 0; filter < 2; ++filter)
    {
        const int type = filterType (filter);
        if (type == shownTypes[(size_t) filter])
            continue;

        // Stored before the body is marked as changed, because rowLabel and rowDimmed take the
        // type from shownTypes when the captions are drawn again.
        shownTypes[(size_t) filter] = type;
        for (const int column : { Rows::width, Rows::range })
        {
            auto& knob = getKnob (rowOf (filter, column));
            const bool enabled = dualFilterRowEnabled (rowOf (filter, column), type);
            knob.setEnabled (enabled);
            knob.setAlpha (enabled ? 1.0f : dimmedAlpha);
        }

        // Captions and dimmed labels live in the panel's cached body.
        staticContentChanged();
        const auto section = filter == 0 ? sections.filterA : sections.filterB;
        if (fromTick)
            repaintFromTick (section);
        else
            repaint (section);
    }
}

bool DualFilterEditorOverlay::rowDimmed (int row) const
{
    const int filter = dualFilterOfRow (row);
    // Uses the type last shown, not the parameter's present value, so text and knob change their
    // look together in followTypes. Routing rows belong to no filter and are never dimmed.
    return filter >= 0 && ! dualFilterRowEnabled (row, shownTypes[(size_t) filter]);
}

juce::String DualFilterEditorOverlay::rowLabel (int row) const
{
    const int filter = dualFilterOfRow (row);
    return dualFilterRowLabel (row, filter >= 0 ? shownTypes[(size_t) filter] : -1);
}

juce::Colour DualFilterEditorOverlay::rowLabelColour (int row) const
{
    return ThudvaneTheme::textSecondary.withMultipliedAlpha (rowDimmed (row) ? dimmedAlpha : 1.0f);
}

juce::Colour DualFilterEditorOverlay::rowValueColour (int row) const
{
    // Rows 0 to 6 are grey, 7 to 13 orange and the rest cyan, the colours of the section panels
    // they lie in.
    const auto colour = row < Rows::filterB ? ThudvaneTheme::grey
                      : row < Rows::routing ? ThudvaneTheme::orange
                                            : ThudvaneTheme::cyan;
    return colour.withMultipliedAlpha (rowDimmed (row) ? dimmedAlpha : 1.0f);
}

juce::String DualFilterEditorOverlay::rowValueText (int row) const
{
    if (dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row)) != nullptr)
        return choiceText (row);
    return ModuleEditorOverlay::rowValueText (row);
}

// Tells which other part of the panel is drawn from a row's raw value. The link switch governs the
// note in section B, and a filter's settings shape the curves.
juce::Rectangle<int> DualFilterEditorOverlay::rawValueDependentArea (juce::Rectangle<int> content, int row) const
{
    if (row == Rows::linkCutoff)
        return dualFilterLinkedNoteBounds (content);

    const int filter = dualFilterOfRow (row);
    const int column = filter >= 0 ? row - rowOf (filter, 0) : -1;
    // A filter's Mix is left out because curveSettings does not read it, so the graph looks the
    // same at any mix.
    if (filter >= 0 && column != Rows::mix)
        return dualFilterSections (content).graph;
    return {};
}

void DualFilterEditorOverlay::tickWhileOpen()
{
    // A type changed by the host, undo or a preset renames and enables within one tick.
    followTypes (true);
}

//==============================================================================
DualFilterCurveSettings DualFilterEditorOverlay::curveSettings (int filter) const
{
    // Every setting that shapes the curve has to be read here and have its row covered by
    // rawValueDependentArea, or the graph could lag behind its knob.
    DualFilterCurveSettings s;
    s.type = (int) rawValue (rowOf (filter, Rows::type));
    s.cutoffHz = rawValue (rowOf (filter, Rows::cutoff));
    s.resoPercent = rawValue (rowOf (filter, Rows::reso));
    s.width = (int) rawValue (rowOf (filter, Rows::width));
    s.drivePercent = rawValue (rowOf (filter, Rows::drive));
    s.range = (int) rawValue (rowOf (filter, Rows::range));
    return s;
}

double DualFilterEditorOverlay::graphSampleRate() const
{
    // JUCE reports a rate of 0 until the processor has been prepared, and the curve still needs
    // one to be computed with.
    const double rate = processor.getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

void DualFilterEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    const auto sections = dualFilterSections (content);
    // Only the graph's background belongs to the cached body. The curves depend on values that
    // change while the editor is open, so paintLiveContent draws them.
    DualFilterResponseGraph::paintBackground (g, sections.graph);
    drawSectionPanel (g, sections.filterA, "FILTER A", ThudvaneTheme::grey);
    drawSectionPanel (g, sections.filterB, "FILTER B", ThudvaneTheme::orange);
    drawSectionPanel (g, sections.routing, "ROUTING", ThudvaneTheme::cyan);
}

void DualFilterEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    responseGraph.paint (g, dualFilterSections (content).graph, curveSettings (0), curveSettings (1), graphSampleRate());

    if (isCutoffLinked())
    {
        g.setColour (ThudvaneTheme::cyan.withAlpha (0.85f));
        g.setFont (linkedNoteFont);
        TextFitting::drawLine (g, "CUTOFF LINKED", dualFilterLinkedNoteBounds (content), juce::Justification::centredRight);
    }
}

//==============================================================================
void DualFilterEditorOverlay::cutoffKnobChanged (int row)
{
    if (! isAttached())
        return;

    // Read from the parameters themselves: a knob hears of a change before the parameter state's
    // copy of the value does.
    const auto cutoff = [this] (int r)
    {
        auto* parameter = rowParameter (r);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    };

    const int aRow = Rows::cutoff, bRow = Rows::filterB + Rows::cutoff;
    const bool aMoved = row == aRow;
    const float a = cutoff (aRow), b = cutoff (bRow);

    std::optional<float> other;
    // Only the user's own edit of this row moves the other cutoff. When the other knob then
    // follows its parameter, this method runs for that row, fails the test and merely records the
    // values; without the test the two knobs would keep answering each other. Host automation or
    // undo of one cutoff leaves the other alone for the same reason.
    if (editingCutoffRow == row && isCutoffLinked())
        other = dualFilterLinkedCutoff (aMoved ? a : b, aMoved ? lastCutoffA : lastCutoffB, aMoved ? b : a);

    if (other.has_value())
    {
        // Both cutoffs go into the history now, so they land in the edit's own undo step even
        // when it closes before the parameter state's next copy of the moved one.
        const auto prefix = slotParamId (getSlot(), {});
        const int otherRow = aMoved ? bRow : aRow;
        processor.setParameterById (prefix, getRowSpec (row).idSuffix, aMoved ? a : b);
        processor.setParameterById (prefix, getRowSpec (otherRow).idSuffix, *other);
    }

    // Recorded after every change, linked or not, so that the next linked step is measured from
    // where the cutoffs stand now. They are read again because the other one may just have been
    // written, and a value held at a limit must count as it was stored.
    lastCutoffA = cutoff (aRow);
    lastCutoffB = cutoff (bRow);
}

void DualFilterEditorOverlay::editCutoff (int row, juce::RangedAudioParameter& parameter, float value)
{
    // Opened before any value is written, so the edited cutoff and the one that follows it form
    // one undo step.
    processor.beginTransaction (processor.makeGestureTransactionName (&parameter));

    // Only while the editor still shows this parameter is the edit one the link follows.
    const bool shown = isAttached() && rowParameter (row) == &parameter;
    // For the length of this call the row counts as being edited, as it would during a drag, so
    // cutoffKnobChanged lets the link follow. The former row is put back on return, whichever way
    // the method ends.
    const juce::ScopedValueSetter<int> editing (editingCutoffRow, shown ? row : -1);
    // The parameter's ID is already complete, so the prefix stays empty.
    processor.setParameterById ({}, parameter.paramID, value);
}

void DualFilterEditorOverlay::resetRowToDefault (int row, juce::RangedAudioParameter& parameter)
{
    // A cutoff takes the route through editCutoff so that resetting it carries a linked partner
    // along; other rows have no partner.
    if (isCutoffRow (row))
        editCutoff (row, parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    else
        ModuleEditorOverlay::resetRowToDefault (row, parameter);
}

void DualFilterEditorOverlay::showRowValueDialog (int row, const juce::String& parameterId, const juce::String& label)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    // Rows without a link, and an ID that finds no parameter, are left to the base class's dialog.
    if (! isCutoffRow (row) || parameter == nullptr)
    {
        ModuleEditorOverlay::showRowValueDialog (row, parameterId, label);
        return;
    }

    // The dialog's owner is this editor: its answer never outlives the parameter's holder.
    showParamValueDialog (uiHost, *this, processor.apvts, parameterId, label, false,
                          [this, row, parameter] (float value) { editCutoff (row, *parameter, value); });
}

//==============================================================================
bool DualFilterEditorOverlay::pressOnKnob (int row, const juce::MouseEvent& event)
{
    // A dimmed knob takes no clicks at all.
    if (! getKnob (row).isEnabled())
        return true;

    // The press counts as handled even on a row without choices, where showKnobChoiceMenu returns
    // without opening anything.
    if (event.mods.isRightButtonDown())
    {
        showKnobChoiceMenu (row);
        return true;
    }
    return false;
}

void DualFilterEditorOverlay::showKnobChoiceMenu (int row)
{
    if (! isAttached() || row < 0 || row >= getNumRows())
        return;

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row));
    if (choice == nullptr)
        return;

    const auto& order = ChoiceDisplayOrder::dualFilterType;
    // Type rows list their choices in the order their knobs step through them; other choice rows
    // keep the stored order.
    const auto items = isTypeRow (row) ? choiceMenuItems (choice->choices, choice->getIndex(), order.data(), (int) order.size())
                                       : choiceMenuItems (choice->choices, choice->getIndex());

    juce::PopupMenu menu;
    for (const auto& item : items)
        menu.addItem (item.itemId, item.text, true, item.ticked);

    // The answer goes to the parameter pressed, whatever the editor shows by then.
    uiHost.showMenu (*this, std::move (menu), nullptr, [this, choice] (int result)
    {
        // Zero means the menu was dismissed, and then not even an undo step is begun.
        if (result <= 0)
            return;

        processor.beginTransaction (processor.makeGestureTransactionName (choice));
        // Item IDs are one above the choice index, so a result of 5 selects choice 4, whatever
        // order the menu was shown in.
        processor.setParameterById ({}, choice->paramID, (float) (result - 1));
        // Updates captions and dimming without waiting for the next tick. If the editor has let go
        // of its slot meanwhile, followTypes returns at once.
        followTypes (false);
    });
}

//==============================================================================
void DualFilterEditorOverlay::swapAB()
{
    if (! isAttached())
        return;

    // One transaction encloses all the writes below, so a single undo takes back the whole swap.
    processor.beginTransaction ("Dual Filter: Swap A/B");
    const auto prefix = slotParamId (getSlot(), {});

    for (const auto* setting : swappedSettings)
    {
        const juce::String nameA = juce::String ("dualFilterA") + setting, nameB = juce::String ("dualFilterB") + setting;
        auto* a = processor.apvts.getParameter (prefix + nameA);
        auto* b = processor.apvts.getParameter (prefix + nameB);
        // A pair is exchanged whole or not at all, so neither filter ends up with a copied value
        // whose counterpart was lost.
        if (a == nullptr || b == nullptr)
            continue;

        // Both values are taken before either is written. Reading B after writing A into it would
        // give A's value back, and both filters would end up the same.
        const float valueA = a->convertFrom0to1 (a->getValue()), valueB = b->convertFrom0to1 (b->getValue());
        // Nothing here sets editingCutoffRow, so with the cutoffs linked these writes do not pull
        // the other cutoff along and 1000 and 500 Hz simply change places.
        processor.setParameterById (prefix, nameA, valueB);
        processor.setParameterById (prefix, nameB, valueA);
    }

    followTypes (false);
}
} // namespace Thudvane

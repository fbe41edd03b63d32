/*
 * Binds the matrix rows to their parameters and keeps lists, captions and painted cells in step
 * with changes made elsewhere. refresh() drives this: it compares live parameter values with
 * cached ones, then rebuilds, reselects or repaints just what differs. The row controls sit in the
 * scrolled content, which hands its painting and clicks back to the section. Edits go out through
 * the processor, and the range dialog writes both the destination's own value and the row's
 * amount. DestModule holds 0 for no module and slot + 1 for a slot, while DestParam holds a row of
 * the destination table.
 */
#include "editor/ModulationMatrixSection.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulatorPlots.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace ModLayout = Thudvane::ModulationLayout;
namespace Matrix = Thudvane::ModulationMatrix;
using Thudvane::modRowParamId;

namespace
{
constexpr int kMasterModule = ModuleEngine::masterDestination;
constexpr int kUtilityKind = static_cast<int> (Thudvane::ModuleKind::utility);
constexpr int kEqKind = static_cast<int> (Thudvane::ModuleKind::eq);
} // namespace

//==============================================================================
void ModulationMatrixSection::Content::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the rows' knobs are handled by the shared controls; a press on the bare content
    // is aimed at a painted cell, polarity or range.
    if (e.eventComponent != this)
        section.controls.knobMouseDown (e, *this);
    else
        section.contentClicked (e.getPosition());
}

void ModulationMatrixSection::Content::paint (juce::Graphics& g)
{
    section.paintRows (g);
}

//==============================================================================
ModulationMatrixSection::ModulationMatrixSection (Thudvane::ModulationControls& controlsToUse, const juce::StringArray& labels)
    : ModulationSection (controlsToUse, ModLayout::matrixSection()), moduleLabels (labels)
{
    // The band limit of -2 is one readRowTarget() cannot return, so no row matches its cache until
    // a list has been built for it.
    for (auto& target : cachedTargets)
        target = { -1, -1, -1, -2, -1 };
    // No stored source is -1, so the first refresh() selects the current source in each box;
    // buildRow() only fills the lists.
    cachedSources.fill (-1);
    for (auto& painted : paintedRows)
        painted.fill (-1.0e9f);

    controls.makePill (midiSwitch, "midiMode", "On", "Bypass", midiAttachment, *this);

    addAndMakeVisible (viewport);
    // The viewport must not delete the content, which is a member of this section.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);

    for (int row = 0; row < Matrix::numRows; ++row)
        buildRow (row);

    // Needs all the rows built, as it reaches into the controls of every one.
    resized();

    // Notes played before the panel opened do not light the lamp.
    lastNoteCounter = controls.processor.display().noteOnCount();

    updateVisibleRows();
    refresh();
}

void ModulationMatrixSection::buildRow (int row)
{
    auto& r = rows[(size_t) row];

    auto& sourceBox = controls.makeCombo (r.sourceBox, {}, content);
    auto& moduleBox = controls.makeCombo (r.moduleBox, {}, content);
    auto& destinationBox = controls.makeCombo (r.destinationBox, {}, content);

    // Filled before onChange is set, and selected later by refresh() without notification, so
    // building a row writes no source.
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
        // An ID of 0 means that nothing is selected, which must not be stored as a source of -1.
        if (const int id = rows[(size_t) row].sourceBox->getSelectedId(); id > 0)
            controls.writeParameter (modRowParamId (row, "Src"), (float) (id - 1));
    };

    // This attachment maps the parameter's range onto item positions, not IDs, so the list must be
    // complete before it is created and its order must stay None, the slots, Master.
    r.moduleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        controls.processor.apvts, modRowParamId (row, "DestModule"), moduleBox);

    destinationBox.onChange = [this, row]
    {
        if (const int id = rows[(size_t) row].destinationBox->getSelectedId(); id > 0)
            controls.writeParameter (modRowParamId (row, "DestParam"), (float) (id - 1));
    };

    // Comes after onChange is set: if the stored destination does not fit the module, the rebuild
    // selects another one and relies on onChange to store it.
    rebuildDestinationList (row);

    r.amountKnob = controls.makeKnob (modRowParamId (row, "Amount"), "Amt", juce::Slider::LinearHorizontal,
                                      ThudvaneTheme::accent, content);
    r.mixKnob = controls.makeKnob (modRowParamId (row, "Mix"), "Mix", juce::Slider::RotaryVerticalDrag, ThudvaneTheme::grey,
                                   content);
}

void ModulationMatrixSection::resized()
{
    Thudvane::placeControl (*midiSwitch, local (ModLayout::midiSwitch()), {});
    viewport.setBounds (local (ModLayout::matrixViewport()));
    // Counts from the parameters, because visibleRows is still -1 when the constructor first gets
    // here.
    content.setSize (ModLayout::matrixContentWidth, ModLayout::matrixRowHeight * countVisibleRows());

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
void ModulationMatrixSection::setModuleLabels (const juce::StringArray& labels)
{
    // Only stored here; the next refresh() brings the labels into the boxes through
    // applyModuleLabels().
    moduleLabels = labels;
}

void ModulationMatrixSection::refresh()
{
    const int counter = controls.processor.display().noteOnCount();
    // Any difference counts as one new note, so several notes between two calls give a single
    // flash.
    const bool newNote = counter != lastNoteCounter;
    lastNoteCounter = counter;

    if (const float flash = Thudvane::ModulatorPlots::nextNoteFlash (noteFlash, newNote); flash != noteFlash)
    {
        noteFlash = flash;
        repaintPanelArea (ModLayout::noteLampArea());
    }

    // The comparison covers the slot's kind, sub-kind and band limit, so changing the module in a
    // slot also rebuilds the lists of the rows aimed at it. It runs before repaintChangedRows(),
    // as a rebuild can store a new destination.
    for (int row = 0; row < Matrix::numRows; ++row)
        if (readRowTarget (row) != cachedTargets[(size_t) row])
            rebuildDestinationList (row);

    for (int row = 0; row < Matrix::numRows; ++row)
    {
        const auto i = (size_t) row;
        const int source = (int) controls.rawValue (modRowParamId (row, "Src"));
        if (source != cachedSources[i])
        {
            cachedSources[i] = source;
            // Set without notification, or following a change made elsewhere would write the
            // parameter again.
            rows[i].sourceBox->setSelectedId (source + 1, juce::dontSendNotification);
        }
    }

    if (countVisibleRows() != visibleRows)
        updateVisibleRows();

    applyModuleLabels();
    repaintChangedRows();
}

// A row's band is repainted when its destination's value, amount, polarity, mix or target changed
// since it was last painted.
void ModulationMatrixSection::repaintChangedRows()
{
    for (int row = 0; row < visibleRows; ++row)
    {
        auto* target = resolveRowTarget (row);
        // The -1 for no target lies outside the normalised 0..1, so gaining or losing a target
        // always differs. The target's own value is included because the range text starts from
        // it.
        const std::array<float, 6> shown { target != nullptr ? target->getValue() : -1.0f,
                                           controls.rawValue (modRowParamId (row, "Amount")),
                                           controls.rawValue (modRowParamId (row, "Bipolar")),
                                           controls.rawValue (modRowParamId (row, "Mix")),
                                           controls.rawValue (modRowParamId (row, "DestModule")),
                                           controls.rawValue (modRowParamId (row, "DestParam")) };

        if (shown != paintedRows[(size_t) row])
        {
            paintedRows[(size_t) row] = shown;
            content.repaint (ModLayout::matrixRowBand (row));
        }
    }
}

int ModulationMatrixSection::countVisibleRows() const
{
    std::array<int, Matrix::numRows> sources {};
    for (int row = 0; row < Matrix::numRows; ++row)
        sources[(size_t) row] = (int) controls.rawValue (modRowParamId (row, "Src"));
    return Matrix::countVisibleRows (sources);
}

ModulationMatrixSection::RowTarget ModulationMatrixSection::readRowTarget (int row) const
{
    // Fields that do not matter for the slot's kind stay -1, so a change of eqBandCount in a slot
    // that holds no EQ causes no rebuild.
    RowTarget target { (int) controls.rawValue (modRowParamId (row, "DestModule")), -1, -1, -1,
                       (int) controls.rawValue (modRowParamId (row, "DestParam")) };
    const int slot = target.destModule - 1;

    // DestModule 1 is slot 0. With no module chosen the slot is -1, and the kind stays -1.
    if (slot >= 0 && slot < Thudvane::kNumSlots)
    {
        target.kind = (int) controls.rawValue (slotParamId (slot, "kind"));
        if (target.kind == kEqKind)
            target.bandLimit = Matrix::eqBandLimit ((int) controls.rawValue (slotParamId (slot, "eqMode")),
                                                    (int) controls.rawValue (slotParamId (slot, "eqBandCount")));
        else if (target.kind == kUtilityKind)
            target.utilKind = (int) controls.rawValue (slotParamId (slot, "utilKind"));
    }

    return target;
}

void ModulationMatrixSection::rebuildDestinationList (int row)
{
    const auto i = (size_t) row;
    const auto target = readRowTarget (row);
    // Stored before the early returns, so a row with nothing to offer also counts as built and is
    // not rebuilt on every refresh.
    cachedTargets[i] = target;

    auto& box = *rows[i].destinationBox;
    // Cleared silently, so DestParam survives while the row is aimed at no module.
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
        // The synchronous notification has already run onChange, so the value is read back into
        // the cache. With the old one left there, the next refresh() would see a difference and
        // rebuild the list again.
        cachedTargets[i].destParam = (int) controls.rawValue (modRowParamId (row, "DestParam"));
    }
}

void ModulationMatrixSection::updateVisibleRows()
{
    visibleRows = countVisibleRows();

    for (int row = 0; row < Matrix::numRows; ++row)
    {
        auto& r = rows[(size_t) row];
        const bool shown = row < visibleRows;
        for (juce::Component* c : { (juce::Component*) r.sourceBox.get(), (juce::Component*) r.moduleBox.get(),
                                    (juce::Component*) r.destinationBox.get(), (juce::Component*) r.amountKnob->slider.get(),
                                    (juce::Component*) r.mixKnob->slider.get() })
            c->setVisible (shown);
    }

    // The content's height sets how far the viewport scrolls, so it has to follow the row count.
    content.setSize (ModLayout::matrixContentWidth, ModLayout::matrixRowHeight * visibleRows);
    content.repaint();
}

void ModulationMatrixSection::applyModuleLabels()
{
    // The closing newline keeps the signature from being empty even without labels, so the first
    // call does not take the early return.
    const auto signature = moduleLabels.joinIntoString ("\n") + "\n";
    if (signature == moduleLabelSignature)
        return;

    moduleLabelSignature = signature;

    for (auto& r : rows)
    {
        // Read first: a box whose shown text no longer matches its item reports no selection.
        auto& box = *r.moduleBox;
        // ID 2 is slot 0. None gives -1 and no selection gives -2, so neither passes the range
        // test below, and their text is left alone.
        const int selectedSlot = box.getSelectedId() - 2;

        for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
            box.changeItemText (slot + 2, moduleLabels[slot]);

        // A changed item text does not change the text a box shows.
        if (selectedSlot >= 0 && selectedSlot < Thudvane::kNumSlots)
            box.setText (moduleLabels[selectedSlot], juce::dontSendNotification);
    }
}

juce::RangedAudioParameter* ModulationMatrixSection::resolveRowTarget (int row, int* destinationRow) const
{
    const int destModule = (int) controls.rawValue (modRowParamId (row, "DestModule"));
    if (destModule < 1 || destModule > Thudvane::kNumSlots)
        return nullptr;

    // Clamped so that callers can index the destination table with it. It is written only once the
    // module is valid, so callers check the returned pointer before using it.
    const int r = juce::jlimit (0, Thudvane::kModDestinationCount - 1, (int) controls.rawValue (modRowParamId (row, "DestParam")));
    if (destinationRow != nullptr)
        *destinationRow = r;

    return controls.processor.display().slotDestination (destModule - 1, r);
}

juce::String ModulationMatrixSection::rangeText (int row) const
{
    int r = 0;
    auto* target = resolveRowTarget (row, &r);
    if (target == nullptr)
        return {};

    const float start = target->getValue();
    // The amount is stored in percent. A start of 0.4 with an amount of -25 ends at 0.4 - 0.25 *
    // 0.4 = 0.3.
    const float end = Matrix::sweepEnd (start, 0.01f * controls.rawValue (modRowParamId (row, "Amount")));
    // Converted to real units only after the sweep is worked out, so on a skewed range the end
    // follows the parameter's own curve.
    return Matrix::formatRangeText (target->convertFrom0to1 (start), target->convertFrom0to1 (end),
                                    Matrix::rangeUnit (Thudvane::kModDestinations[r].label));
}

//==============================================================================
void ModulationMatrixSection::mouseDown (const juce::MouseEvent& e)
{
    // The pill takes no clicks itself: the section toggles it.
    if (e.eventComponent == this && midiSwitch->getBounds().contains (e.getPosition()))
        controls.toggleParameter ("midiMode");
}

void ModulationMatrixSection::contentClicked (juce::Point<int> position)
{
    // Clicks below the last shown row give a negative row and do nothing.
    const int row = ModLayout::matrixRowAt (position.y, countVisibleRows());
    if (row < 0)
        return;

    switch (ModLayout::matrixClickAt (position.x))
    {
        case ModLayout::MatrixClick::polarity:
            if (auto* bipolar = controls.parameter (modRowParamId (row, "Bipolar")))
            {
                const float toggled = bipolar->getValue() > 0.5f ? 0.0f : 1.0f;
                // Opened before the write, so the toggle belongs to this named transaction.
                controls.processor.beginTransaction ("Toggle modulation polarity");
                controls.processor.setParameterById (Thudvane::modRowPrefix (row), "Bipolar", toggled);
                // Repainted at once, without waiting for refresh() to notice the change.
                content.repaint (ModLayout::matrixRowBand (row));
            }
            break;

        case ModLayout::MatrixClick::range:
            showRangeEntryDialog (row);
            break;

        case ModLayout::MatrixClick::none:
            break;
    }
}

void ModulationMatrixSection::showRangeEntryDialog (int row)
{
    int r = 0;
    auto* target = resolveRowTarget (row, &r);
    if (target == nullptr)
        return;

    const float start = target->getValue();
    const float end = Matrix::sweepEnd (start, 0.01f * controls.rawValue (modRowParamId (row, "Amount")));
    // The offered texts are kept as strings, and the callback compares the answers with them to
    // tell whether anything was edited.
    const auto startText = Thudvane::trimmedModulationValue (target->convertFrom0to1 (start));
    const auto endText = Thudvane::trimmedModulationValue (target->convertFrom0to1 (end));

    Thudvane::DialogRequest request;
    request.title = "Modulation range";
    request.message = juce::String (Thudvane::kModDestinations[r].label) + " -- exact start / end value the modulation sweeps between:";
    request.textFields.push_back ({ "start", startText, "Start (knob value):", false });
    request.textFields.push_back ({ "end", endText, "End (at full modulation):", false });
    request.addConfirmAndCancel ("Apply");
    request.submitOnReturn = { "start", "end" };

    // The callback holds the row number and not the parameter, as the target is looked up afresh
    // when the answer arrives.
    controls.uiHost.showDialog (*this, std::move (request), [this, row, startText, endText] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto s = answer.text ("start").trim();
        const auto t = answer.text ("end").trim();
        // Confirming unchanged text leaves both values alone, where reading it back could shift
        // them by whatever the text had rounded off. If one field was edited, both are read from
        // their text.
        if (s.isEmpty() || t.isEmpty() || (s == startText && t == endText))
            return;

        // Text that is no number is a mistake, not a request for 0.
        if (! Thudvane::startsWithNumber (s) || ! Thudvane::startsWithNumber (t))
            return;

        // The row may have been pointed elsewhere while the dialog was open.
        auto* destination = resolveRowTarget (row);
        if (destination == nullptr)
            return;

        // getValueForText() returns a normalised value, so the limits are 0 and 1 whatever the
        // parameter's unit.
        const float startValue = juce::jlimit (0.0f, 1.0f, destination->getValueForText (s));
        const float endValue = juce::jlimit (0.0f, 1.0f, destination->getValueForText (t));
        // A start of 0.2 and an end of 0.6 give 0.4 / 0.8 = 0.5, stored as 50 percent.
        const float amount = juce::jlimit (-100.0f, 100.0f, Matrix::amountForRange (startValue, endValue) * 100.0f);

        controls.processor.beginTransaction ("Set modulation range");
        // A sweep starts from the destination's current value, so an exact start can only be had
        // by moving the destination itself. Both writes fall in one transaction, as the amount is
        // right only together with this start.
        controls.processor.setParameterById ({}, destination->paramID, destination->convertFrom0to1 (startValue));
        controls.processor.setParameterById (Thudvane::modRowPrefix (row), "Amount", amount);
        content.repaint (ModLayout::matrixRowBand (row));
    });
}

//==============================================================================
void ModulationMatrixSection::paint (juce::Graphics& g)
{
    usePanelCoordinates (g);
    const Thudvane::TextFitting::ContainerScope texts (panelArea());

    // Only the lamp is painted here; the rows are drawn by the content, so a flash does not redraw
    // them.
    if (g.clipRegionIntersects (ModLayout::noteLampArea()))
        Thudvane::ModulationPainting::drawNoteLamp (g, noteFlash);
}

void ModulationMatrixSection::paintRows (juce::Graphics& g)
{
    const Thudvane::TextFitting::ContainerScope texts (content.getLocalBounds());
    for (int row = 0; row < visibleRows; ++row)
    {
        // Skipping rows outside the clip avoids looking up their target and building their range
        // text, so repainting one band stays cheap.
        if (! g.clipRegionIntersects (ModLayout::matrixRowBand (row)))
            continue;

        const auto& mix = *rows[(size_t) row].mixKnob->slider;
        // The knob is drawn at its drawn bounds, which can be smaller than the slider's own, since
        // those are enlarged to take presses.
        Thudvane::ModulationPainting::drawMatrixRow (g, row, content.getWidth(),
                                                     controls.rawValue (modRowParamId (row, "Bipolar")) > 0.5f,
                                                     rangeText (row), Thudvane::drawnBoundsOf (mix), mix.getValue());
    }
}

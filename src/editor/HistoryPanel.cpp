/*
 * Shows the processor's undo history and pinned snapshots as a clickable list. A timer compares a
 * text signature of the current state with the last one and triggers layout and repaint only on a
 * difference, which also catches changes made outside the panel. Painting and clicks build their
 * rows through the same layout functions. Reads of the history take the processor's patch lock,
 * and dialogs and menus answer through callbacks that first check the panel still exists.
 */
#include "editor/HistoryPanel.h"

#include "editor/SidePanelDrawing.h"
#include "ui/ThudvaneTheme.h"
#include "processor/PluginProcessor.h"

namespace HistoryRows = Thudvane::HistoryLayout;

namespace
{
constexpr int timerHz = 10;
constexpr float chevronOffset = 40.0f; // from the right edge
const juce::String nameField { "name" };

enum PinMenuItem
{
    // Starts at 1 because a PopupMenu reports 0 when it closes without a choice.
    restoreItem = 1,
    renameItem,
    removeItem
};
} // namespace

HistoryPanel::HistoryPanel (ThudvaneAudioProcessor& processorToUse, Thudvane::UiHost& host)
    : processor (processorToUse), uiHost (host)
{
    startTimerHz (timerHz);
}

HistoryPanel::~HistoryPanel()
{
    stopTimer();
}

HistoryPanel::Model HistoryPanel::readModel()
{
    // One lock covers all three reads, so the entries, the undo count and the pin names belong to
    // the same moment. timerCallback already holds this lock when it calls here, which works
    // because a juce::CriticalSection can be re-entered by its own thread.
    const juce::ScopedLock patch (processor.patchLock);

    Model model;
    model.entries = processor.history().getHistoryEntries();
    model.undoCount = processor.undoManager.getUndoDescriptions().size();
    for (const auto& pin : processor.history().tree())
        model.pinNames.add (pin.getProperty (Thudvane::StateKeys::pinName).toString());
    return model;
}

int HistoryPanel::getHistoryPanelHeight()
{
    // A collapsed panel is just its heading band, so its height needs no lock.
    if (collapsed)
        return HistoryRows::headerHeight;

    const juce::ScopedLock patch (processor.patchLock);
    return HistoryRows::panelHeight (processor.history().tree().getNumChildren(), processor.history().getHistoryEntries().size(), false);
}

int HistoryPanel::getVisibleHistoryCount()
{
    const juce::ScopedLock patch (processor.patchLock);
    return HistoryRows::visibleEntryCount (processor.history().getHistoryEntries().size());
}

juce::String HistoryPanel::getPinName (int index)
{
    const juce::ScopedLock patch (processor.patchLock);
    // An index out of range gives an empty name, since getChild then returns an invalid tree whose
    // properties are void.
    return processor.history().tree().getChild (index).getProperty (Thudvane::StateKeys::pinName).toString();
}

std::vector<HistoryRow> HistoryPanel::buildHistoryRows()
{
    if (collapsed)
        return {};

    const juce::ScopedLock patch (processor.patchLock);
    return HistoryRows::buildRows (processor.history().tree().getNumChildren(), processor.history().getHistoryEntries().size(), false);
}

void HistoryPanel::contentChanged()
{
    // Layout comes first because the panel's wanted height may have changed; the repaint then
    // follows for the new size. The callback is optional.
    if (onLayoutChanged)
        onLayoutChanged();
    requestRepaint();
}

void HistoryPanel::requestRepaint()
{
    // Counts requests rather than actual paints, since JUCE may merge several repaint calls into
    // one.
    ++repaintRequests;
    repaint();
}

//==============================================================================
void HistoryPanel::timerCallback()
{
    juce::String signature;
    {
        // A host saving or restoring on another thread holds the lock: look again next tick.
        const juce::ScopedTryLock patch (processor.patchLock);
        if (! patch.isLocked())
            return;

        // Has to run before the model is read, so that the signature describes the state after it.
        processor.closePendingTransaction();
        const auto model = readModel();
        // The signature is built under the lock but compared after its release, so the layout
        // callback does not run while this function holds the patch lock.
        signature = HistoryRows::signature (collapsed, model.undoCount, model.entries, model.pinNames);
    }

    if (signature == lastSignature)
        return;

    lastSignature = signature;
    contentChanged();
}

//==============================================================================
void HistoryPanel::showPinNameDialog (int index)
{
    // A negative index asks for a new pin and starts with an empty name; any other index renames
    // that pin and starts with its present name.
    const bool newPin = index < 0;

    Thudvane::DialogRequest request;
    request.title = newPin ? "Pin current state" : "Rename pin";
    request.message = "Name:";
    request.textFields.push_back ({ nameField, newPin ? juce::String() : getPinName (index), {}, false });
    request.addConfirmAndCancel ("OK");
    // Return in the name field closes the dialog with result 1, the only result the callback acts
    // on.
    request.submitOnReturn = { nameField };
    request.submitResult = 1;

    // The answer can arrive after the panel has been deleted; the safe pointer is then null and
    // the answer is dropped.
    juce::Component::SafePointer<HistoryPanel> safeThis (this);
    uiHost.showDialog (*this, std::move (request), [safeThis, index, newPin] (const Thudvane::DialogAnswer& answer)
    {
        if (safeThis == nullptr || answer.result != 1)
            return;

        const auto name = answer.text (nameField).trim();
        if (newPin)
            safeThis->processor.history().addPin (name);
        else
            safeThis->processor.history().renamePin (index, name);

        safeThis->contentChanged();
    });
}

void HistoryPanel::showPinMenu (int index)
{
    juce::PopupMenu menu;
    menu.addItem (restoreItem, "Restore");
    menu.addItem (renameItem, "Rename...");
    menu.addItem (removeItem, "Remove");

    // The menu opens at the pin's row, not at the whole panel.
    juce::Rectangle<int> pinRow;
    // Finds the row's place in the panel by pin index. If no row matches, for example while
    // collapsed, pinRow stays empty.
    for (const auto& row : buildHistoryRows())
        if (row.type == HistoryRow::pin && row.index == index)
            pinRow = { 0, row.y, getWidth(), HistoryRows::rowHeight (HistoryRow::pin) };

    juce::Component::SafePointer<HistoryPanel> safeThis (this);
    uiHost.showMenu (*this, std::move (menu), this, [safeThis, index] (int result)
    {
        if (safeThis == nullptr)
            return;

        // Closing the menu without a choice gives 0 and reaches the default, which changes
        // nothing, though the panel is still refreshed below.
        switch (result)
        {
            case restoreItem: safeThis->processor.history().restorePin (index); break;
            case renameItem: safeThis->showPinNameDialog (index); break;
            case removeItem: safeThis->processor.history().removePin (index); break;
            default: break;
        }

        safeThis->contentChanged();
    }, pinRow);
}

//==============================================================================
void HistoryPanel::mouseMove (const juce::MouseEvent& e)
{
    hoverY = e.getPosition().y;
    requestRepaint();
}

void HistoryPanel::mouseExit (const juce::MouseEvent&)
{
    // -1 stands for no pointer over the panel. It matches no row, as rows start below the heading,
    // and paint tests for it before lighting the pin button.
    hoverY = -1;
    requestRepaint();
}

void HistoryPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    // Tested before the collapsed check below, so a collapsed panel can still be opened again or
    // given a pin.
    if (position.y < HistoryRows::headerHeight)
    {
        // The right 28 pixels add a pin and the rest of the band toggles the list: in a panel 200
        // wide, x = 172 and above adds one.
        if (position.x >= getWidth() - HistoryRows::pinButtonWidth)
        {
            showPinNameDialog (-1);
            return;
        }

        collapsed = ! collapsed;
        contentChanged();
        return;
    }

    if (collapsed)
        return;

    // The rows as they stand now, so the click acts on what is shown.
    const auto rows = buildHistoryRows();
    const auto* row = HistoryRows::findRow (rows, position.y);
    if (row == nullptr)
        return;

    // A step is the number of applied entries, so entry 4 is reached at step 5. entryState then
    // marks that entry as current, because its index plus one equals the undo count.
    if (row->type == HistoryRow::entry)
        processor.history().goToHistoryStep (row->index + 1);
    else if (row->type == HistoryRow::pin)
    {
        // Ctrl-click opens the menu on every platform, not only where it is the popup gesture.
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
            showPinMenu (row->index);
        else
            processor.history().restorePin (row->index);
    }

    // Only a repaint is requested here. If the click changed the history, the next timer tick sees
    // a new signature and updates the layout too.
    requestRepaint();
}

//==============================================================================
bool HistoryPanel::isHovered (const HistoryRow& row) const noexcept
{
    // The band is half-open like the one in findRow, so the highlighted row is the one a click
    // would hit.
    return hoverY >= row.y && hoverY < row.y + HistoryRows::rowHeight (row.type);
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const auto widthF = (float) width;

    g.fillAll (Thudvane::SidePanel::background);

    // Heading band: dot, title, chevron and the pin button.
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.fillRect (0, 0, width, HistoryRows::headerHeight);
    g.setColour (ThudvaneTheme::amber);
    g.fillEllipse (10.0f, 10.0f, 6.0f, 6.0f);
    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.85f));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText ("HISTORY", 22, 0, std::max (0, width - 22), HistoryRows::headerHeight, juce::Justification::centredLeft, true);

    Thudvane::SidePanel::drawChevron (g, widthF - chevronOffset, 13.0f, collapsed);

    // The drawn button is 20 pixels wide and ends 6 short of the edge, so it lies inside the wider
    // strip that mouseDown accepts.
    const juce::Rectangle<float> pinButton (widthF - 26.0f, 4.0f, 20.0f, 18.0f);
    // The button brightens with the pointer anywhere in the heading, not only over the button
    // itself.
    const bool overHeading = hoverY >= 0 && hoverY < HistoryRows::headerHeight;
    g.setColour (juce::Colours::white.withAlpha (overHeading ? 0.14f : 0.07f));
    g.fillRoundedRectangle (pinButton, 4.0f);
    g.setColour (ThudvaneTheme::accent);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText ("+", pinButton, juce::Justification::centred, false);

    if (collapsed)
        return;

    // One snapshot serves the whole list, and the lock is released before the rows are drawn. The
    // rows below are built from its sizes, so each row index fits its arrays even if the history
    // changes meanwhile.
    const auto model = readModel();
    if (model.entries.isEmpty() && model.pinNames.isEmpty())
    {
        // The hint keeps its line breaks (a single-line draw would run them together).
        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.55f));
        g.setFont (juce::Font (10.5f, juce::Font::plain));
        g.drawFittedText (HistoryRows::emptyHint(), 10, 32, width - 16, 40, juce::Justification::topLeft, 3, 1.0f);
        return;
    }

    for (const auto& row : HistoryRows::buildRows (model.pinNames.size(), model.entries.size(), false))
    {
        switch (row.type)
        {
            case HistoryRow::entry:
                paintEntry (g, row, model);
                break;

            case HistoryRow::heading:
                g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.8f));
                g.setFont (juce::Font (8.5f, juce::Font::bold));
                g.drawText ("PINNED", 11, row.y, std::max (0, width - 22), HistoryRows::rowHeight (row.type),
                            juce::Justification::centredLeft, true);
                break;

            case HistoryRow::pin:
                paintPin (g, row, model);
                break;

            case HistoryRow::divider:
                g.setColour (juce::Colours::white.withAlpha (0.09f));
                // The divider row is 7 pixels tall, so an offset of 3 puts the line in its middle.
                g.drawHorizontalLine (row.y + 3, 8.0f, widthF - 8.0f);
                break;

            default:
                break;
        }
    }
}

void HistoryPanel::paintEntry (juce::Graphics& g, const HistoryRow& row, const Model& model)
{
    const int width = getWidth();
    const int height = HistoryRows::rowHeight (row.type);
    const auto state = HistoryRows::entryState (row.index, model.undoCount);

    // The current entry keeps its tint and its bar of at most 3 pixels at the left edge even under
    // the pointer; the hover shade is drawn only for the others.
    if (state == HistoryRows::EntryState::current)
    {
        g.setColour (ThudvaneTheme::accent.withAlpha (0.16f));
        g.fillRect (0, row.y, width, height);
        g.setColour (ThudvaneTheme::accent);
        g.fillRect (0, row.y, std::min (width, 3), height);
        g.setColour (ThudvaneTheme::textPrimary);
    }
    else
    {
        if (isHovered (row))
        {
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (0, row.y, width, height);
        }

        // Undone entries are dimmed but stay listed, since a click can still go to them.
        g.setColour (state == HistoryRows::EntryState::undone ? ThudvaneTheme::textSecondary.withAlpha (0.45f)
                                                         : ThudvaneTheme::textSecondary);
    }

    g.setFont (juce::Font (11.0f, juce::Font::plain));
    // The text starts at 11 and is 17 narrower than the panel, leaving 6 pixels on the right. The
    // max keeps the width from going negative in a very narrow panel.
    g.drawText (model.entries[row.index], 11, row.y, std::max (0, width - 17), height,
                juce::Justification::centredLeft, true);
}

void HistoryPanel::paintPin (juce::Graphics& g, const HistoryRow& row, const Model& model)
{
    const int width = getWidth();
    const int height = HistoryRows::rowHeight (row.type);

    if (isHovered (row))
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (0, row.y, width, height);
    }

    g.setColour (ThudvaneTheme::accent);
    // A 5-pixel dot placed 7.5 below the row's top is centred in its 20 pixels.
    g.fillEllipse (9.0f, (float) row.y + 7.5f, 5.0f, 5.0f);
    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (11.0f, juce::Font::plain));
    // Starts at 20 to clear the dot, which ends at 14, and leaves the same 6-pixel right margin as
    // the entries.
    g.drawText (model.pinNames[row.index], 20, row.y, std::max (0, width - 26), height,
                juce::Justification::centredLeft, true);
}

#include "PluginProcessor.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"

#include <algorithm>

// Parameter gestures name the open transaction; the commit step closes it. Everything but the
// value callback runs on the message thread, where the undo manager lives.

namespace
{
constexpr int kMaxTransactionNameLength = 64;

// The slot number of a slot parameter ID ("m" + slot + "_" + name), or -1. The number is read the
// way a C library reads an integer: leading white space, an optional sign, leading digits, 0 when
// there are none. A number that is no slot makes the parameter count as a global one.
int slotOfParameterId (const juce::String& id)
{
    const int underscore = id.indexOfChar ('_');
    if (! id.startsWithChar ('m') || underscore < 0)
        return -1;

    const auto number = id.substring (1, underscore);
    auto text = number.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = (text.getAndAdvance() == '-');

    long long value = 0;
    while (text.isDigit() && value <= ThudvaneAudioProcessor::numSlots)
        value = value * 10 + (text.getAndAdvance() - '0');

    if (negative)
        value = -value;

    return value >= 0 && value < ThudvaneAudioProcessor::numSlots ? (int) value : -1;
}

// Gives the open transaction the name of the last changed parameter when a change is pending and
// the transaction has none yet; the pending flag is consumed either way.
void nameOpenTransactionAfterLastChange (ThudvaneAudioProcessor& processor)
{
    auto& undoManager = processor.undoManager;
    if (processor.parameterChangedFlag.exchange (false) && undoManager.getCurrentTransactionName().isEmpty())
    {
        const int index = processor.lastChangedParameterIndex.load();
        const auto& parameters = processor.getParameters();

        if ((unsigned int) index < (unsigned int) parameters.size())
            undoManager.setCurrentTransactionName (processor.makeGestureTransactionName (parameters[index]));
    }
}
} // namespace

juce::String ThudvaneAudioProcessor::makeGestureTransactionName (const juce::AudioProcessorParameter* parameter)
{
    if (parameter == nullptr)
        return "Edit";

    const auto name = parameter->getName (kMaxTransactionNameLength);

    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
    {
        const int slot = slotOfParameterId (withId->paramID);

        if (slot >= 0)
        {
            auto shortName = name.fromFirstOccurrenceOf (": ", false, false).trim();
            if (shortName.isEmpty())
                shortName = name;

            return getModuleLabel (slot) + " - " + shortName;
        }
    }

    return name;
}

void ThudvaneAudioProcessor::parameterValueChanged (int parameterIndex, float)
{
    parameterStateFlush.noteChange();
    storeSlotValue (parameterIndex);

    if ((unsigned int) parameterIndex < (unsigned int) Thudvane::kNumParameters)
    {
        const int block = std::min (parameterIndex / Thudvane::kParamsPerSlot, numSlots);
        parameterChangeCounts[(size_t) block].fetch_add (1, std::memory_order_relaxed);
    }

    notePatchChange();

    lastChangedParameterIndex.exchange (parameterIndex);
    parameterChangedFlag.exchange (true);
}

void ThudvaneAudioProcessor::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! gestureIsStarting)
        return;

    // A gesture that the host drives arrives on another thread and names nothing.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    const auto& parameters = getParameters();
    if ((unsigned int) parameterIndex >= (unsigned int) parameters.size())
        return;

    // JUCE calls this while holding the parameter's listener lock, which a host restore on another
    // thread may need while it holds the patch lock: waiting here could deadlock. While a restore
    // runs the gesture simply goes unnamed (the restore clears the history anyway).
    const juce::ScopedTryLock patch (patchLock);
    if (! patch.isLocked())
        return;

    const auto name = makeGestureTransactionName (parameters[parameterIndex]);

    if (undoManager.getNumActionsInCurrentTransaction() > 0)
        undoManager.beginNewTransaction (name);
    else
        undoManager.setCurrentTransactionName (name);
}

void ThudvaneAudioProcessor::closePendingTransaction()
{
    // A drag in progress keeps its transaction open.
    if (isMouseButtonDown != nullptr && isMouseButtonDown())
        return;

    const juce::ScopedLock patch (patchLock);

    // The parameter state copies values into its tree on its own timer, so the last value changed
    // may not have reached the history yet: it belongs to the step being closed (the end of a drag),
    // not to whatever comes next.
    if (parameterChangedFlag.load())
    {
        const int index = lastChangedParameterIndex.load();
        const auto& parameters = getParameters();
        if ((unsigned int) index < (unsigned int) parameters.size())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]))
                copyParameterIntoTree (*ranged);
    }

    if (undoManager.getNumActionsInCurrentTransaction() == 0)
        return;

    nameOpenTransactionAfterLastChange (*this);
    undoManager.beginNewTransaction();
}

void ThudvaneAudioProcessor::nameUnnamedTransaction (const juce::ValueTree& parameterEntry)
{
    // Only edits recorded on the message thread are named here; restores and undo or redo replaying
    // the history are not edits of their own. A host may restore the state on another thread, and
    // the restore flag is written under the patch lock: it is read only once the lock is held.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const juce::ScopedTryLock patch (patchLock);
    if (! patch.isLocked() || layoutStore.restoring || undoManager.isPerformingUndoRedo())
        return;

    // Only a transaction the value joins: before its first action the manager reports the name of
    // the transaction before it, and the new one's name (a named edit's) cannot be read.
    if (undoManager.getNumActionsInCurrentTransaction() == 0 || undoManager.getCurrentTransactionName().isNotEmpty())
        return;

    if (auto* parameter = apvts.getParameter (parameterEntry.getProperty (Thudvane::StateKeys::paramId).toString()))
        undoManager.setCurrentTransactionName (makeGestureTransactionName (parameter));
}

bool ThudvaneAudioProcessor::undo()
{
    const juce::ScopedLock patch (patchLock);
    closePendingTransaction();
    return undoManager.undo();
}

bool ThudvaneAudioProcessor::redo()
{
    const juce::ScopedLock patch (patchLock);
    closePendingTransaction();
    return undoManager.redo();
}

void ThudvaneAudioProcessor::beginTransaction (const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);

    // Views open their named edits at mouse-down, when the commit step would still wait. Parameter
    // changes already recorded without a name get theirs first, as the commit step would give them.
    if (undoManager.getNumActionsInCurrentTransaction() > 0)
        nameOpenTransactionAfterLastChange (*this);

    undoManager.beginNewTransaction (name);
}

void ThudvaneAudioProcessor::setTransactionName (const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);
    undoManager.setCurrentTransactionName (name);
}

void ThudvaneAudioProcessor::runHousekeeping()
{
    closePendingTransaction();
    retiredObjects.releaseUnused();
}

#pragma once

#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

// Small conveniences shared by the processor tests.
class PatchTest : public ProcessorTest
{
protected:
    // Sets a parameter by its real value, as the editor or the host would.
    void setParameter (const juce::String& id, float realValue)
    {
        auto* parameter = param (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    void setSlotParameter (int slot, const char* name, float realValue) { setParameter (slotParamId (slot, name), realValue); }

    float slotValue (int slot, const char* name) const { return rawValue (slotParamId (slot, name)); }

    // What the parameter state's own timer does later: copy the values into its tree, which
    // records them in the open transaction.
    void flushParameters() { processor->apvts.copyState(); }

    juce::UndoManager& undo() { return processor->undoManager; }

    juce::var layout (const juce::Identifier& key) const { return processor->layoutTree.getProperty (key); }
};

#pragma once

#include "overlays/EqEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"

#include <memory>

// What the EQ editor's tests share: an EQ module in slot 3 (titled "M4"), its parameter IDs, and
// an editor opened on it at a given size.
namespace Thudvane::Testing
{
class EqEditorFixture : public GuiTest
{
protected:
    static constexpr int slot = 3;

    juce::String id (const char* name) const { return slotParamId (slot, name); }
    juce::String bandId (const char* field, int band) const { return slotParamId (slot, eqBandParameterName (field, band)); }

    void makeEq (bool easy, int bandCount)
    {
        setParam (id ("kind"), (float) ModuleKind::eq);
        setParam (id ("eqMode"), easy ? 1.0f : 0.0f);
        setParam (id ("eqBandCount"), (float) bandCount);
    }

    void setBand (int band, int type, float frequency, float gain = 0.0f)
    {
        setParam (bandId ("eqType", band), (float) type);
        setParam (bandId ("eqFreq", band), frequency);
        setParam (bandId ("eqGain", band), gain);
    }

    std::unique_ptr<EqEditorOverlay> open (int width = 1080, int height = 620)
    {
        auto overlay = std::make_unique<EqEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }
};
} // namespace Thudvane::Testing

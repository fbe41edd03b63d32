#pragma once

#include "ParameterSpec.h"

// The parameter family tables, one row per parameter in creation order. The loops that repeat a
// family (EQ bands, PhatFilter stages, envelopes, LFOs, modulation rows) and the defaults that
// depend on the slot, band or stage are applied by the layout (ParameterLayout.cpp).

namespace Thudvane
{

extern const ParamSpec kSlotHeadParams[15];
extern const ParamSpec kEqBandFields[9];
extern const ParamSpec kEqMainParams[5];
extern const ParamSpec kDynamicsParams[20];
extern const ParamSpec kBasicUtilityParams[39];
extern const ParamSpec kSampleUtilityParams[27];
extern const ParamSpec kClipAndBandpassParams[16];
extern const ParamSpec kPhatStageFields[4];
extern const ParamSpec kPhatTailParams[12];
extern const ParamSpec kAutoFilterParams[34];
extern const ParamSpec kDualFilterParams[17];
extern const ParamSpec kRemainingUtilityParams[57];
extern const ParamSpec kMasterParams[6];
extern const ParamSpec kMacroField[1];
extern const ParamSpec kPadParams[2];
extern const ParamSpec kEnvelopeFields[7];
extern const ParamSpec kLfoFields[8];
extern const ParamSpec kModRowFields[6];

} // namespace Thudvane

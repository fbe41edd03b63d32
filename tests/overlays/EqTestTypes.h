#pragma once

#include "parameters/ModuleTypes.h"

// The EQ band types as the ints the editor's functions take, for the EQ editor's tests.
namespace Thudvane::EqTestTypes
{
inline constexpr int bell = (int) EqBandType::bell;
inline constexpr int lowShelf = (int) EqBandType::lowShelf;
inline constexpr int highShelf = (int) EqBandType::highShelf;
inline constexpr int lowPass = (int) EqBandType::lowPass;
inline constexpr int highPass = (int) EqBandType::highPass;
inline constexpr int mShape = (int) EqBandType::mShape;
inline constexpr int mResonator = (int) EqBandType::mResonator;
} // namespace Thudvane::EqTestTypes

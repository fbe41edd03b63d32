#pragma once

#include <string_view>

// The modulation destination table: the one numbering of modulatable slot parameters. A
// modulation row stores a row index of this table; saved states depend on the order.

namespace Thudvane
{

struct ModDestination
{
    int kind;                  // ModuleKind value, or -1 when every kind has the parameter
    int utilKind;              // UtilKind value for a Utility row, else -1
    const char* label;         // also the item text of the "DestParam" choice lists
    const char* parameterName; // slot parameter name the row modulates
};

inline constexpr int kModDestinationCount = 190;

extern const ModDestination kModDestinations[kModDestinationCount];

// The row that modulates the slot parameter of that name (the first, should two share it); -1 when
// none does.
int modulationRowFor (std::string_view parameterName) noexcept;

} // namespace Thudvane

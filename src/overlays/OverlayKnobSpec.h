#pragma once

// One row of a module editor's knob table: which slot parameter a knob edits, what it is called,
// the unit its value box shows and the modulation row a source dropped on it targets.
namespace Thudvane
{
struct OverlayKnobSpec
{
    const char* idSuffix;   // slot parameter name; the knob binds to "m<slot>_<idSuffix>"
    const char* label;      // caption above the knob, and the value dialog's label
    const char* unitSuffix; // appended unchanged to the value text (" dB", "%", " Hz", " ms" or "")
    int modDestRow;         // modulation destination row, -1 when the knob cannot be modulated
};

// A knob that takes modulation: its row is the one the destination table gives its parameter.
OverlayKnobSpec modulatableKnob (const char* idSuffix, const char* label, const char* unitSuffix);

// A knob, pill or choice without modulation.
constexpr OverlayKnobSpec fixedKnob (const char* idSuffix, const char* label, const char* unitSuffix = "")
{
    return { idSuffix, label, unitSuffix, -1 };
}

// A table row drawn and toggled as a two-state pill (value 0 shows offText, 1 shows onText).
struct OverlayPillSpec
{
    int row;
    const char* offText;
    const char* onText;
};
} // namespace Thudvane

#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Every name the saved state and the "LAYOUT" tree use, in one place. Views, the state reader and
// writer and the patch edits spell keys only through these constants.

namespace Thudvane::StateKeys
{
// Tree types.
inline const juce::Identifier stateType { "THUDVANE_STATE" };
inline const juce::Identifier parametersType { "PARAMETERS" };
inline const juce::Identifier layoutType { "LAYOUT" };
inline const juce::Identifier connectionsType { "CONNECTIONS" };
inline const juce::Identifier pinsType { "PINS" };
inline const juce::Identifier pinType { "PIN" };
inline const juce::Identifier paramType { "PARAM" };
inline const juce::Identifier cableType { "C" };

// "PARAM" properties.
inline const juce::Identifier paramId { "id" };
inline const juce::Identifier paramValue { "value" };

// "C" (cable) properties, written in this order.
inline const juce::Identifier cableSource { "src" };
inline const juce::Identifier cableDestination { "dest" };
inline const juce::Identifier cableAmount { "amt" };
inline const juce::Identifier cablePort { "port" };

// "PIN" properties.
inline const juce::Identifier pinName { "name" };
inline const juce::Identifier pinTime { "t" };
} // namespace Thudvane::StateKeys

namespace Thudvane::LayoutKeys
{
// Stems of the per-slot, per-group and per-item keys: the stem is followed directly by the index
// in decimal ("moduleName3", "lfoCurve1").
inline constexpr const char* cardX = "x";
inline constexpr const char* cardY = "y";
inline constexpr const char* collapsed = "collapsed";
inline constexpr const char* locked = "locked";
inline constexpr const char* groupId = "groupId";
inline constexpr const char* groupOutSlot = "groupOutSlot";
inline constexpr const char* moduleName = "moduleName";
inline constexpr const char* groupName = "groupName";
inline constexpr const char* macroName = "macroName";
inline constexpr const char* padAxisName = "padAxisName";
inline constexpr const char* samplePath = "samplePath";
inline constexpr const char* sampleName = "sampleName";

// Drawn curve tables and the curve editor's node strings beside them. The pitch envelope's node
// stem carries "Module" while its table stem does not.
inline constexpr const char* distCurve = "distCurve";
inline constexpr const char* volShaperCurve = "volShaperCurve";
inline constexpr const char* waveshaperCurve = "waveshaperCurve";
inline constexpr const char* sampleAmpEnvCurve = "sampleAmpEnvCurve";
inline constexpr const char* samplePitchEnvCurve = "samplePitchEnvCurve";
inline constexpr const char* pitchEnvCurve = "pitchEnvCurve";
inline constexpr const char* lfoCurve = "lfoCurve";
inline constexpr const char* distCurveNodes = "distCurveNodes";
inline constexpr const char* volShaperCurveNodes = "volShaperCurveNodes";
inline constexpr const char* waveshaperCurveNodes = "waveshaperCurveNodes";
inline constexpr const char* sampleAmpEnvCurveNodes = "sampleAmpEnvCurveNodes";
inline constexpr const char* samplePitchEnvCurveNodes = "samplePitchEnvCurveNodes";
inline constexpr const char* pitchEnvModuleCurveNodes = "pitchEnvModuleCurveNodes";
inline constexpr const char* lfoCurveNodes = "lfoCurveNodes";

// "eqBandCollapsed<slot>_<band>" takes two indices.
inline constexpr const char* eqBandCollapsed = "eqBandCollapsed";

// Keys without an index.
inline const juce::Identifier outputX { "outputX" };
inline const juce::Identifier outputY { "outputY" };
inline const juce::Identifier audioInX { "audioInX" };
inline const juce::Identifier audioInY { "audioInY" };
inline const juce::Identifier outputCollapsed { "outputCollapsed" };
inline const juce::Identifier recentModules { "recentModules" };
inline const juce::Identifier favoriteModules { "favoriteModules" };
inline const juce::Identifier collapsedPaletteCategories { "collapsedPaletteCategories" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier editorWidth { "editorWidth" };
inline const juce::Identifier editorHeight { "editorHeight" };
inline const juce::Identifier paletteCollapsed { "paletteCollapsed" };
inline const juce::Identifier rightPanelCollapsed { "rightPanelCollapsed" };
inline const juce::Identifier modPanelCollapsed { "modPanelCollapsed" };
inline const juce::Identifier projectNotes { "projectNotes" };

// The stem followed by the index in decimal.
juce::Identifier indexedKey (const char* stem, int index);

// "eqBandCollapsed<slot>_<band>".
juce::Identifier eqBandCollapsedKey (int slot, int band);
} // namespace Thudvane::LayoutKeys

namespace Thudvane
{
// The index that follows the stem in a key, or -1: the rest after the stem must be a non-empty run
// of decimal digits whose value is below the limit. A long digit run never wraps into range.
int parseIndexedKey (const juce::Identifier& key, const char* stem, int limit);
} // namespace Thudvane

#pragma once

#include "processor/StateKeys.h"

// Element and attribute names of preset files, the favourites file and bank files. Preset files
// are the saved state tree in XML form: the state's own names come from StateKeys.h.
namespace Thudvane::PresetKeys
{
// Metadata on the root element of a preset file.
inline constexpr const char* artist = "artist";
inline constexpr const char* genre = "genre";
inline constexpr const char* tags = "tags";
// Older files kept their notes on the root and named the folder they belonged to.
inline constexpr const char* legacyNotes = "notes";
inline constexpr const char* legacyBank = "bank";

// Bank files.
inline constexpr const char* bankTag = "THUDVANE_BANK";
inline constexpr const char* bankPresetTag = "PRESET";
inline constexpr const char* bankSamplesTag = "SAMPLES";
inline constexpr const char* bankSampleTag = "SAMPLE";
inline constexpr const char* bankName = "name";
inline constexpr const char* bankSampleData = "data";
inline constexpr const char* bankFileExtension = ".tvane-bank";

// Files and folders inside the application folder.
inline constexpr const char* presetsFolder = "Presets";
inline constexpr const char* samplesFolder = "Samples";
inline constexpr const char* favouritesFile = "favorites.txt";
inline constexpr const char* presetExtension = ".xml";
} // namespace Thudvane::PresetKeys

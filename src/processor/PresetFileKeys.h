#pragma once

// Element and attribute names of preset files, the favourites file and bank files. Preset files
// are the saved state tree in XML form, so the state's own names appear here too.
namespace Thudvane::PresetKeys
{
inline constexpr const char* stateTag = "THUDVANE_STATE";
inline constexpr const char* layoutTag = "LAYOUT";
inline constexpr const char* projectNotes = "projectNotes";
inline constexpr const char* samplePathPrefix = "samplePath";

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

#pragma once

// The VST3 and Audio Unit builds share all code; the one behavioural difference is MIDI input.
// THUDVANE_AUDIO_UNIT_FLAVOUR is set by the Audio Unit build (and by the test preset that checks it).

namespace Thudvane
{

enum class PluginFlavour { vst3, audioUnit };

#if THUDVANE_AUDIO_UNIT_FLAVOUR
inline constexpr PluginFlavour kBuildFlavour = PluginFlavour::audioUnit;
#else
inline constexpr PluginFlavour kBuildFlavour = PluginFlavour::vst3;
#endif

constexpr bool flavourAcceptsMidi (PluginFlavour flavour) noexcept
{
    return flavour == PluginFlavour::vst3;
}

} // namespace Thudvane

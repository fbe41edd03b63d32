#pragma once

#include "processor/LayoutStore.h"
#include "processor/ReleasePool.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class ModuleEngine;

// The slots' samples: the library they are copied into, their decoding, and the store that keeps
// them for the engine and the views.

namespace Thudvane
{
// A slot keeps at most this much of its file: five minutes at 48 kHz, in at most two channels.
inline constexpr juce::int64 kMaxSampleFrames = 14'400'000;
inline constexpr int kMaxSampleChannels = 2;

// What a file's header may claim. A multichannel file gives its first two channels; counts far
// beyond any real layout only come from broken or hostile headers (JUCE's readers overflow or
// stop making progress on them). Rates cover every rate audio files are made at.
inline constexpr unsigned int kMaxSampleFileChannels = 64;
inline constexpr unsigned int kMaxSampleBitsPerSample = 64;
inline constexpr double kMinSampleRate = 1000.0;
inline constexpr double kMaxSampleRate = 768000.0;

struct DecodedSample
{
    std::shared_ptr<juce::AudioBuffer<float>> buffer;
    double sampleRate = 0.0;
};

// What a reader learnt from a file's header, and the size of the file.
struct SampleHeader
{
    unsigned int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    unsigned int bitsPerSample = 0;
    bool fixedFrameSize = false;  // uncompressed: every frame takes channels x bytes per sample
    juce::int64 fileBytes = 0;
};

// The frames a slot takes from a file with this header, decided before anything is allocated or
// read: 0 (refused) for channels outside 1..64, a sample size outside 1..64 bits, a rate that is
// not a finite number in 1 kHz..768 kHz, or no frames. At most kMaxSampleFrames (or maxFrames, if
// fewer); for uncompressed files no more frames than the file's bytes can hold, whatever the
// header claims.
juce::int64 framesToDecode (const SampleHeader& header, juce::int64 maxFrames = kMaxSampleFrames) noexcept;

// Registers the formats slots load: WAV, AIFF, FLAC, Ogg Vorbis and MP3.
void registerSampleFormats (juce::AudioFormatManager& formats);

// Decodes the first frames and channels of a stream or file. Refuses (empty result) one that no
// format reads, a WAV or AIFF file whose chunks run past its end, a header framesToDecode
// refuses, and a read that fails. Decoders never see the metadata chunks of WAV and AIFF files.
// Non-finite sample values read as 0. A stream's frames can be capped below the slots' cap (the
// fuzz target does, so that headers claiming minutes of audio do not make every input slow).
std::optional<DecodedSample> decodeSampleStream (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                                                 juce::int64 maxFrames = kMaxSampleFrames);
std::optional<DecodedSample> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file);

// True for a stored reference that names a file directly inside the samples folder: no path
// separators or other characters a legal file name drops, and not "." or "..".
bool isPlainLibraryName (const juce::String& reference);

// The library name of a file: legal base name (or "sample"), "_", the first 8 hex digits of the
// MD5 of its bytes, its extension in its own case.
juce::String libraryFileName (const juce::File& source);

// The frames the sample editor's tools measure: from trunc(start x n) (at most the last frame) to
// trunc(end x n), at least one frame; start and end are limited to 0..1.
struct FrameRange
{
    int first = 0;
    int end = 1;
};

FrameRange measuredRange (int numFrames, float start, float end) noexcept;
float peakInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept;
double meanInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept;

//==============================================================================
// Per slot: a decoded buffer shared by pointer with the audio thread, its rate, a display name and
// the stored reference that failed to load. The entries sit under the store's own lock, which the
// audio thread takes only to copy the pointers and rates; the names and missing references are
// written under it too, so views may read them while a host restores on another thread. Edits
// hold the patch lock and keep LAYOUT's "samplePath<slot>" (the library name, or an absolute path
// when the copy into the library failed) and "sampleName<slot>" in line. A replaced buffer is
// freed on the message thread.
class SampleStore
{
public:
    static constexpr int numSlots = 64;

    SampleStore (juce::CriticalSection& patchLock, LayoutStore& layout, ReleasePool& retiredObjects,
                 std::atomic<uint32_t>& patchRevision);

    // The "Samples" library in the application data folder (made when missing). Files loaded
    // from elsewhere are copied into it; the library name of the copy, the file's own name when it
    // is in the library already, or empty when the copy failed.
    static juce::File getSamplesFolder();
    static juce::String importSampleToLibrary (const juce::File& source);

    // The file a stored reference names: an absolute path as it is, a plain library name inside
    // the library, anything else no file.
    static juce::File resolveSamplePath (const juce::String& reference);

    // One slot's entry, read under one lock so that its parts belong together.
    struct Entry
    {
        std::shared_ptr<juce::AudioBuffer<float>> buffer;
        double rate = 0.0;
        juce::String name;
        juce::String missingPath;
    };

    Entry entry (int slot) const;
    std::shared_ptr<juce::AudioBuffer<float>> buffer (int slot) const;
    double rate (int slot) const;
    juce::String name (int slot) const;
    juce::String missingPath (int slot) const;

    // Decodes file into the slot and stores its reference (copied into the library first) in
    // LAYOUT, through the history unless a restore runs. False, and nothing changed, for a file
    // that does not decode.
    bool load (int slot, const juce::File& file);
    // The slot's display name, kept in LAYOUT too.
    void setName (int slot, const juce::String& name);
    // Empties the slot and removes its LAYOUT keys.
    void clear (int slot);
    // The target slot shares the source's audio, name and keys.
    void copy (int sourceSlot, int targetSlot);
    // Two slots trade their entries (a module swap; the caller swaps the LAYOUT keys).
    void swapSlots (int slotA, int slotB);

    // Sets an entry as it is, with no LAYOUT write: its buffer (a rate of nullopt keeps the
    // slot's rate), its name, and no missing reference. Tools and tests use it to hand the engine
    // a sample without a file.
    void setEntry (int slot, std::shared_ptr<juce::AudioBuffer<float>> buffer, std::optional<double> rate,
                   const juce::String& name);
    void setMissingPath (int slot, const juce::String& reference);

    // A restore: the slot loads what its LAYOUT keys name, and is left empty with the reference
    // kept as missing when that fails.
    void restoreFromLayout (int slot);

    // The LAYOUT reaction: when key is a sample key, the slot follows its text (no LAYOUT write)
    // and true is returned.
    bool followLayoutKey (const juce::Identifier& key);

    // The block loop's copy of every buffer pointer and rate, under the store's lock. Never
    // allocates or frees.
    void copyToEngine (ModuleEngine& engine) noexcept;

private:
    bool decodeInto (int slot, const juce::File& file);
    void reloadFromLayout (int slot);
    void notePatchChange() noexcept { patchRevision.fetch_add (1, std::memory_order_relaxed); }

    juce::CriticalSection& patchLock;
    LayoutStore& layout;
    ReleasePool& retiredObjects;
    std::atomic<uint32_t>& patchRevision;
    juce::AudioFormatManager formats;

    mutable juce::CriticalSection samplesLock;
    std::array<std::shared_ptr<juce::AudioBuffer<float>>, numSlots> buffers;
    std::array<double, numSlots> rates {};
    std::array<juce::String, numSlots> names;
    std::array<juce::String, numSlots> missingPaths;

    JUCE_DECLARE_NON_COPYABLE (SampleStore)
};
} // namespace Thudvane

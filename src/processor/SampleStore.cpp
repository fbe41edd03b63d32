#include "SampleStore.h"

#include "AppDataFolder.h"
#include "FileWrites.h"
#include "StateKeys.h"

#include "engine/ModuleEngine.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cmath>

namespace Thudvane
{
namespace
{
// The characters that juce::File::createLegalFileName removes.
constexpr const char* kIllegalFileNameCharacters = "\"#@,;:<>*^|?\\/";
} // namespace

bool isPlainLibraryName (const juce::String& reference)
{
    return reference.isNotEmpty() && reference != "." && reference != ".."
        && reference.removeCharacters (kIllegalFileNameCharacters) == reference;
}

juce::String libraryFileName (const juce::File& source)
{
    auto base = juce::File::createLegalFileName (source.getFileNameWithoutExtension());
    if (base.isEmpty())
        base = "sample";

    const auto hash = juce::MD5 (source).toHexString().substring (0, 8);
    return base + "_" + hash + source.getFileExtension();
}

FrameRange measuredRange (int numFrames, float start, float end) noexcept
{
    const float s = juce::jlimit (0.0f, 1.0f, start);
    const float e = juce::jlimit (0.0f, 1.0f, end);

    FrameRange range;
    range.first = std::min ((int) (s * (float) numFrames), numFrames - 1);
    range.end = (int) (e * (float) numFrames);

    if (range.end <= range.first)
        range.end = range.first + 1;

    return range;
}

float peakInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, range.first, range.end - range.first));
    return peak;
}

double meanInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return 0.0;

    double sum = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = range.first; i < range.end; ++i)
            sum += (double) buffer.getSample (ch, i);

    return sum / ((double) channels * (double) (range.end - range.first));
}

//==============================================================================
SampleStore::SampleStore (juce::CriticalSection& patchLockToUse, LayoutStore& layoutToUse, ReleasePool& retired,
                          std::atomic<uint32_t>& revision)
    : patchLock (patchLockToUse), layout (layoutToUse), retiredObjects (retired), patchRevision (revision)
{
    registerSampleFormats (formats);
}

juce::File SampleStore::getSamplesFolder()
{
    auto folder = getAppDataFolder().getChildFile ("Samples");
    folder.createDirectory();
    return folder;
}

juce::String SampleStore::importSampleToLibrary (const juce::File& source)
{
    if (! source.existsAsFile())
        return {};

    const auto folder = getSamplesFolder();

    if (source.getParentDirectory().getFullPathName().equalsIgnoreCase (folder.getFullPathName()))
        return source.getFileName();

    const auto name = libraryFileName (source);
    const auto copy = folder.getChildFile (name);

    // The copy replaces its name only once complete, so a full disk never leaves a cut library
    // file that later loads (and travels in banks) as if it were whole.
    return copy.existsAsFile() || FileWrites::copyFile (source, copy).wasOk() ? name : juce::String();
}

juce::File SampleStore::resolveSamplePath (const juce::String& reference)
{
    if (reference.isEmpty())
        return {};

    // The format stores absolute paths when a file could not be copied into the library.
    if (juce::File::isAbsolutePath (reference))
        return juce::File (reference);

    // A plain name must stay inside the samples folder; anything else resolves to no file.
    return isPlainLibraryName (reference) ? getSamplesFolder().getChildFile (reference) : juce::File();
}

//==============================================================================
SampleStore::Entry SampleStore::entry (int slot) const
{
    const juce::ScopedLock sl (samplesLock);
    const auto s = (size_t) slot;
    return { buffers[s], rates[s], names[s], missingPaths[s] };
}

std::shared_ptr<juce::AudioBuffer<float>> SampleStore::buffer (int slot) const
{
    const juce::ScopedLock sl (samplesLock);
    return buffers[(size_t) slot];
}

double SampleStore::rate (int slot) const
{
    const juce::ScopedLock sl (samplesLock);
    return rates[(size_t) slot];
}

juce::String SampleStore::name (int slot) const
{
    const juce::ScopedLock sl (samplesLock);
    return names[(size_t) slot];
}

juce::String SampleStore::missingPath (int slot) const
{
    const juce::ScopedLock sl (samplesLock);
    return missingPaths[(size_t) slot];
}

//==============================================================================
void SampleStore::setEntry (int slot, std::shared_ptr<juce::AudioBuffer<float>> buffer, std::optional<double> rate,
                            const juce::String& name)
{
    {
        const juce::ScopedLock sl (samplesLock);
        std::swap (buffers[(size_t) slot], buffer);
        if (rate.has_value())
            rates[(size_t) slot] = *rate;
        names[(size_t) slot] = name;
        missingPaths[(size_t) slot] = {};
    }
    notePatchChange();

    // Up to 115 MB: the block that drops its last copy must not be the one to free it.
    retiredObjects.retire (std::move (buffer));
}

void SampleStore::setMissingPath (int slot, const juce::String& reference)
{
    {
        const juce::ScopedLock sl (samplesLock);
        missingPaths[(size_t) slot] = reference;
    }
    notePatchChange();
}

bool SampleStore::decodeInto (int slot, const juce::File& file)
{
    auto decoded = decodeSampleFile (formats, file);
    if (! decoded.has_value())
        return false;

    setEntry (slot, std::move (decoded->buffer), decoded->sampleRate, file.getFileNameWithoutExtension());
    return true;
}

bool SampleStore::load (int slot, const juce::File& file)
{
    const juce::ScopedLock patch (patchLock);

    if (! decodeInto (slot, file))
        return false;

    auto stored = importSampleToLibrary (file);
    if (stored.isEmpty())
        stored = file.getFullPathName();

    const auto pathKey = LayoutKeys::indexedKey (LayoutKeys::samplePath, slot);
    const bool referenceChanges = layout.tree().getProperty (pathKey) != juce::var (stored);

    {
        // The slot already holds the decoded audio: the LAYOUT reaction must not decode it again.
        const juce::ScopedValueSetter<bool> hold (layout.reactionHeld, true);
        layout.tree().setProperty (pathKey, stored, layout.undoManagerForWrites());
    }

    // A new reference names the slot after the file it refers to (the library copy); the same
    // reference again, or any load during a restore, keeps the source file's name.
    if (referenceChanges && ! layout.restoring)
    {
        const juce::ScopedLock sl (samplesLock);
        names[(size_t) slot] = resolveSamplePath (stored).getFileNameWithoutExtension();
    }

    layout.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), name (slot), layout.undoManagerForWrites());
    return true;
}

void SampleStore::setName (int slot, const juce::String& newName)
{
    const juce::ScopedLock patch (patchLock);

    {
        const juce::ScopedLock sl (samplesLock);
        names[(size_t) slot] = newName;
    }
    notePatchChange();

    layout.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), newName, layout.undoManagerForWrites());
}

void SampleStore::clear (int slot)
{
    const juce::ScopedLock patch (patchLock);

    setEntry (slot, nullptr, std::nullopt, {});

    const juce::ScopedValueSetter<bool> hold (layout.reactionHeld, true);
    layout.tree().removeProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, slot), layout.undoManagerForWrites());
    layout.tree().removeProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), layout.undoManagerForWrites());
}

void SampleStore::copy (int sourceSlot, int targetSlot)
{
    if (sourceSlot == targetSlot)
        return;

    const juce::ScopedLock patch (patchLock);

    std::shared_ptr<juce::AudioBuffer<float>> replaced;
    juce::String copiedName;

    {
        const juce::ScopedLock sl (samplesLock);
        const auto source = (size_t) sourceSlot, target = (size_t) targetSlot;
        replaced = buffers[target];
        buffers[target] = buffers[source];
        rates[target] = rates[source];
        names[target] = copiedName = names[source];
        missingPaths[target] = missingPaths[source];
    }
    notePatchChange();

    retiredObjects.retire (std::move (replaced));

    // The target shares the source's audio already: its LAYOUT keys follow without a reload.
    const juce::ScopedValueSetter<bool> hold (layout.reactionHeld, true);
    const auto path = layout.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, sourceSlot));
    const auto targetPathKey = LayoutKeys::indexedKey (LayoutKeys::samplePath, targetSlot);

    if (path.isVoid())
        layout.tree().removeProperty (targetPathKey, layout.undoManagerForWrites());
    else
        layout.tree().setProperty (targetPathKey, path, layout.undoManagerForWrites());

    layout.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, targetSlot), copiedName, layout.undoManagerForWrites());
}

void SampleStore::swapSlots (int slotA, int slotB)
{
    const juce::ScopedLock sl (samplesLock);
    const auto a = (size_t) slotA, b = (size_t) slotB;
    std::swap (buffers[a], buffers[b]);
    std::swap (rates[a], rates[b]);
    std::swap (names[a], names[b]);
    std::swap (missingPaths[a], missingPaths[b]);
}

//==============================================================================
void SampleStore::restoreFromLayout (int slot)
{
    const auto reference = layout.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, slot)).toString();

    // Read before the load names the slot after its file.
    const auto storedName = layout.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot)).toString();

    setMissingPath (slot, {});

    // No audio of the previous patch stays in a slot whose state has none.
    if (reference.isEmpty())
        setEntry (slot, nullptr, std::nullopt, {});
    else if (! load (slot, resolveSamplePath (reference)))
    {
        setEntry (slot, nullptr, std::nullopt, {});
        setMissingPath (slot, reference);
    }

    if (storedName.isNotEmpty())
        setName (slot, storedName);
}

bool SampleStore::followLayoutKey (const juce::Identifier& key)
{
    if (const int slot = parseIndexedKey (key, LayoutKeys::samplePath, numSlots); slot >= 0)
    {
        reloadFromLayout (slot);
        return true;
    }

    if (const int slot = parseIndexedKey (key, LayoutKeys::sampleName, numSlots); slot >= 0)
    {
        // The key already holds the text: only the working copy follows it.
        {
            const juce::ScopedLock sl (samplesLock);
            names[(size_t) slot] = layout.tree().getProperty (key).toString();
        }
        notePatchChange();
        return true;
    }

    return false;
}

void SampleStore::reloadFromLayout (int slot)
{
    const auto reference = layout.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, slot)).toString();
    setMissingPath (slot, {});

    if (reference.isEmpty())
    {
        setEntry (slot, nullptr, std::nullopt, {});
        return;
    }

    // A name stored beside the path (a custom name, or the one the history is restoring) wins
    // over the file's own name; the LAYOUT keys are left as the history wrote them.
    const auto storedName = layout.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot)).toString();

    if (! decodeInto (slot, resolveSamplePath (reference)))
    {
        // No audio of an earlier sample may go on playing under a reference that failed.
        setEntry (slot, nullptr, std::nullopt, storedName);
        setMissingPath (slot, reference);
        return;
    }

    if (storedName.isNotEmpty())
    {
        {
            const juce::ScopedLock sl (samplesLock);
            names[(size_t) slot] = storedName;
        }
        notePatchChange();
    }
}

void SampleStore::copyToEngine (ModuleEngine& engine) noexcept
{
    const juce::ScopedLock sl (samplesLock);
    for (size_t slot = 0; slot < buffers.size(); ++slot)
        if (engine.sampleSnapshots[slot].get() != buffers[slot].get())
            engine.sampleSnapshots[slot] = buffers[slot];
    engine.sampleSnapshotRates = rates;
}
} // namespace Thudvane

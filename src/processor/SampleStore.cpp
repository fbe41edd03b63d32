#include "SampleStore.h"

#include "AppDataFolder.h"
#include "FileWrites.h"
#include "PluginProcessor.h"
#include "StateKeys.h"

#include "parameters/ParameterLayout.h"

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
} // namespace Thudvane

//==============================================================================
// The processor's sample store: per slot a shared decoded buffer and its rate (guarded by
// samplesLock against the block loop), a display name and the stored path that failed to load.
// The names and missing paths are written under samplesLock too, so views may read them while a
// host restores on another thread.

using namespace Thudvane;

juce::File ThudvaneAudioProcessor::getSamplesFolder()
{
    auto folder = getAppDataFolder().getChildFile ("Samples");
    folder.createDirectory();
    return folder;
}

juce::String ThudvaneAudioProcessor::importSampleToLibrary (const juce::File& source)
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

juce::File ThudvaneAudioProcessor::resolveSamplePath (const juce::String& reference)
{
    if (reference.isEmpty())
        return {};

    // The format stores absolute paths when a file could not be copied into the library.
    if (juce::File::isAbsolutePath (reference))
        return juce::File (reference);

    // A plain name must stay inside the samples folder; anything else resolves to no file.
    return isPlainLibraryName (reference) ? getSamplesFolder().getChildFile (reference) : juce::File();
}

juce::String ThudvaneAudioProcessor::getSampleName (int slot)
{
    const juce::ScopedLock sl (samplesLock);
    return sampleNames[(size_t) slot];
}

juce::String ThudvaneAudioProcessor::getMissingSamplePath (int slot)
{
    const juce::ScopedLock sl (samplesLock);
    return missingSamplePaths[(size_t) slot];
}

std::shared_ptr<juce::AudioBuffer<float>> ThudvaneAudioProcessor::getSampleBuffer (int slot)
{
    const juce::ScopedLock sl (samplesLock);
    return sampleBuffers[(size_t) slot];
}

void ThudvaneAudioProcessor::setSampleEntry (int slot, std::shared_ptr<juce::AudioBuffer<float>> buffer,
                                             std::optional<double> rate, const juce::String& name)
{
    {
        const juce::ScopedLock sl (samplesLock);
        std::swap (sampleBuffers[(size_t) slot], buffer);
        if (rate.has_value())
            sampleRates[(size_t) slot] = *rate;
        sampleNames[(size_t) slot] = name;
        missingSamplePaths[(size_t) slot] = {};
    }
    notePatchChange();

    // Up to 115 MB: the block that drops its last copy must not be the one to free it.
    retiredObjects.retire (std::move (buffer));
}

void ThudvaneAudioProcessor::setMissingSamplePath (int slot, const juce::String& reference)
{
    {
        const juce::ScopedLock sl (samplesLock);
        missingSamplePaths[(size_t) slot] = reference;
    }
    notePatchChange();
}

bool ThudvaneAudioProcessor::decodeIntoSlot (int slot, const juce::File& file)
{
    auto decoded = decodeSampleFile (formatManager, file);
    if (! decoded.has_value())
        return false;

    setSampleEntry (slot, std::move (decoded->buffer), decoded->sampleRate, file.getFileNameWithoutExtension());
    return true;
}

bool ThudvaneAudioProcessor::loadSlotSample (int slot, const juce::File& file)
{
    const juce::ScopedLock patch (patchLock);

    if (! decodeIntoSlot (slot, file))
        return false;

    auto stored = importSampleToLibrary (file);
    if (stored.isEmpty())
        stored = file.getFullPathName();

    const auto pathKey = LayoutKeys::indexedKey (LayoutKeys::samplePath, slot);
    const bool referenceChanges = layoutStore.tree().getProperty (pathKey) != juce::var (stored);

    {
        // The slot already holds the decoded audio: the LAYOUT reaction must not decode it again.
        const juce::ScopedValueSetter<bool> hold (layoutStore.reactionHeld, true);
        layoutStore.tree().setProperty (pathKey, stored, layoutStore.undoManagerForWrites());
    }

    // A new reference names the slot after the file it refers to (the library copy); the same
    // reference again, or any load during a restore, keeps the source file's name.
    if (referenceChanges && ! layoutStore.restoring)
    {
        const juce::ScopedLock sl (samplesLock);
        sampleNames[(size_t) slot] = resolveSamplePath (stored).getFileNameWithoutExtension();
    }

    layoutStore.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), getSampleName (slot), layoutStore.undoManagerForWrites());
    return true;
}

void ThudvaneAudioProcessor::setSampleName (int slot, const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);

    {
        const juce::ScopedLock sl (samplesLock);
        sampleNames[(size_t) slot] = name;
    }
    notePatchChange();

    layoutStore.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), name, layoutStore.undoManagerForWrites());
}

void ThudvaneAudioProcessor::clearSlotSample (int slot)
{
    const juce::ScopedLock patch (patchLock);

    setSampleEntry (slot, nullptr, std::nullopt, {});

    const juce::ScopedValueSetter<bool> hold (layoutStore.reactionHeld, true);
    layoutStore.tree().removeProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, slot), layoutStore.undoManagerForWrites());
    layoutStore.tree().removeProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot), layoutStore.undoManagerForWrites());
}

void ThudvaneAudioProcessor::copySlotSample (int sourceSlot, int targetSlot)
{
    if (sourceSlot == targetSlot)
        return;

    const juce::ScopedLock patch (patchLock);

    std::shared_ptr<juce::AudioBuffer<float>> replaced;
    juce::String name;

    {
        const juce::ScopedLock sl (samplesLock);
        replaced = sampleBuffers[(size_t) targetSlot];
        sampleBuffers[(size_t) targetSlot] = sampleBuffers[(size_t) sourceSlot];
        sampleRates[(size_t) targetSlot] = sampleRates[(size_t) sourceSlot];
        sampleNames[(size_t) targetSlot] = name = sampleNames[(size_t) sourceSlot];
        missingSamplePaths[(size_t) targetSlot] = missingSamplePaths[(size_t) sourceSlot];
    }
    notePatchChange();

    retiredObjects.retire (std::move (replaced));

    // The target shares the source's audio already: its LAYOUT keys follow without a reload.
    const juce::ScopedValueSetter<bool> hold (layoutStore.reactionHeld, true);
    const auto path = layoutStore.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, sourceSlot));
    const auto targetPathKey = LayoutKeys::indexedKey (LayoutKeys::samplePath, targetSlot);

    if (path.isVoid())
        layoutStore.tree().removeProperty (targetPathKey, layoutStore.undoManagerForWrites());
    else
        layoutStore.tree().setProperty (targetPathKey, path, layoutStore.undoManagerForWrites());

    layoutStore.tree().setProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, targetSlot), name, layoutStore.undoManagerForWrites());
}

void ThudvaneAudioProcessor::normalizeSample (int slot)
{
    const juce::ScopedLock patch (patchLock);

    const auto buffer = getSampleBuffer (slot);
    if (buffer == nullptr || buffer->getNumSamples() == 0 || buffer->getNumChannels() == 0)
        return;

    const auto& values = engine.slotParameters[slot];
    const auto range = measuredRange (buffer->getNumSamples(), values.get (SlotValue::utilSampleStart),
                                      values.get (SlotValue::utilSampleEnd));
    const float peak = peakInRange (*buffer, range);

    if (peak < 0.000001f)
        return;

    const float gainDb = juce::jlimit (-24.0f, 24.0f, -20.0f * std::log10 (peak));

    undoManager.beginNewTransaction ("Normalize sample");
    writeParameter (apvts.getParameter (slotParamId (slot, "utilSampleEditGain")), gainDb);
}

void ThudvaneAudioProcessor::removeSampleDc (int slot)
{
    const juce::ScopedLock patch (patchLock);

    const auto buffer = getSampleBuffer (slot);
    if (buffer == nullptr || buffer->getNumSamples() == 0)
        return;

    const auto& values = engine.slotParameters[slot];
    const auto range = measuredRange (buffer->getNumSamples(), values.get (SlotValue::utilSampleStart),
                                      values.get (SlotValue::utilSampleEnd));
    const float offset = juce::jlimit (-1.0f, 1.0f, (float) meanInRange (*buffer, range));

    undoManager.beginNewTransaction ("Remove sample DC");
    writeParameter (apvts.getParameter (slotParamId (slot, "utilSampleDcOffset")), offset);
}

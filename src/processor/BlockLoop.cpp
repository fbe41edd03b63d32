#include "PluginProcessor.h"

#include <cmath>

// The processor's side of the audio thread: what the engine sees each block, and when MIDI events
// reach it. Nothing here allocates, frees (replaced model objects are freed on the message
// thread), waits for more than a copy under one snapshot lock at a time, or logs.

namespace
{
constexpr double kDefaultTempo = 120.0;

// A raw MIDI event, classified without building a juce::MidiMessage (a long event would allocate).
enum class NoteEvent { none, noteOn, noteOff, allOff };

NoteEvent classify (const juce::uint8* data, int size, int& noteNumber) noexcept
{
    if (size < 1)
        return NoteEvent::none;

    const int status = data[0] & 0xf0;

    if (status == 0x90 && size >= 3)
    {
        noteNumber = data[1] & 0x7f;
        return data[2] > 0 ? NoteEvent::noteOn : NoteEvent::noteOff;
    }

    if (status == 0x80)
        return NoteEvent::noteOff;

    // All notes off (controller 123) and all sound off (120).
    if (status == 0xb0 && size >= 2 && (data[1] == 123 || data[1] == 120))
        return NoteEvent::allOff;

    return NoteEvent::none;
}
} // namespace

void ThudvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The drag-out export copies from the capture buffers that prepare replaces.
    const juce::ScopedLock sl (captureLock);
    engine.prepare (sampleRate);
}

void ThudvaneAudioProcessor::readPlayHead() noexcept
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    if (const auto tempo = position->getBpm())
    {
        engine.bpm = std::isfinite (*tempo) && *tempo > 0.0 ? *tempo : kDefaultTempo;
        engine.displayBpm.store (engine.bpm, std::memory_order_relaxed);
    }

    // The playing state counts only together with a position in quarter notes.
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        const bool playing = position->getIsPlaying();

        if (! playing && engine.hostWasPlaying)
        {
            engine.heldNoteCount = 0;
            engine.endCapture();
        }

        engine.ppqPosition = *ppq;
        engine.hostWasPlaying = engine.isPlaying = playing;
    }
}

void ThudvaneAudioProcessor::takeBlockSnapshots() noexcept
{
    // One lock at a time, never two together; the message thread holds each only for a swap.
    cableList.copyToEngine (engine);

    sampleStore.copyToEngine (engine);
    curveStore.copyToEngine (engine);
}

void ThudvaneAudioProcessor::applyNoteOn (int noteNumber) noexcept
{
    // Sample modules set to "MIDI Trigger" start again from the top.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto& values = engine.slotParameters[slot];

        if (values.getInt (SlotValue::kind) == 4 && values.getInt (SlotValue::utilKind) == 10
            && values.getInt (SlotValue::utilSampleMode) == 1)
        {
            engine.slots[slot].samplePlayer.position = 0.0;
            engine.slots[slot].samplePlayer.playing = true;
        }
    }

    engine.triggerNoteOn (noteNumber);
}

void ThudvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0)
    {
        midi.clear();
        return;
    }

    readPlayHead();
    takeBlockSnapshots();

    // In place; a one-channel buffer ends up holding the right output.
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (numChannels > 1 ? 1 : 0);
    const int numSamples = buffer.getNumSamples();

    const auto render = [&] (int from, int to) noexcept {
        if (to > from)
            engine.processSamples (left + from, right + from, to - from);
    };

    const bool midiBypass = engine.midiMode != nullptr && engine.midiMode->load (std::memory_order_relaxed) > 0.5f;
    int position = 0;

    for (const auto event : midi)
    {
        // Each event lands exactly between the samples where it falls; no sample runs twice.
        const int end = event.samplePosition < 0 ? 0 : std::min (event.samplePosition, numSamples);
        render (position, end);
        position = std::max (position, end);

        int noteNumber = 0;

        switch (classify (event.data, event.numBytes, noteNumber))
        {
            case NoteEvent::noteOn:
                if (! midiBypass)
                    applyNoteOn (noteNumber);
                break;

            case NoteEvent::noteOff:
                engine.heldNoteCount = std::max (engine.heldNoteCount, 1) - 1;
                if (engine.heldNoteCount == 0)
                    engine.endCapture();
                break;

            case NoteEvent::allOff:
                engine.heldNoteCount = 0;
                engine.endCapture();
                break;

            case NoteEvent::none:
                break;
        }
    }

    render (position, numSamples);

    // The plug-in passes no MIDI on.
    midi.clear();
}

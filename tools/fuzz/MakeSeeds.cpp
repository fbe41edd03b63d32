// Writes the fuzz targets' starting inputs: small, well-formed files of each kind, made with the
// same JUCE writers the plug-in uses, so every seed is what the plug-in itself would write.
//
//     thudvane_fuzz_seeds <folder>
//
// gives <folder>/<target>/<seed> for the targets preset_xml, bank, sample, update_reply and
// host_state, each a few kilobytes at most.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <cstdio>

namespace
{
// A state as the plug-in saves it, cut down to a few parameters: a sample slot and a filter,
// three cables, a drawn curve, a name and one pin.
juce::ValueTree minimalState (bool withPin)
{
    juce::ValueTree state ("THUDVANE_STATE");

    juce::ValueTree parameters ("PARAMETERS");
    // The values are doubles throughout, even for ids that look like choices or switches, so the
    // tree stores one numeric type for every parameter.
    const std::pair<const char*, double> values[] = { { "m0_kind", 4.0 },          { "m0_utilKind", 10.0 },
                                                      { "m1_kind", 1.0 },          { "m1_filterCutoff", 432.5 },
                                                      { "outputGain", 1.0 },       { "masterMode", 1.0 },
                                                      { "mod0Src", 5.0 },          { "mod0DestModule", 2.0 } };
    for (const auto& [id, value] : values)
    {
        juce::ValueTree parameter ("PARAM");
        parameter.setProperty ("id", id, nullptr);
        parameter.setProperty ("value", value, nullptr);
        parameters.appendChild (parameter, nullptr);
    }
    state.appendChild (parameters, nullptr);

    juce::ValueTree layout ("LAYOUT");
    layout.setProperty ("x0", 40, nullptr);
    layout.setProperty ("y0", 60, nullptr);
    // The name goes through fromUTF8 because juce::String's plain const char* constructor expects
    // ASCII; the three escaped bytes form one non-ASCII character.
    layout.setProperty ("moduleName1", juce::String::fromUTF8 ("Body \xe2\x98\x85"), nullptr);
    layout.setProperty ("samplePath0", "kick_0123abcd.wav", nullptr);
    layout.setProperty ("sampleName0", "kick_0123abcd", nullptr);
    layout.setProperty ("distCurveNodes1", "0,-1;0.5,0.25;1,1", nullptr);
    layout.setProperty ("eqBandCollapsed2_3", true, nullptr);
    // The ampersand and angle brackets have to be escaped when this tree becomes XML, while the
    // binary host_state seed carries them as they are.
    layout.setProperty ("projectNotes", "notes & <text>", nullptr);
    state.appendChild (layout, nullptr);

    juce::ValueTree connections ("CONNECTIONS");
    // Every tuple must have the same type, int, int, double, int, or the braced list won't deduce.
    // That is why the amounts are written 100.0 and not 100.
    for (const auto& [src, dest, amount, port] : { std::tuple { -1, 0, 100.0, 0 }, std::tuple { 0, 1, 37.5, 0 },
                                                   std::tuple { 1, 64, 100.0, 2 } })
    {
        juce::ValueTree cable ("C");
        cable.setProperty ("src", src, nullptr);
        cable.setProperty ("dest", dest, nullptr);
        cable.setProperty ("amt", amount, nullptr);
        cable.setProperty ("port", port, nullptr);
        connections.appendChild (cable, nullptr);
    }
    state.appendChild (connections, nullptr);

    juce::ValueTree pins ("PINS");
    // This flag also ends the recursion: the pin is built from minimalState (false), which adds no
    // pin of its own, so the nesting stops after one level.
    if (withPin)
    {
        juce::ValueTree pin ("PIN");
        pin.setProperty ("name", "Pin 1", nullptr);
        pin.setProperty ("t", (juce::int64) 1700000000000, nullptr);
        // A ValueTree can have only one parent, and the PARAMETERS found here still belongs to the
        // temporary state, so a parentless copy is what goes into the pin.
        pin.appendChild (minimalState (false).getChildWithName ("PARAMETERS").createCopy(), nullptr);
        pins.appendChild (pin, nullptr);
    }
    state.appendChild (pins, nullptr);
    return state;
}

// The same tree as the host_state seed, turned into XML with three extra attributes on the root.
// The bank seed embeds a copy of the result.
std::unique_ptr<juce::XmlElement> presetXml()
{
    auto xml = minimalState (true).createXml();
    xml->setAttribute ("artist", "Ann");
    xml->setAttribute ("genre", "Bass");
    xml->setAttribute ("tags", "dark, wide");
    return xml;
}

// Creates the target's folder on demand, which also succeeds if it already exists, and replaces an
// earlier seed of the same name. False means either step failed.
bool write (const juce::File& folder, const juce::String& target, const juce::String& name, const void* data, size_t size)
{
    const auto file = folder.getChildFile (target).getChildFile (name);
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

bool write (const juce::File& folder, const juce::String& target, const juce::String& name, const juce::String& text)
{
    // The byte count leaves out the terminating null, so the file ends with the last character of
    // the text.
    return write (folder, target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Encodes 64 samples per channel in memory. An empty block means that the format refused these
// settings, so callers must test the size.
juce::MemoryBlock audioFile (juce::AudioFormat& format, int channels, int bits, const juce::StringPairArray& metadata)
{
    juce::MemoryBlock block;
    // A raw pointer, because createWriterFor takes ownership only if it succeeds. On failure the
    // stream is still ours and is deleted below.
    auto* stream = new juce::MemoryOutputStream (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 44100.0, (unsigned int) channels, bits, metadata, 0));
    if (writer == nullptr)
    {
        delete stream;
        return {};
    }

    juce::AudioBuffer<float> sound (channels, 64);
    // Adding the channel number shifts the phase, so stereo channels differ: sample 0 is 0 on
    // channel 0 and about 0.148 on channel 1. The 0.5 factor keeps the peak well under full scale.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < 64; ++i)
            sound.setSample (ch, i, 0.5f * std::sin (0.3f * (float) (i + ch)));
    writer->writeFromAudioSampleBuffer (sound, 0, 64);
    // Destroying the writer finishes the file and flushes its stream into the block, so this must
    // come before the return or the result could be incomplete.
    writer.reset();
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }

    // A relative argument is resolved against the working directory; an absolute path is used as
    // given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    bool ok = true;

    const auto preset = presetXml();
    // With &= the right-hand side is still evaluated when ok is already false, so one failed seed
    // doesn't stop the later ones from being attempted.
    ok &= write (folder, "preset_xml", "preset.xml", preset->toString());

    juce::XmlElement bank ("THUDVANE_BANK");
    bank.setAttribute ("name", "Leads");
    auto* entry = bank.createNewChildElement ("PRESET");
    entry->setAttribute ("name", "Drums/Kick");
    // addChildElement takes ownership of its argument, so the bank gets its own heap copy and
    // preset keeps the original.
    entry->addChildElement (new juce::XmlElement (*preset));
    // The length is explicit because the literal contains nulls: 4 bytes of tag, 4 of
    // little-endian size and 4 of form type make 12. The size field, 4, covers just the form type,
    // as no chunks follow.
    juce::MemoryBlock sampleBytes ("RIFF\x04\0\0\0WAVE", 12);
    auto* sample = bank.createNewChildElement ("SAMPLES")->createNewChildElement ("SAMPLE");
    // The same name as samplePath0 in the embedded preset, so the reference matches an entry in
    // this bank.
    sample->setAttribute ("name", "kick_0123abcd.wav");
    // This is JUCE's own encoding, not standard Base64: the decimal byte count and a dot come
    // first, here "12.", then 16 characters for the 96 bits.
    sample->setAttribute ("data", sampleBytes.toBase64Encoding());
    ok &= write (folder, "bank", "bank.tvane-bank", bank.toString());

    juce::MemoryOutputStream state;
    // Writes ValueTree's binary form, not XML, so this seed has to be read back with the matching
    // ValueTree reader.
    minimalState (true).writeToStream (state);
    ok &= write (folder, "host_state", "state.bin", state.getData(), state.getDataSize());

    ok &= write (folder, "update_reply", "reply.json",
                 "{\"status\":\"ok\",\"version\":\"0.10.2\",\"url_mac\":\"https://example.invalid/d\",\"notes\":\"Fixes \\u2605\",\"n\":[1,2.5e3,true,null]}");

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::StringPairArray wavMetadata;
    wavMetadata.set (juce::WavAudioFormat::bwavDescription, "seed");
    // Each count has to agree with the numbered keys that follow it, which start at 0. The loop
    // from 4 to 40 and the cue at 8 lie inside the 64 samples that audioFile writes.
    wavMetadata.set ("NumSampleLoops", "1");
    wavMetadata.set ("Loop0Start", "4");
    wavMetadata.set ("Loop0End", "40");
    wavMetadata.set ("NumCuePoints", "1");
    wavMetadata.set ("Cue0Offset", "8");
    wavMetadata.set ("NumCueLabels", "1");
    wavMetadata.set ("CueLabel0Text", "hit");

    const std::tuple<const char*, juce::MemoryBlock> sounds[] = {
        { "mono16.wav", audioFile (wav, 1, 16, {}) },
        { "stereo24-metadata.wav", audioFile (wav, 2, 24, wavMetadata) },
        { "mono16.aif", audioFile (aiff, 1, 16, {}) },
        { "stereo16.flac", audioFile (flac, 2, 16, {}) },
        { "mono.ogg", audioFile (ogg, 1, 16, {}) },
    };
    // The size test comes first so that an empty block from audioFile counts as a failure and no
    // file is written for it.
    for (const auto& [name, bytes] : sounds)
        ok &= bytes.getSize() > 0 && write (folder, "sample", name, bytes.getData(), bytes.getSize());

    // One MPEG-1 layer III frame of silence (128 kbit/s, 44.1 kHz, stereo): header, then side
    // information and main data that are all zero.
    juce::MemoryBlock frame (417, true);
    // The frame length follows from the rates: 144 * 128000 / 44100 is about 417.96, cut to 417
    // for a frame without padding.
    const unsigned char header[] = { 0xff, 0xfb, 0x90, 0x64 };
    frame.copyFrom (header, 0, sizeof (header));
    // Three identical frames back to back give 1251 bytes, with headers at offsets 0, 417 and 834.
    juce::MemoryBlock frames;
    for (int i = 0; i < 3; ++i)
        frames.append (frame.getData(), frame.getSize());
    ok &= write (folder, "sample", "silence.mp3", frames.getData(), frames.getSize());

    std::printf ("%s\n", ok ? "seeds written" : "some seeds could not be written");
    // Exit code 1 means at least one seed failed, though others may have been written; a wrong
    // argument count returns 2 before anything is written.
    return ok ? 0 : 1;
}

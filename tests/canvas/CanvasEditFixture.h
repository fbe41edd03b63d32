#pragma once

#include "canvas/CanvasFixture.h"
#include "processor/StateKeys.h"

#include <juce_audio_formats/juce_audio_formats.h>

// What the tests of the canvas's edits share: an empty patch with a clean history, a picture of
// the whole patch for undo round trips, and small audio files written on the spot.
namespace Thudvane::Testing
{
class CanvasEditTest : public CanvasTest
{
protected:
    juce::File folder = juce::File::createTempFile ("canvas-edits");

    void SetUp() override
    {
        CanvasTest::SetUp();
        folder.createDirectory();
        emptyPatch();
    }

    void TearDown() override
    {
        CanvasTest::TearDown();
        folder.deleteRecursively();
    }

    // Makes what the test set up the patch's starting point: values in the parameter tree, the
    // history empty, the cards in line.
    void startHistory()
    {
        flushParameters();
        processor.undoManager.clearUndoHistory();
        paintOnce();
    }

    // Parameters, LAYOUT (less the recent list, which lives outside the history) and cables, one
    // line each; LAYOUT keys sorted, as their order in the tree means nothing.
    juce::String patchPicture()
    {
        juce::StringArray lines;

        const auto parameters = processor.apvts.copyState();
        for (const auto& entry : parameters)
            lines.add (entry.getProperty (StateKeys::paramId).toString() + "=" + entry.getProperty (StateKeys::paramValue).toString());

        juce::StringArray layoutLines;
        {
            const juce::ScopedLock patch (processor.patchLock);
            const auto& tree = processor.layout().tree();
            for (int i = 0; i < tree.getNumProperties(); ++i)
                if (const auto name = tree.getPropertyName (i); name != LayoutKeys::recentModules)
                    layoutLines.add ("LAYOUT " + name.toString() + "=" + tree.getProperty (name).toString());
        }
        layoutLines.sort (false);
        lines.addArray (layoutLines);

        for (const auto& c : processor.cables().getConnections())
            lines.add ("cable " + juce::String (c.src) + " -> " + juce::String (c.dest) + " amount " + juce::String (c.amount)
                       + " port " + juce::String (c.port));

        return lines.joinIntoString ("\n");
    }

    // What differs between two pictures, line by line ("-" only in a, "+" only in b), empty when
    // they are the same; short enough to read in a failure message.
    static juce::String pictureDifference (const juce::String& a, const juce::String& b)
    {
        auto linesA = juce::StringArray::fromLines (a);
        auto linesB = juce::StringArray::fromLines (b);
        linesA.sort (false);
        linesB.sort (false);

        juce::StringArray differences;
        int i = 0, j = 0;
        while ((i < linesA.size() || j < linesB.size()) && differences.size() < 20)
        {
            if (j >= linesB.size() || (i < linesA.size() && linesA[i] < linesB[j]))
                differences.add ("- " + linesA[i++].trim());
            else if (i >= linesA.size() || linesB[j] < linesA[i])
                differences.add ("+ " + linesB[j++].trim());
            else
                ++i, ++j;
        }
        return differences.joinIntoString ("\n");
    }

    juce::var layout (const juce::String& key) const
    {
        return processor.layout().get (juce::Identifier (key));
    }

    bool hasLayout (const juce::String& key) const { return processor.layout().has (juce::Identifier (key)); }

    juce::Point<int> storedPosition (int slot) const
    {
        return { (int) layout ("x" + juce::String (slot)), (int) layout ("y" + juce::String (slot)) };
    }

    int kindOf (int slot) const { return (int) rawValue (slotParamId (slot, "kind")); }
    float slotValue (int slot, const char* name) const { return rawValue (slotParamId (slot, name)); }

    // Fills every slot from 'from' on with Gain modules.
    void fillSlots (int from = 0)
    {
        for (int slot = from; slot < 64; ++slot)
            setModule (slot, kUtility, 0);
    }

    // A short mono WAV file in the test's folder.
    juce::File writeWav (const juce::String& name, int frames = 500)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();

        juce::WavAudioFormat format;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        if (stream == nullptr)
            return file;

        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
            return file;
        stream.release(); // the writer owns it now

        juce::AudioBuffer<float> buffer (1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, 0.25f * (float) (i % 11) / 11.0f);
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    int sampleLength (int slot)
    {
        const auto buffer = processor.samples().buffer (slot);
        return buffer != nullptr ? buffer->getNumSamples() : 0;
    }

    juce::Point<int> knobCentre (int slot, int index)
    {
        auto* knob = canvas->getKnobBindings (slot).knobs[(size_t) index].get();
        return knob != nullptr ? canvas->getLocalArea (knob, knob->getLocalBounds()).getCentre() : juce::Point<int>();
    }

    // The first card control of the slot that has a modulation row; -1 when none.
    int knobWithRow (int slot) const
    {
        const auto& rows = canvas->getKnobBindings (slot).modRows;
        for (int index = 0; index < (int) rows.size(); ++index)
            if (rows[(size_t) index] >= 0 && canvas->getKnobBindings (slot).knobs[(size_t) index] != nullptr)
                return index;
        return -1;
    }

    // The point halfway along the n-th cable of the current view, moved down by dy.
    juce::Point<int> pointOnCable (size_t index, int dy = 0)
    {
        const auto& frame = canvas->getCableFrame();
        const auto p = cablePointAt (frame.starts[index], frame.ends[index], 0.5f).roundToInt();
        return p + juce::Point<int> (0, dy);
    }
};
} // namespace Thudvane::Testing

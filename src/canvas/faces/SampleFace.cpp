/*
 * Draws a slot's sample as a waveform with its trim range, or a prompt or a missing notice when
 * there is no audio to show. The first channel is reduced to a lowest and highest value per pixel
 * column; SampleFacePeaks keeps these columns per slot, and the curve cache keeps the path made
 * from them. The painter must fetch the columns before it forms the path's key, because fetching
 * can raise the build count in that key. The display state covers the buffer, name and paths,
 * which change apart from the parameters.
 */
#include "SampleFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceCurveCache.h"
#include "canvas/faces/FaceGraph.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace
{
constexpr float kSampleFaceScale = 38.4f; // 0.48 of the 80 px box each way

// The lock covers both the lookup and the conversion to a string, so the caller gets a finished
// string and needs no lock.
juce::String storedSamplePath (ThudvaneAudioProcessor& processor, int slot)
{
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().get (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::samplePath, slot)).toString();
}

// The path the notice names: the reference that failed to load, else the stored one.
juce::String shownMissingPath (ThudvaneAudioProcessor& processor, int slot, const juce::String& stored)
{
    const auto failed = processor.samples().missingPath (slot);
    return failed.isNotEmpty() ? failed : stored;
}

// Null, a buffer without channels and an empty one all count as 0 frames, so a positive result
// also means that channel 0 can be read.
int framesOf (const juce::AudioBuffer<float>* buffer) noexcept
{
    return buffer != nullptr && buffer->getNumChannels() > 0 ? buffer->getNumSamples() : 0;
}
} // namespace

//==============================================================================
void sampleFaceColumns (const float* samples, juce::int64 n, int width, std::vector<SampleFaceColumn>& columns)
{
    // Old contents are dropped first. Without samples the columns stay at zero, and a negative
    // width gives none.
    columns.assign ((size_t) std::max (width, 0), {});
    if (samples == nullptr || n <= 0)
        return;

    for (int i = 0; i < width; ++i)
    {
        // Multiplied in 64 bits, as a long sample times the column number can exceed an int. Ten
        // samples in four columns split into 0-1, 2-4, 5-6 and 7-9, with no gap or overlap.
        const juce::int64 s0 = (juce::int64) i * n / width;
        // Takes at least one sample, so with fewer samples than columns neighbours repeat one: two
        // samples in four columns are read as 0, 0, 1, 1.
        const juce::int64 s1 = std::min (std::max ((juce::int64) (i + 1) * n / width, s0 + 1), n);

        // Starting from zero makes every column touch the centre line, even when its samples all
        // have one sign.
        float low = 0.0f, high = 0.0f;
        for (juce::int64 s = s0; s < s1; ++s)
        {
            const float v = samples[s];
            // NaN fails both tests; infinities are clamped when drawn.
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        columns[(size_t) i] = { low, high };
    }
}

// Returns the slot's kept columns, rebuilding them for another buffer or width. One width is kept
// per slot. A buffer altered in place is not noticed, so new audio needs a new buffer. The
// reference shows new contents after the slot's next rebuild.
const std::vector<SampleFaceColumn>& SampleFacePeaks::columnsFor (int slot, const std::shared_ptr<juce::AudioBuffer<float>>& buffer,
                                                                 int width)
{
    if (slot < 0 || slot >= kNumSlotNodes || framesOf (buffer.get()) == 0 || width <= 0)
        return none;

    auto& entry = entries[(size_t) slot];
    // The entry holds a weak reference, so it doesn't keep an unloaded sample in memory. An
    // expired one locks to null and forces a rebuild, even if a new buffer has the old address.
    const auto kept = entry.source.lock();

    if (kept == nullptr || kept != buffer || entry.width != width)
    {
        sampleFaceColumns (buffer->getReadPointer (0), buffer->getNumSamples(), width, entry.columns);
        entry.source = buffer;
        entry.width = width;
        ++builds;
    }

    return entry.columns;
}

// Audio in memory wins over the path: the path matters when there are no frames, where it
// separates an empty slot from a failed load.
SampleFaceMode sampleFaceMode (const juce::AudioBuffer<float>* buffer, const juce::String& storedPath) noexcept
{
    if (framesOf (buffer) > 0)
        return SampleFaceMode::waveform;
    return storedPath.isEmpty() ? SampleFaceMode::prompt : SampleFaceMode::missing;
}

SampleFaceTrim sampleFaceTrim (juce::Rectangle<int> area, float start, float end) noexcept
{
    const float s = juce::jlimit (0.0f, 1.0f, std::isfinite (start) ? start : 0.0f);
    const float e = juce::jlimit (0.0f, 1.0f, std::isfinite (end) ? end : 1.0f);
    const float left = (float) area.getX() + 4.0f, width = (float) area.getWidth() - 8.0f;
    // Trims within a thousandth of the full range count as untouched. On an area at x = 0 and 180
    // px wide, 0.25 and 0.75 give 47 and 133.
    return { s > 0.001f || e < 0.999f, left + s * width, left + e * width };
}

juce::String sampleFaceCaption (const juce::String& name)
{
    return name.isEmpty() ? juce::String ("(unnamed)") : name;
}

juce::String sampleFaceMissingText (const juce::String& path)
{
    // A library name is a bare file name; an absolute path is cut at its last separator.
    const auto name = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName()
                                                        : path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name + "\nDouble-click to relink";
}

//==============================================================================
void drawSampleFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    auto& processor = context.processor;
    const auto buffer = processor.samples().buffer (slot); // held until the face returns
    const int x = area.getX(), y = area.getY(), w = area.getWidth();
    const int width = w - 8;

    // The stored path, and the lock it needs, are skipped when there are frames, since the mode is
    // then settled.
    switch (sampleFaceMode (buffer.get(), framesOf (buffer.get()) > 0 ? juce::String() : storedSamplePath (processor, slot)))
    {
        case SampleFaceMode::waveform:
        {
            auto& peakStore = context.samplePeaks;
            const auto& peaks = peakStore.columnsFor (slot, buffer, width);
            // The address alone could belong to a later buffer, so the build count is part of the
            // key. The store has one count, so a rebuild for another slot also renews this path.
            const auto key = CardImageCache::key ({ (juce::uint64) (juce::pointer_sized_uint) buffer.get(),
                                                    (juce::uint64) peakStore.getBuildCount(), CardFaceGraph::areaKey (area) });

            // Each column is a 1 px stroke, at least 1 px long: as filled rectangles, so nothing is
            // stroked at paint time.
            const auto& columns = context.curves.get (slot, 0, key, [&] (juce::Path& path)
            {
                const float centre = (float) y + 70.0f;
                for (size_t i = 0; i < peaks.size(); ++i)
                {
                    // Limits infinite peaks to finite coordinates. A column from -0.5 to 0.5 runs
                    // from y + 50.8 to y + 89.2; a silent one is 1 px high at y + 70.
                    const float high = juce::jlimit (-1.0e6f, 1.0e6f, peaks[i].high);
                    const float low = juce::jlimit (-1.0e6f, 1.0e6f, peaks[i].low);
                    const float y1 = centre - kSampleFaceScale * high;
                    const float y2 = std::max (y1 + 1.0f, centre - kSampleFaceScale * low);
                    // Half a pixel to the left, so the column is centred on x + 4 + i as a stroke
                    // would be.
                    path.addRectangle ((float) (x + 4) + (float) i - 0.5f, y1, 1.0f, y2 - y1);
                }
            });
            g.setColour (ThudvaneTheme::grey);
            g.fillPath (columns);

            const auto trim = sampleFaceTrim (area, CardFaceGraph::rawSlotValue (context, slot, "utilSampleStart"),
                                              CardFaceGraph::rawSlotValue (context, slot, "utilSampleEnd"));
            if (trim.shown)
            {
                const float left = (float) x + 4.0f, right = (float) (x + w) - 4.0f, top = (float) y + 30.0f;
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                // Each side is shaded only if something is cut off there, which also avoids
                // rectangles without width.
                if (trim.startX > left)
                    g.fillRect (left, top, trim.startX - left, 80.0f);
                if (trim.endX < right)
                    g.fillRect (trim.endX, top, right - trim.endX, 80.0f);

                g.setColour (ThudvaneTheme::grey.withAlpha (0.7f));
                // Rounded to whole pixels, so the marker lines stay sharp instead of spreading
                // over two columns.
                g.fillRect ((float) juce::roundToInt (trim.startX), top, 1.0f, 80.0f);
                g.fillRect ((float) juce::roundToInt (trim.endX), top, 1.0f, 80.0f);
            }

            // The name keeps clear of the cable handles at the card's left edge.
            context.drawCardText (g, ThudvaneTheme::textPrimary.withAlpha (0.8f),
                                 sampleFaceCaption (processor.samples().name (slot)), juce::Font (8.5f),
                                 { x + CardFaceGraph::kFaceTextMargin, y + 98, std::max (w - 2 * CardFaceGraph::kFaceTextMargin, 0), 12 },
                                 juce::Justification::centredLeft);
            break;
        }

        case SampleFaceMode::prompt:
            g.setColour (ThudvaneTheme::textSecondary);
            g.setFont (juce::Font (9.5f));
            g.drawFittedText ("Drop audio file or\ndouble-click to load", x + 4, y + 30, width, 80, juce::Justification::centred, 2);
            break;

        case SampleFaceMode::missing:
        {
            const int boxWidth = std::max (0, w - 16);
            g.setColour (ThudvaneTheme::missing.withAlpha (0.12f));
            g.fillRoundedRectangle ((float) x + 8.0f, (float) y + 34.0f, (float) boxWidth, 72.0f, 5.0f);
            g.setColour (ThudvaneTheme::missing.withAlpha (0.55f));
            g.drawRoundedRectangle ((float) x + 8.5f, (float) y + 34.5f, (float) std::max (0, boxWidth - 1), 71.0f, 5.0f, 1.0f);

            g.setColour (ThudvaneTheme::missing);
            CardFaceGraph::drawFaceText (context, g, "SAMPLE MISSING", juce::Font (9.5f, juce::Font::bold), { x + 8, y + 34, boxWidth, 13 },
                                         juce::Justification::centred);

            const auto stored = storedSamplePath (processor, slot);
            g.setColour (ThudvaneTheme::textSecondary);
            g.setFont (juce::Font (8.5f));
            // Starts below the 13 px title and fills the other 59 of the box's 72 px. Two lines
            // are enough for the name and the hint.
            g.drawFittedText (sampleFaceMissingText (shownMissingPath (processor, slot, stored)), x + 8, y + 47, boxWidth, 59,
                              juce::Justification::centred, 2);
            break;
        }
    }
}

juce::uint64 sampleFaceDisplayState (const CardFaceContext& context, int slot)
{
    // Loading, relinking and renaming a sample change no parameter of the slot.
    auto& processor = context.processor;
    const auto buffer = processor.samples().buffer (slot);
    const auto stored = storedSamplePath (processor, slot);
    // Both paths are included: the shown one is printed in the notice, while the stored one also
    // decides between prompt and notice.
    return CardImageCache::key ({ (juce::uint64) (juce::pointer_sized_uint) buffer.get(), (juce::uint64) framesOf (buffer.get()),
                                  (juce::uint64) processor.samples().name (slot).hashCode64(),
                                  (juce::uint64) shownMissingPath (processor, slot, stored).hashCode64(),
                                  (juce::uint64) stored.hashCode64() });
}

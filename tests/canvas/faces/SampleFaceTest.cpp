/*
 * Checks how a sample card turns audio into one column of low and high per pixel, keeps those
 * columns, and chooses between waveform, prompt and missing notice. The plain tests cover the
 * arithmetic, the cache and the texts. The canvas test takes one slot through all three pictures
 * by changing its entry in the sample store, its trim parameter and its stored path. Its steps
 * build on each other, as the audio has to be taken out before the stored path can show.
 */
#include "canvas/faces/SampleFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <limits>

namespace Thudvane::Testing
{
namespace
{
using Column = SampleFaceColumn;

std::shared_ptr<juce::AudioBuffer<float>> makeBuffer (std::initializer_list<float> samples, int channels = 1)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, (int) samples.size());
    // The buffer's constructor leaves its memory unset. Only channel 0 is written below, so this
    // is what makes further channels silent.
    buffer->clear();
    int i = 0;
    for (const float s : samples)
        buffer->setSample (0, i++, s);
    return buffer;
}

std::vector<Column> columnsOf (std::initializer_list<float> samples, int width)
{
    const std::vector<float> data (samples);
    std::vector<Column> columns;
    sampleFaceColumns (data.data(), (juce::int64) data.size(), width, columns);
    return columns;
}

TEST (SampleFace, ColumnsKeepEachShareOfTheSampleWithTheZeroLine)
{
    // One sample on a standard card: every column shows it.
    const auto single = columnsOf ({ 0.5f }, 232);
    ASSERT_EQ (single.size(), 232u);
    for (const auto& c : single)
        EXPECT_EQ (c, (Column { 0.0f, 0.5f }));

    // Each column spans from its lowest to its highest sample, stretched to include 0. The first
    // two samples give -1 to 1; 0.5 and 0.25 give 0 to 0.5, not 0.25 to 0.5.
    EXPECT_EQ (columnsOf ({ 1.0f, -1.0f, 0.5f, 0.25f }, 2), (std::vector<Column> { { -1.0f, 1.0f }, { 0.0f, 0.5f } }));
    EXPECT_EQ (columnsOf ({ -0.5f, -0.2f }, 1), (std::vector<Column> { { -0.5f, 0.0f } }));
    EXPECT_EQ (columnsOf ({ 0.0f, 0.0f, 0.0f }, 3), (std::vector<Column> (3)));
    // NaN is passed over, so one bad sample does not spoil its column.
    EXPECT_EQ (columnsOf ({ std::numeric_limits<float>::quiet_NaN(), 0.3f }, 1), (std::vector<Column> { { 0.0f, 0.3f } }));
    EXPECT_TRUE (columnsOf ({ 0.5f }, 0).empty());
}

TEST (SampleFace, PeaksAreKeptPerBufferAndWidth)
{
    SampleFacePeaks peaks;
    auto buffer = makeBuffer ({ 0.25f, -0.5f });

    EXPECT_EQ (peaks.columnsFor (3, buffer, 4).size(), 4u);
    EXPECT_EQ (peaks.columnsFor (3, buffer, 4)[0], (Column { 0.0f, 0.25f }));
    // The second call had the same slot, buffer and width and was answered from the kept columns,
    // so two calls count as one build.
    EXPECT_EQ (peaks.getBuildCount(), 1);

    peaks.columnsFor (3, buffer, 8);
    EXPECT_EQ (peaks.getBuildCount(), 2);
    peaks.columnsFor (4, buffer, 8); // another slot keeps its own
    EXPECT_EQ (peaks.getBuildCount(), 3);

    // A new buffer, also one made where a freed one was, is worked out again.
    buffer = makeBuffer ({ 1.0f });
    EXPECT_EQ (peaks.columnsFor (3, buffer, 8)[0], (Column { 0.0f, 1.0f }));
    EXPECT_EQ (peaks.getBuildCount(), 4);

    // Slot 3 still has columns kept from the call before; no buffer, or one without samples, must
    // give none of them.
    EXPECT_TRUE (peaks.columnsFor (3, nullptr, 8).empty());
    EXPECT_TRUE (peaks.columnsFor (3, std::make_shared<juce::AudioBuffer<float>>(), 8).empty());
}

TEST (SampleFace, ModesTrimAndTexts)
{
    const auto one = makeBuffer ({ 0.1f });
    juce::AudioBuffer<float> empty (1, 0);
    // Audio decides first, whatever the path. Without it, a path means missing and no path means
    // the prompt; a buffer of length 0 counts as no audio.
    EXPECT_EQ (sampleFaceMode (one.get(), {}), SampleFaceMode::waveform);
    EXPECT_EQ (sampleFaceMode (one.get(), "kick.wav"), SampleFaceMode::waveform);
    EXPECT_EQ (sampleFaceMode (nullptr, {}), SampleFaceMode::prompt);
    EXPECT_EQ (sampleFaceMode (nullptr, "kick.wav"), SampleFaceMode::missing);
    EXPECT_EQ (sampleFaceMode (&empty, "kick.wav"), SampleFaceMode::missing);

    // Positions are held within 0 to 1 and spread over 232 px from x 4, so 0.25 gives 4 + 58 = 62.
    // A trim very close to the full range is not shown, though its positions are still worked out.
    // A start past the end is kept as it is, not swapped.
    const struct { float start, end; bool shown; float startX, endX; } trims[] = {
        { 0.0005f, 0.9995f, false, 4.116f, 235.884f },
        { 0.0f, 1.0f, false, 4.0f, 236.0f },
        { 0.25f, 1.0f, true, 62.0f, 236.0f },
        { 0.0f, 0.5f, true, 4.0f, 120.0f },
        { 0.75f, 0.25f, true, 178.0f, 62.0f }, // start past the end: both shaded
        { -1.0f, 2.0f, false, 4.0f, 236.0f },
    };
    for (const auto& t : trims)
    {
        const auto trim = sampleFaceTrim (kFaceCard, t.start, t.end);
        EXPECT_EQ (trim.shown, t.shown) << t.start << " " << t.end;
        EXPECT_NEAR (trim.startX, t.startX, 1e-3f);
        EXPECT_NEAR (trim.endX, t.endX, 1e-3f);
    }

    EXPECT_EQ (sampleFaceCaption ({}), "(unnamed)");
    EXPECT_EQ (sampleFaceCaption ("Kick"), "Kick");
    EXPECT_EQ (sampleFaceMissingText ("kick.wav"), "kick.wav\nDouble-click to relink");
    EXPECT_EQ (sampleFaceMissingText ("/samples/drums/snare.wav"), "snare.wav\nDouble-click to relink");
}

TEST_F (CanvasTest, SampleFaceShowsTheWaveformThePromptOrTheMissingNotice)
{
    LoneFaceContext faces { processor };
    emptyPatch();
    constexpr int slot = 9;
    setModule (slot, kUtility, (int) Thudvane::UtilKind::sample);

    // Nothing loaded: the prompt, in the middle of the box.
    const auto prompt = paintFaceAlone (faces.get(), CardFaceKind::sample, slot);
    EXPECT_GT (coveredPixels (prompt, { 4, 55, 232, 30 }), 50);

    // Full-scale audio: every column grey from the top of the wave to the centre line, and its
    // name under it.
    {
        auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, 1000);
        // Samples of 1 make columns from 0 to 1, which fill just the upper half of the box. The
        // pixel at y 80 therefore stays clear until the trim shades it.
        juce::FloatVectorOperations::fill (buffer->getWritePointer (0), 1.0f, 1000);
        processor.samples().setEntry (slot, buffer, std::nullopt, processor.samples().name (slot));
    }
    const auto stateWithAudio = sampleFaceDisplayState (faces.get(), slot);
    const auto wave = paintFaceAlone (faces.get(), CardFaceKind::sample, slot);
    EXPECT_EQ (wave.getPixelAt (60, 50), ThudvaneTheme::grey);
    EXPECT_EQ (wave.getPixelAt (200, 69), ThudvaneTheme::grey);
    EXPECT_EQ (wave.getPixelAt (60, 80).getAlpha(), 0);

    // Trimmed: the cut parts shaded.
    setParam (slotParamId (slot, "utilSampleStart"), 0.5f);
    EXPECT_NE (paintFaceAlone (faces.get(), CardFaceKind::sample, slot).getPixelAt (60, 80).getAlpha(), 0);

    // A stored path whose file is gone: the notice.
    processor.samples().setEntry (slot, nullptr, std::nullopt, processor.samples().name (slot));
    setLayout ("samplePath" + juce::String (slot), "no-such-sample.wav");
    EXPECT_NE (sampleFaceDisplayState (faces.get(), slot), stateWithAudio);
    const auto missing = paintFaceAlone (faces.get(), CardFaceKind::sample, slot);
    EXPECT_GT (coveredPixels (missing, { 20, 60, 200, 20 }), 20);
    EXPECT_GT (missing.getPixelAt (12, 70).getAlpha(), 0); // the box's fill
    processor.samples().clear (slot);
}
} // namespace
} // namespace Thudvane::Testing

// The sample editor's pure parts: layout, view mapping, pan and zoom, hit tests, gesture results,
// the snap grid, texts, and the waveform's columns, fades, playhead and block extremes.

#include "overlays/SampleEditorLayout.h"
#include "overlays/SamplePeaks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Thudvane
{
namespace
{
// The panel at its cap in a 1200 x 600 window.
const juce::Rectangle<int> area { 96, 124, 1008, 388 };

// The rectangles follow from centring: a 1040 x 500 panel in a 1200 x 600 window starts at ((1200
// - 1040) / 2, (600 - 500) / 2) = (80, 50). Everything else is placed from that corner, so a
// changed margin shows up in several expectations at once.
TEST (SampleEditorLayout, RectanglesAtTheCap)
{
    const auto l = sampleEditorLayout (1200, 600, {});
    EXPECT_EQ (l.panel, juce::Rectangle<int> (80, 50, 1040, 500));
    EXPECT_EQ (l.titleBar, juce::Rectangle<int> (80, 50, 1040, 38));
    EXPECT_EQ (l.close, juce::Rectangle<int> (1086, 60, 24, 24));
    EXPECT_EQ (l.tools[0], juce::Rectangle<int> (96, 92, 82, 24));
    // Nine tools stand 88 px apart, 82 px of button and a 6 px gap: 96 + 8 * 88 = 800. Checking
    // the first and the last pins the spacing of those between.
    EXPECT_EQ (l.tools[8], juce::Rectangle<int> (800, 92, 82, 24));
    EXPECT_EQ (l.gainBox, juce::Rectangle<int> (896, 92, 96, 24));
    EXPECT_EQ (l.pitchBox, juce::Rectangle<int> (1002, 92, 82, 24));
    EXPECT_EQ (l.wave, area);
    EXPECT_EQ (l.hint, juce::Rectangle<int> (98, 530, 1022, 16));
    EXPECT_EQ (l.missingLine, juce::Rectangle<int> (98, 84, 962, 14));

    // The third argument shifts the centred panel. The waveform must move with it by the same
    // amount, because hit tests and drawing both work from this rectangle.
    const auto moved = sampleEditorLayout (1200, 600, { -30, 12 });
    EXPECT_EQ (moved.wave, area.translated (-30, 12));

    // A window narrower than the margins leaves the waveform area without width.
    EXPECT_EQ (sampleEditorLayout (70, 600, {}).wave.getWidth(), 0);
}

TEST (SampleEditorView, PositionsMapToTheAreaAndBack)
{
    // A view is a start and an end as fractions of the file. This one spreads half the file over
    // 1008 px, so position 0.5 lies (0.5 - 0.25) / 0.5 * 1008 = 504 px into the area, and 252 px
    // maps back to 0.25 + 252 / 1008 * 0.5 = 0.375.
    const SampleView half { 0.25, 0.75 };
    EXPECT_DOUBLE_EQ (samplePositionToX (area, half, 0.25), 96.0);
    EXPECT_DOUBLE_EQ (samplePositionToX (area, half, 0.5), 96.0 + 504.0);
    EXPECT_DOUBLE_EQ (sampleXToPosition (area, half, 96.0 + 252.0), 0.375);
    // An x left or right of the area gives no position outside the file: 2000 px would come to
    // about 1.89 and is held at 1.
    EXPECT_DOUBLE_EQ (sampleXToPosition (area, {}, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (sampleXToPosition (area, {}, 2000.0), 1.0);
}

TEST (SampleEditorView, PanningFollowsThePointerWithinTheFile)
{
    struct Case
    {
        SampleView view;
        double dx;
        SampleView expected;
    };
    // Dragging right brings earlier audio into view, so the shift is -dx / width * span: 100 /
    // 1000 * 0.5 = 0.05. At either end of the file the view stops but keeps its span; 0.02 - 0.05
    // gives 0.0..0.5, not a view shortened to 0.0..0.47.
    const Case cases[] = {
        { { 0.25, 0.75 }, 100.0, { 0.2, 0.7 } },
        { { 0.25, 0.75 }, -100.0, { 0.3, 0.8 } },
        { { 0.02, 0.52 }, 100.0, { 0.0, 0.5 } },
        { { 0.5, 1.0 }, -100.0, { 0.5, 1.0 } },
    };

    for (const auto& c : cases)
    {
        const auto v = pannedSampleView (c.view, c.dx, 1000);
        EXPECT_NEAR (v.start, c.expected.start, 1.0e-12) << c.view.start << " " << c.dx;
        EXPECT_NEAR (v.end, c.expected.end, 1.0e-12) << c.view.start << " " << c.dx;
    }
}

TEST (SampleEditorView, ZoomKeepsThePositionUnderThePointerWithinLimits)
{
    struct Case
    {
        SampleView view;
        double anchor;
        float delta;
        SampleView expected;
    };
    // Zooming in multiplies the span by 0.8, zooming out by 1.25. The anchor is a file position,
    // not a fraction of the view: from 0.5..0.5025 with anchor 0.5 the start stays put. The span
    // is held between 0.002 and the whole file, so 0.002 * 0.8 = 0.0016 is refused in the last
    // case.
    const Case cases[] = {
        { { 0.0, 1.0 }, 0.0, 1.0f, { 0.0, 0.8 } },     // in at the left edge
        { { 0.0, 1.0 }, 0.5, 1.0f, { 0.1, 0.9 } },
        { { 0.1, 0.9 }, 0.5, -1.0f, { 0.0, 1.0 } },    // out, back to the whole file
        { { 0.0, 1.0 }, 0.5, -1.0f, { 0.0, 1.0 } },    // no further
        { { 0.9, 1.0 }, 1.0, -1.0f, { 0.875, 1.0 } },
        { { 0.1, 0.9 }, 0.5, 0.0f, { 0.0, 1.0 } },     // no vertical movement zooms out
        { { 0.5, 0.5025 }, 0.5, 1.0f, { 0.5, 0.502 } }, // the smallest span
        { { 0.5, 0.502 }, 0.5, 1.0f, { 0.5, 0.502 } },
    };

    for (const auto& c : cases)
    {
        const auto v = zoomedSampleView (c.view, c.anchor, c.delta);
        // The tolerance absorbs rounding in the scaled spans, yet stays far below the smallest
        // span of 0.002.
        EXPECT_NEAR (v.start, c.expected.start, 1.0e-9) << c.view.start << ".." << c.view.end << " " << c.delta;
        EXPECT_NEAR (v.end, c.expected.end, 1.0e-9) << c.view.start << ".." << c.view.end << " " << c.delta;
    }
}

//==============================================================================
TEST (SampleEditorHits, HandlesThenStartThenEndThenBody)
{
    // Trim 0.25..0.75 (x 348..852), fade-in to 0.35 (x 448.8), fade-out from 0.7 (x 801.6).
    const SampleTrim trim { 0.25f, 0.75f, 0.2f, 0.1f };
    // The handles react only in the top 16 rows, offsets 0 to 15, so the y values below are given
    // relative to this edge.
    const int top = area.getY();

    struct Case
    {
        const char* what;
        juce::Point<int> p;
        SampleDragMode expected;
    };
    // The pairs bracket each limit by one pixel. The fade-in handle at 448.8 is caught from 455
    // (6.2 px away) but not from 456 (7.2 px). The start line at 348 is caught from 354 but not
    // from 355. The area itself is grown by 6 px: 90 is inside and 89 is not, and since
    // getBottom() is exclusive, +5 is the last row that counts.
    const Case cases[] = {
        { "fade-in handle", { 455, top + 5 }, SampleDragMode::fadeIn },
        { "just past the fade-in handle", { 456, top + 5 }, SampleDragMode::pan },
        { "fade-out handle, last row of the strip", { 801, top + 15 }, SampleDragMode::fadeOut },
        { "below the strip", { 801, top + 16 }, SampleDragMode::pan },
        { "start line", { 354, top + 100 }, SampleDragMode::trimStart },
        { "just past the start line", { 355, top + 100 }, SampleDragMode::pan },
        { "end line", { 846, top + 100 }, SampleDragMode::trimEnd },
        { "grown area, left", { 90, top + 100 }, SampleDragMode::pan },
        { "outside the grown area, left", { 89, top + 100 }, SampleDragMode::none },
        { "grown area, bottom", { 500, area.getBottom() + 5 }, SampleDragMode::pan },
        { "outside the grown area, bottom", { 500, area.getBottom() + 6 }, SampleDragMode::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hitTestSampleWave (area, {}, trim, c.p), c.expected) << c.what;

    // Without fades the handles sit on the trim lines: the top strip grabs the fade, lower down
    // the line. Where start and end meet, the start wins.
    const SampleTrim noFades { 0.25f, 0.75f, 0.0f, 0.0f };
    // Both the handle and the start line are at x 348 here, 2 px from the pointer, so only the row
    // decides. If the line were tested first, a fade of zero could never be dragged open.
    EXPECT_EQ (hitTestSampleWave (area, {}, noFades, { 350, top + 3 }), SampleDragMode::fadeIn);
    EXPECT_EQ (hitTestSampleWave (area, {}, noFades, { 350, top + 100 }), SampleDragMode::trimStart);
    // With start and end both at 0.5, the two lines share x 600 and the order of the tests alone
    // picks the result.
    const SampleTrim closed { 0.5f, 0.5f, 0.0f, 0.0f };
    EXPECT_EQ (hitTestSampleWave (area, {}, closed, { 600, top + 100 }), SampleDragMode::trimStart);

    // A line outside the view is held at the area's edge.
    EXPECT_EQ (hitTestSampleWave (area, { 0.5, 1.0 }, noFades, { 98, top + 100 }), SampleDragMode::trimStart);
}

TEST (SampleEditorGestures, TrimsFadesGainAndPitchStayInTheirLimits)
{
    // The last two members are fades, measured as fractions of the trimmed length, not of the
    // file. With a length of 0.4, a fade-in dragged to 0.4 is (0.4 - 0.2) / 0.4 = 0.5, and a
    // fade-out dragged to 0.5 is (0.6 - 0.5) / 0.4 = 0.25.
    const SampleTrim trim { 0.2f, 0.6f, 0.0f, 0.0f };
    struct Case
    {
        const char* what;
        float value, expected;
    };
    // Start and end keep at least 0.002 between them, hence 0.598 and 0.202. Gain moves 24 dB per
    // 160 px, or 0.15 dB per pixel, so -1 + 20 * 0.15 = 2. Pitch moves 0.08 semitones per pixel,
    // so 20 + 10 * 0.08 = 20.8. Both count upward pixels as positive and stop at 24 either way.
    const Case cases[] = {
        { "start follows", trimStartFor (0.3, trim), 0.3f },
        { "start stops below the end", trimStartFor (0.9, trim), 0.598f },
        { "end follows", trimEndFor (0.7, trim), 0.7f },
        { "end stops above the start", trimEndFor (0.1, trim), 0.202f },
        { "fade-in before the start", fadeInFor (0.1, trim), 0.0f },
        { "fade-in halfway", fadeInFor (0.4, trim), 0.5f },
        { "fade-in past the end", fadeInFor (0.9, trim), 1.0f },
        { "fade-out quarter", fadeOutFor (0.5, trim), 0.25f },
        { "fade-out before the start", fadeOutFor (0.1, trim), 1.0f },
        { "fade-out past the end", fadeOutFor (0.7, trim), 0.0f },
        { "gain 160 px up", editGainFor (0.0f, 160), 24.0f },
        { "gain further up", editGainFor (0.0f, 400), 24.0f },
        { "gain 160 px down", editGainFor (0.0f, -160), -24.0f },
        { "gain 20 px up", editGainFor (-1.0f, 20), 2.0f },
        { "pitch 150 px up", pitchFor (0.0f, 150), 12.0f },
        { "pitch 300 px up: the parameter's top", pitchFor (0.0f, 300), 24.0f },
        { "pitch further up", pitchFor (0.0f, 400), 24.0f },
        { "pitch far down", pitchFor (0.0f, -400), -24.0f },
        { "pitch from beyond 12", pitchFor (20.0f, 10), 20.8f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.value, c.expected, 1.0e-5f) << c.what;
}

//==============================================================================
TEST (SampleEditorSnap, PositionsLandOnTheGridFromTheFilesStart)
{
    struct Case
    {
        const char* what;
        double p;
        int gridMs, frames;
        double rate, expected;
    };
    // A step is gridMs * rate / 1000 samples. At 100 ms and 48 kHz that is 4800: position 0.8 of
    // 9000 samples is 7200, or 1.5 steps, which rounds to 2 and lands at 9600, so the result is
    // held at 1.0. In 10000 samples the nearest line to 0.999 is 9600, so the file's end is not
    // itself a grid line. At 500 Hz, 1 ms is half a sample and the position passes through
    // unchanged.
    const Case cases[] = {
        { "10 ms on a second at 48 kHz", 0.1234, 10, 48000, 48000.0, 0.12 },
        { "1 ms", 0.1234, 1, 48000, 48000.0, 0.123 },
        { "halves away from zero", 0.125, 10, 48000, 48000.0, 0.13 },
        { "grid off", 0.1234, 0, 48000, 48000.0, 0.1234 },
        { "no sample", 0.1234, 10, 0, 48000.0, 0.1234 },
        { "step under one sample", 0.1234, 1, 48000, 500.0, 0.1234 },
        { "nearest line past the file's end", 0.8, 100, 9000, 48000.0, 1.0 },
        { "a step that does not divide the file", 0.999, 100, 10000, 48000.0, 0.96 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (snapSamplePosition (c.p, c.gridMs, c.frames, c.rate), c.expected, 1.0e-6) << c.what;

    // The first rate wins if it is set, then the second, then 44100, so the grid has a usable rate
    // even when both are zero.
    EXPECT_DOUBLE_EQ (sampleGridRate (22050.0, 48000.0), 22050.0);
    EXPECT_DOUBLE_EQ (sampleGridRate (0.0, 48000.0), 48000.0);
    EXPECT_DOUBLE_EQ (sampleGridRate (0.0, 0.0), 44100.0);
    // The step is a fraction of the file, like the positions: 480 samples of 48000.
    EXPECT_DOUBLE_EQ (sampleGridStep (10, 48000, 48000.0), 0.01);
}

TEST (SampleEditorSnap, TheGridButtonStepsThroughItsValues)
{
    // The values form a cycle, with 100 leading back to off. A value outside the list, such as 7,
    // restarts at 1 instead of moving on to the next larger one.
    const int steps[][2] = { { 0, 1 }, { 1, 5 }, { 5, 10 }, { 10, 25 }, { 25, 50 }, { 50, 100 }, { 100, 0 }, { 7, 1 } };
    for (const auto& s : steps)
        EXPECT_EQ (nextSampleGridMs (s[0]), s[1]) << s[0];

    EXPECT_EQ (sampleGridButtonText (0), "Grid off");
    EXPECT_EQ (sampleGridButtonText (25), "Grid 25ms");
}

TEST (SampleEditorTexts, ValueBoxesAndFileNames)
{
    EXPECT_EQ (sampleGainText (0.0f), "Gain 0.0 dB");
    EXPECT_EQ (sampleGainText (-3.5f), "Gain -3.5 dB");
    // A small negative value rounds to zero at one decimal and must not be shown as -0.0. The
    // pitch text has the same rule, with zero carrying a plus sign.
    EXPECT_EQ (sampleGainText (-0.04f), "Gain 0.0 dB");
    EXPECT_EQ (samplePitchText (0.0f), "Pitch +0.0 st");
    EXPECT_EQ (samplePitchText (-2.5f), "Pitch -2.5 st");
    // 12.25 is exact in binary, so this is a true tie and shows that halves round up here, not to
    // the even digit.
    EXPECT_EQ (samplePitchText (12.25f), "Pitch +12.3 st");
    EXPECT_EQ (samplePitchText (-0.04f), "Pitch +0.0 st");

    EXPECT_EQ (fileNamePartOf ("/home/u/kick.wav"), "kick.wav");
    // Backslashes separate folders as well as slashes, whatever platform the test runs on, so a
    // path stored on another system still shortens to its name.
    EXPECT_EQ (fileNamePartOf ("C:\\Samples\\snare.aif"), "snare.aif");
    EXPECT_EQ (fileNamePartOf ("hat_1a2b3c4d.flac"), "hat_1a2b3c4d.flac");
}

//==============================================================================
TEST (SampleWaveform, ColumnsCoverTheViewWithAtLeastOneSampleEach)
{
    // Whole view of 48,000 samples over 1008 columns: consecutive, covering the file.
    int previousEnd = 0;
    for (int c = 0; c < 1008; ++c)
    {
        const auto r = sampleColumnRange (c, 1008, {}, 48000);
        // Each column must begin where the one before ended. With about 47.6 samples per column
        // the widths vary between 47 and 48, and a rounding slip would skip a sample or count one
        // twice.
        EXPECT_EQ (r.begin, previousEnd) << c;
        EXPECT_GT (r.end, r.begin) << c;
        previousEnd = r.end;
    }
    EXPECT_EQ (previousEnd, 48000);

    // Zoomed further than one sample per column: each column shows one sample.
    const auto r = sampleColumnRange (5, 1008, { 0.5, 0.502 }, 1000);
    // The view covers samples 500 to 502, so column 5 spans roughly 500.010 to 500.012. Rounding
    // alone would leave it empty; the end is pushed to one past the begin.
    EXPECT_EQ (r.begin, 500);
    EXPECT_EQ (r.end, 501);

    // The last sample when the view ends at the file's end.
    const auto last = sampleColumnRange (1007, 1008, {}, 100);
    EXPECT_EQ (last.begin, 99);
    EXPECT_EQ (last.end, 100);
}

TEST (SampleWaveform, FadesApplyInPlayingOrderInsideTheTrimmedRange)
{
    struct Case
    {
        const char* what;
        double t0;
        float fi, fo;
        bool reversed;
        float expected;
    };
    // Trimmed range 0.2..0.6 (len 0.4).
    const Case cases[] = {
        { "outside before", 0.1, 0.5f, 0.5f, false, 1.0f },
        { "outside after", 0.7, 0.5f, 0.5f, false, 1.0f },
        { "in the fade-in", 0.24, 0.2f, 0.0f, false, 0.5f },
        { "after the fade-in", 0.4, 0.2f, 0.0f, false, 1.0f },
        { "in the fade-out", 0.58, 0.0f, 0.1f, false, 0.5f },
        { "reversed: the fade-in at the end", 0.58, 0.1f, 0.0f, true, 0.5f },
        { "reversed: the start plays last", 0.24, 0.0f, 0.2f, true, 0.5f },
        { "both fades overlapping", 0.4, 1.0f, 1.0f, false, 0.25f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (sampleFadeFactor (c.t0, 0.2, 0.4, c.fi, c.fo, c.reversed), c.expected, 1.0e-6f) << c.what;
}

TEST (SampleWaveform, PlayheadFollowsTheTrimmedRangeInPlayingOrder)
{
    struct Case
    {
        const char* what;
        double position, lo, hi;
        int frames;
        bool reversed;
        std::optional<double> expected;
    };
    // The position counts samples from where playing starts, so 6000 of 48000 in a range from 0.5
    // gives 0.5 + 0.125 = 0.625. The not-a-number case needs its own handling, since an ordinary
    // clamp lets it through. A range of 0.00001 * 48000 = 0.48 samples has no room for a playhead
    // and gives no value.
    const Case cases[] = {
        { "a quarter through", 12000.0, 0.0, 1.0, 48000, false, 0.25 },
        { "reversed", 12000.0, 0.0, 1.0, 48000, true, 0.75 },
        { "in a trimmed range", 6000.0, 0.5, 1.0, 48000, false, 0.625 },
        { "held to the range", 1.0e9, 0.5, 1.0, 48000, false, 1.0 },
        { "before the start", -5.0, 0.5, 1.0, 48000, false, 0.5 },
        { "not a number", std::nan (""), 0.5, 1.0, 48000, false, 0.5 },
        { "one-sample range", 0.0, 0.5, 0.50001, 48000, false, std::nullopt },
        { "no sample", 0.0, 0.0, 1.0, 0, false, std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto p = samplePlayheadPosition (c.position, c.lo, c.hi, c.frames, c.reversed);
        // This has to be an ASSERT: if the two disagreed and the test went on, the comparison
        // below could read an empty optional.
        ASSERT_EQ (p.has_value(), c.expected.has_value()) << c.what;
        if (p.has_value())
            EXPECT_NEAR (*p, *c.expected, 1.0e-9) << c.what;
    }
}

TEST (SampleWaveform, BlockExtremesMatchAWalkOverEveryRange)
{
    for (const int channels : { 1, 2 })
    {
        // An odd length, so the last block is partial; values from a small LCG.
        const int frames = 64 * 37 + 23;
        juce::AudioBuffer<float> buffer (channels, frames);
        uint32_t seed = 12345u;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (ch, i, (float) ((seed = seed * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f);

        SamplePeakPyramid pyramid;
        pyramid.build (buffer);

        const auto walk = [&] (int begin, int end)
        {
            // The starting values lie outside the range of the samples, so the first one replaces
            // both.
            SampleMinMax r { 10.0f, -10.0f };
            for (int i = begin; i < end; ++i)
            {
                // The extremes are those of the mean of the first and last channel. In mono both
                // are the same sample and the mean returns it unchanged, which lets the comparison
                // below be exact.
                const float v = (buffer.getSample (0, i) + buffer.getSample (channels - 1, i)) * 0.5f;
                r.low = std::min (r.low, v);
                r.high = std::max (r.high, v);
            }
            return r;
        };

        // The ranges cover single samples, a crossing of a block edge (63 to 65), exactly one
        // block (64 to 128), whole blocks with partial ones at the ends, and the short last block,
        // which begins at 64 * 37 = 2368.
        const int ranges[][2] = { { 0, frames }, { 0, 1 }, { 5, 6 }, { 63, 65 }, { 64, 128 }, { 1, 64 * 20 + 3 },
                                  { 700, 2300 }, { frames - 30, frames }, { 128, frames - 1 }, { 333, 1999 } };
        for (const auto& r : ranges)
            EXPECT_EQ (pyramid.extremes (buffer, r[0], r[1]), walk (r[0], r[1])) << channels << ": " << r[0] << ".." << r[1];
    }
}

TEST (SampleWaveform, ColumnPeaksFollowTheFileTheViewAndTheWidth)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, 48000);
    // JUCE leaves a new buffer's samples undefined, so it is cleared before the single spike is
    // set.
    buffer->clear();
    buffer->setSample (0, 24010, 0.8f);

    SampleColumnPeaks peaks;
    const auto& whole = peaks.columnsFor (buffer, {}, 1008);
    // The size is asserted first because the lines below index into the columns.
    ASSERT_EQ (whole.size(), 1008u);
    // 24010 / 48000 * 1008 = 504.2, so the spike falls in column 504; column 503 ends just before
    // sample 24000.
    EXPECT_EQ (whole[504].high, 0.8f);
    EXPECT_EQ (whole[503].high, 0.0f);

    // Zoomed on the spike, it lies in another column.
    const auto& zoomed = peaks.columnsFor (buffer, { 0.5, 0.51 }, 1000);
    // The view starts at sample 24000 with 0.48 samples per column. Column 20 runs from 9.6 to
    // 10.08 and takes sample 9 only; column 21 starts at 10.08 and takes sample 10, the spike.
    EXPECT_EQ (zoomed[20].high, 0.0f);
    EXPECT_EQ (zoomed[21].high, 0.8f);

    // A new buffer at the same view is read afresh; a buffer without channels shows nothing.
    auto other = std::make_shared<juce::AudioBuffer<float>> (2, 48000);
    other->clear();
    other->setSample (1, 24010, -0.5f);
    // View and width repeat the previous call, so columns kept without regard to the buffer would
    // still show the old spike. The mean of 0 and -0.5 gives -0.25.
    EXPECT_EQ (peaks.columnsFor (other, { 0.5, 0.51 }, 1000)[21].low, -0.25f);
    EXPECT_TRUE (peaks.columnsFor (std::make_shared<juce::AudioBuffer<float>> (0, 48000), {}, 1000).empty());
    EXPECT_EQ (drawableFrames (nullptr), 0);
}
} // namespace
} // namespace Thudvane

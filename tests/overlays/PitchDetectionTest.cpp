// The tuner's pitch detection on sines at several rates, its lag range, and what reads as no pitch.

#include "overlays/PitchDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Thudvane
{
namespace
{
std::vector<float> sine (double frequency, double rate, float amplitude = 0.8f)
{
    std::vector<float> x ((size_t) PitchDetector::windowSize);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate);
    return x;
}

TEST (PitchDetection, LagRangeOverRates)
{
    struct Case
    {
        double rate;
        int minLag, maxLag;
    };

    const Case cases[] = {
        { 0.0, 176, 1470 },       // as at 44.1 kHz
        { 44100.0, 176, 1470 },
        { 48000.0, 192, 1600 },
        { 96000.0, 384, 2048 },   // 30 Hz would need 3200
        { 192000.0, 768, 2048 },
        { 100.0, 1, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto lags = PitchDetector::lagRange (c.rate);
        EXPECT_EQ (lags.getStart(), c.minLag);
        EXPECT_EQ (lags.getEnd(), c.maxLag);
    }
}

TEST (PitchDetection, SinesReadAtTheRateOverTheirNearestLag)
{
    struct Case
    {
        double rate, frequency;
        float expected;  // fs / the lag nearest the period, or 0 for no pitch
    };

    const Case cases[] = {
        { 48000.0, 55.0, 48000.0f / 873.0f },
        { 48000.0, 200.0, 200.0f },
        { 48000.0, 31.0, 48000.0f / 1548.0f },
        { 48000.0, 245.0, 48000.0f / 196.0f },
        { 44100.0, 110.0, 44100.0f / 401.0f },
        { 0.0, 55.0, 44100.0f / 802.0f },
        { 192000.0, 110.0, 192000.0f / 1745.0f },
        { 192000.0, 200.0, 200.0f },
        // Below fs / 2048 the period lies beyond the longest lag compared: no pitch, rather than the
        // near-perfect match that a handful of overlapping samples gives at the window's end.
        { 192000.0, 55.0, 0.0f },
    };

    PitchDetector detector;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        SCOPED_TRACE (c.frequency);
        const auto x = sine (c.frequency, c.rate > 0.0 ? c.rate : 44100.0);
        EXPECT_NEAR (detector.detectPitch (x.data(), c.rate), c.expected, 0.01f);
    }
}

TEST (PitchDetection, SilenceNoiseAndQuietSines)
{
    PitchDetector detector;

    const std::vector<float> silence ((size_t) PitchDetector::windowSize, 0.0f);
    EXPECT_EQ (detector.detectPitch (silence.data(), 48000.0), 0.0f);

    std::vector<float> noise ((size_t) PitchDetector::windowSize);
    uint32_t seed = 12345u;
    for (auto& v : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) (seed >> 8) / 8388608.0f - 1.0f;
    }
    EXPECT_EQ (detector.detectPitch (noise.data(), 48000.0), 0.0f);

    // The reading does not depend on the level.
    const auto quiet = sine (55.0, 48000.0, 1.0e-4f);
    EXPECT_NEAR (detector.detectPitch (quiet.data(), 48000.0), 48000.0f / 873.0f, 0.01f);

    // The same detector gives the same answer again (nothing carried over between calls).
    const auto loud = sine (200.0, 48000.0);
    EXPECT_NEAR (detector.detectPitch (loud.data(), 48000.0), 200.0f, 0.01f);
    EXPECT_NEAR (detector.detectPitch (loud.data(), 48000.0), 200.0f, 0.01f);
}
} // namespace
} // namespace Thudvane

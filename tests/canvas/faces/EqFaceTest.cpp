/*
 * Checks how the EQ card turns stored bands into dots, a response curve, a cache key and a pressed
 * band. Two helpers build the band values, and the tests pass them to the face's functions without
 * a processor or a canvas. Dots go through two steps: eqDisplayBand works out the type, frequency
 * and gain to show, then eqDotCentre maps them to pixels. The curve, the key and the hit test take
 * the whole set of values, and the tests pin down how bypassed bands count differently in each.
 */
#include "canvas/faces/EqFace.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ModuleTypes.h"
#include "support/GuiFixture.h"

#include <cmath>

namespace Thudvane::Testing
{
namespace
{
using Type = Thudvane::EqBandType;

// The card lies away from the origin so that a result which ignores the card's position fails. The
// graph starts 4 px in, is 232 px wide and runs from y 430 to 510, with 0 dB at 470. It spans 30
// dB each way over 40 px, so 3 dB is 4 px.
const juce::Rectangle<int> faceCard { 300, 400, 240, 214 };
constexpr float faceX0 = 304.0f, faceWidth = 232.0f, faceCentreY = 470.0f;

EqFaceBand eqBand (Type type, float frequency, float gain = 0.0f, int slope = 1, bool bypassed = false)
{
    EqFaceBand b;
    b.parameters.type = (int) type;
    b.parameters.frequency = frequency;
    b.parameters.gain = gain;
    b.parameters.q = 1.0f;
    b.parameters.slopeIndex = slope;
    b.bypassed = bypassed;
    return b;
}

// The stored count comes from the list, so slots past it keep their defaults and don't count as
// bands. The list must fit in v.bands.
EqFaceValues advancedEq (std::initializer_list<EqFaceBand> bands)
{
    EqFaceValues v;
    v.storedBandCount = (int) bands.size();
    int i = 0;
    for (const auto& b : bands)
        v.bands[(size_t) i++] = b;
    return v;
}

TEST (EqFace, ShownBandCountAndEasyModeTypes)
{
    // The stored count is held within 0 to 16, and easy mode shows three bands whatever is stored.
    EXPECT_EQ (eqDisplayBandCount (false, 0), 0);
    EXPECT_EQ (eqDisplayBandCount (false, -4), 0);
    EXPECT_EQ (eqDisplayBandCount (false, 20), 16);
    EXPECT_EQ (eqDisplayBandCount (true, 0), 3);
    EXPECT_EQ (eqDisplayBandCount (true, 9), 3);

    struct Case
    {
        int band;
        Type stored, shown;
    };

    // In easy mode each band accepts few types and falls back to its own default: band 0 to a low
    // shelf, band 1 to a bell, band 2 to a high shelf. A high pass is therefore kept on band 0 but
    // replaced on the other two.
    const Case cases[] = {
        { 0, Type::lowPass, Type::lowShelf }, { 0, Type::highPass, Type::highPass }, { 0, Type::bell, Type::bell },
        { 1, Type::mShape, Type::bell },      { 1, Type::highPass, Type::bell },
        { 2, Type::highPass, Type::highShelf }, { 2, Type::lowPass, Type::lowPass }, { 2, Type::mResonator, Type::highShelf },
    };

    for (const auto& c : cases)
    {
        EqFaceValues v;
        v.easyMode = true;
        v.bands[(size_t) c.band] = eqBand (c.stored, 1000.0f);
        EXPECT_EQ (eqDisplayBand (v, c.band).settings.type, (int) c.shown) << "band " << c.band << " stored " << (int) c.stored;
    }
}

TEST (EqFace, DotsSitAtTheBandsFrequencyAndGain)
{
    struct Case
    {
        const char* what;
        EqFaceBand band;
        float drive, frequencyFactor;
        juce::Point<float> dot;
        bool ring;
    };

    // The x axis covers three decades from 20 Hz, so 2 kHz lies two thirds across. Drive adds to
    // the band's gain before mapping: 3 + 6 = 9 dB is 12 px up. The low pass ignores both its gain
    // of 12 and the drive, as its dot stays on the 0 dB line.
    const Case cases[] = {
        { "a 2 kHz bell at +3 dB", eqBand (Type::bell, 2000.0f, 3.0f), 0.0f, 1.0f, { faceX0 + faceWidth * 2.0f / 3.0f, faceCentreY - 4.0f }, false },
        { "drive +6 lifts the dot 8 px", eqBand (Type::bell, 2000.0f, 3.0f), 6.0f, 1.0f, { faceX0 + faceWidth * 2.0f / 3.0f, faceCentreY - 12.0f }, false },
        { "an octave up doubles the frequency", eqBand (Type::lowShelf, 1000.0f, 0.0f), 0.0f, 2.0f, { faceX0 + faceWidth * 2.0f / 3.0f, faceCentreY }, false },
        { "10 Hz at the left edge", eqBand (Type::bell, 10.0f), 0.0f, 1.0f, { faceX0, faceCentreY }, false },
        { "25 kHz at the right edge", eqBand (Type::bell, 25000.0f), 0.0f, 1.0f, { faceX0 + faceWidth, faceCentreY }, false },
        { "+45 dB on the top edge", eqBand (Type::bell, 20.0f, 45.0f), 0.0f, 1.0f, { faceX0, faceCentreY - 40.0f }, false },
        { "-45 dB on the bottom edge", eqBand (Type::bell, 20.0f, -45.0f), 0.0f, 1.0f, { faceX0, faceCentreY + 40.0f }, false },
        { "a low pass is a ring on 0 dB", eqBand (Type::lowPass, 20.0f, 12.0f), 6.0f, 1.0f, { faceX0, faceCentreY }, true },
        { "a high pass too", eqBand (Type::highPass, 20.0f, -12.0f), 0.0f, 1.0f, { faceX0, faceCentreY }, true },
        { "an M-Shape dot follows its gain and the drive", eqBand (Type::mShape, 20.0f, 3.0f), 6.0f, 1.0f, { faceX0, faceCentreY - 12.0f }, false },
    };

    for (const auto& c : cases)
    {
        auto v = advancedEq ({ c.band });
        v.drive = c.drive;
        v.frequencyFactor = c.frequencyFactor;

        const auto shown = eqDisplayBand (v, 0);
        const auto dot = eqDotCentre (faceCard, shown.frequency, shown.gain);
        EXPECT_NEAR (dot.x, c.dot.x, 0.01f) << c.what;
        EXPECT_NEAR (dot.y, c.dot.y, 0.01f) << c.what;
        EXPECT_EQ (shown.ring, c.ring) << c.what;
    }
}

TEST (EqFace, TheCurveIsTheSumOfTheBandsTheModuleRuns)
{
    std::vector<juce::Point<float>> points;

    // No band: a flat line on 0 dB, one point per graph column and one more.
    eqCurvePoints (advancedEq ({}), faceCard, points);
    // Stops the test here on a wrong size, since front() and back() need a point to read.
    ASSERT_EQ (points.size(), 233u);
    EXPECT_EQ (points.front(), juce::Point<float> (faceX0, faceCentreY));
    EXPECT_EQ (points.back(), juce::Point<float> (faceX0 + faceWidth, faceCentreY));
    for (const auto& p : points)
        EXPECT_EQ (p.y, faceCentreY);

    // A narrow faceCard still gets 33 points.
    eqCurvePoints (advancedEq ({}), { 0, 0, 30, 214 }, points);
    EXPECT_EQ (points.size(), 33u);

    // Reads the curve at the point nearest to a frequency. It holds points by reference, so it
    // follows the latest call to eqCurvePoints. The nearest point can be up to half a column off
    // the exact frequency, which the tolerances below allow for.
    const auto yAt = [&points] (float hz)
    {
        const float x = faceX0 + faceWidth * std::log10 (hz / 20.0f) / 3.0f;
        return std::min_element (points.begin(), points.end(), [x] (auto a, auto b) { return std::abs (a.x - x) < std::abs (b.x - x); })->y;
    };

    // A +12 dB bell peaks 16 px up; bypassed, it leaves the line flat.
    eqCurvePoints (advancedEq ({ eqBand (Type::bell, 1000.0f, 12.0f) }), faceCard, points);
    EXPECT_NEAR (yAt (1000.0f), faceCentreY - 16.0f, 0.5f);
    EXPECT_NEAR (yAt (20.0f), faceCentreY, 0.5f);
    eqCurvePoints (advancedEq ({ eqBand (Type::bell, 1000.0f, 12.0f, 1, true) }), faceCard, points);
    EXPECT_NEAR (yAt (1000.0f), faceCentreY, 0.001f);

    // A low pass at slope 0 is the module's single pole: about -18 dB three octaves up, not the
    // steep drop a biquad in series would add.
    eqCurvePoints (advancedEq ({ eqBand (Type::lowPass, 1000.0f, 0.0f, 0) }), faceCard, points);
    EXPECT_NEAR (yAt (8000.0f), faceCentreY + 24.0f, 2.0f);

    // Far beyond the scale the curve stays on the graph's edges.
    eqCurvePoints (advancedEq ({ eqBand (Type::bell, 1000.0f, 30.0f), eqBand (Type::bell, 1000.0f, 30.0f) }), faceCard, points);
    for (const auto& p : points)
        EXPECT_TRUE (p.y >= faceCentreY - 40.0f && p.y <= faceCentreY + 40.0f);
}

TEST (EqFace, TheCurveKeyFollowsOnlyWhatTheCurveDraws)
{
    // Band 1 is bypassed and the stored count is 2. A change to band 1's gain or to band 5
    // therefore can't alter the curve and must keep the key, or the same curve would be built
    // again for nothing.
    const auto base = advancedEq ({ eqBand (Type::bell, 1000.0f, 6.0f), eqBand (Type::bell, 200.0f, 3.0f, 1, true) });
    const auto key = eqCurveKey (base, faceCard);

    auto gain = base;
    gain.bands[0].parameters.gain = 6.5f;
    auto bypassedGain = base;
    bypassedGain.bands[1].parameters.gain = 9.0f;
    auto rate = base;
    rate.sampleRate = 48000.0;
    auto beyondCount = base;
    beyondCount.bands[5] = eqBand (Type::bell, 500.0f, 12.0f);

    EXPECT_NE (eqCurveKey (gain, faceCard), key);
    EXPECT_NE (eqCurveKey (rate, faceCard), key);
    EXPECT_NE (eqCurveKey (base, faceCard.withWidth (200)), key);
    EXPECT_EQ (eqCurveKey (bypassedGain, faceCard), key);
    EXPECT_EQ (eqCurveKey (beyondCount, faceCard), key);
}

TEST (EqFace, TheNearerBandWinsTiesGoLowAndBypassedDotsStillCount)
{
    // Bands 0 and 1 both lie within 10 px of the point, as far from it; band 2 is bypassed.
    const auto v = advancedEq ({ eqBand (Type::bell, 2000.0f, 3.0f), eqBand (Type::bell, 2000.0f, 6.0f),
                               eqBand (Type::bell, 20.0f, 0.0f, 1, true) });
    // The dots of bands 0 and 1 lie at y 466 and 462 with the same x, so y 464 is 2 px from both
    // in height and the tie goes to the lower index. Moving 3 px up or down below breaks the tie.
    const juce::Point<int> between { (int) (faceX0 + faceWidth * 2.0f / 3.0f), (int) faceCentreY - 6 };

    EXPECT_EQ (eqBandAt (v, faceCard, between), 0);
    // Band 2's dot is at (304, 470). Distance is measured in a straight line, so 5 px across and 5
    // down is still a hit, while 7 across and 8 down is not, though each offset alone is under 10.
    EXPECT_EQ (eqBandAt (v, faceCard, { (int) faceX0 + 7, (int) faceCentreY }), 2);
    EXPECT_EQ (eqBandAt (v, faceCard, { (int) faceX0 + 5, (int) faceCentreY + 5 }), 2) << "7.07 px away";
    EXPECT_EQ (eqBandAt (v, faceCard, { (int) faceX0 + 7, (int) faceCentreY + 8 }), -1) << "10.6 px away";

    // A dot drawn 7 px across takes presses 20 px across; of two, the nearer one.
    EXPECT_EQ (eqBandAt (v, faceCard, between.translated (0, -3)), 1);
    EXPECT_EQ (eqBandAt (v, faceCard, between.translated (0, 3)), 0);
    EXPECT_EQ (eqBandAt (advancedEq ({}), faceCard, between), -1);

    // The left and top edges belong to the graph, but y 510, its bottom edge, is already outside.
    EXPECT_TRUE (eqGraphContains (faceCard, { 304, 430 }));
    EXPECT_FALSE (eqGraphContains (faceCard, { 303, 430 }));
    EXPECT_FALSE (eqGraphContains (faceCard, { 400, 510 }));
}

TEST (EqFace, DotColours)
{
    EXPECT_EQ (argb (eqDotColour ((int) Type::lowShelf, false, false)), argb (ThudvaneTheme::eqLowShelf));
    EXPECT_EQ (argb (eqDotColour ((int) Type::mResonator, false, false)), argb (ThudvaneTheme::eqBell));
    EXPECT_EQ (argb (eqDotColour ((int) Type::highPass, false, true)), argb (ThudvaneTheme::eqHighPass.withAlpha (0.3f)));
    // The second argument turns the dot white whatever its type, and the third fades the chosen
    // colour to 0.3 alpha. The two combine, as the last check shows.
    EXPECT_EQ (argb (eqDotColour ((int) Type::mShape, true, false)), argb (juce::Colours::white));
    EXPECT_EQ (argb (eqDotColour ((int) Type::mShape, true, true)), argb (juce::Colours::white.withAlpha (0.3f)));
}
} // namespace
} // namespace Thudvane::Testing

// The EQ editor's response graph: its axes, where the band dots sit and which one a point hits, the
// summed curve against the module's own band designs, the notes of the keyboard strip, the graph's
// texts, and the analyser behind the curve.

#include "engine/modules/EqModule.h"
#include "overlays/EqEditorFixture.h"
#include "overlays/EqTestTypes.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace Thudvane
{
namespace
{
using R = juce::Rectangle<int>;

using namespace EqTestTypes;

// Gives the tests direct access to the analyser's sample rings, which belong to the processor's
// engine and not to the overlay. A test fills them with writeSine, runs the overlay's
// timerCallback by hand and reads the levels back, so the analyser advances only by the ticks a
// test makes. What is pushed stays in the rings until they are cleared, hence the clearing both in
// TearDown and at the start of the analyser tests.
class EqEditorGraphTest : public Testing::EqEditorFixture
{
protected:
    void TearDown() override
    {
        // Runs before the base class tears down, because ring() reaches the rings through the
        // fixture's processor and slot.
        clearRings();
        Testing::EqEditorFixture::TearDown();
    }

    // Hands out the engine's live ring, not a copy, so a push here is what the analyser reads on
    // its next tick. The trace index is EqAnalyser::input or EqAnalyser::output, the channel 0 or
    // 1.
    ScopeRing& ring (int trace, int channel) { return processor.engine.slots[slot].eq.eqAnalyserRings[trace][channel]; }

    void clearRings()
    {
        for (int trace = 0; trace < 2; ++trace)
            for (int channel = 0; channel < 2; ++channel)
                ring (trace, channel).clear();
    }

    // A whole ring's worth of a sine into both channels of a trace (the processor runs at 44.1 kHz
    // before it is prepared); every `badEvery`-th sample is replaced by something that is no number.
    void writeSine (int trace, float frequency, float amplitude, int badEvery = 0)
    {
        // Pushing ScopeRing::size samples leaves nothing of an earlier signal behind, so a second
        // call replaces the first sine instead of following it. The phase starts at zero on each
        // call.
        for (int i = 0; i < ScopeRing::size; ++i)
        {
            float v = amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / 44100.0f);
            // The test for a positive badEvery comes first, so the default of 0 never reaches the
            // modulo. With badEvery 7 the samples 0, 14, 28 become NaN and 7, 21, 35 infinity, so
            // both kinds occur in one signal.
            if (badEvery > 0 && i % badEvery == 0)
                v = (i / badEvery) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
            ring (trace, 0).push (v);
            ring (trace, 1).push (v);
        }
    }

    static int peakBin (const std::array<float, EqAnalyser::binCount>& levels)
    {
        // The search starts at bin 1, so a constant offset in bin 0 can't win, but the distance is
        // taken from begin() and the result is still a true bin index. Of equal levels the lowest
        // bin is returned.
        return (int) (std::max_element (levels.begin() + 1, levels.end()) - levels.begin());
    }
};

//==============================================================================
TEST_F (EqEditorGraphTest, AxesAndTheirInversesOverThreeDecadesAndSixtyDecibels)
{
    // The 0 dB line is a whole pixel, 50 + 383 / 2 = 241 in integers, while the half height keeps
    // its fraction. The +30 dB end therefore lies at 241 - 191.5 = 49.5, half a pixel above the
    // graph's top.
    const R graph (100, 50, 810, 383); // 0 dB on y = 241, half height 191.5

    struct Case
    {
        float frequency, x;
    };
    // Three decades share 810 pixels, so a decade is 270 wide: 200 Hz is one decade above 20 Hz
    // and lands on 100 + 270 = 370. Frequencies outside the range are held at the edges, 0 Hz
    // included, whose logarithm has no finite value.
    const Case xs[] = { { 20.0f, 100.0f }, { 200.0f, 370.0f }, { 2000.0f, 640.0f }, { 20000.0f, 910.0f },
                        { 10.0f, 100.0f }, { 0.0f, 100.0f },   { 40000.0f, 910.0f } };
    for (const auto& c : xs)
        EXPECT_NEAR (eqGraphX (graph, c.frequency), c.x, 1.0e-3f) << c.frequency;

    struct GainCase
    {
        float gain, y;
    };
    // A gain moves the point by its share of 30 dB: +6 dB gives 241 - 6 / 30 * 191.5 = 202.7.
    // Gains of 45 dB either way stay at the 30 dB ends.
    const GainCase ys[] = { { 0.0f, 241.0f }, { 30.0f, 49.5f }, { 45.0f, 49.5f }, { -30.0f, 432.5f }, { -45.0f, 432.5f }, { 6.0f, 202.7f } };
    for (const auto& c : ys)
        EXPECT_NEAR (eqGraphY (graph, c.gain), c.y, 1.0e-3f) << c.gain;

    EXPECT_NEAR (eqGraphFrequencyAt (graph, eqGraphX (graph, 1000.0f)), 1000.0f, 0.05f);
    EXPECT_EQ (eqGraphFrequencyAt (graph, 60.0f), 20.0f);         // left of the graph
    // x = 1180 is 270 pixels, one decade, past the right edge at 910, so 20 kHz becomes 200 kHz.
    // Callers that need a frequency inside the range have to limit the upper end themselves.
    EXPECT_NEAR (eqGraphFrequencyAt (graph, 1180.0f), 200000.0f, 5.0f); // right of it, not held
    EXPECT_EQ (eqGraphGainAt (graph, 241.0f), 0.0f);
    EXPECT_NEAR (eqGraphGainAt (graph, 202.7f), 6.0f, 1.0e-3f);
    // Unlike the frequency, the gain is held at both ends, so a point far above or below the graph
    // still gives a value within 30 dB of zero.
    EXPECT_EQ (eqGraphGainAt (graph, -500.0f), 30.0f);
    EXPECT_EQ (eqGraphGainAt (graph, 900.0f), -30.0f);

    // A graph without room maps nothing: the inverses answer without dividing by its size.
    EXPECT_EQ (eqGraphFrequencyAt (R (100, 50, 0, 383), 300.0f), 20.0f);
    EXPECT_EQ (eqGraphGainAt (R (100, 50, 810, 0), 30.0f), 0.0f);
    EXPECT_FALSE (eqGraphHasArea (R (100, 50, 810, 0)));
}

TEST_F (EqEditorGraphTest, DotsSitAtTheShownFrequencyAndTheGainWithDrive)
{
    // One band as it is stored, and where its dot has to appear once mode, drive and frequency
    // offset are taken into account.
    struct Case
    {
        const char* what;
        bool easy;
        int band, type;
        float frequency, gain, drive, offset;
        float shownFrequency;
        float shownGain; // NAN: on the 0 dB line
    };

    // NaN marks a dot on the 0 dB line, so no real gain has to serve as the marker. It compares
    // unequal even to itself, which is why the loop below asks std::isnan.
    const float line = std::numeric_limits<float>::quiet_NaN();
    // The shown gain is the band's gain plus drive, as in -4 + 3 = -1 for the shelf. The offset is
    // in semitones and scales the frequency by 2^(offset / 12): +12 turns 1 kHz into 2 kHz, while
    // 15 kHz would become 30 kHz and 30 Hz at -24 would become 7.5 Hz, so those two are held at 20
    // kHz and 20 Hz.
    const Case cases[] = {
        { "Bell +6 dB at 1 kHz", false, 0, bell, 1000.0f, 6.0f, 0.0f, 0.0f, 1000.0f, 6.0f },
        { "Drive lifts a 0 dB Bell", false, 1, bell, 1000.0f, 0.0f, 3.0f, 0.0f, 1000.0f, 3.0f },
        { "Drive lifts a shelf", false, 1, lowShelf, 80.0f, -4.0f, 3.0f, 0.0f, 80.0f, -1.0f },
        { "M-Shape by its gain", false, 2, mShape, 3000.0f, 5.0f, -2.0f, 0.0f, 3000.0f, 3.0f },
        { "Low pass on the 0 dB line whatever gain and drive", false, 2, lowPass, 5000.0f, 12.0f, 6.0f, 0.0f, 5000.0f, line },
        { "High pass likewise", false, 0, highPass, 60.0f, -9.0f, -6.0f, 0.0f, 60.0f, line },
        { "Offset +12 st: one octave up", false, 0, bell, 1000.0f, 0.0f, 0.0f, 12.0f, 2000.0f, 0.0f },
        { "Offset past 20 kHz stops at the edge", false, 0, bell, 15000.0f, 0.0f, 0.0f, 12.0f, 20000.0f, 0.0f },
        { "Offset below 20 Hz stops at the edge", false, 0, bell, 30.0f, 0.0f, 0.0f, -24.0f, 20.0f, 0.0f },
        { "Easy band 2 runs a stored Low pass", true, 2, lowPass, 8000.0f, 4.0f, 0.0f, 0.0f, 8000.0f, line },
        { "Easy band 0 runs a stored M-Shape as a shelf", true, 0, mShape, 100.0f, 4.0f, 0.0f, 0.0f, 100.0f, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts each case from a fresh state, since only some of the parameters are set below and
        // the rest must not carry over from the case before.
        Testing::resetProcessor (processor);
        makeEq (c.easy, 3);
        setBand (c.band, c.type, c.frequency, c.gain);
        setParam (id ("eqOffset"), c.drive);
        setParam (id ("eqFreqOffset"), c.offset);
        auto overlay = open();
        // These bounds are in the graph component's own coordinates, the same as bandDotPosition.
        // The overlay's graphBounds() is in the overlay's coordinates and would not match here.
        const auto graph = overlay->graph().graphBounds();

        const auto p = overlay->graph().bandDotPosition (c.band);
        EXPECT_NEAR (p.x, eqGraphX (graph, c.shownFrequency), 0.05f);
        // The expected height for the marker is the zero line itself; passing NaN on to eqGraphY
        // would give nothing to compare with.
        const float y = std::isnan (c.shownGain) ? (float) eqGraphZeroLine (graph) : eqGraphY (graph, c.shownGain);
        EXPECT_NEAR (p.y, y, 0.01f);
    }

    // +6 dB is a tenth of the graph's height above the 0 dB line.
    Testing::resetProcessor (processor);
    makeEq (false, 1);
    setBand (0, bell, 1000.0f, 6.0f);
    auto overlay = open();
    const auto graph = overlay->graph().graphBounds();
    EXPECT_NEAR (overlay->graph().bandDotPosition (0).y, (float) eqGraphZeroLine (graph) - 0.1f * (float) graph.getHeight(), 1.0e-3f);
}

TEST_F (EqEditorGraphTest, ADotIsHitWithinTenPixelsInsideTheGraph)
{
    // A dot at 200 Hz, 0 dB sits on the whole pixel (370, 241) of this graph.
    const R graph (100, 50, 810, 383);
    const EqDot dots[] = { eqBandDot (bell, 200.0f, 0.0f, 1.0f, 0.0f), eqBandDot (bell, 20.0f, 0.0f, 1.0f, 0.0f) };

    struct Case
    {
        juce::Point<int> p;
        int band;
    };
    // The reach is a circle and includes its rim: (6, 8) is exactly 10 pixels away and hits, (8,
    // 7) is the root of 113, about 10.6, and misses. Left and top edges belong to the graph, right
    // and bottom don't, as with juce::Rectangle::contains.
    const Case cases[] = {
        { { 370, 251 }, 0 },  // ten pixels below
        { { 376, 249 }, 0 },  // (6, 8): ten pixels
        { { 378, 248 }, -1 }, // (8, 7): a little more
        { { 100, 241 }, 1 },  // the left edge
        { { 99, 241 }, -1 },  // outside the graph, though within reach of the dot
        { { 370, 433 }, -1 }, // the graph's bottom row is outside it
    };
    for (const auto& c : cases)
        EXPECT_EQ (eqHitTestDots (graph, dots, c.p), c.band) << c.p.toString();
}

TEST_F (EqEditorGraphTest, TheLowestActiveBandIsHitBypassedOrNot)
{
    // Bands 0 to 3 are active. Band 4 gets parameters below as well, so that only the count can
    // keep it from being hit.
    makeEq (false, 4);
    setBand (0, bell, 1000.0f, 0.0f);
    setBand (1, bell, 1010.0f, 0.5f); // within a few pixels of band 0
    setBand (2, highPass, 5000.0f);
    setParam (bandId ("eqBypass", 2), 1.0f);
    setBand (3, bell, 200.0f, -12.0f);
    setBand (4, bell, 3000.0f, 0.0f); // past the count
    auto overlay = open();

    // Aims at a dot's current position plus a small shift. The hit test takes whole pixels, and
    // rounding moves the point by at most half a pixel on each axis, little against the reach of
    // ten.
    const auto at = [&] (int band, float dx, float dy)
    {
        const auto p = overlay->graph().bandDotPosition (band);
        return juce::Point<int> ((int) std::lround (p.x + dx), (int) std::lround (p.y + dy));
    };

    struct Case
    {
        const char* what;
        juce::Point<int> p;
        int band; // -1: no hit
    };
    // The shifts stay well within reach: (3, -4) is 5 pixels from the dot and (4, 4) about 5.7.
    // Positions are taken once here, so the overlay must already be open and the bands must not
    // change until the loop is done.
    const Case cases[] = {
        { "two dots close together: the lower index", at (1, 0.0f, 0.0f), 0 },
        { "a bypassed dot", at (2, 3.0f, -4.0f), 2 },
        { "a dot near another", at (3, 4.0f, 4.0f), 3 },
        { "a band past the count", at (4, 0.0f, 0.0f), -1 },
    };

    for (const auto& c : cases)
    {
        // The index is only compared after a hit. What the hit test leaves in it on a miss is not
        // part of what is checked.
        int band = -1;
        EXPECT_EQ (overlay->graph().hitTestBandDot (c.p, band), c.band >= 0) << c.what;
        if (c.band >= 0)
        {
            EXPECT_EQ (band, c.band) << c.what;
        }
    }
}

//==============================================================================
TEST_F (EqEditorGraphTest, TheCurveSumsTheRunningBandsAsTheModuleDesignsThem)
{
    struct Band
    {
        int type;
        float frequency, gain, q;
        int slope;
        bool bypassed;
    };
    struct Case
    {
        const char* what;
        bool easy;
        float drive, offset;
        std::vector<Band> bands;
    };

    // The bypassed Bell has +12 dB, so counting it by mistake would show clearly near 2 kHz. The
    // Easy case stores types that the mode may run as others, and the last case must stay flat at
    // 0 dB although the drive is 6 dB.
    const Case cases[] = {
        { "every Advanced type, one bypassed", false, 2.5f, -3.0f,
          { { bell, 300.0f, 6.0f, 2.0f, 3, false }, { lowShelf, 80.0f, -5.0f, 1.0f, 1, false },
            { highShelf, 6000.0f, 4.0f, 1.0f, 4, false }, { lowPass, 9000.0f, 0.0f, 3.0f, 0, false },
            { highPass, 40.0f, 0.0f, 0.5f, 5, false }, { mShape, 1200.0f, 3.0f, 1.5f, 2, false },
            { mResonator, 150.0f, 7.0f, 8.0f, 1, false }, { bell, 2000.0f, 12.0f, 1.0f, 1, true } } },
        { "Easy mode's types", true, 0.0f, 7.0f,
          { { mShape, 120.0f, 4.0f, 1.0f, 1, false }, { lowPass, 900.0f, -3.0f, 2.0f, 1, false },
            { lowPass, 7000.0f, 0.0f, 0.8f, 0, false } } },
        { "no bands", false, 6.0f, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Testing::resetProcessor (processor);
        makeEq (c.easy, (int) c.bands.size());
        setParam (id ("eqOffset"), c.drive);
        setParam (id ("eqFreqOffset"), c.offset);
        for (int b = 0; b < (int) c.bands.size(); ++b)
        {
            const auto& band = c.bands[(size_t) b];
            setBand (b, band.type, band.frequency, band.gain);
            setParam (bandId ("eqQ", b), band.q);
            setParam (bandId ("eqSlope", b), (float) band.slope);
            // Both are set on each band whatever its type, so a type that uses them and one that
            // ignores them must do so alike in the drawn curve and in the module's design.
            setParam (bandId ("eqLowGain", b), -4.0f);
            setParam (bandId ("eqHighGain", b), 5.0f);
            setParam (bandId ("eqBypass", b), band.bypassed ? 1.0f : 0.0f);
        }
        auto overlay = open();

        // What the module runs: its own settings of each band that is not bypassed.
        const double rate = 44100.0;
        // Semitones as a frequency ratio: -3 gives about 0.841 and +7 about 1.498.
        const float factor = std::pow (2.0f, c.offset / 12.0f);
        std::array<double, eqCurvePointCount> expected {};
        for (int b = 0; b < (int) c.bands.size(); ++b)
        {
            if (c.bands[(size_t) b].bypassed)
                continue;

            EqBandDesign design;
            // The settings come from the engine's own context for the slot, not from the table
            // above, so the comparison covers the way from parameter to design and not just the
            // arithmetic of the curve.
            designEqBand (design, eqBandSettings (processor.engine.contextFor (slot), b, c.easy, c.drive, factor), rate);
            // Decibels are added because the bands run one after another, where their magnitudes
            // multiply.
            for (int i = 0; i < eqCurvePointCount; ++i)
                expected[(size_t) i] += eqDesignMagnitudeDb (design, eqCurveFrequency (i), rate);
        }

        const auto drawn = overlay->graph().summedResponseDb();
        // An assertion and not an expectation, so a wrong curve reports its first bad point
        // instead of one failure for each point.
        for (int i = 0; i < eqCurvePointCount; ++i)
            ASSERT_NEAR (drawn[(size_t) i], expected[(size_t) i], 1.0e-3) << i;
    }
}

TEST_F (EqEditorGraphTest, APassBandAtTheFirstSlopeFallsSixDecibelsAnOctaveWhateverItsQ)
{
    makeEq (false, 2);
    setBand (0, lowPass, 100.0f);
    setBand (1, highPass, 10000.0f);
    // Bypassed, the high pass stays out of the summed curve compared at the end, yet
    // bandResponseDb still gives its own response, which the loop below measures.
    setParam (bandId ("eqBypass", 1), 1.0f);
    auto overlay = open();

    // The second frequency is the far end of the octave, away from the pass band: upwards for the
    // low pass, downwards for the high pass. Both steps therefore come out negative and share one
    // expected value.
    const auto octaveStep = [&] (int band, float from, float to)
    { return overlay->graph().bandResponseDb (band, to) - overlay->graph().bandResponseDb (band, from); };

    struct Case
    {
        int slope;
        float expectedDbPerOctave;
    };
    // Each slope index adds 6 dB per octave: -6 * (index + 1). The octaves measured start a decade
    // from the corner, 1 kHz against 100 Hz and 10 kHz, where a Q as high as 8 hardly bends the
    // curve any more.
    const Case cases[] = { { 0, -6.0f }, { 1, -12.0f }, { 2, -18.0f } };

    for (const auto& c : cases)
    {
        setParam (bandId ("eqSlope", 0), (float) c.slope);
        setParam (bandId ("eqSlope", 1), (float) c.slope);
        for (const float q : { 0.3f, 1.0f, 8.0f })
        {
            SCOPED_TRACE ("slope index " + juce::String (c.slope) + ", Q " + juce::String (q));
            // No tick or paint follows these changes before the responses are read, so
            // bandResponseDb has to work from the current parameters and not from a curve kept for
            // drawing.
            setParam (bandId ("eqQ", 0), q);
            setParam (bandId ("eqQ", 1), q);
            EXPECT_NEAR (octaveStep (0, 1000.0f, 2000.0f), c.expectedDbPerOctave, 0.4f);
            EXPECT_NEAR (octaveStep (1, 1000.0f, 500.0f), c.expectedDbPerOctave, 0.4f);
        }
    }

    // At the first slope the Q changes nothing at all on the drawn curve.
    setParam (bandId ("eqSlope", 0), 0.0f);
    setParam (bandId ("eqQ", 0), 0.3f);
    // Kept as a copy and compared for exact equality below, so even a tiny influence of the Q on
    // the design would show.
    const auto lowQ = overlay->graph().summedResponseDb();
    setParam (bandId ("eqQ", 0), 8.0f);
    EXPECT_EQ (overlay->graph().summedResponseDb(), lowQ);
}

TEST_F (EqEditorGraphTest, TheCurveIsComputedOnlyWhenWhatItDrawsChanges)
{
    makeEq (false, 3);
    setBand (0, bell, 500.0f, 6.0f);
    setBand (1, highShelf, 8000.0f, -3.0f);
    auto overlay = open();

    (void) Testing::paintToImage (*overlay);
    // Read after the first paint, so it doesn't matter how often opening and that paint built the
    // curve. Only the builds from here on are counted.
    const int built = overlay->graph().getResponseBuildCount();
    (void) Testing::paintToImage (*overlay);
    overlay->timerCallback();
    (void) Testing::paintToImage (*overlay);
    EXPECT_EQ (overlay->graph().getResponseBuildCount(), built);

    // Each input of the curve makes it again.
    const std::pair<juce::String, float> changes[] = {
        { bandId ("eqGain", 0), 3.0f },  { bandId ("eqSlope", 1), 5.0f }, { id ("eqOffset"), 2.0f },
        { id ("eqFreqOffset"), 1.0f },   { id ("wet"), 40.0f },           { bandId ("eqBypass", 1), 1.0f },
    };
    // Counts along with the graph. The pre-increment below asks for exactly one build per change,
    // so a change that builds twice fails just like one that builds nothing. The changes add up,
    // and band 1's slope is altered before the band is bypassed, while it still counts in the sum.
    int expected = built;
    for (const auto& [parameter, value] : changes)
    {
        setParam (parameter, value);
        (void) Testing::paintToImage (*overlay);
        EXPECT_EQ (overlay->graph().getResponseBuildCount(), ++expected) << parameter;
    }

    // Moving the panel moves the curve as it is.
    const auto bar = overlay->titleBarBounds().getCentre().toFloat();
    Testing::Mouse::pressDragRelease (*overlay, bar, { bar + juce::Point<float> (-30.0f, 20.0f) });
    // Without this check a drag that missed the title bar would leave the panel in place, and the
    // unchanged build count below would prove nothing.
    ASSERT_EQ (overlay->getDragOffset(), juce::Point<int> (-30, 20));
    (void) Testing::paintToImage (*overlay);
    EXPECT_EQ (overlay->graph().getResponseBuildCount(), expected);

    // The graph's size makes it again; a band past the count does not.
    overlay->setSize (900, 600);
    (void) Testing::paintToImage (*overlay);
    EXPECT_EQ (overlay->graph().getResponseBuildCount(), ++expected);
    setParam (bandId ("eqGain", 5), 9.0f);
    (void) Testing::paintToImage (*overlay);
    EXPECT_EQ (overlay->graph().getResponseBuildCount(), expected);
}

//==============================================================================
TEST_F (EqEditorGraphTest, NotesOfFrequenciesAndOfTheKeyboardStrip)
{
    struct NameCase
    {
        int note;
        const char* name;
    };
    // The octave is note / 12 - 1 in whole numbers and the remainder picks the name: 127 gives 10
    // - 1 = 9 and remainder 7, a G. Note 0 falls in octave -1.
    const NameCase names[] = { { 60, "C4" }, { 69, "A4" }, { 70, "A#4" }, { 12, "C0" }, { 23, "B0" }, { 127, "G9" }, { 0, "C-1" } };
    for (const auto& c : names)
        EXPECT_EQ (eqNoteName (c.note), c.name) << c.note;

    struct NoteCase
    {
        float frequency;
        int note;
    };
    // The note is 69 + 12 * log2 (f / 440), rounded: 452 Hz lies 0.47 of a semitone above A4 and
    // stays 69, 466 Hz lies 0.99 above and becomes 70. For 0 Hz the answer is finite, the -36 that
    // 1 Hz would give.
    const NoteCase notes[] = { { 440.0f, 69 }, { 452.0f, 69 }, { 466.0f, 70 }, { 261.63f, 60 }, { 20.0f, 15 }, { 0.0f, -36 } };
    for (const auto& c : notes)
        EXPECT_EQ (eqNearestNote (c.frequency), c.note) << c.frequency;

    makeEq (false, 2);
    auto overlay = open();
    const auto graph = overlay->graph().graphBounds();
    EXPECT_EQ (overlay->graph().noteAtGraphX (graph.getX()), 15);
    EXPECT_EQ (overlay->graph().noteAtGraphX (graph.getX() - 50), 15);
    // The right edge is 20 kHz, whose nearest note would be 135. The strip stops at 127, the
    // highest MIDI note.
    EXPECT_EQ (overlay->graph().noteAtGraphX (graph.getRight()), 127);
    EXPECT_EQ (overlay->graph().noteAtGraphX ((int) std::lround (eqGraphX (graph, 440.0f))), 69);

    // Tuning writes the note's frequency through the offset; bands that are not there stay.
    struct TuneCase
    {
        float offset;
        int note;
        float frequency;
    };
    // The stored frequency is the note's divided by 2^(offset / 12), so that the band sounds at
    // the note once the offset is applied: A4 at +12 semitones stores 220 Hz. Note 127 at -36
    // would need about 100 kHz and note 12 at +24 about 4 Hz, so both are held at the ends of the
    // range.
    const TuneCase tunes[] = { { 0.0f, 69, 440.0f }, { 12.0f, 69, 220.0f }, { -12.0f, 57, 440.0f }, { -36.0f, 127, 20000.0f },
                               { 24.0f, 12, 20.0f } };
    for (const auto& c : tunes)
    {
        setParam (id ("eqFreqOffset"), c.offset);
        overlay->graph().tuneBandToNote (1, c.note);
        EXPECT_NEAR (rawValue (bandId ("eqFreq", 1)), c.frequency, 0.5f) << c.offset << " " << c.note;
    }

    // Band 2 is the first past the count of two. It must keep its value when it is tuned directly
    // and also when the index is -1.
    const float before = rawValue (bandId ("eqFreq", 2));
    overlay->graph().tuneBandToNote (2, 69);
    overlay->graph().tuneBandToNote (-1, 69);
    EXPECT_EQ (rawValue (bandId ("eqFreq", 2)), before);

    // Keys inside the range are all as wide as two semitones' share of the axis; those the edges
    // cut are narrower and the lowest ones are not drawn at all.
    EqKey a4, c4, lowest, edge;
    ASSERT_TRUE (eqKeyboardKey (graph, 69, a4));
    ASSERT_TRUE (eqKeyboardKey (graph, 60, c4));
    // A key reaches from 0.9439 to 1.0595 times its note's frequency, one semitone to each side.
    // On a graph 810 pixels wide that would be about 13.5 pixels.
    const float width = (float) graph.getWidth() * std::log10 (1.0595f / 0.9439f) / 3.0f;
    EXPECT_NEAR (a4.width, width, 1.0e-3f);
    EXPECT_NEAR (c4.width, width, 1.0e-3f);
    EXPECT_FALSE (a4.black);
    // Note 12 is 16.35 Hz and its key ends near 17.3 Hz, wholly below the axis, so there is no
    // key. Note 16 at 20.6 Hz begins near 19.4 Hz and only loses the part below 20 Hz.
    EXPECT_FALSE (eqKeyboardKey (graph, 12, lowest));
    ASSERT_TRUE (eqKeyboardKey (graph, 16, edge));
    EXPECT_LT (edge.width, width);
    EqKey sharp;
    ASSERT_TRUE (eqKeyboardKey (graph, 70, sharp));
    EXPECT_TRUE (sharp.black);
}

TEST_F (EqEditorGraphTest, BandLabelAndMixTexts)
{
    struct LabelCase
    {
        int band;
        float frequency;
        const char* text;
    };
    // Bands are counted from 1 in the text. The note is not held to the keyboard's 127, so 20 kHz
    // reads D#10, note 135. 99.96 Hz is shown with one decimal and so rounds up to 100.0.
    const LabelCase labels[] = {
        { 1, 1200.0f, "Band 2   1.20 kHz   D6" },  { 0, 20000.0f, "Band 1   20.00 kHz   D#10" },
        { 3, 440.0f, "Band 4   440 Hz   A4" },     { 15, 123.45f, "Band 16   123.45 Hz   B2" },
        { 0, 99.96f, "Band 1   100.0 Hz   G2" },   { 4, 20.0f, "Band 5   20.0 Hz   D#0" },
    };
    for (const auto& c : labels)
        EXPECT_EQ (eqBandLabelText (c.band, c.frequency), c.text);

    const R graph (100, 50, 810, 383);
    // The widths follow the text's length, 7 pixels a character plus 18: 22 characters give 172
    // and 24 give 186. Short texts get at least 150. The box ends 8 pixels before the graph's
    // right edge at 910.
    EXPECT_EQ (eqBandLabelBox (graph, "Band 2   1.20 kHz   D6"), R (910 - 172 - 8, 71, 172, 20));
    EXPECT_EQ (eqBandLabelBox (graph, "Band 16   123.45 Hz   B2"), R (910 - 186 - 8, 71, 186, 20));
    EXPECT_EQ (eqBandLabelBox (graph, "short"), R (910 - 150 - 8, 71, 150, 20));

    EXPECT_EQ (eqMixLabelText (0.5f), "MIX 50%");
    EXPECT_EQ (eqMixLabelText (0.994f), "MIX 99%");
    EXPECT_EQ (eqMixLabelText (0.0f), "MIX 0%");

    // Near the curve's end, but under the band label and above the bottom.
    EXPECT_EQ (eqMixLabelBounds (graph, 241.7f), R (844, 228, 58, 12));
    // The band label's box ends at 71 + 20 = 91, so a curve as high as 60 leaves the mix label 4
    // pixels under it.
    EXPECT_EQ (eqMixLabelBounds (graph, 60.0f), R (844, 95, 58, 12));
    // Held so that it ends at 417 + 12 = 429, 4 pixels above the graph's bottom at 433.
    EXPECT_EQ (eqMixLabelBounds (graph, 432.5f), R (844, 417, 58, 12));
}

//==============================================================================
TEST_F (EqEditorGraphTest, TheGraphDrawsDotsNotesAndTheMixInTheirColours)
{
    makeEq (false, 3);
    setBand (0, bell, 1000.0f, 12.0f);
    setBand (1, lowPass, 452.0f);
    setBand (2, highShelf, 5000.0f, -6.0f);
    setParam (bandId ("eqBypass", 2), 1.0f);
    auto overlay = open();
    const auto graph = overlay->graphBounds();
    const auto strip = overlay->keyboardStripBounds();

    const auto centreOf = [&] (const juce::Image& image, int band)
    {
        // The dot's position is in the graph's coordinates but the image shows the whole overlay,
        // so the point is converted before a pixel is read.
        const auto p = overlay->getLocalPoint (&overlay->graph(), overlay->graph().bandDotPosition (band));
        return image.getPixelAt ((int) p.x, (int) p.y);
    };

    auto image = Testing::paintToImage (*overlay);
    EXPECT_TRUE (Testing::nearColour (centreOf (image, 0), ThudvaneTheme::eqBell)) << std::hex << centreOf (image, 0).getARGB();
    EXPECT_FALSE (Testing::nearColour (centreOf (image, 1), ThudvaneTheme::eqLowPass, 40)); // hollow
    EXPECT_FALSE (Testing::nearColour (centreOf (image, 2), ThudvaneTheme::eqHighShelf, 40)); // bypassed: faded

    // The Low pass band at 452 Hz shows on the A4 key, not on A#4.
    const int dotY = strip.getY() + 29;
    // Looks at the note's own frequency, not the band's: the mark belongs in the middle of the
    // key, although 452 Hz lies almost half a semitone to the right of it.
    const auto noteDot = [&] (int note) { return image.getPixelAt ((int) std::lround (eqGraphX (graph, eqNoteFrequency (note))), dotY); };
    EXPECT_TRUE (Testing::nearColour (noteDot (69), ThudvaneTheme::eqLowPass)) << std::hex << noteDot (69).getARGB();
    EXPECT_FALSE (Testing::nearColour (noteDot (70), ThudvaneTheme::eqLowPass, 40));

    // Selected, the Bell's dot turns white inside its ring.
    const auto dot = overlay->graph().bandDotPosition (0);
    // Sent to the graph itself, in whose coordinates the dot is given. Press and release fall on
    // the same point, so the band is selected without being dragged.
    Testing::Mouse::down (overlay->graph(), dot);
    Testing::Mouse::up (overlay->graph(), dot, dot);
    ASSERT_EQ (overlay->graph().getSelectedBand(), 0);
    image = Testing::paintToImage (*overlay);
    EXPECT_TRUE (Testing::nearColour (centreOf (image, 0), juce::Colours::white)) << std::hex << centreOf (image, 0).getARGB();

    // The mix label only below a full mix, in the Bell colour.
    const auto mixLabelHasBellInk = [&] (const juce::Image& picture, R box)
    {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (Testing::nearColour (picture.getPixelAt (x, y), ThudvaneTheme::eqBell, 60))
                    return true;
        return false;
    };
    // Taken at full mix. At 50 % the curve ends at half these decibels, so the box worked out from
    // it is where the label will appear, and the same box can be checked before and after the
    // change.
    const auto sum = overlay->graph().summedResponseDb();
    const auto box = eqMixLabelBounds (graph, eqGraphY (graph, sum.back() * 0.5f));
    EXPECT_FALSE (mixLabelHasBellInk (image, box));
    setParam (id ("wet"), 50.0f);
    EXPECT_TRUE (mixLabelHasBellInk (Testing::paintToImage (*overlay), box));
}

TEST_F (EqEditorGraphTest, TheSelectorShowsTheSourceInItsColourAndSurvivesReopening)
{
    makeEq (false, 1);
    auto overlay = open();
    EXPECT_EQ (overlay->graph().getAnalyserMode(), 2);

    // Paints afresh on each call, so it sees the state after the latest click. The pixel lies 5 in
    // from the button's left edge at half height, on the fill and away from a centred text.
    const auto fillOf = [&] (int button)
    {
        const auto image = Testing::paintToImage (*overlay);
        const auto b = overlay->analyserButtonBounds (button);
        return image.getPixelAt (b.getX() + 5, b.getCentreY());
    };
    EXPECT_TRUE (Testing::nearColour (fillOf (2), ThudvaneTheme::eqBell));

    const juce::Colour colours[] = { ThudvaneTheme::violet, ThudvaneTheme::modulation, ThudvaneTheme::eqBell };
    // Ends on mode 1, which differs from the mode 2 a new overlay starts with, so the check after
    // reopening can tell a kept choice from a default.
    for (int mode : { 0, 1 })
    {
        Testing::Mouse::click (*overlay, overlay->analyserButtonBounds (mode).getCentre().toFloat());
        EXPECT_EQ (overlay->graph().getAnalyserMode(), mode);
        EXPECT_TRUE (Testing::nearColour (fillOf (mode), colours[mode])) << mode;
        EXPECT_FALSE (Testing::nearColour (fillOf (2), ThudvaneTheme::eqBell, 40));
    }

    overlay->closeOverlay();
    overlay->attachToSlot (slot);
    EXPECT_EQ (overlay->graph().getAnalyserMode(), 1);
}

//==============================================================================
TEST_F (EqEditorGraphTest, TheAnalyserPeaksAtASineAndEasesTowardsIt)
{
    clearRings();
    makeEq (false, 1);
    auto overlay = open();
    for (int trace = 0; trace < 2; ++trace)
        for (int k = 0; k < EqAnalyser::binCount; ++k)
            ASSERT_EQ (overlay->graph().analyserLevelsDb (trace)[(size_t) k], EqAnalyser::startDb) << trace << " " << k;

    // A sine in the middle of the bin nearest 1 kHz.
    const int expectedBin = (int) std::lround (1000.0 * EqAnalyser::fftSize / 44100.0);
    writeSine (EqAnalyser::input, (float) expectedBin * 44100.0f / (float) EqAnalyser::fftSize, 0.5f);
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    // A copy, since the next tick moves the levels on and both steps are needed for the ratio
    // below.
    const auto first = overlay->graph().analyserLevelsDb (EqAnalyser::input);
    overlay->timerCallback();
    const auto second = overlay->graph().analyserLevelsDb (EqAnalyser::input);
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->graphBounds()));

    // The peak sits in its bin (4096 points at 44.1 kHz), high above the rest.
    EXPECT_EQ (peakBin (second), expectedBin);
    EXPECT_GT (second[(size_t) expectedBin], -60.0f);
    EXPECT_LT (second[(size_t) (4 * expectedBin)], -80.0f);

    // Each tick goes 0.35 of the remaining way: the second step is 0.65 of the first.
    const size_t k = (size_t) expectedBin;
    // With the ring unchanged the target is the same for both ticks. Of a distance D the first
    // covers 0.35 D and the second 0.35 * 0.65 D, so the ratio holds whatever the target level is.
    EXPECT_NEAR ((second[k] - first[k]) / (first[k] - EqAnalyser::startDb), 0.65f, 1.0e-3f);

    // The output trace, fed nothing, has only fallen towards silence.
    EXPECT_LE (overlay->graph().analyserLevelsDb (EqAnalyser::output)[k], EqAnalyser::startDb);

    // Still rings: once the levels have arrived (each tick closes 35 % of the gap, so well within
    // these ticks), the trace stands still and the ticks repaint nothing.
    for (int tick = 0; tick < 200; ++tick)
        overlay->timerCallback();
    const auto settled = overlay->graph().analyserLevelsDb (EqAnalyser::input);
    // Forgets the repaints of the ticks before, so the check covers just the two that follow.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
    EXPECT_EQ (overlay->graph().analyserLevelsDb (EqAnalyser::input), settled);

    // Arrived, the level is the sine's: half its amplitude times the window's mean of 2047.5 / 4096
    // over 2048, 20 log10 (0.25 * 2047.5 / 2048).
    EXPECT_NEAR (settled[k], 20.0f * std::log10 (0.25f * 2047.5f / 2048.0f), 0.01f);
}

TEST_F (EqEditorGraphTest, SamplesThatAreNoNumbersCountAsSilence)
{
    clearRings();
    makeEq (false, 1);
    auto overlay = open();

    // Zeros in place of every seventh sample leave the sine at 6/7 of its level and add images at
    // 1/7 around multiples of 6300 Hz, so its own bin still has to be the peak.
    writeSine (EqAnalyser::output, 1000.0f, 0.5f, 7);
    for (int tick = 0; tick < 30; ++tick)
        overlay->timerCallback();

    // Held by reference, so the last check of this test reads the levels as they stand after the
    // second sine.
    const auto& levels = overlay->graph().analyserLevelsDb (EqAnalyser::output);
    for (int k = 1; k < EqAnalyser::binCount; ++k)
        ASSERT_TRUE (std::isfinite (levels[(size_t) k])) << k;
    EXPECT_NEAR (peakBin (levels), (int) std::lround (1000.0 * EqAnalyser::fftSize / 44100.0), 1);

    // A clean signal afterwards is followed as ever: nothing of the bad samples stays behind.
    writeSine (EqAnalyser::output, 5000.0f, 0.5f);
    // Sixty ticks shrink the distance to the new levels to 0.65^60 of what it was, practically
    // nothing, so the old peak near 1 kHz can't outlast the new one near 5 kHz.
    for (int tick = 0; tick < 60; ++tick)
        overlay->timerCallback();
    EXPECT_NEAR (peakBin (levels), (int) std::lround (5000.0 * EqAnalyser::fftSize / 44100.0), 1);
}

TEST_F (EqEditorGraphTest, AHiddenTraceStandsStillAndOpeningStartsFromSilence)
{
    clearRings();
    makeEq (false, 1);
    auto overlay = open();

    // In only: the Out trace does not move while its rings fill.
    Testing::Mouse::click (*overlay, overlay->analyserButtonBounds (0).getCentre().toFloat());
    writeSine (EqAnalyser::input, 500.0f, 0.5f);
    writeSine (EqAnalyser::output, 2000.0f, 0.5f);
    // Five ticks leave 0.65^5, about 12 %, of the way still to go. The In trace must not have
    // arrived yet, or it could not rise further once it is shown again.
    for (int tick = 0; tick < 5; ++tick)
        overlay->timerCallback();
    for (int k = 1; k < EqAnalyser::binCount; ++k)
        ASSERT_EQ (overlay->graph().analyserLevelsDb (EqAnalyser::output)[(size_t) k], EqAnalyser::startDb) << k;

    // Out only, then Both: the In trace carries on from where it stood.
    const auto inBefore = overlay->graph().analyserLevelsDb (EqAnalyser::input);
    Testing::Mouse::click (*overlay, overlay->analyserButtonBounds (1).getCentre().toFloat());
    overlay->timerCallback();
    // Exact equality: the tick that moves the Out trace must not touch the hidden one, neither
    // towards its ring's signal nor back to silence.
    EXPECT_EQ (overlay->graph().analyserLevelsDb (EqAnalyser::input), inBefore);
    EXPECT_GT (overlay->graph().analyserLevelsDb (EqAnalyser::output)[(size_t) std::lround (2000.0 * 4096 / 44100.0)], EqAnalyser::startDb);

    Testing::Mouse::click (*overlay, overlay->analyserButtonBounds (2).getCentre().toFloat());
    overlay->timerCallback();
    const size_t inPeak = (size_t) std::lround (500.0 * 4096 / 44100.0);
    EXPECT_GT (overlay->graph().analyserLevelsDb (EqAnalyser::input)[inPeak], inBefore[inPeak]);

    // Opening again restarts both from silence.
    overlay->attachToSlot (slot);
    for (int trace = 0; trace < 2; ++trace)
        EXPECT_EQ (overlay->graph().analyserLevelsDb (trace)[inPeak], EqAnalyser::startDb);
}

TEST_F (EqEditorGraphTest, AnalyserBinsAndHeights)
{
    struct BinCase
    {
        double rate;
        int first, last;
    };
    // A bin is rate / 4096 wide; the first is rounded up from 20 Hz and the last down from 20 kHz.
    // At 48 kHz a bin is 11.72 Hz, so 1.71 gives 2 and 1706.7 gives 1706. At 22.05 kHz 20 kHz lies
    // above half the rate, and the last bin is held at 2047.
    const BinCase cases[] = { { 48000.0, 2, 1706 }, { 44100.0, 2, 1857 }, { 96000.0, 1, 853 }, { 22050.0, 4, 2047 } };
    for (const auto& c : cases)
    {
        const auto bins = eqAnalyserBins (c.rate);
        EXPECT_EQ (bins.first, c.first) << c.rate;
        EXPECT_EQ (bins.last, c.last) << c.rate;
    }

    // The scale bends at 0 dB. Above it the analyser shares the gain axis, 30 dB over 191.5
    // pixels; below it 80 dB fill the 192 pixels down to the bottom, so -40 dB lies at 241 + 96 =
    // 337. Levels beyond either end are held there.
    const R graph (100, 50, 810, 383); // 0 dB on 241, bottom 433
    EXPECT_EQ (eqAnalyserY (graph, 0.0f), 241.0f);
    EXPECT_EQ (eqAnalyserY (graph, 30.0f), 49.5f);
    EXPECT_EQ (eqAnalyserY (graph, 50.0f), 49.5f);
    EXPECT_EQ (eqAnalyserY (graph, -40.0f), 337.0f);
    EXPECT_EQ (eqAnalyserY (graph, -80.0f), 433.0f);
    EXPECT_EQ (eqAnalyserY (graph, -120.0f), 433.0f);
}
} // namespace
} // namespace Thudvane

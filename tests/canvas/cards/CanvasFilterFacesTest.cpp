/*
 * Checks the graphs on the four filter cards: their colours, captions and hints, when their curves
 * are rebuilt, and how they follow modulation and the engine's live cutoff. Settings go in as
 * parameters, while modulation offsets and the live cutoff are written straight into the engine's
 * state. The results are read as painted pixels, as face values or curve points, or as the counts
 * of curve builds and tick repaints. Those counts only grow, so the tests compare them with a
 * baseline taken after a settling paint or tick.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/faces/FilterFaces.h"
#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <limits>

namespace Thudvane::Testing
{
namespace
{
using FT = Thudvane::FilterType;
using DT = Thudvane::DualFilterType;
using PT = Thudvane::PhatFilterType;

// A Filter, a Dual Filter, a PhatFilter and an AutoFilter card side by side.
class CanvasFilterFacesTest : public CanvasTest
{
protected:
    static constexpr int filter = 3, dualFilter = 4, phatFilter = 5, autoFilter = 6;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        place (filter, 1, (int) FT::lowpass, 100);
        place (dualFilter, 4, (int) UtilKind::dualFilter, 400);
        place (phatFilter, 4, (int) UtilKind::phatFilter, 700);
        place (autoFilter, 4, (int) UtilKind::autoFilter, 1000);
    }

    // The tests write these engine values directly, past the parameters, so clearing slots would
    // not undo them. They are put back before the base class takes the canvas down.
    void TearDown() override
    {
        for (auto& row : processor.engine.modulationOffsets)
            for (auto& offset : row)
                offset.store (0.0f);
        processor.engine.slots[autoFilter].autoFilter.autoFilterCutoffHz.set (1000.0f);
        CanvasTest::TearDown();
    }

    // The kind must be set along with its sub-kind, since setModule picks the parameter for sub
    // from the kind: filterType for kind 1, utilKind for kind 4.
    void place (int slot, int kind, int sub, int x)
    {
        setModule (slot, kind, sub);
        setCardPosition (slot, x, 300);
    }

    void set (int slot, const char* name, float value) { setParam (slotParamId (slot, name), value); }

    // Stores the offset where the faces read it, with no modulation source or audio block
    // involved. The row picks the modulated value within the slot.
    void offset (int slot, int row, float value) { processor.engine.modulationOffsets[slot][row].store (value); }

    // The image starts at the card's top left corner, so its pixels are addressed in card
    // coordinates, without the margin that cardPixel adds.
    juce::Image paintCard (int slot) { return paintCanvasArea (canvas->getCardBounds (slot)); }

    // One count covers the curves of all cards, so only its change around a single card's paint
    // says anything about that card.
    int curveBuilds() const { return canvas->getFaceCurveCache().getBuildCount(); }

    // Whether any pixel of a card-local rectangle is lighter than the card's dark body.
    static bool hasLightPixels (const juce::Image& card, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (card.getPixelAt (x, y).getPerceivedBrightness() > 0.3f)
                    return true;
        return false;
    }
};

// The face's graph on a card: x from 4 over 232 px, 0 dB at y 70.
const juce::Rectangle<int> filterFaceCard { 0, 0, 240, 214 };
// Where the caption and the hint are written, clear of the output port at the card's right edge.
const juce::Rectangle<int> filterCaptionArea { 20, 92, 200, 18 };
const juce::Rectangle<int> filterHintArea { 20, 96, 200, 14 };

TEST_F (CanvasFilterFacesTest, APaintWithUnchangedInputsMakesNoCurve)
{
    struct Case
    {
        int slot;
        const char* parameter;
        float value;
    };

    const Case cases[] = {
        { filter, "filterReso", 0.7f },     { filter, "filterSlope", 3.0f },
        { dualFilter, "dualFilterBCutoff", 300.0f }, { dualFilter, "dualFilterADrive", 40.0f },
        { phatFilter, "utilDonkeyFilterDrive", 30.0f }, { autoFilter, "utilAutoFilterCutoff", 3000.0f },
    };

    for (const auto& c : cases)
    {
        // The first paint builds whatever this card still lacks, so the two paints after the
        // baseline can only add builds if unchanged inputs miss the cache.
        paintCard (c.slot);
        const int builds = curveBuilds();
        paintCard (c.slot);
        paintCard (c.slot);
        EXPECT_EQ (curveBuilds(), builds) << c.parameter;

        // Only this one parameter changes, so a build in the next paint shows that the cached
        // curve depends on it.
        set (c.slot, c.parameter, c.value);
        paintCard (c.slot);
        EXPECT_GT (curveBuilds(), builds) << c.parameter;
    }
}

TEST_F (CanvasFilterFacesTest, FilterFacePaintsItsCurveInAmber)
{
    const juce::Point<int> onCurve { 120, 60 }; // drive 50 % lifts Allpass to y 60.7

    set (filter, "filterType", (float) FT::am);
    // AM draws no curve here, which proves that the amber found later at this pixel comes from the
    // curve and not from the card.
    const auto under = cardPixel (filter, onCurve);
    EXPECT_FALSE (nearColour (under, ThudvaneTheme::amber, 40));
    EXPECT_FALSE (hasLightPixels (paintCard (filter), filterCaptionArea)) << "AM has no caption";

    set (filter, "filterType", (float) FT::allpass);
    set (filter, "filterDrive", 50.0f);
    EXPECT_TRUE (nearColour (cardPixel (filter, onCurve), ThudvaneTheme::amber)) << std::hex << argb (cardPixel (filter, onCurve));

    set (filter, "filterType", (float) FT::lowpass);
    EXPECT_TRUE (hasLightPixels (paintCard (filter), filterCaptionArea)) << "Lowpass has its caption";
}

TEST_F (CanvasFilterFacesTest, DualFilterFaceDrawsASolidAAndADashedFainterB)
{
    // Neither of these types draws a curve, so this pixel gives the bare ground on which B's
    // translucent dash is later laid.
    set (dualFilter, "dualFilterAType", (float) DT::am);
    set (dualFilter, "dualFilterBType", (float) DT::chorus);
    const auto under = cardPixel (dualFilter, { 5, 51 });

    // A alone: Allpass lifted 7 dB, solid grey.
    set (dualFilter, "dualFilterAType", (float) DT::allpass);
    // The 7 dB lift moves the line from y 70 to about y 60.7, at the same scale that puts B's 14
    // dB at y 51.3, so pixel row 60 lies on the line.
    set (dualFilter, "dualFilterADrive", 50.0f);
    EXPECT_TRUE (nearColour (cardPixel (dualFilter, { 120, 60 }), ThudvaneTheme::grey)) << std::hex << argb (cardPixel (dualFilter, { 120, 60 }));

    // B alone: lifted 14 dB (y 51.3), dashed 4 on 3 off from the graph's left edge, at alpha 0.6.
    set (dualFilter, "dualFilterAType", (float) DT::sampleAndHold);
    set (dualFilter, "dualFilterBType", (float) DT::allpass);
    set (dualFilter, "dualFilterBDrive", 100.0f);
    EXPECT_TRUE (nearColour (cardPixel (dualFilter, { 5, 51 }), under.overlaidWith (ThudvaneTheme::grey.withAlpha (0.6f)), 6))
        << std::hex << argb (cardPixel (dualFilter, { 5, 51 }));
    // The graph starts at x 4, so the first dash covers x 4 to 8 and the gap x 8 to 11: pixel 5 is
    // on the dash and pixel 9 in the gap.
    EXPECT_TRUE (nearColour (cardPixel (dualFilter, { 9, 51 }), under, 2)) << "a gap of the dashes";
    EXPECT_FALSE (nearColour (cardPixel (dualFilter, { 120, 60 }), ThudvaneTheme::grey, 40)) << "no A curve";

    EXPECT_TRUE (hasLightPixels (paintCard (dualFilter), filterHintArea));
}

TEST_F (CanvasFilterFacesTest, PhatFilterFaceDrawsOrangeAndNoHintForTimeBasedTypes)
{
    // Chorus draws neither a hint nor anything on the centre line, so its picture also serves as
    // the ground for the Allpass line below.
    set (phatFilter, "utilDonkeyFilterType", (float) PT::chorus);
    const auto chorus = paintCard (phatFilter);
    EXPECT_FALSE (hasLightPixels (chorus, filterHintArea));

    // Allpass: a flat orange line on the centre line (y 69.3 .. 70.7).
    set (phatFilter, "utilDonkeyFilterType", (float) PT::allpass);
    const auto allpass = paintCard (phatFilter);
    // Pixel row 69 spans y 69 to 70 and the line begins at 69.3, so it covers 0.7 of the row;
    // hence the alpha of 0.7.
    EXPECT_TRUE (nearColour (allpass.getPixelAt (120, 69), chorus.getPixelAt (120, 69).overlaidWith (ThudvaneTheme::orange.withAlpha (0.7f)), 8))
        << std::hex << argb (allpass.getPixelAt (120, 69));
    EXPECT_TRUE (hasLightPixels (allpass, filterHintArea));
}

TEST_F (CanvasFilterFacesTest, AutoFilterFaceFollowsTheEnginesCutoff)
{
    auto& live = processor.engine.slots[autoFilter].autoFilter.autoFilterCutoffHz;

    // The engine starts its cutoff at 1000 Hz: before any audio the live curve and line sit there.
    EXPECT_EQ (AutoFilterState().autoFilterCutoffHz.get(), 1000.0f);
    live.set (1000.0f);
    EXPECT_EQ (readAutoFilterFaceValues (canvas->faceContext(), autoFilter).liveCutoffHz, 1000.0f);
    const auto at1000 = paintCard (autoFilter);

    // The first tick takes in whatever changed since the canvas was set up; only the second one
    // shows whether a still cutoff leaves the card alone.
    canvas->tick();
    const int repaints = canvas->getTickRepaintCount();
    canvas->tick();
    EXPECT_EQ (canvas->getTickRepaintCount(), repaints) << "nothing moved";

    // A live cutoff of 0 (or no number) draws at 20 Hz with the line on the graph's left edge.
    for (const float engineCutoff : { 0.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        live.set (engineCutoff);
        EXPECT_EQ (readAutoFilterFaceValues (canvas->faceContext(), autoFilter).liveCutoffHz, 20.0f);
    }
    canvas->tick();
    EXPECT_GT (canvas->getTickRepaintCount(), repaints) << "the card follows the engine";

    const auto at20 = paintCard (autoFilter);
    const auto lineColour = ThudvaneTheme::grey.withAlpha (0.5f);
    // Each picture serves as the other's ground, since the line stands in a different column in
    // each. On a logarithmic axis from 20 Hz to 20 kHz over 232 px, 1000 Hz falls at 4 + 232 *
    // 0.566, about 135.3, which is why column 135 is read.
    EXPECT_TRUE (nearColour (at20.getPixelAt (4, 40), at1000.getPixelAt (4, 40).overlaidWith (lineColour)));
    EXPECT_TRUE (nearColour (at1000.getPixelAt (135, 40), at20.getPixelAt (135, 40).overlaidWith (lineColour)));
    EXPECT_TRUE (hasLightPixels (at20, filterHintArea));
}

TEST_F (CanvasFilterFacesTest, FilterAndDualFilterCardsSetAlikeDrawTheSameCurve)
{
    struct Case
    {
        FT filterType;
        DT dualType;
        float cutoff;
        // The Filter takes resonance as 0 to 1 and the Dual Filter as percent, so 60 becomes 0.6
        // for one and stays 60 for the other. The choice sets the range as it is and the slope or
        // width capped at 3: a choice of 7 gives range 7 and slope 3.
        int resoPercent, choice;
        float drive;
    };

    const Case cases[] = {
        { FT::combPlus, DT::combPlus, 300.0f, 60, 2, 30.0f },        { FT::combMinus, DT::combMinus, 150.0f, 90, 7, 0.0f },
        { FT::phaserPlus, DT::phaserPlus, 800.0f, 40, 3, 10.0f },    { FT::phaserMinus, DT::phaserMinus, 2000.0f, 75, 0, 0.0f },
        { FT::flangerPlus, DT::flangerPlus, 500.0f, 50, 1, 0.0f },   { FT::flangerMinus, DT::flangerMinus, 90.0f, 20, 5, 60.0f },
        { FT::resonator, DT::resonator, 440.0f, 80, 0, 0.0f },       { FT::resonatorEven, DT::resonatorEven, 220.0f, 65, 0, 20.0f },
        { FT::resonatorOdd, DT::resonatorOdd, 110.0f, 100, 0, 0.0f }, { FT::formant, DT::formant, 900.0f, 30, 0, 0.0f },
        { FT::peak, DT::peak, 1500.0f, 85, 2, 0.0f },                { FT::lowpass, DT::lowpass, 700.0f, 45, 2, 15.0f },
        { FT::bandpass, DT::bandpass, 700.0f, 45, 0, 0.0f },         { FT::notch, DT::notch, 3000.0f, 10, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        set (filter, "filterType", (float) c.filterType);
        set (filter, "filterCutoff", c.cutoff);
        set (filter, "filterReso", (float) c.resoPercent / 100.0f);
        set (filter, "filterDrive", c.drive);
        set (filter, "filterRange", (float) c.choice);
        set (filter, "filterSlope", (float) std::min (c.choice, 3));

        for (const char* letter : { "A", "B" })
        {
            // Builds names such as dualFilterACutoff, so that A and B get identical settings.
            const auto name = [letter] (const char* what) { return juce::String ("dualFilter") + letter + what; };
            setParam (slotParamId (dualFilter, name ("Type")), (float) c.dualType);
            setParam (slotParamId (dualFilter, name ("Cutoff")), c.cutoff);
            setParam (slotParamId (dualFilter, name ("Reso")), (float) c.resoPercent);
            setParam (slotParamId (dualFilter, name ("Drive")), c.drive);
            setParam (slotParamId (dualFilter, name ("Range")), (float) c.choice);
            setParam (slotParamId (dualFilter, name ("Width")), (float) std::min (c.choice, 3));
        }

        std::vector<juce::Point<float>> single, a, b;
        const auto dual = readDualFilterFaceValues (canvas->faceContext(), dualFilter);
        // All three curves are laid out on the same card rectangle at the origin, so their points
        // compare directly, wherever the cards stand on the canvas.
        filterFacePoints (readFilterFaceValues (canvas->faceContext(), filter), filterFaceCard, single);
        dualFilterFacePoints (dual.a, dual.sampleRate, filterFaceCard, a);
        dualFilterFacePoints (dual.b, dual.sampleRate, filterFaceCard, b);

        // One point per pixel column of the 232 px graph, plus the one that closes its right edge.
        // The sizes are asserted first because the loop below indexes all three lists.
        ASSERT_EQ (single.size(), 233u) << (int) c.filterType;
        ASSERT_EQ (a.size(), single.size());
        ASSERT_EQ (b.size(), single.size());
        for (size_t i = 0; i < single.size(); ++i)
        {
            ASSERT_NEAR (single[i].y, a[i].y, 2.0e-3f) << (int) c.filterType << " at point " << i;
            // A and B run through the same function with equal settings, so they must agree
            // exactly, whereas the Filter's own function gets a small tolerance.
            ASSERT_EQ (a[i], b[i]);
        }
    }
}

TEST_F (CanvasFilterFacesTest, ModulationMovesTheCurvesWithoutAnyKnobMoving)
{
    set (dualFilter, "dualFilterAType", (float) DT::lowpass);
    set (dualFilter, "dualFilterACutoff", 1000.0f);
    set (dualFilter, "dualFilterBCutoff", 1000.0f);
    // Painting and ticking first settles the card, so that later repaints and builds come from the
    // offset alone.
    paintCard (dualFilter);
    canvas->tick();
    const int repaints = canvas->getTickRepaintCount();
    const int builds = curveBuilds();

    // Row 109 is filter A's cutoff: half the room above 1 kHz.
    offset (dualFilter, 109, 0.5f);
    const auto values = readDualFilterFaceValues (canvas->faceContext(), dualFilter);
    EXPECT_FLOAT_EQ (values.a.cutoffHz, canvas->modulatedSlotValue (dualFilter, "dualFilterACutoff", 109));
    EXPECT_GT (values.a.cutoffHz, 1500.0f);
    // The offset on A's row must not leak into B, which started at the same cutoff.
    EXPECT_EQ (values.b.cutoffHz, 1000.0f);

    canvas->tick();
    EXPECT_GT (canvas->getTickRepaintCount(), repaints);
    paintCard (dualFilter);
    EXPECT_EQ (curveBuilds(), builds + 2) << "the solid curve and its outline, not B's";

    // The Filter's cutoff (row 0), resonance (1) and drive (8).
    set (filter, "filterCutoff", 1000.0f);
    set (filter, "filterReso", 0.5f);
    set (filter, "filterDrive", 50.0f);
    // Full offsets carry a value to the end of its range: resonance goes from 0.5 to 1 and drive
    // from 50 to 0, while the cutoff falls by only part of its way.
    offset (filter, 0, -0.5f);
    offset (filter, 1, 1.0f);
    offset (filter, 8, -1.0f);
    const auto shown = readFilterFaceValues (canvas->faceContext(), filter);
    EXPECT_LT (shown.cutoffHz, 700.0f);
    EXPECT_FLOAT_EQ (shown.reso, 1.0f);
    EXPECT_FLOAT_EQ (shown.drivePercent, 0.0f);

    // An offset that is no number moves nothing.
    offset (filter, 0, std::numeric_limits<float>::quiet_NaN());
    // The NaN replaces the earlier offset of -0.5, so the cutoff is back at the knob's 1000 Hz.
    EXPECT_FLOAT_EQ (readFilterFaceValues (canvas->faceContext(), filter).cutoffHz, 1000.0f);
}

TEST_F (CanvasFilterFacesTest, WithoutASampleRateTheFacesDrawFor44100)
{
    const double rate = processor.getSampleRate();
    const int block = processor.getBlockSize();
    // A rate of 0 is what a processor reports before a host has prepared it. The old rate and
    // block size are kept above and put back at the end; the checks between are EXPECTs, which do
    // not leave the test early when they fail.
    processor.setRateAndBufferSizeDetails (0.0, block);

    EXPECT_EQ (readFilterFaceValues (canvas->faceContext(), filter).sampleRate, 44100.0);
    EXPECT_EQ (readDualFilterFaceValues (canvas->faceContext(), dualFilter).sampleRate, 44100.0);
    EXPECT_EQ (readPhatFilterFaceValues (canvas->faceContext(), phatFilter).sampleRate, 44100.0);
    EXPECT_EQ (readAutoFilterFaceValues (canvas->faceContext(), autoFilter).sampleRate, 44100.0);
    paintCanvasArea ({ 0, 250, 1300, 300 }); // and every face paints

    // A real rate must get through unchanged, so 44100 is only a fallback.
    processor.setRateAndBufferSizeDetails (96000.0, block);
    EXPECT_EQ (readFilterFaceValues (canvas->faceContext(), filter).sampleRate, 96000.0);
    processor.setRateAndBufferSizeDetails (rate, block);
}
} // namespace
} // namespace Thudvane::Testing

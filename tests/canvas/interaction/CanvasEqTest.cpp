/*
 * Tests the EQ graph on a canvas card: dragging and right-clicking band dots, which of two
 * overlapping cards takes a press, the dots' colours, and the values shown under modulation. Tests
 * write parameters and the engine's modulation offsets; the canvas turns these into shown
 * frequencies and gains, and from there into the pixel to press or sample. The last test compares
 * the settings behind the face with those the engine's module works out. Offsets live in the
 * engine, apart from the parameters, and are cleared after each test.
 */
#include "canvas/CanvasFixture.h"
#include "engine/modules/EqModule.h"
#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <cstring>
#include <limits>

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;
using Type = Thudvane::EqBandType;

// An Advanced EQ in slot 9 at (600, 600): its graph runs from x 604 over 232 px, 0 dB at y 670.
class CanvasEqTest : public CanvasTest
{
protected:
    static constexpr int eq = 9;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        placeEq (eq, 600, 600);
    }

    void TearDown() override
    {
        // Runs before the base tear-down because the loop still needs the processor. GoogleTest
        // calls TearDown even after a fatal assertion, so offsets are cleared then too.
        for (auto& row : processor.engine.modulationOffsets)
            for (auto& offset : row)
                offset.store (0.0f);
        CanvasTest::TearDown();
    }

    // Does not paint, so a test that presses on the card calls paintOnce first.
    void placeEq (int slot, int x, int y)
    {
        setModule (slot, 5, 0);
        setCardPosition (slot, x, y);
    }

    // band counts from 0 and the parameter names from 1, hence the + 1. The type is stored as the
    // number of its enum value.
    void setBand (int slot, int band, Type type, float hz, float db = 0.0f)
    {
        const auto n = juce::String (band + 1);
        setParam (slotParamId (slot, "eqType" + n), (float) type);
        setParam (slotParamId (slot, "eqFreq" + n), hz);
        setParam (slotParamId (slot, "eqGain" + n), db);
    }

    void setBandCount (int slot, int count) { setParam (slotParamId (slot, "eqBandCount"), (float) count); }

    // Uses the values as shown, with modulation and drive worked in, so the result is where the
    // dot is drawn and not where the bare parameters would put it.
    juce::Point<float> dotOf (int slot, int band)
    {
        const auto shown = eqDisplayBand (canvas->readEqFaceValues (slot), band);
        return eqDotCentre (canvas->getCardBounds (slot), shown.frequency, shown.gain);
    }

    // row picks the modulated parameter: 11 goes with eqFreq1, 17 with eqGain1, 126 with eqOffset
    // and 127 with eqFreqOffset.
    void offset (int slot, int row, float value) { processor.engine.modulationOffsets[slot][row].store (value); }
};

TEST_F (CanvasEqTest, ABandDragPutsItsDotUnderThePointer)
{
    setBandCount (eq, 2);
    setBand (eq, 0, Type::bell, 2000.0f, 0.0f);
    setBand (eq, 1, Type::lowPass, 8000.0f, 5.0f);
    paintOnce();

    struct Case
    {
        const char* what;
        int band;
        // The offsets modulate the band's own frequency and gain; drive goes into eqOffset, which
        // acts on the whole card. A drag must store values that, after all three are applied, show
        // the dot at the pointer.
        float frequencyOffset, gainOffset, drive;
        Point target;
    };

    const Case cases[] = {
        { "plain", 0, 0.0f, 0.0f, 0.0f, { 700, 650 } },
        { "with the band's modulation", 0, 0.2f, -0.3f, 0.0f, { 690, 690 } },
        { "with the drive", 0, 0.0f, 0.0f, 6.0f, { 720, 640 } },
        { "beyond the graph", 0, 0.0f, 0.0f, 0.0f, { 900, 560 } },
    };

    for (const auto& c : cases)
    {
        offset (eq, 11, c.frequencyOffset);
        offset (eq, 17, c.gainOffset);
        setParam (slotParamId (eq, "eqOffset"), c.drive);

        const auto dot = dotOf (eq, c.band).toInt();
        pointerDown (dot);
        // Fatal, because without a grab the moves below would change nothing and every later check
        // would fail for that reason.
        ASSERT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::EqPoint) << c.what;
        EXPECT_EQ (canvas->getInteraction().gesture.dragBand, c.band);
        // A small move comes before the long one, and the dot must end at the target whatever it
        // did in between.
        pointerDrag (dot + Point (3, 3));
        pointerDrag (c.target);

        const auto graph = juce::Rectangle<float> (604.0f, 630.0f, 232.0f, 80.0f);
        // A pointer outside the graph leaves the dot on its edge: the target (900, 560) becomes
        // (836, 630).
        const auto expected = graph.getConstrainedPoint (c.target.toFloat());
        const auto moved = dotOf (eq, c.band);
        EXPECT_NEAR (moved.x, expected.x, 0.6f) << c.what;
        EXPECT_NEAR (moved.y, expected.y, 0.1f) << c.what;
        pointerUp (c.target);

        // Puts the bell back at 2000 Hz and 0 dB, so each case starts its drag from the same
        // values.
        setBand (eq, 0, Type::bell, 2000.0f, 0.0f);
    }

    // A low pass follows in frequency only.
    offset (eq, 11, 0.0f);
    offset (eq, 17, 0.0f);
    setParam (slotParamId (eq, "eqOffset"), 0.0f);
    const auto lowPass = dotOf (eq, 1).toInt();
    pointerGesture (lowPass, { { 650, 640 } });
    EXPECT_NEAR (dotOf (eq, 1).x, 650.0f, 0.6f);
    // The pointer also moved up to y 640, yet the stored gain stays at the 5 dB set at the start.
    EXPECT_EQ (rawValue (slotParamId (eq, "eqGain2")), 5.0f);
}

TEST_F (CanvasEqTest, ARightClickStepsTheBandTypeOnlyWhereTypesAreFree)
{
    struct Case
    {
        const char* what;
        bool easy;
        int bands;
        Type type;
        bool locked;
        Type after;
    };

    // Types step only in Advanced mode and with more than three bands: four bands allow it,
    // exactly three do not. The order ends at mResonator, after which comes bell again.
    const Case cases[] = {
        { "the last type wraps", false, 4, Type::mResonator, false, Type::bell },
        { "the next type", false, 4, Type::highShelf, false, Type::lowPass },
        { "Easy EQ", true, 0, Type::bell, false, Type::bell },
        { "exactly three bands", false, 3, Type::highShelf, false, Type::highShelf },
        { "a locked card", false, 4, Type::highShelf, true, Type::highShelf },
    };

    for (const auto& c : cases)
    {
        setParam (slotParamId (eq, "eqMode"), c.easy ? 1.0f : 0.0f);
        setBandCount (eq, c.bands);
        // Gives the four bands 100, 400, 900 and 1600 Hz, which keeps the dots apart so the click
        // on band 1 can mean no other. Only that band gets the type under test.
        for (int band = 0; band < 4; ++band)
            setBand (eq, band, band == 1 ? c.type : Type::bell, 100.0f * (float) (band + 1) * (float) (band + 1));
        setLayout ("locked9", c.locked);
        paintOnce();

        click (dotOf (eq, 1).toInt(), Mouse::right());
        EXPECT_EQ (rawValue (slotParamId (eq, "eqType2")), (float) c.after) << c.what;
        EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    }
}

TEST_F (CanvasEqTest, TheTopCardsBandsWinAndHiddenDotsAreNeverGrabbed)
{
    // Two EQ cards in the same place with a band each at the same spot; slot 10 lies on top.
    placeEq (10, 600, 600);
    for (const int slot : { eq, 10 })
    {
        setBandCount (slot, 1);
        setBand (slot, 0, Type::bell, 2000.0f, 6.0f);
    }
    paintOnce();
    // Both dots lie on this point, as the cards and their bands match, so dragNode is what tells
    // which card was taken.
    const auto spot = dotOf (eq, 0).toInt();

    pointerDown (spot);
    EXPECT_EQ (canvas->getInteraction().gesture.dragNode, 10);
    pointerUp (spot);

    // With the upper card's band elsewhere, the press inside its graph reaches the lower card's.
    setBand (10, 0, Type::bell, 100.0f, -6.0f);
    // There is no paint after the gain and frequency change, so the press has to go by the current
    // values and not by the last drawing.
    pointerDown (spot);
    EXPECT_EQ (canvas->getInteraction().gesture.dragNode, eq);
    pointerUp (spot);

    // Locked: no grab, no change. Collapsed: the dots are not on the canvas.
    setParam (slotParamId (10, "kind"), 0.0f);
    setLayout ("locked9", true);
    paintOnce();
    // A full press and drag to another place, so the frequency would move if the lock let the dot
    // be grabbed.
    pointerGesture (spot, { { 700, 640 } });
    EXPECT_EQ (rawValue (slotParamId (eq, "eqFreq1")), 2000.0f);

    setLayout ("locked9", false);
    setLayout ("collapsed9", true);
    paintOnce();
    pointerDown (spot);
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    pointerUp (spot);
}

TEST_F (CanvasEqTest, DotsInTheirColours)
{
    setBand (eq, 0, Type::bell, 2000.0f, 0.0f);
    const Point centre { 758, 670 }; // the dot's centre is at (758.7, 670)
    // Paints afresh on each call, so every reading reflects the parameters set just before it.
    const auto pixel = [&] { return paintCanvasArea ({ centre.x, centre.y, 1, 1 }).getPixelAt (0, 0); };

    setBandCount (eq, 0);
    // With no bands there is no dot, which gives the colour underneath. The bypass check needs it
    // as the base for blending.
    const auto under = pixel();

    // The dot's edge is anti-aliased: its middle pixel may keep a trace of what lies under it.
    setBandCount (eq, 1);
    EXPECT_TRUE (nearColour (pixel(), ThudvaneTheme::eqBell, 2)) << std::hex << argb (pixel());

    setParam (slotParamId (eq, "eqBypass1"), 1.0f);
    // A bypassed dot is drawn at 30 percent opacity, so the expected colour is the bell colour
    // laid over the background read earlier.
    EXPECT_TRUE (nearColour (pixel(), under.overlaidWith (ThudvaneTheme::eqBell.withAlpha (0.3f))));

    setParam (slotParamId (eq, "eqBypass1"), 0.0f);
    // The gesture is set by hand instead of by a press, which gives the held look without moving
    // the band.
    canvas->getInteraction().gesture.dragMode = CanvasDragMode::EqPoint;
    canvas->getInteraction().gesture.dragNode = eq;
    canvas->getInteraction().gesture.dragBand = 0;
    EXPECT_TRUE (nearColour (pixel(), juce::Colours::white, 2)) << std::hex << argb (pixel());
    // Released again, or the white of a held dot would let the last check pass without the dot
    // having moved.
    canvas->getInteraction().gesture.dragMode = CanvasDragMode::None;

    // The curve's drawing follows its inputs: a gain change shows at the next paint.
    setParam (slotParamId (eq, "eqGain1"), 12.0f);
    // At 0.75 dB a pixel, 12 dB lifts the dot 16 px, well clear of the pixel read here.
    EXPECT_FALSE (nearColour (pixel(), ThudvaneTheme::eqBell, 20));
}

TEST_F (CanvasEqTest, ShownValuesFollowTheEnginesModulationRule)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float gain, offset, shown;
    };

    // eqGain runs -30 .. 30 dB: 0 dB is the middle of its range.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },   { 0.0f, 0.5f, 15.0f },  { 0.0f, -0.5f, -15.0f }, { 24.0f, 0.5f, 27.0f },
        { 0.0f, 2.0f, 30.0f },  { 0.0f, -3.0f, -30.0f }, { 6.0f, nan, 6.0f },    { 6.0f, inf, 6.0f },
    };

    // An offset is a share of the room left in its direction. From 24 dB there are 6 dB up to the
    // limit of 30, so 0.5 adds 3 and shows 27. Offsets past 1 or -1 stop at the end of the range,
    // and NaN or infinity leaves the value unmodulated.
    for (const auto& c : cases)
    {
        setParam (slotParamId (eq, "eqGain1"), c.gain);
        offset (eq, 17, c.offset);
        EXPECT_NEAR (canvas->modulatedSlotValue (eq, "eqGain1", 17), c.shown, 1.0e-4f) << c.gain << " + " << c.offset;
    }

    setParam (slotParamId (eq, "eqFreqOffset"), 12.0f);
    // 12 semitones are one octave, which doubles the frequency.
    EXPECT_FLOAT_EQ (canvas->eqFreqFactor (eq), 2.0f);
    offset (eq, 127, 0.5f); // 12 of -36 .. 36 moved half the room up: 24 semitones
    EXPECT_FLOAT_EQ (canvas->eqFreqFactor (eq), 4.0f);
    setParam (slotParamId (eq, "eqOffset"), -12.0f);
    offset (eq, 126, -0.5f);
    // From -12 dB there are 18 dB down to the lower end at -30; half of that is 9, which gives
    // -21.
    EXPECT_FLOAT_EQ (canvas->eqOffsetDb (eq), -21.0f);
}

TEST_F (CanvasEqTest, TheFaceRunsTheBandsAsTheModuleDoes)
{
    struct Case
    {
        bool easy;
        Type type;
        int slope;
        // drive feeds eqOffset and semitones feeds eqFreqOffset, so both shift all three bands of
        // a case alike.
        float hz, db, drive, semitones;
    };

    const Case cases[] = {
        { false, Type::bell, 3, 1000.0f, 6.0f, 2.0f, 0.0f },     { false, Type::lowShelf, 0, 80.0f, -4.0f, 0.0f, 7.0f },
        { false, Type::highPass, 0, 40.0f, 9.0f, 5.0f, -12.0f }, { false, Type::mShape, 5, 3000.0f, 3.0f, 6.0f, 0.0f },
        { false, Type::mResonator, 2, 220.0f, 12.0f, -3.0f, 36.0f }, { true, Type::mShape, 1, 900.0f, 4.0f, 1.0f, 3.0f },
        { false, Type::lowPass, 15, 15000.0f, 0.0f, 0.0f, 24.0f },
    };

    for (const auto& c : cases)
    {
        setParam (slotParamId (eq, "eqMode"), c.easy ? 1.0f : 0.0f);
        setBandCount (eq, 3);
        setParam (slotParamId (eq, "eqOffset"), c.drive);
        setParam (slotParamId (eq, "eqFreqOffset"), c.semitones);
        for (int band = 0; band < 3; ++band)
        {
            setBand (eq, band, c.type, c.hz * (float) (band + 1), c.db);
            setParam (slotParamId (eq, "eqSlope" + juce::String (band + 1)), (float) c.slope);
            // The low and high gains differ from each other in sign and size, so a mix-up of the
            // two would show in the comparison.
            setParam (slotParamId (eq, "eqLowGain" + juce::String (band + 1)), -5.0f);
            setParam (slotParamId (eq, "eqHighGain" + juce::String (band + 1)), 8.0f);
        }

        const auto values = canvas->readEqFaceValues (eq);
        // The engine side takes a frequency factor where the card holds semitones: 12 gives 2 and
        // -12 gives 0.5.
        const float factor = std::pow (2.0f, c.semitones / 12.0f);

        for (int band = 0; band < 3; ++band)
        {
            const auto face = eqDisplayBand (values, band).settings;
            const auto module = eqBandSettings (processor.engine.contextFor (eq), band, c.easy, c.drive, factor);
            // Comparing bytes demands equality to the last bit and covers a field added to
            // EqBandSettings later without a change here. Padding bytes, if the struct had any,
            // would be compared as well.
            EXPECT_EQ (std::memcmp (&face, &module, sizeof (EqBandSettings)), 0) << (int) c.type << " band " << band;
        }
    }
}
} // namespace
} // namespace Thudvane::Testing

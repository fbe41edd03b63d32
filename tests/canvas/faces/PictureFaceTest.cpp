/*
 * Checks the cards that show a small picture of a module's settings: the booster's bell, the pitch
 * envelope with its playhead, the reverb's decay and the button that opens a group. The plain
 * tests call the point and text functions with a fixed card and compare coordinates in its box,
 * 232 px wide with the centre line at y 70 for the booster and the pitch envelope. The last test
 * paints the same faces from a context built on the processor alone and compares the group button
 * with the canvas's own bounds. The point functions fill a vector owned by the caller, which the
 * tests reuse from call to call.
 */
#include "canvas/faces/PictureFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "parameters/ModuleTypes.h"

#include <cmath>

namespace Thudvane::Testing
{
namespace
{
using Points = std::vector<juce::Point<float>>;

TEST (PictureFace, FundamentalBooster)
{
    EXPECT_EQ (boosterCaption (6.0f, 1.0f), "6.0 dB   1.00 oct");
    EXPECT_EQ (boosterCaption (0.0f, 0.333f), "0.0 dB   0.33 oct");

    // The width bar: strictly above 0.5 dB either way, drawn at half the boost.
    EXPECT_FALSE (boosterShowsWidthBar (0.5f));
    EXPECT_FALSE (boosterShowsWidthBar (-0.5f));
    EXPECT_TRUE (boosterShowsWidthBar (-6.0f));
    // The scale is 4/3 px per dB around y 70, so half of -6 dB lands at 70 + 4 = 74. The 80 px box
    // thus holds 30 dB either way, and 45 dB stops at its edge.
    EXPECT_FLOAT_EQ (pictureFaceDbToY (kFaceCard, -6.0 / 2.0), 74.0f);
    EXPECT_FLOAT_EQ (pictureFaceDbToY (kFaceCard, -45.0), 110.0f);
    EXPECT_FLOAT_EQ (pictureFaceDbToY (kFaceCard, 45.0), 30.0f);

    // Width to quality: a floor for very narrow widths, 4 octaves the widest, then 0.1 .. 60.
    EXPECT_NEAR (boosterQuality (0.01f), 1.0 / (2.0 * 0.017329544), 1e-6);
    EXPECT_NEAR (boosterQuality (4.0f), 1.0 / (2.0 * std::sinh (1.386294)), 1e-4);
    EXPECT_EQ (boosterQuality (9.0f), boosterQuality (4.0f));
    // 125 Hz to 8 kHz is six octaves, so a bar four octaves wide takes 4 / 6 of the 232 px.
    EXPECT_FLOAT_EQ (boosterBarHalfLength (4.0f, kFaceCard) * 2.0f, 232.0f * 2.0f / 3.0f);

    // The bell peaks at the boost on 1 kHz, in the middle of a 125 Hz .. 8 kHz axis, at any
    // common rate; an unknown rate counts as 44.1 kHz.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        EXPECT_NEAR (boosterResponseDb (6.0f, 1.0f, rate, 1000.0), 6.0, 1e-6) << rate;
    EXPECT_EQ (boosterResponseDb (6.0f, 1.0f, 0.0, 300.0), boosterResponseDb (6.0f, 1.0f, 44100.0, 300.0));

    Points points;
    boosterCurvePoints (6.0f, 1.0f, 48000.0, kFaceCard, points);
    // One point per pixel step plus the closing one: 232 + 1. Point 116 is the middle, 1 kHz,
    // where 6 dB draws at 70 - 8 = 62.
    ASSERT_EQ (points.size(), 233u);
    EXPECT_NEAR (points[116].y, 62.0f, 1e-3f);
    EXPECT_GT (points.front().y, points[116].y);

    boosterCurvePoints (0.0f, 1.0f, 48000.0, kFaceCard, points);
    for (const auto& p : points)
        EXPECT_NEAR (p.y, 70.0f, 1e-4f);

    // This box is only 22 px wide, which would give 23 points; the curve keeps at least 32 steps.
    boosterCurvePoints (6.0f, 1.0f, 48000.0, { 0, 0, 30, 130 }, points);
    EXPECT_EQ (points.size(), 33u);
}

TEST (PictureFace, PitchEnvelopeCurveAndPlayhead)
{
    Points points;
    pitchEnvelopePoints (nullptr, kFaceCard, points);
    ASSERT_EQ (points.size(), 49u);
    for (const auto& p : points)
        EXPECT_FLOAT_EQ (p.y, 70.0f);
    EXPECT_FLOAT_EQ (points.back().x, 236.0f);

    // The ramp runs from -1 at index 0 through 0 at index 64 to +1 at index 128, the curve's last
    // entry. Of the 49 points, number 24 is therefore the zero crossing, and the ends lie 36.8 px
    // either side of the centre, short of the box edge at 40.
    const auto ramp = makeCurve ([] (int i) { return -1.0f + (float) i / 64.0f; });
    pitchEnvelopePoints (ramp.get(), kFaceCard, points);
    EXPECT_FLOAT_EQ (points.front().y, 70.0f + 36.8f);
    EXPECT_FLOAT_EQ (points[24].y, 70.0f);
    EXPECT_FLOAT_EQ (points.back().y, 70.0f - 36.8f);

    // Positions outside 0 to 1 stop at the box edges, and NaN goes to the left one. 0.5 gives 4 +
    // 116 = 120.
    const struct { float position, x; } cases[] = { { 1.3f, 236.0f }, { -0.2f, 4.0f }, { 0.5f, 120.0f }, { NAN, 4.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (pitchEnvelopePlayheadX (kFaceCard, c.position), c.x) << c.position;
}

TEST (PictureFace, AdvancedReverbAndGroupButton)
{
    Points points;
    advancedReverbPoints (0.0f, 50.0f, kFaceCard, points);
    ASSERT_EQ (points.size(), 65u);
    EXPECT_FLOAT_EQ (points.front().y, 63.0f);

    // Decay 0 dies away faster than decay 100: its swing near the end is smaller.
    Points longDecay;
    advancedReverbPoints (100.0f, 50.0f, kFaceCard, longDecay);
    // Swing is the distance from the resting line at y 63, taken over the last three eighths of
    // the curve. The longest swing in that stretch is compared, since a single point may happen to
    // lie on the line.
    float shortSwing = 0.0f, longSwing = 0.0f;
    for (size_t j = 40; j < 65; ++j)
    {
        shortSwing = std::max (shortSwing, std::abs (points[j].y - 63.0f));
        longSwing = std::max (longSwing, std::abs (longDecay[j].y - 63.0f));
    }
    EXPECT_LT (shortSwing * 4.0f, longSwing);

    // The mode is cut to a whole number, so 1.9 is still Room, and then held within the four
    // names.
    const struct { float mode; const char* text; } modes[] = {
        { 0.0f, "Chamber (Ctrl+scroll)" }, { 1.9f, "Room (Ctrl+scroll)" }, { 2.0f, "Hall (Ctrl+scroll)" },
        { 3.0f, "Space (Ctrl+scroll)" }, { 7.0f, "Space (Ctrl+scroll)" }, { -2.0f, "Chamber (Ctrl+scroll)" },
    };
    for (const auto& m : modes)
        EXPECT_EQ (advancedReverbCaption (m.mode), m.text) << m.mode;

    EXPECT_EQ (openGroupButtonArea ({ 0, 0, 240, 130 }), juce::Rectangle<int> (8, 36, 224, 86));
    // The button leaves 36 px above and 8 px below, so a 44 px card has nothing left for it.
    // Smaller cards must give an empty area too, not a negative size.
    EXPECT_TRUE (openGroupButtonArea ({ 0, 0, 240, 44 }).isEmpty());
    EXPECT_TRUE (openGroupButtonArea ({ 0, 0, 240, 20 }).isEmpty());
    EXPECT_EQ (openGroupButtonArea ({ 0, 0, 10, 130 }).getWidth(), 0);
}

TEST_F (CanvasTest, PictureFacesPaintAndTheGroupButtonAgreesWithTheCanvas)
{
    LoneFaceContext faces { processor };
    emptyPatch();
    makeGroup (10, 11);
    setCardPosition (10, 500, 400);
    paintOnce();

    const auto card = canvas->getCardBounds (10);
    EXPECT_EQ (canvas->getOpenGroupButtonBounds (10), openGroupButtonArea (card));

    // The card is painted at the origin in its real size, so the button's left edge falls at x 8,
    // between the two pixels checked.
    const auto group = paintFaceAlone (faces.get(), CardFaceKind::group, 10, { 0, 0, card.getWidth(), card.getHeight() });
    EXPECT_GT (group.getPixelAt (14, 50).getAlpha(), 0);
    EXPECT_EQ (group.getPixelAt (6, 50).getAlpha(), 0);

    setModule (12, kUtility, (int) Thudvane::UtilKind::fundamentalBooster);
    setModule (13, kUtility, (int) Thudvane::UtilKind::pitchEnvelope);
    setModule (14, kUtility, (int) Thudvane::UtilKind::advancedReverb);
    for (const auto& [slot, kind] : { std::pair { 12, CardFaceKind::fundamentalBooster }, std::pair { 13, CardFaceKind::pitchEnvelope },
                                      std::pair { 14, CardFaceKind::advancedReverb } })
        EXPECT_GT (coveredPixels (paintFaceAlone (faces.get(), kind, slot), { 4, 30, 232, 80 }), 150) << slot;

    // The playhead moves with the module's position and the tick repaints for it.
    processor.engine.slots[13].pitch.pitchEnvelope.position.store (0.0f);
    // The state must also stay equal while nothing moves, which the second reading checks;
    // otherwise an idle card would look changed each time.
    const auto still = cardFace (CardFaceKind::pitchEnvelope).displayState (faces.get(), 13);
    EXPECT_EQ (cardFace (CardFaceKind::pitchEnvelope).displayState (faces.get(), 13), still);
    processor.engine.slots[13].pitch.pitchEnvelope.position.store (0.4f);
    EXPECT_NE (cardFace (CardFaceKind::pitchEnvelope).displayState (faces.get(), 13), still);
    processor.engine.slots[13].pitch.pitchEnvelope.position.store (0.0f);
}
} // namespace
} // namespace Thudvane::Testing

#include "canvas/faces/SignalFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "engine/ScopeRing.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace Thudvane::Testing
{
namespace
{
using Points = std::vector<juce::Point<float>>;
const juce::Rectangle<int> kScopeTrace { 4, 30, 232, 80 };

TEST (ScopeFace, SamplesAndTraces)
{
    const struct { float value, y; } cases[] = { { 1.0f, 31.6f }, { 3.0f, 31.6f }, { -1.0f, 108.4f }, { -7.0f, 108.4f },
                                                 { 0.0f, 70.0f }, { NAN, 70.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (scopeSampleY (kScopeTrace, c.value), c.y, 1e-4f) << c.value;

    // A silent ring: a flat trace across the whole box.
    ScopeRing ring;
    Points points;
    scopeTracePoints (ring, kScopeTrace, points);
    ASSERT_FALSE (points.empty());
    EXPECT_EQ (points.front().x, 4.0f);
    EXPECT_EQ (points.back().x, 236.0f);
    for (const auto& p : points)
        EXPECT_EQ (p.y, 70.0f);

    // The oldest sample is drawn first: a single full-scale sample just written lies at the right
    // edge; written first of a full ring, at the left edge. Every column keeps its extremes.
    for (int i = 0; i < ScopeRing::size - 1; ++i)
        ring.push (0.0f);
    ring.push (1.0f);
    const auto trace = [&]
    {
        Points p;
        scopeTracePoints (ring, kScopeTrace, p);
        return p;
    };
    auto newest = trace();
    EXPECT_EQ (std::min_element (newest.begin(), newest.end(), [] (auto a, auto b) { return a.y < b.y; })->x, 236.0f);

    ring.push (-1.0f);
    for (int i = 0; i < ScopeRing::size - 2; ++i)
        ring.push (0.0f);
    auto oldest = trace();
    const auto low = std::max_element (oldest.begin(), oldest.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_EQ (low->x, 4.0f);
    EXPECT_NEAR (low->y, 108.4f, 1e-4f);

    // The key follows every write.
    const auto key = scopeRingKey (ring);
    ring.push (0.0f);
    EXPECT_NE (scopeRingKey (ring), key);
}

TEST (SubGeneratorFace, TheEnvelopeViewShowsForFiveSecondsAfterAChange)
{
    SubGenFaceState state;
    const std::array<float, 4> first { 10.0f, 100.0f, 50.0f, 200.0f }, second { 20.0f, 100.0f, 50.0f, 200.0f };

    EXPECT_FALSE (noteSubGenEnvelope (state, first, 1000.0)); // the first look only records
    EXPECT_EQ (state.values, first);
    EXPECT_FALSE (noteSubGenEnvelope (state, first, 2000.0));

    EXPECT_TRUE (noteSubGenEnvelope (state, second, 3000.0));
    EXPECT_TRUE (noteSubGenEnvelope (state, second, 7999.0));
    EXPECT_FALSE (noteSubGenEnvelope (state, second, 8000.0));

    // Changes keep pushing the end.
    EXPECT_TRUE (noteSubGenEnvelope (state, first, 9000.0));
    EXPECT_TRUE (noteSubGenEnvelope (state, second, 12000.0));
    EXPECT_TRUE (subGenEnvelopeShown (state, 16999.0));
    EXPECT_FALSE (subGenEnvelopeShown (state, 17000.0));
}

TEST (SubGeneratorFace, WaveAndEnvelopePoints)
{
    Points points;
    subGeneratorWavePoints (0.0f, kFaceCard, points);
    ASSERT_EQ (points.size(), 232u);
    EXPECT_FLOAT_EQ (points.front().y, 70.0f);
    EXPECT_NEAR (points.back().y, 70.0f, 1e-3f);
    const auto ys = ysOf (points);
    EXPECT_NEAR (*std::min_element (ys.begin(), ys.end()), 70.0f - 33.6f, 0.02f);
    EXPECT_NEAR (*std::max_element (ys.begin(), ys.end()), 70.0f + 33.6f, 0.02f);

    // Two full cycles: the wave crosses the centre line going down at the start, the middle and the end.
    int downCrossings = 0;
    for (size_t i = 1; i < ys.size(); ++i)
        downCrossings += ys[i - 1] >= 70.0f && ys[i] < 70.0f ? 1 : 0;
    EXPECT_EQ (downCrossings, 2);

    // A phase modulation bends it, but the preview keeps its size.
    Points bent;
    subGeneratorWavePoints (0.3f, kFaceCard, bent);
    EXPECT_NE (ysOf (bent), ys);

    subGeneratorWavePoints (0.0f, { 0, 0, 8, 130 }, points);
    EXPECT_TRUE (points.empty());

    // Attack, decay and release 0: straight up, straight to the sustain, a quarter-width hold, down.
    subGeneratorEnvelopePoints ({ 0.0f, 0.0f, 50.0f, 0.0f }, kFaceCard, points);
    const Points expected { { 4.0f, 108.0f }, { 4.0f, 34.0f }, { 4.0f, 71.0f }, { 62.0f, 71.0f }, { 62.0f, 108.0f } };
    EXPECT_EQ (points, expected);

    subGeneratorEnvelopePoints ({ 100.0f, 100.0f, 150.0f, 200.0f }, kFaceCard, points);
    EXPECT_FLOAT_EQ (points[2].y, 34.0f);
    EXPECT_FLOAT_EQ (points[1].x, 4.0f + 232.0f * 0.75f * 0.25f);
    EXPECT_FLOAT_EQ (points[4].x, 236.0f);
    subGeneratorEnvelopePoints ({ 100.0f, 100.0f, -10.0f, 200.0f }, kFaceCard, points);
    EXPECT_FLOAT_EQ (points[2].y, 108.0f);
}

TEST_F (CanvasTest, SubGeneratorCardShowsItsEnvelopeForFiveSecondsOfTheClock)
{
    emptyPatch();
    constexpr int slot = 8;
    setModule (slot, kUtility, (int) Thudvane::UtilKind::subGenerator);
    setCardPosition (slot, 400, 400);
    canvas->setVisible (true);
    paintOnce();
    (void) paintCanvasArea (canvas->getCardBounds (slot)); // the first paint fills the cache
    EXPECT_FALSE (subGenEnvelopeShown (canvas->faceContext().subGenStates[slot], clock.nowMs()));
    canvas->tick();

    setParam (slotParamId (slot, "utilSubGenAttack"), 55.0f);
    (void) paintCanvasArea (canvas->getCardBounds (slot));
    EXPECT_TRUE (subGenEnvelopeShown (canvas->faceContext().subGenStates[slot], clock.nowMs()));
    canvas->tick();

    // When the time is up the tick repaints the card back to the wave.
    canvas->tick();
    const int before = canvas->getTickRepaintCount();
    clock.advance (4999.0);
    canvas->tick();
    EXPECT_EQ (canvas->getTickRepaintCount(), before);
    clock.advance (1.0);
    canvas->tick();
    EXPECT_EQ (canvas->getTickRepaintCount(), before + 1);

    // Smoke: both views and the Scope face draw into the box.
    EXPECT_GT (coveredPixels (paintFaceAlone (canvas->faceContext(), CardFaceKind::subGenerator, slot), { 4, 30, 232, 80 }), 200);
    setParam (slotParamId (slot, "utilSubGenDecay"), 300.0f);
    const auto envelope = paintFaceAlone (canvas->faceContext(), CardFaceKind::subGenerator, slot);
    EXPECT_TRUE (subGenEnvelopeShown (canvas->faceContext().subGenStates[slot], clock.nowMs()));
    EXPECT_GT (coveredPixels (envelope, { 4, 30, 232, 80 }), 2000); // the filled envelope

    setModule (slot, kUtility, (int) Thudvane::UtilKind::scope);
    EXPECT_GT (coveredPixels (paintFaceAlone (canvas->faceContext(), CardFaceKind::scope, slot), { 4, 30, 232, 80 }), 200);
}
} // namespace
} // namespace Thudvane::Testing

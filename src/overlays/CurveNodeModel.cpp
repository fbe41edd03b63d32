/*
 * Edits a chain of nodes and bends in place and samples it into the table of curve values.
 * Inserting or removing a node changes both vectors together, so bends stays one shorter than
 * nodes, which the indexing in the edits and the sampling relies on. Bends are stored relative to
 * the mean height of their segment's ends, so sampling and bending must agree on that mean. Apart
 * from constant tables, nothing is kept between calls.
 */
#include "overlays/CurveNodeModel.h"

#include "processor/StateKeys.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Thudvane
{
namespace
{
const std::array<CurveKindInfo, kNumCurveKinds>& kindTable()
{
    // The rows stand in the order of CurveKind because curveKindInfo indexes them by the kind's
    // number; a new kind needs its row at the same position.
    static const std::array<CurveKindInfo, kNumCurveKinds> table { {
        { CurveFamily::distortion, ": Draw Waveshape", "the input -> output transfer curve", ThudvaneTheme::orange },
        { CurveFamily::lfo, ": Draw Shape", "one LFO cycle", ThudvaneTheme::violet },
        { CurveFamily::volumeShaper, ": Draw Volume Shape",
          "one gain cycle (top = 100%, middle = 50%, bottom = 0%)", ThudvaneTheme::grey },
        { CurveFamily::waveshaper, ": Draw Waveshaper Curve", "the input -> output transfer curve", ThudvaneTheme::orange },
        { CurveFamily::sampleAmpEnvelope, ": Amp Envelope",
          "amplitude across the sample (top = full, bottom = silent)", ThudvaneTheme::grey },
        { CurveFamily::samplePitchEnvelope, ": Pitch Envelope",
          "pitch across the sample (middle = 0, top/bottom = +/- the Pitch Rng knob)", ThudvaneTheme::grey },
        { CurveFamily::pitchEnvelope, ": Pitch Envelope",
          "pitch over one cycle (middle = 0, top/bottom = +/- the Range knob)", ThudvaneTheme::grey },
    } };
    return table;
}

constexpr std::array<int, 10> kSnapDivisions { 0, 2, 3, 4, 6, 8, 12, 16, 24, 32 };

// The inner node's room between its neighbours.
constexpr float kNodeGap = 0.005f;
constexpr float kInsertMin = 0.01f, kInsertMax = 0.99f;
} // namespace

const CurveKindInfo* curveKindInfo (int kind)
{
    if (kind < 0 || kind >= kNumCurveKinds)
        return nullptr;
    return &kindTable()[(size_t) kind];
}

bool isValidCurveTarget (int kind, int target)
{
    const auto* info = curveKindInfo (kind);
    return info != nullptr && target >= 0 && target < curveFamilySize (info->family);
}

juce::Identifier curveNodesKey (int kind, int target)
{
    const auto* info = curveKindInfo (kind);
    jassert (info != nullptr);
    // Where assertions are compiled out, an unknown kind falls back to the distortion family's
    // stem instead of dereferencing null.
    return LayoutKeys::indexedKey (curveFamilyKeys (info != nullptr ? info->family : CurveFamily::distortion).nodeStem,
                                   target);
}

//==============================================================================
bool isAcceptableNodeChain (const CurveNodeChain& chain)
{
    if (! chain.isUsable())
        return false;

    const auto& nodes = chain.nodes;
    if (nodes.front().x != 0.0f || nodes.back().x != 1.0f)
        return false;

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // The negated comparisons here and below also refuse NaN, since a comparison with NaN is
        // false. Equal x values pass, so a chain may hold a vertical step.
        if (! (std::abs (nodes[i].y) <= 1.0f))
            return false;
        if (i > 0 && ! (nodes[i].x >= nodes[i - 1].x))
            return false;
    }

    return std::all_of (chain.bends.begin(), chain.bends.end(), [] (float b) { return std::abs (b) <= kMaxCurveBend; });
}

CurveNodeChain endNodesOf (const CurveValues& table)
{
    return { { { 0.0f, table.front() }, { 1.0f, table.back() } }, { 0.0f } };
}

float segmentControlValue (const CurveNodeChain& chain, int segment)
{
    const auto k = (size_t) segment;
    // Ends at 0.5 and 1.0 with a bend of 0.5 give 0.75 + 0.5 = 1.25, held to 1.
    return juce::jlimit (-1.0f, 1.0f, (chain.nodes[k].y + chain.nodes[k + 1].y) * 0.5f + chain.bends[k]);
}

CurveValues curveValuesFromNodes (const CurveNodeChain& chain)
{
    CurveValues values {};
    const int n = (int) chain.nodes.size();
    jassert (chain.isUsable());

    for (int i = 0; i < CurveTable::size; ++i)
    {
        // The factor is 1/128, so entry 128 falls on x = 1 exactly.
        const float x = (float) i * 0.0078125f;

        // Takes the first segment whose right node is at or beyond x. With nodes at 0, 0.5 and 1,
        // entry 64 (x = 0.5) uses segment 0 at t = 1.
        int k = n - 2;
        for (int j = 0; j < n - 1; ++j)
        {
            if (chain.nodes[(size_t) j + 1].x >= x)
            {
                k = j;
                break;
            }
        }

        const auto& a = chain.nodes[(size_t) k];
        const auto& b = chain.nodes[(size_t) k + 1];
        const float dx = b.x - a.x;
        // A segment with almost no width would divide by zero or nearly so; t = 0 gives it the
        // left node's height.
        const float t = dx > 1.0e-6f ? juce::jlimit (0.0f, 1.0f, (x - a.x) / dx) : 0.0f;
        const float c = segmentControlValue (chain, k);
        const float u = 1.0f - t;
        // Quadratic Bezier in y: ends 0 and 1 with a bend of 0.25 give c = 0.75, and halfway along
        // 0.5 * 0.75 + 0.25 * 1 = 0.625.
        values[(size_t) i] = juce::jlimit (-1.0f, 1.0f, u * u * a.y + 2.0f * t * u * c + t * t * b.y);
    }

    return values;
}

//==============================================================================
int insertCurveNode (CurveNodeChain& chain, juce::Point<float> p)
{
    p.x = juce::jlimit (kInsertMin, kInsertMax, p.x);
    const int n = (int) chain.nodes.size();

    // Without an inner node at or right of p, the new node goes just before the last one, so the
    // end nodes stay at the ends.
    int k = n - 1;
    for (int j = 1; j <= n - 2; ++j)
    {
        if (p.x <= chain.nodes[(size_t) j].x)
        {
            k = j;
            break;
        }
    }

    chain.nodes.insert (chain.nodes.begin() + k, p);
    // Entry k - 1 is the segment being split and becomes the left half; the entry inserted at k is
    // the right half.
    chain.bends[(size_t) k - 1] = 0.0f;
    chain.bends.insert (chain.bends.begin() + k, 0.0f);
    return k;
}

void moveCurveNode (CurveNodeChain& chain, int node, juce::Point<float> p)
{
    const int last = (int) chain.nodes.size() - 1;
    auto& target = chain.nodes[(size_t) node];
    // Height is set before the early return, so end nodes can still move up and down.
    target.y = juce::jlimit (-1.0f, 1.0f, p.y);

    if (node == 0 || node == last)
        return;

    const float lo = chain.nodes[(size_t) node - 1].x + kNodeGap;
    const float hi = chain.nodes[(size_t) node + 1].x - kNodeGap;
    // Neighbours at 0.500 and 0.506 give lo = 0.505 and hi = 0.501, an inverted range that jlimit
    // can't take, so the node goes to 0.503.
    target.x = lo <= hi ? juce::jlimit (lo, hi, p.x)
                        : (chain.nodes[(size_t) node - 1].x + chain.nodes[(size_t) node + 1].x) * 0.5f;
}

bool removeCurveNode (CurveNodeChain& chain, int node)
{
    const int last = (int) chain.nodes.size() - 1;
    if (node <= 0 || node >= last)
        return false;

    chain.nodes.erase (chain.nodes.begin() + node);
    // Segments node - 1 and node merge into the first of them; the second one's bend is erased to
    // keep the counts matched.
    chain.bends[(size_t) node - 1] = 0.0f;
    chain.bends.erase (chain.bends.begin() + node);
    return true;
}

void bendSegmentTo (CurveNodeChain& chain, int segment, float v)
{
    const auto k = (size_t) segment;
    // Inverse of segmentControlValue. Both ends at -1 and v = 1 give a bend of 2, the
    // kMaxCurveBend limit.
    chain.bends[k] = juce::jlimit (-1.0f, 1.0f, v) - (chain.nodes[k].y + chain.nodes[k + 1].y) * 0.5f;
}

//==============================================================================
int nextSnapDivision (int divisions)
{
    const auto found = std::find (kSnapDivisions.begin(), kSnapDivisions.end(), divisions);
    // The last division and a value not in the list both lead back to 0, and found + 1 is never
    // read past the end.
    if (found == kSnapDivisions.end() || found + 1 == kSnapDivisions.end())
        return 0;
    return *(found + 1);
}

juce::String snapButtonText (char axis, int divisions)
{
    return juce::String::charToString (axis) + (divisions < 1 ? juce::String (" off") : " " + juce::String (divisions));
}

juce::Point<float> snapCurvePoint (juce::Point<float> p, int divisionsX, int divisionsY)
{
    if (divisionsX > 0)
    {
        const auto n = (float) divisionsX;
        p.x = juce::jlimit (0.0f, 1.0f, std::round (p.x * n) / n);
    }

    if (divisionsY > 0)
    {
        const auto m = (float) divisionsY;
        const float u = (p.y + 1.0f) * 0.5f;
        // With 4 divisions, y = 0.3 gives u = 0.65, which rounds to step 3 and returns 0.5. An odd
        // count has no step at y = 0: 3 divisions give -1, -1/3, 1/3 and 1.
        p.y = juce::jlimit (-1.0f, 1.0f, 2.0f * std::round (u * m) / m - 1.0f);
    }

    return p;
}
} // namespace Thudvane

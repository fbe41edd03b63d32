/*
 * Gathers what painting and hit-testing cables need into one CableFrame, and works out which
 * cables close a loop and what colour a cable takes. makeCableFrame reads the model and geometry,
 * calls findFeedbackCables, which asks StrongParts whether a cable's ends share a part, and takes
 * over the cable list last, as the earlier steps still read it. The per-cable vectors share that
 * list's indexes. Paths come later: pathOf, outlineOf and dashesOf fill their stores on first use,
 * the last two from the curve.
 */
#include "CableFrame.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasModel.h"
#include "canvas/NodeGeometry.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace
{
constexpr int kNumGraphNodes = CableFrame::numNodes;

// Strongly connected parts of the cable graph (Tarjan's method); the graph is small, so the
// recursion stays shallow.
class StrongParts
{
public:
    // The ends are checked first because the node numbers index the arrays unchecked from here on.
    explicit StrongParts (const std::vector<PatchCable>& cables)
    {
        for (const auto& cable : cables)
            if (hasValidEnds (cable))
                edges[CableFrame::indexOf (cable.src)].push_back ((int) CableFrame::indexOf (cable.dest));

        // One visit reaches only what v leads to, so each node still unnumbered starts another; a
        // node without cables ends up alone in its part.
        for (int v = 0; v < kNumGraphNodes; ++v)
            if (order[(size_t) v] < 0)
                visit (v);
    }

    int partOf (int node) const noexcept { return part[CableFrame::indexOf (node)]; }

private:
    // Numbers v in visiting order, then lowers lowest[v] when an edge leads back to an earlier
    // node still on the stack. With edges 0 to 1 and 1 to 0, order becomes 0 and 1, the edge back
    // sets lowest[1] to 0, and both leave the stack as one part.
    void visit (int v)
    {
        order[(size_t) v] = lowest[(size_t) v] = counter++;
        stack.push_back (v);
        onStack[(size_t) v] = true;

        for (const int w : edges[(size_t) v])
        {
            if (order[(size_t) w] < 0)
            {
                visit (w);
                lowest[(size_t) v] = std::min (lowest[(size_t) v], lowest[(size_t) w]);
            }
            else if (onStack[(size_t) w])
            {
                // A node already off the stack belongs to a finished part and must not lower v, or
                // v would miss its own part's root.
                lowest[(size_t) v] = std::min (lowest[(size_t) v], order[(size_t) w]);
            }
        }

        if (lowest[(size_t) v] != order[(size_t) v])
            return;

        for (;;)
        {
            const int w = stack.back();
            stack.pop_back();
            onStack[(size_t) w] = false;
            part[(size_t) w] = parts;
            if (w == v)
                break;
        }
        ++parts;
    }

    std::array<std::vector<int>, kNumGraphNodes> edges;
    // -1 marks a node not visited yet; zeros would read as visited, since order counts from 0.
    std::array<int, kNumGraphNodes> order = filled (-1), lowest = filled (-1), part = filled (-1);
    std::array<bool, kNumGraphNodes> onStack {};
    std::vector<int> stack;
    int counter = 0, parts = 0;

    static std::array<int, kNumGraphNodes> filled (int value)
    {
        std::array<int, kNumGraphNodes> a;
        a.fill (value);
        return a;
    }
};
} // namespace

//==============================================================================
std::vector<uint8_t> findFeedbackCables (const std::vector<PatchCable>& cables)
{
    std::vector<uint8_t> feedback (cables.size(), 0);
    const StrongParts parts (cables);

    for (size_t i = 0; i < cables.size(); ++i)
    {
        const auto& cable = cables[i];
        // A skipped cable keeps its 0; partOf would use its node numbers as indexes without a
        // check.
        if (hasValidEnds (cable))
            feedback[i] = parts.partOf (cable.src) == parts.partOf (cable.dest) ? 1 : 0;
    }

    return feedback;
}

int roundedCableAmount (float amount) noexcept
{
    // Has to come first: clamping leaves NaN as it is, and converting NaN to int is undefined.
    if (! std::isfinite (amount))
        return 0;

    // The default rounding mode: halves to the even neighbour. Capped well inside int.
    return (int) std::nearbyint (juce::jlimit (-1.0e6f, 1.0e6f, amount));
}

juce::Colour cableColour (float amount, int port, int sourceOutputs) noexcept
{
    juce::Colour colour = ThudvaneTheme::accent;

    // The amount is tested before the port, so a split cable at 0 shows danger and not its band.
    // 0.5 rounds to 0 and is danger; 0.6 rounds to 1 and is not.
    if (roundedCableAmount (amount) <= 0)
        colour = ThudvaneTheme::danger;
    else if (port > 0 && sourceOutputs == 3)
        colour = port == 1 ? ThudvaneTheme::splitLow : (port == 2 ? ThudvaneTheme::splitMid : ThudvaneTheme::splitHigh);

    return colour.withAlpha (0.85f);
}

//==============================================================================
CableFrame makeCableFrame (const CanvasModel& model, const NodeGeometry& geometry, int view, std::vector<PatchCable> cables)
{
    CableFrame frame;

    for (int node = kInputNode; node <= kOutputNode; ++node)
    {
        const auto i = CableFrame::indexOf (node);
        frame.nodeBounds[i] = geometry.getNodeBounds (node);
        frame.nodeShown[i] = model.isVisibleInView (node, view);
        frame.outputShown[i] = model.hasVisibleOutput (node, view);

        // The output node keeps a count of 0, so loops over a node's outputs pass it by.
        if (node == kOutputNode)
            continue;

        const int outputs = geometry.getOutputCount (node);
        frame.outputCount[i] = (uint8_t) outputs;
        for (int k = 0; k < outputs && k < 3; ++k)
            frame.portPositions[i][(size_t) k] = geometry.getOutputPortPosition (node, geometry.getPortNumber (node, k));
    }

    frame.ends = geometry.getCableHandlePositions (cables);
    frame.feedback = findFeedbackCables (cables);
    frame.starts.resize (cables.size());
    frame.shown.resize (cables.size());

    for (size_t i = 0; i < cables.size(); ++i)
    {
        const auto& cable = cables[i];
        frame.shown[i] = model.isCableVisible (cable, view) ? 1 : 0;
        // A hidden cable keeps a start of (0, 0), so readers check shown before using it.
        if (frame.shown[i] != 0)
            frame.starts[i] = geometry.getOutputPortPosition (cable.src, cable.port);
    }

    frame.cables = std::move (cables);
    return frame;
}

//==============================================================================
template <typename Make>
const juce::Path& CableFrame::kept (LazyPaths& store, size_t cable, Make&& make) const
{
    // The first call sizes the store and later ones leave it alone, so returned references hold
    // while the frame lives and its list keeps its length. Changing starts or ends after a path is
    // made would leave the old path in use.
    if (store.paths.size() != cables.size())
    {
        store.paths.assign (cables.size(), {});
        store.made.assign (cables.size(), 0);
    }

    if (store.made[cable] == 0)
    {
        make (store.paths[cable]);
        store.made[cable] = 1;
    }

    return store.paths[cable];
}

const juce::Path& CableFrame::pathOf (size_t cable) const
{
    return kept (curves, cable, [&] (juce::Path& path) { path = makeCablePath (starts[cable], ends[cable]); });
}

const juce::Path& CableFrame::outlineOf (size_t cable) const
{
    return kept (outlines, cable, [&] (juce::Path& outline)
                 { juce::PathStrokeType (kCableWidth).createStrokedPath (outline, pathOf (cable), juce::AffineTransform(), 1.0f); });
}

const juce::Path& CableFrame::dashesOf (size_t cable) const
{
    return kept (dashes, cable, [&] (juce::Path& dashed)
                 {
                     juce::PathStrokeType (kFeedbackCableWidth)
                         .createDashedStroke (dashed, pathOf (cable), kCableDash, 2, juce::AffineTransform(), 1.0f);
                 });
}

int CableFrame::findShownHandleNear (juce::Point<int> p) const noexcept
{
    for (size_t i = 0; i < cables.size(); ++i)
        if (shown[i] != 0 && isNearPoint (p, ends[i]))
            return (int) i;

    return -1;
}

int CableFrame::portNumber (int node, int outputIndex) const noexcept
{
    return outputCount[indexOf (node)] == 3 ? outputIndex + 1 : 0;
}

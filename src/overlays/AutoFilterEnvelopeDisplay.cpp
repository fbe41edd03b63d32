/*
 * Turns envelope settings into a line with six corners, dots, a dashed delay mark and labels, and
 * draws them over a dark box. Times first become width shares held within bounds, then corners
 * scaled by the shares' total, so the line fills the inner width whatever the times are. draw
 * keeps the finished paths and labels and calls rebuild when the box or the settings differ from
 * the last ones. The height decides whether labels fit, and with that how far the line stays from
 * the top and bottom edges.
 */
#include "overlays/AutoFilterEnvelopeDisplay.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "engine/SharedBlocks.h"
#include "overlays/OverlayGeometry.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
// The sustain stretch has no time of its own, so it gets a fixed share.
constexpr float holdShare = 0.16f;

// The labels' rows along the box's top and bottom edges, and the room the line needs between them.
constexpr int labelInset = 3, labelHeight = 15;
constexpr int lineClearance = 22; // from an edge to the line: past a label row, a dot's radius and a stroke
constexpr int minimumLineHeight = 10;

// The box's inner area: 10 px in from its sides, and below and above the label rows when the box
// has room for both, else 10 px in from its top and bottom as well (and no labels).
struct Inner
{
    float x0, width, top, bottom, height;
};

Inner innerOf (juce::Rectangle<int> box)
{
    const int margin = autoFilterEnvelopeHasLabels (box) ? lineClearance : 10;
    return { (float) box.getX() + 10.0f, (float) box.getWidth() - 20.0f, (float) (box.getY() + margin),
             (float) (box.getY() + box.getHeight() - margin), (float) (box.getHeight() - 2 * margin) };
}
} // namespace

float autoFilterEnvelopeDelayMs (const AutoFilterEnvelopeSettings& s)
{
    return s.delaySync ? tempoDivisionMs (s.delayDivision, s.bpm) : s.delayMs;
}

AutoFilterEnvelopeShares autoFilterEnvelopeShares (const AutoFilterEnvelopeSettings& s)
{
    AutoFilterEnvelopeShares shares;

    const float delayMs = autoFilterEnvelopeDelayMs (s);
    if (delayMs > 0.01f)
    {
        const float seconds = delayMs / 1000.0f;
        // One second would count as a full share before the bounds: 20 ms is raised to 0.05, 200
        // ms gives 0.2, and 300 ms or more gives 0.3.
        shares.delay = seconds < 0.05f ? 0.05f : std::min (seconds, 0.3f);
    }

    const float attack = s.attackMs / 500.0f;
    // Reaches its upper bound at 170 ms and its lower one at 30 ms; 100 ms gives 0.2.
    shares.attack = attack < 0.06f ? 0.06f : std::min (attack, 0.34f);

    const float decay = s.decayMs / 1200.0f;
    // Follows the time between 96 ms (0.08) and 360 ms (0.3).
    shares.decay = decay < 0.08f ? 0.08f : std::min (decay, 0.3f);

    shares.hold = holdShare;

    // Release takes what is left, and never less than 0.1; it does not follow its time.
    shares.release = std::max (1.0f - shares.delay - shares.attack - shares.decay - holdShare, 0.1f);
    return shares;
}

// The 20 px are the two 10 px margins innerOf takes off, so a box that passes has an inner area
// above zero.
bool autoFilterEnvelopeHasRoom (juce::Rectangle<int> box)
{
    return box.getWidth() > 20 && box.getHeight() > 20;
}

bool autoFilterEnvelopeHasLabels (juce::Rectangle<int> box)
{
    return box.getWidth() > 20 && box.getHeight() >= 2 * lineClearance + minimumLineHeight;
}

std::array<juce::Point<float>, 6> autoFilterEnvelopeVertices (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    const auto shares = autoFilterEnvelopeShares (s);
    // The shares can add up to more than 1: with delay, attack and decay at their upper bounds,
    // 0.3 + 0.34 + 0.3 + 0.16 + 0.1 = 1.2. Dividing by the total keeps the last corner at the
    // inner right edge.
    const float total = shares.total();
    const auto in = innerOf (box);

    const float x1 = in.x0 + in.width * shares.delay / total;
    const float x2 = x1 + in.width * shares.attack / total;
    const float x3 = x2 + in.width * shares.decay / total;
    const float x4 = x3 + in.width * shares.hold / total;
    const float x5 = x4 + in.width * shares.release / total;
    // y grows downwards, so sustain is taken off the bottom: with bottom 100 and height 80, 75%
    // lies at 40. The clamp keeps the line inside the box.
    const float sustainY = in.bottom - in.height * std::clamp (s.sustainPercent, 0.0f, 100.0f) / 100.0f;

    return { { { in.x0, in.bottom }, { x1, in.bottom }, { x2, in.top }, { x3, sustainY }, { x4, sustainY }, { x5, in.bottom } } };
}

std::vector<AutoFilterEnvelopeLabel> autoFilterEnvelopeLabels (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    std::vector<AutoFilterEnvelopeLabel> labels;
    if (! autoFilterEnvelopeHasLabels (box))
        return labels;

    // Each label has its own share of its row, so that none runs into another.
    const int left = box.getX() + 10, width = box.getWidth() - 20;
    const int top = box.getY() + labelInset, bottom = box.getBottom() - labelInset - labelHeight;
    const auto part = [&] (int row, int index, int count) -> juce::Rectangle<int>
    {
        // Both edges come from the same formula, so neighbouring parts meet without gap or
        // overlap: 100 px in three parts gives edges at 0, 33, 66 and 100.
        const int x0 = left + width * index / count, x1 = left + width * (index + 1) / count;
        return { x0, row, x1 - x0, labelHeight };
    };

    const float delayMs = autoFilterEnvelopeDelayMs (s);
    const bool hasDelay = delayMs > 0.01f;
    // Without a delay, Decay and Sustain share the top row in halves; with one, Sustain moves from
    // index 1 to index 2 and Delay takes the middle third.
    const int topCount = hasDelay ? 3 : 2;

    labels.push_back ({ "Decay " + overlayNumberText (s.decayMs, " ms"), part (top, 0, topCount),
                        juce::Justification::centredLeft });
    if (hasDelay)
        labels.push_back ({ "Delay " + (s.delaySync ? s.divisionText : overlayNumberText (delayMs, " ms")), part (top, 1, 3),
                            juce::Justification::centred, true });
    labels.push_back ({ "Sustain " + overlayNumberText (s.sustainPercent, "%"), part (top, topCount - 1, topCount),
                        juce::Justification::centredRight });

    labels.push_back ({ "Attack " + overlayNumberText (s.attackMs, " ms"), part (bottom, 0, 2),
                        juce::Justification::centredLeft });
    labels.push_back ({ "Release " + overlayNumberText (s.releaseMs, " ms"), part (bottom, 1, 2),
                        juce::Justification::centredRight });
    return labels;
}

//==============================================================================
void AutoFilterEnvelopeDisplay::rebuild (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    // The key is stored before the early return, so a box without room is not rebuilt on each
    // draw. The old paths and labels are cleared because the code below adds to them.
    built = true;
    builtBox = box;
    builtSettings = s;

    line.clear();
    delayMark.clear();
    dots.clear();
    labels.clear();

    hasRoom = autoFilterEnvelopeHasRoom (box);
    if (! hasRoom)
        return;

    const auto v = autoFilterEnvelopeVertices (box, s);
    const auto shares = autoFilterEnvelopeShares (s);
    hasDelay = shares.delay / shares.total() > 0.0f;

    line.startNewSubPath (v[0]);
    // Without a delay the second corner equals the first and is left out of the line.
    if (hasDelay)
        line.lineTo (v[1]);
    for (size_t i = 2; i < v.size(); ++i)
        line.lineTo (v[i]);

    if (hasDelay)
    {
        juce::Path mark;
        mark.startNewSubPath (v[1]);
        mark.lineTo (v[1].x, v[2].y);
        const float dashes[] = { 3.0f, 3.0f };
        // The dashes come back as an outline to be filled, which is why draw uses fillPath for the
        // mark and not strokePath. It runs from the end of the delay up to the height of the
        // attack peak.
        juce::PathStrokeType (1.0f).createDashedStroke (delayMark, mark, dashes, 2);
    }

    for (const auto& point : v)
        dots.addEllipse (point.x - 2.5f, point.y - 2.5f, 5.0f, 5.0f);

    labels = autoFilterEnvelopeLabels (box, s);
}

void AutoFilterEnvelopeDisplay::draw (juce::Graphics& g, juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    // The built flag forces the first rebuild, even if the first box and settings happen to equal
    // the default ones.
    if (! built || box != builtBox || ! (s == builtSettings))
        rebuild (box, s);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (box.toFloat(), 5.0f);

    // This return must come before hasDelay is read, as rebuild does not update that flag for a
    // box without room.
    if (! hasRoom)
        return;

    g.setColour (ThudvaneTheme::cyan);
    g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (hasDelay)
    {
        g.setColour (ThudvaneTheme::cyan.withAlpha (0.35f));
        g.fillPath (delayMark);
    }

    g.setColour (ThudvaneTheme::cyan);
    g.fillPath (dots);

    for (const auto& label : labels)
    {
        g.setColour (label.isDelay ? ThudvaneTheme::cyan.withAlpha (0.85f) : ThudvaneTheme::textSecondary);
        TextFitting::drawLine (g, label.text, labelFont, label.area, label.justification);
    }
}
} // namespace Thudvane

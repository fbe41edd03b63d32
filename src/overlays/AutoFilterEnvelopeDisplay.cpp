#include "overlays/AutoFilterEnvelopeDisplay.h"

#include "engine/SharedBlocks.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr float holdShare = 0.16f;

// The box's inner area, 10 px in from every side.
struct Inner
{
    float x0, width, top, bottom, height;
};

Inner innerOf (juce::Rectangle<int> box)
{
    return { (float) box.getX() + 10.0f, (float) box.getWidth() - 20.0f, (float) box.getY() + 10.0f,
             (float) (box.getY() + box.getHeight() - 10), (float) box.getHeight() - 20.0f };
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
        shares.delay = seconds < 0.05f ? 0.05f : std::min (seconds, 0.3f);
    }

    const float attack = s.attackMs / 500.0f;
    shares.attack = attack < 0.06f ? 0.06f : std::min (attack, 0.34f);

    const float decay = s.decayMs / 1200.0f;
    shares.decay = decay < 0.08f ? 0.08f : std::min (decay, 0.3f);

    shares.hold = holdShare;

    // Release takes what is left, and never less than 0.1; it does not follow its time.
    shares.release = std::max (1.0f - shares.delay - shares.attack - shares.decay - holdShare, 0.1f);
    return shares;
}

bool autoFilterEnvelopeHasRoom (juce::Rectangle<int> box)
{
    return box.getWidth() > 20 && box.getHeight() > 20;
}

std::array<juce::Point<float>, 6> autoFilterEnvelopeVertices (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    const auto shares = autoFilterEnvelopeShares (s);
    const float total = shares.total();
    const auto in = innerOf (box);

    const float x1 = in.x0 + in.width * shares.delay / total;
    const float x2 = x1 + in.width * shares.attack / total;
    const float x3 = x2 + in.width * shares.decay / total;
    const float x4 = x3 + in.width * shares.hold / total;
    const float x5 = x4 + in.width * shares.release / total;
    const float sustainY = in.bottom - in.height * std::clamp (s.sustainPercent, 0.0f, 100.0f) / 100.0f;

    return { { { in.x0, in.bottom }, { x1, in.bottom }, { x2, in.top }, { x3, sustainY }, { x4, sustainY }, { x5, in.bottom } } };
}

std::vector<AutoFilterEnvelopeLabel> autoFilterEnvelopeLabels (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    const int ex = box.getX(), ey = box.getY(), ew = box.getWidth(), eh = box.getHeight();
    const auto ms = [] (float value) { return juce::String ((int) value) + "ms"; };

    std::vector<AutoFilterEnvelopeLabel> labels;
    labels.push_back ({ "Decay " + ms (s.decayMs), { ex + 10, ey + 3, ew - 10, 15 }, juce::Justification::centredLeft });
    labels.push_back ({ "Sustain " + juce::String ((int) s.sustainPercent) + "%", { ex, ey + 3, ew - 10, 15 },
                        juce::Justification::centredRight });

    if (const float delayMs = autoFilterEnvelopeDelayMs (s); delayMs > 0.01f)
        labels.push_back ({ "Delay " + (s.delaySync ? s.divisionText : ms (delayMs)), { ex, ey + 3, ew, 15 },
                            juce::Justification::centred, true });

    labels.push_back ({ "Attack " + ms (s.attackMs), { ex + 10, ey + eh - 18, ew - 10, 15 }, juce::Justification::centredLeft });
    labels.push_back ({ "Release " + ms (s.releaseMs), { ex, ey + eh - 18, ew - 10, 15 }, juce::Justification::centredRight });
    return labels;
}

//==============================================================================
void AutoFilterEnvelopeDisplay::rebuild (juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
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
        juce::PathStrokeType (1.0f).createDashedStroke (delayMark, mark, dashes, 2);
    }

    for (const auto& point : v)
        dots.addEllipse (point.x - 2.5f, point.y - 2.5f, 5.0f, 5.0f);

    labels = autoFilterEnvelopeLabels (box, s);
}

void AutoFilterEnvelopeDisplay::draw (juce::Graphics& g, juce::Rectangle<int> box, const AutoFilterEnvelopeSettings& s)
{
    if (! built || box != builtBox || ! (s == builtSettings))
        rebuild (box, s);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (box.toFloat(), 5.0f);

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

    g.setFont (labelFont);
    for (const auto& label : labels)
    {
        g.setColour (label.isDelay ? ThudvaneTheme::cyan.withAlpha (0.85f) : ThudvaneTheme::textSecondary);
        g.drawText (label.text, label.area, label.justification, true);
    }
}
} // namespace Thudvane

#pragma once

#include "ui/TextFitting.h"

#include <gtest/gtest.h>

#include <vector>

// What the view tests check of the texts a view draws: a recorder of every fitted line drawn while
// it lives, and the rules every such line keeps.
namespace Thudvane::Testing
{
class DrawnTextRecorder final : public TextFitting::Watcher
{
public:
    DrawnTextRecorder() { TextFitting::setWatcher (this); }
    ~DrawnTextRecorder() override { TextFitting::setWatcher (nullptr); }

    void lineDrawn (const TextFitting::DrawnLine& line) override { lines.push_back (line); }

    std::vector<TextFitting::DrawnLine> lines;
};

// Each line fits its box in the font it is drawn in, at 8 px or more, and lies in the area its
// painter declared for it.
inline void expectLinesFitTheirBoxes (const std::vector<TextFitting::DrawnLine>& lines, const juce::String& what)
{
    constexpr float tolerance = 0.01f;
    for (const auto& line : lines)
    {
        SCOPED_TRACE (what + ": \"" + line.text + "\" in " + line.box.toString());
        EXPECT_LE (TextFitting::lineWidth (line.text, line.font), line.box.getWidth() + tolerance);
        EXPECT_GE (line.font.getHeight(), TextFitting::minimumHeight - tolerance);
        ASSERT_TRUE (line.hasContainer);
        EXPECT_TRUE (line.container.expanded (0.5f).contains (line.box)) << line.container.toString();
    }
}

// No two lines drawn in that container overlap (their line boxes may touch by a pixel); the same
// text drawn again in its own place (by a layer over another's edge) is no other text.
inline void expectNoOverlapIn (const std::vector<TextFitting::DrawnLine>& lines, juce::Rectangle<float> container,
                               const juce::String& what)
{
    for (size_t a = 0; a < lines.size(); ++a)
    {
        for (size_t b = a + 1; b < lines.size(); ++b)
        {
            if (lines[a].container != container || lines[b].container != container
                || (lines[a].text == lines[b].text && lines[a].box == lines[b].box))
                continue;

            const auto overlap = lines[a].placed().getIntersection (lines[b].placed());
            EXPECT_TRUE (overlap.getWidth() <= 1.0f || overlap.getHeight() <= 1.0f)
                << what << ": \"" << lines[a].text << "\" and \"" << lines[b].text << "\"";
        }
    }
}
} // namespace Thudvane::Testing

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The backdrop behind the cards: a flat fill, an 18 px grid and large faint lettering turned
// slightly anticlockwise, over at least the canvas's full 2400 x 2600 (a smaller component shows
// the part that fits). Only what falls inside the graphics context's clip is drawn, so a paint of
// the visible part of the canvas costs what that part holds.
class CanvasBackground
{
public:
    // covered: rectangles that the caller paints opaque over the backdrop straight after; at
    // unit pixel scale the grid is left out under them.
    void draw (juce::Graphics& g, int componentWidth, int componentHeight, const std::vector<juce::Rectangle<int>>& covered = {});

    static constexpr int gridStep = 18;
    static constexpr int boxWidth = 560;
    static constexpr int boxHeight = 160;

    // The top-left corners of the lettering boxes before the turn, rows first.
    static std::vector<juce::Point<int>> letteringBoxes (int width, int height);

    // The turn applied to every box: about the middle of the drawn area.
    static juce::AffineTransform letteringTurn (int width, int height);

private:
    // The text centred in a box at the origin, made once; and turned, in straight lines.
    const juce::Path& letteringPath();
    const juce::Path& turnedLettering();

    // The flat fill and grid of the rows in clip, drawn from one 18-row band that repeats down
    // the canvas (at unit pixel scale), or line by line.
    void drawGrid (juce::Graphics& g, juce::Rectangle<int> clip, int width, const std::vector<juce::Rectangle<int>>& covered);
    const juce::Image& gridBand (int width);

    juce::Path lettering, turned;
    juce::Image band;
};

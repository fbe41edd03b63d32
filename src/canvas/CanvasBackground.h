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
    // unit pixel scale the backdrop is left out under them.
    void draw (juce::Graphics& g, int componentWidth, int componentHeight, const std::vector<juce::Rectangle<int>>& covered = {});

    // The backdrop filled and stroked afresh in the clip, as at other scales than unit: what the
    // kept rows hold.
    void drawAfresh (juce::Graphics& g, int componentWidth, int componentHeight);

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

    // At unit pixel scale: the rows in clip copied from the finished backdrop, leaving out the
    // stretches of each grid row that covered rectangles hide.
    void copyFinishedRows (juce::Graphics& g, juce::Rectangle<int> clip, int width, int height,
                           const std::vector<juce::Rectangle<int>>& covered);

    // The finished backdrop (fill, grid and lettering) of the strip of rows holding row y, made
    // when first drawn; all are made again when the drawn area's size changes.
    const juce::Image& finishedStrip (int y, int width, int height);
    static constexpr int stripRows = 10 * gridStep;

    // The flat fill and grid lines of the rows in clip, and the lettering boxes that reach into it.
    void drawGridLines (juce::Graphics& g, juce::Rectangle<int> clip);
    void drawLettering (juce::Graphics& g, juce::Rectangle<int> clip, int width, int height);

    juce::Path lettering, turned;
    std::vector<juce::Image> strips;
    int stripsWidth = 0, stripsHeight = 0;
};

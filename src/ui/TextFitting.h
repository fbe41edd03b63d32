#pragma once

#include <juce_graphics/juce_graphics.h>

// How every view fits a short text into the box it has: one line, in the font the view asks for
// when it fits; otherwise the same font made smaller, down to a floor of 8 px; and only when even
// that is too wide, shortened at its end with an ellipsis. Texts are never squeezed sideways, never
// drawn across the edge of their box and never smaller than 8 px (a view asking for less gets 8).
namespace Thudvane::TextFitting
{
inline constexpr float minimumHeight = 8.0f;

struct FittedLine
{
    juce::String text; // the text as drawn: whole, or shortened with a trailing ellipsis
    juce::Font font;   // the font it is drawn in
    bool shortened = false;
};

// Fits the text (its surrounding blanks removed) into a box of that width and height. The height
// only ever shrinks the font to the box (never below 8 px); the width decides the rest. A box too
// narrow for even an ellipsis gives an empty text.
FittedLine fitLine (const juce::String& text, const juce::Font& font, float width, float height);

// The width a line takes in its font.
float lineWidth (const juce::String& text, const juce::Font& font);

// Where a fitted line's glyphs lie in its box, justified as given: its width, the font's height.
juce::Rectangle<float> placeLine (const FittedLine& line, juce::Rectangle<float> box, juce::Justification justification);

// Fits and draws one line in the graphics' current colour, in that font or in the current one.
void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
               juce::Justification justification);
void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification);

inline void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> box,
                      juce::Justification justification)
{
    drawLine (g, text, font, box.toFloat(), justification);
}

inline void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    drawLine (g, text, box.toFloat(), justification);
}

//==============================================================================
// What tests watch: every fitted line a view draws, with its box and the area it must stay in (the
// innermost container a painter declared, in the same coordinates as the box).
struct DrawnLine
{
    juce::String text;     // as drawn
    juce::String original; // as the view gave it
    juce::Font font;
    juce::Rectangle<float> box;
    juce::Justification justification { juce::Justification::centred };
    juce::Rectangle<float> container;
    bool hasContainer = false;

    // Where its glyphs lie: the line placed in its box.
    juce::Rectangle<float> placed() const;
};

class Watcher
{
public:
    virtual ~Watcher() = default;
    virtual void lineDrawn (const DrawnLine&) = 0;
};

// Installs the watcher (nullptr to remove it). Message thread only.
void setWatcher (Watcher*);
bool isWatched() noexcept;

// Reports a line drawn by a view that lays its lines out itself (through fitLine).
void reportDrawnLine (const FittedLine& line, const juce::String& original, juce::Rectangle<float> box,
                      juce::Justification justification);

// While it lives, the lines drawn belong to that area: a card, a panel, a cached strip. Scopes nest;
// only a watcher reads them.
class ContainerScope
{
public:
    explicit ContainerScope (juce::Rectangle<int> area);
    ~ContainerScope();

    ContainerScope (const ContainerScope&) = delete;
    ContainerScope& operator= (const ContainerScope&) = delete;

private:
    bool pushed = false;
};
} // namespace Thudvane::TextFitting

#include "canvas/CanvasFixture.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

// A Filter A (slot 2) at (300, 300) and a Band Split B (slot 5) at (900, 300), both 214 high: a
// cable from A to B runs straight along y 407 from 540 to 900; B's ports are at (1140, 353 / 407
// / 460). C (slot 7), a Filter at (1500, 300), takes a straight cable from B's port 2.
class CanvasCablesTest : public CanvasTest
{
protected:
    static constexpr int a = 2, b = 5, c = 7;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        setModule (a, 1, 1);
        setCardPosition (a, 300, 300);
        setModule (b, 4, 9);
        setCardPosition (b, 900, 300);
        setModule (c, 1, 1);
        setCardPosition (c, 1500, 300);
        paintOnce();
    }

    juce::Colour pixel (Point p) { return paintCanvasArea ({ p.x - 2, p.y - 2, 5, 5 }).getPixelAt (2, 2); }

    // How much of a cable of that colour covers a pixel (1 full, 0 none), from the pixel with and
    // without the cable, on the channel where the colour stands out most.
    static float coverage (juce::Colour with, juce::Colour without, juce::Colour colour)
    {
        const int channels[3][3] = { { with.getRed(), without.getRed(), colour.getRed() },
                                     { with.getGreen(), without.getGreen(), colour.getGreen() },
                                     { with.getBlue(), without.getBlue(), colour.getBlue() } };
        const auto* best = channels[0];
        for (const auto* channel : channels)
            if (std::abs (channel[2] - channel[1]) > std::abs (best[2] - best[1]))
                best = channel;

        return (float) (best[0] - best[1]) / (0.85f * (float) (best[2] - best[1]));
    }

    // Across the A to B cable between x 600 and 860: the stroke's width at its widest column, and
    // the columns it leaves uncovered.
    struct Stroke
    {
        float width = 0.0f;
        int gaps = 0;
    };

    Stroke measureAToB (juce::Colour colour)
    {
        const juce::Rectangle<int> area { 600, 400, 260, 15 };
        const auto with = paintCanvasArea (area);
        const auto cables = processor.cables().getConnections();
        setCables ({});
        const auto without = paintCanvasArea (area);
        setCables (cables);

        Stroke stroke;
        for (int x = 0; x < area.getWidth(); ++x)
        {
            float sum = 0.0f;
            for (int y = 0; y < area.getHeight(); ++y)
                sum += coverage (with.getPixelAt (x, y), without.getPixelAt (x, y), colour);

            stroke.width = std::max (stroke.width, sum);
            stroke.gaps += sum < 0.2f ? 1 : 0;
        }
        return stroke;
    }
};

TEST_F (CanvasCablesTest, CablesTakeTheirColourFromAmountAndBandPort)
{
    struct Case
    {
        const char* what;
        PatchCable cable;
        Point at;
        juce::Colour colour;
    };

    const Case cases[] = {
        { "a live cable", { a, b, 50.0f, 0 }, { 720, 407 }, ThudvaneTheme::accent },
        { "an amount that rounds to 0", { a, b, 0.4f, 0 }, { 720, 407 }, ThudvaneTheme::danger },
        { "a Band Split's port 2", { b, c, 50.0f, 2 }, { 1320, 407 }, ThudvaneTheme::splitMid },
        { "a silent band cable", { b, c, 0.0f, 2 }, { 1320, 407 }, ThudvaneTheme::danger },
    };

    for (const auto& test : cases)
    {
        setCables ({});
        const auto without = pixel (test.at);
        setCables ({ test.cable });

        // A 1.8 px stroke centred on the row boundary covers each of the two rows by 0.9.
        const auto expected = without.overlaidWith (test.colour.withAlpha (0.85f * 0.9f));
        const auto drawn = pixel (test.at);
        EXPECT_TRUE (nearColour (drawn, expected, 4)) << test.what << ": " << std::hex << argb (drawn) << " " << argb (expected);
    }
}

TEST_F (CanvasCablesTest, ALoopIsDashedAndTwoPixelsWideUntilOneOfItsCablesGoes)
{
    setCables ({ { a, b, 50.0f, 0 }, { b, a, 50.0f, 1 } });
    const auto loop = measureAToB (ThudvaneTheme::accent);
    EXPECT_NEAR (loop.width, 2.0f, 0.15f);
    EXPECT_GT (loop.gaps, 40) << "4 px gaps every 9 px";

    setCables ({ { a, b, 50.0f, 0 } });
    const auto solid = measureAToB (ThudvaneTheme::accent);
    EXPECT_NEAR (solid.width, 1.8f, 0.15f);
    EXPECT_EQ (solid.gaps, 0);
}

TEST_F (CanvasCablesTest, ALooseCableFollowsThePointerOverEveryCard)
{
    // Dragged from A's port across C, which is stacked above A.
    setCardPosition (c, 650, 300);
    paintOnce();
    pointerDown ({ 540, 407 });
    pointerDrag ({ 860, 407 });

    for (const Point p : { Point (700, 406), Point (700, 407), Point (600, 406) })
        EXPECT_EQ (argb (pixel (p)), argb (ThudvaneTheme::selection)) << p.toString();

    pointerUp ({ 1800, 1800 });
    EXPECT_TRUE (processor.cables().getConnections().empty());
}

TEST_F (CanvasCablesTest, ACardAboveBothEndsCoversTheCable)
{
    setCardPosition (c, 650, 350); // C lies over the A to B cable and above both in the stacking order
    setCables ({});
    const Point spot { 720, 407 };
    const auto cardAlone = pixel (spot);

    setCables ({ { a, b, 50.0f, 0 } });
    EXPECT_EQ (argb (pixel (spot)), argb (cardAlone));

    // Between the two ends in the stacking order, C no longer covers it.
    canvas->bringToFront (a);
    EXPECT_TRUE (nearColour (pixel (spot), cardAlone.overlaidWith (ThudvaneTheme::accent.withAlpha (0.85f * 0.9f)), 4));
}

TEST_F (CanvasCablesTest, NodesOfAnotherViewCoverNothing)
{
    // Inside a group the Output node is hidden, though it stays on top of the stacking order: a
    // cable running through where it would be is drawn whole.
    makeGroup (20, 21, { 22, 23 });
    setModule (22, 4, 0);
    setCardPosition (22, 600, 100); // port at (840, 165)
    setModule (23, 4, 0);
    setCardPosition (23, 1100, 100); // end at (1100, 165)
    canvas->openGroup (20);

    const Point spot { 950, 165 };
    setCables ({});
    const auto without = pixel (spot);
    setCables ({ { 22, 23, 50.0f, 0 } });
    EXPECT_TRUE (nearColour (pixel (spot), without.overlaidWith (ThudvaneTheme::accent.withAlpha (0.85f * 0.9f)), 4));
}

TEST_F (CanvasCablesTest, PortsAndHandlesInTheirColours)
{
    EXPECT_EQ (argb (pixel ({ 1140, 353 })), argb (ThudvaneTheme::splitLow));
    EXPECT_EQ (argb (pixel ({ 1140, 407 })), argb (ThudvaneTheme::splitMid));
    EXPECT_EQ (argb (pixel ({ 1140, 460 })), argb (ThudvaneTheme::splitHigh));
    EXPECT_EQ (argb (pixel ({ 540, 407 })), argb (ThudvaneTheme::accent));

    // A full amount fills the handle's dial; an empty one shows the danger colour's faint disc.
    const Point inDial { 900, 404 };
    setCables ({ { a, b, 100.0f, 0 } });
    EXPECT_EQ (argb (pixel (inDial)), argb (ThudvaneTheme::accent));
    setCables ({ { a, b, 150.0f, 0 } });
    EXPECT_EQ (argb (pixel (inDial)), argb (ThudvaneTheme::accent));

    setCables ({ { a, b, 0.0f, 0 } });
    const auto empty = pixel (inDial);
    EXPECT_NE (argb (empty), argb (ThudvaneTheme::danger));
    EXPECT_GT (empty.getRed(), empty.getGreen()) << "tinted by the danger colour";

    // Dragging the handle turns the dial white.
    setCables ({ { a, b, 100.0f, 0 } });
    pointerDown ({ 900, 407 });
    EXPECT_EQ (argb (pixel (inDial)), argb (juce::Colours::white));
    pointerUp ({ 900, 407 });
}
} // namespace
} // namespace Thudvane::Testing

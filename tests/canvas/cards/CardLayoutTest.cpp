#include "canvas/CanvasBackground.h"
#include "canvas/CardLayout.h"
#include "canvas/ModuleFeatures.h"
#include "canvas/faces/CardFaces.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "ui/ThudvaneTheme.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Rect = juce::Rectangle<int>;

TEST (CardLayout, ControlRowsFollowTheCardHeightStripsAndControlCount)
{
    struct Case
    {
        const char* what;
        int kind, sub, controls;
        Rect first, last;     // knob bounds of the first and last column
        Rect pill, caption, value;
    };

    const Case cases[] = {
        // Tall, one strip (STACK): five 44-px columns of 43-px knobs from y 131.
        { "Filter", 1, 1, 5, { 8, 131, 44, 43 }, { 184, 131, 44, 43 }, { 8, 141, 44, 22 }, { 8, 116, 44, 15 }, { 11, 174, 38, 16 } },
        // Short, one strip, one control: the whole row.
        { "Gain with one bound knob", 4, 0, 1, { 8, 47, 224, 43 }, { 8, 47, 224, 43 }, { 8, 57, 224, 22 }, { 8, 32, 224, 15 }, { 24, 90, 192, 16 } },
        // Short, sync pill and Freeze row: 23-px knobs from y 47.
        { "Phaser", 4, 7, 3, { 8, 47, 74, 23 }, { 156, 47, 74, 23 }, { 8, 47, 74, 22 }, { 8, 32, 74, 15 }, { 13, 70, 64, 16 } },
        // Short, no strips: 63-px knobs; a pill is centred in them.
        { "Sample Delay", 4, 13, 4, { 8, 47, 56, 63 }, { 176, 47, 56, 63 }, { 8, 67, 56, 22 }, { 8, 32, 56, 15 }, { 12, 110, 48, 16 } },
        // Tall, Edit strip and STACK: 23-px knobs.
        { "Advanced EQ", 5, 0, 4, { 8, 131, 56, 23 }, { 176, 131, 56, 23 }, { 8, 131, 56, 22 }, { 8, 116, 56, 15 }, { 12, 154, 48, 16 } },
        // Tall, no strips, seven controls: 32-px columns, pills of the value inset by 2.
        { "Sub Generator", 4, 30, 7, { 8, 131, 32, 63 }, { 200, 131, 32, 63 }, { 8, 151, 32, 22 }, { 8, 116, 32, 15 }, { 10, 194, 28, 16 } },
        // Short, Edit strip and STACK.
        { "Bitcrusher", 4, 28, 3, { 8, 47, 74, 23 }, { 156, 47, 74, 23 }, { 8, 47, 74, 22 }, { 8, 32, 74, 15 }, { 13, 70, 64, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int height = cardHeightFor (c.kind, c.sub);
        const auto row = cardControlRow (height, cardStripRows (c.kind, c.sub), c.controls);

        EXPECT_EQ (row.knobBounds (0), c.first);
        EXPECT_EQ (row.knobBounds (c.controls - 1), c.last);
        EXPECT_EQ (row.pillBounds (0), c.pill);
        EXPECT_EQ (row.captionBounds (0), c.caption);
        EXPECT_EQ (row.valueBounds (0), c.value);

        // The column holds caption, control and value, and ends where the strips begin.
        const auto cell = row.cellBounds (0);
        EXPECT_EQ (cell.getY(), c.caption.getY());
        EXPECT_EQ (cell.getBottom(), c.value.getBottom());
        EXPECT_EQ (cell.getBottom(), height - 4 - 20 * cardStripRows (c.kind, c.sub));
    }
}

TEST (CardLayout, StripRowsCountTheBottomRowEditStripAndFreezeRow)
{
    struct Case
    {
        int kind, sub, strips;
    };

    const Case cases[] = {
        { 1, 6, 1 },  // Filter: STACK
        { 2, 11, 2 }, // Distortion with the drawn curve: STACK and Edit
        { 3, 1, 1 },  // Transient Shaper: trigger pill
        { 3, 5, 1 },  // Advanced Compressor: Edit only
        { 3, 0, 0 },  // Easy Compressor
        { 4, 7, 2 },  // Phaser: sync pill and Freeze
        { 4, 20, 2 }, // Dual Filter: STACK and Edit
        { 4, 5, 0 },  // Mixer
        { 5, 1, 2 },  // Easy EQ: STACK and Edit
        { 0, 0, 0 },  // empty
    };

    for (const auto& c : cases)
        EXPECT_EQ (cardStripRows (c.kind, c.sub), c.strips) << c.kind << ":" << c.sub;
}

TEST (CardLayout, LongModuleNamesAreShortenedOnCards)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Fundamental Booster", "Fundamental" }, { "Advanced Compressor", "Adv Comp" },
        { "Easy Compressor", "Easy Comp" },       { "Advanced Reverb", "Adv Reverb" },
        { "Transient Shaper", "Transient" },      { "Clip Distortion", "Clip Dist" },
        { "Volume Shaper", "Vol Shaper" },        { "Pitch Envelope", "Pitch Env" },
        { "Sub Generator", "Sub Gen" },           { "Limiter", "Limiter" },
        { "easy compressor", "easy compressor" }, { "", "" },
    };

    for (const auto& [full, shown] : cases)
        EXPECT_EQ (shortenModuleName (full), juce::String (shown)) << full;
}

TEST (CardLayout, StackLabelCountsOneToSixteen)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "STACK x1" }, { 1.0f, "STACK x1" }, { 2.0f, "STACK x2" }, { 16.0f, "STACK x16" },
        { 40.0f, "STACK x16" }, { -3.0f, "STACK x1" }, { std::numeric_limits<float>::quiet_NaN(), "STACK x1" },
    };

    for (const auto& [raw, label] : cases)
        EXPECT_EQ (stackLabel (raw), juce::String (label)) << raw;
}

TEST (CardLayout, ModulationMovesShownValuesAsTheEngineAndTheCardsDo)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float value, offset, cardShown, masterShown;
    };

    const Case cases[] = {
        { 0.8f, -0.5f, 0.4f, 0.3f },  // cards scale by the room below, the master adds
        { 0.8f, 0.5f, 0.9f, 1.0f },   // cards scale by the room above, the master clamps
        { 0.2f, -1.0f, 0.0f, 0.0f },
        { 0.5f, 0.0f, 0.5f, 0.5f },
        { 0.5f, nan, 0.5f, 0.5f },    // a non-finite offset counts as none
        { 0.5f, inf, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.value + cardModulationDelta (c.value, c.offset), c.cardShown, 1e-6f) << c.value << " " << c.offset;
        EXPECT_NEAR (masterGainModulationTarget (c.value, c.offset), c.masterShown, 1e-6f) << c.value << " " << c.offset;
    }
}

TEST (CardLayout, OutputNodeTexts)
{
    const std::pair<float, const char*> mix[] = { { 2.5f, "3%" }, { 49.4f, "49%" }, { 0.0f, "0%" }, { 100.0f, "100%" }, { 0.49f, "0%" } };
    for (const auto& [value, text] : mix)
        EXPECT_EQ (formatOutputMix (value), juce::String (text)) << value;

    const std::pair<float, const char*> gain[] = {
        { 0.8f, "-1.9 dB" }, { 1.0f, "0.0 dB" }, { 2.0f, "6.0 dB" }, { 0.0f, "-inf dB" }, { 0.6f, "-4.4 dB" },
        { 0.99999f, "0.0 dB" }, { std::numeric_limits<float>::quiet_NaN(), "-inf dB" },
    };
    for (const auto& [value, text] : gain)
        EXPECT_EQ (formatOutputGain (value), juce::String (text)) << value;

    const std::pair<float, const char*> ceiling[] = {
        { -6.0f, "-6 dB" }, { -0.25f, "-0.25 dB" }, { -12.4f, "-12 dB" }, { -0.3f, "-0.3 dB" }, { 0.0f, "0 dB" },
        { -10.0f, "-10 dB" }, { -9.999f, "-10 dB" },
    };
    for (const auto& [value, text] : ceiling)
        EXPECT_EQ (formatOutputCeiling (value), juce::String (text)) << value;
}

TEST (CardLayout, OutputMetersUseA48DbScale)
{
    struct Case
    {
        float peak;
        int width;          // of a 144-px bar
        juce::Colour colour;
    };

    const Case cases[] = {
        { 0.5f, 125, juce::Colours::orange },
        { 1.0f, 144, juce::Colours::red },
        { 4.0f, 144, juce::Colours::red },
        { 0.25f, 107, ThudvaneTheme::accent },
        { 0.0f, 0, ThudvaneTheme::accent },
        { 0.00005f, 0, ThudvaneTheme::accent },
        { std::numeric_limits<float>::quiet_NaN(), 0, ThudvaneTheme::accent },
    };

    for (const auto& c : cases)
    {
        const float level = outputMeterLevel (c.peak);
        EXPECT_EQ (outputMeterWidth (level, 144), c.width) << c.peak;
        EXPECT_EQ (outputMeterColour (level), c.colour) << c.peak;
    }
}

TEST (CardLayout, OutputWarningReadsTheCablesIntoTheOutput)
{
    struct Case
    {
        std::vector<PatchCable> cables;
        const char* text;
        bool severe;
    };

    const Case cases[] = {
        { {}, "no input", true },
        { { { -1, 3, 100.0f, 0 } }, "no input", true },         // nothing reaches the output
        { { { 3, 64, 0.3f, 0 } }, "Increase input", false },
        { { { 3, 64, 0.3f, 0 }, { 4, 64, 0.49f, 0 } }, "Increase input", false },
        { { { 3, 64, 0.3f, 0 }, { 4, 64, 0.5f, 0 } }, "", false }, // one cable of 0.5 is enough
        { { { 3, 64, std::numeric_limits<float>::quiet_NaN(), 0 } }, "Increase input", false },
    };

    for (const auto& c : cases)
    {
        bool severe = ! c.severe;
        EXPECT_EQ (getOutputWarning (c.cables, severe), juce::String (c.text));
        EXPECT_EQ (severe, c.severe);
    }
}

TEST (CardLayout, TypeSelectorsHaveTheirDisplayOrders)
{
    namespace Order = Thudvane::ChoiceDisplayOrder;

    EXPECT_EQ (Order::forParameter ("filterType"), &Order::filterType);
    EXPECT_EQ (Order::forParameter ("distCurve"), &Order::distCurve);
    EXPECT_EQ (Order::forParameter ("utilDonkeyFilterType"), &Order::phatFilterType);
    EXPECT_EQ (Order::forParameter ("utilAutoFilterType"), nullptr);
    EXPECT_EQ (Order::forParameter ("dualFilterAType"), nullptr);

    // Peak (10) follows Notch; the drawn curve comes last; RingMod (7) sits between S&H and Comb+.
    EXPECT_EQ (Order::positionIn (Order::filterType, 10), 5);
    EXPECT_EQ (Order::positionIn (Order::distCurve, 11), 20);
    EXPECT_EQ (Order::positionIn (Order::phatFilterType, 7), 14);
    EXPECT_EQ (Order::positionIn (Order::filterType, 21), -1);
}

TEST (CardLayout, ReverbFaceNamesItsMode)
{
    EXPECT_EQ (reverbModeText (0.0f), "Hall (Ctrl+scroll)");
    EXPECT_EQ (reverbModeText (1.0f), "Plate (Ctrl+scroll)");
    EXPECT_EQ (reverbModeText (2.0f), "Spring (Ctrl+scroll)");
    EXPECT_EQ (reverbModeText (7.0f), "Spring (Ctrl+scroll)");
    EXPECT_EQ (reverbModeText (-1.0f), "Hall (Ctrl+scroll)");

    EXPECT_EQ (cardFaceKindFor (4, 4), CardFaceKind::reverbMode);
    EXPECT_EQ (cardFaceKindFor (4, 25), CardFaceKind::group);
    EXPECT_EQ (cardFaceKindFor (4, 0), CardFaceKind::none);
    EXPECT_EQ (cardFaceKindFor (0, 0), CardFaceKind::none);
    EXPECT_EQ (cardFaceKindFor (4, 99), CardFaceKind::none);
    EXPECT_NE (cardFace (CardFaceKind::reverbMode).paint, nullptr);
}

TEST (CanvasBackground, LetteringCoversTheWholeCanvas)
{
    // Rows of five boxes from x -300 in 640 steps, seven rows from y -300 in 460 steps.
    const auto boxes = CanvasBackground::letteringBoxes (2400, 2600);
    ASSERT_FALSE (boxes.empty());
    EXPECT_EQ (boxes.front(), juce::Point<int> (-300, -300));
    EXPECT_EQ (boxes[4], juce::Point<int> (2260, -300));
    EXPECT_EQ (boxes[5], juce::Point<int> (-300, 160));
    EXPECT_EQ (boxes.back(), juce::Point<int> (2260, 2460));
}
} // namespace

/*
 * Tests the cable rules as plain functions, without a canvas: which cables close a loop, and which
 * colour a cable takes from its amount and output port. Both tests walk a table of cases and name
 * the failing case in the message. Rounding is checked too, because it decides when a cable counts
 * as silent.
 */
#include "canvas/CableFrame.h"
#include "support/GuiFixture.h"
#include "ui/ThudvaneTheme.h"

#include <limits>

namespace Thudvane::Testing
{
namespace
{
TEST (CableFrame, CablesOnALoopAreTheFeedbackCables)
{
    struct Case
    {
        const char* what;
        std::vector<PatchCable> cables;
        std::vector<uint8_t> feedback;
    };

    // Each cable reads source, destination, amount, port, and the flags stand in the same order as
    // the cables. In the three-node case 2 to 7, 7 to 9 and 9 to 2 close the ring and get 1, while
    // 1 to 2 only leads in and 9 to 64 only leads out, so both get 0.
    const Case cases[] = {
        { "a chain", { { -1, 0, 100, 0 }, { 0, 1, 100, 0 }, { 1, 64, 100, 0 } }, { 0, 0, 0 } },
        { "a pair both ways", { { 3, 4, 100, 0 }, { 4, 3, 100, 0 } }, { 1, 1 } },
        { "a node into itself", { { 5, 5, 100, 0 } }, { 1 } },
        { "three round, one leading in and one out", { { 2, 7, 100, 0 }, { 7, 9, 100, 0 }, { 9, 2, 100, 0 }, { 1, 2, 100, 0 }, { 9, 64, 100, 0 } },
          { 1, 1, 1, 0, 0 } },
        { "two cables the same way are no loop", { { 3, 4, 100, 0 }, { 3, 4, 50, 1 } }, { 0, 0 } },
        { "a loop through a band port", { { 8, 9, 100, 2 }, { 9, 8, 100, 0 } }, { 1, 1 } },
        { "ends outside the nodes", { { 70, 3, 100, 0 }, { 3, -5, 100, 0 }, { 3, 70, 100, 0 } }, { 0, 0, 0 } },
        { "nothing", {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findFeedbackCables (c.cables), c.feedback) << c.what;
}

TEST (CableFrame, ColourFollowsTheRoundedAmountAndTheBandPort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float amount;
        int port, outputs;
        juce::Colour colour;
    };

    // Amounts of 0.5 or less, negative ones and NaN count as silent, and silence wins over the
    // band colour, as the last case shows. A port number gives a band colour only with several
    // outputs: port 2 of 3 is splitMid, port 2 of 1 is accent.
    const Case cases[] = {
        { 0.0f, 0, 1, ThudvaneTheme::danger },   { 0.49f, 0, 1, ThudvaneTheme::danger },
        { 0.5f, 0, 1, ThudvaneTheme::danger },   { -3.0f, 0, 1, ThudvaneTheme::danger },
        { nan, 0, 1, ThudvaneTheme::danger },    { 0.51f, 0, 1, ThudvaneTheme::accent },
        { 1.5f, 0, 1, ThudvaneTheme::accent },   { 100.0f, 0, 3, ThudvaneTheme::accent },
        { 50.0f, 1, 3, ThudvaneTheme::splitLow }, { 50.0f, 2, 3, ThudvaneTheme::splitMid },
        { 50.0f, 3, 3, ThudvaneTheme::splitHigh }, { 50.0f, 2, 1, ThudvaneTheme::accent },
        { 0.0f, 2, 3, ThudvaneTheme::danger },
    };

    for (const auto& c : cases)
        EXPECT_EQ (argb (cableColour (c.amount, c.port, c.outputs)), argb (c.colour.withAlpha (0.85f)))
            << c.amount << " port " << c.port << " of " << c.outputs;

    // Halves go to the even neighbour.
    EXPECT_EQ (roundedCableAmount (2.5f), 2);
    EXPECT_EQ (roundedCableAmount (3.5f), 4);
    // Huge amounts stop at a million.
    EXPECT_EQ (roundedCableAmount (1.0e9f), 1000000);
}
} // namespace
} // namespace Thudvane::Testing

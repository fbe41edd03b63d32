#include "canvas/CanvasFixture.h"
#include "canvas/CardLayout.h"
#include "canvas/faces/MixerFace.h"
#include "ui/TextFitting.h"
#include "parameters/ModuleTypes.h"
#include "support/DrawnTextChecks.h"

#include <algorithm>

// Every card face and control row, at 100 % and 75 %: each text drawn fits its box in the font it
// is drawn in (never under 8 px), lies inside its card, clear of the port symbols and cable
// handles at the card's edges, and overlaps no other text; a selector shows every one of its items
// whole (or by its short form), never cut to an ellipsis.
namespace Thudvane::Testing
{
namespace
{
using TextFitting::DrawnLine;

const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

struct CardKind
{
    const char* name;
    int kind, sub;
    const char* switchedOn = nullptr; // a switch whose state changes the face or the controls
};

std::vector<CardKind> everyCardKind()
{
    std::vector<CardKind> cards;
    for (int t = 0; t < 21; ++t)
        cards.push_back ({ "Filter", kFilter, t });
    for (int c = 0; c < 21; ++c)
        cards.push_back ({ "Distortion", kDistortion, c });
    for (int d = 0; d < 6; ++d)
        cards.push_back ({ "Dynamics", kDynamics, d });
    cards.push_back ({ "Dynamics OTT", kDynamics, (int) DynKind::advancedCompressor, "dynAdvMode" });
    cards.push_back ({ "Easy EQ", kEq, 1 });
    cards.push_back ({ "Advanced EQ", kEq, 0 });
    for (int u = 0; u <= (int) UtilKind::fundamentalBooster; ++u)
        cards.push_back ({ "Utility", kUtility, u });

    // The tempo-synced utilities show a division instead of a time or rate.
    for (const auto& [sub, sync] : { std::pair (UtilKind::delay, "utilDelaySync"), std::pair (UtilKind::phaser, "utilPhaserSync"),
                                     std::pair (UtilKind::reverser, "utilReverserSync"),
                                     std::pair (UtilKind::volumeShaper, "utilVolShaperSync"),
                                     std::pair (UtilKind::flanger, "utilFlangerSync") })
        cards.push_back ({ "Utility synced", kUtility, (int) sub, sync });
    return cards;
}

class CardTextFitTest : public CanvasTest, public ::testing::WithParamInterface<float>
{
protected:
    static constexpr int slot = 2;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        setCardPosition (slot, 400, 400);
    }

    void place (const CardKind& card)
    {
        emptyPatch();
        setModule (slot, card.kind, card.sub);
        if (card.switchedOn != nullptr)
            setParam (slotParamId (slot, card.switchedOn), 1.0f);
    }

    // The lines drawn while the card's area of the canvas is painted at the zoom under test.
    std::vector<DrawnLine> paintCard()
    {
        paintOnce();
        const float zoom = GetParam();
        const auto area = canvas->getCardBounds (slot).expanded (24);

        DrawnTextRecorder recorder;
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * zoom),
                           juce::roundToInt ((float) area.getHeight() * zoom), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (zoom));
        g.setOrigin (-area.getPosition());
        canvas->paintEntireComponent (g, true);
        return recorder.lines;
    }

    // What must hold of every line a card draws.
    void expectLinesFit (const std::vector<DrawnLine>& lines, const juce::String& what)
    {
        const auto card = canvas->getCardBounds (slot).withZeroOrigin().toFloat();
        expectLinesFitTheirBoxes (lines, what);
        expectNoOverlapIn (lines, card, what);

        for (const auto& line : lines)
        {
            SCOPED_TRACE (what + ": \"" + line.text + "\"");
            EXPECT_TRUE (card.contains (line.container)) << line.container.toString();

            // Texts of the card itself (not of its strips, drawn apart) keep off the 8 px at its
            // edges, where the port symbols and cable handles are.
            if (line.container == card)
            {
                const auto placed = line.placed();
                EXPECT_GE (placed.getX(), 8.0f - 0.5f) << placed.toString();
                EXPECT_LE (placed.getRight(), card.getRight() - 8.0f + 0.5f) << placed.toString();
            }
        }
    }

    // The line drawn in a control's value pill, if any.
    const DrawnLine* valueLine (const std::vector<DrawnLine>& lines, int index)
    {
        const auto& record = canvas->getKnobBindings (slot);
        const auto row = cardControlRow (canvas->getCardBounds (slot).getHeight(),
                                         cardStripRows (canvas->getSlotKind (slot), canvas->getSlotSub (slot)),
                                         record.countBound());
        const auto pill = row.valueBounds (record.columnOf (index)).toFloat();
        for (const auto& line : lines)
            if (line.box == pill)
                return &line;
        return nullptr;
    }
};

//==============================================================================
TEST_P (CardTextFitTest, EveryCardsTextsFitInsideItAtTheirLimits)
{
    for (const auto& card : everyCardKind())
    {
        const auto what = juce::String (card.name) + " " + juce::String (card.sub);
        SCOPED_TRACE (what);
        place (card);
        expectLinesFit (paintCard(), what);

        // Each control at both ends of its range; every item of a selector.
        const auto ids = canvas->getKnobBindings (slot).paramIds;
        for (int index = 0; index < kMaxCardKnobs; ++index)
        {
            if (ids[(size_t) index].isEmpty())
                continue;

            auto* parameter = param (ids[(size_t) index]);
            ASSERT_NE (parameter, nullptr);
            std::vector<float> values { 0.0f, 1.0f };
            const bool choice = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
            if (choice)
                for (int i = 0; i < parameter->getNumSteps(); ++i)
                    values.push_back (parameter->convertTo0to1 ((float) i));

            for (const float v : values)
            {
                // A selector that changes the module rebuilds the card: its controls may be others.
                place (card);
                paintOnce();
                parameter->setValueNotifyingHost (v);

                const auto lines = paintCard();
                const auto at = what + " " + ids[(size_t) index] + " = " + parameter->getCurrentValueAsText();
                expectLinesFit (lines, at);

                // Every control with a value shows it in its pill; a selector's item is never cut.
                const auto& record = canvas->getKnobBindings (slot);
                for (int shownIndex = 0; shownIndex < kMaxCardKnobs; ++shownIndex)
                {
                    if (record.paramIds[(size_t) shownIndex].isEmpty() || record.values[(size_t) shownIndex].rule == CardTextRule::none)
                        continue;

                    const auto* shown = valueLine (lines, shownIndex);
                    ASSERT_NE (shown, nullptr) << at << ": control " << shownIndex;
                    if (record.values[(size_t) shownIndex].rule == CardTextRule::choiceItem)
                    {
                        EXPECT_FALSE (shown->text.endsWith (ellipsis)) << at << ": \"" << shown->text << "\"";
                    }
                }
            }
        }
    }
}

TEST_P (CardTextFitTest, BandSplitTextsKeepApartAndOffThePortsWithCloseCrossovers)
{
    setModule (slot, kUtility, (int) UtilKind::bandSplit);

    for (const auto& [low, high] : { std::pair (15000.0f, 16000.0f), std::pair (10.0f, 15.0f), std::pair (200.0f, 220.0f),
                                     std::pair (19000.0f, 20000.0f), std::pair (300.0f, 3000.0f) })
    {
        SCOPED_TRACE (juce::String (low) + " / " + juce::String (high));
        setParam (slotParamId (slot, "utilMbLowMidFreq"), low);
        setParam (slotParamId (slot, "utilMbMidHighFreq"), high);

        const auto lines = paintCard();
        expectLinesFit (lines, "Band Split");

        // The three names and the two frequencies are all there, whole.
        for (const char* name : { "LOW", "MID", "HIGH" })
            EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [name] (const auto& l) { return l.text == name; }), 1) << name;

        const auto layout = bandSplitLayout (canvas->getCardBounds (slot).withZeroOrigin(), low, high);
        for (const float hz : { layout.lowMid, layout.midHigh })
            EXPECT_TRUE (std::any_of (lines.begin(), lines.end(),
                                      [hz] (const auto& l) { return l.text == bandSplitFrequencyText (hz); }))
                << hz;
    }
}

TEST_P (CardTextFitTest, TheCompressorsThresholdStaysOnItsCardAtEitherEnd)
{
    for (const int dynKind : { (int) DynKind::easyCompressor, (int) DynKind::advancedCompressor })
    {
        setModule (slot, kDynamics, dynKind);
        for (const float threshold : { -60.0f, -30.0f, 0.0f })
        {
            SCOPED_TRACE (juce::String (dynKind) + " at " + juce::String (threshold));
            setParam (slotParamId (slot, "dynThreshold"), threshold);
            const auto lines = paintCard();
            expectLinesFit (lines, "compressor");

            const auto text = juce::String (threshold, 1);
            const auto shown = std::find_if (lines.begin(), lines.end(), [&text] (const auto& l) { return l.text == text; });
            ASSERT_NE (shown, lines.end());
            EXPECT_GE (shown->font.getHeight(), TextFitting::minimumHeight);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Zoom, CardTextFitTest, ::testing::Values (1.0f, 0.75f),
                          [] (const auto& info) { return info.param == 1.0f ? "At100" : "At75"; });
} // namespace
} // namespace Thudvane::Testing

/*
 * Checks how the canvas turns a parameter id and a value into card text, first with explicit
 * values and then from the parameters' current state. The id selects the format, and its slot
 * prefix decides which slot's settings apply.
 */
#include "canvas/CanvasFixture.h"

namespace Thudvane::Testing
{
namespace
{
TEST_F (CanvasTest, CardValuesFollowTheRuleTheirIdMatchesFirst)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // An id can fit more than one rule: eqFreqOffset contains "Freq" but must read in semitones.
    // The thresholds look at the value before rounding, so 999.6 shows "1000" while 1000 shows
    // "1k", and 24.49 bits show "24" while 24.5 already shows "--".
    const Case cases[] = {
        { "m0_filterCutoff", 999.6f, "1000" },
        { "m0_filterCutoff", 1000.0f, "1k" },
        { "m0_filterCutoff", 12500.0f, "12.5k" },
        { "m0_filterCutoff", 1234.567f, "1.23k" },
        { "m0_utilMbLowMidFreq", 250.4f, "250" },
        { "m0_eqFreqOffset", 0.0f, "0 st" },
        { "m0_eqFreqOffset", 1.5f, "+1.5 st" },
        { "m0_eqFreqOffset", -2.0f, "-2 st" },
        { "m0_utilCrushBits", 24.49f, "24" },
        { "m0_utilCrushBits", 24.5f, "--" },
        { "m0_utilCrushBits", 32.0f, "--" },
        { "m0_utilPhaserRate", 0.00005f, "Static" },
        { "m0_utilPhaserRate", 2.5f, "2.5" },
        { "m0_utilPhaserRate", 1500.0f, "1500" },
        { "m0_dualFilterLinkCutoff", 0.7f, "On" },
        { "m0_dualFilterLinkCutoff", 0.5f, "Off" },
        { "m0_utilDonkeyBpLink", 1.0f, "On" },
        { "m0_filterReso", 9.999f, "10" },
        { "m0_filterReso", -9.5f, "-9.5" },
        { "m0_filterReso", 100.0f, "100" },
        { "m0_filterReso", 1234.5678f, "1234.57" },
        { "m0_filterReso", 0.0f, "0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (canvas->formatCardValue (c.id, c.value), c.text) << c.id << " " << c.value;
}

TEST_F (CanvasTest, AFrozenPhaserShowsStaticOnlyInItsOwnSlot)
{
    setParam ("m12_utilPhaserFreeze", 1.0f);
    EXPECT_EQ (canvas->formatCardValue ("m12_utilPhaserRate", 2.5f), "Static");
    EXPECT_EQ (canvas->formatCardValue ("m1_utilPhaserRate", 2.5f), "2.5");
    // Slot 99 has no freeze switch to look up, so the plain value is shown.
    EXPECT_EQ (canvas->formatCardValue ("m99_utilPhaserRate", 2.5f), "2.5");
}

TEST_F (CanvasTest, DisplayTextShowsChoiceItemsAndNumbers)
{
    setParam ("m0_filterType", 2.0f);
    EXPECT_EQ (canvas->paramDisplayText ("m0_filterType"), "Highpass");

    // A choice index between items shows the nearest; one past the list shows nothing.
    auto* rawType = processor.apvts.getRawParameterValue ("m0_filterType");
    // Stored raw, because setting the parameter normally could snap or limit the value. 2.6 rounds
    // to item 3.
    rawType->store (2.6f);
    EXPECT_EQ (canvas->paramDisplayText ("m0_filterType"), "Bandpass");
    rawType->store (40.0f);
    EXPECT_EQ (canvas->paramDisplayText ("m0_filterType"), "");

    setParam ("m0_filterCutoff", 12500.0f);
    EXPECT_EQ (canvas->paramDisplayText ("m0_filterCutoff"), "12.5k");

    // Unknown and empty ids give empty text.
    EXPECT_EQ (canvas->paramDisplayText ("m0_noSuchParameter"), "");
    EXPECT_EQ (canvas->paramDisplayText (""), "");
}
} // namespace
} // namespace Thudvane::Testing

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The editor's fixed palette: 37 opaque colours, the same for every view. Views vary them only
// with withAlpha.
namespace ThudvaneTheme
{
inline const juce::Colour background { 0xff141313 };
inline const juce::Colour surface { 0xff232220 };
inline const juce::Colour outline { 0xff4a4945 };
inline const juce::Colour amberDim { 0xff2b2414 };
inline const juce::Colour amber { 0xffd9a83f };
inline const juce::Colour orangeDim { 0xff2e1c14 };
inline const juce::Colour orange { 0xffe8703c };
inline const juce::Colour violetDim { 0xff241c2e };
inline const juce::Colour violet { 0xff9d7fe8 };
inline const juce::Colour cyanDim { 0xff102528 };
inline const juce::Colour cyan { 0xff4fc3d4 };
inline const juce::Colour greyDim { 0xff222220 };
inline const juce::Colour grey { 0xff9a978d };
inline const juce::Colour magentaDim { 0xff2a1626 };
inline const juce::Colour magenta { 0xffd94fb0 };
inline const juce::Colour blueDim { 0xff10202e };
inline const juce::Colour blue { 0xff4a86d4 };
inline const juce::Colour yellowDim { 0xff2b2814 };
inline const juce::Colour yellow { 0xffe8d33f };
inline const juce::Colour eqBell { 0xff9d7fe8 };
inline const juce::Colour eqLowShelf { 0xff7fc8e8 };
inline const juce::Colour eqHighShelf { 0xffe8c07f };
inline const juce::Colour eqLowPass { 0xff7fe8a0 };
inline const juce::Colour eqHighPass { 0xffe87f9d };
inline const juce::Colour eqMShape { 0xffe89a4f };
inline const juce::Colour splitLow { 0xff4a9de8 };
inline const juce::Colour splitMid { 0xffe8c93f };
inline const juce::Colour splitHigh { 0xffe85f4f };
inline const juce::Colour textPrimary { 0xffe8e6df };
inline const juce::Colour textSecondary { 0xff8a8880 };
inline const juce::Colour textMuted { 0xff5f5e5a };
inline const juce::Colour accent { 0xff3fbf8a };
inline const juce::Colour warning { 0xffe8a23c };
inline const juce::Colour danger { 0xffff2d2d };
inline const juce::Colour selection { 0xff5a9de0 };
inline const juce::Colour missing { 0xffff5555 };
inline const juce::Colour modulation { 0xffff4fc3 };

// An accent with its dark companion.
struct AccentFamily
{
    juce::Colour accent;
    juce::Colour dim;
};

// The families in the order the module cards' badges and the palette's categories use them.
inline const std::array<AccentFamily, 8> badgeFamilies { {
    { amber, amberDim },
    { orange, orangeDim },
    { cyan, cyanDim },
    { grey, greyDim },
    { violet, violetDim },
    { yellow, yellowDim },
    { magenta, magentaDim },
    { blue, blueDim },
} };

// An EQ band's colour by its type: Low shelf, High shelf, Low pass, High pass and M-Shape have
// their own; Bell, M-Resonator and anything else draw as a Bell.
inline juce::Colour eqBandColour (int bandType)
{
    switch (bandType)
    {
        case 1: return eqLowShelf;
        case 2: return eqHighShelf;
        case 3: return eqLowPass;
        case 4: return eqHighPass;
        case 5: return eqMShape;
        default: return eqBell;
    }
}
} // namespace ThudvaneTheme

// The "ui" entries of the canvas's own views.

#include "UiBenchSupport.h"

#include "canvas/PaletteBar.h"

namespace
{
const Bench::Registration paletteBarFrame ("ui palette bar", []
{
    std::printf ("\n== ui: palette bar\n");

    PaletteBar palette;
    palette.setFavourites ({ { 4, 30 }, { 1, 1 }, { 3, 0 } });

    // The palette draws one text per heading and row: the baseline holds as many labels.
    const int texts = (int) (palette.getRows().size() + palette.getHeaders().size());
    const double baseline = Bench::uiBaselineSeconds (palette.getWidth(), palette.getHeight(), 0, texts);
    const double measured = Bench::paintSeconds (palette);

    char what[96];
    std::snprintf (what, sizeof (what), "palette bar %dx%d, %d texts", palette.getWidth(), palette.getHeight(), texts);
    Bench::printRatio (what, measured, baseline, 2.0);
});
} // namespace

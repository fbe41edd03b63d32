// The "ui" group: each view's frame against the baseline of a plain component with the same
// controls. The views add their own entries; this one prints the yardsticks themselves.

#include "UiBenchSupport.h"

namespace
{
const Bench::Registration uiYardsticks ("ui yardsticks", []
{
    std::printf ("\n== ui: yardsticks\n");
    const double baseline = Bench::uiBaselineSeconds (1280, 925, 48, 48);
    std::printf ("%-58s %10.3f ms\n", "baseline 1280x925, 48 sliders, 48 labels", baseline * 1000.0);
    std::printf ("%-58s %10.3f us\n", "FFT unit (order 12, frequency only)", Bench::fftUnitSeconds() * 1.0e6);
});
} // namespace

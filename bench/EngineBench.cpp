#include "BenchSupport.h"

namespace
{
const Bench::Registration biquadUnit ("biquad unit", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", unit, unit);
});
} // namespace

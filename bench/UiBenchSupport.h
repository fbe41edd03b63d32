#pragma once

#include "BenchSupport.h"

#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

// The views' yardsticks. A view's frame is the time to paint it whole into an image of its size;
// its baseline is a plain component of the same size holding the same number of default rotary
// sliders and labels, painted the same way in the same run. Analysis views measure against one
// bare order-12 frequency-only FFT.
namespace Bench
{
// What the benchmarks need of the window seam: nothing opens.
struct SilentUiHost final : Thudvane::UiHost
{
    void showDialog (juce::Component&, Thudvane::DialogRequest, Thudvane::DialogCallback) override {}
    void showMenu (juce::Component&, juce::PopupMenu, juce::Component*, Thudvane::MenuCallback, juce::Rectangle<int>) override {}
    void chooseFile (juce::Component&, std::unique_ptr<juce::FileChooser>&, Thudvane::FileChooserRequest,
                     Thudvane::FileChooserCallback) override {}
    void showCallOut (juce::Component&, std::unique_ptr<juce::Component>, juce::Rectangle<int>, juce::Component*,
                      juce::Rectangle<int>) override {}
    bool openUrl (const juce::URL&) override { return false; }
    bool revealFolder (const juce::File&) override { return false; }
    bool startFileDrag (juce::Component&, const juce::File&) override { return false; }
    std::optional<juce::Rectangle<int>> getDisplayUserArea (juce::Component&) override { return std::nullopt; }
    juce::StringArray getRenderingEngines (juce::Component&) override { return {}; }
    int getCurrentRenderingEngine (juce::Component&) override { return 0; }
    void setRenderingEngine (juce::Component&, int) override {}
};

inline double paintSeconds (juce::Component& component, int runs = 15)
{
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    return bestOf (runs, [&]
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
    });
}

// A plain component with sliders and labels spread over a grid of its area.
class UiBaselineComponent final : public juce::Component
{
public:
    UiBaselineComponent (int width, int height, int numSliders, int numLabels)
    {
        for (int i = 0; i < numSliders; ++i)
        {
            auto& s = *sliders.emplace_back (std::make_unique<juce::Slider>());
            s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            s.setValue ((double) (i % 10) / 10.0, juce::dontSendNotification);
            addAndMakeVisible (s);
        }

        for (int i = 0; i < numLabels; ++i)
        {
            auto& l = *labels.emplace_back (std::make_unique<juce::Label> (juce::String(), "Label " + juce::String (i)));
            addAndMakeVisible (l);
        }

        setSize (width, height);
    }

    void resized() override
    {
        const int count = (int) (sliders.size() + labels.size());
        if (count == 0)
            return;

        const double aspect = (double) getWidth() / std::max (1, getHeight());
        const int cols = std::max (1, (int) std::ceil (std::sqrt ((double) count * aspect)));
        const int rows = (count + cols - 1) / cols;
        const int cw = getWidth() / cols, ch = getHeight() / std::max (1, rows);

        int index = 0;
        for (auto& s : sliders)
            s->setBounds ((index % cols) * cw, (index / cols) * ch, cw, ch), ++index;
        for (auto& l : labels)
            l->setBounds ((index % cols) * cw, (index / cols) * ch, cw, std::min (ch, 20)), ++index;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::Label>> labels;
};

inline double uiBaselineSeconds (int width, int height, int numSliders, int numLabels, int runs = 15)
{
    UiBaselineComponent baseline (width, height, numSliders, numLabels);
    return paintSeconds (baseline, runs);
}

// Counts a component tree's sliders and labels, for a baseline of the same make-up.
inline void countControls (juce::Component& root, int& sliders, int& labels)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<juce::Slider*> (child) != nullptr)
            ++sliders;
        else if (dynamic_cast<juce::Label*> (child) != nullptr)
            ++labels;
        countControls (*child, sliders, labels);
    }
}

// Paints a view and its same-run baseline and prints the ratio against the goal.
inline void printViewFrame (const char* what, juce::Component& view, double goal = 2.0, int runs = 15)
{
    int sliders = 0, labels = 0;
    countControls (view, sliders, labels);
    const double baseline = uiBaselineSeconds (view.getWidth(), view.getHeight(), sliders, labels, runs);
    const double measured = paintSeconds (view, runs);
    printRatio (what, measured, baseline, goal);
}

// One bare order-12 frequency-only transform, in seconds.
// A panel drawn afresh, as opening or resizing does once: the view painted at alternating widths,
// printed against the baseline for reference (no goal). `occasion` names what redraws it.
inline void printPanelDrawnAfresh (juce::Component& view, juce::Image& image, double baseline, const char* occasion)
{
    const int width = view.getWidth(), height = view.getHeight();
    int grow = 0;
    const double redrawn = bestOf (15, [&]
    {
        view.setSize (width - (++grow % 2), height);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    });
    view.setSize (width, height);
    std::printf ("%-58s %10.3f ms  ratio %6.2f  (once per %s; no goal)\n",
                 "  the same with its panel drawn afresh", redrawn * 1000.0, redrawn / baseline, occasion);
}

inline double fftUnitSeconds (int runs = 200)
{
    juce::dsp::FFT fft (12);
    std::vector<float> data (8192);
    for (size_t i = 0; i < 4096; ++i)
        data[i] = std::sin ((float) i * 0.05f);

    std::vector<float> work (8192);
    return bestOf (runs, [&]
    {
        std::copy (data.begin(), data.end(), work.begin());
        fft.performFrequencyOnlyForwardTransform (work.data());
        keepValue (work[10]);
    });
}
} // namespace Bench

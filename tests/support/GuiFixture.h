#pragma once

#include "ui/UiClock.h"
#include "processor/PluginProcessor.h"
#include "support/RecordingUiHost.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

// What the view tests share: one processor for the whole test binary (it is large), put back to a
// fresh patch before each test; a recording window host; a clock the test advances by hand; and
// helpers that paint a component into an image and drive it with synthetic mouse, key and drop
// events.
namespace Thudvane::Testing
{
// A clock that stands still until the test moves it; delayed actions run in time order as it passes
// them.
class ManualClock final : public UiClock::Source
{
public:
    double nowMs() override { return now; }

    void callAfterDelay (int milliseconds, std::function<void()> action) override
    {
        pending.push_back ({ now + milliseconds, sequence++, std::move (action) });
    }

    // Moves time forward, running every delayed action that falls due on the way (also those that
    // earlier actions schedule).
    void advance (double milliseconds)
    {
        const double target = now + milliseconds;
        for (;;)
        {
            auto next = std::min_element (pending.begin(), pending.end(), [] (const Pending& a, const Pending& b)
                                          { return a.due != b.due ? a.due < b.due : a.order < b.order; });
            if (next == pending.end() || next->due > target)
                break;

            now = std::max (now, next->due);
            auto action = std::move (next->action);
            pending.erase (next);
            if (action)
                action();
        }
        now = target;
    }

    size_t pendingCount() const { return pending.size(); }

private:
    struct Pending
    {
        double due;
        uint64_t order;
        std::function<void()> action;
    };

    double now = 1000.0;
    uint64_t sequence = 0;
    std::vector<Pending> pending;
};

// Module kinds as the "kind" parameter stores them.
inline constexpr int kFilter = 1, kDistortion = 2, kDynamics = 3, kUtility = 4, kEq = 5;

// The processor all view tests of this binary share.
inline ThudvaneAudioProcessor& sharedProcessor()
{
    static std::unique_ptr<ThudvaneAudioProcessor> processor = []
    {
        auto p = std::make_unique<ThudvaneAudioProcessor>();
        p->isMouseButtonDown = [] { return false; };
        return p;
    }();
    return *processor;
}

// The state a new instance starts with, captured once.
inline const juce::ValueTree& pristineState()
{
    static const juce::ValueTree state = sharedProcessor().buildStateTree();
    return state;
}

// Puts the shared processor back to a new instance's patch with an empty history.
inline void resetProcessor (ThudvaneAudioProcessor& processor)
{
    const auto& state = pristineState();

    // Values set since the last flush are not yet in the parameter tree; a restore that compares
    // against the tree would leave them standing, for a later flush to record in the next test.
    (void) processor.apvts.copyState();
    processor.restoreStateTree (state, false, false);
    processor.history().tree().removeAllChildren (nullptr);
    processor.isMouseButtonDown = [] { return false; };
    processor.undoManager.clearUndoHistory();
}

//==============================================================================
// Painting.
inline juce::Image paintToImage (juce::Component& component, float scale = 1.0f)
{
    const int w = std::max (1, juce::roundToInt ((float) component.getWidth() * scale));
    const int h = std::max (1, juce::roundToInt ((float) component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

// Paints only the component's own paint() (no children) over a background colour.
inline juce::Image paintOwnToImage (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paint (g);
    return image;
}

//==============================================================================
// Synthetic mouse events, delivered straight to the component's handlers.
struct Mouse
{
    static juce::MouseInputSource source() { return juce::Desktop::getInstance().getMainMouseSource(); }

    static juce::MouseEvent event (juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys modifiers = {}, int clicks = 1,
                                   std::optional<juce::Point<float>> downPosition = std::nullopt,
                                   bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source(), position, modifiers, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 &component, &component, now, downPosition.value_or (position), now, clicks, dragged);
    }

    static juce::ModifierKeys left (juce::ModifierKeys extra = {})
    {
        return extra.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    static juce::ModifierKeys right (juce::ModifierKeys extra = {})
    {
        return extra.withFlags (juce::ModifierKeys::rightButtonModifier);
    }

    static juce::ModifierKeys middle (juce::ModifierKeys extra = {})
    {
        return extra.withFlags (juce::ModifierKeys::middleButtonModifier);
    }

    static void down (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = left(), int clicks = 1)
    {
        c.mouseDown (event (c, p, mods, clicks));
    }

    static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                      juce::ModifierKeys mods = left(), int clicks = 1)
    {
        c.mouseDrag (event (c, to, mods, clicks, from, to.getDistanceFrom (from) > 0.0f));
    }

    static void up (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                    juce::ModifierKeys mods = left(), int clicks = 1)
    {
        // JUCE hands mouseUp the modifiers as they were while the button was held.
        c.mouseUp (event (c, to, mods, clicks, from, to.getDistanceFrom (from) > 0.0f));
    }

    static void move (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        c.mouseMove (event (c, p, mods, 0));
    }

    static void exit (juce::Component& c, juce::Point<float> p = { -1.0f, -1.0f })
    {
        c.mouseExit (event (c, p, {}, 0));
    }

    // Press and release on the spot.
    static void click (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = left(), int clicks = 1)
    {
        down (c, p, mods, clicks);
        up (c, p, p, mods, clicks);
    }

    // Press, one drag step per point, release at the last point.
    static void pressDragRelease (juce::Component& c, juce::Point<float> from,
                                  const std::vector<juce::Point<float>>& path, juce::ModifierKeys mods = left())
    {
        down (c, from, mods);
        auto last = from;
        for (auto p : path)
        {
            drag (c, from, p, mods);
            last = p;
        }
        up (c, from, last, mods);
    }

    // JUCE's second click of a double click: down with 2 clicks, up, then mouseDoubleClick after the
    // up, as JUCE delivers it.
    static void doubleClick (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        click (c, p, mods, 1);
        down (c, p, mods, 2);
        up (c, p, p, mods, 2);
        c.mouseDoubleClick (event (c, p, mods, 2));
    }

    static void wheel (juce::Component& c, juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {},
                       float deltaX = 0.0f)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        c.mouseWheelMove (event (c, p, mods, 0), details);
    }
};

inline bool pressKey (juce::Component& c, const juce::KeyPress& key)
{
    return c.keyPressed (key);
}

// A drag description as a drop target sees it.
inline juce::DragAndDropTarget::SourceDetails dropDetails (const juce::String& description, juce::Point<int> position,
                                                          juce::Component* source = nullptr)
{
    return juce::DragAndDropTarget::SourceDetails (description, source, position);
}

// Lets queued messages (async updates, repaint requests, timers) run for a while.
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A colour as 0xAARRGGBB, for readable failure messages.
inline juce::uint32 argb (juce::Colour c) { return c.getARGB(); }

// Whether two colours are within a tolerance in every channel.
inline bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
        && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

//==============================================================================
// The fixture: the shared processor, reset; the recording host; the manual clock installed.
class GuiTest : public ::testing::Test
{
protected:
    ThudvaneAudioProcessor& processor = sharedProcessor();
    RecordingUiHost uiHost;
    ManualClock clock;

    void SetUp() override
    {
        resetProcessor (processor);
        UiClock::setSource (&clock);
    }

    void TearDown() override
    {
        UiClock::setSource (nullptr);
    }

    juce::RangedAudioParameter* param (const juce::String& id) const { return processor.apvts.getParameter (id); }

    float rawValue (const juce::String& id) const
    {
        auto* value = processor.apvts.getRawParameterValue (id);
        return value != nullptr ? value->load() : std::numeric_limits<float>::quiet_NaN();
    }

    // Sets a parameter to a value in its own units, as the host would (no undo step of its own).
    void setParam (const juce::String& id, float value)
    {
        if (auto* p = param (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Makes the parameter state copy its values into its tree now (where the undo history sees
    // them), instead of at its timer's next tick.
    void flushParameters() { (void) processor.apvts.copyState(); }
};
} // namespace Thudvane::Testing

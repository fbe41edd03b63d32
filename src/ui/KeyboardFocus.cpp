#include "ui/KeyboardFocus.h"

#include <algorithm>

namespace Thudvane
{
void anchorKeyboardFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return;

    auto* peer = focused->getPeer();
    if (peer == nullptr || ! peer->isFocused() || peer->getLastFocusedSubcomponent() == focused)
        return;

    // A window learns which component to give the keys back to only when it loses the focus: tell
    // it that it did, and hand the keys straight back.
    const juce::Component::SafePointer<juce::Component> safeFocused (focused);
    peer->handleFocusLoss();
    if (safeFocused != nullptr)
        safeFocused->grabKeyboardFocus();
}

void settleKeyboardFocus (juce::Component& component)
{
    if (! component.isShowing())
        return;

    // Keys reach a component only while its window has the window system's focus.
    if (auto* peer = component.getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    component.grabKeyboardFocus();
    anchorKeyboardFocus();
}

juce::Component* focusedComponentWithin (juce::Component& root)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &root || root.isParentOf (focused)) ? focused : nullptr;
}

juce::Component& focusHomeOf (juce::Component& component)
{
    auto* home = &component;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getWantsKeyboardFocus())
            home = c;
    return *home;
}

//==============================================================================
FocusReturn::FocusReturn (juce::Component& owner)
    : holder (focusedComponentWithin (*owner.getTopLevelComponent())),
      home (&focusHomeOf (owner))
{
}

void FocusReturn::restore() const
{
    if (auto* target = holder.getComponent(); target != nullptr && target->isShowing())
        settleKeyboardFocus (*target);
    else if (auto* fallback = home.getComponent())
        settleKeyboardFocus (*fallback);
}

//==============================================================================
namespace
{
// Tab and Shift-Tab move only between components that may hold the keys; no component is anyone's
// default, so the keys of a click on something that takes none stay with the nearest enclosing part
// that does, instead of jumping to the first field of the window.
class EditorFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    explicit EditorFocusTraverser (const KeyboardFocusKeeper& keeperToAsk) : keeper (keeperToAsk) {}

    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, true); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, false); }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        auto all = juce::KeyboardFocusTraverser::getAllComponents (parent);
        all.erase (std::remove_if (all.begin(), all.end(), [this] (const juce::Component* c) { return ! keeper.mayHoldFocus (*c); }),
                   all.end());
        return all;
    }

private:
    juce::Component* step (juce::Component* current, bool forwards)
    {
        for (auto* c = current; c != nullptr;)
        {
            c = forwards ? juce::KeyboardFocusTraverser::getNextComponent (c)
                         : juce::KeyboardFocusTraverser::getPreviousComponent (c);
            if (c == nullptr || c == current)
                return nullptr;
            if (keeper.mayHoldFocus (*c))
                return c;
        }
        return nullptr;
    }

    const KeyboardFocusKeeper& keeper;
};
} // namespace

KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& editorToKeep, std::vector<juce::Component*> overlaysToWatch)
    : editor (editorToKeep), overlays (std::move (overlaysToWatch))
{
    for (auto* overlay : overlays)
        overlay->addComponentListener (this);

    juce::Desktop::getInstance().addFocusChangeListener (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    for (auto* overlay : overlays)
        overlay->removeComponentListener (this);
}

void KeyboardFocusKeeper::watchOverlay (juce::Component& overlay)
{
    if (std::find (overlays.begin(), overlays.end(), &overlay) != overlays.end())
        return;

    overlays.push_back (&overlay);
    overlay.addComponentListener (this);
}

juce::Component* KeyboardFocusKeeper::getTopOverlay() const
{
    juce::Component* top = nullptr;
    int topIndex = -1;

    for (auto* overlay : overlays)
    {
        auto* parent = overlay->getParentComponent();
        if (! overlay->isVisible() || parent == nullptr)
            continue;

        if (const int index = parent->getIndexOfChildComponent (overlay); index > topIndex)
        {
            top = overlay;
            topIndex = index;
        }
    }

    return top;
}

bool KeyboardFocusKeeper::mayHoldFocus (const juce::Component& component) const
{
    if (&component == &editor)
        return true;

    if (! component.isShowing())
        return false;

    auto* top = getTopOverlay();
    if (top == nullptr || &component == top || top->isParentOf (&component))
        return true;

    // Outside the top-most overlay: only where it does not cover (the modulation panel below it).
    auto* layer = top->getParentComponent();
    if (layer == nullptr || ! layer->isParentOf (&component))
        return true;

    const auto area = layer->getLocalArea (&component, component.getLocalBounds());
    return ! area.intersects (top->getBounds());
}

std::unique_ptr<juce::ComponentTraverser> KeyboardFocusKeeper::createTraverser() const
{
    return std::make_unique<EditorFocusTraverser> (*this);
}

juce::Component& KeyboardFocusKeeper::fallback() const
{
    if (auto* top = getTopOverlay())
        return *top;
    return editor;
}

bool KeyboardFocusKeeper::isInsideEditor (const juce::Component* component) const
{
    return component != nullptr && (component == &editor || editor.isParentOf (component));
}

//==============================================================================
void KeyboardFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    // The window's own memory (or a timer, or a rebuild) gave the keys to something the user cannot
    // see: they go where the user is.
    if (isInsideEditor (focused) && ! mayHoldFocus (*focused))
        settleKeyboardFocus (fallback());
}

void KeyboardFocusKeeper::focusCameIn()
{
    // Taking the keys asks the window system for the window's focus; when the window had lost it,
    // the window regains it right after and gives the keys to the component it remembers. Make
    // that the one that took them now (a click's field, an opening overlay).
    if (anchoring || focusedComponentWithin (editor) == nullptr)
        return;

    const juce::ScopedValueSetter<bool> guard (anchoring, true);
    anchorKeyboardFocus();
}

void KeyboardFocusKeeper::mouseDown (const juce::MouseEvent& e)
{
    // Called once the press has given the keys to what it hit (or to the nearest enclosing part
    // that takes them). A press can move them more than once (the window is brought forward
    // first), so the window learns the last of them here.
    if (isInsideEditor (e.eventComponent))
        focusCameIn();
}

void KeyboardFocusKeeper::componentVisibilityChanged (juce::Component& component)
{
    const auto open = std::find_if (openOverlays.begin(), openOverlays.end(),
                                    [&component] (const OpenOverlay& o) { return o.overlay == &component; });

    if (component.isVisible())
    {
        // Opening: remember who had the keys, and give them to the overlay.
        if (open == openOverlays.end())
        {
            auto* holder = focusedComponentWithin (editor);
            if (holder != nullptr && (holder == &component || component.isParentOf (holder)))
                holder = nullptr;
            openOverlays.push_back ({ &component, holder });
            settleKeyboardFocus (component);
        }
        return;
    }

    if (open == openOverlays.end())
        return;

    const auto returnTo = open->returnTo;
    openOverlays.erase (open);

    // Closing while the user is elsewhere (another application has the focus): nothing to give back.
    if (auto* peer = editor.getPeer(); peer == nullptr || ! peer->isFocused())
        return;

    // The keys stay where they are when that is somewhere they may be (in another open overlay,
    // say); otherwise they go back to the component that had them before the overlay opened.
    if (auto* now = focusedComponentWithin (editor); now != nullptr && now != &editor && mayHoldFocus (*now))
        return;

    if (auto* target = returnTo.getComponent(); target != nullptr && mayHoldFocus (*target))
        settleKeyboardFocus (*target);
    else
        settleKeyboardFocus (fallback());
}
} // namespace Thudvane

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Keyboard focus inside the plug-in window.
//
// A window remembers which of its components had the keys when it lost the window system's focus,
// and gives the keys back to that component when it regains it. Inside a host the plug-in window
// loses and regains that focus all the time (the host's frame takes it on clicks, our menus and
// dialogs are windows of their own), and the window's memory goes stale: the component it gives
// the keys back to may be one the user left long ago, or one an overlay now covers, while the
// field the user just clicked loses them. Everything here keeps that memory and the keys where
// the user put them.
namespace Thudvane
{
// Gives the keys to the component (or, when it takes none, to the nearest enclosing one that does),
// asking the window system for the window's focus when the window lacks it, and makes that the
// component the window gives the keys back to when it regains its focus.
void settleKeyboardFocus (juce::Component& component);

// Makes the component that holds the keys now the one its window gives them back to, without
// moving them. Nothing when no component of a window holds them.
void anchorKeyboardFocus();

// The component of root's window that holds the keys, when root is it or encloses it.
juce::Component* focusedComponentWithin (juce::Component& root);

// The outermost component enclosing (or being) component that takes the keys: for a view of the
// editor, the editor.
juce::Component& focusHomeOf (juce::Component& component);

// Remembers who held the keys when a dialog, menu, call-out or file chooser opened for owner, and
// gives them back when it closes: to that component while it is still shown, else to owner's focus
// home.
class FocusReturn
{
public:
    explicit FocusReturn (juce::Component& owner);

    void restore() const;

private:
    juce::Component::SafePointer<juce::Component> holder, home;
};

// The editor's rules for the keys, in one place:
// - a click leaves the keys where it put them: on the field clicked, else on the nearest enclosing
//   part that takes keys (the open overlay, or the editor itself, which answers the shortcuts);
// - the window gives the keys back to the component that had them last, never to an older one;
// - a component that is hidden or covered by an open overlay never holds them: they go to the
//   top-most open overlay, else to the editor;
// - an overlay takes the keys when it opens; when it closes, they go back to the component that
//   had them before;
// - Tab moves only between components that may hold the keys.
class KeyboardFocusKeeper final : private juce::FocusChangeListener,
                                  private juce::MouseListener,
                                  private juce::ComponentListener
{
public:
    // overlays: the full-window layers laid over the editor's other views, all children of one
    // parent inside the editor.
    KeyboardFocusKeeper (juce::Component& editor, std::vector<juce::Component*> overlays);
    ~KeyboardFocusKeeper() override;

    // One more overlay, built after the keeper: watched from before it first shows.
    void watchOverlay (juce::Component& overlay);

    // The shown overlay stacked highest, or nullptr.
    juce::Component* getTopOverlay() const;

    // Whether the component may hold the keys: shown, and inside the top-most open overlay or
    // outside the area it covers. The editor itself always may.
    bool mayHoldFocus (const juce::Component& component) const;

    // The traversal the editor hands its components: no default component (the keys stay with
    // the nearest enclosing part that takes them) and Tab only between those that may hold them.
    std::unique_ptr<juce::ComponentTraverser> createTraverser() const;

    // The editor calls this when the keys have just come to it or to one of its components (from
    // its focusGained and focusOfChildComponentChanged): the window regaining its focus a moment
    // later must give them back to this component, not to one that had them before.
    void focusCameIn();

private:
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void componentVisibilityChanged (juce::Component& component) override;

    // Where the keys go when the component holding them may not: the top-most open overlay, or
    // the editor.
    juce::Component& fallback() const;

    bool isInsideEditor (const juce::Component* component) const;

    struct OpenOverlay
    {
        juce::Component* overlay;
        juce::Component::SafePointer<juce::Component> returnTo;
    };

    juce::Component& editor;
    std::vector<juce::Component*> overlays;
    std::vector<OpenOverlay> openOverlays;
    bool anchoring = false;
};
} // namespace Thudvane

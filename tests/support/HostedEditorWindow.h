#pragma once

#include "editor/PluginEditor.h"
#include "support/GuiFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

// The editor in a real desktop window, driven the way a user drives it inside a host: mouse and key
// events go in through the window's peer (as the window system delivers them), so keyboard focus,
// modal loops, menus and dialogs run as they do for real, with JUCE's own windows (the production
// window seam).
//
// The host is played as the hosts that embed a plug-in window behave: the host's own window takes
// the window system's focus when one of our menus or dialogs closes, and the plug-in has it again
// only once it asks for it (its components ask when they take the keys); the host tells the
// plug-in's window each time it gains or loses that focus, through the window's peer. A key goes to
// the window that has the focus: when that is the host's, the plug-in never sees it.
//
// Runs under a virtual display (the test script starts one when there is none).
namespace Thudvane::Testing
{
class HostedEditorWindow
{
public:
    // The editor with the processor's stored size and scale, its window's top-left corner at
    // position on the screen.
    explicit HostedEditorWindow (ThudvaneAudioProcessor& processor, juce::Point<int> position = { 0, 0 })
    {
        hostWindow.setBounds (position.x + 8, position.y + 8, 40, 20);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);

        editor = std::make_unique<ThudvaneAudioProcessorEditor> (processor);

        // As a host's plug-in wrapper: a window holding the editor, brought forward by clicks.
        plugInWindow.setOpaque (true);
        plugInWindow.setBroughtToFrontOnMouseClick (true);
        plugInWindow.setBounds (position.x, position.y, editor->getWidth(), editor->getHeight());
        plugInWindow.addAndMakeVisible (*editor);
        plugInWindow.addToDesktop (0);
        plugInWindow.setVisible (true);

        settle (200);
        hostTakesFocus();
    }

    ~HostedEditorWindow()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModifierKeys::currentModifiers = {};
        plugInWindow.removeChildComponent (editor.get());
        editor.reset();
        plugInWindow.removeFromDesktop();
        hostWindow.removeFromDesktop();
        runMessageLoop (50);
    }

    ThudvaneAudioProcessorEditor& getEditor() { return *editor; }
    juce::Component& getPlugInWindow() { return plugInWindow; }

    //==============================================================================
    // The mouse. Positions are in the coordinates of the component named.
    //
    // A press that starts a drag leaves the real pointer off our windows: the window system sends
    // pointer events of its own now and then, and one arriving in the middle would end the drag.
    // A click moves the real pointer to where it clicks, as a user does: buttons count a click only
    // with the pointer over them, and what opens "at the mouse" opens there.
    void press (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttons = Mouse::left())
    {
        parkPointer();
        pressAt (component, position, buttons);
    }

    // Moves the held button to a position of the component (a drag step).
    void dragTo (juce::Component& component, juce::Point<int> position)
    {
        if (pressedWindow == nullptr)
            return;

        send (*pressedWindow, pressedWindow->getLocalPoint (&component, position).toFloat(), heldButtons);
        settle (20);
    }

    void release (juce::Component& component, juce::Point<int> position)
    {
        if (pressedWindow == nullptr)
            return;

        send (*pressedWindow, pressedWindow->getLocalPoint (&component, position).toFloat(), heldButtons.withoutMouseButtons());
        pressedWindow = nullptr;
        settle (60);
    }

    void click (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttons = Mouse::left())
    {
        if (! clickIfStillThere (component, position, buttons))
            ADD_FAILURE() << "the component to click went away";
    }

    // A click that reports, instead of failing, when its target went away while the pointer moved.
    bool clickIfStillThere (juce::Component& component, juce::Point<int> position,
                            juce::ModifierKeys buttons = Mouse::left())
    {
        const juce::Component::SafePointer<juce::Component> target (&component);
        movePointerTo (component.localPointToGlobal (position));
        if (target == nullptr)
            return false;

        pressAt (component, position, buttons);
        if (target != nullptr)
            release (component, position);
        else
            pressedWindow = nullptr;
        return true;
    }

    void click (juce::Component& component, juce::ModifierKeys buttons = Mouse::left())
    {
        click (component, component.getLocalBounds().getCentre(), buttons);
    }

    //==============================================================================
    // The keyboard. Returns whether a window of ours had the focus to take the key (whether anything
    // used it shows in what it did).
    bool key (const juce::KeyPress& keyPress)
    {
        auto* peer = focusedPeer();
        if (peer == nullptr)
            return false;

        juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
        peer->handleKeyPress (keyPress);
        juce::ModifierKeys::currentModifiers = {};
        settle (30);
        return true;
    }

    bool type (const juce::String& text)
    {
        bool reached = true;
        for (int i = 0; i < text.length(); ++i)
            reached = key (juce::KeyPress ((int) text[i], {}, text[i])) && reached;
        return reached;
    }

    //==============================================================================
    // Windows of ours on screen besides the plug-in's.
    static juce::Component* modalWindow() { return juce::Component::getCurrentlyModalComponent(); }
    static juce::AlertWindow* alert() { return dynamic_cast<juce::AlertWindow*> (modalWindow()); }
    static juce::CallOutBox* callOut() { return dynamic_cast<juce::CallOutBox*> (modalWindow()); }

    static juce::Component* menu()
    {
        auto* window = modalWindow();
        return window != nullptr && juce::String (typeid (*window).name()).contains ("MenuWindow") ? window : nullptr;
    }

    // Clicks the item of the open menu that shows the text. Returns false when there is none.
    bool chooseMenuItem (const juce::String& text)
    {
        auto* window = menu();
        if (window == nullptr)
            return false;

        // A menu ignores a release within its first quarter second, as a user would be too slow for.
        settle (300);

        for (auto* item : window->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return clickIfStillThere (*item, item->getLocalBounds().getCentre());

        return false;
    }

    // A menu closes itself when, for a moment, none of the process's windows seems to hold the
    // keyboard focus; on a busy display server that moment can fall between the menu opening and
    // the pointer reaching an item. Opens the menu again (at most three times) when that happened.
    bool openMenuAndChoose (const std::function<void()>& openMenu, const juce::String& text)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            openMenu();
            if (menu() == nullptr)
                continue;
            if (chooseMenuItem (text))
                return true;
            if (menu() != nullptr)
                return false; // the menu is open but has no such item
        }
        return false;
    }

    // Clicks the button of the open alert window that shows the text.
    bool pressAlertButton (const juce::String& text)
    {
        if (auto* window = alert())
            for (auto* child : window->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                {
                    click (*button);
                    return true;
                }

        return false;
    }

    //==============================================================================
    // Lets the message loop run; a window system leaves the focus with the host's window when no
    // window has it.
    void settle (int milliseconds = 100)
    {
        runMessageLoop (milliseconds);
        focusNewWindows();
        tellPlugInWindowItsFocus();

        // A menu or dialog of ours gone and nothing asked for the focus: the host's window has it.
        if (! anyWindowFocused())
            hostTakesFocus();
    }

    // The host's window takes the window system's focus (as when the user turns to the host).
    void hostTakesFocus()
    {
        if (auto* peer = hostWindow.getPeer(); peer != nullptr && ! peer->isFocused())
        {
            peer->grabFocus();
            runMessageLoop (30);
            tellPlugInWindowItsFocus();
        }
    }

    // Whether the plug-in's window has the window system's focus.
    bool plugInWindowFocused() const
    {
        auto* peer = plugInWindow.getPeer();
        return peer != nullptr && peer->isFocused();
    }

private:
    void pressAt (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttons)
    {
        auto& window = *component.getTopLevelComponent();
        pressedWindow = &window;
        heldButtons = buttons;
        const auto at = window.getLocalPoint (&component, position).toFloat();
        send (window, at, buttons.withoutMouseButtons());
        send (window, at, buttons);
        settle (30);
    }

    // Moves the real pointer, and lets the events it causes (leaving one window, entering another)
    // all be handled before any event of ours follows.
    void movePointerTo (juce::Point<int> screenPosition)
    {
        const auto from = juce::Desktop::getMousePosition();
        if (from == screenPosition)
            return;

        // Events come only where one of our windows is left or entered.
        const bool eventsExpected = isOverOurWindow (from) || isOverOurWindow (screenPosition);
        pointerWatch.events = 0;
        pointerWatch.lastEventMs = juce::Time::getMillisecondCounterHiRes();
        juce::Desktop::setMousePosition (screenPosition);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
        while (now() - start < 2000.0 && ((eventsExpected && pointerWatch.events == 0) || now() - pointerWatch.lastEventMs < 100.0))
            runMessageLoop (5);
    }

    static bool isOverOurWindow (juce::Point<int> screenPosition)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->getComponent().isVisible()
                                                                && peer->getBounds().contains (screenPosition))
                return true;
        return false;
    }

    // The real pointer to a corner of the screen that none of our windows covers.
    void parkPointer()
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        for (const auto corner : { screen.getBottomLeft() + juce::Point<int> (1, -2), screen.getTopRight() + juce::Point<int> (-2, 1),
                                   screen.getBottomRight() - juce::Point<int> (2, 2), screen.getTopLeft() + juce::Point<int> (1, 1) })
        {
            bool covered = false;
            for (const auto near : { corner, corner + juce::Point<int> (4, 4), corner - juce::Point<int> (4, 4),
                                     corner + juce::Point<int> (4, -4), corner + juce::Point<int> (-4, 4) })
                covered = covered || isOverOurWindow (near);

            if (! covered)
            {
                movePointerTo (corner);
                return;
            }
        }
    }

    struct PointerWatch final : juce::MouseListener
    {
        PointerWatch() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
        ~PointerWatch() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

        void mouseMove (const juce::MouseEvent& e) override { note (e); }
        void mouseEnter (const juce::MouseEvent& e) override { note (e); }
        void mouseExit (const juce::MouseEvent& e) override { note (e); }
        void note (const juce::MouseEvent&)
        {
            ++events;
            lastEventMs = juce::Time::getMillisecondCounterHiRes();
        }

        int events = 0;
        double lastEventMs = 0.0;
    };

    // An embedding host tells the plug-in's window when it gains or loses the window system's
    // focus (it does not learn it itself): told here each time the focus may have moved. Losing
    // it is told only once the message loop has run (a dialog opening has taken it by then).
    void tellPlugInWindowItsFocus (bool gainsOnly = false)
    {
        auto* peer = plugInWindow.getPeer();
        if (peer == nullptr)
            return;

        const bool focused = peer->isFocused();
        if (focused == plugInFocusTold || (gainsOnly && ! focused))
            return;

        plugInFocusTold = focused;
        if (focused)
            peer->handleFocusGain();
        else
            peer->handleFocusLoss();
    }

    void send (juce::Component& window, juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return;

        // The window system keeps these as its events say.
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        tellPlugInWindowItsFocus (true);
    }

    // A menu or dialog that opens has the window system's focus (a window manager gives it to a
    // dialog, and tells it; a menu takes it as it opens).
    void focusNewWindows()
    {
        focusedWindows.erase (std::remove_if (focusedWindows.begin(), focusedWindows.end(),
                                              [] (const auto& w) { return w == nullptr || ! w->isOnDesktop(); }),
                              focusedWindows.end());

        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            auto* window = peer != nullptr ? &peer->getComponent() : nullptr;
            if (window == nullptr || window == &plugInWindow || window == &hostWindow || ! window->isVisible()
                || std::any_of (focusedWindows.begin(), focusedWindows.end(), [window] (const auto& w) { return w == window; }))
                continue;

            focusedWindows.emplace_back (window);
            peer->grabFocus();
            if (dynamic_cast<juce::AlertWindow*> (window) != nullptr)
                peer->handleFocusGain();
        }
    }

    // The window of ours (not the host's) that has the window system's focus.
    juce::ComponentPeer* focusedPeer() const
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused()
                                                                && &peer->getComponent() != &hostWindow)
                return peer;
        return nullptr;
    }

    static bool anyWindowFocused()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
                return true;
        return false;
    }

    PointerWatch pointerWatch;
    juce::Component hostWindow;
    juce::Component plugInWindow;
    std::unique_ptr<ThudvaneAudioProcessorEditor> editor;
    juce::Component* pressedWindow = nullptr;
    juce::ModifierKeys heldButtons;
    bool plugInFocusTold = false;
    std::vector<juce::Component::SafePointer<juce::Component>> focusedWindows;
};
} // namespace Thudvane::Testing

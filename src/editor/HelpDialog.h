#pragma once

#include "ui/UiHost.h"

// The about and help dialog the top bar's "?" button opens: the logo, the version, a link to the
// online manual and, when the window offers a choice, the rendering engine for this computer.
//
// How the editor uses it: the "?" button's onClick calls
//     Thudvane::showHelpDialog (uiHost, *this, helpLogoImage);
// with the editor as owner and its 200-pixel-wide help logo (a null image shows no logo). The
// dialog stores a changed engine choice in the per-computer settings and applies it to the editor's
// window at once; nothing else in the editor changes.
namespace Thudvane
{
// The online manual's address, a build setting (THUDVANE_MANUAL_URL, https only).
extern const char* const kManualPageUrl;

// "Version:  " and the plug-in's version.
juce::String helpVersionText();

// The logo's height in the dialog, where it is 200 pixels wide: (height x 200) / width, at least 1;
// 0 for a null image.
int helpLogoHeight (const juce::Image& logo);

// What the dialog shows for a window offering engineCount rendering engines, with the stored
// engine choice rendererSetting (-1 automatic, 0, 1).
DialogRequest makeHelpDialogRequest (const juce::Image& logo, int engineCount, int rendererSetting);

// Opens the dialog for editor (its owner). On closing, for any button or Escape, a changed engine
// choice is written to the settings, applied and the editor repainted; "Open Manual" then opens
// kManualPageUrl in the browser.
void showHelpDialog (UiHost& uiHost, juce::Component& editor, const juce::Image& logo);
} // namespace Thudvane

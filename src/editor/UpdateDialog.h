#pragma once

#include "processor/UpdateChecker.h"
#include "ui/UiHost.h"

#include <functional>
#include <memory>

// The dialog that offers a newer version found by the background check: the installed and the
// latest version, the release notes, and three answers: open the download page, ask again later
// ("Skip for now", also Escape), or never offer this version again.
//
// How the editor uses it: the timer's automatic prompt and the "Update" button call
//     Thudvane::showUpdateDialog (uiHost, *this, processor.updateInfo,
//                                 [this] { updateButtonShown = false; updateButton.setVisible (false); resized(); });
// The callback runs only after "Skip this version", when the record already says no update is
// available, so the timer neither shows the button nor prompts again.
namespace Thudvane
{
// The dialog's message for the record: both versions, then the notes after a blank line if any.
juce::String updateDialogMessage (const UpdateChecker::Info& info);

// Where "Visit website" leads: the record's address, or kDownloadPageUrl when it has none.
juce::String updateDownloadAddress (const UpdateChecker::Info& info);

// Opens the dialog owned by owner. The dialog keeps its own reference to info. Does nothing when
// info is null.
void showUpdateDialog (UiHost& uiHost, juce::Component& owner, std::shared_ptr<UpdateChecker::Info> info,
                       std::function<void()> onVersionSkipped);
} // namespace Thudvane

/*
 * Turns a shared update record into a three-button dialog and acts on the answer later, in a
 * callback. Two helpers derive the message and the download address from the record. Skipping a
 * version changes that same record, so whoever else holds it sees the result.
 */
#include "editor/UpdateDialog.h"

namespace Thudvane
{
namespace
{
// Both differ from 0, the result of "Skip for now", so that answer matches neither branch below
// and changes nothing.
constexpr int kUpdateVisitResult = 1;
constexpr int kUpdateSkipVersionResult = 2;
} // namespace

juce::String updateDialogMessage (const UpdateChecker::Info& info)
{
    auto message = "A new version of THUDVANE is available.\n\nYou have " + info.currentVersion + ".  Latest is "
                 + info.latestVersion + ".";

    if (info.notes.isNotEmpty())
        message << "\n\n" << info.notes;

    return message;
}

juce::String updateDownloadAddress (const UpdateChecker::Info& info)
{
    return info.url.isNotEmpty() ? info.url : juce::String (kDownloadPageUrl);
}

void showUpdateDialog (UiHost& uiHost, juce::Component& owner, std::shared_ptr<UpdateChecker::Info> info,
                       std::function<void()> onVersionSkipped)
{
    if (info == nullptr)
        return;

    DialogRequest request;
    request.title = "Update available";
    request.message = updateDialogMessage (*info);
    request.icon = juce::MessageBoxIconType::NoIcon;
    request.buttons.push_back ({ "Visit website", kUpdateVisitResult, {} });
    request.buttons.push_back ({ "Skip for now", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
    request.buttons.push_back ({ "Skip this version", kUpdateSkipVersionResult, {} });

    // The callback holds uiHost by reference, so the host must still exist when an answer arrives.
    uiHost.showDialog (owner, std::move (request),
                       [&uiHost, info, onSkipped = std::move (onVersionSkipped)] (const DialogAnswer& answer)
                       {
                           if (answer.result == kUpdateSkipVersionResult)
                           {
                               // The version is stored before onSkipped runs, so the callback
                               // already finds the skip in effect.
                               UpdateChecker::setSkipVersion (info->latestVersion);
                               info->updateAvailable = false;

                               if (onSkipped)
                                   onSkipped();
                           }
                           else if (answer.result == kUpdateVisitResult)
                           {
                               // The address is read from the record at the click, while the
                               // message was fixed on opening.
                               uiHost.openUrl (juce::URL (updateDownloadAddress (*info)));
                           }
                       });
}
} // namespace Thudvane

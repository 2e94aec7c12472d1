#pragma once
// The main application's login item, as the system's login-item service reports and changes it.
// On the simulated Mac it is the state's "loginItem": "status" (one of the Status names below;
// absent or anything else reads as disabled), "needsApproval" (true: registering leaves the item
// waiting for the user's approval), "registerFails" and "unregisterFails" (true: the call is
// refused with EPERM and nothing changes) and "settingsOpened" (how often the Login Items pane
// of System Settings was opened).
#include <string>

namespace platform::loginitem {

enum class Status { disabled, enabled, requiresApproval, notFound };

Status status();
// Adds the item to the login items (status enabled, or requiresApproval on a machine that wants
// the user's approval); 0, or an errno when the service refuses.
int registerApp();
// Takes the item off the login items (status disabled); 0, or an errno when the service refuses.
int unregister();
// Opens the Login Items pane of System Settings.
void openSystemSettingsLoginItems();
// The service's description of a refusal.
std::string errorText(int error);

}  // namespace platform::loginitem

#pragma once
// The main application's login item (the service that opens it at login), over the simulated
// Mac's "loginItem" state. register and unregister answer the system's error text when the
// service refuses, and change nothing then; a status the state does not name reads as
// notRegistered.
#include <optional>
#include <string>

namespace platform::loginitem {

enum class Status { notRegistered, enabled, requiresApproval, notFound };

Status status();
// nullopt on success, else the service's localized description of the failure. A machine that
// wants the user's approval answers success and leaves the status at requiresApproval.
std::optional<std::string> registerApp();
std::optional<std::string> unregisterApp();
// Opens the Login Items pane of System Settings (the simulated Mac counts the openings).
void openSystemSettingsLoginItems();

// The state's names for the statuses: "notRegistered", "enabled", "requiresApproval",
// "notFound".
const char* raw(Status status);

}  // namespace platform::loginitem

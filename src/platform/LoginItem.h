#pragma once
// The main application's login item, as the system's login-item service reports and changes it.
// On the simulated Mac it is the state's "loginItem": "status" (one of the Status names below;
// absent or anything else reads as disabled) and "unregisterFails" (true: unregister() is
// refused and nothing changes).
namespace platform::loginitem {

enum class Status { disabled, enabled, requiresApproval, notFound };

Status status();
// Takes the item off the login items (status disabled); 0, or an errno when the service refuses.
int unregister();

}  // namespace platform::loginitem

#pragma once
// The Dock's private auto-hide switch in ApplicationServices, looked up once per process
// (thread-safe) and kept, found or not.
#include "platform/Forms.h"
#include "platform/Loader.h"

namespace CoreDock {

platform::loader::Library* handle();
platform::forms::CoreDockSetAutoHideEnabled setAutoHide();
platform::forms::CoreDockGetAutoHideEnabled getAutoHide();

}  // namespace CoreDock

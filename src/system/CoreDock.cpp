/*
 * Resolves the two Dock functions on first use; each getter opens the library through handle(), so
 * no set-up call is needed.
 */
#include "system/CoreDock.h"

namespace CoreDock {

namespace forms = platform::forms;

platform::loader::Library* handle() {
    static platform::loader::Library* const library =
        platform::loader::open(forms::kApplicationServicesPath, RTLD_NOW);
    return library;
}

forms::CoreDockSetAutoHideEnabled setAutoHide() {
    // The cast is unchecked: the function type must match the real signature, or calling through
    // it is undefined.
    static const auto fn = reinterpret_cast<forms::CoreDockSetAutoHideEnabled>(
        platform::loader::symbol(handle(), forms::kCoreDockSetAutoHideEnabled));
    return fn;
}

forms::CoreDockGetAutoHideEnabled getAutoHide() {
    static const auto fn = reinterpret_cast<forms::CoreDockGetAutoHideEnabled>(
        platform::loader::symbol(handle(), forms::kCoreDockGetAutoHideEnabled));
    return fn;
}

}  // namespace CoreDock

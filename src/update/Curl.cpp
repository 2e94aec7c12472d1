/*
 * Loads libcurl at run time and fills a table of the calls the updater uses. The table is handed
 * out only when every symbol was found and the global initialisation succeeded, so a caller with a
 * non-null pointer need not check single entries.
 */
#include "update/Curl.h"

#include <dlfcn.h>

namespace update::curl {
namespace {

// The library's run-time name; the development package's link name may be missing.
constexpr const char* kLibrary = "libcurl.so.4";

// F is deduced from the slot, so each symbol gets the type declared in Api.
template <typename F>
bool bind(void* library, F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

const Api* open() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Api a;
    // Stops at the first missing symbol; global_init is called only when all are bound.
    const bool whole = bind(library, a.global_init, "curl_global_init") &&
                       bind(library, a.easy_init, "curl_easy_init") &&
                       bind(library, a.easy_setopt, "curl_easy_setopt") &&
                       bind(library, a.easy_getinfo, "curl_easy_getinfo") &&
                       bind(library, a.easy_cleanup, "curl_easy_cleanup") &&
                       bind(library, a.easy_strerror, "curl_easy_strerror") &&
                       bind(library, a.multi_init, "curl_multi_init") &&
                       bind(library, a.multi_setopt, "curl_multi_setopt") &&
                       bind(library, a.multi_add_handle, "curl_multi_add_handle") &&
                       bind(library, a.multi_remove_handle, "curl_multi_remove_handle") &&
                       bind(library, a.multi_socket_action, "curl_multi_socket_action") &&
                       bind(library, a.multi_info_read, "curl_multi_info_read") &&
                       bind(library, a.multi_cleanup, "curl_multi_cleanup");
    // Before the first handle anywhere in the process; never undone.
    if (!whole || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &a;
}

}  // namespace

// The static is initialised once, even with several threads calling. A failure is kept too: later
// calls answer nullptr without trying again.
const Api* api() {
    static const Api* const opened = open();
    return opened;
}

}  // namespace update::curl

#pragma once
// libcurl, opened on the first transfer instead of linked. Linked, the library and the score of
// libraries it brings cost the application some 5 MB of resident memory from launch, for a client
// that first runs half a minute later and then for a moment every few hours. The types and
// constants are the library's own header's; only the calls go through here.
#include <curl/curl.h>

namespace update::curl {

struct Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

// The library, opened and initialised once per process on first use, and kept for the process;
// nullptr when it cannot be opened or lacks a call (the client then fails every transfer).
const Api* api();
// The library, once api() has answered it.
inline const Api& lib() {
    return *api();
}

}  // namespace update::curl

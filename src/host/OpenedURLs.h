#pragma once
// The URLs the system was asked to open, in "openedURLs": the `open` tool's stand-in and the
// workspace both note them here. Kept apart from the tool stand-ins so that the application,
// which only opens URLs, links none of them.
#include <string>

namespace host::openedurls {

// Notes a URL, after those before it.
void record(const std::string& url);

}  // namespace host::openedurls

/*
 * Appends each URL to a list in the shared state, first replacing a value that is no array.
 */
#include "host/OpenedURLs.h"

#include "host/State.h"

namespace host::openedurls {

void record(const std::string& url) {
    host::update([&](Json& state) {
        Json& opened = state["openedURLs"];
        if (!opened.is_array()) opened = Json::array();
        opened.push_back(url);
    });
}

}  // namespace host::openedurls

#include "host/Frameworks.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

namespace host::frameworks {

const std::vector<Framework>& all() {
    // Allocated and never freed, so pointers handed out by find stay valid even while static
    // objects are destroyed at exit.
    static const std::vector<Framework>* table = new std::vector<Framework>{
        displayServices(),
        mediaAccessibility(),
        coreBrightness(),
        osd(),
        applicationServices(),
    };
    return *table;
}

const Framework* find(std::string_view path) {
    for (const Framework& framework : all())
        if (framework.path == path) return &framework;
    return nullptr;
}

void* symbol(const Framework& framework, std::string_view name) {
    for (const Symbol& s : framework.symbols)
        if (s.name == name) return s.address;
    return nullptr;
}

void guarded(const char* name, void (*body)(void*), void* context) {
    static std::atomic<bool> told{false};
    std::string why;  // a copy: the exception is gone once its handler ends
    try {
        body(context);
        return;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "unknown error";
    }
    // exchange lets just one thread see false, so two simultaneous failures still print one line.
    if (!told.exchange(true))
        std::fprintf(stderr, "mirl-host: stand-in %s failed: %s\n", name, why.c_str());
}

}  // namespace host::frameworks

/*
 * Follows dlopen and dlsym over the host's table of frameworks. open() finds the framework, loads
 * its classes and returns its one handle, through which symbol() looks names up. Missing marks are
 * asked for on each lookup, so a symbol marked later also disappears from handles already open.
 */
#include "platform/Loader.h"

#include <atomic>
#include <string>
#include <vector>

#include "host/Frameworks.h"
#include "host/State.h"
#include "platform/ObjCRuntime.h"

namespace platform::loader {

struct Library {
    const host::frameworks::Framework* framework;
};

namespace {

std::atomic<long> opens{0};
std::atomic<long> symbols{0};

// One handle per stand-in, as dlopen gives the same handle for every open of one library.
Library* handleFor(const host::frameworks::Framework* framework) {
    // Filled once and never resized, so the pointers handed out stay valid.
    static std::vector<Library>* handles = [] {
        auto* v = new std::vector<Library>;
        for (const auto& f : host::frameworks::all()) v->push_back({&f});
        return v;
    }();
    for (Library& library : *handles)
        if (library.framework == framework) return &library;
    return nullptr;
}

}  // namespace

Library* open(const char* path, int mode) {
    // Counted before any check, so failed calls count too.
    ++opens;
    // dlopen needs one of the two binding modes.
    if (!path || (mode & (RTLD_LAZY | RTLD_NOW)) == 0) return nullptr;
    const auto* framework = host::frameworks::find(path);
    if (!framework) return nullptr;
    if (host::isMissing("frameworks", path)) return nullptr;
    objc::runtime::loadClasses(*framework);
    return handleFor(framework);
}

void* symbol(Library* library, const char* name) {
    ++symbols;
    if (!library || !name) return nullptr;
    void* address = host::frameworks::symbol(*library->framework, name);
    if (!address || host::isMissing("symbols", name)) return nullptr;
    return address;
}

void* globalSymbol(const char* name) {
    // Shares the counter with symbol().
    ++symbols;
    if (!name || host::isMissing("symbols", name)) return nullptr;
    for (const auto& framework : host::frameworks::all()) {
        void* address = host::frameworks::symbol(framework, name);
        // A framework marked missing is passed over and the search goes on, so a later one can
        // still supply the name.
        if (address && !host::isMissing("frameworks", std::string(framework.path))) return address;
    }
    return nullptr;
}

Counts counts() {
    return {opens.load(), symbols.load()};
}

}  // namespace platform::loader

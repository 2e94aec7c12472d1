#pragma once
// The simulated Mac's stand-in frameworks, each at the exact path the system keeps it
// (platform/Forms.h): the C functions it exports and the object classes it loads. Adding a
// framework is one entry in Frameworks.cpp (and a source for its functions, when it has any).
#include <string_view>
#include <vector>

#include "platform/Forms.h"
#include "platform/ObjC.h"

namespace host::frameworks {

struct Symbol {
    std::string_view name;
    void* address;
};

struct Method {
    std::string_view selector;
    platform::objc::IMP implementation;
};

struct ClassDef {
    std::string_view name;
    std::string_view superclass;  // loaded before this class, or always present ("NSObject")
    std::vector<Method> methods;
};

struct Framework {
    std::string_view path;
    std::vector<Symbol> symbols;
    std::vector<ClassDef> classes;
};

// Every stand-in; the vector and its elements live for the whole process.
const std::vector<Framework>& all();
// nullptr unless `path` is exactly a stand-in's path.
const Framework* find(std::string_view path);
// nullptr when the framework does not export `name`.
void* symbol(const Framework& framework, std::string_view name);

// The stand-ins with something to export, one source each.
Framework displayServices();
Framework mediaAccessibility();
Framework coreBrightness();
Framework applicationServices();
Framework osd();

// Runs a stand-in's body: a stand-in is the operating system to its caller, so nothing may
// escape it. The first failure of the process is told on stderr.
void guarded(const char* name, void (*body)(void*), void* context);
template <typename F>
void guarded(const char* name, F body) {
    guarded(
        name, [](void* f) { (*static_cast<F*>(f))(); }, &body);
}

}  // namespace host::frameworks

/*
 * Keeps one process-wide table of classes, interned selectors and instances, and answers lookups
 * against it. Classes enter through loadClasses; callers then go from a name to a Class, from that
 * to an instance, and from instance and selector to an IMP. The handles given out are raw pointers
 * into heap objects the table owns and never erases, so they stay valid as it grows. One mutex
 * guards the containers, while the call counters are atomics outside it.
 */
#include "platform/ObjC.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/State.h"
#include "platform/ObjCRuntime.h"

namespace platform::objc {

struct SelectorName {
    std::string name;
};

struct ClassInfo {
    std::string name;
    Class superclass = nullptr;
    // Keyed by the selector's address, not its text, so a lookup works only with a SEL that came
    // from intern().
    std::map<SEL, IMP> methods;
};

struct Object {
    Class isa;
};

namespace {

struct Runtime {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
    std::map<std::string, std::unique_ptr<SelectorName>, std::less<>> selectors;
    // Instances are never released; keeping them here ties their lifetime to the runtime's.
    std::vector<std::unique_ptr<Object>> objects;

    Runtime() {
        auto root = std::make_unique<ClassInfo>();
        root->name = "NSObject";
        classes.emplace(root->name, std::move(root));
    }

    // The caller must hold the mutex. It is not recursive, which is why loadClasses calls this and
    // not selectorFromString.
    SEL intern(std::string_view name) {
        auto it = selectors.find(name);
        if (it == selectors.end())
            it = selectors
                     .emplace(std::string(name),
                              std::make_unique<SelectorName>(SelectorName{std::string(name)}))
                     .first;
        return it->second.get();
    }
};

Runtime& theRuntime() {
    static Runtime* r = new Runtime;  // never destroyed: classes are looked up during exit too
    return *r;
}

std::atomic<long> classLookups{0};
std::atomic<long> allocs{0};
std::atomic<long> respondsTo{0};
std::atomic<long> methodLookups{0};

// The method the receiver's class (or an ancestor) gives `selector`, unless the simulated Mac
// marks the selector missing.
IMP lookup(Id receiver, SEL selector) {
    if (!receiver || !selector) return nullptr;
    IMP found = nullptr;
    {
        Runtime& r = theRuntime();
        std::lock_guard lock(r.mutex);
        // The nearest class wins: a method found on the receiver's own class hides an ancestor's.
        for (Class cls = receiver->isa; cls && !found; cls = cls->superclass) {
            auto it = cls->methods.find(selector);
            if (it != cls->methods.end()) found = it->second;
        }
    }
    // Asked after the lock is released, and only for a method that exists. A missing mark hides
    // the method without removing it from the class.
    if (found && host::isMissing("selectors", selector->name)) return nullptr;
    return found;
}

}  // namespace

Class getClass(const char* name) {
    ++classLookups;
    if (!name) return nullptr;
    Class cls = nullptr;
    {
        Runtime& r = theRuntime();
        std::lock_guard lock(r.mutex);
        auto it = r.classes.find(std::string_view(name));
        if (it != r.classes.end()) cls = it->second.get();
    }
    if (cls && host::isMissing("classes", name)) return nullptr;
    return cls;
}

// A class counts as a subclass of itself. Missing marks are not consulted here.
bool isSubclassOf(Class cls, const char* ancestorName) {
    if (!ancestorName) return false;
    for (; cls; cls = cls->superclass)
        if (cls->name == ancestorName) return true;
    return false;
}

Id allocInit(Class cls) {
    if (!cls) return nullptr;
    ++allocs;
    Runtime& r = theRuntime();
    std::lock_guard lock(r.mutex);
    r.objects.push_back(std::make_unique<Object>(Object{cls}));
    return r.objects.back().get();
}

SEL selectorFromString(const char* name) {
    if (!name) return nullptr;
    Runtime& r = theRuntime();
    std::lock_guard lock(r.mutex);
    return r.intern(name);
}

bool respondsToSelector(Id receiver, SEL selector) {
    ++respondsTo;
    return lookup(receiver, selector) != nullptr;
}

IMP methodForSelector(Id receiver, SEL selector) {
    ++methodLookups;
    return lookup(receiver, selector);
}

Counts counts() {
    // Four separate loads, so calls running on other threads may show in some counts and not
    // others.
    return {classLookups.load(), allocs.load(), respondsTo.load(), methodLookups.load()};
}

namespace runtime {

void loadClasses(const host::frameworks::Framework& framework) {
    Runtime& r = theRuntime();
    std::lock_guard lock(r.mutex);
    for (const auto& def : framework.classes) {
        // Replacing a loaded class would free the ClassInfo that existing Class and isa pointers
        // refer to.
        if (r.classes.find(def.name) != r.classes.end()) continue;
        auto cls = std::make_unique<ClassInfo>();
        cls->name = std::string(def.name);
        // A superclass is found only if loaded earlier, by a previous call or further up this
        // list; otherwise the chain ends at this class.
        auto super = r.classes.find(def.superclass);
        cls->superclass = super == r.classes.end() ? nullptr : super->second.get();
        for (const auto& method : def.methods)
            cls->methods.emplace(r.intern(method.selector), method.implementation);
        r.classes.emplace(cls->name, std::move(cls));
    }
}

}  // namespace runtime
}  // namespace platform::objc

#pragma once
// Dynamic loading with the dlopen contract: open a library by its exact path, look a symbol up
// by name, nullptr for either when it is not there. On this platform the libraries are the
// simulated Mac's stand-in frameworks; the host can mark a framework or a symbol missing.
#include <dlfcn.h>

namespace platform::loader {

struct Library;

// mode takes RTLD_NOW / RTLD_LAZY as dlopen does.
Library* open(const char* path, int mode);
void* symbol(Library* library, const char* name);
// dlsym(RTLD_DEFAULT, name): the symbol in any library the process has, opened or not.
void* globalSymbol(const char* name);

// How many open() and symbol() calls this process made: tests prove lookups happen once.
struct Counts {
    long opens = 0;
    long symbols = 0;
};
Counts counts();

}  // namespace platform::loader

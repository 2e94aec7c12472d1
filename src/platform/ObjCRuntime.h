#pragma once
// How the loader puts a stand-in framework's classes into the object runtime (this platform's
// side of ObjC.h, not for callers outside the platform layer).
#include "host/Frameworks.h"

namespace platform::objc::runtime {

// Loads the framework's classes that are not loaded yet; loaded classes stay for the process.
void loadClasses(const host::frameworks::Framework& framework);

}  // namespace platform::objc::runtime

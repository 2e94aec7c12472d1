#pragma once
// The process's memory towards the system. Never fails; a no-op where the C library has no way
// to do it.
namespace platform::memory {

// Hands the free pages of the heap back to the system (the C library keeps freed memory for
// reuse otherwise), so the resident size after a burst of building and painting is what stays
// in use. Takes a few milliseconds; call it at quiet moments, not per frame.
void releaseFreePages();

}  // namespace platform::memory

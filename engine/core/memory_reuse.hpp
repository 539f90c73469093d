#pragma once
// How the process's allocator treats large blocks of memory once freed.

namespace engine {

// Lets the C library keep large freed blocks (up to some tens of megabytes) for reuse rather
// than handing them back to the system at once. Bulk map edits allocate and free lists of
// megabytes each time, and the system's fresh pages cost more than the copying itself.
// Process-wide; does nothing where the C library offers no such setting.
void keep_freed_memory_for_reuse();

}  // namespace engine

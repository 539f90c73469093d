#include "engine/core/memory_reuse.hpp"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__)
    constexpr int heap_below = 32 << 20;     // blocks smaller than this come from the heap
    constexpr int kept_free_top = 64 << 20;  // free memory at the heap's top kept up to this
    mallopt(M_MMAP_THRESHOLD, heap_below);
    mallopt(M_TRIM_THRESHOLD, kept_free_top);
#endif
}

}  // namespace engine

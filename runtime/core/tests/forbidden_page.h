// A page of memory that every read faults on, for tests of the fault traps.
#pragma once

#include <sys/mman.h>

// The page (mapped once, without access rights).
inline const volatile unsigned char* forbidden_page() {
    static void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<const volatile unsigned char*>(page);
}

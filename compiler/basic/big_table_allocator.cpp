// Mappings for the big tables of a phase, and the mappings kept for reuse.
#include "compiler/basic/big_table_allocator.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace {

constexpr size_t STRETCH = size_t(2) << 20; // one huge page
constexpr size_t SPARE_LIMIT = size_t(64) << 20;

// A mapping kept for reuse: its first bytes hold its size and the next one.
struct spare_room {
    spare_room* next;
    size_t bytes;
};
spare_room* spares = nullptr;
size_t spare_count = 0;
size_t spare_bytes = 0;

constexpr size_t mapped_bytes(size_t bytes) {
    return (bytes + STRETCH - 1) & ~(STRETCH - 1);
}

// A fresh mapping of `bytes` (a multiple of 2 MiB) on a 2 MiB boundary, advised to huge
// pages before its first touch; null when the system has none.
void* map_stretches(size_t bytes) {
    void* room = map_on_huge_page_boundary(bytes);
#ifdef MADV_HUGEPAGE
    if (room != nullptr) (void)madvise(room, bytes, MADV_HUGEPAGE);
#endif
    return room;
}

// A kept mapping of `mapped` bytes, taken out of the kept ones; none when there is none.
void* take_spare(size_t mapped) {
    for (spare_room** link = &spares; *link != nullptr; link = &(*link)->next) {
        if ((*link)->bytes != mapped) continue;
        spare_room* spare = *link;
        *link = spare->next;
        --spare_count;
        spare_bytes -= mapped;
        return spare;
    }
    return nullptr;
}

} // namespace

void* map_on_huge_page_boundary(size_t bytes) noexcept {
    void* p = mmap(nullptr, bytes + STRETCH, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = (start + STRETCH - 1) & ~(uintptr_t(STRETCH) - 1);
    if (aligned > start) munmap(p, aligned - start);
    uintptr_t end = start + bytes + STRETCH;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    return reinterpret_cast<void*>(aligned);
}

void* big_table_take(size_t bytes) {
    if (!BIG_TABLE_MAPPINGS || bytes < BIG_TABLE_SMALLEST_MAPPED) return ::operator new(bytes);
    if (bytes > size_t(-1) - STRETCH) throw std::bad_alloc();
    size_t mapped = mapped_bytes(bytes);
    if (void* spare = take_spare(mapped)) return spare;
    void* room = map_stretches(mapped);
    if (room == nullptr) throw std::bad_alloc();
    return room;
}

void big_table_give_back(void* room, size_t bytes) noexcept {
    if (room == nullptr) return;
    if (!BIG_TABLE_MAPPINGS || bytes < BIG_TABLE_SMALLEST_MAPPED) {
        ::operator delete(room);
        return;
    }
    size_t mapped = mapped_bytes(bytes);
    if (spare_bytes + mapped > SPARE_LIMIT) {
        munmap(room, mapped);
        return;
    }
    auto* spare = static_cast<spare_room*>(room);
    spare->next = spares;
    spare->bytes = mapped;
    spares = spare;
    ++spare_count;
    spare_bytes += mapped;
}

size_t big_table_room_bytes(size_t bytes) noexcept {
    if (!BIG_TABLE_MAPPINGS || bytes < BIG_TABLE_SMALLEST_MAPPED || bytes > size_t(-1) - STRETCH)
        return bytes;
    return mapped_bytes(bytes);
}

void* big_table_grow(void* room, size_t old_bytes, size_t new_bytes) {
    if (room == nullptr) return big_table_take(new_bytes);
    bool mapped = BIG_TABLE_MAPPINGS && old_bytes >= BIG_TABLE_SMALLEST_MAPPED;
    if (mapped && new_bytes > size_t(-1) - STRETCH) throw std::bad_alloc();
    if (mapped && mapped_bytes(new_bytes) == mapped_bytes(old_bytes))
        return room; // the mapping holds the new size already
    // A kept mapping of the new size takes the old room's pages in front instead of a copy
    // of its bytes: its own front pages move to a place of their own and are kept in turn,
    // as the old room would have been. A fresh mapping is copied into as by a vector, so
    // that every kept mapping stays one whose pages were all touched.
    void* spare = mapped ? take_spare(mapped_bytes(new_bytes)) : nullptr;
    if (spare != nullptr) {
        size_t moved = mapped_bytes(old_bytes);
        void* aside = map_on_huge_page_boundary(moved);
        if (aside != nullptr) {
            bool front_aside =
                mremap(spare, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, aside) != MAP_FAILED;
            if (front_aside &&
                mremap(room, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, spare) != MAP_FAILED) {
                big_table_give_back(aside, moved);
                return spare;
            }
            if (front_aside &&
                mremap(aside, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, spare) == MAP_FAILED) {
                // The front of the kept mapping stays empty: fresh pages fill it before the copy.
                munmap(aside, moved);
                if (mmap(spare, moved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                         0) == MAP_FAILED) {
                    munmap(spare, mapped_bytes(new_bytes));
                    throw std::bad_alloc();
                }
            } else if (!front_aside) {
                munmap(aside, moved);
            }
        }
    }
    void* grown = spare != nullptr ? spare : big_table_take(new_bytes);
    std::memcpy(grown, room, old_bytes);
    big_table_give_back(room, old_bytes);
    return grown;
}

size_t big_table_spare_count() {
    return spare_count;
}

size_t big_table_spare_bytes() {
    return spare_bytes;
}

void big_table_release_spares() noexcept {
    while (spare_room* spare = spares) {
        spares = spare->next;
        munmap(spare, spare->bytes);
    }
    spare_count = 0;
    spare_bytes = 0;
}

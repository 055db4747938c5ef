// Storage for the big tables of a phase: open tables and arrays of many entries that are
// read in no order (the registry's same-text index, its owner and slot sets, its list of
// entries). A request of 1 MiB or more gets a mapping of its own, on a 2 MiB boundary and
// advised to be backed by huge pages, so that the table's scattered reads rarely miss the
// TLB; a mapping given back is kept (up to 64 MiB of them in all) for the next request of
// its size, so that a compilation after another does not fault it in again. Smaller
// requests go to the system allocator, and so does every request under the address
// sanitizer.
//
// The storage is the process's, not a compiler heap's: a table may outlive the release
// of any heap. Like the compiler heap it is unlocked: the compiler runs single-threaded
// under the process lock.
#pragma once

#include <cstddef>
#include <new>

// Maps `bytes` (a multiple of 2 MiB) of fresh memory, all zero, on a 2 MiB boundary, or
// returns null. The compiler heap's chunks come from here too.
void* map_on_huge_page_boundary(size_t bytes) noexcept;
// Room for `bytes` bytes, not zeroed; throws std::bad_alloc when the system has none.
void* big_table_take(size_t bytes);
// Gives back room that big_table_take gave for `bytes` bytes.
void big_table_give_back(void* room, size_t bytes) noexcept;
// The smallest request that gets a mapping of its own.
constexpr size_t BIG_TABLE_SMALLEST_MAPPED = size_t(1) << 20;
// Whether big requests get mappings of their own in this build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool BIG_TABLE_MAPPINGS = false;
#else
constexpr bool BIG_TABLE_MAPPINGS = true;
#endif
// Number of mappings kept for reuse, and their bytes (for tests).
size_t big_table_spare_count();
size_t big_table_spare_bytes();
// Unmaps every mapping kept for reuse.
void big_table_release_spares() noexcept;

// A standard allocator over big_table_take, for the containers of such tables.
template <typename T>
struct big_table_allocator {
    using value_type = T;
    big_table_allocator() noexcept = default;
    template <typename U>
    big_table_allocator(const big_table_allocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(big_table_take(n * sizeof(T)));
    }
    void deallocate(T* room, size_t n) noexcept { big_table_give_back(room, n * sizeof(T)); }
    template <typename U>
    bool operator==(const big_table_allocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const big_table_allocator<U>&) const noexcept {
        return false;
    }
};

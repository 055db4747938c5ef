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
#include <type_traits>
#include <utility>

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
// Room for `new_bytes` bytes (more than `old_bytes`) whose first `old_bytes` bytes hold
// what `room`, which big_table_take gave for `old_bytes`, held; `room` is given back. A
// mapped room growing into a kept mapping does not copy its bytes: its pages are moved to
// the front of that mapping, and the pages they replace are kept for reuse in their place.
// Throws std::bad_alloc when the system has no room (and `room` stays as it was).
void* big_table_grow(void* room, size_t old_bytes, size_t new_bytes);
// The bytes that a request of `bytes` really gets (a mapping is whole stretches of 2 MiB):
// a holder may use them all and give them back under that size.
size_t big_table_room_bytes(size_t bytes) noexcept;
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

// A growing array of plain records over big_table_grow, for an array of many entries that
// grows by appending: growing moves the pages of a big array instead of copying it.
template <typename T>
class big_table_array {
    static_assert(std::is_trivially_copyable<T>::value, "the records are moved as bytes");

public:
    big_table_array() noexcept = default;
    ~big_table_array() { release(); }
    big_table_array(const big_table_array&) = delete;
    big_table_array& operator=(const big_table_array&) = delete;
    big_table_array(big_table_array&& other) noexcept { swap(other); }
    big_table_array& operator=(big_table_array&& other) noexcept {
        if (this != &other) {
            release();
            swap(other);
        }
        return *this;
    }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t capacity() const noexcept { return capacity_; }
    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    T& operator[](size_t i) noexcept { return data_[i]; }
    const T& operator[](size_t i) const noexcept { return data_[i]; }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    T& back() noexcept { return data_[size_ - 1]; }

    void push_back(const T& record) {
        if (size_ == capacity_) grow();
        data_[size_++] = record;
    }
    // Empties the array and gives its room back.
    void release() noexcept {
        if (data_ != nullptr) big_table_give_back(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    void swap(big_table_array& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    [[gnu::noinline]] void grow() {
        size_t wanted = capacity_ == 0 ? 64 : 2 * capacity_;
        if (wanted > size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        // The whole room the request gets (a mapping's last stretch included).
        size_t bytes = big_table_room_bytes(wanted * sizeof(T));
        size_t capacity = bytes / sizeof(T);
        if (BIG_TABLE_MAPPINGS && capacity_ * sizeof(T) >= BIG_TABLE_SMALLEST_MAPPED) {
            data_ = static_cast<T*>(big_table_grow(data_, capacity_ * sizeof(T), capacity * sizeof(T)));
        } else {
            // A small array is copied record by record, as a vector does.
            T* grown = static_cast<T*>(big_table_take(capacity * sizeof(T)));
            for (size_t i = 0; i < size_; ++i)
                grown[i] = data_[i];
            if (data_ != nullptr) big_table_give_back(data_, capacity_ * sizeof(T));
            data_ = grown;
        }
        capacity_ = capacity;
    }
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

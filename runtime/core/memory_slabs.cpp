// Slabs of the memory manager: the small pieces of a large decoded value are carved from
// 1 MiB blocks instead of being blocks of malloc each with an entry in the allocation list, so
// that a list element costs its own octets; and each world's value slab, from which the small
// pieces of its decodes are carved one after the other while every value carved from it before
// has been freed. Every road that frees a piece (the free walk, the world's block release, the
// process free) asks the slab map first.
#include <cstring>

#include <sys/mman.h>

#include "runtime/core/memory_internal.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

unsigned char* volatile vyr_slab_map = nullptr;

namespace {

uint64_t live_slabs = 0;

// A value slab whose world ended with every piece of it freed, kept for the next world that
// makes one (so that a world made for a few decodes costs no mapping); not counted as live.
VyrMmSlab* spare_value_slab = nullptr;

constexpr size_t MAP_OCTETS = size_t(1) << (MM_SLAB_ADDRESS_BITS - MM_SLAB_SHIFT - 3);

// The map, made on first use: address space that the system backs only where a bit is set.
unsigned char* slab_map() {
    unsigned char* map = vyr_slab_map;
    if (map)
        return map;
    void* made = mmap(nullptr, MAP_OCTETS, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (made == MAP_FAILED)
        return nullptr;
    unsigned char* expected = nullptr;
    if (!__atomic_compare_exchange_n(&vyr_slab_map, &expected, static_cast<unsigned char*>(made), false,
                                     __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        munmap(made, MAP_OCTETS);
        return expected;
    }
    return static_cast<unsigned char*>(made);
}

void set_slab_bit(unsigned char* map, uintptr_t slab, bool on) {
    uintptr_t n = slab >> MM_SLAB_SHIFT;
    auto bit = static_cast<unsigned char>(1u << (n & 7));
    if (on)
        __atomic_fetch_or(&map[n >> 3], bit, __ATOMIC_RELEASE);
    else
        __atomic_fetch_and(&map[n >> 3], static_cast<unsigned char>(~bit), __ATOMIC_RELEASE);
}

// A new slab, aligned to its size, its header set for a decode under way; null when the
// system gives none (or gives one above the map's addresses).
VyrMmSlab* new_slab() {
    unsigned char* map = slab_map();
    if (!map)
        return nullptr;
    void* raw = mmap(nullptr, 2 * MM_SLAB_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    uintptr_t start = (uintptr_t(raw) + MM_SLAB_SIZE - 1) & ~(MM_SLAB_SIZE - 1);
    if (start != uintptr_t(raw))
        munmap(raw, start - uintptr_t(raw));
    uintptr_t end = uintptr_t(raw) + 2 * MM_SLAB_SIZE;
    if (end != start + MM_SLAB_SIZE)
        munmap(reinterpret_cast<void*>(start + MM_SLAB_SIZE), end - start - MM_SLAB_SIZE);
    if (start >> MM_SLAB_ADDRESS_BITS) {
        munmap(reinterpret_cast<void*>(start), MM_SLAB_SIZE);
        return nullptr;
    }
    auto* slab = reinterpret_cast<VyrMmSlab*>(start);
    slab->live = MM_SLAB_OPEN;
    slab->carved = 0;
    slab->next = nullptr;
    slab->spare = 0;
#ifdef __SANITIZE_ADDRESS__
    __asan_poison_memory_region(reinterpret_cast<unsigned char*>(start) + sizeof(VyrMmSlab),
                                MM_SLAB_SIZE - sizeof(VyrMmSlab));
#endif
    set_slab_bit(map, start, true);
    __atomic_add_fetch(&live_slabs, 1, __ATOMIC_RELAXED);
    return slab;
}

// Gives a slab back: its bit first, so that no later block at its addresses is taken for it.
void release_slab(VyrMmSlab* slab) {
    set_slab_bit(vyr_slab_map, uintptr_t(slab), false);
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(slab, MM_SLAB_SIZE);
#endif
    munmap(slab, MM_SLAB_SIZE);
    __atomic_sub_fetch(&live_slabs, 1, __ATOMIC_RELAXED);
}

void forget_slabs(VyrMemoryState& mm) {
    mm.slabs = nullptr;
    mm.slabCursor = mm.slabEnd = nullptr;
}

// Poisons the carving room of a slab, whose pieces are all freed, for the address sanitizer.
void poison_room(VyrMmSlab* slab) {
#ifdef __SANITIZE_ADDRESS__
    __asan_poison_memory_region(reinterpret_cast<unsigned char*>(slab) + sizeof(VyrMmSlab),
                                MM_SLAB_SIZE - sizeof(VyrMmSlab));
#else
    (void)slab;
#endif
}

// The spare value slab, or a new slab; null when the system gives none.
VyrMmSlab* take_value_slab() {
    VyrMmSlab* slab = __atomic_exchange_n(&spare_value_slab, nullptr, __ATOMIC_ACQ_REL);
    if (!slab)
        return new_slab();
    slab->live = MM_SLAB_OPEN;
    slab->carved = 0;
    slab->next = nullptr;
    __atomic_add_fetch(&live_slabs, 1, __ATOMIC_RELAXED);
    return slab;
}

// The first octet of a slab's carving room.
unsigned char* room_start(VyrMmSlab* slab) {
    return reinterpret_cast<unsigned char*>(slab) + sizeof(VyrMmSlab);
}

// Keeps a value slab with no piece left as the spare; the spare it replaces goes back.
void keep_value_slab(VyrMmSlab* slab) {
    poison_room(slab);
    __atomic_sub_fetch(&live_slabs, 1, __ATOMIC_RELAXED);
    VyrMmSlab* old = __atomic_exchange_n(&spare_value_slab, slab, __ATOMIC_ACQ_REL);
    if (old) {
        __atomic_add_fetch(&live_slabs, 1, __ATOMIC_RELAXED);
        release_slab(old);
    }
}

// Opens the carving room of the world's value slab, which holds no piece, to the decode under
// way: it is carved again from its start.
void open_room(VyrMemoryState& mm) {
    if (mm.valueCursor > room_start(mm.valueSlab))
        poison_room(mm.valueSlab);
    mm.valueCursor = room_start(mm.valueSlab);
    mm.valueEnd = reinterpret_cast<unsigned char*>(mm.valueSlab) + MM_SLAB_SIZE;
    mm.valueServing = 1;
}

} // namespace

uint64_t mm_live_slabs() {
    return __atomic_load_n(&live_slabs, __ATOMIC_RELAXED);
}

void mm_free_slab_piece(void* piece) {
    auto* slab = reinterpret_cast<VyrMmSlab*>(uintptr_t(piece) & ~(MM_SLAB_SIZE - 1));
#ifdef __SANITIZE_ADDRESS__
    // The piece's own size is not kept: the octets up to the next 8 are poisoned again.
    __asan_poison_memory_region(piece, 8);
#endif
    if (__atomic_sub_fetch(&slab->live, 1, __ATOMIC_ACQ_REL) == 0)
        release_slab(slab);
}

void* mm_slab_piece(VyrGlobal* world, size_t rounded) {
    VyrMemoryState& mm = world->mm;
    if (!mm.slabCursor || size_t(mm.slabEnd - mm.slabCursor) < rounded) {
        VyrMmSlab* slab = new_slab();
        if (!slab)
            return nullptr;
        slab->next = mm.slabs;
        mm.slabs = slab;
        mm.slabCursor = reinterpret_cast<unsigned char*>(slab) + sizeof(VyrMmSlab);
        mm.slabEnd = reinterpret_cast<unsigned char*>(slab) + MM_SLAB_SIZE;
    }
    unsigned char* piece = mm.slabCursor;
    mm.slabCursor += rounded;
    mm.slabs->carved++;
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(piece, rounded);
#endif
    std::memset(piece, 0, rounded);
    return piece;
}

void mm_close_slabs(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    for (VyrMmSlab* slab = mm.slabs; slab;) {
        VyrMmSlab* next = slab->next;
        if (__atomic_add_fetch(&slab->live, slab->carved - MM_SLAB_OPEN, __ATOMIC_ACQ_REL) == 0)
            release_slab(slab);
        slab = next;
    }
    forget_slabs(mm);
    mm.slabPieces = 0;
}

void mm_drop_slabs(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    for (VyrMmSlab* slab = mm.slabs; slab;) {
        VyrMmSlab* next = slab->next;
        release_slab(slab);
        slab = next;
    }
    forget_slabs(mm);
}

void mm_open_value_slab(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    VyrMmSlab* slab = mm.valueSlab;
    if (!slab) {
        mm.valueWanted = 1;
        return;
    }
    // A copy of the world record leaves the slab of the world that made it alone.
    if (mm.valueSlabOwner != world)
        return;
    // The pieces that other roads freed are counted down from MM_SLAB_OPEN in the slab.
    uint64_t live = __atomic_load_n(&slab->live, __ATOMIC_ACQUIRE);
    if (mm.valueCarved - mm.valueFreed != MM_SLAB_OPEN - live)
        return;
    if (live != MM_SLAB_OPEN) {
        // No piece is left, so that no other road touches the count until the next is carved:
        // the world counts those frees as its own, and the slab's count starts again.
        __atomic_store_n(&slab->live, MM_SLAB_OPEN, __ATOMIC_RELAXED);
        mm.valueFreed = mm.valueCarved;
    }
    open_room(mm);
}

bool mm_make_value_slab(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    mm.valueWanted = 0;
    VyrMmSlab* slab = take_value_slab();
    if (!slab)
        return false;
    mm.valueSlab = slab;
    mm.valueSlabOwner = world;
    mm.valueCursor = nullptr;
    mm.valueCarved = mm.valueFreed = 0;
    open_room(mm);
    return true;
}

void mm_close_value_slab(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    if (VyrMmSlab* slab = mm.valueSlab; slab && mm.valueSlabOwner == world) {
        // The slab's count becomes the pieces not freed; the last of them gives the slab back.
        uint64_t left =
            __atomic_add_fetch(&slab->live, mm.valueCarved - mm.valueFreed - MM_SLAB_OPEN, __ATOMIC_ACQ_REL);
        if (left == 0)
            keep_value_slab(slab);
    }
    mm.valueSlab = nullptr;
    mm.valueSlabOwner = nullptr;
    mm.valueCursor = mm.valueEnd = nullptr;
    mm.valueCarved = mm.valueFreed = 0;
    mm.valueWanted = 0;
    mm.valueServing = 0;
}

void mm_restart_value_slab(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    VyrMmSlab* slab = mm.valueSlab;
    if (!slab || mm.valueSlabOwner != world)
        return;
    // Every piece carved from the slab is the decode's, and none is held any longer.
    __atomic_store_n(&slab->live, MM_SLAB_OPEN, __ATOMIC_RELAXED);
    mm.valueCarved = mm.valueFreed = 0;
    // The room stays closed when it was (a size limit or block functions set meanwhile).
    bool room = mm.valueEnd == reinterpret_cast<unsigned char*>(slab) + MM_SLAB_SIZE;
    open_room(mm);
    if (!room)
        mm.valueEnd = mm.valueCursor;
}

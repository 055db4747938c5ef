// Record pools of the E-XER analysis: chunked fixed-size stores with numbering, deletion
// marks and merging of equal runs.
#include "compiler/encoding/xer_pool.h"

#include <cstring>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/encoding/exer_diagnostics.h"

namespace {

// Check numbers of the pool's internal errors.
enum : int32_t {
    CHECK_INDEX_PLACE = 102001,
    CHECK_MERGE_WITHOUT_EQUAL = 102002,
    CHECK_ALLOC_COUNT = 102003,
    CHECK_MERGING_PENDING = 102004,
    CHECK_NOT_PENDING = 102005,
    CHECK_NEGATIVE_KEEP = 102006,
    CHECK_NO_RUN_FOUND = 102007,
    CHECK_GIVE_BACK = 102008,
    CHECK_DELETE_MODE = 102009,
    CHECK_UNMARK_LIVE = 102010,
    CHECK_RENUMBER_MODE = 102011,
    CHECK_RENUMBER_COUNT = 102012,
    CHECK_INDEX_MODE = 102013,
    CHECK_CHUNK_SIZE = 102014,
    CHECK_ALLOC_NONE = 102015,
};

constexpr uint32_t MIN_CHUNK_RECORDS = 64;

// Takes the chunk out of the pool's list.
void unlink_chunk(xer_pool* pool, xer_pool_chunk* c) {
    if (c->prev) c->prev->next = c->next;
    else pool->chunks = c->next;
    if (c->next) c->next->prev = c->prev;
    c->next = c->prev = nullptr;
}

// Puts the chunk into the list before the first chunk with a larger free count, so that
// the list stays sorted by free count, smallest first.
void insert_chunk(xer_pool* pool, xer_pool_chunk* c) {
    xer_pool_chunk* prev = nullptr;
    xer_pool_chunk* at = pool->chunks;
    while (at && at->free <= c->free) {
        prev = at;
        at = at->next;
    }
    c->prev = prev;
    c->next = at;
    if (prev) prev->next = c;
    else pool->chunks = c;
    if (at) at->prev = c;
}

// Moves the chunk to its place after its free count changed.
void resort_chunk(xer_pool* pool, xer_pool_chunk* c) {
    unlink_chunk(pool, c);
    insert_chunk(pool, c);
}

// Gives the last `count` used records of the chunk back; they are zeroed again.
void give_back(xer_pool* pool, xer_pool_chunk* c, int64_t count, uint32_t allocation) {
    if (count < 0 || count > allocation || count > c->used) exer_internal_error(EXER_FILE_CODE, CHECK_GIVE_BACK);
    if (count == 0) return;
    uint32_t n = static_cast<uint32_t>(count);
    c->used -= n;
    c->free += n;
    std::memset(c->data + static_cast<size_t>(c->used) * pool->element_size, 0,
                static_cast<size_t>(n) * pool->element_size);
    resort_chunk(pool, c);
}

// The chunk that holds the record, or none.
xer_pool_chunk* chunk_of(const xer_pool* pool, const void* record) {
    const unsigned char* p = static_cast<const unsigned char*>(record);
    for (xer_pool_chunk* c = pool->chunks; c; c = c->next) {
        if (p >= c->data && p < c->data + static_cast<size_t>(c->capacity) * pool->element_size) return c;
    }
    return nullptr;
}

// True when the n records at a and b are equal one by one.
bool runs_equal(xer_pool* pool, const unsigned char* a, const unsigned char* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        size_t off = static_cast<size_t>(i) * pool->element_size;
        if (!pool->equal(pool, a + off, b + off)) return false;
    }
    return true;
}

// The index word of a record (its first 32-bit word).
int32_t& index_word(void* record) {
    return *static_cast<int32_t*>(record);
}

} // namespace

void pool_init(xer_pool* pool, uint32_t element_size) {
    std::memset(pool, 0, sizeof *pool);
    pool->element_size = element_size;
}

xer_pool* pool_new(uint32_t element_size) {
    xer_pool* pool = new_record<xer_pool>();
    pool_init(pool, element_size);
    return pool;
}

void pool_create(xer_pool** out, uint32_t element_size, bool merging, xer_pool_equal_fn equal,
                 xer_pool_record_fn on_commit, bool numbered, uint32_t index_offset, uint32_t index_width) {
    xer_pool* pool = pool_new(element_size);
    if (numbered) {
        if (index_offset != 0 || index_width != 4 || element_size < 4)
            exer_internal_error(EXER_FILE_CODE, CHECK_INDEX_PLACE);
        pool->numbered = 1;
        pool->get_index = pool_index_get;
        pool->set_index = pool_index_set;
    }
    if (merging) {
        if (!equal) exer_internal_error(EXER_FILE_CODE, CHECK_MERGE_WITHOUT_EQUAL);
        pool->merging = 1;
    }
    pool->equal = equal;
    pool->on_commit = on_commit;
    *out = pool;
}

void* pool_alloc(xer_pool* pool, int32_t n) {
    if (n < 1) exer_internal_error(EXER_FILE_CODE, CHECK_ALLOC_COUNT);
    if (pool->pending_run) {
        if (pool->merging) exer_internal_error(EXER_FILE_CODE, CHECK_MERGING_PENDING);
        pool_commit(pool, pool->pending_run, static_cast<int32_t>(pool->pending_count));
    }
    uint32_t count = static_cast<uint32_t>(n);
    xer_pool_chunk* c = pool->chunks;
    while (c && c->free < count) c = c->next;
    if (!c) {
        uint32_t capacity = count > MIN_CHUNK_RECORDS ? count : MIN_CHUNK_RECORDS;
        uint64_t bytes = static_cast<uint64_t>(capacity) * pool->element_size;
        if (pool->element_size == 0 || bytes > 0xFFFFFFF0u) exer_internal_error(EXER_FILE_CODE, CHECK_CHUNK_SIZE);
        c = new_record<xer_pool_chunk>();
        c->data = static_cast<unsigned char*>(getmem(static_cast<uint32_t>(bytes)));
        c->capacity = capacity;
        c->free = capacity;
    } else {
        unlink_chunk(pool, c);
    }
    unsigned char* run = c->data + static_cast<size_t>(c->used) * pool->element_size;
    std::memset(run, 0, static_cast<size_t>(count) * pool->element_size);
    c->used += count;
    c->free -= count;
    insert_chunk(pool, c);
    pool->pending_chunk = c;
    pool->pending_run = run;
    pool->pending_count = count;
    return run;
}

void* pool_alloc_checked(xer_pool* pool, int32_t n) {
    void* run = pool_alloc(pool, n);
    if (!run) exer_internal_error(EXER_FILE_CODE, CHECK_ALLOC_NONE);
    return run;
}

void* pool_commit(xer_pool* pool, void* run, int32_t keep) {
    if (!pool->pending_run || run != pool->pending_run) exer_internal_error(EXER_FILE_CODE, CHECK_NOT_PENDING);
    if (keep < 0) exer_internal_error(EXER_FILE_CODE, CHECK_NEGATIVE_KEEP);
    xer_pool_chunk* c = pool->pending_chunk;
    uint32_t allocation = pool->pending_count;
    unsigned char* start = pool->pending_run;
    pool->pending_chunk = nullptr;
    pool->pending_run = nullptr;
    pool->pending_count = 0;
    if (static_cast<uint32_t>(keep) > allocation) exer_internal_error(EXER_FILE_CODE, CHECK_GIVE_BACK);
    if (pool->on_commit) {
        for (int32_t i = 0; i < keep; ++i) pool->on_commit(pool, start + static_cast<size_t>(i) * pool->element_size);
    }
    if (!pool->merging || keep == 0) {
        give_back(pool, c, static_cast<int64_t>(allocation) - keep, allocation);
        return keep == 0 ? nullptr : start;
    }
    unsigned char* found = static_cast<unsigned char*>(pool_find_run(pool, start, keep));
    if (!found) exer_internal_error(EXER_FILE_CODE, CHECK_NO_RUN_FOUND);
    unsigned char* found_end = found + static_cast<size_t>(keep) * pool->element_size;
    unsigned char* alloc_end = start + static_cast<size_t>(allocation) * pool->element_size;
    if (chunk_of(pool, found) == c && found_end > start) {
        give_back(pool, c, (alloc_end - found_end) / static_cast<int64_t>(pool->element_size), allocation);
    } else {
        give_back(pool, c, allocation, allocation);
    }
    return found;
}

void* pool_find_run(xer_pool* pool, const void* run, int32_t n) {
    if (n <= 0) return nullptr;
    uint32_t count = static_cast<uint32_t>(n);
    const unsigned char* wanted = static_cast<const unsigned char*>(run);
    for (xer_pool_chunk* c = pool->chunks; c; c = c->next) {
        if (c->used < count) continue;
        for (uint32_t at = 0; at + count <= c->used; ++at) {
            unsigned char* candidate = c->data + static_cast<size_t>(at) * pool->element_size;
            if (runs_equal(pool, candidate, wanted, count)) return candidate;
        }
    }
    return nullptr;
}

void pool_rewind(xer_pool* pool) {
    pool->cursor_chunk = pool->chunks;
    pool->cursor_index = 0;
}

void* pool_next(xer_pool* pool) {
    bool skip_deleted = pool->numbered && !pool->merging;
    while (pool->cursor_chunk) {
        xer_pool_chunk* c = pool->cursor_chunk;
        if (pool->cursor_index >= c->used) {
            pool->cursor_chunk = c->next;
            pool->cursor_index = 0;
            continue;
        }
        void* record = c->data + static_cast<size_t>(pool->cursor_index++) * pool->element_size;
        if (skip_deleted && index_word(record) < 0) continue;
        return record;
    }
    return nullptr;
}

int32_t pool_live_count(const xer_pool* pool) {
    int64_t used = 0;
    for (const xer_pool_chunk* c = pool->chunks; c; c = c->next) used += c->used;
    return static_cast<int32_t>(used - pool->deleted_count);
}

void pool_mark_deleted(xer_pool* pool, void* record) {
    if (!pool->numbered || pool->merging) exer_internal_error(EXER_FILE_CODE, CHECK_DELETE_MODE);
    if (index_word(record) == -1) return;
    index_word(record) = -1;
    ++pool->deleted_count;
}

void pool_unmark(xer_pool* pool, void* record) {
    if (!pool->numbered || pool->merging) exer_internal_error(EXER_FILE_CODE, CHECK_DELETE_MODE);
    if (index_word(record) != -1) exer_internal_error(EXER_FILE_CODE, CHECK_UNMARK_LIVE);
    index_word(record) = 0;
    --pool->deleted_count;
}

void pool_renumber(xer_pool* pool) {
    if (!pool->numbered) exer_internal_error(EXER_FILE_CODE, CHECK_RENUMBER_MODE);
    if (pool->pending_run) pool_commit(pool, pool->pending_run, static_cast<int32_t>(pool->pending_count));
    int32_t number = 0;
    pool_rewind(pool);
    for (void* record = pool_next(pool); record; record = pool_next(pool)) {
        if (index_word(record) < 0) continue;
        index_word(record) = number++;
    }
    if (number != pool_live_count(pool)) exer_internal_error(EXER_FILE_CODE, CHECK_RENUMBER_COUNT);
}

void pool_for_each(xer_pool* pool) {
    if (pool_live_count(pool) == 0) return;
    if (pool->begin) pool->begin(pool);
    pool_rewind(pool);
    if (!pool->numbered) {
        for (void* record = pool_next(pool); record; record = pool_next(pool))
            if (pool->visit) pool->visit(pool, record);
    } else {
        // Records in index order: the record with index k is visited k-th, and the visit
        // stops at the first index that no record carries.
        std::vector<void*> by_index(static_cast<size_t>(pool_live_count(pool)), nullptr);
        for (void* record = pool_next(pool); record; record = pool_next(pool)) {
            int32_t index = index_word(record);
            if (index >= 0 && static_cast<size_t>(index) < by_index.size() && !by_index[index])
                by_index[index] = record;
        }
        for (void* record : by_index) {
            if (!record) break;
            if (pool->visit) pool->visit(pool, record);
        }
    }
    if (pool->end) pool->end(pool);
}

void pool_clear(xer_pool* pool) {
    xer_pool_chunk* c = pool->chunks;
    while (c) {
        xer_pool_chunk* next = c->next;
        freemem(c->data);
        freemem(c);
        c = next;
    }
    pool_init(pool, 0);
}

int32_t pool_index_get(xer_pool* pool, const void* record) {
    if (!pool->numbered) exer_internal_error(EXER_FILE_CODE, CHECK_INDEX_MODE);
    return *static_cast<const int32_t*>(record);
}

void pool_index_set(xer_pool* pool, void* record, int32_t index) {
    if (!pool->numbered) exer_internal_error(EXER_FILE_CODE, CHECK_INDEX_MODE);
    index_word(record) = index;
}

bool pool_bytes_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size <= 4) return true;
    return std::memcmp(static_cast<const unsigned char*>(a) + 4, static_cast<const unsigned char*>(b) + 4,
                       pool->element_size - 4) == 0;
}

void pool_commit_nothing(xer_pool*, void*) {}

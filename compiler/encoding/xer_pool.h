// Record pools of the E-XER analysis and of the control-table writer (`xer_pool`):
// append-only stores of fixed-size records, allocated in chunks from the compiler heap.
// A pool may number its records (the first 32-bit word of each record is its index
// word), mark records deleted, and merge a newly built run of records with an equal run
// already stored, so that equal tables of the run-time description are kept once.
//
// Every broken precondition is the analysis' fatal internal error (exer_internal_error).
#pragma once

#include <cstdint>

struct xer_pool;

// One chunk of records; the records of a chunk are contiguous from `data`.
struct xer_pool_chunk {
    xer_pool_chunk* next;
    xer_pool_chunk* prev;
    unsigned char* data; // element size x capacity bytes
    uint32_t capacity;
    uint32_t used;
    uint32_t free;
};

using xer_pool_equal_fn = bool (*)(xer_pool* pool, const void* a, const void* b);
using xer_pool_record_fn = void (*)(xer_pool* pool, void* record);
using xer_pool_notify_fn = void (*)(xer_pool* pool);
using xer_pool_get_index_fn = int32_t (*)(xer_pool* pool, const void* record);
using xer_pool_set_index_fn = void (*)(xer_pool* pool, void* record, int32_t index);

struct xer_pool {
    xer_pool_chunk* chunks; // sorted by free count, smallest first
    uint32_t element_size;
    uint8_t numbered;       // the first 32-bit word of every record is its index word
    int32_t deleted_count;
    xer_pool_chunk* cursor_chunk;
    uint32_t cursor_index;
    xer_pool_chunk* pending_chunk; // the chunk of the allocation not yet committed
    unsigned char* pending_run;    // its first record, or none
    uint32_t pending_count;        // its record count
    uint32_t merging;              // 1: commit looks for an equal stored run
    xer_pool_equal_fn equal;
    xer_pool_record_fn on_commit;
    xer_pool_notify_fn begin; // begin, end and visit: installed for pool_for_each
    xer_pool_notify_fn end;
    xer_pool_record_fn visit;
    xer_pool_get_index_fn get_index;
    xer_pool_set_index_fn set_index;
};

// A new pool of records of that size (not numbered, not merging, no callbacks).
xer_pool* pool_new(uint32_t element_size);
// Puts a pool into its initial state for records of that size (no chunks are freed).
void pool_init(xer_pool* pool, uint32_t element_size);

// Creates a pool into *out. A numbered pool gets the standard index callbacks; its index
// must sit at offset 0 with width 4. Merging needs an equality callback. Violations are
// internal errors.
void pool_create(xer_pool** out, uint32_t element_size, bool merging, xer_pool_equal_fn equal,
                 xer_pool_record_fn on_commit, bool numbered, uint32_t index_offset, uint32_t index_width);

// n zeroed, contiguous records (n >= 1), taken from the fullest chunk that has room or
// from a new chunk of max(n, 64) records; they become the pending run. A pending run
// left from an earlier allocation is committed whole first (in a merging pool that is an
// internal error).
void* pool_alloc(xer_pool* pool, int32_t n);
// pool_alloc of one record; an internal error when none results.
void* pool_alloc_checked(xer_pool* pool, int32_t n);

// Finishes the pending run: runs the on-commit callback on its first `keep` records;
// without merging (or with keep 0) gives back the rest and returns the run (none for
// keep 0); with merging returns the first stored run equal to the kept records and gives
// back what of the allocation is not part of it.
void* pool_commit(xer_pool* pool, void* run, int32_t keep);

// The first run of n consecutive records (within one chunk) equal to the n records at
// `run`, searching the chunks in list order; none for n = 0.
void* pool_find_run(xer_pool* pool, const void* run, int32_t n);

// Starts an iteration at the first record; pool_next returns the records one by one
// (deleted records of a numbered, non-merging pool are skipped), then none.
void pool_rewind(xer_pool* pool);
void* pool_next(xer_pool* pool);

// Records stored minus records marked deleted.
int32_t pool_live_count(const xer_pool* pool);

// Marks a record of a numbered, non-merging pool deleted (index word -1) or live again
// (index word 0; it must have been deleted).
void pool_mark_deleted(xer_pool* pool, void* record);
void pool_unmark(xer_pool* pool, void* record);

// Commits the pending run and numbers the live records 0, 1, 2 ... in iteration order.
void pool_renumber(xer_pool* pool);

// When the pool has live records: begin, visit each record in index order (every record
// of a pool that is not numbered), end.
void pool_for_each(xer_pool* pool);

// Frees every chunk and leaves the pool unconfigured (it must be created again).
void pool_clear(xer_pool* pool);

// Standard callbacks.
int32_t pool_index_get(xer_pool* pool, const void* record);
void pool_index_set(xer_pool* pool, void* record, int32_t index);
// Records equal when every byte after the index word is equal.
bool pool_bytes_equal(xer_pool* pool, const void* a, const void* b);
// Does nothing.
void pool_commit_nothing(xer_pool* pool, void* record);

// The E-XER instruction tables of the control table: the records of the E-XER analysis
// (compiler/encoding/exer_records.h), which point at each other, flattened into 25 plain
// arrays in the compiler heap whose elements refer to each other by address, every text
// copied once, and the instruction record that sums them up for the run-time's E-XER codecs.
//
// Addresses are pointer-sized (8 bytes), so every converted record that holds one is laid
// out with natural alignment; the sizes below are the ones the run-time reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/core/exer_instructions.h"

struct codegen_model;

// Number of converted pools; pools are numbered 1-25.
constexpr int EXER_FLAT_POOL_COUNT = 25;

// Pool numbers.
enum : int {
    FLAT_TYPES = 1,          // per type of the model's type list
    FLAT_NAMESPACES = 2,     // namespace entries
    FLAT_LOOKUPS = 3,        // name lookup records
    FLAT_LOOKUP_ENTRIES = 4, // single entries and the entries of linear lists
    FLAT_LOOKUP_LISTS = 5,
    FLAT_HASH_TABLES = 6,
    FLAT_HASH_SLOTS = 7,
    FLAT_VALUE_TEXTS = 8,
    FLAT_SIMPLE_CONTENT = 9,
    FLAT_NAMED_32 = 10,      // named values whose numbers fit 32 bits
    FLAT_NAMED_64 = 11,      // named values with wider numbers
    FLAT_NAMED_SMALL = 12,   // named values numbered 0, 1, 2 ... (name only)
    FLAT_CONTENT_NAMES = 13,
    FLAT_QUALIFIED_NAMES = 14,
    FLAT_QUALIFIED_SLOTS = 15,
    FLAT_DISTINCT_NAMES = 16,
    FLAT_DISTINCT_ENTRIES = 17,
    FLAT_WILDCARDS = 18,
    FLAT_SET_CONTENT = 19,
    FLAT_SEQUENCE_CONTENT = 20,
    FLAT_CONTENT_PARTS = 21, // content parts, CHOICE and list content, SEQUENCE entries
    FLAT_POSITIONS = 22,
    FLAT_USE_UNION = 23,
    FLAT_USE_ORDER_NUMBERS = 24,
    FLAT_USE_ORDER = 25,
};

// A pool being flattened: its conversion hook (element size, converter, base of the
// converted array) and the source records in index order.
struct exer_flat_pool {
    uint32_t element_size;
    void (*convert)(const void* source, void* out); // none: the pool has no hook
    uint8_t* base;
    std::vector<const void*> sources;
    std::unordered_map<const void*, uint32_t> index_of;
};

// Appends a source record to a pool (nothing for a record already in it) and returns its
// index.
uint32_t exer_flat_add(exer_flat_pool* pool, const void* source);
// Allocates the converted array: one element per source; none when there is nothing to hold.
void exer_flat_allocate(exer_flat_pool* pool);
// The converted element of a source record: base + index x element size; none for a null
// source. A pool without hook, a pool without array and a record outside the pool are
// internal errors with file code "0003".
const void* exer_flat_reference(const exer_flat_pool* pool, const void* source);
// The copy of a text in the compiler heap; one copy per distinct text (by address or by
// contents); none for none.
const char* exer_flat_text(const char* text);
// Number of distinct texts copied since the last clear.
size_t exer_flat_text_count();

// The pools of the last flattening (pool numbers 1-25), or none for another number.
const exer_flat_pool* exer_flat_pool_of(int pool);

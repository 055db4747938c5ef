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

// The three-word form of a name lookup that several records hold in place.
struct exer_flat_lookup {
    uint16_t form;      // 0 single entry (pool 4), 1 linear list (pool 5), 2 hashed (pool 6)
    uint16_t padding;
    const void* table;
};
static_assert(sizeof(exer_flat_lookup) == 16, "lookup pair layout");

// Pool 21 records (and the naming triple of the instruction record).
struct exer_flat_part {
    uint32_t flags;
    const void* names; // pool 13
    uint32_t position;
};
static_assert(sizeof(exer_flat_part) == 24, "content part layout");

// Pool 1: one per type.
struct exer_flat_type {
    uint32_t instructions; // EXER_ANY_ATTRIBUTES ...
    uint32_t properties;   // EXER_USE_TYPENAME ...
    const char* name;
    uint16_t namespace_index; // 65535 without namespace
    uint16_t padding;
    const void* content;   // by content kind: 1 pool 9, 2 pool 21, 3 pool 20, 4 pool 19, 5 pool 18, 6 none
    const void* texts;     // pool 8
    uint32_t zero[2];
};
static_assert(sizeof(exer_flat_type) == 48, "type record layout");

// Pool 2.
struct exer_flat_namespace {
    uint32_t flags;
    const char* uri;
    const char* prefix;
};
static_assert(sizeof(exer_flat_namespace) == 24, "namespace layout");

// Pools 4 and 17.
struct exer_flat_entry {
    const char* name;
    uint16_t value;
    uint16_t padding;
};
static_assert(sizeof(exer_flat_entry) == 16, "lookup entry layout");

// Pool 5.
struct exer_flat_list {
    uint32_t count;
    const void* entries; // pool 4
};
static_assert(sizeof(exer_flat_list) == 16, "lookup list layout");

// Pool 6.
struct exer_flat_hash_table {
    const void* slots; // pool 7
    uint32_t seed;
    uint16_t slot_count;
    uint16_t padding;
};
static_assert(sizeof(exer_flat_hash_table) == 16, "hash table layout");

// Pools 7 and 15.
struct exer_flat_slot {
    const char* name;
    uint16_t value;
    uint16_t next;
};
static_assert(sizeof(exer_flat_slot) == 16, "hash slot layout");

// Pool 8.
struct exer_flat_texts {
    const char* pi_texts[4];
    const void* default_value; // the encoded DEFAULT-FOR-EMPTY value
    const void* variant;       // by variant: 1 pool 23, 2 pool 25, 0 none
    uint16_t nil_position;
    uint16_t any_attributes_position;
    const void* type_identification; // pool 22
};
static_assert(sizeof(exer_flat_texts) == 64, "value texts layout");

// Pool 9.
struct exer_flat_simple {
    uint16_t range_form; // 0 pool 12, 1 pool 10, 2 pool 11
    uint16_t count;
    const void* values;
    exer_flat_lookup lookup;
    uint32_t longest_name;
};
static_assert(sizeof(exer_flat_simple) == 40, "simple content layout");

// Pool 10.
struct exer_flat_named32 {
    uint32_t number;
    const char* name;
};
static_assert(sizeof(exer_flat_named32) == 16, "named value layout");

// Pool 11.
struct exer_flat_named64 {
    uint64_t number;
    const char* name;
};
static_assert(sizeof(exer_flat_named64) == 16, "wide named value layout");

// Pool 12.
struct exer_flat_named_small {
    const char* name;
};
static_assert(sizeof(exer_flat_named_small) == 8, "small named value layout");

// Pool 13.
struct exer_flat_names {
    uint32_t kind;       // 1 qualified (pool 14, none without names), 2 one namespace (pool 3), 0 distinct (pool 16)
    const void* table;
    const char* common_uri; // kind 2
    uint16_t other_position;
    uint16_t character_position;
};
static_assert(sizeof(exer_flat_names) == 32, "content names layout");

// Pool 14.
struct exer_flat_qualified {
    uint32_t time_optimized;
    const void* slots;  // pool 15
    const void* lookup; // pool 3
};
static_assert(sizeof(exer_flat_qualified) == 24, "qualified names layout");

// Pool 16.
struct exer_flat_distinct {
    exer_flat_lookup lookup;
    const void* entries; // pool 17
};
static_assert(sizeof(exer_flat_distinct) == 24, "distinct names layout");

// Pool 18.
struct exer_flat_wildcard {
    uint16_t except;
    exer_flat_lookup lookup;
};
static_assert(sizeof(exer_flat_wildcard) == 24, "wildcard layout");

// Pool 19.
struct exer_flat_set {
    const void* attribute_names; // pool 13
    exer_flat_part elements;
};
static_assert(sizeof(exer_flat_set) == 32, "SET content layout");

// Pool 20.
struct exer_flat_sequence {
    const void* attribute_names; // pool 13
    const void* entries;         // pool 21: one record per component from the first one
};
static_assert(sizeof(exer_flat_sequence) == 16, "SEQUENCE content layout");

// Pool 22.
struct exer_flat_position {
    uint16_t position;
};
static_assert(sizeof(exer_flat_position) == 2, "position layout");

// Pool 23.
struct exer_flat_use_union {
    uint32_t count;
    const void* entries; // pool 22
};
static_assert(sizeof(exer_flat_use_union) == 16, "USE-UNION table layout");

// Pool 24.
struct exer_flat_number {
    uint32_t number;
};
static_assert(sizeof(exer_flat_number) == 4, "USE-ORDER number layout");

// Pool 25.
struct exer_flat_use_order {
    uint16_t count;
    uint16_t position;
    uint32_t unordered;
    const void* entries; // pool 24
};
static_assert(sizeof(exer_flat_use_order) == 16, "USE-ORDER table layout");

// The E-XER instruction record.
struct exer_instruction_record {
    uint32_t flags;            // the analysis's summary flags
    uint16_t counters[2];      // live type records and namespace entries of the analysis
    uint32_t type_count;       // pool 1
    const void* types;
    uint32_t namespace_count;  // pool 2
    const void* namespaces;
    const void* namespace_lookup; // pool 3: the lookup over the namespace URIs, or none
    exer_flat_part root_names;    // the root-element names (pool 13), or zeros
    const char* spare_prefix;
    uint16_t designated[3];    // control namespace, ASN.1 namespace, XML namespace; 65535 when absent
    uint16_t padding;
    uint32_t zero[4];
};
static_assert(sizeof(exer_instruction_record) == 104, "instruction record layout");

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

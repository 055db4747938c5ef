// The E-XER instruction tables of a control table: what the compiler's E-XER analysis found
// for every type (instruction flags, property flags, XML name, namespace, named values,
// content names, PI-OR-COMMENT texts, DEFAULT-FOR-EMPTY value, USE-ORDER and USE-UNION
// tables), flattened into plain arrays whose elements refer to each other by address, and
// the instruction record that sums them up. The compiler's table builder writes them
// (compiler/outputs/ctable_exer.cpp); the run-time's E-XER codecs read them. This header is
// the one definition of their layout.
//
// Every address is pointer-sized (8 bytes), so the records that hold one are laid out with
// natural alignment; the sizes are pinned below.
//
// Run-time names: the per-type record is `exer_enc_record` (the first flag word is
// `instructions`, the second `properties`), its value texts `exer_enc_extras`, a namespace
// entry `exer_ns_entry`; the record over all of them is `exer_instruction_record`. The record
// array is indexed by type index: the record of PDU n is the one of the type that the PDU
// table names for n.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/exer_flags.h"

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

// The run-time names of the records.
using exer_enc_record = exer_flat_type;
using exer_enc_extras = exer_flat_texts;
using exer_ns_entry = exer_flat_namespace;

// The namespace index of a record without namespace, and the position word of none.
constexpr uint16_t EXER_NO_NAMESPACE = 0xFFFF;

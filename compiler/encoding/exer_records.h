// The records that the E-XER analysis keeps in its pools: the per-type record
// (`exer_type_record`), namespace entries, named-value tables, name lookup tables,
// wildcard namespace lists, value-text records with their USE-ORDER and
// type-identification tables, and the registries of the pass. The control-table writer
// reads them. The run-time E-XER instruction and property bits live here too, since the
// generated code and the control table carry them unchanged.
//
// Every pooled record that is numbered begins with its 32-bit index word.
#pragma once

#include <cstdint>

#include "runtime/core/exer_flags.h"

struct gen_type;
struct gen_field;
struct gen_value;
struct num_value;
struct type_node;
struct xer_pool;

// E-XER value categories of the type kinds.
enum exer_value_category : int32_t {
    EXER_CAT_NONE = 0,
    EXER_CAT_NULL = 1,
    EXER_CAT_BOOLEAN = 2,
    EXER_CAT_INTEGER = 3,
    EXER_CAT_ENUMERATED = 4,
    EXER_CAT_BIT_STRING = 5,
    EXER_CAT_OCTET_STRING = 6,
    EXER_CAT_RESTRICTED_STRING = 7,
    EXER_CAT_WIDE_STRING = 8, // BMPString, UniversalString
    EXER_CAT_OBJECT_IDENTIFIER = 9,
    EXER_CAT_RELATIVE_OID = 10,
    EXER_CAT_REAL = 11,
    EXER_CAT_SEQUENCE = 12,
    EXER_CAT_SET = 13,
    EXER_CAT_CHOICE = 14,
    EXER_CAT_SEQUENCE_OF = 15,
    EXER_CAT_SET_OF = 16,
    EXER_CAT_OPEN_TYPE = 17,
    EXER_CAT_CONTENTS = 18,
    EXER_CAT_TIME = 19,
    EXER_CAT_CLASS = 20,       // kind 49
    EXER_CAT_FIELD_TYPE = 21,  // kind 50
    EXER_CAT_VALUE_SET = 22,   // kind 52
    EXER_CAT_SKIPPED = 24,     // kind 84
};

// Content kinds of a type record.
enum : uint32_t {
    EXER_CONTENT_NAMED_VALUES = 1,
    EXER_CONTENT_ALTERNATIVES = 2,
    EXER_CONTENT_SEQUENCE = 3,
    EXER_CONTENT_SET = 4,
    EXER_CONTENT_WILDCARD = 5,
    EXER_CONTENT_NONE = 6,
};

struct exer_namespace_entry;
struct exer_value_texts;

// The E-XER record of one generated type.
struct exer_type_record {
    int32_t index;              // position in the model's type list; -1 while registered, not analysed
    uint32_t instruction_flags; // EXER_ANY_ATTRIBUTES ...
    uint32_t property_flags;    // EXER_USE_TYPENAME ...; bits 28-31 the Fast Infoset class
    uint32_t walk_result;       // cached answers of the type-tree predicates
    uint32_t walk_computed;     // the predicates answered so far
    const char* name;           // XML name (interned)
    exer_namespace_entry* ns;
    uint32_t content_kind;      // EXER_CONTENT_*
    void* content_table;
    exer_value_texts* value_texts;
    gen_type* type;             // back link, set when analysed
    uint8_t empty_checked;      // the empty-content propagation has finished for the type
    uint16_t first_component;   // of a SEQUENCE content model
    int32_t use_union_result;   // 0-3, -1 after it was reported
    gen_field* use_union_pair[2];
    const char* use_union_text;
    uint32_t clear_mask;        // property bits removed at the end of the pass
    uint32_t copy_present;      // the copy-table entry: always 0
    uint32_t copy_index;
    uint32_t copy_entry;
};

// Bits of exer_namespace_entry::flags.
enum : uint16_t {
    EXER_NS_PROVISIONAL = 2, // the prefix may still be replaced
    EXER_NS_XML = 4,         // the XML namespace
    EXER_NS_FIXED = 8,       // fixed by a later definition
};

// One entry of the namespace table.
struct exer_namespace_entry {
    int32_t index;
    uint16_t flags;
    const char* uri;    // none for the absent namespace
    const char* prefix;
};

// One named value (named number, enumeration, named bit, BOOLEAN name).
struct exer_named_value {
    int32_t index;
    num_value* number;
    const char* name;
};

// A named-value table: one of three pools by the range form of its numbers.
struct exer_named_value_table {
    uint32_t range_form; // 0 small non-negative, 1 32-bit, 2 wider
    exer_named_value* values;
    uint32_t count;
};

struct exer_name_lookup;

// A simple-content table (content kind 1).
struct exer_simple_content {
    int32_t index;
    exer_named_value_table table;
    exer_name_lookup* lookup; // the value names with their positions in value order
    uint32_t longest_name;
};

// Forms of a name lookup record.
enum : uint32_t {
    EXER_LOOKUP_SINGLE = 0,
    EXER_LOOKUP_LINEAR = 1,
    EXER_LOOKUP_HASHED = 2,
};

// An entry of a single or linear lookup.
struct exer_lookup_entry {
    int32_t index;
    const char* name;
    uint16_t value;
};
// A linear lookup list.
struct exer_lookup_list {
    int32_t index;
    exer_lookup_entry* entries;
    uint32_t count;
};
// A slot of a hashed lookup.
struct exer_hash_slot {
    int32_t index;
    const char* name;
    uint16_t value;
    uint16_t next; // EXER_HASH_CHAIN_END ends a chain
};
constexpr uint16_t EXER_HASH_CHAIN_END = 0xFFFF;
// A hashed lookup table.
struct exer_hash_table {
    int32_t index;
    exer_hash_slot* slots;
    uint16_t slot_count;
    uint32_t seed;
};
// A name lookup record.
struct exer_name_lookup {
    int32_t index;
    uint32_t form;   // EXER_LOOKUP_*
    void* table;     // exer_lookup_entry, exer_lookup_list or exer_hash_table
};

// A wildcard namespace list (content kind 5).
struct exer_wildcard_list {
    int32_t index;
    uint16_t except;           // the list is an EXCEPT list
    exer_name_lookup* lookup;  // the namespace URIs (none for the absent namespace)
};

// A component position entry (USE-ORDER numbers, type-identification positions).
struct exer_position_entry {
    int32_t index;
    int32_t number; // a USE-ORDER number, or a position
};
// A list of position entries.
struct exer_position_list {
    int32_t index;
    exer_position_entry* entries;
    uint32_t count;
};

// A USE-ORDER table.
struct exer_use_order_table {
    int32_t index;
    uint16_t count;     // live components
    uint16_t position;  // of the USE-ORDER component
    int32_t unordered;  // the number of components that the USE-ORDER list does not order
    exer_position_entry* entries;
};

// Variants of a value-text record.
enum : uint32_t {
    EXER_TEXTS_PLAIN = 0,
    EXER_TEXTS_USE_UNION = 1,
    EXER_TEXTS_USE_ORDER = 2,
};

// Positions of PI-OR-COMMENT texts, in field order.
enum : int {
    EXER_PI_BEFORE_TAG = 0,
    EXER_PI_BEFORE_VALUE = 1,
    EXER_PI_AFTER_VALUE = 2,
    EXER_PI_AFTER_TAG = 3,
};

// The value-text record of a type.
struct exer_value_texts {
    int32_t index;
    const char* pi_texts[4]; // EXER_PI_*
    gen_value* default_value; // the DEFAULT-FOR-EMPTY value
    gen_value** default_slot; // the cell that the value builder fills with it, when it comes later
    gen_type* default_owner;  // the type that carries the DEFAULT-FOR-EMPTY instruction
    uint32_t variant;         // EXER_TEXTS_*
    void* variant_table;
    uint16_t nil_position;    // of the nil component, or of the first character-content component
    uint16_t any_attributes_position;
    exer_position_list* type_identification;
};
constexpr uint16_t EXER_NO_POSITION = 0xFFFF;

// Registry entries of the pass (plain pools).
struct exer_registry_entry {
    type_node* node;
    const char* identifier; // the name under which the type was generated, or none
};
struct exer_default_entry {
    gen_type* owner;
    gen_value* value;   // the generated value of the DEFAULT-FOR-EMPTY instruction, when known
    gen_value** value_slot; // a cell in the compiler heap that the value builder fills with it
    gen_type* governor;
};
struct exer_deferred_flags {
    gen_type* type;
    uint32_t property_bits;
    uint32_t clear_bits;
};

// The pools of the analysis, created by exer_reset.
struct exer_pool_set {
    xer_pool* type_records;
    xer_pool* namespaces;
    xer_pool* value_texts;
    xer_pool* named_values[3]; // by range form
    xer_pool* simple_content;
    xer_pool* lookups;
    xer_pool* lookup_entries;
    xer_pool* lookup_lists;
    xer_pool* hash_tables;
    xer_pool* hash_slots;
    xer_pool* wildcard_lists;
    xer_pool* position_entries;
    xer_pool* position_lists;
    xer_pool* use_order_entries;
    xer_pool* use_order_tables;
    xer_pool* use_union_tables;
    xer_pool* copy_index;
    xer_pool* copy_lists;
    xer_pool* type_registry;
    xer_pool* default_registry;
    xer_pool* deferred_flags;
};
extern exer_pool_set exer_pools;

// Creates the pools of exer_pools (part of the analysis' reset).
void exer_pools_reset();

// Bits of the global summary flags.
enum : uint32_t {
    EXER_SUMMARY_EMPTY_OK = 0x1,        // cleared when some type may have empty content
    EXER_SUMMARY_ANY_ELEMENT = 0x2,     // some type carries ANY-ELEMENT
    EXER_SUMMARY_USE_QNAME = 0x4,       // some type carries USE-QNAME
    EXER_SUMMARY_ROOT_TABLE = 0x8,      // the root-element table is kept
    EXER_SUMMARY_NS_ATTRIBUTES = 0x10,  // attributes in a namespace (or wildcards that admit them)
    EXER_SUMMARY_INITIAL = 9,
};

// The global summary that exer_global_summary fills for the control-table writer.
struct exer_summary_record {
    uint32_t flags;                      // EXER_SUMMARY_*
    exer_namespace_entry* control_ns;
    exer_namespace_entry* asn1_ns;
    void* root_table;
    exer_name_lookup* namespace_lookup;  // over the non-provisional namespace URIs, or none
    const char* spare_prefix;
    bool done;                           // exer_global_summary has run in this compilation
};
extern exer_summary_record exer_summary;

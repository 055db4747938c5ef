// The control table: the in-memory description of a compiled specification that the
// compiler's table builder writes and every part of the run-time reads. This header is the
// one definition of its format; the compiler includes it, the run-time owns it.
//
// The table never leaves the process, so every word that holds an address is pointer-sized
// and every record is a C++ struct whose size and offsets are pinned below for the host.
// Readers step through a table by the record type (type_table[i]), never by a byte count.
//
// Two words carry per-kind sizes; one reading serves the builder and every reader:
//   - `c_size` is always the size of the type's whole C representation;
//   - list kinds (SET OF and SEQUENCE OF in every form) keep the size of one element in `count`;
//   - OBJECT IDENTIFIER arcs (K_OID_ARCS) keep the width of one arc in `aux_word`, and the arc
//     count is a 16-bit field at the start of the value (arcs inline at `optional_count`).
#pragma once

#include <cstddef>
#include <cstdint>

struct VyrGlobal;

// The only format version that the run-time accepts.
constexpr uint16_t CT_FORMAT_VERSION = 15;

// The PDU table's marker for a number that names no type: the builder writes it wherever a
// PDU number has no type entry, and every reader tests it before indexing the type table.
constexpr uint16_t CT_NO_TYPE = 0xFFFF;

// An aux-table word: a number, or the address of a value, a name or an array.
using ct_aux_word = uintptr_t;

// Header flags (control_table::flags).
enum : uint16_t {
    CT_NAMES_PRESENT = 0x0001,      // type, field and item names are present (-debug)
    CT_ALWAYS_SET = 0x0002,         // always set; tested by the value API
    CT_NO_PER = 0x0004,             // neither PER nor UPER selected
    CT_NO_BER_DER = 0x0008,         // neither BER nor DER selected
    CT_CONSTRAINTS = 0x0010,        // constraint checking compiled in; object data present
    CT_MODEL_FLAG2 = 0x0020,        // the model's second table flag (not read)
    CT_DER_ONLY = 0x0040,           // DER selected, neither BER nor PER
    CT_UPER_ONLY = 0x0080,          // UPER selected, none of BER, PER, DER
    CT_ALPHABET_MAPS = 0x0100,      // always set; not read
    CT_SPARTAN = 0x0400,            // -spartan (not read)
    CT_FIELD_PRINT_DATA = 0x1000,   // the printer uses the field table's per-component data
    CT_LEAN = 0x2000,               // -lean (not read)
    CT_AUTOENCDEC = 0x4000,         // -autoencdec
};

// Type flags (ct_type_entry::type_flags).
enum : uint16_t {
    TF_POINTER = 0x0001,            // the value is held through a pointer
    TF_MARKED_OBJECTS = 0x0002,     // the data may be held as marked objects
    TF_LOWER_LIMIT = 0x0004,        // lower limit to observe
    TF_DEFINITE_LENGTH = 0x0008,    // BER: definite lengths when the caller asks for neither form
    TF_UPPER_BOUND = 0x0010,        // upper bound present
    TF_ANONYMOUS = 0x0020,          // no usable name
    TF_CONSTRAINT_RUN = 0x0040,     // the constraint run is read at run time
    TF_BOUND_ENTRY = 0x0080,        // constraint_index points at the value-range bound entry
    TF_RELATION_SCOPE = 0x0100,     // starts a component-relation scope
    TF_RELATION_LEVEL = 0x0200,     // a level addressed by AtNotation references
    TF_SEMI_CONSTRAINED = 0x0400,   // semi-constrained under PER
    TF_EXTENSIBLE = 0x0800,         // extensible SET/SEQUENCE/CHOICE, ENUMERATED with extensions
    TF_SUSPEND_DECODING = 0x1000,   // SUSPEND-DECODING directive (not read)
    TF_CANONICAL_ORDER = 0x2000,    // SET ordered canonically
    TF_FIXED_SIZE = 0x2000,         // a string of one fixed size (OER: no length determinant)
    TF_NO_BUILTIN_ALPHABET = 0x4000, // the checker leaves the string type's built-in alphabet unchecked
    TF_INNER_SUBTYPE = 0x8000,      // EMBEDDED PDV / CHARACTER STRING with a recognised inner subtype
};

// Field flags (ct_field_entry::field_flags).
enum : uint16_t {
    FF_OPTIONAL = 0x0001,           // OPTIONAL or DEFAULT
    FF_NAME_FIRST = 0x0002,         // the first aux word of the component is its name
    FF_DEFAULT = 0x0004,            // has a DEFAULT value (or no representation without FF_OPTIONAL)
    FF_EXTENSION = 0x0008,          // extension addition (parity bit inside groups)
    FF_RELATION_KEY = 0x0010,       // a component that component relation constraints refer to
    FF_UNNAMED = 0x0020,            // the component has no identifier (messages say "Field #n")
    FF_UNIQUE = 0x0040,             // the UNIQUE field of an information object class
    FF_GROUP_MEMBER = 0x0080,       // member of an extension addition group
    FF_AFTER_EXTENSION_MARKER = FF_EXTENSION | FF_GROUP_MEMBER,
};

// Type kinds: one code per C representation of an ASN.1 type (rows of kinds.def, codes 0-84).
enum ct_kind : uint32_t {
#define TYPE_KIND(code, name) K_##name = code,
#include "runtime/core/kinds.def"
#undef TYPE_KIND
};
constexpr uint32_t CT_KIND_COUNT = 85;

// The codes of kinds.def in row order: strictly ascending and below CT_KIND_COUNT, so that no
// code is named twice and every per-kind table of CT_KIND_COUNT rows has a row for each name.
constexpr uint32_t ct_kind_codes[] = {
#define TYPE_KIND(code, name) code,
#include "runtime/core/kinds.def"
#undef TYPE_KIND
};
constexpr bool ct_kind_codes_ascending() {
    for (size_t i = 1; i < sizeof ct_kind_codes / sizeof ct_kind_codes[0]; ++i)
        if (ct_kind_codes[i] <= ct_kind_codes[i - 1]) return false;
    return ct_kind_codes[sizeof ct_kind_codes / sizeof ct_kind_codes[0] - 1] < CT_KIND_COUNT;
}
static_assert(ct_kind_codes_ascending(), "kinds.def: codes ascending, each below CT_KIND_COUNT");

// Constraint-entry links (ct_constraint_entry::link).
enum : uint8_t {
    CL_LAST = 0, CL_INTERSECTION = 1, CL_UNION = 2, CL_EXCEPT = 3, CL_ALL_EXCEPT = 4, CL_LEADING = 5,
};

// Constraint-entry kinds (ct_constraint_entry::ckind).
enum : uint8_t {
    CK_NONE = 0,                    // nothing to check; ALL EXCEPT marker; exception specs
    CK_SINGLE_VALUE = 1,            // value address
    CK_CONTAINED_SUBTYPE = 2,       // included type's index
    CK_VALUE_RANGE = 3,             // address of the pair of bound values
    CK_ALPHABET_EXTENSIBLE = 4,     // index of the kind 20 entry that follows
    CK_ALPHABET_ROW = 5,            // count-and-characters record, one 256-character row
    CK_SIZE = 6,                    // nested run index
    CK_WITH_COMPONENT = 8,          // nested run index
    CK_WITH_COMPONENTS_FULL = 9,    // first component-constraint entry
    CK_WITH_COMPONENTS_PARTIAL = 10,
    CK_NESTED_SET = 11,             // run index
    CK_CONSTRAINED_BY = 13,         // operand 0
    CK_BOUNDS_LOWER_UPPER = 14,     // value address
    CK_BOUND_LOWER = 15,            // value address
    CK_TABLE = 16,                  // low: class field; high: object set index
    CK_COMPONENT_RELATION = 17,     // low: first reference entry; high: kind 16 entry
    CK_REF_ABSOLUTE = 18,           // low: referenced component; high: class field
    CK_REF_RELATIVE = 19,
    CK_EXTENSIBLE = 20,             // low: root run; high: extension run
    CK_TYPE = 21,                   // PDU number of the constraining type
    CK_ALPHABET_WIDE_ROW = 22,      // row, count and characters record
    CK_PATTERN = 23,                // compiled pattern
    CK_REF_RELATIVE_LEVELS = 24,    // record of four u16
    CK_ALPHABET_RANGES = 25,        // flattened range tree
    CK_PROPERTY_SETTINGS = 26,      // low: number of settings; high: first word index
    CK_TIME_RANGE_FIRST = 27,       // 27-31 TIME value ranges
    CK_TIME_RANGE_LAST = 31,
    CK_CLASS_FIELD_PATH = 32,       // address of {u16 n, n field indexes}
};

// A tag word of the tag table: class in bits 14-15, number in bits 0-13.
enum : uint16_t { TAG_UNIVERSAL = 0x0000, TAG_APPLICATION = 0x4000, TAG_CONTEXT = 0x8000, TAG_PRIVATE = 0xC000 };
constexpr uint16_t tag_word(uint16_t tag_class, uint16_t number) { return uint16_t(tag_class | (number & 0x3FFF)); }

// One type (ct_type_entry); a type's index is its position in the type table.
struct ct_type_entry {
    uint32_t upper_bound;           // upper bound or fixed length; 0xFFFFFFFF when none
    uint32_t tag_index;             // tag-table index of the type's own tag list
    uint32_t kind_datum;            // component tag block, universal tag number or 1 + field index
    const char* name;               // name prefix and reference name, or null
    uint32_t c_size;                // size of the whole C representation
    uint32_t count;                 // components (11, 12, 56, 57), element size (lists), subkind (78)
    uint16_t aux_word;              // width of a length/count/selector/mask; value width of numbers
    uint16_t optional_count;        // optional root components (+0x800), or the data offset
    uint16_t type_flags;            // TF_* bits
    uint16_t first_index;           // first field, element type, aux words, ...
    uint32_t kind;                  // ct_kind
    uint16_t constraint_index;      // first constraint entry (see TF_CONSTRAINT_RUN, TF_BOUND_ENTRY)
};

// One component of a SET, SEQUENCE, CHOICE, CLASS, ... or a list's element record.
struct ct_field_entry {
    uint32_t offset;                // byte offset of the component in its owner
    uint16_t type_index;            // the component's type entry
    int16_t presence_bit;           // bit in the owner's presence mask, -1 when none
    uint16_t aux_index;             // first aux word of the component, 0 when none
    uint16_t field_flags;           // FF_* bits
};

// One constraint entry; a type's constraints are a run of consecutive entries.
struct ct_constraint_entry {
    uint8_t link;                   // CL_*: how the entry combines with the next
    uint8_t ckind;                  // CK_*
    uint16_t sub_index;             // always 0
    uintptr_t value;                // address, index, or two packed 16-bit indexes
};

// One component constraint of an inner-subtype constraint.
struct ct_component_constraint {
    uint8_t presence;               // 0 mandatory, 1 absent, 2 present, 3 either
    uint8_t value_mode;             // 0-3, see the builder
    uint16_t field_index;           // field-table index of the component
    uint16_t value_run;             // value-constraint run, 0 when none
};

// One value reference (kept with -valuerefs).
struct ct_value_ref_entry {
    const char* name;
    const void* value;              // the value in its C representation
    uint16_t type_index;
};

// One node of an object set's object list.
struct ct_object_node {
    ct_object_node* next;
    const void* value;              // the object's value
    ct_object_node* previous;
    const char* name;               // null when the object's name begins with '('
};

// One information object set.
struct ct_object_set_entry {
    ct_object_node* objects;
    uint16_t class_index;           // type index of the set's class
    uintptr_t rt_word1;             // relation bookkeeping of the run-time (0 in the table)
    uint16_t rt_word2;              // 0 in the table
    const char* set_name;
    uint32_t set_word2;
    uint32_t set_word1;
};

// The extension record that the init routine hands to the run-time (not reachable from the
// header). The world keeps the address of `words`.
struct ct_extension_record {
    uint32_t extension_count;       // 33
    const void* words[8];           // CLASS list, object-set flags, open-type references,
                                    // four null words, SET ordering list
};
enum { CTX_CLASS_LIST = 0, CTX_OBJECT_SET_FLAGS = 1, CTX_OPEN_TYPE_REFS = 2, CTX_SET_ORDERING = 7 };

// The header of a control table.
struct control_table {
    void (*init_routine)(VyrGlobal* world);    // called once by vyrinit
    int32_t pdu_tag_list_start;     // tag index of the PDU tag list, -1 none, 0 no tag table
    uint16_t format_version;        // CT_FORMAT_VERSION
    uint16_t flags;                 // CT_* bits
    uint16_t pdu_count;
    uint16_t type_count;
    const uint16_t* pdu_table;      // type index of PDU n at [n-1]; CT_NO_TYPE for none
    const ct_type_entry* type_table;
    const ct_field_entry* field_table;
    const ct_aux_word* aux_table;
    const uint16_t* tag_table;
    const ct_constraint_entry* constraint_table;
    const ct_component_constraint* component_constraint_table;
    const ct_value_ref_entry* value_ref_table;
    uint16_t value_ref_count;
    ct_object_set_entry* object_set_table;     // run-time words are working storage
    uint16_t object_set_count;
};

// The layout on the host (LP64/LLP64: pointers of 8 octets, aligned to 8).
static_assert(sizeof(void*) == 8, "the control table is laid out for 64-bit hosts");
static_assert(sizeof(ct_aux_word) == sizeof(void*));
static_assert(sizeof(ct_type_entry) == 48);
static_assert(offsetof(ct_type_entry, upper_bound) == 0 && offsetof(ct_type_entry, tag_index) == 4 &&
              offsetof(ct_type_entry, kind_datum) == 8 && offsetof(ct_type_entry, name) == 16 &&
              offsetof(ct_type_entry, c_size) == 24 && offsetof(ct_type_entry, count) == 28 &&
              offsetof(ct_type_entry, aux_word) == 32 && offsetof(ct_type_entry, optional_count) == 34 &&
              offsetof(ct_type_entry, type_flags) == 36 && offsetof(ct_type_entry, first_index) == 38 &&
              offsetof(ct_type_entry, kind) == 40 && offsetof(ct_type_entry, constraint_index) == 44);
static_assert(sizeof(ct_field_entry) == 12);
static_assert(offsetof(ct_field_entry, type_index) == 4 && offsetof(ct_field_entry, presence_bit) == 6 &&
              offsetof(ct_field_entry, aux_index) == 8 && offsetof(ct_field_entry, field_flags) == 10);
static_assert(sizeof(ct_constraint_entry) == 16);
static_assert(offsetof(ct_constraint_entry, ckind) == 1 && offsetof(ct_constraint_entry, sub_index) == 2 &&
              offsetof(ct_constraint_entry, value) == 8);
static_assert(sizeof(ct_component_constraint) == 6);
static_assert(offsetof(ct_component_constraint, value_mode) == 1 &&
              offsetof(ct_component_constraint, field_index) == 2 &&
              offsetof(ct_component_constraint, value_run) == 4);
static_assert(sizeof(ct_value_ref_entry) == 24);
static_assert(offsetof(ct_value_ref_entry, value) == 8 && offsetof(ct_value_ref_entry, type_index) == 16);
static_assert(sizeof(ct_object_node) == 32);
static_assert(offsetof(ct_object_node, value) == 8 && offsetof(ct_object_node, previous) == 16 &&
              offsetof(ct_object_node, name) == 24);
static_assert(sizeof(ct_object_set_entry) == 48);
static_assert(offsetof(ct_object_set_entry, class_index) == 8 && offsetof(ct_object_set_entry, rt_word1) == 16 &&
              offsetof(ct_object_set_entry, rt_word2) == 24 && offsetof(ct_object_set_entry, set_name) == 32 &&
              offsetof(ct_object_set_entry, set_word2) == 40 && offsetof(ct_object_set_entry, set_word1) == 44);
static_assert(sizeof(ct_extension_record) == 72 && offsetof(ct_extension_record, words) == 8);
static_assert(sizeof(control_table) == 112);
static_assert(offsetof(control_table, pdu_tag_list_start) == 8 && offsetof(control_table, format_version) == 12 &&
              offsetof(control_table, flags) == 14 && offsetof(control_table, pdu_count) == 16 &&
              offsetof(control_table, type_count) == 18 && offsetof(control_table, pdu_table) == 24 &&
              offsetof(control_table, type_table) == 32 && offsetof(control_table, field_table) == 40 &&
              offsetof(control_table, aux_table) == 48 && offsetof(control_table, tag_table) == 56 &&
              offsetof(control_table, constraint_table) == 64 &&
              offsetof(control_table, component_constraint_table) == 72 &&
              offsetof(control_table, value_ref_table) == 80 && offsetof(control_table, value_ref_count) == 88 &&
              offsetof(control_table, object_set_table) == 96 && offsetof(control_table, object_set_count) == 104);

// Kinds whose values nest for the nesting limit (SET, SEQUENCE, CHOICE and the list forms).
constexpr bool kind_is_structured(uint32_t kind) {
    return (kind >= K_SET && kind <= K_SEQUENCE_OF_POINTER) || kind == K_SET_OF_DLINKED ||
           kind == K_SEQUENCE_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

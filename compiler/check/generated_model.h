// The records of the generated model that the code-generation phase builds from the
// checked syntax tree: one generated type (`gen_type`) per type that reaches the output,
// arrays of generated fields (`gen_field`) for structured types, the structure
// information that holds them, the tag-order list of a type, the small counted
// containers of the model, the pointer-keyed search tree of the value builder and the
// model itself (`codegen_model`). The allocators in generated_model_allocators.h set the
// initial state of each; the code-generation phase gives the other fields their values.
#pragma once

#include <cstdint>

#include "compiler/basic/num_value.h"

struct type_info;
struct type_node;
struct short_array;
struct module_record;
struct gen_type;
struct gen_field;
struct gen_value;

// Type-kind codes: the C representation of a generated type. Codes 0-84 are the kinds
// of the control table's type entries, by which the run-time's per-kind dispatch tables
// are indexed; 85-93 are known only to the compilers. Several codes exist for one ASN.1
// type, one per representation that the directives and options choose. Codes 66, 67,
// 69-73 and 79-83 are not in use.
enum gen_kind : int32_t {
    GK_INTEGER = 0,                       // signed C integer
    GK_BIT_STRING_PADDED_INT = 1,         // PADDED, at most 32 bits: unsigned integer of 1, 2 or 4 bytes
    GK_BIT_STRING_PADDED = 2,             // PADDED, more than 32 bits: in-line byte array
    GK_BIT_STRING_UNBOUNDED = 3,          // length and pointer
    GK_BIT_STRING_VARYING = 4,            // length and in-line bytes
    GK_NULL = 5,
    GK_ENUMERATED = 6,                    // C enum
    GK_REAL = 7,                          // double (or float)
    GK_BOOLEAN = 8,
    GK_ANY_INLINE = 9,                    // ANY held in-line
    GK_ANY = 10,                          // ANY and ANY DEFINED BY: length and pointer
    GK_SET = 11,
    GK_SEQUENCE = 12,
    GK_CHOICE = 13,
    GK_SET_OF_ARRAY = 14,                 // count and in-line elements
    GK_SET_OF_LINKED = 15,                // singly linked nodes
    GK_SET_OF_UNBOUNDED = 16,             // count and pointer
    GK_SEQUENCE_OF_ARRAY = 17,
    GK_SEQUENCE_OF_LINKED = 18,
    GK_SEQUENCE_OF_UNBOUNDED = 19,
    GK_OCTET_STRING_UNBOUNDED = 20,
    GK_OCTET_STRING_VARYING = 21,
    GK_CHAR_STRING_PADDED = 22,
    GK_CHAR_STRING_VARYING = 23,
    GK_CHAR_STRING_NULLTERM = 24,
    GK_CHAR_STRING_UNBOUNDED = 25,
    GK_OID_ARRAY = 26,                    // OBJECT IDENTIFIER and RELATIVE-OID
    GK_OID_LINKED = 27,
    GK_OID_UNBOUNDED = 28,
    GK_UTC_TIME = 29,                     // time structure
    GK_GENERALIZED_TIME = 30,             // time structure
    GK_OCTET_STRING_UNBOUNDED_LINKED = 31,
    GK_OCTET_STRING_VARYING_LINKED = 32,
    GK_BIT_STRING_UNBOUNDED_LINKED = 33,
    GK_BIT_STRING_VARYING_LINKED = 34,
    GK_CHAR_STRING_VARYING_LINKED = 35,
    GK_CHAR_STRING_NULLTERM_LINKED = 36,
    GK_CHAR_STRING_UNBOUNDED_LINKED = 37,
    GK_OCTET_STRING_UNBOUNDED_DLINKED = 38,
    GK_OCTET_STRING_VARYING_DLINKED = 39,
    GK_BIT_STRING_UNBOUNDED_DLINKED = 40,
    GK_BIT_STRING_VARYING_DLINKED = 41,
    GK_CHAR_STRING_VARYING_DLINKED = 42,
    GK_CHAR_STRING_NULLTERM_DLINKED = 43,
    GK_CHAR_STRING_UNBOUNDED_DLINKED = 44,
    GK_ANY_LINKED = 45,
    GK_ANY_DLINKED = 46,
    GK_SET_OF_DLINKED = 47,
    GK_SEQUENCE_OF_DLINKED = 48,
    GK_CLASS = 49,                        // information object class (compiler only)
    GK_TYPE_FIELD_SETTING = 50,           // a type given as a field setting (compiler only)
    GK_OPEN_TYPE = 51,
    GK_VALUE_SET = 52,                    // value set or object set type (compiler only)
    GK_BMP_STRING = 53,                   // length and pointer to 2-byte characters
    GK_UNIVERSAL_STRING = 54,             // length and pointer to 4-byte characters
    GK_INTEGER_UNSIGNED = 55,             // unsigned C integer
    GK_EMBEDDED_PDV = 56,
    GK_CHARACTER_STRING = 57,
    GK_ENUMERATED_UNSIGNED = 58,
    GK_REAL_DECIMAL = 59,                 // DECIMAL text
    GK_REAL_MIXED = 60,
    GK_CHAR_STRING_ONECHAR = 61,          // one character in an integer of 1, 2 or 4 bytes
    GK_HUGE_INTEGER = 62,                 // length and pointer to the encoded integer
    GK_OID_ENCODED = 63,                  // length and pointer to contents octets
    GK_OPEN_TYPE_DEFER = 64,              // DeferDecoding form
    GK_OPEN_TYPE_OBJHANDLE = 65,
    GK_OCTET_STRING_PADDED = 68,
    GK_RELATIVE_OID_ENCODED = 74,
    GK_CONTENTS_WRAPPER = 75,             // contents-constrained BIT STRING or OCTET STRING
    GK_SET_OF_DLINKED_PLUS = 76,
    GK_SEQUENCE_OF_DLINKED_PLUS = 77,
    GK_TIME = 78,                         // TIME and its subtypes
    GK_SKIPPED = 84,                      // a type left out of the generated code
    GK_RUNTIME_KIND_COUNT = 85,           // kinds 0-84 have control-table entries
    // The storage kinds of the Java compiler: ValueInFile types, whose values its run-time
    // keeps in outside storage. They have no control-table entries.
    GK_STORED_OCTET_STRING = 85,
    GK_STORED_CHAR_STRING = 86,           // character string of 8-bit characters
    GK_STORED_BMP_STRING = 87,            // character string held as 16-bit characters
    GK_STORED_UTF8_STRING = 88,           // UTF8String, OID-IRI, RELATIVE-OID-IRI held as 16-bit characters
    GK_STORED_OPEN_TYPE = 89,
    GK_OPEN_TYPE_DEFER_FLAGGED = 90,      // DeferDecoding form of a type flagged for it (compiler only)
    GK_STORED_DEFERRED = 90,              // a DeferDecoding component kept in outside storage (Java compiler)
    GK_STORED_SET_OF = 91,
    GK_STORED_SEQUENCE_OF = 92,
    GK_STORED_BIT_STRING = 93,            // the UNBOUNDED BIT STRING (a code of its own: 84 is GK_SKIPPED)
};

// The ordinary kind whose rules of naming and layout a storage kind of the Java compiler
// (GK_STORED_*) follows: its form's UNBOUNDED, open-type, deferred or list kind. Any other
// kind is given back unchanged.
inline int32_t storage_kind_stand_in(int32_t kind) {
    switch (kind) {
    case GK_STORED_BIT_STRING: return GK_BIT_STRING_UNBOUNDED;
    case GK_STORED_OCTET_STRING: return GK_OCTET_STRING_UNBOUNDED;
    case GK_STORED_CHAR_STRING: return GK_CHAR_STRING_UNBOUNDED;
    case GK_STORED_BMP_STRING:
    case GK_STORED_UTF8_STRING: return GK_BMP_STRING;
    case GK_STORED_OPEN_TYPE: return GK_OPEN_TYPE;
    case GK_STORED_DEFERRED: return GK_OPEN_TYPE_DEFER;
    case GK_STORED_SET_OF: return GK_SET_OF_UNBOUNDED;
    case GK_STORED_SEQUENCE_OF: return GK_SEQUENCE_OF_UNBOUNDED;
    default: return kind;
    }
}

// The run-time's printable name of a kind 0-84 ("not in use" for the codes without a
// representation), or none for any other code.
const char* gen_kind_runtime_name(int32_t kind);

// The named-item table: the named numbers of an INTEGER, the enumerations of an
// ENUMERATED type or the named bits of a BIT STRING (gen_type::detail of those kinds).
enum : uint32_t {
    NAMED_ITEM_EXTENSION = 0x2, // the item follows the extension marker (ENUMERATED only)
    NAMED_ITEM_MODULE = 0x4,    // module is set
};
struct named_item {
    const char* name;      // the item's identifier
    module_record* module; // the module of the item's value node (NAMED_ITEM_MODULE)
    num_value value;       // value references followed to the defining value
    uint32_t flags;        // NAMED_ITEM_*
    const char* identifier; // the item's ASN.1 identifier (the naming pass may change `name`)
};
struct named_item_table {
    int16_t marker;            // -1
    uint16_t count;
    named_item* items;         // count entries
    uint16_t extension_count;  // items after the extension marker (ENUMERATED)
};

// The detail of an open type (kinds 51, 64, 65, 90).
constexpr int32_t OPEN_TYPE_RECORD_MARK = 1000000000;
struct open_type_record {
    int32_t mark;       // OPEN_TYPE_RECORD_MARK
    int32_t pdu_number; // of the actual type when it is a defined type, else 0
};

// Bits of structure_info::flags.
enum : uint32_t {
    STRUCTURE_SPARSE = 0x4, // the field array does not hold the fields at the positions of their numbers
    STRUCTURE_REORDERED = 0x8, // the control-table builder put the fields into canonical tag order
};

// The fields of a SET, SEQUENCE, CHOICE, CLASS, EMBEDDED PDV, CHARACTER STRING or
// contents-constraint wrapper (reached from gen_type::detail).
struct structure_info {
    uint16_t item_count;  // tag-set entries (alternatives seen by the tag checks)
    gen_type* owner;
    gen_field* fields;
    int32_t field_count;
    uint32_t flags;       // STRUCTURE_*
    uint16_t tags_done;   // set once the tag checks have run
    uint16_t share_count; // 1 when made
    uint16_t state;       // 0xFFFE while the fields are built, 0xFFFF when complete
};

// One entry of a type's tag-order list: the type that owns the field, the field number
// and the 16-bit tag word (0: the entry is skipped). The canonical positions of the
// type-target checks read the same entries.
struct tag_order_item {
    type_node* owner;
    int32_t component; // the field number
    uint16_t tag;
};
// The fields of a type in the order of their tags.
struct tag_order_list {
    tag_order_item* entries;
    uint32_t count_word; // the count in the low 24 bits
};

// Bits of gen_type::flags.
enum : uint32_t {
    GEN_TYPE_EXTENSIBLE_OBJECT_SET = 0x4, // the class has an extensible object set
    GEN_TYPE_EXTENSION_ADDITION = 0x20,  // a component is an extension addition that is not a USERFIELD type
    GEN_TYPE_EXTENSIBLE = 0x100,         // copy of the EXTENSIBLE bit of the directive word
    GEN_TYPE_INLINE_BYTES = 0x200,       // holds an in-line byte array
    GEN_TYPE_CONSTRAINT_VALUES = 0x400,  // the type has constraint values (queued for the value builder)
    GEN_TYPE_NAMED_REFERENCE = 0x800,    // a type reference whose name is not a built-in string or time type
    GEN_TYPE_UNTAGGED_CHOICE = 0x1000,   // holds an untagged CHOICE
    GEN_TYPE_REFERENCE = 0x4000,         // a further reference flag
    GEN_TYPE_PDU = 0x40000,              // the type is a PDU
    GEN_TYPE_PDU_OWN_RIGHT = 0x80000,    // a PDU in its own right, not only through information objects
};
// Bits of gen_type::flags2.
enum : uint32_t {
    GEN_TYPE2_TABLE_CONSTRAINED = 0x2,   // a simple table or component relation constraint applies
    GEN_TYPE2_NOT_SUPPORTED = 0x4,       // the representation is not supported in the code file
    GEN_TYPE2_SHARED_CLASS_FIELD = 0x8,  // a class field whose representation its referencing fields share
    GEN_TYPE2_FROM_DEFINING = 0x10,      // made from a defining type: holds the structure information of the
                                         // named SET, SEQUENCE or CHOICE it refers to (a reference, tagged or
                                         // constrained), not a field array of its own
    GEN_TYPE2_ORDER_VISIT = 0x20,        // visiting mark of the type ordering
    GEN_TYPE2_SELF_ELEMENT = 0x4000,     // a list type whose element record is the list itself
    GEN_TYPE2_AUTO_OPEN_PDU = 0x800000,  // a kind-51 PDU decoded automatically, reached only through objects
    GEN_TYPE2_UNBOUNDED_ELEMENT = 0x4000000, // the element of an UNBOUNDED list
    GEN_TYPE2_FIXED_LENGTH = 0x20000000, // the size constraint fixes one length
    GEN_TYPE2_OWNER_COPY = 0x40000000,   // copied from the structure's owner (a SEQUENCE with several optional parts)
    GEN_TYPE2_ALIGN8 = 0x80000000,       // needs eight-byte alignment
};

// A generated type.
struct gen_type {
    int32_t kind;         // the type-kind code (0 until the representation builder sets it)
    uint32_t naming_slot; // 1 + the place of the naming pass's record of the type (0: none yet);
                          // kept beside the kind, which every naming step reads anyway
    type_info* info;      // the record it was made for
    void* node_word;      // the word the record keeps of its type node (type_info::type_word)
    type_node* node;      // the type node the record was built from
    short_array* tags;    // the type node's tag list
    const char* ctype_name; // the C type name of an INTEGER, REAL or ENUMERATED, or of the length field
    int32_t bound;        // upper bound of the size, a fixed length, or -1
    int32_t c_size;       // C size in bytes of the representation
    uint16_t int_size;    // C size of the INTEGER, or of the length or count field
    uint16_t data_offset; // offset of the data behind the length or count field
    int32_t count;        // field count, element size, or kind-specific sizes (high 16 bits of an
                          // INTEGER: the smallest C size that holds its range)
    int32_t order;        // order index, -1 until placed
    uint16_t flags16;
    int16_t value_size;   // byte size that the largest named value needs
    void* tag_set;        // tags that can start an encoding of the type
    int32_t tag_position;
    void* detail;         // structure_info, element gen_type, named_item_table, universal tag number,
                          // value-set base gen_type, open_type_record ... by kind
    structure_info* element_struct; // a list whose element is a named type
    tag_order_list* tag_order;      // the fields in the order of their tags, or none
    uint16_t ext_count;             // components with the extension-part flag
    uint16_t userfields_before;     // USERFIELD components before the first of them
    module_record* module;
    module_record* current_module;
    int32_t line;
    void* exer_record;
    uint32_t flags2;        // GEN_TYPE2_*
    gen_field* unique_field; // of an information object class
    uint32_t flags;         // GEN_TYPE_*
    uint8_t by_pointer;     // the POINTER directive: held by pointer wherever it is used
    uint8_t visit;
};

// Bits of gen_field::flags.
enum : uint32_t {
    GEN_FIELD_UNNAMED = 0x1 | 0x2,     // unnamed component ("Field #" and its number in messages)
    GEN_FIELD_OPTIONAL = 0x8,          // OPTIONAL or DEFAULT (also a removed component)
    GEN_FIELD_EXTENSION = 0x10,        // extension addition
    GEN_FIELD_AFTER_OTHERS = 0x10,     // the same bit: placed after the others under -per, -uper and -cxer
    GEN_FIELD_HAS_DEFAULT = 0x20,      // has a DEFAULT value (cleared for a removed component)
    GEN_FIELD_POINTER = 0x40,          // held by pointer (a class field whose type is a class)
    GEN_FIELD_SHORT = 0x80,            // stored as a short integer (other class fields)
    GEN_FIELD_NESTED_SCAN = 0x100,     // its type is scanned for nested kinds
    GEN_FIELD_ALTERNATE = 0x200,       // alternating mark of CHOICE extension additions, else copied
    GEN_FIELD_VERSION_BRACKET = 0x400, // inside a version-bracket group
    GEN_FIELD_UNIQUE = 0x800,          // UNIQUE field of a class
    GEN_FIELD_OWN_C_NAME = 0x1000,     // c_name given by a directive
    GEN_FIELD_OWN_C_NAME2 = 0x2000,    // c_name2 given by a directive
    GEN_FIELD_EXTENSION_MARKER = 0x4000, // the entry stands for an extension marker
    GEN_FIELD_RELAY_LAST = 0x4000,     // the same bit: copied once more at the end under -relaySafe
    GEN_FIELD_CONTENTS_PART = 0x40000, // a part of a contents-constraint wrapper
    GEN_FIELD_GROUP_FIRST = 0x80000,   // first member of an extension addition group ([[)
    GEN_FIELD_SECOND_ROOT = 0x100000,  // a root component after the second extension marker
};

// The slot of a field that has no bit in its structure's presence bit mask.
constexpr uint16_t GEN_FIELD_NO_SLOT = 0xFFFF;

// A generated field of a structured type.
struct gen_field {
    const char* name;    // the component identifier, none for an unnamed component
    const char* c_name;
    const char* c_name2;
    gen_type* type;
    int32_t offset;      // in the C structure; -1 for a removed component
    uint16_t slot;       // the field's presence bit in the structure's mask, GEN_FIELD_NO_SLOT without one
    gen_value* default_value; // the slot that receives the generated DEFAULT value
    int32_t number;      // 0-based position in its structure
    int32_t line;
    int32_t index;       // position of a CLASS field
    gen_field* linked_field;
    uint32_t flags;      // GEN_FIELD_*
    // Written by the control-table builder: the field-table index of the component in
    // declaration order and in the canonical order of a SET, and its aux index (0: none).
    int32_t position[2];
    int32_t aux_index;
};

// A generated value: a value that generated code or the control table carries, in the
// shape of its type's C representation (filled by the value builder of the
// code-generation phase).
struct gen_value {
    gen_type* type;
    const char* name;
    const char* name2;
    const char* component_name;
    char* text;
    gen_value* shared;    // the first generated value of the same value node
    gen_value* contained; // of a CONTAINING value
    void* value_info;
    int32_t line;
    int32_t src_line;
    uint32_t flags;
    void* datum; // a number or a pointer, by form
    void* data;
    void* data2;
    int32_t extra;
    // Written by the control-table builder: the outermost block of the value's encoding in
    // the run-time's C representation (none until encoded), and the marks of its value pass.
    void* encoded;
    uint8_t needed;  // a single-value constraint names the value
    uint8_t visited; // the value pass has handled the record
    // Of a value assignment: the module that assigns it (its type may be another module's
    // or built in); none for nested values.
    module_record* module;
};

// The counted containers of the model.
struct slot_list {
    int32_t count;
    void** slots; // count + 1 slots, the last one stays none
};
struct slot_vector {
    int32_t count;
    int32_t capacity; // left 0
    void** slots;     // count pointer slots (gen_type records), none for 0
};
struct gen_value_array {
    int32_t count;
    gen_value* values; // count zeroed generated values, none for 0
};

// A node of the pointer-keyed search tree of the value builder, and its holder.
struct value_tree_node {
    value_tree_node* child[2];
    const void* key; // pointer-sized: the keys are addresses
    void* payload;
};
struct value_tree {
    value_tree_node* root;
    value_tree_node** insertion_slot; // where the last failed search would put its key
};

// Bits of codegen_model::flags.
enum : uint32_t {
    MODEL_STRING_FLAG = 0x1,          // a string type flag was met
    MODEL_HUGE_NONZERO_LOWER = 0x2,   // a HUGE INTEGER whose lower bound is not 0, under PER
    MODEL_ATTRIBUTE_0x100 = 0x4,      // a type whose third attribute word has bit 0x100 was built
    MODEL_TIME = 0x20,                // a TIME type (kind 78) is present
    MODEL_EXTENSION_ADDITION = 0x100, // a SET, SEQUENCE or CHOICE has an extension addition
};

// The model of the code-generation phase.
struct codegen_model {
    slot_vector* types;     // the first argument of codegen_model_new
    slot_vector* alt_types; // 0; when set it is numbered instead of types
    gen_value_array* values;
    slot_list* pdus;        // the second argument; PDU gen_type records in PDU-number order
    int32_t extra;          // the third argument
    slot_list* object_sets; // gen_type records of numbered information object sets
    void* pdu_tags;         // the tag set of all PDUs (-uniquepdu)
    // The eleven flag bytes.
    uint8_t constraint_checking;    // constraint checking needed
    uint8_t pdu_via_objects_only;   // a PDU is reached only through information objects
    uint8_t has_real;               // a REAL is present
    uint8_t has_embedded_pdv;       // EMBEDDED PDV or CHARACTER STRING present
    uint8_t has_extension_marker;   // a SET, SEQUENCE or CHOICE has an extension marker
    uint8_t nested_kind_components; // nested kinds met in the components flagged GEN_FIELD_NESTED_SCAN
    uint8_t nested_kind;            // nested-kind flag of the codegen phase
    uint8_t simple_form;            // simple-form flag of the codegen phase
    uint8_t nested_kind_algebra;    // nested-kind flag asked for by the constraint algebra
    uint8_t removed_type;           // a removed type exists
    uint8_t integer_resized;        // an INTEGER's C size was raised by a value
    int32_t global_count;           // copied from global state
    int32_t dlinked_plus_offset;    // offset of the count in a DLINKED-PLUS header (align phase)
    int32_t extensible_object_sets; // object sets whose class is extensible (at the front of object_sets)
    int32_t max_pdu_number;
    int32_t inner_pdus_via_objects; // PDUs through information objects made for an inner type
    uint32_t later_words[2];
    uint32_t flags; // MODEL_*; bits 0, 2-6 cleared by the constructor
    // Written by the naming pass.
    slot_list* value_references;    // records shaped like gen_value
    slot_list* user_functions[2];
    int32_t user_function_parameters;
    // The sample-code list: sample values in the value-table entry format, each flagged
    // 0x10000. Only a generator of sample values fills it; this compiler leaves it empty.
    gen_value_array* samples;
};

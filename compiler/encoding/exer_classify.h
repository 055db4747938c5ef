// Classifications that the E-XER analysis uses throughout (value categories, type-kind
// names, XML value classes, restriction and copy tests, Fast Infoset value classes,
// cached type-tree walks), and the entry points through which the naming pass, the
// code-generation phase and the control-table writer read the analysis' results.
#pragma once

#include <cstdint>

#include "compiler/encoding/exer_records.h"

struct gen_type;
struct codegen_model;
struct xer_pool;
struct num_value;
struct gen_value;
struct exer_value_texts;

struct structure_info;

// The structure info of a SET, SEQUENCE, CHOICE, EMBEDDED PDV, CHARACTER STRING,
// contents wrapper or class type, or none for other kinds.
structure_info* exer_structure_of(const gen_type* type);
// The element of a list kind, or none.
gen_type* exer_element_of(const gen_type* type);
// The contained type of a contents-constraint wrapper, or none.
gen_type* exer_contained_of(const gen_type* type);
// True when the type is left out of generation (or there is none).
bool exer_type_excluded(const gen_type* type);

// The E-XER value category of a type kind (EXER_CAT_NONE for codes outside 0-84).
int32_t exer_kind_category(int32_t kind);
// The category of a generated type as the content classification sees it: a SEQUENCE
// carrying USE-ORDER counts as a SET.
int32_t exer_category(const gen_type* type);

// The ASN.1 name of a type kind for messages ("UNKNOWN TYPE" for kinds without one).
const char* kind_asn1_name(int32_t kind);

// The XML name of an unnamed builtin type ("SEQUENCE_OF", "BIT_STRING", "IA5String" ...),
// or none for a type that has its own name or a category without such a name.
const char* exer_builtin_xml_name(gen_type* type);

// XML value class: 1 when the type's XML values are names or empty elements, 3 when
// they are texts.
int32_t exer_value_class(const gen_type* type);

// True when the type is restricted: a constraint or permitted alphabet on its type
// information, or a character string of a checked string form. Notes in the USE-UNION
// check's state that constraints were evaluated.
bool exer_type_is_restricted(const gen_type* type);

// True when the E-XER decoder must copy values of the type.
bool exer_needs_copy(const gen_type* type);

// What a type-tree walk enters (the walk mask).
enum : uint32_t {
    EXER_WALK_SELF = 0x1,         // the type itself
    EXER_WALK_COMPONENTS = 0x2,   // SEQUENCE and SET components
    EXER_WALK_ALTERNATIVES = 0x4, // CHOICE alternatives
    EXER_WALK_ELEMENTS = 0x10,    // SEQUENCE OF and SET OF elements
    EXER_WALK_CONTENTS = 0x40,    // the contained type of a contents constraint
};
// Cache bits of the walks of the flag computation.
enum : uint32_t {
    EXER_CACHE_COPY = 1,
    EXER_CACHE_CONSTRAINTS = 2,
    EXER_CACHE_NESTED_USE_UNION = 4,
    EXER_CACHE_QNAME = 8,
};
using exer_type_predicate = bool (*)(const gen_type* type);
// True when the predicate holds for some type that the walk visits; cached in the
// type's record under the cache bit (0: not cached).
bool exer_tree_has(gen_type* type, exer_type_predicate predicate, uint32_t walk_mask, uint32_t cache_bit);

// Fast Infoset value classes (bits 28-31 of the property flags).
enum : int32_t {
    EXER_FI_NONE = 0,
    EXER_FI_SHORT = 1,
    EXER_FI_INT = 2,
    EXER_FI_LONG = 3,
    EXER_FI_FLOAT = 4,
    EXER_FI_DOUBLE = 5,
    EXER_FI_BOOLEAN = 6,
    EXER_FI_HEXADECIMAL = 7,
    EXER_FI_BASE64 = 8,
};
// The Fast Infoset class of a type (in_list: the type is the element of a LIST list).
int32_t exer_fi_class(const gen_type* type, bool in_list);
// The Fast Infoset class by the bounds of an INTEGER constraint.
int32_t exer_fi_class_of_bounds(const num_value* low, const num_value* high, bool in_list);
// ORs the class into the record's property flags and sets FI_HANDLE_ATTR_IN_DECODER
// where the decoder must look at attributes.
void exer_fi_flags(exer_type_record* record, const gen_type* type);

// Services to other phases.
bool exer_summary_has_root_table();
bool exer_decoder_needs_copies();
const char* exer_instruction_name(const exer_type_record* record);
const char* exer_value_name(const exer_type_record* record, const num_value* number);
bool exer_is_attribute(const gen_type* type);
void exer_mark_default_values();
// The DEFAULT-FOR-EMPTY value of a value-text record: the generated value, or the one that the
// value builder put into the record's cell after the record was made; none without.
gen_value* exer_default_value_of(const exer_value_texts* texts);
// The type-record walk of the control-table writer: each type of the model's list in
// order; the placeholder of skipped types as a zeroed record of content kind 6.
void exer_walk_type_records(codegen_model* model, void (*visit)(gen_type* type, const exer_type_record* record));

// Groups of pools that the control-table writer walks, in its order.
enum exer_pool_group : int32_t {
    EXER_POOLS_COPY_TABLES = 0,   // copy index, copy lists
    EXER_POOLS_NAME_LOOKUPS = 1,  // single and linear entries, lists, hashed slots, hashed tables, lookup records
    EXER_POOLS_NAMED_VALUES = 2,  // range forms 1, 2, 0, then simple-content tables
    EXER_POOLS_VALUE_TEXTS = 3,   // USE-ORDER entries, position entries, USE-ORDER tables, position lists, value texts
    EXER_POOLS_NAMESPACES = 4,
    EXER_POOLS_WILDCARDS = 5,
};
// Numbers the records of each pool of the group and walks them with the callbacks (any
// may be none); the name-lookup pools whose skip flag is set are left out.
void exer_walk_pools(exer_pool_group group, void (*begin)(xer_pool*), void (*visit)(xer_pool*, void*),
                     void (*end)(xer_pool*));
// Skip flags of the name-lookup pools, in the order of the group (cleared by the reset).
extern bool exer_lookup_skip[5];

// Allocators of the generated model (generated types, field arrays, the model and its
// counted containers), the look-up from a component to its generated field, the field
// order of the control table, a pointer-keyed search tree for generated values, type
// kind predicates and the C integer type names of the target.
#pragma once

#include <cstdint>

#include "compiler/check/generated_model.h"

struct component_record;

// A zeroed generated type for the record: indexes -1, the EXTENSIBLE and POINTER bits
// copied from the record's directive word.
gen_type* gen_type_new(type_info* info);

// n zeroed generated fields whose 16-bit slot is 0xFFFF; none for n = 0.
gen_field* gen_field_array_new(int32_t n);

// A zeroed model holding the type vector, the list (the PDU list of the codegen phase)
// and the extra word.
codegen_model* codegen_model_new(slot_vector* types, slot_list* list, int32_t extra);

// The counted containers (each none or empty for n = 0 as described on its record).
slot_list* slot_list_new(int32_t n);
short_array* short_array_new(int32_t n);
slot_vector* slot_vector_new(int32_t n);
gen_value_array* gen_value_array_new(int32_t n);
// A named-item table of n zeroed entries: marker -1, count n, extension count 0; none
// for n <= 0. More than 65535 items end the compilation as an internal error.
named_item_table* named_item_table_new(int32_t n);

// The generated field of a component, or none (no component, no field index, or not
// found in a sparse field array).
gen_field* gen_field_of(component_record* component);

// The field of a structured generated type that has the number (removed fields, offset
// -1, are passed over); the fatal "C0546S" when there is none.
gen_field* gen_field_index_by_number(gen_type* type, int32_t number);

// A new field array in the order the control table lists the fields, or none when the
// type has no tag-order list (or an empty one). Under -per, -uper and -cxer the fields
// flagged to go after the others (unless USERFIELD) follow the rest; under -relaySafe a
// last field flagged for it is repeated at the end (the array then has one element more
// than the type has fields); USERFIELD fields come last, in field order.
gen_field* control_field_order(gen_type* type);

// The node of the tree with that key, or none; on none the holder's insertion slot
// names the place where a node for the key belongs.
value_tree_node* value_tree_find(const void* key, value_tree* holder);
// A new zeroed node linked into the insertion slot left by the last value_tree_find
// (none when that search found its key).
value_tree_node* value_tree_insert(value_tree* holder);
// Frees a node and, first, both its subtrees.
void value_tree_free(value_tree_node* node);

// True for the SET OF and SEQUENCE OF kinds (14-19, 47, 48, 76, 77).
bool kind_is_list(int32_t kind);
// True for the pointer representations (kinds 31-46 and 59).
bool kind_is_pointer_form(int32_t kind);

// The C type name for a byte count from the target sizes: "short", "int", "long",
// "LONG_LONG" (the unsigned forms, or "unsigned char").
const char* ctype_signed_name(int32_t bytes, int32_t limit);
const char* ctype_unsigned_name(int32_t bytes, int32_t limit);

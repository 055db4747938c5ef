// Allocators of the generated model (generated types, field arrays, the model and its
// counted containers), the look-up from a component to its generated field, the field
// order of the control table, a pointer-keyed search tree for generated values, type
// kind predicates and the C integer type names of the target.
#pragma once

#include <cstdint>

struct type_info;
struct component_record;
struct gen_type;        // a generated type
struct gen_field;       // a generated field of a structured type
struct gen_value;       // a generated value
struct codegen_model;   // the result of the codegen phase
struct slot_list;       // {count n, n + 1 pointers}
struct slot_vector;     // {count n, 0, n 32-bit slots}
struct short_array;     // {n 16-bit slots, 24-bit count}
struct gen_value_array; // {count n, n zeroed generated values}
struct value_tree_node; // {child 0, child 1, key, payload}
struct value_tree;      // {root, insertion slot}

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

// The generated field of a component, or none (no component, no field index, or not
// found in a sparse field array).
gen_field* gen_field_of(component_record* component);

// A new field array in the order the control table lists the fields, or none when the
// type has no tag-order list.
gen_field* control_field_order(gen_type* type);

// The node of the tree with that key, or none; on none the holder's insertion slot
// names the place where a node for the key belongs.
value_tree_node* value_tree_find(const void* key, value_tree* holder);
// A new zeroed node linked into the insertion slot left by the last value_tree_find.
value_tree_node* value_tree_insert(value_tree* holder);

// True for the SET OF and SEQUENCE OF kinds (14-19, 47, 48, 76, 77).
bool kind_is_list(int32_t kind);
// True for the pointer representations (kinds 31-46 and 59).
bool kind_is_pointer_form(int32_t kind);

// The C type name for a byte count from the target sizes: "short", "int", "long",
// "LONG_LONG" (the unsigned forms, or "unsigned char").
const char* ctype_signed_name(int32_t bytes, int32_t limit);
const char* ctype_unsigned_name(int32_t bytes, int32_t limit);

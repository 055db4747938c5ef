// Readings of the control table that every codec family makes while it encodes or decodes a
// structured value: the tag list of a type, the component entries of a SET, SEQUENCE or
// CHOICE with the check that the table holds them, extensibility, and the container of
// unknown extensions that a relay-safe table appends.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The tag list of a type: its count and first tag word, outermost first (null for an empty
// list). Inline: every value and component encoded or decoded asks for them.
inline uint16_t type_tag_count(const VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || !table->tag_table)
        return 0;
    return table->tag_table[type->tag_index];
}
inline const uint16_t* type_tags(const VyrGlobal* world, const ct_type_entry* type) {
    if (type_tag_count(world, type) == 0)
        return nullptr;
    return world->controlTable->tag_table + type->tag_index + 1;
}

// Raises row 124 (code 4) for a control table that lacks an entry a codec needs.
void table_fault(VyrGlobal* world);
// Component i (1-based) of a SET, SEQUENCE or CHOICE type; row 124 (code 4) when the table
// has no such field entry. The readings are inline: every component coded makes them.
inline const ct_field_entry* table_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const control_table* table = world->controlTable;
    if (!table || !table->field_table || i == 0 || i > type->count)
        table_fault(world);
    return &table->field_table[type->first_index + i - 1];
}
// The type entry of a field; row 124 (code 4) when its index is outside the type table.
inline const ct_type_entry* table_field_type(VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    if (!table || field->type_index >= table->type_count)
        table_fault(world);
    return &table->type_table[field->type_index];
}

// Whether a SET, SEQUENCE or CHOICE type is extensible: the extensibility bit of the type
// flags, or the mark of a type with extension additions.
inline bool structure_extensible(const ct_type_entry* type) {
    return (type->type_flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE)) != 0;
}
// Whether the control table keeps unknown extensions (the relay-safe header flag).
inline bool relay_safe_table(const VyrGlobal* world) {
    const control_table* table = world->controlTable;
    return table && (table->flags & CT_FIELD_PRINT_DATA);
}
// The component (1-based) that receives unknown extensions of a relay-safe SET or SEQUENCE,
// or 0: the OPTIONAL untagged structure of two components that the compiler appends, as the
// last component or right after the extension additions (before a second root part); else
// the last component with any of the extension bits 0x88.
uint32_t unknown_extension_container(VyrGlobal* world, const ct_type_entry* type);

// Whether the SIZE constraint of a string or list type is extensible: its constraint run holds
// a SIZE entry whose nested run starts with a root-and-extension entry (the walk follows nested
// runs a few levels deep). A value beyond the root's upper bound is then no error of the codec.
bool size_constraint_extensible(const VyrGlobal* world, const ct_type_entry* type);

// The identifier of a component's field entry, or null when the table keeps none.
inline const char* table_field_name(const VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    if (!(field->field_flags & FF_NAME_FIRST) || !table || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[field->aux_index]);
}

// Whether a field is removed: it has no storage and takes no part in encodings (the DEFAULT
// flag without OPTIONAL).
inline bool field_removed(const ct_field_entry* field) {
    return (field->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT;
}
// Whether a field is mandatory: neither OPTIONAL nor DEFAULT.
inline bool field_mandatory(const ct_field_entry* field) {
    return (field->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == 0;
}
// Whether a component of the SET or SEQUENCE value at `value` is present: a root component
// that is neither OPTIONAL nor DEFAULT always is; another one when its presence bit is set or,
// without a presence bit, when the pointer in its slot is not null. A removed field is not.
bool component_present(const ct_type_entry* type, const ct_field_entry* field, const unsigned char* value);

// The presence rules of the extension additions of a SET or SEQUENCE value (X.680 25.*: an
// absent mandatory addition, or an absent mandatory member of a present group, may be followed
// by no present addition). Walks the components with a cut that starts at the component count:
// the first absent mandatory member of a group, or an absent mandatory single addition, lowers
// the cut. A present group or addition that ends after the cut raises row 86 ("Mandatory field
// is not present in extension group") when the cut was set by that group, row 68 ("Mandatory
// extension field is not present") otherwise, with the number of the component at the cut,
// which `frame` (when given) names first. Returns the number of leading components that take
// part in the encoding: the first component of the last addition when that is a group that set
// the cut, else the cut.
uint32_t extension_presence_check(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value,
                                  error_context_node* frame);

// True when the BIT STRING whose name-table block is at aux index `index` has named bits (the
// block's first word counts them in its low 16 bits).
bool bit_string_has_named_bits(const VyrGlobal* world, uint32_t index);

// The component (1-based) of an extensible SET or SEQUENCE of a relay-safe table that holds
// its unknown extension additions, when it has the holder's shape {a BIT STRING mask (kind 3),
// a list of {length, encoding}}; 0 when there is none.
uint32_t relay_extension_container(VyrGlobal* world, const ct_type_entry* type);
// Calls `visit` with each kept encoding of a holder value (the holder's form at `value`), in
// list order: those whose mask bit is set (a mask shorter than the list keeps the rest). Row 71
// for a list whose items are missing; row 124 for a list form the holder never has.
void visit_kept_extensions(VyrGlobal* world, const ct_type_entry* holder, const unsigned char* value,
                           void (*visit)(void* context, const unsigned char* data, uint64_t length), void* context);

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
bool structure_extensible(const ct_type_entry* type);
// Whether the control table keeps unknown extensions (the relay-safe header flag).
bool relay_safe_table(const VyrGlobal* world);
// The component (1-based) that receives unknown extensions of a relay-safe SET or SEQUENCE,
// or 0: the OPTIONAL untagged structure of two components that the compiler appends, as the
// last component or right after the extension additions (before a second root part); else
// the last component with any of the extension bits 0x88.
uint32_t unknown_extension_container(VyrGlobal* world, const ct_type_entry* type);

// What the information-object queries of the value/type API share between their files: the
// world's information-object support, the search of a type's constraint lists for an entry of
// one kind, field entries by index and the names of object nodes.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The information-object support that the table's init routine hands to the world: the list
// {count, type indexes} of the types looked up by name and one flag word per object set
// (0x4 extensible). Either may be null.
struct info_object_support_record {
    const uint16_t* types;
    const uint16_t* setFlags;
};
// Whether the world has information-object support (a control table built with its data and
// an extension record from the init routine); fills `out` when it is given.
bool info_object_support(VyrGlobal* world, info_object_support_record* out);

// The first constraint entry of `kind` in the type's constraint list (nested lists, root and
// extension lists and the table half of a component relation searched); null when the type
// carries no constraints or none of that kind.
const ct_constraint_entry* type_constraint_of_kind(VyrGlobal* world, const ct_type_entry* type, uint8_t kind);

// Field entry `index` of the control table, null without a field table or for an index that no
// 16-bit field index can hold.
const ct_field_entry* field_at(VyrGlobal* world, uint32_t index);

// Returns `node` and writes its name to *name (when given): null for a null node and for a
// generated name, one that begins with "(".
const ct_object_node* object_node_name_filtered(const ct_object_node* node, const char** name);

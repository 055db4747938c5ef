// Object sets, their objects, CLASS fields and the table and component relation constraints of
// components, read from the world's control table for the value/type API. The field paths and
// the search of an object by key are in info_object_search.cpp.
#include "runtime/values/info_objects.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/info_object_access.h"
#include "runtime/values/type_queries.h"

namespace {

// Lists nest at most this deep (nested, root/extension and relation halves), and one list is
// read for at most this many entries: a damaged table ends the search instead of looping.
constexpr int CONSTRAINT_NESTING_LIMIT = 32;
constexpr uint32_t CONSTRAINT_LIST_LIMIT = 4096;

const ct_field_entry* field_entry(const void* field) { return static_cast<const ct_field_entry*>(field); }
const ct_type_entry* type_entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

uint32_t low_half(uintptr_t value) { return uint32_t(value & 0xFFFFu); }
uint32_t high_half(uintptr_t value) { return uint32_t((value >> 16) & 0xFFFFu); }

// The first entry of kind `kind` in the list that starts at `index`: nested lists, both halves
// of a root and extension pair and the table half of a component relation are searched too.
// Null when there is none.
const ct_constraint_entry* search_list(const control_table* table, uint32_t index, uint8_t kind, int depth) {
    if (depth > CONSTRAINT_NESTING_LIMIT)
        return nullptr;
    for (uint32_t steps = 0; steps < CONSTRAINT_LIST_LIMIT; ++steps, ++index) {
        const ct_constraint_entry& entry = table->constraint_table[index];
        if (entry.ckind == kind)
            return &entry;
        const ct_constraint_entry* found = nullptr;
        switch (entry.ckind) {
        case CK_NESTED_SET:
            found = search_list(table, uint32_t(entry.value), kind, depth + 1);
            break;
        case CK_EXTENSIBLE:
            found = search_list(table, low_half(entry.value), kind, depth + 1);
            if (!found && high_half(entry.value) != 0)
                found = search_list(table, high_half(entry.value), kind, depth + 1);
            break;
        case CK_COMPONENT_RELATION:
            found = search_list(table, high_half(entry.value), kind, depth + 1);
            break;
        default:
            break;
        }
        if (found)
            return found;
        if (entry.link == CL_LAST)
            break;
    }
    return nullptr;
}

// The object-set entry i from the world's object-set table (the control table's until object
// sets are linked); null when i is out of range.
const ct_object_set_entry* object_set_entry(VyrGlobal* world, uint32_t i) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || i >= table->object_set_count)
        return nullptr;
    const ct_object_set_entry* entries = world->objectSetEntries ? world->objectSetEntries : table->object_set_table;
    return entries ? &entries[i] : nullptr;
}

// The type entry of a field, or null when its index is outside the type table.
const ct_type_entry* type_of_field(const control_table* table, const ct_field_entry* field) {
    if (!table || !field || field->type_index >= table->type_count)
        return nullptr;
    return &table->type_table[field->type_index];
}

// The object slot (the address of a node's object word) and its node.
uintptr_t slot_of(const ct_object_node* node) { return node ? reinterpret_cast<uintptr_t>(&node->value) : 0; }
const ct_object_node* node_of(uintptr_t slot) {
    return reinterpret_cast<const ct_object_node*>(slot - offsetof(ct_object_node, value));
}

// The node after the one whose object slot is `cursor` (the first node for cursor 0).
const ct_object_node* next_node(const ct_object_node* list, uintptr_t cursor) {
    return cursor == 0 ? list : node_of(cursor)->next;
}

} // namespace

// ---- Access shared with the search ------------------------------------------------------------

bool info_object_support(VyrGlobal* world, info_object_support_record* out) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !(table->flags & CT_CONSTRAINTS) || !world->inner || !world->inner->extensionWords)
        return false;
    const void* const* words = world->inner->extensionWords;
    if (out) {
        out->types = static_cast<const uint16_t*>(words[CTX_CLASS_LIST]);
        out->setFlags = static_cast<const uint16_t*>(words[CTX_OBJECT_SET_FLAGS]);
        if (!out->setFlags)
            out->setFlags = world->objectSetFlags;
    }
    return true;
}

const ct_constraint_entry* type_constraint_of_kind(VyrGlobal* world, const ct_type_entry* type, uint8_t kind) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !table->constraint_table || !type || !(type->type_flags & TF_CONSTRAINT_RUN))
        return nullptr;
    return search_list(table, type->constraint_index, kind, 0);
}

const ct_field_entry* field_at(VyrGlobal* world, uint32_t index) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !table->field_table || index > 0xFFFFu)
        return nullptr;
    return &table->field_table[index];
}

const ct_object_node* object_node_name_filtered(const ct_object_node* node, const char** name) {
    if (name)
        *name = node && node->name && node->name[0] != '(' ? node->name : nullptr;
    return node;
}

// ---- Object sets and their objects ------------------------------------------------------------

uint32_t iaapi_object_set_count(VyrGlobal* world) {
    return world && world->controlTable ? world->controlTable->object_set_count : 0;
}

const ct_object_node* vyrIaGetObjectSetObjects(VyrGlobal* world, uint32_t i) {
    const ct_object_set_entry* set = object_set_entry(world, i);
    return set ? set->objects : nullptr;
}

const char* vyrIaGetObjectSetName(VyrGlobal* world, uint32_t i) {
    const ct_object_set_entry* set = object_set_entry(world, i);
    if (!set || !info_object_support(world, nullptr))
        return nullptr;
    return set->set_name ? set->set_name : "Unnamed";
}

const ct_type_entry* vyrIaGetObjectSetClass(VyrGlobal* world, uint32_t i) {
    const ct_object_set_entry* set = object_set_entry(world, i);
    const control_table* table = world ? world->controlTable : nullptr;
    if (!set || set->class_index >= table->type_count)
        return nullptr;
    const ct_type_entry* type = &table->type_table[set->class_index];
    info_object_support_record support{};
    if (!(type->type_flags & (TF_POINTER | TF_ANONYMOUS)) || !type->name ||
        !info_object_support(world, &support) || !support.types)
        return type;
    // A class entry without a usable name of its own: the listed type of the same name.
    const char* name = name_prefix_skip(type->name);
    for (uint32_t k = 1; k <= support.types[0]; ++k) {
        uint16_t index = support.types[k];
        if (index >= table->type_count || !table->type_table[index].name)
            continue;
        if (std::strcmp(name_prefix_skip(table->type_table[index].name), name) == 0)
            return &table->type_table[index];
    }
    return type;
}

bool vyrIaObjectSetIsExtensible(VyrGlobal* world, uint32_t i) {
    info_object_support_record support{};
    if (!object_set_entry(world, i) || !info_object_support(world, &support) || !support.setFlags)
        return false;
    return (support.setFlags[i] & 0x4) != 0;
}

int32_t vyrIaNextObject(VyrGlobal* world, const ct_object_node* list, uintptr_t* cursor, const char** name) {
    if (name)
        *name = nullptr;
    if (!list || !cursor)
        return api_raise_error(world, 15, nullptr, nullptr);
    const ct_object_node* node = object_node_name_filtered(next_node(list, *cursor), name);
    *cursor = slot_of(node);
    return 0;
}

uintptr_t iaapi_next_object_slot(VyrGlobal*, const ct_object_node* list, uintptr_t cursor) {
    if (!list)
        return 0;
    return slot_of(next_node(list, cursor));
}

// ---- Class fields -----------------------------------------------------------------------------

uint32_t vyrIaGetFieldCategory(VyrGlobal* world, const void* field) {
    const ct_field_entry* f = field_entry(field);
    const ct_type_entry* type = type_of_field(world ? world->controlTable : nullptr, f);
    if (!f || !type)
        return IA_FIELD_FIXED_TYPE_VALUE;
    if (type->kind == K_CLASS)
        return (f->field_flags & FF_GROUP_MEMBER) ? IA_FIELD_OBJECT_SET : IA_FIELD_OBJECT;
    if (f->field_flags & FF_EXTENSION)
        return type->kind == K_TYPE_FIELD_SETTING ? IA_FIELD_VARIABLE_VALUE_SET : IA_FIELD_VALUE_SET;
    if (type->kind == K_TYPE_FIELD_SETTING)
        return IA_FIELD_TYPE;
    if (type->kind == K_OPEN_TYPE)
        return IA_FIELD_VARIABLE_TYPE_VALUE;
    return IA_FIELD_FIXED_TYPE_VALUE;
}

const ct_field_entry* vyrIaGetLinkedField(VyrGlobal* world, const void* field) {
    const ct_field_entry* f = field_entry(field);
    const control_table* table = world ? world->controlTable : nullptr;
    const ct_type_entry* type = type_of_field(table, f);
    if (!type || !table->aux_table || f->aux_index == 0)
        return nullptr;
    bool linked = type->kind == K_OPEN_TYPE ||
                  (type->kind == K_TYPE_FIELD_SETTING && (f->field_flags & FF_EXTENSION));
    if (!linked)
        return nullptr;
    // The field's words: its name, its DEFAULT value, then the index of the linked field.
    uint32_t at = f->aux_index;
    if (f->field_flags & FF_NAME_FIRST)
        ++at;
    if ((f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == (FF_OPTIONAL | FF_DEFAULT))
        ++at;
    intptr_t word = intptr_t(table->aux_table[at]);
    if (word < 0 || word > 0xFFFF)
        return nullptr;
    return field_at(world, uint32_t(word));
}

int32_t vyrIaGetFieldSettingType(VyrGlobal* world, const void* field, const void* setting,
                                 const ct_type_entry** type) {
    const ct_field_entry* f = field_entry(field);
    const ct_type_entry* field_type = type_of_field(world ? world->controlTable : nullptr, f);
    if (type)
        *type = nullptr;
    if (!field_type || (field_type->kind != K_TYPE_FIELD_SETTING && !(f->field_flags & FF_EXTENSION)))
        return api_raise_error(world, 20, nullptr, nullptr);
    if (!setting || !type)
        return api_raise_error(world, 15, nullptr, nullptr);
    const ct_type_entry* named = vyrIaGetTypeHandle(world, uint32_t(get_uint_sized(setting, 2)));
    if (!named)
        return api_raise_error(world, 15, nullptr, nullptr);
    *type = named;
    return 0;
}

int32_t vyrIaGetFieldSettingObjects(VyrGlobal* world, const void* field, const void* setting,
                                    const ct_object_node** objects) {
    const ct_field_entry* f = field_entry(field);
    const ct_type_entry* field_type = type_of_field(world ? world->controlTable : nullptr, f);
    if (objects)
        *objects = nullptr;
    if (!setting || !objects)
        return api_raise_error(world, 15, nullptr, nullptr);
    if (!field_type || field_type->kind != K_CLASS || !(f->field_flags & FF_GROUP_MEMBER) ||
        !(field_type->type_flags & TF_POINTER))
        return api_raise_error(world, 20, nullptr, nullptr);
    *objects = static_cast<const ct_object_node*>(load_pointer(setting));
    return 0;
}

// ---- Table and component relation constraints -------------------------------------------------

int32_t vyrIaTypeObjectSet(VyrGlobal* world, const void* type) {
    const ct_constraint_entry* entry = type_constraint_of_kind(world, type_entry(type), CK_TABLE);
    return entry ? int32_t(int16_t(uint16_t(high_half(entry->value)))) : -1;
}

uint32_t vyrIaComponentObjectSet(VyrGlobal* world, const void* field) {
    const ct_type_entry* type = type_of_field(world ? world->controlTable : nullptr, field_entry(field));
    return type ? uint32_t(vyrIaTypeObjectSet(world, type)) : 0xFFFFFFFFu;
}

const ct_field_entry* vyrIaTableConstraintField(VyrGlobal* world, const void* type) {
    const ct_constraint_entry* entry = type_constraint_of_kind(world, type_entry(type), CK_TABLE);
    return entry ? field_at(world, low_half(entry->value)) : nullptr;
}

const uint16_t* iaapi_table_constraint_path(VyrGlobal* world, const void* type) {
    const ct_constraint_entry* entry = type_constraint_of_kind(world, type_entry(type), CK_TABLE);
    if (!entry || entry->link != CL_INTERSECTION || entry[1].ckind != CK_CLASS_FIELD_PATH)
        return nullptr;
    return reinterpret_cast<const uint16_t*>(entry[1].value);
}

bool vyrIaHasRelationConstraint(VyrGlobal* world, const void* type, uint32_t i) {
    return type_constraint_of_kind(world, vyrIaGetComponentType(world, type, i), CK_COMPONENT_RELATION) != nullptr;
}

bool vyrIaHasTableConstraint(VyrGlobal* world, const void* type, uint32_t i) {
    return type_constraint_of_kind(world, vyrIaGetComponentType(world, type, i), CK_TABLE) != nullptr;
}

namespace {

// The first entry of the @-list of the type's component relation constraint, or null.
const ct_constraint_entry* relation_references(VyrGlobal* world, const void* type) {
    const ct_constraint_entry* relation = type_constraint_of_kind(world, type_entry(type), CK_COMPONENT_RELATION);
    return relation ? &world->controlTable->constraint_table[low_half(relation->value)] : nullptr;
}

} // namespace

uint32_t vyrIaRelationFieldCount(VyrGlobal* world, const void* type) {
    const ct_constraint_entry* reference = relation_references(world, type);
    if (!reference)
        return 0;
    uint32_t count = 1;
    while (reference->link != CL_LAST && count < CONSTRAINT_LIST_LIMIT) {
        ++reference;
        ++count;
    }
    return count;
}

const ct_field_entry* vyrIaRelationField(VyrGlobal* world, const void* type, uint32_t i) {
    if (i >= vyrIaRelationFieldCount(world, type))
        return nullptr;
    const ct_constraint_entry& reference = relation_references(world, type)[i];
    // A reference held through a pointer keeps the key component's field index first.
    uint32_t index = reference.ckind == CK_REF_RELATIVE_LEVELS
                         ? (reference.value ? *reinterpret_cast<const uint16_t*>(reference.value) : 0x10000u)
                         : low_half(reference.value);
    return field_at(world, index);
}

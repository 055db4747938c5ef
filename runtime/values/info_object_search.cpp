// The field path from an object set's class to the field that a table constraint constrains,
// its ObjectClassFieldType text, and the search for the object of a component's object set
// whose constrained field matches a key value (the value/type API's way of resolving an open
// type from its identifier).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/info_object_access.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// Classes nest at most this deep on a search path (object fields inside object fields).
constexpr size_t CLASS_NESTING_LIMIT = 64;

const ct_type_entry* type_entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

// Whether field index `index` is one of the fields of class `type`.
bool field_of_class(const ct_type_entry* type, uint32_t index) {
    return type->kind == K_CLASS && index >= type->first_index && index < uint32_t(type->first_index) + type->count;
}

// The type entry of a field, or null outside the type table.
const ct_type_entry* field_type(const control_table* table, const ct_field_entry& field) {
    return field.type_index < table->type_count ? &table->type_table[field.type_index] : nullptr;
}

// The object set and the constrained field of the type's table constraint.
struct table_constraint {
    int32_t set;                    // -1 none
    uint32_t field;                 // field-table index of the constrained class field
};
table_constraint table_constraint_of(VyrGlobal* world, const ct_type_entry* type) {
    table_constraint out{-1, 0};
    const ct_constraint_entry* entry = type_constraint_of_kind(world, type, CK_TABLE);
    if (entry) {
        out.set = int32_t(int16_t(uint16_t(entry->value >> 16)));
        out.field = uint32_t(entry->value & 0xFFFFu);
    }
    return out;
}

// Depth-first search of `field` below class `type`: appends to `path` the index of each field
// taken, ending with `field`; classes on `visiting` are not entered again. A field of the class
// itself is taken before any object or object set field is entered, so that a class that also
// reaches the field through an object field of its own class (&next.&id) gets the direct path.
bool search_path(VyrGlobal* world, const ct_type_entry* type, uint32_t field, std::vector<uint32_t>& path,
                 std::vector<const ct_type_entry*>& visiting) {
    const control_table* table = world->controlTable;
    if (visiting.size() > CLASS_NESTING_LIMIT || !table->field_table)
        return false;
    if (field_of_class(type, field)) {
        path.push_back(field);
        return true;
    }
    for (uint32_t i = 0; i < type->count; ++i) {
        uint32_t index = uint32_t(type->first_index) + i;
        const ct_field_entry& member = table->field_table[index];
        uint32_t category = vyrIaGetFieldCategory(world, &member);
        const ct_type_entry* inner = field_type(table, member);
        if ((category != IA_FIELD_OBJECT && category != IA_FIELD_OBJECT_SET) || !inner || inner->kind != K_CLASS)
            continue;
        bool on_path = false;
        for (const ct_type_entry* seen : visiting)
            on_path = on_path || seen == inner;
        if (on_path)
            continue;
        path.push_back(index);
        visiting.push_back(inner);
        if (search_path(world, inner, field, path, visiting))
            return true;
        visiting.pop_back();
        path.pop_back();
    }
    return false;
}

// The field path of the type's table constraint as field indexes (empty when there is none).
std::vector<uint32_t> field_path(VyrGlobal* world, const ct_type_entry* type) {
    std::vector<uint32_t> path;
    table_constraint constraint = table_constraint_of(world, type);
    if (constraint.set < 0)
        return path;
    if (const uint16_t* given = iaapi_table_constraint_path(world, type)) {
        path.assign(given + 1, given + 1 + given[0]);
        return path;
    }
    const ct_type_entry* klass = vyrIaGetObjectSetClass(world, uint32_t(constraint.set));
    if (!klass || klass->kind != K_CLASS)
        return path;
    std::vector<const ct_type_entry*> visiting{klass};
    if (!search_path(world, klass, constraint.field, path, visiting))
        path.clear();
    return path;
}

// A copy of `text` in a block of the world's memory, or null.
char* text_block(VyrGlobal* world, const std::string& text) {
    char* block = static_cast<char*>(vyrGetMemory(world, text.size() + 1));
    if (block)
        std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// ---- Matching an object against a key ---------------------------------------------------------

// Whether the values in the two slots of type `index` are equal (the run-time's comparison,
// told that the number is a type index).
bool equal_slots(VyrGlobal* world, uint32_t index, const void* a, const void* b) {
    if (!a || !b)
        return false;
    uint32_t saved = world->extendedFlags;
    world->extendedFlags |= XF_TYPE_INDEX;
    int32_t result = VyrCmpValue(world, int32_t(index), a, b);
    world->extendedFlags = saved;
    return result == 0;
}

// The same for two values given by their blocks (for a type held through a pointer the block
// is what the slot points to).
bool equal_blocks(VyrGlobal* world, const ct_type_entry* type, const void* a, const void* b) {
    uint32_t index = uint32_t(type - world->controlTable->type_table);
    if (!(type->type_flags & TF_POINTER))
        return equal_slots(world, index, a, b);
    const void* slot_a = a;
    const void* slot_b = b;
    return a && b && equal_slots(world, index, &slot_a, &slot_b);
}

// Whether a single value that the constraints of `type` permit equals the value in `block`.
bool permitted_single_value(VyrGlobal* world, const ct_type_entry* type, const void* block) {
    if (!type || !block)
        return false;
    uint32_t count = vyrIaGetPermittedValueCount(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const void* value = nullptr;
        if (vyrIaGetPermittedValue(world, type, i, &value) == 0 && value && equal_blocks(world, type, block, value))
            return true;
    }
    return false;
}

// The key of a search: the address of the value, laid out as a slot of the component's type.
struct search_key {
    const void* value;
    const ct_type_entry* type;
};

// The parts of a key that is an open-type value: read by the layout of the component's type
// when that is an open type, else as a record of the standard layout.
open_type_parts open_key(const search_key& key) {
    open_type_parts parts{};
    static const ct_type_entry standard = [] {
        ct_type_entry entry{};
        entry.kind = K_OPEN_TYPE;
        return entry;
    }();
    const ct_type_entry* layout =
        key.type && (key.type->kind == K_OPEN_TYPE || key.type->kind == K_OPEN_TYPE_DEFERRED ||
                     key.type->kind == K_OPEN_TYPE_HANDLE)
            ? key.type
            : &standard;
    if (!read_open_type(layout, key.value, &parts))
        parts = open_type_parts{};
    return parts;
}

// The PDU number and decoded value of an open-type key; false unless both exist.
bool decoded_key(const search_key& key, int32_t* pdu, void** decoded) {
    open_type_parts parts = open_key(key);
    *pdu = parts.pdu > 0 && parts.pdu <= INT32_MAX ? int32_t(parts.pdu) : 0;
    *decoded = parts.decoded;
    return *pdu > 0 && parts.decoded != nullptr;
}

// Whether the 16-bit setting of the linked field of `field` in `object` names PDU `pdu`.
bool linked_setting_is(VyrGlobal* world, const ct_type_entry* klass, const ct_field_entry& field,
                       const unsigned char* object, int32_t pdu) {
    const ct_field_entry* linked = vyrIaGetLinkedField(world, &field);
    if (!linked)
        return false;
    uint32_t index = uint32_t(linked - world->controlTable->field_table);
    if (!field_of_class(klass, index) ||
        structure_component_presence(world->controlTable, klass, object, index - klass->first_index) ==
            component_presence::absent)
        return false;
    return int64_t(get_uint_sized(object + linked->offset, 2)) == pdu;
}

bool object_matches(VyrGlobal* world, const ct_type_entry* klass, const void* object, const search_key& key,
                    const std::vector<uint32_t>& path, size_t depth);

// Whether some object of the list matches the key one level further down the path.
bool some_object_matches(VyrGlobal* world, const ct_type_entry* klass, const ct_object_node* list, const search_key& key,
                         const std::vector<uint32_t>& path, size_t depth) {
    for (const ct_object_node* node = list; node; node = node->next)
        if (object_matches(world, klass, node->value, key, path, depth))
            return true;
    return false;
}

// Whether object `object` of class `klass` matches `key` at depth `depth` of the path.
bool object_matches(VyrGlobal* world, const ct_type_entry* klass, const void* object, const search_key& key,
                    const std::vector<uint32_t>& path, size_t depth) {
    const control_table* table = world->controlTable;
    if (!object || !klass || depth >= path.size() || depth > CLASS_NESTING_LIMIT || !field_of_class(klass, path[depth]))
        return false;
    const ct_field_entry& field = table->field_table[path[depth]];
    const ct_type_entry* type = field_type(table, field);
    auto* record = static_cast<const unsigned char*>(object);
    component_presence presence =
        structure_component_presence(table, klass, record, path[depth] - klass->first_index);
    if (!type || presence == component_presence::absent || presence == component_presence::removed)
        return false;
    const unsigned char* setting = record + field.offset;
    int32_t pdu = 0;
    void* decoded = nullptr;
    switch (vyrIaGetFieldCategory(world, &field)) {
    case IA_FIELD_FIXED_TYPE_VALUE:
        return equal_slots(world, field.type_index, key.value, setting);
    case IA_FIELD_TYPE: {
        int64_t key_pdu = open_key(key).pdu;
        return key_pdu > 0 && int64_t(get_uint_sized(setting, 2)) == key_pdu;
    }
    case IA_FIELD_VARIABLE_TYPE_VALUE: {
        open_type_parts held{};
        if (!decoded_key(key, &pdu, &decoded) || !linked_setting_is(world, klass, field, record, pdu) ||
            !read_open_type(type, setting, &held) || !held.decoded)
            return false;
        const ct_type_entry* pdu_type = vyrIaGetTypeHandle(world, uint32_t(pdu));
        return pdu_type && equal_blocks(world, pdu_type, decoded, held.decoded);
    }
    case IA_FIELD_VALUE_SET: {
        const ct_type_entry* set_type = vyrIaGetTypeHandle(world, uint32_t(get_uint_sized(setting, 2)));
        const void* block = set_type && (set_type->type_flags & TF_POINTER) ? load_pointer(key.value) : key.value;
        return permitted_single_value(world, set_type, block);
    }
    case IA_FIELD_VARIABLE_VALUE_SET: {
        if (!decoded_key(key, &pdu, &decoded) || !linked_setting_is(world, klass, field, record, pdu))
            return false;
        const ct_type_entry* set_type = vyrIaGetTypeHandle(world, uint32_t(get_uint_sized(setting, 2)));
        return permitted_single_value(world, set_type, decoded);
    }
    case IA_FIELD_OBJECT: {
        const void* inner = (type->type_flags & TF_POINTER) ? load_pointer(setting) : setting;
        return object_matches(world, type, inner, key, path, depth + 1);
    }
    case IA_FIELD_OBJECT_SET:
        return some_object_matches(world, type, static_cast<const ct_object_node*>(load_pointer(setting)), key, path,
                                   depth + 1);
    default:
        return false;
    }
}

} // namespace

uint32_t* vyrIaClassFieldPath(VyrGlobal* world, const void* type) {
    if (!world || !world->controlTable || !type)
        return nullptr;
    std::vector<uint32_t> path = field_path(world, type_entry(type));
    if (path.empty())
        return nullptr;
    auto* block = static_cast<uint32_t*>(vyrGetMemory(world, (path.size() + 1) * sizeof(uint32_t)));
    if (!block)
        return nullptr;
    block[0] = uint32_t(path.size());
    std::memcpy(block + 1, path.data(), path.size() * sizeof(uint32_t));
    return block;
}

char* vyrIaClassFieldTypeText(VyrGlobal* world, const void* type) {
    if (!world || !world->controlTable || !type)
        return nullptr;
    table_constraint constraint = table_constraint_of(world, type_entry(type));
    if (constraint.set < 0)
        return nullptr;
    const ct_type_entry* klass = vyrIaGetObjectSetClass(world, uint32_t(constraint.set));
    std::vector<uint32_t> path = field_path(world, type_entry(type));
    if (!klass || !klass->name || path.empty())
        return nullptr;
    std::string text = name_prefix_skip(klass->name);
    for (uint32_t index : path) {
        const char* name = vyrIaGetFieldName(world, field_at(world, index));
        if (!name || !*name || std::strcmp(name, IA_UNIQUE_INDEX_FIELD) == 0)
            return nullptr;
        text += ".&";
        text += name[0] == '&' ? name + 1 : name;
    }
    return text_block(world, text);
}

int32_t vyrIaFindObjectByKey(VyrGlobal* world, const void* field, const void* key, const void** object) {
    if (!info_object_support(world, nullptr))
        return api_raise_error(world, 65, nullptr, nullptr);
    const control_table* table = world->controlTable;
    const auto* component = static_cast<const ct_field_entry*>(field);
    if (!component || !key || !object || component->type_index >= table->type_count)
        return api_raise_error(world, 64, nullptr, nullptr);
    const ct_type_entry* type = &table->type_table[component->type_index];
    table_constraint constraint = table_constraint_of(world, type);
    if (constraint.set < 0 || uint32_t(constraint.set) >= table->object_set_count)
        return api_raise_error(world, 60, nullptr, nullptr);
    const ct_object_node* start = vyrIaGetObjectSetObjects(world, uint32_t(constraint.set));
    if (*object) {
        while (start && start->value != *object)
            start = start->next;
        if (!start)
            return api_raise_error(world, 61, nullptr, nullptr);
        start = start->next;
    }
    std::vector<uint32_t> path = field_path(world, type);
    if (path.empty())
        return api_raise_error(world, 60, nullptr, nullptr);
    const ct_type_entry* klass = vyrIaGetObjectSetClass(world, uint32_t(constraint.set));
    if (!klass || klass->kind != K_CLASS)
        return api_raise_error(world, 55, nullptr, nullptr);
    search_key search{key, type};
    for (const ct_object_node* node = start; node; node = node->next) {
        if (object_matches(world, klass, node->value, search, path, 0)) {
            *object = node->value;
            return 0;
        }
    }
    return api_raise_error(world, 61, nullptr, nullptr);
}

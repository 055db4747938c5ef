// The information-object side of the printer with resolved relations: the relation check of a
// component, information objects, object sets and value sets printed field by field, the
// object-set readers and the class-path resolution behind the check, and the marked-object
// details of OBJHANDLE values.
#include <cstddef>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/resolved_internal.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_object_access.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// The most types that one relation check tries for an open type's held type, and the deepest
// class path followed.
constexpr uint32_t MAX_TYPE_TRIES = 1024;
constexpr uint32_t MAX_PATH_LEVEL = 32;

void print_indent(VyrGlobal* world, uint32_t indent) {
    vyrPrint(world, "%*s", int(2 * indent), "");
}

const ct_type_entry* type_of(VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    return field && field->type_index < table->type_count ? &table->type_table[field->type_index] : nullptr;
}

// The slot of an object whose record is `*cell`: the record, or the cell for a class held
// through a pointer.
const void* object_slot(const ct_type_entry* klass, const void* const* cell) {
    return (klass->type_flags & TF_POINTER) ? static_cast<const void*>(cell) : *cell;
}

// Whether object `object` is the one that `field` (a key component) finds for `key`.
bool object_found_by_key(VyrGlobal* world, const ct_field_entry* field, const void* key, const void* object) {
    const void* found = nullptr;
    for (uint32_t tries = 0; tries < MAX_TYPE_TRIES; ++tries) {
        if (vyrIaFindObjectByKey(world, field, key, &found) != 0)
            return false;
        if (found == object)
            return true;
    }
    return false;
}

// Whether the object's referenced fields match the recorded values of every @-reference of
// the component's type.
bool references_match(VyrGlobal* world, const ct_type_entry* type, const void* object) {
    uint32_t count = vyrIaRelationFieldCount(world, type);
    for (uint32_t k = 0; k < count; ++k) {
        const ct_field_entry* reference = vyrIaRelationField(world, type, k);
        const void* recorded = reference ? find_relation_value(world, reference) : nullptr;
        if (!recorded || !object_found_by_key(world, reference, recorded, object))
            return false;
    }
    return true;
}

// Checks a component against its component relation constraint and prints the comment of a
// failure.
void check_relation(VyrGlobal* world, const ct_type_entry* owner, uint32_t i, const ct_type_entry* type,
                    const void* value) {
    uint32_t references = vyrIaRelationFieldCount(world, type);
    if (references == 0) {
        vyrPrint(world, "--ERROR: Can't resolve component relation constraint.-- ");
        return;
    }
    int32_t set = vyrIaTypeObjectSet(world, type);
    if (set >= 0 && vyrIaObjectSetIsExtensible(world, uint32_t(set)))
        return;
    const ct_type_entry* held = nullptr;
    if (vyrIaGetAsn1Type(world, type) == IA_OPEN_TYPE && value) {
        int32_t pdu = 0;
        void* decoded = nullptr;
        if (vyrIaGetOpenTypeValue(world, type, value, &pdu, &decoded, nullptr) == 0 && pdu > 0 && decoded)
            held = vyrIaGetTypeHandle(world, uint32_t(pdu));
    }
    const ct_field_entry* first = vyrIaRelationField(world, type, 0);
    const void* recorded = first ? find_relation_value(world, first) : nullptr;
    if (!recorded) {
        vyrPrint(world, "--ERROR: Referenced field value not found.-- ");
        return;
    }
    const ct_field_entry* constrained = vyrIaTableConstraintField(world, type);
    bool satisfied = false;
    if (constrained && vyrIaGetFieldCategory(world, constrained) == IA_FIELD_TYPE && references == 1) {
        const ct_type_entry* designated = nullptr;
        for (uint32_t tries = 0; tries < MAX_TYPE_TRIES; ++tries) {
            const ct_type_entry* before = designated;
            if (check_relation_type(world, type, first, recorded, &designated) != 0 || !designated ||
                (before && designated == before))
                break;
            if (!held || designated == held) {
                satisfied = true;
                break;
            }
        }
    } else {
        const ct_field_entry* field = vyrIaGetComponentField(world, owner, i);
        const void* object = nullptr;
        for (uint32_t tries = 0; tries < MAX_TYPE_TRIES && !satisfied; ++tries) {
            if (!value || vyrIaFindObjectByKey(world, field, value, &object) != 0)
                break;
            satisfied = references_match(world, type, object);
        }
    }
    if (!satisfied)
        vyrPrint(world, "--ERROR: Component relation constraint violated.-- ");
}

// The open-type setting of a variable-type value field.
void print_variable_type_field(VyrGlobal* world, const void* object, const ct_type_entry* klass,
                               const ct_field_entry* field, const void* value, uint32_t indent, uint32_t depth) {
    const ct_type_entry* type = type_of(world, field);
    if (!type || !value || is_unset_value(world, type, value)) {
        vyrPrint(world, "OCTET STRING : ''H");
        return;
    }
    int32_t pdu = 0;
    void* decoded = nullptr;
    vyrIaGetOpenTypeValue(world, type, value, &pdu, &decoded, nullptr);
    if (pdu <= 0 || !decoded) {
        char* text = vyrIaValueToDisplay(world, type, value);
        vyrPrint(world, "'%s'H", text ? text : "");
        vyrIaFreeText(world, text);
        return;
    }
    const ct_type_entry* held = vyrIaGetTypeHandle(world, uint32_t(pdu));
    const ct_field_entry* linked = vyrIaGetLinkedField(world, field);
    uint32_t linked_index = linked ? vyrIaFieldIndex(world, linked) : 0xFFFFFFFFu;
    void* linked_value = nullptr;
    const ct_type_entry* linked_type = nullptr;
    if (linked_index == 0xFFFFFFFFu ||
        vyrIaGetComponentValue(world, klass, const_cast<void*>(object), linked_index, &linked_value) != 0 ||
        !linked_value || vyrIaGetFieldSettingType(world, linked, linked_value, &linked_type) != 0) {
        vyrPrint(world, "--ERROR: The value of the relative field is not found. --");
    } else if (linked_type != held) {
        vyrPrint(world, "--ERROR: The type stored in the type field and the type whose PDU number is stored in "
                        "the open type value of VariableTypeValueField are not the same.-- ");
    }
    if (!held)
        return;
    const char* name = vyrIaGetTypeName(world, held);
    vyrPrint(world, "--%s:--", name ? name : "");
    relation_scope scope(world);
    const void* slot = (held->type_flags & TF_POINTER) ? static_cast<const void*>(&decoded) : decoded;
    print_value_depth(world, held, slot, indent + 1, true, depth + 1);
}

void field_depth(VyrGlobal* world, const void* object, const ct_type_entry* klass, uint32_t i, const void* value,
                 uint32_t indent, uint32_t depth) {
    const ct_field_entry* field = vyrIaGetComponentField(world, klass, i);
    const ct_type_entry* type = type_of(world, field);
    if (!field || !type)
        return;
    switch (vyrIaGetFieldCategory(world, field)) {
    case IA_FIELD_TYPE: {
        const ct_type_entry* set_type = nullptr;
        if (value && vyrIaGetFieldSettingType(world, field, value, &set_type) == 0 && set_type) {
            const char* name = vyrIaGetTypeName(world, set_type);
            if (name && *name)
                vyrPrint(world, "%s", name);
            else
                print_type_notation(world, set_type, indent + 1, false);
        }
        return;
    }
    case IA_FIELD_VARIABLE_TYPE_VALUE:
        print_variable_type_field(world, object, klass, field, value, indent, depth);
        return;
    case IA_FIELD_VALUE_SET: {
        const ct_type_entry* set_type = nullptr;
        if (value && vyrIaGetFieldSettingType(world, field, value, &set_type) == 0 && set_type)
            print_value_set_resolved(world, set_type, indent);
        else
            vyrPrint(world, "--ERROR: the type of the ValueSet field is not found.--");
        return;
    }
    case IA_FIELD_OBJECT_SET: {
        const ct_object_node* objects = nullptr;
        if (value && vyrIaGetFieldSettingObjects(world, field, value, &objects) == 0)
            print_object_set_resolved(world, type, objects, indent + 1);
        else
            vyrPrint(world, "--ERROR: The info object set is not found.--");
        return;
    }
    default:
        print_value_depth(world, type, value, indent + 1, false, depth + 1);
        return;
    }
}

// The PDU-number setting of a type field as a type; null when it names none.
const ct_type_entry* setting_type(VyrGlobal* world, const ct_field_entry* field, const void* setting) {
    const ct_type_entry* type = nullptr;
    return vyrIaGetFieldSettingType(world, field, setting, &type) == 0 ? type : nullptr;
}

// Passes over `before` once: null when `found` is the type found before and has not been
// passed yet.
const ct_type_entry* pass_over(const ct_type_entry* found, const ct_type_entry* before, bool* passed) {
    if (found && before && found == before && !*passed) {
        *passed = true;
        return nullptr;
    }
    return found;
}

} // namespace

void related_component_depth(VyrGlobal* world, const ct_type_entry* owner, const void* owner_value, uint32_t i,
                             const void* value, uint32_t indent, bool indent_first, uint32_t depth) {
    (void)owner_value;
    const ct_type_entry* type = vyrIaGetComponentType(world, owner, i);
    if (!type)
        return;
    if (!(world->valueApi.optionBits & IA_NO_RELATION_CHECK) && !printing_default_value &&
        vyrIaHasInfoObjectSupport(world) && vyrIaGetValueRefCount(world) != 0)
        check_relation(world, owner, i, type, value);
    print_value_depth(world, type, value, indent + 1, indent_first, depth + 1);
}

void object_depth(VyrGlobal* world, const ct_type_entry* klass, const void* object, uint32_t indent, uint32_t depth) {
    vyrPrint(world, "{\n");
    uint32_t count = vyrIaGetComponentCount(world, klass);
    bool unset = !object || is_unset_value(world, klass, object);
    bool printed = false;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* field = vyrIaGetComponentField(world, klass, i);
        const ct_type_entry* type = type_of(world, field);
        if (!type)
            continue;
        void* record = const_cast<void*>(object);
        bool present = !unset && vyrIaIsComponentPresent(world, klass, i, record);
        bool use_default = false;
        if (!present) {
            bool has_default = vyrIaComponentHasDefault(world, klass, i);
            if (has_default && !printing_default_value)
                use_default = true;
            else if (vyrIaIsComponentOptional(world, klass, i) || has_default)
                continue;
            else if (unset && vyrIaGetAsn1Type(world, type) == IA_CHOICE)
                continue;
        }
        void* value = nullptr;
        if (use_default)
            value = reinterpret_cast<void*>(vyrIaGetComponentDefault(world, klass, i));
        else if (record && vyrIaGetComponentValue(world, klass, record, i, &value) != 0)
            continue;
        if (printed)
            vyrPrint(world, ",\n");
        printed = true;
        const char* name = vyrIaGetFieldName(world, field);
        if (name && name[0] == '&')
            ++name;
        if (name && std::strcmp(name, IA_UNIQUE_INDEX_FIELD) == 0)
            name = "vyr-unique-index";
        vyrPrint(world, "%*s&%s ", int(2 * (indent + 1)), "", name && *name ? name : "undefined");
        if (use_default) {
            default_value_scope defaults;
            field_depth(world, object, klass, i, value, indent, depth);
        } else {
            field_depth(world, object, klass, i, value, indent, depth);
        }
    }
    if (printed)
        vyrPrint(world, "\n");
    print_indent(world, indent);
    vyrPrint(world, "}");
}

void print_object_resolved(VyrGlobal* world, const ct_type_entry* klass, const void* object, uint32_t indent) {
    if (world && world->controlTable && klass)
        object_depth(world, klass, object, indent, 0);
}

void print_object_field(VyrGlobal* world, const void* object, const ct_type_entry* klass, uint32_t i,
                        const void* field_value, uint32_t indent) {
    if (world && world->controlTable && klass)
        field_depth(world, object, klass, i, field_value, indent, 0);
}

void print_object_set_resolved(VyrGlobal* world, const ct_type_entry* klass, const ct_object_node* objects,
                               uint32_t indent) {
    if (!world || !world->controlTable || !klass)
        return;
    vyrPrint(world, "{\n");
    uintptr_t cursor = 0;
    bool first = true;
    while (objects && vyrIaNextObject(world, objects, &cursor, nullptr) == 0 && cursor) {
        const auto* cell = reinterpret_cast<const void* const*>(cursor);
        if (!*cell)
            continue;
        // The cursor is the address of the node's object word.
        const auto* node = reinterpret_cast<const ct_object_node*>(cursor - offsetof(ct_object_node, value));
        if (!first)
            vyrPrint(world, " |\n");
        first = false;
        const char* name = nullptr;
        object_node_name_filtered(node, &name);
        if (name) {
            vyrPrint(world, "%*s%s", int(2 * (indent + 1)), "", name);
        } else {
            relation_scope scope(world);
            print_value_depth(world, klass, object_slot(klass, cell), indent + 1, true, 1);
        }
    }
    vyrPrint(world, "\n");
    print_indent(world, indent);
    vyrPrint(world, "}");
}

void print_value_set_resolved(VyrGlobal* world, const ct_type_entry* type, uint32_t indent) {
    if (!world || !world->controlTable || !type)
        return;
    vyrPrint(world, "{\n");
    uint32_t count = vyrIaGetPermittedValueCount(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const void* value = nullptr;
        if (vyrIaGetPermittedValue(world, type, i, &value) != 0 || !value)
            continue;
        if (i)
            vyrPrint(world, " |\n");
        relation_scope scope(world);
        // The single value is kept at the level of a pointer-flag block; the printer reads a slot.
        const void* cell = nullptr;
        print_value_depth(world, type, stored_value_slot(type, value, &cell), indent + 2, true, 1);
    }
    vyrPrint(world, "\n");
    print_indent(world, indent + 1);
    vyrPrint(world, "}");
}

// ---- Marked objects -------------------------------------------------------------------------------

namespace {

// The data pointer of an OBJHANDLE value's form (the encoding of open types); null when none.
const void* marked_data(const ct_type_entry* type, const unsigned char* form, uint32_t* length,
                        uint32_t* byte_offset) {
    *length = 0;
    *byte_offset = 0;
    switch (type->kind) {
    case K_OPEN_TYPE:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE: {
        open_type_parts parts{};
        if (!read_open_type(type, form, &parts))
            return nullptr;
        *length = uint32_t(parts.length);
        open_type_layout layout = open_type_layout_of(type);
        if (layout.byte_offset_at != 0 && layout.byte_offset_at + 4 <= type->c_size)
            std::memcpy(byte_offset, form + layout.byte_offset_at, 4);
        return parts.encoding;
    }
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER: {
        const void* data = nullptr;
        if (size_t(type->optional_count) + sizeof data > type->c_size)
            return nullptr;
        std::memcpy(&data, form + type->optional_count, sizeof data);
        *length = read_length_field(type, form);
        return data;
    }
    default:
        // Other kinds keep no data pointer that could be a marked object.
        return nullptr;
    }
}

} // namespace

int32_t value_marked_object_kind(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!world || !type || !value || !(type->type_flags & TF_MARKED_OBJECTS))
        return 0;
    const unsigned char* form = value_form(type, value);
    if (!form)
        return 0;
    uint32_t length = 0, offset = 0;
    const void* data = marked_data(type, form, &length, &offset);
    if (!data)
        return 0;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t kind = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(data));
    world->decodingFlags = saved;
    return kind;
}

int32_t value_marked_object_info(VyrGlobal* world, const ct_type_entry* type, const void* value,
                                 ia_marked_object_info* out) {
    if (!world || !type || !out || !(type->type_flags & TF_MARKED_OBJECTS))
        return api_raise_error(world, value ? 20 : 15, nullptr, nullptr);
    const unsigned char* form = value_form(type, value);
    if (!form)
        return api_raise_error(world, 15, nullptr, nullptr);
    switch (type->kind) {
    case K_BIT_STRING_POINTER: case K_ANY_POINTER: case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER:
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        break;
    default:
        return api_raise_error(world, 20, nullptr, nullptr);
    }
    uint32_t length = 0, offset = 0;
    const void* data = marked_data(type, form, &length, &offset);
    if (!data)
        return api_raise_error(world, 15, nullptr, nullptr);
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    if (vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(data)) != 0)
        data = vyrGetMarkedObject(world, reinterpret_cast<VyrHandle>(const_cast<void*>(data)));
    world->decodingFlags = saved;
    *out = ia_marked_object_info{length, data, offset};
    return 0;
}

// ---- Object-set readers ---------------------------------------------------------------------------

uint32_t object_set_size(VyrGlobal* world, uint32_t set) {
    if (!world || !world->controlTable || set >= iaapi_object_set_count(world) || !vyrIaHasInfoObjectSupport(world))
        return 0;
    uint32_t count = 0;
    for (const ct_object_node* node = vyrIaGetObjectSetObjects(world, set); node && count < UINT32_MAX; node = node->next)
        ++count;
    return count;
}

int32_t object_set_member(VyrGlobal* world, uint32_t set, uint32_t i, const void** object) {
    if (!world || !world->controlTable || !vyrIaHasInfoObjectSupport(world))
        return api_raise_error(world, 65, nullptr, nullptr);
    if (i >= object_set_size(world, set))
        return api_raise_error(world, 61, nullptr, nullptr);
    const ct_object_node* node = vyrIaGetObjectSetObjects(world, set);
    for (uint32_t k = 0; node && k < i; ++k)
        node = node->next;
    if (!node)
        return api_raise_error(world, 61, nullptr, nullptr);
    if (object)
        *object = node->value;
    return 0;
}

const ct_type_entry* class_path_type(VyrGlobal* world, const ct_type_entry* klass, const void* object,
                                     const uint32_t* path, uint32_t level, const ct_type_entry* before, bool* passed) {
    if (!world || !klass || !object || !path || level == 0 || level > path[0] || level > MAX_PATH_LEVEL ||
        klass->kind != K_CLASS)
        return nullptr;
    uint32_t index = path[level];
    if (index < klass->first_index || index - klass->first_index >= klass->count)
        return nullptr;
    const control_table* table = world->controlTable;
    const ct_field_entry* field = &table->field_table[index];
    const ct_type_entry* type = type_of(world, field);
    auto* record = static_cast<const unsigned char*>(object);
    component_presence presence = structure_component_presence(table, klass, record, index - klass->first_index);
    if (!type || presence == component_presence::absent || presence == component_presence::removed)
        return nullptr;
    const unsigned char* setting = record + field->offset;
    switch (vyrIaGetFieldCategory(world, field)) {
    case IA_FIELD_TYPE:
        return pass_over(setting_type(world, field, setting), before, passed);
    case IA_FIELD_VARIABLE_TYPE_VALUE: {
        const ct_field_entry* linked = vyrIaGetLinkedField(world, field);
        if (!linked)
            return nullptr;
        return pass_over(setting_type(world, linked, record + linked->offset), before, passed);
    }
    case IA_FIELD_OBJECT: {
        const void* inner = setting;
        if (type->type_flags & TF_POINTER)
            std::memcpy(&inner, setting, sizeof inner);
        return class_path_type(world, type, inner, path, level + 1, before, passed);
    }
    case IA_FIELD_OBJECT_SET: {
        const ct_object_node* objects = nullptr;
        std::memcpy(&objects, setting, sizeof objects);
        return class_path_type_in_objects(world, type, objects, path, level + 1, before, passed);
    }
    default:
        return nullptr;
    }
}

const ct_type_entry* class_path_type_in_objects(VyrGlobal* world, const ct_type_entry* klass,
                                                const ct_object_node* objects, const uint32_t* path, uint32_t level,
                                                const ct_type_entry* before, bool* passed) {
    for (const ct_object_node* node = objects; node; node = node->next)
        if (const ct_type_entry* found = class_path_type(world, klass, node->value, path, level, before, passed))
            return found;
    return nullptr;
}

const ct_type_entry* object_field_path_type(VyrGlobal* world, const ct_type_entry* type, const void* object,
                                            const ct_type_entry* before, bool* passed) {
    bool own_flag = false;
    if (!passed)
        passed = &own_flag;
    uint32_t* path = world && type ? vyrIaClassFieldPath(world, type) : nullptr;
    if (!path)
        return nullptr;
    int32_t set = vyrIaTypeObjectSet(world, type);
    const ct_type_entry* klass = set >= 0 ? vyrIaGetObjectSetClass(world, uint32_t(set)) : nullptr;
    const ct_type_entry* found = class_path_type(world, klass, object, path, 1, before, passed);
    vyrFreeMemory(world, path);
    return found;
}

int32_t check_relation_type(VyrGlobal* world, const ct_type_entry* component_type,
                            const ct_field_entry* referenced_field, const void* referenced_value,
                            const ct_type_entry** type) {
    if (!world || !component_type || !type || component_type->kind != K_OPEN_TYPE)
        return api_raise_error(world, 64, nullptr, nullptr);
    const void* object = nullptr;
    if (vyrIaFindObjectByKey(world, referenced_field, referenced_value, &object) != 0 || !object) {
        *type = nullptr;
        return 0;
    }
    bool passed = false;
    const ct_type_entry* found = object_field_path_type(world, component_type, object, *type, &passed);
    *type = found;
    return found ? 0 : api_raise_error(world, 61, nullptr, nullptr);
}

// Where the value of a component or element lies inside a value, whether a component is present,
// and whether a value or component is unset (holds the installed unset-value marker, or without
// a marker, has nothing in it).
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

const ia_unset_marker* marker_of(VyrGlobal* world) {
    return world ? static_cast<const ia_unset_marker*>(world->valueApi.unsetMarker) : nullptr;
}

// The pointer kept at `address`.
void* pointer_at(const void* address) {
    void* p;
    std::memcpy(&p, address, sizeof p);
    return p;
}

// Whether a kept pointer is unset: the marker's pointer, or null without a marker.
bool pointer_unset(const ia_unset_marker* m, const void* address) {
    return pointer_at(address) == (m ? m->pointer : nullptr);
}

// Whether the integer of `width` octets at `address` equals the marker of that width.
bool integer_is_marker(const ia_unset_marker* m, const void* address, uint32_t width) {
    uint64_t v = get_uint_sized(address, width);
    switch (width) {
    case 1: return v == m->marker8;
    case 2: return v == m->marker16;
    case 4: return v == m->marker32;
    case 8: return v == m->marker64;
    default: return false;
    }
}

// Whether the length field at the start of a form is all ones (16 or 32 bits for widths 2 and
// 4, both 32-bit words otherwise).
bool length_all_ones(const ct_type_entry* type, const unsigned char* form) {
    if (type->aux_word == 2)
        return get_uint_sized(form, 2) == 0xFFFF;
    if (type->aux_word == 4)
        return get_uint_sized(form, 4) == 0xFFFFFFFFu;
    return get_uint_sized(form, 4) == 0xFFFFFFFFu && get_uint_sized(form + 4, 4) == 0xFFFFFFFFu;
}

// Whether the kind keeps its contents through a pointer at the type's data offset (the
// length-and-pointer forms; OBJECT IDENTIFIER kinds 63 and 74 when not inline).
bool contents_by_pointer(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: return !encoded_oid_is_inline(type);
    default: return false;
    }
}

// Whether the type code is one of the string and list codes that are unset as components only
// under a SIZE constraint with a lower bound above 0.
bool size_sensitive_code(uint32_t code) {
    return code == IA_BIT_STRING || code == IA_OCTET_STRING || code == IA_SET_OF || code == IA_SEQUENCE_OF ||
           iaapi_character_string_code(code);
}

// Whether the type's constraints demand a size above 0 (a SIZE lower bound that is not 0).
bool size_lower_bound_above_zero(VyrGlobal* world, const ct_type_entry* type) {
    return iaapi_has_constraints(world, type) && type_size_bound(world, type, 0) != 0;
}

// Runs an unset test on a component of `owner` described by `field`: for a CLASS field with
// field flag 8 the API flag bit that compares the 16-bit marker is set during the test.
bool component_unset(VyrGlobal* world, const ct_type_entry* owner, const ct_field_entry& field,
                     const ct_type_entry* type, const void* address,
                     bool (*test)(VyrGlobal*, const ct_type_entry*, const void*)) {
    bool class_field = owner->kind == K_CLASS && (field.field_flags & FF_EXTENSION);
    uint32_t saved = world->valueApi.optionBits;
    if (class_field)
        world->valueApi.optionBits |= IA_CLASS_FIELD_PRESENCE;
    bool unset = test(world, type, address);
    world->valueApi.optionBits = saved;
    return unset;
}

// The unset test of a structure: every component that is not removed is unset.
bool structure_unset(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const control_table* table = world->controlTable;
    if (type->count == 0 || !table->field_table)
        return false;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        if (field_is_removed(field.field_flags))
            continue;
        if (field.type_index >= table->type_count)
            return false;
        const ct_type_entry* component = &table->type_table[field.type_index];
        if (!component_unset(world, type, field, component, form + field.offset, is_unset_value))
            return false;
    }
    return true;
}

// The unset test by kind of a form that is not held through a pointer.
bool form_unset(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const ia_unset_marker* m = marker_of(world);
    uint32_t kind = type->kind;
    switch (kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_ENUMERATED:
    case K_TYPE_FIELD_SETTING:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
        return m && integer_is_marker(m, form, type->c_size);
    case K_BIT_STRING_ARRAY:
    case K_NULL:
    case K_BOOLEAN:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_NULLTERM:
    case K_OCTET_STRING_ARRAY:
    case K_TIME:
        return m && form[0] == m->marker8;
    case K_REAL:
        if (!m)
            return false;
        if (type->c_size == 4) {
            float f;
            std::memcpy(&f, form, 4);
            return std::memcmp(&f, &m->real32, 4) == 0;
        }
        {
            double d;
            std::memcpy(&d, form, 8);
            return std::memcmp(&d, &m->real, 8) == 0;
        }
    case K_SET: case K_SEQUENCE: case K_CLASS: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return structure_unset(world, type, form);
    case K_CHOICE:
        return choice_selector(type, form) == 0;
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE:
        return m ? read_length_field(type, form) == (type->aux_word == 2 ? 0xFFFFu : 0xFFFFFFFFu)
                 : read_length_field(type, form) == 0;
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
        return read_length_field(type, form) == (type->aux_word == 2 ? 0xFFFFu : 0xFFFFFFFFu) &&
               pointer_unset(m, form + type->optional_count);
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED: case K_REAL_DECIMAL:
        return pointer_unset(m, form);
    case K_OID_ARCS:
        return m && get_uint_sized(form, 2) == 0xFFFF;
    case K_UTC_TIME: case K_GENERALIZED_TIME: {
        if (!m)
            return false;
        for (uint32_t i = 0; i < 8; ++i)
            if (get_uint_sized(form + 2 * i, 2) != m->marker16)
                return false;
        return form[16] == m->marker8;
    }
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: {
        open_type_parts parts{};
        if (!m || !read_open_type(type, form, &parts))
            return false;
        return uint32_t(parts.pdu) == m->marker32 && uint32_t(parts.length) == m->encodingLength &&
               parts.encoding == m->pointer && parts.decoded == m->pointer;
    }
    case K_REAL_MIXED:
        return m && integer_is_marker(m, form, 4);
    case K_CONTENTS_CONSTRAINED: {
        const control_table* table = world->controlTable;
        const ct_field_entry* decoded = contained_decoded_field(table, type);
        if (decoded && !pointer_unset(m, form + decoded->offset))
            return false;
        const ct_field_entry* encoded = contained_encoded_field(table, type);
        if (!encoded || encoded->type_index >= table->type_count)
            return false;
        return is_unset_value(world, &table->type_table[encoded->type_index], form + encoded->offset);
    }
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD: {
        if (!m)
            return false;
        VyrListHeader header;
        std::memcpy(&header, form, sizeof header);
        return header.first == m->pointer && header.last == m->pointer && uint32_t(header.count) == m->marker32;
    }
    default:
        break;
    }
    if (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED)
        return pointer_unset(m, form);
    if (m && contents_by_pointer(type))
        return length_all_ones(type, form) && pointer_unset(m, form + type->optional_count);
    if (m && (kind == K_BIT_STRING_INLINE || kind == K_ANY_INLINE || kind == K_OCTET_STRING_INLINE ||
              kind == K_CHAR_STRING_INLINE || kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED))
        return length_all_ones(type, form);
    return false;
}

// The two tests that come before the test by kind: the 16-bit word of a CLASS field under
// examination and the pointer of a pointer-held type. Sets `*decided` when they give the answer.
bool leading_unset_tests(VyrGlobal* world, const ct_type_entry* type, const void* slot, bool* decided) {
    const ia_unset_marker* m = marker_of(world);
    *decided = true;
    if (world->valueApi.optionBits & IA_CLASS_FIELD_PRESENCE)
        return m && get_uint_sized(slot, 2) == m->marker16;
    if (type->type_flags & TF_POINTER)
        return pointer_unset(m, slot);
    *decided = false;
    return false;
}

}  // namespace

bool is_unset_value(VyrGlobal* world, const ct_type_entry* type, const void* slot) {
    if (!slot)
        return true;
    if (!world || !world->controlTable || !type)
        return false;
    bool decided = false;
    bool unset = leading_unset_tests(world, type, slot, &decided);
    return decided ? unset : form_unset(world, type, static_cast<const unsigned char*>(slot));
}

bool is_unset_component(VyrGlobal* world, const ct_type_entry* type, const void* slot) {
    if (!is_unset_value(world, type, slot))
        return false;
    // A null slot, a CLASS field under examination and a pointer are decided before the kind.
    if (!slot || (world->valueApi.optionBits & IA_CLASS_FIELD_PRESENCE) || (type->type_flags & TF_POINTER))
        return true;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    if (code == IA_SEQUENCE || code == IA_SET || code == IA_CHOICE || code == IA_OPEN_TYPE)
        return false;
    if (size_sensitive_code(code))
        return size_lower_bound_above_zero(world, type);
    return true;
}

// ---- Component access -------------------------------------------------------------------------

namespace {

// Reads component i of `value` into `*out` (cleared first) and returns the code, raising
// nothing. `cursor`, when not null, carries the next node of a kind 15 or 18 walk.
int32_t read_component(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t i, void** out,
                       uintptr_t* cursor) {
    *out = nullptr;
    const control_table* table = world->controlTable;
    if (!value)
        return COMPONENT_NULL_VALUE;
    component_ref ref{};
    uint32_t kind = type->kind;
    if (cursor && *cursor && i > 0 && (kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED)) {
        // The cursor holds the node of element i.
        void* node = reinterpret_cast<void*>(*cursor);
        ref.type = type->first_index < table->type_count ? &table->type_table[type->first_index] : nullptr;
        ref.address = static_cast<unsigned char*>(node) + type->optional_count;
        *cursor = reinterpret_cast<uintptr_t>(list_node_next(node));
    } else {
        ref = component_at(table, type, value, i);
        if (ref.code != COMPONENT_OK)
            return ref.code;
        if (cursor && ref.address && (kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED)) {
            void* node = static_cast<unsigned char*>(ref.address) - type->optional_count;
            *cursor = reinterpret_cast<uintptr_t>(list_node_next(node));
        }
    }
    if (ref.address && ref.unless_unset) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        if (component_unset(world, type, field, ref.type, ref.address, is_unset_component))
            return COMPONENT_OK;
    }
    if (!(kind == K_CLASS && ref.type && ref.type->kind == K_TYPE_FIELD_SETTING) &&
        vyrIaGetAsn1Type(world, ref.type) == IA_UNKNOWN_TYPE)
        return COMPONENT_NO_COMPONENTS;
    *out = ref.address;
    return COMPONENT_OK;
}

// Raises a component-read code other than 0 (with i as the number of code 14) and returns it.
int32_t raise_component_code(VyrGlobal* world, int32_t code, uint32_t i) {
    if (code == COMPONENT_OK)
        return code;
    const void* number = code == COMPONENT_NOT_THERE ? reinterpret_cast<const void*>(uintptr_t(i)) : nullptr;
    return api_raise_error(world, code, nullptr, number);
}

}  // namespace

int32_t vyrIaGetComponentValue(VyrGlobal* world, const void* type, void* value, uint32_t i, void** out) {
    return vyrIaNextElementValue(world, type, value, i, out, nullptr);
}

namespace {

// The arguments of one component read inside the API trap.
struct component_read {
    const ct_type_entry* type;
    void* value;
    uint32_t i;
    void** out;
    uintptr_t* cursor;
};

// The trapped body of a component read: reads and raises what the read gives.
int32_t trapped_component_read(VyrGlobal* world, void* argument) {
    auto* r = static_cast<component_read*>(argument);
    return raise_component_code(world, read_component(world, r->type, r->value, r->i, r->out, r->cursor), r->i);
}

}  // namespace

int32_t vyrIaNextElementValue(VyrGlobal* world, const void* type, void* value, uint32_t i, void** out,
                              uintptr_t* cursor) {
    if (!out)
        return api_raise_error(world, COMPONENT_NULL_VALUE, nullptr, nullptr);
    *out = nullptr;
    if (!world || !world->controlTable || !type)
        return api_raise_error(world, 20, nullptr, nullptr);
    // A value whose links lead nowhere ends the read with the trap's code instead of the process.
    component_read r{entry(type), value, i, out, cursor};
    return api_trapped(world, trapped_component_read, &r);
}

bool vyrIaIsComponentPresent(VyrGlobal* world, const void* handle, uint32_t i, void* value) {
    const ct_type_entry* type = entry(handle);
    if (!value || !type || !world || !world->controlTable)
        return false;
    const control_table* table = world->controlTable;
    if (type->kind == K_CHOICE) {
        const unsigned char* form = value_form(type, value);
        return form && i < type->count && !field_is_removed(table->field_table[type->first_index + i].field_flags) &&
               choice_selector(type, form) == int64_t(i) + 1;
    }
    if (!kind_is_structure(type->kind) || i >= type->count ||
        field_is_removed(table->field_table[type->first_index + i].field_flags))
        return false;
    void* address = nullptr;
    int32_t code = read_component(world, type, value, i, &address, nullptr);
    if (code != COMPONENT_OK) {
        api_raise_error(world, code, nullptr, nullptr);
        return true;
    }
    return address != nullptr;
}

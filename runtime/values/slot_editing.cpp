// The slot operations that every value editor shares: storing a value into a slot (copying its
// representation and handing over or sharing its blocks), freeing what a slot holds in place,
// resetting a slot to its empty state, and creating a value's top-level block.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/edit_call.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The kinds that the slot-form store copies into a fresh block instead of taking over.
bool simple_kind(uint32_t kind) {
    switch (kind) {
    case K_BOOLEAN: case K_NULL: case K_REAL: case K_INTEGER: case K_INTEGER_UNSIGNED: case K_HUGE_INTEGER:
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
    case K_ANY_POINTER:
    case K_OPEN_TYPE:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER: case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_OID_ENCODED:
        return true;
    default:
        return false;
    }
}

// The kinds of {length, pointer} form among the simple kinds: their block is taken as it is.
bool length_pointer_kind(uint32_t kind) {
    switch (kind) {
    case K_HUGE_INTEGER:
    case K_ANY_POINTER:
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_OID_ENCODED:
        return true;
    default:
        return false;
    }
}

// The number of bytes of `value` that a store copies into a slot of the type, or 0 with *code
// set when the value does not fit the slot (5) or is longer than its type allows.
size_t stored_length(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value, int32_t* code) {
    const uint32_t kind = type->kind;
    const size_t size = type->c_size;
    const size_t data_at = type->optional_count;
    auto fits = [&](size_t n) -> size_t {
        if (n > size) {
            *code = 5;
            return 0;
        }
        return n;
    };
    if (world->valueApi.optionBits & IA_EDIT_CLASS_WORD)
        return 2;
    if (type->type_flags & TF_POINTER)
        return sizeof(void*);
    // Without an upper bound the form is a fixed record (for OBJECT IDENTIFIER kinds 63 and 74
    // the length and the pointer to the octets), which is copied whole.
    if (kind == K_CONTENTS_CONSTRAINED || type->upper_bound == 0xFFFFFFFFu)
        return size;
    switch (kind) {
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE:
        return fits(data_at + size_t(read_length_field(type, value)) * type->count);
    case K_BIT_STRING_INLINE: case K_OCTET_STRING_INLINE: {
        uint32_t length = read_length_field(type, value);
        if (length > type->upper_bound) {
            *code = 5;
            return 0;
        }
        size_t room = kind == K_OCTET_STRING_INLINE ? type->upper_bound : (size_t(type->upper_bound) + 7) / 8;
        return std::min(data_at + room, size);
    }
    case K_ANY_INLINE: case K_CHAR_STRING_INLINE: {
        uint32_t length = read_length_field(type, value);
        if (kind == K_CHAR_STRING_INLINE && length > type->upper_bound) {
            *code = 15;
            return 0;
        }
        return fits(data_at + length);
    }
    case K_CHAR_STRING_NULLTERM: case K_REAL_DECIMAL: {
        size_t n = strnlen(reinterpret_cast<const char*>(value), size);
        return n < size ? n + 1 : size;
    }
    case K_OID_ARCS:
        return fits(data_at + size_t(get_uint_sized(value, 2)) * type->count);
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return fits(data_at + read_length_field(type, value));
    default:
        return size;
    }
}

// The slot-form store (API flag bit 25): the value already has the form of a slot.
void store_slot_form(VyrGlobal* world, const ct_type_entry* type, void* slot, void* value) {
    const uint32_t kind = type->kind;
    if (type->type_flags & TF_POINTER) {
        if (!simple_kind(kind)) {
            store_pointer(slot, load_pointer(value));
            vyrFreeMemory(world, value);
            return;
        }
        if (length_pointer_kind(kind)) {
            store_pointer(slot, value);
            return;
        }
        void* block = vyrGetMemory(world, type->c_size ? type->c_size : 1);
        if (!block)
            api_raise_error(world, 1, nullptr, nullptr);
        if (block)
            std::memcpy(block, value, type->c_size);
        store_pointer(slot, block);
        return;
    }
    std::memcpy(slot, value, type->c_size);
    if (!simple_kind(kind))
        vyrFreeMemory(world, value);
}

// Resets the components of a structure one by one (the unset-value marker reaches each).
void reset_structure(VyrGlobal* world, const ct_type_entry* type, unsigned char* form) {
    const control_table* table = world->controlTable;
    std::memset(form, 0, type->c_size);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        if (field_is_removed(field.field_flags) || field.type_index >= table->type_count)
            continue;
        const ct_type_entry* component = &table->type_table[field.type_index];
        if (field.offset + edit_slot_size(component) <= type->c_size)
            reset_slot(world, component, form + field.offset);
    }
}

// The kinds whose form is a length and a pointer to separately held data.
bool data_by_pointer(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_HUGE_INTEGER:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return !encoded_oid_is_inline(type);
    default:
        return false;
    }
}

// The marked-object kinds that freeing in place treats apart.
constexpr int32_t MARKED_FILE = 1;
constexpr int32_t MARKED_SOCKET = 2;

// For an OBJHANDLE type whose data pointer is a marked object: unmarks it, deletes the file a
// file object names and frees its data (a socket object is left alone). True when the data was
// a marked object (the slot then only needs its reset).
bool release_marked_data(VyrGlobal* world, const ct_type_entry* type, void* slot) {
    if (!(type->type_flags & TF_MARKED_OBJECTS) || !data_by_pointer(type))
        return false;
    unsigned char* form = value_form(type, slot);
    if (!form || type->optional_count + sizeof(void*) > type->c_size)
        return false;
    auto handle = reinterpret_cast<VyrHandle>(load_pointer(form + type->optional_count));
    if (!handle)
        return false;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t marked = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(handle));
    world->decodingFlags = saved;
    if (marked == 0)
        return false;
    void* data = vyrUnmarkObject(world, handle);
    if (marked == MARKED_SOCKET)
        return true;
    if (marked == MARKED_FILE && data)
        std::remove(static_cast<const char*>(data));
    if (data)
        vyrFreeMemory(world, data);
    if (type->type_flags & TF_POINTER)
        vyrFreeMemory(world, form);
    return true;
}

} // namespace

size_t edit_slot_size(const ct_type_entry* type) {
    return (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
}

int32_t store_value_in_slot(VyrGlobal* world, const ct_type_entry* type, void* slot, void* value) {
    if (!slot || !value)
        return 15;
    if (!type)
        return 20;
    if (world->valueApi.optionBits & IA_EDIT_SLOT_FORM) {
        store_slot_form(world, type, slot, value);
        return 0;
    }
    if (slot == value)
        return 0;
    int32_t code = 0;
    size_t n = stored_length(world, type, static_cast<const unsigned char*>(value), &code);
    if (code != 0)
        return code;
    std::memcpy(slot, value, n);
    if (world->valueApi.optionBits & IA_EDIT_SHARE)
        share_value_blocks(world, type, value);
    else
        vyrFreeMemory(world, value);
    return 0;
}

void reset_slot(VyrGlobal* world, const ct_type_entry* type, void* slot) {
    if (world->valueApi.optionBits & IA_EDIT_CLASS_WORD) {
        std::memset(slot, 0, 2);
        return;
    }
    auto* form = static_cast<unsigned char*>(slot);
    const auto* marker = static_cast<const ia_unset_marker*>(world->valueApi.unsetMarker);
    if (type->type_flags & TF_POINTER) {
        store_pointer(slot, marker ? marker->pointer : nullptr);
        return;
    }
    if (kind_is_structure(type->kind)) {
        reset_structure(world, type, form);
        return;
    }
    std::memset(form, 0, type->c_size);
    if (!marker)
        return;
    switch (type->kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_ENUMERATED:
    case K_TYPE_FIELD_SETTING:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
        switch (type->c_size) {
        case 1: form[0] = marker->marker8; break;
        case 2: std::memcpy(form, &marker->marker16, 2); break;
        case 4: std::memcpy(form, &marker->marker32, 4); break;
        case 8: std::memcpy(form, &marker->marker64, 8); break;
        default: break;
        }
        break;
    case K_BIT_STRING_ARRAY:
    case K_NULL:
    case K_BOOLEAN:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_NULLTERM:
    case K_OCTET_STRING_ARRAY: case K_TIME:
        if (type->c_size)
            form[0] = marker->marker8;
        break;
    case K_REAL:
        if (type->c_size == 4)
            std::memcpy(form, &marker->real32, 4);
        else if (type->c_size == 8)
            std::memcpy(form, &marker->real, 8);
        break;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED: case K_REAL_DECIMAL:
        if (type->c_size >= sizeof(void*))
            store_pointer(form, marker->pointer);
        break;
    default:
        if (type->kind >= K_OCTET_STRING_LINKED_POINTER && type->kind <= K_SEQUENCE_OF_DLINKED &&
            type->c_size >= sizeof(void*))
            store_pointer(form, marker->pointer);
        break;
    }
}

void free_slot_in_place(VyrGlobal* world, const ct_type_entry* type, void* slot) {
    const uint32_t reset_only = IA_EDIT_RESET_ONLY | IA_EDIT_CLASS_OF_CLASS | IA_EDIT_CLASS_WORD;
    if (!(world->valueApi.optionBits & reset_only)) {
        // The slot's contents are freed as a value of their own: a temporary top block takes the
        // slot's bytes (the pointer of a pointer-held type) and the free walk releases the rest.
        size_t size = edit_slot_size(type);
        bool pointer_held = (type->type_flags & TF_POINTER) != 0;
        void* held = pointer_held ? load_pointer(slot) : nullptr;
        if (release_marked_data(world, type, slot)) {
            // The marked object and its data are gone; the slot keeps only its reset.
        } else if (size != 0 && (!pointer_held || (held && !is_shared_block(world, held)))) {
            void* temporary = vyrGetMemory(world, size);
            if (!temporary) {
                api_raise_error(world, 1, nullptr, nullptr);
                return;
            }
            std::memcpy(temporary, slot, size);
            uint32_t saved = world->extendedFlags;
            announce_shared_blocks(world);
            // A type the table does not hold is refused before anything is freed (code 20):
            // the temporary block is then still ours to give back.
            if (vyrIaFreeValue(world, type, temporary) == 20)
                vyrFreeMemory(world, temporary);
            world->extendedFlags = saved;
        }
    }
    reset_slot(world, type, slot);
}

unsigned char* edit_value_form(VyrGlobal* world, const ct_type_entry* type, void** value_ptr, size_t size) {
    size = std::max<size_t>({size, type->c_size, 1});
    if (!*value_ptr) {
        void* block = vyrGetMemory(world, size);
        if (!block)
            return nullptr;
        std::memset(block, 0, size);
        if (wrap_in_pointer(world, type, &block) != 0) {
            vyrFreeMemory(world, block);
            return nullptr;
        }
        *value_ptr = block;
    }
    unsigned char* form = value_form(type, *value_ptr);
    if (!form) {
        // A pointer holder that holds nothing yet receives a new block.
        form = static_cast<unsigned char*>(vyrGetMemory(world, size));
        if (!form)
            return nullptr;
        std::memset(form, 0, size);
        store_pointer(*value_ptr, form);
    }
    return form;
}

uint32_t edit_size_upper_bound(VyrGlobal* world, const ct_type_entry* type) {
    // An extensible SIZE lets a value pass its root's bound: only storage limits refuse it.
    if (type_size_is_extensible(world, type))
        return 0xFFFFFFFFu;
    return vyrIaGetUpperBound(world, type);
}

const ct_type_entry* edit_element_type(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || type->first_index >= table->type_count)
        return nullptr;
    return &table->type_table[type->first_index];
}

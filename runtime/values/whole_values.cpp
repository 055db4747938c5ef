// The value/type API's whole-value services: the parts of open-type and contents-constrained
// values, the length of a value, and constraint checking, copying and freeing of a value
// through the run-time core (VyrCheckConstraints, VyrCpyValue, VyrFreePDU) with the type given
// by its handle.
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/world_options.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

bool is_open_type_kind(uint32_t kind) {
    return kind == K_OPEN_TYPE || kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
}

// API flag word bit that keeps the marked-object bit 0x4 of the extended flags clear while
// vyrIaFreeValue frees.
constexpr uint32_t IA_FREE_WITHOUT_MARKED_HANDLING = 0x4000000;

// The length of the value whose form is `form` (not null); sets *code to 12 for a kind that
// has no length.
uint32_t length_of_form(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form, int32_t* code) {
    switch (type->kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: {
        uint32_t bits = fixed_bit_length(world, type);
        return bits != IA_NO_SIZE_BOUND ? bits : 8u * type->c_size;
    }
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_ANY_INLINE:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE: case K_CHAR_STRING_POINTER: case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
        return read_length_field(type, form);
    case K_SET_OF_INLINE: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        return uint32_t(list_element_count(type, form));
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER:
        return uint32_t(oid_arc_count(type, form));
    case K_CHAR_STRING_PADDED:
        return vyrIaGetUpperBound(world, type);
    case K_CHAR_STRING_NULLTERM: {
        // A text with room for `bound` - 1 characters is never read past its room; a text held
        // through a pointer has no bound.
        const char* text = reinterpret_cast<const char*>(form);
        return uint32_t(type->upper_bound != 0xFFFFFFFFu ? strnlen(text, type->upper_bound) : std::strlen(text));
    }
    case K_OCTET_STRING_ARRAY:
        return type->upper_bound;
    default:
        if (segment_kind(type->kind))
            return uint32_t(segment_value_length(type, form));
        *code = 12;
        return 0;
    }
}

// The arguments and result of one trapped length query.
struct length_call {
    const ct_type_entry* type;
    const void* value;
    uint32_t length;
};

int32_t trapped_length(VyrGlobal* world, void* argument) {
    auto* call = static_cast<length_call*>(argument);
    const unsigned char* form = value_form(call->type, call->value);
    if (!form)
        return api_raise_error(world, 15, nullptr, nullptr);
    int32_t code = 0;
    call->length = length_of_form(world, call->type, form, &code);
    return code ? api_raise_error(world, code, nullptr, nullptr) : 0;
}

// The arguments of one trapped free.
struct free_call {
    uint32_t index;
    void* value;
};

int32_t trapped_free(VyrGlobal* world, void* argument) {
    auto* call = static_cast<free_call*>(argument);
    int32_t rc = VyrFreePDU(world, int32_t(call->index), call->value);
    return rc == 0 ? 0 : api_raise_error(world, 27, nullptr, nullptr);
}

} // namespace

int32_t vyrIaGetOpenTypeValue(VyrGlobal* world, const void* handle, const void* value, int32_t* pdu_number_out,
                              void** decoded_out, VyrBuf* encoding_out) {
    const ct_type_entry* type = entry(handle);
    if (!type || !is_open_type_kind(type->kind))
        return api_raise_error(world, 20, nullptr, nullptr);
    open_type_parts parts{};
    if (!value || !read_open_type(type, value_form(type, value), &parts))
        return 15;
    if (pdu_number_out)
        *pdu_number_out = int32_t(parts.pdu);
    if (decoded_out)
        *decoded_out = parts.decoded;
    if (encoding_out)
        *encoding_out = VyrBuf{parts.length, const_cast<unsigned char*>(parts.encoding)};
    return 0;
}

int32_t vyrIaGetContainedValue(VyrGlobal* world, const void* handle, const void* value, void** decoded_out,
                               VyrBuf* encoding_out) {
    const ct_type_entry* type = entry(handle);
    const control_table* table = world ? world->controlTable : nullptr;
    if (!type || !table || type->kind != K_CONTENTS_CONSTRAINED)
        return api_raise_error(world, 20, nullptr, nullptr);
    const unsigned char* form = value_form(type, value);
    if (!form)
        return api_raise_error(world, 15, nullptr, nullptr);
    if (encoding_out) {
        const ct_field_entry* field = contained_encoded_field(table, type);
        value_contents contents{0, nullptr};
        if (field) {
            const ct_type_entry* string_type = &table->type_table[field->type_index];
            if (!read_value_contents(string_type, value_form(string_type, form + field->offset), &contents))
                contents = {0, nullptr};
        }
        *encoding_out = VyrBuf{int32_t(contents.length), const_cast<unsigned char*>(contents.data)};
    }
    if (decoded_out)
        *decoded_out = contained_decoded_value(table, type, form);
    return 0;
}

int32_t vyrIaSetContainedValue(VyrGlobal* world, const void* handle, void* decoded, void** value_ptr) {
    const ct_type_entry* type = entry(handle);
    const control_table* table = world ? world->controlTable : nullptr;
    if (!type || !table || type->kind != K_CONTENTS_CONSTRAINED)
        return api_raise_error(world, 20, nullptr, nullptr);
    const ct_field_entry* field = contained_decoded_field(table, type);
    if (!field)
        return api_raise_error(world, 20, nullptr, nullptr);
    if (!decoded)
        return api_raise_error(world, 15, nullptr, nullptr);
    if (!value_ptr)
        return api_raise_error(world, 64, nullptr, nullptr);
    if (!*value_ptr) {
        void* block = vyrGetMemory(world, type->c_size);
        if (!block)
            return api_raise_error(world, 1, nullptr, nullptr);
        std::memset(block, 0, type->c_size);
        if (wrap_in_pointer(world, type, &block) != 0) {
            vyrFreeMemory(world, block);
            return api_raise_error(world, 1, nullptr, nullptr);
        }
        *value_ptr = block;
    }
    unsigned char* form = value_form(type, *value_ptr);
    if (!form) {
        // A pointer holder that holds nothing yet receives a new record.
        form = static_cast<unsigned char*>(vyrGetMemory(world, type->c_size));
        if (!form)
            return api_raise_error(world, 1, nullptr, nullptr);
        std::memset(form, 0, type->c_size);
        store_pointer(*value_ptr, form);
    }
    store_pointer(form + field->offset, decoded);
    return 0;
}

int64_t open_type_pdu_number(const ct_type_entry* type, const void* value) {
    open_type_parts parts{};
    if (!type || !value || !read_open_type(type, value_form(type, value), &parts))
        return 0;
    return parts.pdu;
}

uint32_t vyrIaGetValueLength(VyrGlobal* world, const void* handle, const void* value) {
    const ct_type_entry* type = entry(handle);
    if (!value) {
        api_raise_error(world, 15, nullptr, nullptr);
        return 0;
    }
    if (!type || type->kind < K_BIT_STRING_WORD || type->kind > K_SEQUENCE_OF_DLINKED_HEAD) {
        api_raise_error(world, 12, nullptr, nullptr);
        return 0;
    }
    length_call call{type, value, 0};
    return api_trapped(world, trapped_length, &call) == 0 ? call.length : 0;
}

int32_t vyrIaCheckConstraints(VyrGlobal* world, const void* type, void* value) {
    uint32_t index = iaapi_type_index(world, type);
    if (index == 0xFFFFFFFFu) {
        api_raise_error(world, 20, nullptr, nullptr);
        return 0;
    }
    if (!value) {
        api_raise_error(world, 15, nullptr, nullptr);
        return 0;
    }
    // The core takes the type index instead of a PDU number for the duration of the call.
    uint32_t saved = world->extendedFlags;
    world->extendedFlags |= XF_TYPE_INDEX;
    int32_t rc = VyrCheckConstraints(world, int32_t(index), value);
    world->extendedFlags = saved;
    if (rc == 0)
        return 1;
    const char* text = vyrReturnCodeText(world, rc);
    api_raise_error(world, 74, text && *text ? text : "Constraint violation occurred", nullptr);
    return 0;
}

int32_t vyrIaCopyValue(VyrGlobal* world, const void* type, const void* value, void** copy_out) {
    if (!copy_out)
        return api_raise_error(world, 64, nullptr, nullptr);
    *copy_out = nullptr;
    uint32_t index = iaapi_type_index(world, type);
    if (index == 0xFFFFFFFFu)
        return api_raise_error(world, 20, nullptr, nullptr);
    if (!value)
        return api_raise_error(world, 15, nullptr, nullptr);
    uint32_t saved = world->extendedFlags;
    world->extendedFlags |= XF_TYPE_INDEX;
    int32_t rc = VyrCpyValue(world, int32_t(index), value, copy_out);
    world->extendedFlags = saved;
    if (rc == 0)
        return 0;
    // A failed copy has given back what it had built.
    *copy_out = nullptr;
    return api_raise_error(world, 21, nullptr, nullptr);
}

int32_t vyrIaFreeValue(VyrGlobal* world, const void* type, void* value) {
    if (!value)
        return api_raise_error(world, 15, nullptr, nullptr);
    uint32_t index = iaapi_type_index(world, type);
    if (index == 0xFFFFFFFFu)
        return api_raise_error(world, 20, nullptr, nullptr);
    // The option bits stay set only while the core frees; they are put back also when the
    // trap ends the call.
    uint32_t saved = world->extendedFlags;
    world->extendedFlags |= XF_TYPE_INDEX | XF_FREE_OPEN_ENCODINGS;
    if (!(world->valueApi.optionBits & IA_FREE_WITHOUT_MARKED_HANDLING))
        world->extendedFlags |= XF_MARKED_HANDLING_4;
    free_call args{index, value};
    int32_t rc = api_trapped(world, trapped_free, &args);
    world->extendedFlags = saved;
    return rc;
}

bool vyrIaIsComponentReferenced(VyrGlobal* world, const void* type, uint32_t index) {
    if (!type || entry(type)->kind == K_CHOICE)
        return false;
    const ct_field_entry* field = vyrIaGetComponentField(world, type, index);
    return field && (field->field_flags & FF_RELATION_KEY);
}

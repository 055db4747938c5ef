// The recursive entry of the value-notation parser (parse_value_notation) and what it shares
// with the per-kind parsers: value references, the index of a name among a type's components,
// named numbers, enumerators or named bits, the component error, and the values of OBJHANDLE
// types that stand for a file.
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/type_match.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr int32_t COMPONENT_TEXT_ROOM = 1024;

// Lengths and names compare exactly.
bool same_name(const char* known, const char* name, size_t length) {
    return known && std::strlen(known) == length && std::strncmp(known, name, length) == 0;
}

// True for INTEGER and BIT STRING kinds with a named-number block, and ENUMERATED kinds.
bool kind_has_named_numbers(const ct_type_entry* type) {
    switch (type->kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_INTEGER_UNSIGNED:
        return type->first_index != 0;
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        return true;
    default:
        return false;
    }
}

// True for the SET OF and SEQUENCE OF kinds.
bool kind_is_list(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return true;
    default:
        return false;
    }
}


// True for the API type codes whose values hold further values (and so nest).
bool code_nests(uint32_t code) {
    switch (code) {
    case IA_ANY: case IA_OPEN_TYPE: case IA_CHARACTER_STRING: case IA_CLASS: case IA_EMBEDDED_PDV:
    case IA_SEQUENCE: case IA_SET: case IA_CHOICE: case IA_SEQUENCE_OF: case IA_SET_OF:
        return true;
    default:
        return false;
    }
}

// The loader's nesting of structured values on this thread (the recursion of one load runs on
// the thread that called it).
thread_local int32_t load_depth = 0;

// One more level of a structured value while it lives. Past the run-time's nesting limit
// (the one the encoders and decoders keep) the level is refused, so that a deeply nested text
// costs bounded stack and gives a value that the codecs and the printer can take.
class load_level {
public:
    explicit load_level(VyrGlobal* world) : world_(world) { ++load_depth; }
    ~load_level() { --load_depth; }
    load_level(const load_level&) = delete;
    load_level& operator=(const load_level&) = delete;
    bool too_deep() const {
        const VyrInnerGlobal* inner = world_->inner;
        return inner && inner->nestingLimitValues != 0 && load_depth > int32_t(inner->nestingLimitValues);
    }

private:
    VyrGlobal* world_;
};

} // namespace

// Frees a value of `type` whole through the API (nothing for a null value).
// The marked-object kind of a handle, asked with the decoding flags' SMART_POINTER bit set.
int32_t vn_marked_kind(VyrGlobal* world, intptr_t handle) {
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t kind = vyrGetMarkedObjectKind(world, handle);
    world->decodingFlags = saved;
    return kind;
}

void vn_free_value(VyrGlobal* world, const ct_type_entry* type, void* value) {
    if (value)
        vyrIaFreeValue(world, type, value);
}

// parse_value_notation: the end test, value references, OBJHANDLE files, the nesting limit
// (93 past it, with the limit), then the parser of the type's API type code.
int32_t parse_value_notation(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    // The end test also moves the cursor past white space and comments (not for REAL types,
    // whose parsers read from the value's first character).
    if (vn_at_value_end(type, cursor, false) != 0) {
        vn_report_fault(world, VN_FAULT_NO_VALUE, *cursor, type, -1);
        return api_raise_error(world, VN_INVALID_NOTATION, *cursor, nullptr);
    }
    const char* start = *cursor;
    int32_t rc = vn_value_reference(world, type, cursor, value, true);
    if (rc != 0 || *value)
        return rc;
    if (type->type_flags & TF_MARKED_OBJECTS) {
        rc = vn_objhandle_file_value(world, type, cursor, value);
        if (rc != 0 || *value)
            return rc;
    }
    load_level level(world);
    if (code_nests(code) && level.too_deep())
        return api_raise_error(world, VN_TOO_DEEP, nullptr,
                               api_number_word(int32_t(world->inner->nestingLimitValues)));
    switch (code) {
    case IA_UNKNOWN_TYPE:
        rc = api_raise_error(world, VN_UNSUPPORTED, nullptr, nullptr);
        break;
    case IA_ANY: case IA_OPEN_TYPE:
        rc = vn_parse_open_type(world, type, code, cursor, value);
        break;
    case IA_CHARACTER_STRING: case IA_CLASS: case IA_EMBEDDED_PDV: case IA_SEQUENCE:
        rc = vn_parse_sequence(world, type, cursor, value);
        break;
    case IA_SET:
        rc = vn_parse_set(world, type, cursor, value);
        break;
    case IA_CHOICE:
        rc = vn_parse_choice(world, type, cursor, value);
        break;
    case IA_SEQUENCE_OF: case IA_SET_OF:
        rc = vn_parse_list(world, type, cursor, value);
        break;
    default:
        rc = parse_value_by_kind(world, type, cursor, value);
        break;
    }
    if (rc != 0 && *value) {
        vn_free_value(world, type, *value);
        *value = nullptr;
    }
    // A failure that no parser below named is this value's own.
    if (rc != 0)
        vn_report_fault(world, VN_FAULT_BAD_VALUE, start, type, -1);
    return rc;
}

// ---- Value references --------------------------------------------------------------------------

// Looks the name at the cursor up among the value references (see the header).
int32_t vn_reference_index(VyrGlobal* world, const ct_type_entry* type, const char** cursor, uint32_t* index) {
    *index = 0xFFFFFFFFu;
    const char* start = *cursor;
    if (!cc_is_lower(*start))
        return 0;
    const char* after = start;
    size_t length = vn_scan_name(&after, true);
    if (length == 0)
        return 0;
    const char* probe = after;
    if (vn_at_value_end(type, &probe, false) == 0)
        return 0;
    uint32_t count = vyrIaGetValueRefCount(world);
    uint32_t found = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count && found == 0xFFFFFFFFu; ++i)
        if (same_name(vyrIaGetValueRefName(world, i), start, length))
            found = i;
    if (found == 0xFFFFFFFFu)
        return 0;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    if ((code == IA_ENUMERATED || code == IA_INTEGER || code == IA_BIT_STRING) &&
        vn_name_index(world, type, start, length) >= 0)
        return 0;                           // the type's own name wins
    int32_t match = vyrIaValueRefMatches(world, vyrIaGetValueRefType(world, found), type);
    if (match != 0 && match != 14) {
        std::string name(start, length);
        return api_raise_error(world, VN_NOT_COMPATIBLE, name.c_str(), nullptr);
    }
    *index = found;
    *cursor = after;
    return 0;
}

// Finds a value reference at the cursor and hands out its value (a copy with `copy`).
int32_t vn_value_reference(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value,
                           bool copy) {
    *value = nullptr;
    const char* p = *cursor;
    uint32_t index;
    int32_t rc = vn_reference_index(world, type, &p, &index);
    if (rc != 0 || index == 0xFFFFFFFFu)
        return rc;
    const ct_type_entry* ref_type = vyrIaGetValueRefType(world, index);
    const void* ref_value = vyrIaGetValueRefValue(world, index);
    if (!copy) {
        *value = const_cast<void*>(ref_value);
        *cursor = p;
        return 0;
    }
    // The table keeps the value at the level of a pointer-flag block; the copy takes a slot.
    const void* cell = nullptr;
    void* duplicate = nullptr;
    rc = vyrIaCopyValue(world, ref_type, stored_value_slot(ref_type, ref_value, &cell), &duplicate);
    if (rc != 0)
        return rc;
    if (vyrIaValueRefMatches(world, ref_type, type) == 14 && (type->type_flags & TF_POINTER) &&
        wrap_in_pointer(world, type, &duplicate) != 0) {
        // No holder could be had: the copy goes again, freed as a nested call.
        uint32_t saved = world->valueApi.optionBits;
        world->valueApi.optionBits |= IA_NESTED_CALL;
        vn_free_value(world, ref_type, duplicate);
        world->valueApi.optionBits = saved;
        return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
    }
    *value = duplicate;
    *cursor = p;
    return 0;
}

// ---- Names ---------------------------------------------------------------------------------

// The index of `name` among the type's components, named items or list element name; -1.
int32_t vn_name_index(VyrGlobal* world, const ct_type_entry* type, const char* name, size_t length) {
    if (!type)
        return -1;
    if (kind_has_named_numbers(type))
        return vn_named_number_index(world, type, name, length);
    if (kind_is_structure(type->kind) || type->kind == K_CHOICE) {
        uint32_t count = vyrIaGetComponentCount(world, type);
        for (uint32_t i = 0; i < count; ++i) {
            const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
            if (field && (field->field_flags & FF_NAME_FIRST) && !(field->field_flags & FF_UNNAMED) &&
                same_name(vyrIaGetFieldName(world, field), name, length))
                return int32_t(i);
        }
        return -1;
    }
    if (kind_is_list(type->kind)) {
        const control_table* table = world->controlTable;
        uint32_t datum = type->kind_datum;
        if (datum == 0 || !table || !table->field_table)
            return -1;
        return same_name(vyrIaGetFieldName(world, &table->field_table[datum - 1]), name, length) ? 0 : -1;
    }
    return -1;
}

// The index of the named number, enumerator or named bit `name`; -1 without names.
int32_t vn_named_number_index(VyrGlobal* world, const ct_type_entry* type, const char* name, size_t length) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !(table->flags & CT_NAMES_PRESENT))
        return -1;
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = 0; i < count; ++i)
        if (same_name(iaapi_named_item_name(world, type, i), name, length))
            return int32_t(i);
    return -1;
}

// "component#text" in a 1024-character buffer, the text cut to fit.
int32_t vn_raise_component_error(VyrGlobal* world, int32_t code, const char* component, const char* text) {
    char buffer[COMPONENT_TEXT_ROOM];
    size_t n = 0;
    if (component && *component) {
        size_t length = std::strlen(component);
        n = length < COMPONENT_TEXT_ROOM - 2 ? length : COMPONENT_TEXT_ROOM - 2;
        std::memcpy(buffer, component, n);
    }
    buffer[n++] = '#';
    size_t room = COMPONENT_TEXT_ROOM - 1 - n;
    size_t length = text ? std::strlen(text) : 0;
    if (length > room)
        length = room;
    if (length)
        std::memcpy(buffer + n, text, length);
    buffer[n + length] = '\0';
    return api_raise_error(world, code, buffer, nullptr);
}

// ---- OBJHANDLE file values -----------------------------------------------------------------

// "name" -- OBJHANDLE-file: length = L, byteOffset = O --
int32_t vn_objhandle_file_value(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    static constexpr char PREFIX[] = " -- OBJHANDLE-file:";
    *value = nullptr;
    const char* p = *cursor;
    if (*p != '"')
        return 0;
    const char* close = std::strchr(p + 1, '"');
    if (!close)
        return 0;
    const char* comment = close + 1;
    if (std::strncmp(comment, PREFIX, sizeof PREFIX - 1) != 0 || std::strlen(comment) < 20)
        return 0;
    const char* end = std::strstr(comment + 3, " --");
    if (!end)
        return api_raise_error(world, VN_BAD_MARKED_DISPLAY, p, nullptr);
    *cursor = end + 3;
    // " -- OBJHANDLE-file: length = %ld, byteOffset = %lu", read without the C library's locale.
    const char* q = comment + sizeof PREFIX - 1;
    int64_t length = 0;
    uint64_t offset = 0;
    auto expect = [&q](const char* word) {
        vn_skip_blanks(&q);
        size_t n = std::strlen(word);
        if (std::strncmp(q, word, n) != 0)
            return false;
        q += n;
        vn_skip_blanks(&q);
        return true;
    };
    if (expect("length") && expect("=") && vn_parse_int64(q, &q, &length) && expect(",") && expect("byteOffset") &&
        expect("=")) {
        vn_parse_uint64(q, &q, &offset);
    }
    size_t name_length = size_t(close - (p + 1));
    auto* name = static_cast<char*>(vyrGetMemory(world, name_length + 1));
    if (!name)
        return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
    std::memcpy(name, p + 1, name_length);
    name[name_length] = '\0';
    vn_file_ref ref{int32_t(length), reinterpret_cast<intptr_t>(name), uint32_t(offset)};
    int32_t rc = vn_make_objhandle_value(world, type, &ref, 1, value);
    vyrFreeMemory(world, name);
    return rc;
}

int32_t vn_make_objhandle_value(VyrGlobal* world, const ct_type_entry* type, const vn_file_ref* ref, int32_t mode,
                                void** value) {
    *value = nullptr;
    if (!(type->type_flags & TF_MARKED_OBJECTS))
        return api_raise_error(world, VN_WRONG_TYPE, nullptr, nullptr);
    intptr_t handle = ref->file;
    bool marked_here = false;
    char* name_copy = nullptr;
    if (mode != 0 && vn_marked_kind(world, ref->file) == 0) {
        if (mode != 1)
            return api_raise_error(world, VN_NOT_MARKED, nullptr, nullptr);
        const char* name = reinterpret_cast<const char*>(ref->file);
        size_t n = name ? std::strlen(name) : 0;
        name_copy = static_cast<char*>(vyrGetMemory(world, n + 1));
        if (!name_copy)
            return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
        if (n)
            std::memcpy(name_copy, name, n);
        name_copy[n] = '\0';
        handle = vyrMarkObject(world, 1, name_copy);
        marked_here = true;
    }
    if (handle == 0 || handle == intptr_t(0xFFFFFFFF)) {
        if (marked_here)
            vyrFreeMemory(world, name_copy);
        return api_raise_error(world, VN_NOT_MARKED, nullptr, nullptr);
    }
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, type->c_size ? type->c_size : 1));
    int32_t rc = block ? 0 : VN_NO_MEMORY;
    if (block) {
        std::memset(block, 0, type->c_size);
        switch (type->kind) {
        case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: {
            open_type_layout layout = open_type_layout_of(type);
            if (layout.encoding_at + sizeof(VyrBuf) > type->c_size) {
                rc = VN_WRONG_TYPE;
                break;
            }
            std::memcpy(block + layout.encoding_at + offsetof(VyrBuf, length), &ref->length, sizeof(int32_t));
            store_pointer(block + layout.encoding_at + offsetof(VyrBuf, value), reinterpret_cast<void*>(handle));
            if (layout.byte_offset_at != 0 && layout.byte_offset_at + sizeof(uint32_t) <= type->c_size) {
                // The byte offset in word 4, after the decoded-value pointer.
                std::memcpy(block + layout.byte_offset_at, &ref->offset, sizeof(uint32_t));
            }
            // The user field, as the open-type writer fills it for the values it builds.
            store_open_type_user_word(world, type, block);
            break;
        }
        default:
            if (type->optional_count + sizeof(void*) > type->c_size || !write_length_field(type, block, uint32_t(ref->length))) {
                rc = VN_WRONG_TYPE;
                break;
            }
            store_pointer(block + type->optional_count, reinterpret_cast<void*>(handle));
            break;
        }
    }
    void* result = block;
    if (rc == 0 && wrap_in_pointer(world, type, &result) != 0)
        rc = VN_NO_MEMORY;
    if (rc != 0) {
        vyrFreeMemory(world, block);
        if (marked_here) {
            vyrUnmarkObject(world, handle);
            vyrFreeMemory(world, name_copy);
        }
        return api_raise_error(world, rc, nullptr, nullptr);
    }
    *value = result;
    return 0;
}

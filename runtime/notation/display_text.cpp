// vyrIaValueToDisplay: the entry (API trap, null checks, the pointer and list dereferences, the
// marked-object forms) and the texts of every type kind that has one. The writers and forms it
// builds with are in display_text_forms.cpp.
#include "runtime/notation/display_text.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/notation/display_text_forms.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// True when the control table keeps the names of named numbers, enumerators and components.
bool ctable_keeps_names(const control_table* table) {
    return table && (table->flags & CT_NAMES_PRESENT);
}

// ---- Marked objects -----------------------------------------------------------------------------

// The marked-object kind of a data pointer (0: ordinary memory). The decoding flag
// SMART_POINTER is set for the query while the type allows object handles.
int32_t marked_kind(VyrGlobal* world, const ct_type_entry* type, const void* data) {
    if (!data)
        return 0;
    uint32_t saved = world->decodingFlags;
    if (type->type_flags & TF_MARKED_OBJECTS)
        world->decodingFlags |= SMART_POINTER;
    int32_t marked = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(data));
    world->decodingFlags = saved;
    return marked;
}

// The text of a marked object: a file's name, a socket's number; code 1 for any other kind.
int32_t marked_object_text(VyrGlobal* world, int32_t marked, const void* data, text_block* text) {
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    void* object = vyrGetMarkedObject(world, reinterpret_cast<VyrHandle>(data));
    int32_t code = DT_OK;
    if (marked == MARK_FILE && object) {
        text_put(text, static_cast<const char*>(object));
    } else if (marked == 2) {
        char number[24];
        c_format_uint(number, sizeof number, uint32_t(reinterpret_cast<uintptr_t>(object)));
        text_put(text, number);
    } else {
        code = DT_NO_MEMORY;
    }
    world->decodingFlags = saved;
    return code;
}

// True for the kinds whose data may be an object handle (3, 10, 20, 25).
bool data_by_pointer_kind(uint32_t kind) {
    return kind == K_BIT_STRING_POINTER || kind == K_ANY_POINTER || kind == K_OCTET_STRING_POINTER ||
           kind == K_CHAR_STRING_POINTER;
}

// ---- Numbers ----------------------------------------------------------------------------------------

// Appends the name of the first named number or enumerator whose value is `value`; false when
// no name is looked for or none matches.
bool named_number_text(const display_state& state, const ct_type_entry* type, int64_t value, text_block* text) {
    if (!ctable_keeps_names(state.table) || type->first_index == 0)
        return false;
    if (state.csv && csv_enum_as_number(state))
        return false;
    if (type->kind == K_ENUMERATED && value > 2147483647)
        return false;
    if (type->kind == K_ENUMERATED_UNSIGNED && uint64_t(value) >= (uint64_t(1) << 32))
        return false;
    uint32_t count = vyrIaGetComponentCount(state.world, type);
    for (uint32_t i = 0; i < count; ++i) {
        if (vyrIaGetNamedNumberValue(state.world, type, i) != value)
            continue;
        const char* name = vyrIaGetComponentName(state.world, type, i);
        if (!name || !*name)
            return false;
        text_put(text, name);
        return true;
    }
    return false;
}

int32_t number_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                    text_block* text) {
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED || type->kind == K_ENUMERATED_UNSIGNED;
    int64_t value = is_unsigned ? int64_t(get_uint_sized(form, type->aux_word)) : get_int_sized(form, type->aux_word);
    if (named_number_text(state, type, value, text))
        return DT_OK;
    char digits[24];
    if (is_unsigned)
        c_format_uint(digits, sizeof digits, uint64_t(value));
    else
        c_format_int(digits, sizeof digits, value);
    text_put(text, digits);
    return DT_OK;
}

// ---- Bits ---------------------------------------------------------------------------------------------

// The bit count of kinds 1 and 2: the fixed length, or 8 x `c_size` when there is none or it is
// 0; never more bits than the storage holds.
uint64_t fixed_form_bits(const display_state& state, const ct_type_entry* type) {
    uint64_t storage = 8ull * type->c_size;
    uint32_t fixed = fixed_bit_length(state.world, type);
    if (fixed == IA_NO_SIZE_BOUND || fixed == 0)
        return storage;
    return fixed < storage ? fixed : storage;
}

int32_t integer_bits_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                          text_block* text) {
    // The integer of `c_size` bytes (at most 8), as the octets of its big-endian form.
    uint32_t size = type->c_size < 8 ? type->c_size : 8;
    uint64_t value = 0;
    for (uint32_t i = size; i-- > 0;)
        value = value << 8 | form[i];
    if (value == 0)
        return DT_OK;
    unsigned char octets[8];
    for (uint32_t i = 0; i < size; ++i)
        octets[i] = uint8_t(value >> (8 * (size - 1 - i)));
    uint64_t bits = fixed_form_bits(state, type);
    bits_to_text(text, octets, bits < 8ull * size ? bits : 8ull * size);
    return DT_OK;
}

// ---- Object identifiers ---------------------------------------------------------------------------

int32_t arcs_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                  text_block* text) {
    uint64_t count = oid_arc_count(type, form);
    if (!state.csv)
        text_put(text, "{ ");
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t arc = 0;
        if (!oid_arc(type, form, i, &arc))
            return DT_NULL_VALUE;
        char digits[24];
        c_format_uint(digits, sizeof digits, arc);
        if (i != 0)
            text_put(text, state.csv ? '.' : ' ');
        text_put(text, digits);
    }
    if (!state.csv)
        text_put(text, " }");
    return DT_OK;
}

int32_t encoded_oid_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                         text_block* text) {
    bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    int32_t failure = relative ? DT_BAD_RELATIVE_OID : DT_BAD_OID;
    value_contents contents{};
    if (!read_value_contents(type, form, &contents) || contents.length == 0 || !contents.data ||
        contents.length > 0xFFFF)
        return failure;
    VyrEncodedObjid encoded{uint16_t(contents.length), const_cast<unsigned char*>(contents.data)};
    // Every contents octet gives at most three digits and a separator, plus the braces.
    size_t size = 4 * size_t(contents.length) + 16;
    auto* area = static_cast<char*>(vyrGetMemory(state.world, size));
    if (!area)
        return DT_NO_MEMORY;
    VyrBuf out{int32_t(size), reinterpret_cast<unsigned char*>(area)};
    int32_t code = state.csv ? (relative ? vyrEncodedRelOidToDotted(state.world, &encoded, &out)
                                         : vyrEncodedObjidToDotted(state.world, &encoded, &out))
                             : (relative ? vyrEncodedRelOidToBraces(state.world, &encoded, &out)
                                         : vyrEncodedObjidToBraces(state.world, &encoded, &out));
    if (code == 0)
        text_put(text, area);
    vyrFreeMemory(state.world, area);
    return code == 0 ? DT_OK : failure;
}

// ---- Strings held as segment lists ---------------------------------------------------------------

int32_t segment_list_text(const display_state& state, const ct_type_entry* type, const void* first,
                          text_block* text) {
    uint32_t kind = type->kind;
    bool octets = kind == K_OCTET_STRING_LINKED_POINTER || kind == K_OCTET_STRING_LINKED_INLINE ||
                  kind == K_OCTET_STRING_DLINKED_POINTER || kind == K_OCTET_STRING_DLINKED_INLINE ||
                  kind == K_ANY_LINKED || kind == K_ANY_DLINKED;
    bool bits = kind == K_BIT_STRING_LINKED_POINTER || kind == K_BIT_STRING_LINKED_INLINE ||
                kind == K_BIT_STRING_DLINKED_POINTER || kind == K_BIT_STRING_DLINKED_INLINE;
    if (octets || bits) {
        for (const void* node = first; node; node = list_node_next(node)) {
            uint64_t length = segment_piece_length(type, node);
            const unsigned char* data = segment_piece_data(type, node);
            if (length && !data)
                return DT_NULL_VALUE;
            if (bits) {
                bits_to_text(text, data, length);
                continue;
            }
            octets_hex_append(text, data, length);
        }
        return DT_OK;
    }
    // Character-string pieces.
    uint64_t total = 0, pieces = 0;
    for (const void* node = first; node; node = list_node_next(node), ++pieces)
        total += segment_piece_length(type, node);
    if (total == 0) {
        text_put(text, "\"\"");
        return DT_OK;
    }
    bool list_form = char_list_datum(type->kind_datum, false);
    if (pieces > 1)
        text_put(text, '{');
    bool first_piece = true;
    for (const void* node = first; node; node = list_node_next(node)) {
        uint64_t length = segment_piece_length(type, node);
        const unsigned char* data = segment_piece_data(type, node);
        if (length && !data)
            return DT_NULL_VALUE;
        if (!first_piece)
            text_put(text, ',');
        first_piece = false;
        if (list_form) {
            char_string_list_text(state, octet_string_reading(type), data, length, text);
            continue;
        }
        text_put(text, '"');
        for (uint64_t i = 0; i < length; ++i) {
            text_put(text, char(data[i]));
            if (data[i] == '"')
                text_put(text, '"');
        }
        text_put(text, '"');
    }
    if (pieces > 1)
        text_put(text, '}');
    return DT_OK;
}

// ---- Octets ----------------------------------------------------------------------------------------

int32_t hex_text(const unsigned char* data, uint64_t count, text_block* text) {
    if (count && !data)
        return DT_NULL_VALUE;
    octets_hex_append(text, data, count);
    return DT_OK;
}

// OCTET STRING kinds 20, 21 and 68: hexadecimal, or in CSV mode the CSV text of a non-empty value.
int32_t octet_string_text(const display_state& state, const ct_type_entry* type, const value_contents& contents,
                          text_block* text) {
    if (contents.length && !contents.data)
        return DT_NULL_VALUE;
    if (state.csv && contents.length != 0)
        return csv_octet_print_text(state, type, contents.data, contents.length, text);
    return hex_text(contents.data, contents.length, text);
}

// ---- Dispatch ----------------------------------------------------------------------------------

int32_t kind_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                  text_block* text);

// The text of a kind-75 value: the text of its encoded form by that form's own kind.
int32_t contained_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                       text_block* text) {
    const ct_field_entry* field = contained_encoded_field(state.table, type);
    if (!field || field->type_index >= state.table->type_count)
        return DT_NO_TEXT_FOR_KIND;
    const ct_type_entry* encoded = &state.table->type_table[field->type_index];
    if (encoded->kind == K_CONTENTS_CONSTRAINED)
        return DT_NO_TEXT_FOR_KIND;
    const unsigned char* slot = form + field->offset;
    const unsigned char* encoded_form = value_form(encoded, slot);
    if (!encoded_form)
        return DT_NULL_VALUE;
    return kind_text(state, encoded, encoded_form, text);
}

// The PDU type's reference name for a kind-50 PDU number.
int32_t pdu_name_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                      text_block* text) {
    uint32_t width = type->c_size == 1 || type->c_size == 2 || type->c_size == 8 ? type->c_size : 4;
    int64_t pdu = get_int_sized(form, width);
    if (pdu < 1 || pdu > int64_t(state.table->pdu_count) || !state.table->pdu_table)
        return DT_NULL_VALUE;
    uint16_t index = state.table->pdu_table[pdu - 1];
    if (index == CT_NO_TYPE || index >= state.table->type_count)
        return DT_NULL_VALUE;
    const char* name = vyrIaGetTypeName(state.world, &state.table->type_table[index]);
    if (!name || !*name)
        return DT_NULL_VALUE;
    text_put(text, name);
    return DT_OK;
}

// Marker for an open-type value without encoding: no text, and no code either.
constexpr int32_t DT_NO_ENCODING = -1;

int32_t open_type_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                       text_block* text) {
    open_type_parts parts{};
    if (!read_open_type(type, form, &parts) || !parts.encoding)
        return DT_NO_ENCODING;
    int32_t marked = marked_kind(state.world, type, parts.encoding);
    if (marked != 0)
        return marked_object_text(state.world, marked, parts.encoding, text);
    return hex_text(parts.encoding, parts.length > 0 ? uint64_t(parts.length) : 0, text);
}

int32_t time_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                  text_block* text) {
    VyrTimeRecord record;
    std::memcpy(&record, form, sizeof record);
    bool utc_time = type->kind == K_UTC_TIME;
    if (state.csv && !utc_time && csv_time_stamp_text(state, &record, text))
        return DT_OK;
    char out[TIME_RECORD_TEXT_SIZE];
    int32_t code = state.csv ? time_record_text(&record, utc_time, out) : time_record_quoted_text(&record, utc_time, out);
    if (code == DT_OK)
        text_put(text, out);
    return code;
}

int32_t real_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                  text_block* text) {
    real_contents real = read_real(type, form);
    if (real.form == real_form::text)
        return real_decimal_text(state.world, real.text, text);
    if (real.form != real_form::binary)
        return DT_BAD_REAL;
    char out[REAL_DISPLAY_TEXT_SIZE];
    if (type->kind == K_REAL)
        real_binary_text(state.world, form, type->c_size == 8 ? 8 : 4, out);
    else
        real_binary_text(state.world, &real.number, 8, out);
    text_put(text, out);
    return DT_OK;
}

int32_t kind_text(const display_state& state, const ct_type_entry* type, const unsigned char* form,
                  text_block* text) {
    const uint32_t kind = type->kind;
    if (data_by_pointer_kind(kind)) {
        const void* data = load_pointer(form + type->optional_count);
        if (int32_t marked = marked_kind(state.world, type, data))
            return marked_object_text(state.world, marked, data, text);
    }
    value_contents contents{};
    switch (kind) {
    case K_INTEGER: case K_ENUMERATED: case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED:
        return number_text(state, type, form, text);
    case K_BIT_STRING_WORD:
        return integer_bits_text(state, type, form, text);
    case K_BIT_STRING_ARRAY:
        bits_to_text(text, form, fixed_form_bits(state, type));
        return DT_OK;
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        if (contents.length && !contents.data)
            return DT_NULL_VALUE;
        bits_to_text(text, contents.data, contents.length);
        return DT_OK;
    case K_ANY_INLINE: case K_ANY_POINTER:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        return hex_text(contents.data, contents.length, text);
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        return octet_string_text(state, type, contents, text);
    case K_CONTENTS_CONSTRAINED:
        return contained_text(state, type, form, text);
    case K_NULL:
        text_put(text, "NULL");
        return DT_OK;
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED:
        return real_text(state, type, form, text);
    case K_BOOLEAN:
        if (state.csv)
            csv_boolean_text(state, read_boolean(form), text);
        else
            text_put(text, read_boolean(form) ? "TRUE" : "FALSE");
        return DT_OK;
    case K_CHAR_STRING_PADDED:
        return char_string_text(state, type, form, type->c_size, text);
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        if (!contents.data) {
            // A pointer form without data holds the empty string.
            text_put(text, "\"\"");
            return DT_OK;
        }
        return char_string_text(state, type, contents.data, contents.length, text);
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        if (contents.length && !contents.data)
            return DT_NULL_VALUE;
        return char_string_list_text(state, kind == K_BMP_STRING ? char_reading::units16 : char_reading::units32,
                                     contents.data, contents.length, text);
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER:
        return arcs_text(state, type, form, text);
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return encoded_oid_text(state, type, form, text);
    case K_UTC_TIME: case K_GENERALIZED_TIME:
        return time_text(state, type, form, text);
    case K_TIME:
        if (!read_value_contents(type, form, &contents))
            return DT_NULL_VALUE;
        text_put(text, '"');
        text_put(text, reinterpret_cast<const char*>(contents.data), size_t(contents.length));
        text_put(text, '"');
        return DT_OK;
    case K_TYPE_FIELD_SETTING:
        return pdu_name_text(state, type, form, text);
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return open_type_text(state, type, form, text);
    case K_HUGE_INTEGER:
        if (!read_value_contents(type, form, &contents))
            return DT_NO_HUGE_OCTETS;
        return huge_integer_text(text, contents.data, contents.length);
    default:
        if (segment_kind(kind) && kind != K_OID_LINKED)
            return segment_list_text(state, type, load_pointer(form), text);
        return DT_NO_TEXT_FOR_KIND;
    }
}

// True for the linked and segment-list kinds whose slot holds the first node (15, 18, 27, 31
// to 46).
bool first_node_kind(uint32_t kind) {
    return kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED || kind == K_OID_LINKED ||
           (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_ANY_DLINKED);
}

// The arguments and the result of one display call inside the API trap.
struct display_call {
    const ct_type_entry* type;
    const void* value;
    char* text;
    size_t limit;       // characters kept at most (0: all)
    uint64_t length;    // characters of the whole text
    void (*sink)(void*, const char*, size_t) = nullptr;  // the text goes here in pieces (no block)
    void* sink_context = nullptr;
};

// The trapped body: the text in call->text, or the code raised through the API's error exit.
int32_t display_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<display_call*>(argument);
    display_state state{world, world->controlTable, world->inner && (world->inner->apiStateBits & IA_EXTRA_CSV) != 0,
                        csv_current_options(world)};
    const ct_type_entry* type = call->type;
    const unsigned char* form = call->value ? value_form(type, call->value) : nullptr;
    int32_t code = form ? DT_OK : DT_NULL_VALUE;
    if (code == DT_OK && first_node_kind(type->kind) && !load_pointer(form))
        code = DT_NULL_VALUE;
    text_block text = text_start(world);
    text.limit = call->limit;
    text.sink = call->sink;
    text.sink_context = call->sink_context;
    if (code == DT_OK)
        code = kind_text(state, type, form, &text);
    call->length = text.length;
    if (call->sink && (code == DT_OK || code == DT_NO_ENCODING)) {
        if (code == DT_OK)
            text_flush(&text);
        bool failed = text.failed;
        text_discard(&text);
        if (!failed)
            return DT_OK;
        code = DT_NO_MEMORY;
    }
    if (code == DT_NO_ENCODING) {
        text_discard(&text);
        return DT_OK;
    }
    if (code == DT_OK) {
        call->text = text_finish(&text);
        if (call->text)
            return DT_OK;
        code = DT_NO_MEMORY;
    }
    text_discard(&text);
    return api_raise_error(world, code, nullptr, nullptr);
}

} // namespace

namespace {

// The display text of `value`, its first `limit` characters when `limit` is not 0.
char* display_text(VyrGlobal* world, const void* type, const void* value, size_t limit, uint64_t* length) {
    if (length)
        *length = 0;
    if (!world)
        return nullptr;
    if (!type || !world->controlTable) {
        api_raise_error(world, DT_NO_TYPE, nullptr, nullptr);
        return nullptr;
    }
    display_call call{static_cast<const ct_type_entry*>(type), value, nullptr, limit, 0};
    int32_t code = api_trapped(world, display_body, &call);
    if (code != DT_OK && call.text) {
        vyrFreeMemory(world, call.text);
        return nullptr;
    }
    if (length && call.text)
        *length = call.length;
    return call.text;
}

} // namespace

char* vyrIaValueToDisplay(VyrGlobal* world, const void* type, const void* value) {
    return display_text(world, type, value, 0, nullptr);
}

char* vyrIaValueToDisplayPrefix(VyrGlobal* world, const void* type, const void* value, size_t limit,
                                uint64_t* length) {
    return display_text(world, type, value, limit ? limit : 1, length);
}

int32_t vyrIaValueToDisplayStream(VyrGlobal* world, const void* type, const void* value,
                                  void (*sink)(void* context, const char* characters, size_t length),
                                  void* context, uint64_t* length) {
    if (length)
        *length = 0;
    if (!world)
        return 6;
    if (!type || !world->controlTable)
        return api_raise_error(world, DT_NO_TYPE, nullptr, nullptr);
    display_call call{static_cast<const ct_type_entry*>(type), value, nullptr, 0, 0, sink, context};
    int32_t code = api_trapped(world, display_body, &call);
    if (length && code == DT_OK)
        *length = call.length;
    return code;
}

// The E-XER decoders of NULL, BOOLEAN, INTEGER and ENUMERATED, and the content helpers of the
// per-kind decoders. INTEGER is read in its number form (decimal digits, whitespace around
// them); BOOLEAN and ENUMERATED in their element form (an empty element named by the value, or
// a start tag directly followed by its end tag), in their text form under TEXT or
// MODIFIED-ENCODINGS, and ENUMERATED in its number form under USE-NUMBER; NULL has no content.
#include <cstring>

#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world.h"
#include "runtime/values/type_queries.h"

namespace {

bool is_space_token(const exer_reader* r) {
    return r->token.kind == EXER_TOKEN_CHAR && r->token.length == 1 && std::strchr(" \t\r\n", r->token.bytes[0]) &&
           r->token.bytes[0] != '\0';
}

[[noreturn]] void value_expected(exer_frame* frame) {
    exer_error(frame->reader, EXER_ROW_VALUE_EXPECTED, frame->type_name);
}

bool modified(const exer_frame* frame) { return (frame->record->instructions & EXER_MODIFIED_ENCODING) != 0; }
bool text_form(const exer_frame* frame) { return (frame->record->properties & EXER_TEXT_ENCODING) != 0; }

// Trims the whitespace around a text.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The content read as text when it is no element, for the forms that take either.
struct element_or_text {
    bool element = false;
    std::string name; // the element's name, or the text
};

element_or_text read_element_or_text(exer_frame* frame) {
    element_or_text v;
    exer_reader* r = frame->reader;
    if (frame->item) {
        // The value's element itself: an empty element, or a start tag and its end tag.
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END)
            value_expected(frame);
        v.element = true;
        v.name = r->tag.name.text;
        if (r->tag.kind == EXER_TAG_START) {
            exer_next_token(r);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                value_expected(frame);
            if (r->tag.name.text != v.name)
                exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line,
                           r->tag.name.column);
        }
        exer_next_token(r);
        return v;
    }
    if (frame->empty)
        return v;
    std::string text;
    exer_next_token(r);
    while (r->token.kind == EXER_TOKEN_CHAR) {
        text.append(r->token.bytes, r->token.length);
        exer_next_token(r);
    }
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END) {
        if (!trimmed(text).empty())
            value_expected(frame);
        v.element = true;
        v.name = r->tag.name.text;
        if (r->tag.kind == EXER_TAG_START) {
            exer_next_token(r);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                value_expected(frame);
            if (r->tag.name.text != v.name)
                exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line,
                           r->tag.name.column);
        }
        exer_next_token(r);
        exer_skip_content_space(frame);
        return v;
    }
    v.name = text;
    return v;
}

// Reads a decimal integer text: optional sign, digits; whitespace only around it. Leading zeros,
// a plus sign and -0 are refused unless `lenient`.
bool parse_integer(exer_frame* frame, const std::string& raw, bool lenient, bool* negative, uint64_t* magnitude) {
    exer_reader* r = frame->reader;
    std::string text = trimmed(raw);
    if (text.empty())
        value_expected(frame);
    size_t i = 0;
    *negative = false;
    if (text[0] == '-' || text[0] == '+') {
        if (text[0] == '+' && !lenient)
            exer_error(r, EXER_ROW_PLUS_SIGN);
        *negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size())
        exer_error_code(r, EXER_ROW_ILLEGAL_IN_ENCODING, static_cast<unsigned char>(text.back()));
    size_t digits = i;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c > '9')
            exer_error_code(r, EXER_ROW_ILLEGAL_IN_ENCODING, c);
        uint64_t d = uint64_t(c - '0');
        if (value > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            value = value * 10 + d;
    }
    if (!lenient && text.size() - digits > 1 && text[digits] == '0')
        exer_error(r, EXER_ROW_LEADING_ZEROS);
    if (!lenient && *negative && value == 0)
        exer_error(r, EXER_ROW_MINUS_ZERO);
    *magnitude = value;
    return !overflow;
}

void store_integer(exer_frame* frame, bool negative, uint64_t magnitude, bool fits, bool is_unsigned) {
    VyrGlobal* world = frame->world;
    unsigned char* place = exer_value_place(frame);
    uint32_t width = frame->type->aux_word;
    if (is_unsigned) {
        if (negative && magnitude != 0)
            raise_error(world, 40, nullptr);
        if (!fits) {
            uint64_t shown = magnitude;
            raise_error(world, 11, &shown);
        }
        store_uint_sized(world, place, width, magnitude, 11);
        return;
    }
    if (!fits || magnitude > (negative ? 9223372036854775808ull : 9223372036854775807ull)) {
        uint64_t shown = magnitude;
        raise_error(world, 11, &shown);
    }
    int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    store_int_sized(world, place, width, value, 10);
}

// DEFAULT-FOR-EMPTY: an element without any character takes the instruction's value. True when
// it was taken. `content` is the element's content as read (whitespace is a character).
bool take_default_for_empty(exer_frame* frame, const std::string& content) {
    if (!content.empty() || !exer_has_default_for_empty(frame->record))
        return false;
    const ct_type_entry* type = frame->type;
    const void* value = exer_extras(frame->record)->default_value;
    if (type->type_flags & TF_POINTER)
        value = load_pointer(value);
    std::memcpy(exer_value_place(frame), value, type->c_size);
    return true;
}

} // namespace

unsigned char* exer_value_place(exer_frame* frame) {
    if (!(frame->type->type_flags & TF_POINTER))
        return frame->place;
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, frame->type->c_size ? frame->type->c_size : 1, 0);
    unsigned char* place = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memcpy(frame->place, &place, sizeof place);
    return place;
}

void exer_skip_content_space(exer_frame* frame) {
    exer_reader* r = frame->reader;
    while (is_space_token(r))
        exer_next_token(r);
}

std::string exer_read_text(exer_frame* frame) {
    std::string text;
    if (frame->empty)
        return text;
    exer_reader* r = frame->reader;
    exer_next_token(r);
    while (r->token.kind == EXER_TOKEN_CHAR) {
        text.append(r->token.bytes, r->token.length);
        exer_next_token(r);
    }
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
        value_expected(frame);
    return text;
}

void exer_dec_unsupported(exer_frame* frame) {
    int64_t kind = frame->type->kind;
    raise_error(frame->world, EXER_ROW_NOT_IMPLEMENTED, &kind);
}

void exer_dec_null(exer_frame* frame) {
    if (!exer_read_text(frame).empty())
        value_expected(frame);
    exer_value_place(frame)[0] = 0;
}

void exer_dec_boolean(exer_frame* frame) {
    element_or_text v = read_element_or_text(frame);
    if (!v.element && take_default_for_empty(frame, v.name))
        return;
    int value = -1;
    if (v.element) {
        if (v.name == "true")
            value = 1;
        else if (v.name == "false")
            value = 0;
        else
            exer_error(frame->reader, EXER_ROW_BOOLEAN, v.name.c_str());
    } else {
        std::string text = trimmed(v.name);
        if (text.empty())
            value_expected(frame);
        if (text == "true")
            value = 1;
        else if (text == "false")
            value = 0;
        else if (text == "1" && modified(frame))
            value = 1;
        else if (text == "0" && modified(frame))
            value = 0;
        else
            exer_error(frame->reader, EXER_ROW_BOOLEAN, text.c_str());
    }
    exer_value_place(frame)[0] = uint8_t(value);
}

namespace {

// The value of the named number `name` of an INTEGER type; false when it has none of the name.
// A named number that the type's C integer cannot hold is kept in the type's list saturated to
// the integer's limit, but the E-XER record's table leaves it out: its name names no value.
bool named_number(exer_frame* frame, const std::string& name, int64_t* value) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const char* n = iaapi_named_item_name(world, type, i);
        if (n && *n && name == n && iaapi_named_number_value(world, type, i, value) &&
            exer_named_item_text(frame->record, *value) != nullptr)
            return true;
    }
    return false;
}

// An INTEGER with named numbers: a named number as an empty element (or a start tag directly
// followed by its end tag), or, under TEXT or MODIFIED-ENCODINGS, as text; a number otherwise.
// A text that is neither a name nor a number is refused with 0215S.
void decode_named_integer(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    const bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    const bool text_names = modified(frame) || text_form(frame);
    element_or_text v = read_element_or_text(frame);
    if (!v.element && take_default_for_empty(frame, v.name))
        return;
    std::string text = v.element ? v.name : trimmed(v.name);
    int64_t value = 0;
    if ((v.element || text_names) && named_number(frame, text, &value)) {
        bool negative = value < 0;
        store_integer(frame, negative, negative ? 0 - uint64_t(value) : uint64_t(value), true, is_unsigned);
        return;
    }
    if (v.element)
        exer_error(frame->reader, 212, text.c_str());
    if (text_names) {
        size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
        if (text.empty() || text.find_first_not_of("0123456789", digits) != std::string::npos ||
            digits == text.size())
            exer_error(frame->reader, 212, text.c_str());
    }
    bool negative = false;
    uint64_t magnitude = 0;
    bool fits = parse_integer(frame, v.name, text_names || modified(frame), &negative, &magnitude);
    store_integer(frame, negative, magnitude, fits, is_unsigned);
}

} // namespace

void exer_dec_integer(exer_frame* frame) {
    if (iaapi_enumerator_count(frame->world, frame->type) > 0) {
        decode_named_integer(frame);
        return;
    }
    std::string text = exer_read_text(frame);
    if (take_default_for_empty(frame, text))
        return;
    bool negative = false;
    uint64_t magnitude = 0;
    bool fits = parse_integer(frame, text, modified(frame), &negative, &magnitude);
    store_integer(frame, negative, magnitude, fits, frame->type->kind == K_INTEGER_UNSIGNED);
}

void exer_dec_enumerated(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    if (frame->record->instructions & EXER_USE_NUMBER) {
        std::string text = exer_read_text(frame);
        if (take_default_for_empty(frame, text))
            return;
        bool negative = false;
        uint64_t magnitude = 0;
        bool fits = parse_integer(frame, text, modified(frame), &negative, &magnitude);
        int64_t number = negative ? -int64_t(magnitude) : int64_t(magnitude);
        uint32_t count = iaapi_enumerator_count(world, type);
        for (uint32_t i = 0; fits && i < count; ++i) {
            int64_t value = 0;
            if (iaapi_enumerator_value(world, type, i, &value) && value == number) {
                store_integer(frame, negative, magnitude, true, is_unsigned);
                return;
            }
        }
        exer_error(frame->reader, 317, trimmed(text).c_str());
    }
    element_or_text v = read_element_or_text(frame);
    if (!v.element && take_default_for_empty(frame, v.name))
        return;
    std::string identifier = v.element ? v.name : trimmed(v.name);
    if (!v.element && !(modified(frame) || text_form(frame)))
        value_expected(frame);
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = iaapi_named_item_name(world, type, i);
        int64_t value = 0;
        if (name && identifier == name && iaapi_enumerator_value(world, type, i, &value)) {
            unsigned char* place = exer_value_place(frame);
            if (is_unsigned)
                store_uint_sized(world, place, type->aux_word, uint64_t(uint32_t(value)), 11);
            else
                store_int_sized(world, place, type->aux_word, value, 10);
            return;
        }
    }
    exer_error(frame->reader, 317, identifier.c_str());
}

exer_dec_fn exer_dec_for_kind(uint32_t kind) {
    switch (kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        return exer_dec_integer;
    case K_NULL:
        return exer_dec_null;
    case K_BOOLEAN:
        return exer_dec_boolean;
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        return exer_dec_enumerated;
    case K_SET:
    case K_SEQUENCE:
        return exer_dec_sequence;
    case K_CHOICE:
        return exer_dec_choice;
    case K_SET_OF_INLINE:
    case K_SET_OF_LINKED:
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED:
    case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return exer_dec_list;
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_TIME:
        return exer_dec_char_string;
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
        return exer_dec_wide_string;
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_OCTET_STRING_ARRAY:
        return exer_dec_octet_string;
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
        return exer_dec_bit_string;
    case K_REAL:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED:
        return exer_dec_real;
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
        return exer_dec_time_record;
    case K_HUGE_INTEGER:
        return exer_dec_huge_integer;
    case K_OID_ARCS:
    case K_OID_LINKED:
    case K_OID_ARCS_POINTER:
        return exer_dec_oid;
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        return exer_dec_encoded_oid;
    case K_ANY_INLINE:
    case K_ANY_POINTER:
    case K_OPEN_TYPE:
        return exer_dec_any;
    case K_CONTENTS_CONSTRAINED:
        return exer_dec_contents;
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
        return exer_dec_deferred;
    default:
        return exer_dec_unsupported;
    }
}

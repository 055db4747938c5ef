// The value-notation parsers of open types and ANY ("Type : value", "PDU number : value" and the
// encoded "OCTET STRING : 'hex'H" forms) and of contents-constrained types ("CONTAINING value"
// or the encoding itself), with the store of a parsed open-type value (decoded, or encoded with
// the world's rules).
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/type_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The encoding-rules id under which open-type values always keep their decoded value.
constexpr int32_t RULES_KEEP_DECODED = 12;
// API flag word bit set while the notation of an anonymous PDU type is printed for comparison.
constexpr uint32_t IA_TYPE_TEXT_FOR_MATCH = 0x20000;

constexpr char OCTET_STRING[] = "OCTET STRING";
constexpr char EMPTY_OCTET_STRING[] = "OCTET STRING : ''H";

// True for the open-type kinds 51, 64 and 65.
bool is_open_type_kind(uint32_t kind) {
    return kind == K_OPEN_TYPE || kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
}

// Consumes an optional ":" after white space and comments.
void skip_colon(const char** cursor) {
    vn_skip_blanks(cursor);
    if (**cursor == ':') {
        ++*cursor;
        vn_skip_blanks(cursor);
    }
}

// Skips what the type-text comparison ignores: white space, comments and commas.
void skip_separators(const char** cursor) {
    for (;;) {
        vn_skip_blanks(cursor);
        if (**cursor != ',')
            return;
        ++*cursor;
    }
}

// The type entry of PDU k, or null when the number names no type.
const ct_type_entry* pdu_type(VyrGlobal* world, uint32_t k) {
    return vyrIaGetTypeHandle(world, k);
}

// Reads the value of PDU k's type at the cursor and stores it into the open type.
int32_t read_pdu_value(VyrGlobal* world, const ct_type_entry* type, uint32_t k, const char** cursor, void** value) {
    const ct_type_entry* inner_type = pdu_type(world, k);
    if (!inner_type)
        return api_raise_error(world, VN_BAD_OPEN_TYPE, *cursor, nullptr);
    void* inner = nullptr;
    int32_t rc = parse_value_notation(world, inner_type, cursor, &inner);
    if (rc != 0)
        return rc;
    return vn_store_open_type(world, type, int32_t(k), inner, value, world->encodingRules == RULES_KEEP_DECODED);
}

// The encoded forms: an optional "OCTET STRING" and ":", then a hexadecimal or binary literal
// stored as the open type's encoding.
int32_t parse_encoded_form(VyrGlobal* world, const ct_type_entry* type, size_t name_length, const char** cursor,
                           void** value) {
    const char* p = *cursor;
    if (name_length != 0) {
        bool octet_string = (std::strncmp(p, EMPTY_OCTET_STRING, sizeof EMPTY_OCTET_STRING - 1) == 0 &&
                             name_length <= sizeof EMPTY_OCTET_STRING - 1) ||
                            (std::strncmp(p, OCTET_STRING, sizeof OCTET_STRING - 1) == 0 &&
                             name_length <= sizeof OCTET_STRING - 1);
        if (!octet_string)
            return api_raise_error(world, VN_BAD_ENCODED_TYPE, p, nullptr);
        p += sizeof OCTET_STRING - 1;
        skip_colon(&p);
    }
    vn_skip_blanks(&p);
    if (*p == '\0')
        return api_raise_error(world, VN_BAD_OPEN_TYPE, *cursor, nullptr);
    if (*p != '\'')
        return api_raise_error(world, VN_BAD_ENCODED_TYPE, p, nullptr);
    const char* digits = p + 1;
    const char* close = std::strchr(digits, '\'');
    if (!close || (close[1] != 'H' && close[1] != 'B'))
        return api_raise_error(world, VN_BAD_OPEN_TYPE, p, nullptr);
    // Every character up to the closing quote must be a digit of the literal's kind.
    bool hex = close[1] == 'H';
    uint32_t digit_count = 0;
    const char* end = digits;
    if (hex)
        vn_count_hex(world, digits, &digit_count, &end);
    else
        vn_count_bits(world, digits, &digit_count, &end);
    if (end != close)
        return api_raise_error(world, VN_BAD_OPEN_TYPE, p, nullptr);
    vn_octets octets{0, nullptr};
    int32_t rc = 0;
    if (digit_count != 0)
        rc = hex ? vn_hex_octets(world, digits, digit_count, &octets) : vn_bit_octets(world, digits, digit_count, &octets);
    if (rc != 0)
        return api_raise_error(world, rc, nullptr, nullptr);
    rc = vyrIaSetValueOctets(world, type, octets.length, octets.data, value);
    if (octets.data)
        vyrFreeMemory(world, octets.data);
    if (rc == 0)
        *cursor = close + 2;
    return rc;
}

// The name of the candidate type text of PDU type `pdu` for a scanned name of `length`
// characters at `text`: its reference name, or the printed notation of an anonymous type whose
// type-code name starts the text (*printed set: the caller frees it). Null when none fits.
const char* candidate_text(VyrGlobal* world, const ct_type_entry* pdu, const char* text, size_t length,
                           char** printed) {
    *printed = nullptr;
    const char* name = vyrIaGetTypeName(world, pdu);
    if (name && *name)
        return std::strlen(name) == length ? name : nullptr;
    const char* code_name = vyrIaTypeCodeName(vyrIaGetAsn1Type(world, pdu));
    size_t code_length = std::strlen(code_name);
    if (code_length < length || code_length >= std::strlen(text) ||
        std::strncmp(text, code_name, code_length) != 0)
        return nullptr;
    uint32_t saved = world->valueApi.optionBits;
    world->valueApi.optionBits |= IA_TYPE_TEXT_FOR_MATCH;
    *printed = type_notation_text(world, pdu);
    world->valueApi.optionBits = saved;
    return *printed;
}

// The type-name form: the first PDU whose type text matches and whose value parses. 0 with
// *matched set when one was stored, 0 with *matched clear when none matched.
int32_t parse_named_pdu(VyrGlobal* world, const ct_type_entry* type, size_t name_length, const char** cursor,
                        void** value, bool* matched) {
    *matched = false;
    const char* text = *cursor;
    const uint32_t pdu_count = world->controlTable->pdu_count;
    for (uint32_t k = 1; k <= pdu_count; ++k) {
        const ct_type_entry* inner_type = pdu_type(world, k);
        if (!inner_type)
            continue;
        char* printed = nullptr;
        const char* candidate = candidate_text(world, inner_type, text, name_length, &printed);
        bool match = false;
        const char* q = text;
        if (candidate && std::strlen(candidate) < std::strlen(text))
            match = vn_type_text_matches(candidate, &q);
        if (printed)
            vyrIaFreeText(world, printed);
        if (!match)
            continue;
        if (vn_at_value_end(type, &q, false) != 0)
            return api_raise_error(world, VN_BAD_OPEN_TYPE, text, nullptr);
        skip_colon(&q);
        const char* inner_start = q;
        void* inner = nullptr;
        // A PDU whose value does not read is passed over: its fault is none of the text's.
        vn_report_mark mark = vn_report_save(world);
        if (parse_value_notation(world, inner_type, &q, &inner) != 0) {
            vn_report_restore(world, mark);
            continue;
        }
        std::string inner_text(inner_start, size_t(q - inner_start));
        bool keep = inner_text.find(EMPTY_OCTET_STRING) != std::string::npos ||
                    world->encodingRules == RULES_KEEP_DECODED;
        *cursor = q;
        *matched = true;
        return vn_store_open_type(world, type, int32_t(k), inner, value, keep);
    }
    return 0;
}

} // namespace

bool vn_type_text_matches(const char* candidate, const char** cursor) {
    size_t length = std::strlen(candidate);
    if (std::strncmp(*cursor, candidate, length) == 0) {
        *cursor += length;
        return true;
    }
    const char* a = candidate;
    const char* b = *cursor;
    for (;;) {
        skip_separators(&a);
        skip_separators(&b);
        if (*a == '\0' || *b == '\0' || *a != *b)
            break;
        ++a;
        ++b;
    }
    if (*a != '\0')
        return false;
    *cursor = b;
    return true;
}

int32_t vn_store_open_type(VyrGlobal* world, const ct_type_entry* type, int32_t pdu, void* inner, void** value,
                           bool keep_decoded) {
    const ct_type_entry* inner_type = pdu_type(world, uint32_t(pdu));
    if (keep_decoded || (world->extendedFlags & XF_KEEP_OPEN_DECODED)) {
        int32_t rc = vyrIaSetEncodedContents(world, type, pdu, inner, value);
        if (rc != 0)
            vn_free_value(world, inner_type, inner);
        return rc;
    }
    VyrBuf encoding{0, nullptr};
    int32_t rc = edit_encode_value(world, pdu, inner, &encoding, CONSTRAIN);
    if (rc != 0) {
        int32_t freed = inner ? vyrIaFreeValue(world, inner_type, inner) : 0;
        return freed != 0 ? freed : rc;
    }
    rc = vyrIaSetValueOctets(world, type, uint32_t(encoding.length), encoding.value, value);
    bool stored = false;
    if (rc == 0 && is_open_type_kind(type->kind)) {
        rc = vyrIaSetEncodedContents(world, type, pdu, inner, value);
        stored = rc == 0;
    }
    if (!stored)
        vn_free_value(world, inner_type, inner);
    if (encoding.value)
        vyrFreeBuf(world, encoding.value);
    return rc;
}

int32_t vn_parse_open_type(VyrGlobal* world, const ct_type_entry* type, uint32_t type_code, const char** cursor,
                           void** value) {
    vn_skip_blanks(cursor);
    const uint32_t pdu_count = world->controlTable->pdu_count;
    bool fixed_kind = type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE;
    if (fixed_kind && type_code == IA_OPEN_TYPE) {
        if (type->first_index != 0)
            return read_pdu_value(world, type, type->first_index, cursor, value);
    } else if (cc_is_digit(**cursor)) {
        // A PDU number, when it is one.
        uint64_t number = 0;
        const char* after = *cursor;
        if (vn_parse_uint64(*cursor, &after, &number) && number <= pdu_count) {
            *cursor = after;
            if (vn_at_value_end(type, cursor, false) != 0)
                return api_raise_error(world, VN_BAD_OPEN_TYPE, *cursor, nullptr);
            skip_colon(cursor);
            if (number != 0)
                return read_pdu_value(world, type, uint32_t(number), cursor, value);
        }
    }
    vn_skip_blanks(cursor);
    const char* p = *cursor;
    size_t name_length = vn_scan_name(&p, false);
    if (name_length != 0) {
        bool matched = false;
        int32_t rc = parse_named_pdu(world, type, name_length, cursor, value, &matched);
        if (rc != 0 || matched)
            return rc;
    }
    return parse_encoded_form(world, type, name_length, cursor, value);
}

int32_t vn_parse_containing(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const control_table* table = world->controlTable;
    if (type->kind != K_CONTENTS_CONSTRAINED)
        return api_raise_error(world, VN_WRONG_TYPE, nullptr, nullptr);
    if (vn_at_value_end(type, cursor, false) == 1)
        return api_raise_error(world, VN_INVALID_NOTATION, nullptr, nullptr);
    const ct_field_entry* encoded = contained_encoded_field(table, type);
    const ct_field_entry* decoded = contained_decoded_field(table, type);
    if (!encoded || encoded->type_index >= table->type_count)
        return api_raise_error(world, VN_WRONG_TYPE, nullptr, nullptr);
    auto new_block = [&]() -> unsigned char* {
        auto* block = static_cast<unsigned char*>(vyrGetMemory(world, type->c_size ? type->c_size : 1));
        if (block)
            std::memset(block, 0, type->c_size);
        return block;
    };
    vn_skip_blanks(cursor);
    if (decoded && **cursor != '\0') {
        static constexpr char KEYWORD[] = "CONTAINING";
        if (std::strlen(*cursor) > sizeof KEYWORD - 1 && std::strncmp(*cursor, KEYWORD, sizeof KEYWORD - 1) == 0) {
            *cursor += sizeof KEYWORD - 1;
            // The contained type: the PDU that the width word names, else (tables that leave
            // the word 0) the type of the decoded-value field, as the codecs take it.
            const ct_type_entry* contained = type->aux_word != 0 ? pdu_type(world, type->aux_word)
                                             : decoded->type_index < table->type_count
                                                 ? &table->type_table[decoded->type_index]
                                                 : nullptr;
            if (!contained)
                return api_raise_error(world, VN_NO_CONTAINED_TYPE, nullptr, nullptr);
            void* inner = nullptr;
            int32_t rc = parse_value_notation(world, contained, cursor, &inner);
            if (rc != 0)
                return rc;
            unsigned char* block = new_block();
            if (!block || decoded->offset + sizeof(void*) > type->c_size) {
                vn_free_value(world, contained, inner);
                vyrFreeMemory(world, block);
                return api_raise_error(world, block ? VN_WRONG_TYPE : VN_NO_MEMORY, nullptr, nullptr);
            }
            store_pointer(block + decoded->offset, inner);
            *value = block;
            return 0;
        }
    }
    // The encoding itself, as a value of the encoded-form field's type (the BIT STRING and
    // OCTET STRING parsers, which also know the CSV octet forms): an encoded form is as much a
    // value of the type as the CONTAINING form, and the printer writes it when the value holds
    // no decoded value.
    const ct_type_entry* string_type = &table->type_table[encoded->type_index];
    void* string_value = nullptr;
    int32_t rc = parse_value_by_kind(world, string_type, cursor, &string_value);
    if (rc != 0)
        return rc;
    const unsigned char* form = value_form(string_type, string_value);
    size_t size = edit_slot_size(string_type);
    unsigned char* block = new_block();
    if (!block || encoded->offset + size > type->c_size || !form) {
        vn_free_value(world, string_type, string_value);
        vyrFreeMemory(world, block);
        return api_raise_error(world, block ? VN_WRONG_TYPE : VN_NO_MEMORY, nullptr, nullptr);
    }
    // The string's storage moves into the record; only its top block is released.
    std::memcpy(block + encoded->offset, string_value, size);
    vyrFreeMemory(world, string_value);
    *value = block;
    return 0;
}

// The per-kind dispatch of the value-notation parser (parse_value_by_kind, vn_text_to_value)
// and the parsers of BOOLEAN, NULL, INTEGER, ENUMERATED and huge INTEGER values, with the
// services the simple-kind parsers share: the SIZE limit they check, the CSV test, the release
// of a half-built value and the links of segment-list nodes.
#include "runtime/notation/simple_value_parsers.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/csv/csv_cells.h"
#include "runtime/notation/number_notation.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The largest number of decimal digits a huge INTEGER may be written with.
constexpr size_t HUGE_DECIMAL_DIGIT_LIMIT = 511;

// True for the character-string kinds whose bare text starts exactly at the cursor.
bool is_string_kind(uint32_t kind) {
    return (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) ||
           (kind >= K_CHAR_STRING_LINKED_INLINE && kind <= K_CHAR_STRING_LINKED_POINTER) ||
           (kind >= K_CHAR_STRING_DLINKED_INLINE && kind <= K_CHAR_STRING_DLINKED_POINTER) ||
           kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING;
}

// True for the REAL kinds.
bool is_real_kind(uint32_t kind) {
    return kind == K_REAL || kind == K_REAL_DECIMAL || kind == K_REAL_MIXED;
}

// Calls the parser of the type's kind (the dispatch table); 12 for a kind without one.
int32_t parse_kind(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    bool csv = vn_csv_rules(world);
    switch (type->kind) {
    case K_INTEGER: case K_ENUMERATED:
        return vn_parse_integer(world, type, cursor, value);
    case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED:
        return vn_parse_unsigned_integer(world, type, cursor, value);
    case K_HUGE_INTEGER:
        return vn_parse_huge_integer(world, type, cursor, value);
    case K_BIT_STRING_WORD:
        return vn_parse_fixed_bits(world, type, cursor, value);
    case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        return vn_parse_bits_octets(world, type, cursor, value);
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY:
    case K_BOOLEAN: case K_OID_ARCS: case K_OID_ARCS_POINTER: case K_OID_LINKED: case K_GENERALIZED_TIME:
        if (csv) {
            // The CSV cell forms; OCTET STRING and GeneralizedTime cells not in them are value notation.
            int32_t rc = 0;
            switch (type->kind) {
            case K_BOOLEAN: return csv_parse_boolean(world, type, cursor, value);
            case K_OID_ARCS: case K_OID_ARCS_POINTER: return csv_parse_oid_arcs(world, type, cursor, value);
            case K_OID_LINKED: return csv_parse_oid_list(world, type, cursor, value);
            case K_GENERALIZED_TIME: rc = csv_parse_date(world, type, cursor, value); break;
            default: rc = csv_parse_octets(world, type, cursor, value); break;
            }
            if (rc != 0 || *value)
                return rc;
        }
        switch (type->kind) {
        case K_BOOLEAN: return vn_parse_boolean(world, type, cursor, value);
        case K_OID_ARCS: case K_OID_ARCS_POINTER: return vn_parse_oid_arcs(world, type, cursor, value);
        case K_OID_LINKED: return vn_parse_oid_list(world, type, cursor, value);
        case K_GENERALIZED_TIME: return vn_parse_time(world, type, cursor, value);
        default: return vn_parse_bits_octets(world, type, cursor, value);
        }
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
        return vn_parse_segmented_bits(world, type, cursor, value);
    case K_NULL:
        return vn_parse_null(world, type, cursor, value);
    case K_REAL:
        return vn_parse_real(world, type, cursor, value);
    case K_REAL_DECIMAL:
        return vn_parse_real_text(world, type, cursor, value);
    case K_REAL_MIXED:
        return vn_parse_real_mixed(world, type, cursor, value);
    case K_ANY_INLINE: case K_ANY_POINTER:
        return vn_parse_any(world, type, cursor, value);
    case K_ANY_LINKED: case K_ANY_DLINKED:
        return vn_parse_segmented_any(world, type, cursor, value);
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return vn_parse_open_hex(world, type, cursor, value);
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
        return vn_parse_string(world, type, cursor, value);
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        return vn_parse_wide_string(world, type, cursor, value);
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
        if (type->kind_datum == 35 || type->kind_datum == 36)
            return VN_UNSUPPORTED;
        return vn_parse_segmented_string(world, type, cursor, value);
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return vn_parse_oid_encoded(world, type, cursor, value);
    case K_UTC_TIME:
        return vn_parse_time(world, type, cursor, value);
    case K_TIME:
        return vn_parse_iso_time(world, type, cursor, value);
    case K_CONTENTS_CONSTRAINED:
        return vn_parse_containing(world, type, cursor, value);
    default:
        return VN_UNSUPPORTED;
    }
}

// What the trapped dispatch body works on.
struct dispatch_call {
    const ct_type_entry* type;
    const char** cursor;
    void** value;
};

// The dispatch proper, run inside the API trap (see parse_value_by_kind).
int32_t dispatch_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<dispatch_call*>(argument);
    const ct_type_entry* type = call->type;
    const char* p = *call->cursor;
    // The nested-call and quiet bits hold while the parser runs, and go on every way out.
    struct flags_guard {
        uint32_t* flags;
        uint32_t saved;
        ~flags_guard() { *flags = saved; }
    } guard{&world->valueApi.optionBits, world->valueApi.optionBits};
    uint32_t saved = guard.saved;
    world->valueApi.optionBits |= IA_NESTED_CALL | VN_QUIET;
    // Leading white space belongs to a bare string and to a REAL number; otherwise it goes.
    bool quoted_real = false;
    if (!vn_csv_rules(world)) {
        const char* significant = p;
        vn_skip_blanks(&significant);
        char c = *significant;
        bool keep = false;
        if (c != '"' && c != '{' && is_string_kind(type->kind))
            keep = true;
        if (is_real_kind(type->kind) && (cc_is_digit(c) || c == '.' || c == '+' || c == '-') &&
            !(saved & VN_IN_STRUCTURE))
            keep = true;
        if (!keep)
            p = significant;
        if (is_real_kind(type->kind) && *significant == '"') {
            p = significant + 1;
            quoted_real = true;
        }
    }
    const char* start = p;
    void* result = nullptr;
    int32_t rc = parse_kind(world, type, &p, &result);
    if (rc == 0 && quoted_real && *p == '"')
        ++p;
    // Every kind, also the huge INTEGER and the encoded OBJECT IDENTIFIER forms, whose octets are
    // stored in a new value block: a value of a pointer-flag type is handed out as its slot.
    if (rc == 0 && result && (type->type_flags & TF_POINTER)) {
        void* holder = result;
        if (wrap_in_pointer(world, type, &holder) != 0) {
            vn_release_value(world, type, result);
            result = nullptr;
            rc = VN_NO_MEMORY;
        } else {
            result = holder;
        }
    }
    world->valueApi.optionBits = saved;
    if (rc != 0) {
        if (result)
            vn_release_value(world, type, result);
        result = nullptr;
        if (rc != VN_NOT_COMPATIBLE && rc != 41 && rc != 42 && !(saved & VN_QUIET)) {
            if (rc == VN_NO_MEMORY)
                api_raise_error(world, rc, nullptr, nullptr);
            else
                api_raise_error(world, rc, start, api_number_word(int32_t(p - start)));
        }
    }
    *call->value = result;
    *call->cursor = p;
    return rc;
}

// Rounds a decimal digit string (most significant first) into hexadecimal nibbles by repeated
// division by 16; `digits` is consumed. Nibbles come out least significant first.
std::vector<unsigned char> decimal_nibbles(std::vector<unsigned char> digits) {
    std::vector<unsigned char> nibbles;
    size_t first = 0;
    while (first < digits.size() && digits[first] == 0)
        ++first;
    while (first < digits.size()) {
        unsigned remainder = 0;
        for (size_t i = first; i < digits.size(); ++i) {
            unsigned current = remainder * 10 + digits[i];
            digits[i] = static_cast<unsigned char>(current / 16);
            remainder = current % 16;
        }
        nibbles.push_back(static_cast<unsigned char>(remainder));
        while (first < digits.size() && digits[first] == 0)
            ++first;
    }
    if (nibbles.empty())
        nibbles.push_back(0);
    return nibbles;
}

// The contents octets of a decimal number (big-endian two's complement) at *cursor: an
// optional "-" and at most 511 digits. False without a digit or with too many.
bool vn_decimal_to_octets(const char** cursor, std::vector<unsigned char>* octets) {
    const char* p = *cursor;
    bool negative = *p == '-';
    if (negative)
        ++p;
    std::vector<unsigned char> digits;
    while (cc_is_digit(*p)) {
        if (digits.size() >= HUGE_DECIMAL_DIGIT_LIMIT)
            return false;
        digits.push_back(static_cast<unsigned char>(*p++ - '0'));
    }
    if (digits.empty())
        return false;
    *cursor = p;
    std::vector<unsigned char> nibbles = decimal_nibbles(std::move(digits));   // low first
    bool zero = nibbles.size() == 1 && nibbles[0] == 0;
    if (negative && !zero) {
        // Two's complement nibble by nibble: the lowest non-zero nibble d becomes 16 - d, the
        // ones above it 15 - d, zeros below it stay.
        size_t i = 0;
        while (nibbles[i] == 0)
            ++i;
        nibbles[i] = static_cast<unsigned char>(16 - nibbles[i]);
        for (++i; i < nibbles.size(); ++i)
            nibbles[i] = static_cast<unsigned char>(15 - nibbles[i]);
        // Padding: an F nibble for an odd count, an FF octet when the top nibble would read
        // as positive.
        if (nibbles.size() % 2)
            nibbles.push_back(0xF);
        else if (nibbles.back() < 8)
            nibbles.insert(nibbles.end(), {0xF, 0xF});
    } else {
        if (nibbles.size() % 2)
            nibbles.push_back(0);
        else if (nibbles.back() >= 8)
            nibbles.insert(nibbles.end(), {0, 0});
    }
    octets->clear();
    for (size_t i = nibbles.size(); i >= 2; i -= 2)
        octets->push_back(static_cast<unsigned char>(nibbles[i - 1] << 4 | nibbles[i - 2]));
    return true;
}

// The value of the named number or enumerator whose name stands at *cursor (the cursor moves
// past it); false when there is none.
bool vn_named_number_value(VyrGlobal* world, const ct_type_entry* type, const char** cursor, int64_t* number) {
    const char* p = *cursor;
    vn_skip_blanks(&p);
    const char* name = p;
    size_t scanned = vn_scan_name(&p, true);
    if (scanned == 0)
        return false;
    int32_t index = vn_named_number_index(world, type, name, size_t(p - name));
    if (index < 0)
        return false;
    *number = vyrIaGetNamedNumberValue(world, type, uint32_t(index));
    *cursor = p;
    return true;
}

// True when `number` is the value of one of the ENUMERATED type's enumerators.
bool is_enumerator_value(VyrGlobal* world, const ct_type_entry* type, int64_t number) {
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = 0; i < count; ++i)
        if (vyrIaGetNamedNumberValue(world, type, i) == number)
            return true;
    return false;
}

} // namespace

// ---- Shared services ----------------------------------------------------------------------------

unsigned char* vn_zeroed_block(VyrGlobal* world, size_t size) {
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size ? size : 1));
    if (block)
        std::memset(block, 0, size ? size : 1);
    return block;
}

bool vn_csv_rules(VyrGlobal* world) {
    return world && world->inner && (world->inner->apiStateBits & IA_EXTRA_CSV);
}

// None while SIZE is ignored, for an extensible or unconstrained type and when the first
// constraint entry is no SIZE bound pair; else the pair's upper bound. Extensible means the
// type's extensible flag or an extension marker in its SIZE constraint.
uint32_t vn_size_limit(VyrGlobal* world, const ct_type_entry* type) {
    if (!world || !type || (world->valueApi.optionBits & VN_IGNORE_SIZE))
        return IA_NO_SIZE_BOUND;
    if ((type->type_flags & TF_EXTENSIBLE) || !(type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)))
        return IA_NO_SIZE_BOUND;
    const control_table* table = world->controlTable;
    if (!table || !table->constraint_table)
        return IA_NO_SIZE_BOUND;
    if (table->constraint_table[type->constraint_index].ckind != CK_BOUNDS_LOWER_UPPER ||
        type_size_is_extensible(world, type))
        return IA_NO_SIZE_BOUND;
    return type_size_bound(world, type, 1);
}

int32_t vn_store_value_octets(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets,
                              uint32_t length, void** value) {
    *value = nullptr;
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return VN_NO_MEMORY;
    bool inline_data =
        (type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED) && encoded_oid_is_inline(type);
    if (inline_data) {
        if (length > type->upper_bound || type->optional_count + uint64_t(length) > type->c_size ||
            !write_length_field(type, block, length)) {
            vyrFreeMemory(world, block);
            return VN_WRONG_TYPE;
        }
        if (length)
            std::memcpy(block + type->optional_count, octets, length);
        *value = block;
        return 0;
    }
    if (type->optional_count + sizeof(void*) > type->c_size || !write_length_field(type, block, length)) {
        vyrFreeMemory(world, block);
        return VN_WRONG_TYPE;
    }
    if (length) {
        auto* data = static_cast<unsigned char*>(vyrGetMemory(world, length));
        if (!data) {
            vyrFreeMemory(world, block);
            return VN_NO_MEMORY;
        }
        std::memcpy(data, octets, length);
        store_pointer(block + type->optional_count, data);
    }
    *value = block;
    return 0;
}

void vn_link_segment(const ct_type_entry* type, void* previous, void* node) {
    const segment_kind_row* row = segment_kind(type->kind);
    if (previous)
        store_pointer(previous, node);
    if (row && row->doubly_linked)
        store_pointer(static_cast<unsigned char*>(node) + offsetof(VyrDListNode, prev), previous);
}

// The kinds whose form holds one pointer to a separate data block at `data_offset`, the
// segment-list kinds (a cell holding the first node) and the arc lists are freed part by part;
// every other form is one block.
void vn_release_value(VyrGlobal* world, const ct_type_entry* type, void* form) {
    if (!form)
        return;
    auto* block = static_cast<unsigned char*>(form);
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_ANY_POINTER:
    case K_HUGE_INTEGER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_OID_ARCS_POINTER:
        if (type->c_size >= type->optional_count + sizeof(void*))
            vyrFreeMemory(world, load_pointer(block + type->optional_count));
        break;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        if (!encoded_oid_is_inline(type) && type->c_size >= type->optional_count + sizeof(void*))
            vyrFreeMemory(world, load_pointer(block + type->optional_count));
        break;
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: {
        open_type_parts parts{};
        if (read_open_type(type, block, &parts) && parts.encoding)
            vyrFreeMemory(world, const_cast<unsigned char*>(parts.encoding));
        break;
    }
    case K_OID_LINKED:
        for (void* node = load_pointer(block); node;) {
            void* next = list_node_next(node);
            vyrFreeMemory(world, node);
            node = next;
        }
        break;
    default:
        if (segment_kind(type->kind))
            free_segment_list(world, type, load_pointer(block));
        break;
    }
    vyrFreeMemory(world, block);
}

// ---- Dispatch -----------------------------------------------------------------------------------

int32_t parse_value_by_kind(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    if (!cursor || !*cursor || !type) {
        if (!(world->valueApi.optionBits & VN_QUIET))
            api_raise_error(world, VN_INVALID_NOTATION, nullptr, nullptr);
        return VN_INVALID_NOTATION;
    }
    dispatch_call call{type, cursor, value};
    return api_trapped(world, dispatch_body, &call);
}

int32_t vn_text_to_value(VyrGlobal* world, const ct_type_entry* type, const char* text, void** value) {
    const char* cursor = text;
    return parse_value_by_kind(world, type, text ? &cursor : nullptr, value);
}

// ---- BOOLEAN and NULL ---------------------------------------------------------------------------

// "TRUE" or "FALSE" into a 1-byte block; 34 otherwise.
int32_t vn_parse_boolean(VyrGlobal* world, const ct_type_entry*, const char** cursor, void** value) {
    *value = nullptr;
    unsigned char truth;
    if (std::strncmp(*cursor, "TRUE", 4) == 0) {
        truth = 1;
        *cursor += 4;
    } else if (std::strncmp(*cursor, "FALSE", 5) == 0) {
        truth = 0;
        *cursor += 5;
    } else {
        return VN_BAD_BOOLEAN;
    }
    unsigned char* block = vn_zeroed_block(world, 1);
    if (!block)
        return VN_NO_MEMORY;
    *block = truth;
    *value = block;
    return 0;
}

// "NULL" into a 1-byte block holding 0; 4 otherwise.
int32_t vn_parse_null(VyrGlobal* world, const ct_type_entry*, const char** cursor, void** value) {
    *value = nullptr;
    if (std::strncmp(*cursor, "NULL", 4) != 0)
        return VN_BAD_NULL;
    unsigned char* block = vn_zeroed_block(world, 1);
    if (!block)
        return VN_NO_MEMORY;
    *cursor += 4;
    *value = block;
    return 0;
}

// ---- INTEGER and ENUMERATED ---------------------------------------------------------------------

// A number (an ENUMERATED one must be an enumerator's value: 13) or a name (10), stored in
// the C width. A number that the width cannot hold (or beyond 64 bits) is refused with 50:
// storing a neighbouring value instead would encode a value that was never written.
int32_t vn_parse_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    int64_t number = 0;
    const char* end = nullptr;
    bool saturated = false;
    const bool as_number = vn_parse_int64(*cursor, &end, &number, &saturated);
    if (as_number) {
        *cursor = end;
        if (saturated)
            return VN_OUT_OF_RANGE;
        if (type->kind == K_ENUMERATED && !is_enumerator_value(world, type, number))
            return VN_BAD_NUMBER;
    } else if (!vn_named_number_value(world, type, cursor, &number)) {
        return VN_BAD_NAME;
    }
    if (vn_csv_rules(world))
        csv_note_integer_notation(world, type, as_number);
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return VN_NO_MEMORY;
    if (vn_store_signed(world, block, type->c_size, number) != 0) {
        vyrFreeMemory(world, block);
        return VN_OUT_OF_RANGE;
    }
    *value = block;
    return 0;
}

// The unsigned kinds: a leading "-" gives 13, a number the width cannot hold 50.
int32_t vn_parse_unsigned_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    uint64_t number = 0;
    const char* end = nullptr;
    if (**cursor == '-')
        return VN_BAD_NUMBER;
    bool saturated = false;
    const bool as_number = vn_parse_uint64(*cursor, &end, &number, &saturated);
    if (as_number) {
        *cursor = end;
        if (saturated)
            return VN_OUT_OF_RANGE;
        if (type->kind == K_ENUMERATED_UNSIGNED && !is_enumerator_value(world, type, int64_t(number)))
            return VN_BAD_NUMBER;
    } else {
        int64_t named = 0;
        if (!vn_named_number_value(world, type, cursor, &named))
            return VN_BAD_NAME;
        number = uint64_t(named);
    }
    if (vn_csv_rules(world))
        csv_note_integer_notation(world, type, as_number);
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return VN_NO_MEMORY;
    if (vn_store_unsigned_checked(world, block, type->c_size, number) != 0) {
        vyrFreeMemory(world, block);
        return VN_OUT_OF_RANGE;
    }
    *value = block;
    return 0;
}

// ---- Huge INTEGER -------------------------------------------------------------------------------

// '...'H, '...'B, 0x... or a decimal number, into the contents octets of the value.
int32_t vn_parse_huge_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    std::vector<unsigned char> octets;
    vn_octets literal{0, nullptr};
    int32_t rc = 0;
    if (*p == '\'') {
        int32_t literal_kind = vn_literal_kind(p + 1, -1);
        uint32_t count = 0;
        const char* end = nullptr;
        if (literal_kind == 1)
            vn_count_hex(world, p + 1, &count, &end);
        else if (literal_kind == 0)
            vn_count_bits(world, p + 1, &count, &end);
        while (end && cc_is_space(*end))
            ++end;
        if (literal_kind < 0 || !end || end[0] != '\'' || count == 0)
            return VN_BAD_HUGE;
        rc = literal_kind == 1 ? vn_hex_octets(world, p + 1, count, &literal)
                               : vn_bit_octets(world, p + 1, count, &literal);
        if (rc != 0)
            return rc == VN_NO_MEMORY ? rc : VN_BAD_HUGE;
        *cursor = end + 2;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        uint32_t count = 0;
        const char* end = nullptr;
        vn_count_hex(world, p + 2, &count, &end);
        if (count == 0)
            return VN_BAD_HUGE;
        rc = vn_hex_octets(world, p + 2, count, &literal);
        if (rc != 0)
            return rc;
        *cursor = end;
    } else {
        if (!vn_decimal_to_octets(&p, &octets))
            return VN_BAD_HUGE;
        *cursor = p;
    }
    if (literal.data) {
        rc = vn_store_value_octets(world, type, literal.data, literal.length, value);
        vyrFreeMemory(world, literal.data);
    } else {
        rc = vn_store_value_octets(world, type, octets.data(), uint32_t(octets.size()), value);
    }
    return rc;
}

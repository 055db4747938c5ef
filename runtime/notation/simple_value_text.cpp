// The simple-value texts of the print-function hook of the value printer, by type kind, and
// the SIZE tests behind the bit counts of BIT STRING kinds 1 and 2. Every text is a new block
// of the world's memory (vyrGetMemory); every failure gives null.
#include "runtime/notation/simple_value_text.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/text_writers.h"
#include "runtime/values/value_representation.h"

namespace {

const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// Universal tag numbers of the 8-bit strings whose text is the list form of 1-octet cells.
bool listed_datum(uint32_t datum) {
    return datum == 22 || datum == 20 || datum == 21 || datum == 27 || datum == 25;
}

// The constraint entry at `index`, or null.
const ct_constraint_entry* constraint_at(VyrGlobal* world, uint32_t index) {
    const control_table* table = world ? world->controlTable : nullptr;
    return table && table->constraint_table ? &table->constraint_table[index] : nullptr;
}

// The first constraint entry of a type whose flags say it has a list, or null.
const ct_constraint_entry* first_constraint(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)))
        return nullptr;
    return constraint_at(world, type->constraint_index);
}

// The bit count of kinds 1 and 2: the fixed SIZE bound of a non-extensible SIZE constraint,
// else (and for a bound of 0 or none) 8 x `c_size`; never more than the storage holds.
uint64_t bit_form_count(VyrGlobal* world, const ct_type_entry* type) {
    uint64_t storage = 8ull * type->c_size;
    uint64_t n = storage;
    if (has_size_constraint(world, type) && !size_constraint_extensible(world, type)) {
        uint32_t bound = fixed_size_bound(world, type);
        if (bound != 0 && bound != 0xFFFFFFFFu)
            n = bound;
    }
    return n < storage ? n : storage;
}

// A new block holding a bstring of `bits` bits of `octets`.
char* bstring_block(VyrGlobal* world, const unsigned char* octets, uint64_t bits) {
    auto* out = static_cast<char*>(vyrGetMemory(world, bstring_text_size(bits)));
    if (out)
        bstring_text(octets, bits, out);
    return out;
}

// A new block holding an hstring of `count` octets; null for a null data pointer with octets.
char* hstring_block(VyrGlobal* world, const unsigned char* octets, uint64_t count) {
    if (count && !octets)
        return nullptr;
    auto* out = static_cast<char*>(vyrGetMemory(world, size_t(2 * count + 4)));
    if (out)
        hstring_text(size_t(count), octets, out);
    return out;
}

// A new block holding a decimal number.
char* number_block(VyrGlobal* world, int64_t value, bool is_unsigned) {
    char digits[24];
    size_t n = is_unsigned ? c_format_uint(digits, sizeof digits, uint64_t(value)) : c_format_int(digits, sizeof digits, value);
    return text_copy(world, digits, n);
}

// Kind 1: the integer of `c_size` bytes as a bstring, bit 0 its most significant bit.
char* integer_bits_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    uint32_t size = type->c_size < 8 ? type->c_size : 8;
    uint64_t value = 0;
    for (uint32_t i = size; i-- > 0;)
        value = value << 8 | form[i];
    unsigned char octets[8];
    for (uint32_t i = 0; i < size; ++i)
        octets[i] = uint8_t(value >> (8 * (size - 1 - i)));
    uint64_t bits = value == 0 ? 0 : bit_form_count(world, type);
    return bstring_block(world, octets, bits < 8ull * size ? bits : 8ull * size);
}

// Kinds 26, 27, 28: "{ ", each arc and a blank, "}".
char* arcs_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    text_block text = text_start(world);
    text_put(&text, "{ ");
    uint64_t count = oid_arc_count(type, form);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t arc = 0;
        if (!oid_arc(type, form, i, &arc)) {
            text_discard(&text);
            return nullptr;
        }
        char digits[24];
        c_format_uint(digits, sizeof digits, arc);
        text_put(&text, digits);
        text_put(&text, ' ');
    }
    text_put(&text, '}');
    return text_finish(&text);
}

// Kinds 63 and 74: the braces text of the contents, or their hstring when they do not convert.
char* encoded_oid_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    value_contents contents{};
    if (!read_value_contents(type, form, &contents) || contents.length == 0 || !contents.data)
        return nullptr;
    if (contents.length <= 0xFFFF) {
        VyrEncodedObjid encoded{uint16_t(contents.length), const_cast<unsigned char*>(contents.data)};
        size_t size = 4 * size_t(contents.length) + 16;
        auto* area = static_cast<char*>(vyrGetMemory(world, size));
        if (!area)
            return nullptr;
        VyrBuf out{int32_t(size), reinterpret_cast<unsigned char*>(area)};
        int32_t code = type->kind == K_RELATIVE_OID_ENCODED ? vyrEncodedRelOidToBraces(world, &encoded, &out)
                                                    : vyrEncodedObjidToBraces(world, &encoded, &out);
        if (code == 0)
            return area;
        vyrFreeMemory(world, area);
    }
    return hstring_block(world, contents.data, contents.length);
}

// True when the data pointer of a kind 3, 10, 20 or 25 value may be an object handle that the
// text shows instead: the type allows them and no contained value is being printed.
bool object_handle_possible(VyrGlobal* world, const ct_type_entry* type) {
    bool data_by_pointer = type->kind == K_BIT_STRING_POINTER || type->kind == K_ANY_POINTER ||
                           type->kind == K_OCTET_STRING_POINTER || type->kind == K_CHAR_STRING_POINTER;
    bool inside_contents = world->inner && (world->inner->containedValueBits & CV_CONTAINED);
    return data_by_pointer && (type->type_flags & TF_MARKED_OBJECTS) && !inside_contents;
}

} // namespace

void bstring_text(const unsigned char* octets, uint64_t bits, char* out) {
    size_t n = 0;
    out[n++] = '\'';
    for (uint64_t i = 0; i < bits; ++i) {
        if (i != 0 && i % 8 == 0)
            out[n++] = ' ';
        out[n++] = (octets[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    }
    out[n++] = '\'';
    out[n++] = 'B';
    out[n] = '\0';
}

void hstring_text(size_t count, const unsigned char* octets, char* out) {
    out[0] = '\'';
    octets_to_hex(out + 1, octets, count);
    std::memcpy(out + 1 + 2 * count, "'H", 3);
}

size_t char_cells_scan(const unsigned char* cells, uint32_t cell_size, uint64_t count, int* form) {
    uint64_t printable = 0, other = 0;
    size_t length = 0, items = 0;
    bool in_run = false;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t code = uint32_t(get_uint_sized(cells + i * cell_size, cell_size));
        if (code >= 32 && code <= 126) {
            ++printable;
            if (!in_run)
                ++items, length += 2;   // a run's double quotes
            in_run = true;
            length += code == '"' ? 2 : 1;
            continue;
        }
        ++other;
        ++items;
        in_run = false;
        char item[48];
        int n = cell_size == 1 ? std::snprintf(item, sizeof item, "{%u,%u}", code >> 4, code & 15)
                               : std::snprintf(item, sizeof item, "{%u,%u,%u,%u}", code >> 24, (code >> 16) & 0xFF,
                                               (code >> 8) & 0xFF, code & 0xFF);
        length += size_t(n);
    }
    *form = other == 0 ? 0 : (other == 1 && printable == 0 ? 1 : 2);
    if (*form == 0)
        return count == 0 ? 2 : length;
    // The items are separated by commas; form 2 adds its braces.
    return length + (items - 1) + (*form == 2 ? 2 : 0);
}

char* char_cells_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* cells, uint64_t count) {
    uint32_t cell_size = type->kind == K_UNIVERSAL_STRING ? 4 : type->kind == K_BMP_STRING ? 2 : 1;
    if (count && !cells)
        return nullptr;
    int form = 0;
    char_cells_scan(cells, cell_size, count, &form);
    text_block text = text_start(world);
    if (form == 2)
        text_put(&text, '{');
    bool in_run = false, any = false;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t code = uint32_t(get_uint_sized(cells + i * cell_size, cell_size));
        if (code >= 32 && code <= 126) {
            if (!in_run) {
                if (any)
                    text_put(&text, ',');
                text_put(&text, '"');
                in_run = any = true;
            }
            text_put(&text, char(code));
            if (code == '"')
                text_put(&text, '"');
            continue;
        }
        if (in_run)
            text_put(&text, '"');
        in_run = false;
        if (any)
            text_put(&text, ',');
        any = true;
        char item[48];
        if (cell_size == 1)
            std::snprintf(item, sizeof item, "{%u,%u}", code >> 4, code & 15);
        else
            std::snprintf(item, sizeof item, "{%u,%u,%u,%u}", code >> 24, (code >> 16) & 0xFF, (code >> 8) & 0xFF,
                          code & 0xFF);
        text_put(&text, item);
    }
    if (in_run)
        text_put(&text, '"');
    if (!any)
        text_put(&text, "\"\"");
    if (form == 2)
        text_put(&text, '}');
    return text_finish(&text);
}

char* quoted_string_text(VyrGlobal* world, const ct_type_entry* type, size_t length, const unsigned char* characters) {
    if (length && !characters)
        return nullptr;
    if (listed_datum(type->kind_datum)) {
        ct_type_entry octets = *type;
        octets.kind = K_CHAR_STRING_INLINE;
        return char_cells_text(world, &octets, characters, length);
    }
    text_block text = text_start(world);
    text_put(&text, '"');
    for (size_t i = 0; i < length; ++i) {
        text_put(&text, char(characters[i]));
        if (characters[i] == '"')
            text_put(&text, '"');
    }
    text_put(&text, '"');
    return text_finish(&text);
}

char* huge_integer_value_text(VyrGlobal* world, const unsigned char* octets, size_t length) {
    text_block text = text_start(world);
    if (huge_integer_text(&text, octets, length) != 0) {
        text_discard(&text);
        return nullptr;
    }
    return text_finish(&text);
}

void time_record_value_text(const VyrTimeRecord* t, char* out, bool utc_time) {
    int n = utc_time ? std::snprintf(out, TIME_VALUE_TEXT_SIZE, "%02d%02d%02d%02d%02d%02d", t->year, t->month, t->day,
                                     t->hour, t->minute, t->second)
                     : std::snprintf(out, TIME_VALUE_TEXT_SIZE, "%04d%02d%02d%02d%02d%02d.%03d", t->year, t->month,
                                     t->day, t->hour, t->minute, t->second, t->millisecond);
    if (n < 0 || size_t(n) >= TIME_VALUE_TEXT_SIZE)
        return;
    int d = t->offset;
    int magnitude = d < 0 ? -d : d;
    if (t->utc)
        std::snprintf(out + n, TIME_VALUE_TEXT_SIZE - size_t(n), "Z");
    else if (d != 0)
        std::snprintf(out + n, TIME_VALUE_TEXT_SIZE - size_t(n), "%c%02d%02d", d < 0 ? '-' : '+', magnitude / 60,
                      magnitude % 60);
}

char* object_handle_text(VyrGlobal* world, int32_t marked, const void* data) {
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    void* object = vyrGetMarkedObject(world, reinterpret_cast<VyrHandle>(data));
    world->decodingFlags = saved;
    if (marked == MARK_FILE) {
        const char* name = static_cast<const char*>(object);
        return name ? text_copy(world, name, std::strlen(name)) : nullptr;
    }
    if (marked == 2) {
        char digits[24];
        size_t n = c_format_uint(digits, sizeof digits, uint32_t(reinterpret_cast<uintptr_t>(object)));
        return text_copy(world, digits, n);
    }
    return nullptr;
}

bool has_size_constraint(VyrGlobal* world, const ct_type_entry* type) {
    if (type->kind == K_HUGE_INTEGER)
        return false;
    const ct_constraint_entry* first = first_constraint(world, type);
    if (!first)
        return false;
    bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
    return first->ckind == CK_SIZE || first->ckind == CK_BOUNDS_LOWER_UPPER ||
           (integer && first->ckind == CK_VALUE_RANGE);
}

bool size_constraint_extensible(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_CONSTRAINT_RUN))
        return false;
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !table->constraint_table)
        return false;
    for (uint32_t index = type->constraint_index;; ++index) {
        const ct_constraint_entry& e = table->constraint_table[index];
        if (e.ckind == CK_EXTENSIBLE)
            return true;
        if (e.ckind == CK_SIZE && table->constraint_table[uint32_t(e.value)].ckind == CK_EXTENSIBLE)
            return true;
        if (e.link == CL_LAST)
            return false;
    }
}

uint32_t fixed_size_bound(VyrGlobal* world, const ct_type_entry* type) {
    const ct_constraint_entry* first = first_constraint(world, type);
    if (!first || (first->ckind != CK_SIZE && first->ckind != CK_BOUNDS_LOWER_UPPER))
        return 0xFFFFFFFFu;
    uint32_t flags = world->valueApi.optionBits;
    world->valueApi.optionBits = 0;
    uint32_t bound = type_size_bound(world, type, 1);
    world->valueApi.optionBits = flags;
    return bound;
}

char* simple_value_text(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!world || !type || !value)
        return nullptr;
    const unsigned char* v = bytes(value);
    const unsigned char* at = v + type->optional_count;
    if (object_handle_possible(world, type)) {
        const void* data = load_pointer(at);
        uint32_t saved = world->decodingFlags;
        world->decodingFlags |= SMART_POINTER;
        int32_t marked = data ? vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(data)) : 0;
        world->decodingFlags = saved;
        if (marked != 0)
            return object_handle_text(world, marked, data);
    }
    value_contents contents{};
    switch (type->kind) {
    case K_INTEGER: case K_ENUMERATED:
        return number_block(world, get_int_sized(v, type->aux_word), false);
    case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED:
        return number_block(world, int64_t(get_uint_sized(v, type->aux_word)), true);
    case K_NULL:
        return text_copy(world, "NULL", 4);
    case K_BOOLEAN:
        return read_boolean(v) ? text_copy(world, "TRUE", 4) : text_copy(world, "FALSE", 5);
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED: {
        using real_text_hook = char* (*)(VyrGlobal*, const ct_type_entry*, const void*);
        auto hook = world->inner ? reinterpret_cast<real_text_hook>(world->inner->realDisplayText) : nullptr;
        return hook ? hook(world, type, value) : nullptr;
    }
    case K_BIT_STRING_WORD:
        return integer_bits_text(world, type, v);
    case K_BIT_STRING_ARRAY:
        return bstring_block(world, v, bit_form_count(world, type));
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        if (!read_value_contents(type, v, &contents) || (contents.length && !contents.data))
            return nullptr;
        return bstring_block(world, contents.data, contents.length);
    case K_ANY_INLINE: case K_ANY_POINTER: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
        if (!read_value_contents(type, v, &contents))
            return nullptr;
        return hstring_block(world, contents.data, contents.length);
    case K_CHAR_STRING_PADDED: {
        uint32_t count = fixed_size_bound(world, type);
        if (count == 0xFFFFFFFFu)
            count = type->upper_bound;
        return quoted_string_text(world, type, count < type->c_size ? count : type->c_size, v);
    }
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
        if (!read_value_contents(type, v, &contents))
            return nullptr;
        return quoted_string_text(world, type, contents.data ? size_t(contents.length) : 0, contents.data);
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        if (!read_value_contents(type, v, &contents))
            return nullptr;
        return char_cells_text(world, type, contents.data, contents.length);
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER:
        return arcs_text(world, type, v);
    case K_UTC_TIME: case K_GENERALIZED_TIME: {
        VyrTimeRecord record;
        std::memcpy(&record, v, sizeof record);
        char digits[TIME_VALUE_TEXT_SIZE] = {};
        time_record_value_text(&record, digits, type->kind == K_UTC_TIME);
        char quoted[TIME_VALUE_TEXT_SIZE + 2];
        size_t n = std::strlen(digits);
        quoted[0] = '"';
        std::memcpy(quoted + 1, digits, n);
        quoted[n + 1] = '"';
        return text_copy(world, quoted, n + 2);
    }
    case K_HUGE_INTEGER:
        if (!read_value_contents(type, v, &contents))
            return nullptr;
        return huge_integer_value_text(world, contents.data, size_t(contents.length));
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return encoded_oid_text(world, type, v);
    default:
        return nullptr;
    }
}

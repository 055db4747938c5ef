// The character checks of the constraint checker: permitted alphabets (FROM) as a character
// list of one row, a row table of a wide or UTF-8 string and a packed set over many rows, the
// built-in alphabets of NumericString, PrintableString, IA5String and VisibleString, and the
// PATTERN constraint run by the world's PATTERN matcher.
#include <cstring>
#include <vector>

#include "runtime/constraints/check_compare.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/permitted_alphabet.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr int32_t ROW_BAD_CHARACTER = 29;   // "0064S: Permitted alphabet constraint violated, bad character: "
constexpr int32_t ROW_PATTERN_TEXT = 150;   // "0162S: Pattern constraint violated, value = "
constexpr uint32_t TAG_UTF8_STRING = 12;

// The built-in alphabets, each a sorted table of its characters.
const unsigned char numeric_alphabet[] = " 0123456789";
const unsigned char printable_alphabet[] = " '()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(sizeof numeric_alphabet - 1 == 11 && sizeof printable_alphabet - 1 == 74);

// One alphabet as the membership test reads it: `count` sorted octets, each a code's offset
// from `base`.
struct alphabet_table {
    const unsigned char* octets;
    uint32_t count;
    uint32_t base;
};

// The IA5String (0-127) and VisibleString (32-126) tables, built once.
struct range_tables {
    unsigned char ia5[128];
    unsigned char visible[95];
    range_tables() {
        for (int i = 0; i < 128; ++i)
            ia5[i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 95; ++i)
            visible[i] = static_cast<unsigned char>(32 + i);
    }
};
const range_tables& ranges() {
    static const range_tables tables;
    return tables;
}

// The built-in alphabet of a type by its universal tag; false for a type without one.
bool builtin_alphabet(const ct_type_entry* type, alphabet_table* out) {
    switch (type->kind_datum) {
    case 18: *out = {numeric_alphabet, 11, 0}; return true;
    case 19: *out = {printable_alphabet, 74, 0}; return true;
    case 22: *out = {ranges().ia5, 128, 0}; return true;
    case 26: *out = {ranges().visible, 95, 0}; return true;
    default: return false;
    }
}

// Membership: keys at or beyond either end are permitted only when they equal that end;
// between them a binary search decides.
bool table_holds(const alphabet_table& t, uint32_t key) {
    if (t.count == 0 || !t.octets)
        return false;
    if (key <= t.octets[0])
        return key == t.octets[0];
    if (key >= t.octets[t.count - 1])
        return key == t.octets[t.count - 1];
    uint32_t low = 0;
    uint32_t high = t.count - 1;
    while (low <= high) {
        uint32_t mid = low + (high - low) / 2;
        if (t.octets[mid] == key)
            return true;
        if (t.octets[mid] < key)
            low = mid + 1;
        else if (mid == 0)
            break;
        else
            high = mid - 1;
    }
    return false;
}

bool is_string_kind(uint32_t kind) {
    return (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) || kind == K_BMP_STRING ||
           kind == K_UNIVERSAL_STRING;
}

// The code is within the row the table's base starts (the upper test is left out when
// base + 255 does not fit 32 bits).
bool in_row(const alphabet_table& t, uint32_t code) {
    if (code < t.base)
        return false;
    return uint64_t(t.base) + 255 > 0xFFFFFFFFull || code <= t.base + 255;
}

// One pass over the characters against `t`; leaves the character examined last in
// violationNumber. False at the first character that is not permitted.
bool characters_permitted(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint64_t length,
                          uint8_t unit, const alphabet_table& t) {
    int64_t& last = world->values.violationNumber;
    if (unit == 2 || unit == 4) {
        for (uint64_t i = 0; i < length / unit; ++i) {
            uint32_t code = string_unit(data, unit, i);
            last = code;
            if (!in_row(t, code) || !table_holds(t, code - t.base))
                return false;
        }
        return true;
    }
    if (type->kind_datum == TAG_UTF8_STRING) {
        for (uint64_t at = 0; at < length;) {
            uint32_t code = 0;
            uint32_t used = 0;
            last = '?';
            if (!utf8_next_char(&code, data + at, length - at, &used))
                return false;
            last = code;
            if (!in_row(t, code) || !table_holds(t, code & 0xFF))
                return false;
            at += used;
        }
        return true;
    }
    for (uint64_t i = 0; i < length; ++i) {
        last = data[i];
        if (!table_holds(t, data[i]))
            return false;
    }
    return true;
}

// The alphabet of constraint entry `index`: mode 0 the one-row character list {u16 count,
// octets} (its base the row of a wide type's alphabet), mode 1 the row record
// {u32 row, u32 count, octets}.
bool entry_alphabet(const control_table* table, const ct_type_entry* type, uint32_t index, int32_t mode,
                    alphabet_table* out) {
    const ct_constraint_entry& entry = table->constraint_table[index];
    if (entry.value == 0)
        return false;
    if (mode == 0) {
        const auto* record = reinterpret_cast<const unsigned char*>(entry.value);
        uint16_t count;
        std::memcpy(&count, record, 2);
        *out = {record + 2, count, 0};
        bool wide = type->kind == K_BMP_STRING || type->kind == K_UNIVERSAL_STRING;
        if (wide && type->first_index != 0 && table->aux_table) {
            const auto* row = reinterpret_cast<const unsigned char*>(table->aux_table[type->first_index + 2]);
            if (row) {
                uint32_t r;
                std::memcpy(&r, row, 4);
                out->base = r << 8;
            }
        }
        return true;
    }
    struct row_record {
        uint32_t row;
        uint32_t count;
        const unsigned char* characters;
    };
    const auto* record = reinterpret_cast<const row_record*>(entry.value);
    *out = {record->characters, record->count, record->row << 8};
    return true;
}

// Leaves row 29 with the character examined last as the pending message.
void prepare_bad_character(VyrGlobal* world) {
    world->values.violationArgument = &world->values.violationNumber;
    world->values.violationRow = ROW_BAD_CHARACTER;
}

// The characters of a string value as the alphabet checks read them.
struct checked_string {
    const unsigned char* data = nullptr;
    uint64_t length = 0;    // in bytes
    uint8_t unit = 1;
};

// Gets the characters and clears violationNumber. False, with the answer in *answer, when
// there are no characters to check: 1 for a type that is no character string, the answer for
// missing data otherwise.
bool begin_check(const void* value, const ct_type_entry* type, error_frame* frame, checked_string* s,
                 uint8_t* answer) {
    *answer = 1;
    if (!is_string_kind(type->kind))
        return false;
    string_data_get(&s->data, &s->length, &s->unit, value, type, frame);
    if (s->length != 0 && !s->data) {
        *answer = check_incomplete_values(frame->world) ? frame->result_if_null : 0;
        return false;
    }
    frame->world->values.violationNumber = 0;
    return true;
}

} // namespace

void string_data_get(const unsigned char** data, uint64_t* length, uint8_t* unit, const void* value,
                     const ct_type_entry* type, error_frame* frame) {
    *data = nullptr;
    *length = 0;
    *unit = 1;
    const unsigned char* form = value ? value_form(type, value) : nullptr;
    if (!form) {
        if (!check_incomplete_values(frame->world))
            check_null_value(frame);
        return;
    }
    value_contents contents{};
    if (!read_value_contents(type, form, &contents))
        return;
    *unit = type->kind == K_BMP_STRING ? 2 : type->kind == K_UNIVERSAL_STRING ? 4 : 1;
    uint64_t n = contents.length;
    if (type->kind == K_CHAR_STRING_PADDED)
        while (n > 0 && contents.data[n - 1] == 0x20)
            --n;
    *length = n * *unit;
    *data = contents.data;
    if (n != 0 && !contents.data) {
        if (!check_incomplete_values(frame->world))
            check_null_value(frame);
        return;
    }
    // An OBJHANDLE string whose data is a marked memory block is read from that block.
    VyrGlobal* world = frame->world;
    if ((type->type_flags & TF_MARKED_OBJECTS) && world->inner && world->memoryManager &&
        !(world->inner->containedValueBits & CV_CONTAINED) && *data) {
        uint32_t kept = world->decodingFlags;
        world->decodingFlags |= SMART_POINTER;
        auto handle = reinterpret_cast<VyrHandle>(*data);
        if (world->memoryManager->mm_marked_kind(world, handle) == MARK_MEMORY_BLOCK)
            *data = static_cast<const unsigned char*>(world->memoryManager->mm_marked_data(world, handle));
        world->decodingFlags = kept;
    }
}

uint8_t alphabet_check(const control_table* table, const ct_type_entry* type, int32_t index, const void* value,
                       error_frame* frame, int32_t mode) {
    VyrGlobal* world = frame->world;
    checked_string text;
    uint8_t answer = 1;
    if (!begin_check(value, type, frame, &text, &answer))
        return answer;
    const unsigned char* data = text.data;
    const uint64_t length = text.length;
    const uint8_t unit = text.unit;
    alphabet_table builtin{};
    bool has_builtin = builtin_alphabet(type, &builtin);
    if (index >= 0) {
        alphabet_table own{};
        if (table && table->constraint_table && entry_alphabet(table, type, uint32_t(index), mode, &own) &&
            !characters_permitted(world, type, data, length, unit, own)) {
            prepare_bad_character(world);
            return 0;
        }
        // A FROM constraint never admits characters outside the built-in alphabet.
    }
    if (!has_builtin)
        return 1;
    bool permitted = characters_permitted(world, type, data, length, unit, builtin);
    prepare_bad_character(world);
    return permitted ? 1 : 0;
}

uint8_t packed_alphabet_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                              const void* value, error_frame* frame) {
    VyrGlobal* world = frame->world;
    checked_string text;
    uint8_t answer = 1;
    if (!begin_check(value, type, frame, &text, &answer))
        return answer;
    const unsigned char* data = text.data;
    const uint64_t length = text.length;
    const uint8_t unit = text.unit;
    prepare_bad_character(world);
    const auto* packed = reinterpret_cast<const uint32_t*>(table->constraint_table[index].value);
    if (unit != 1) {
        for (uint64_t i = 0; i < length / unit; ++i) {
            uint32_t code = string_unit(data, unit, i);
            world->values.violationNumber = code;
            if (!packed || !palpha_contains(packed, code))
                return 0;
        }
        return 1;
    }
    for (uint64_t at = 0; at < length;) {
        uint32_t code = 0;
        uint32_t used = 0;
        world->values.violationNumber = '?';
        if (!utf8_next_char(&code, data + at, length - at, &used))
            return 0;
        world->values.violationNumber = code;
        if (!packed || !palpha_contains(packed, code))
            return 0;
        at += used;
    }
    return 1;
}

uint8_t pattern_check(const control_table* table, const ct_type_entry* type, uint32_t index, const void* value,
                      error_frame* frame) {
    if (!is_string_kind(type->kind))
        return 1;
    VyrGlobal* world = frame->world;
    const unsigned char* form = value ? value_form(type, value) : nullptr;
    if (!form) {
        if (check_incomplete_values(world))
            return 1;
        return check_null_value(frame);
    }
    string_units text{};
    if (!read_string_units(type, form, &text)) {
        value_contents contents{};
        bool readable = read_value_contents(type, form, &contents);
        if (readable && contents.length != 0 && !contents.data) {
            if (check_incomplete_values(world))
                return 1;
            return check_null_value(frame);
        }
        text = {nullptr, 0, 1};
    }
    // The characters as 32-bit codes: UTF-8 decoded, other strings unit by unit.
    std::vector<uint32_t> codes;
    codes.reserve(size_t(text.count));
    if (type->kind_datum == TAG_UTF8_STRING && text.unit == 1) {
        for (uint64_t at = 0; at < text.count;) {
            uint32_t code = 0;
            uint32_t used = 0;
            if (!utf8_next_char(&code, text.data + at, text.count - at, &used)) {
                world->values.violationRow = MSG_UTF8_SEQUENCE;
                world->values.violationArgument = nullptr;
                return 0;
            }
            codes.push_back(code);
            at += used;
        }
    } else {
        for (uint64_t i = 0; i < text.count; ++i) {
            uint32_t code;
            code = string_unit(text.data, text.unit, i);
            codes.push_back(code);
        }
    }
    auto matcher = world->inner ? reinterpret_cast<VyrPatternMatcher>(world->inner->patternMatcher) : nullptr;
    if (!matcher) {
        raise_through(world, MSG_PATTERN_NOT_LINKED, nullptr);
        return 0;
    }
    const auto* flat = reinterpret_cast<const uint32_t*>(table->constraint_table[index].value);
    int32_t matched = matcher(world, flat, codes.data(), codes.size());
    if (matched != PATTERN_MATCH_OK && matched != PATTERN_MATCH_FAILS) {
        // The matcher could not decide (its limit of work, memory, an unreadable pattern): that
        // is no finding about the value, so it is raised as what it is, whatever the polarity.
        static const char limit_text[] = "a PATTERN match of this value";
        static const int64_t code = CK_PATTERN;
        if (matched == PATTERN_MATCH_LIMIT)
            raise_through(world, MSG_RESTRICTION_EXCEEDED, limit_text);
        else if (matched == PATTERN_MATCH_NO_MEMORY)
            raise_through(world, MSG_OUT_OF_MEMORY, nullptr);
        else
            raise_through(world, MSG_CANNOT_HAPPEN, &code);
        return 0;
    }
    uint8_t result = matched == PATTERN_MATCH_OK ? 1 : 0;
    if (result == world->values.constraintInverted) {
        if (text.unit == 1)
            set_violation_text(world, ROW_PATTERN_TEXT, reinterpret_cast<const char*>(text.data), text.count);
        else {
            world->values.violationRow = MSG_PATTERN_VIOLATED;
            world->values.violationArgument = nullptr;
        }
    }
    return result;
}

// The TIME setting readers of the constraint readers: the property words that a TIME type's
// SETTINGS constraint leaves in the world's TIME settings table (year form, fraction digits,
// recurrence digits) and the date, time-of-day and interval bits of a TIME type whose
// settings fix its form (the TIME type code in the low 16 bits of the entry's `count`).
#include <cstdint>
#include <initializer_list>

#include "runtime/values/constraint_readers.h"

namespace {

// Settings-word bits.
constexpr uint32_t SW_YEAR = 0x2;            // the word describes the year property
constexpr uint32_t SW_END = 0x4;             // a word that ends the search
constexpr uint32_t SW_RECURRENCE = 0x30;     // the word describes recurrence
constexpr uint32_t SW_DIGITS_FOLLOW = 0x1000; // recurrence: a digit count follows
constexpr uint32_t SW_YEAR_BASIC = 0x1000;
constexpr uint32_t SW_YEAR_PROLEPTIC = 0x2000;
constexpr uint32_t SW_YEAR_NEGATIVE = 0x4000;
constexpr uint32_t SW_YEAR_LARGE = 0x8000;   // the number of year digits follows

// The world's TIME settings table, or null.
const uint32_t* settings_table(VyrGlobal* world) {
    if (world == nullptr || world->inner == nullptr) return nullptr;
    return static_cast<const uint32_t*>(world->inner->timeSettings);
}

// The result bits of a year word; the digit count of a large year in *out.
uint32_t year_bits(const uint32_t* words, uint32_t at, uint32_t* out) {
    uint32_t w = words[at];
    uint32_t result = 0;
    if (w & SW_YEAR_BASIC) result |= 0x20;
    if (w & SW_YEAR_PROLEPTIC) result |= 0x40;
    if (w & SW_YEAR_NEGATIVE) result |= 0x80;
    if (w & SW_YEAR_LARGE) {
        if (out != nullptr) *out = words[at + 1];
        result |= 0x100;
    }
    return result;
}

// The TIME type code of a kind-78 entry, 0 for other kinds.
uint32_t time_code(const ct_type_entry* type) {
    return type != nullptr && type->kind == K_TIME ? (type->count & 0xFFFF) : 0;
}

// True when `code` is one of `codes`.
bool code_in(uint32_t code, std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes)
        if (c == code) return true;
    return false;
}

} // namespace

uint32_t time_property_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t part, uint32_t* out) {
    const uint32_t* words = settings_table(world);
    if (words == nullptr || type == nullptr) return 0;
    if (part == IA_TIME_PART_FRACTION) {
        if (type->upper_bound == 0xFFFFFFFFu) return 0;
        if (out != nullptr) *out = words[type->upper_bound];
        return 0x200;
    }
    const control_table* table = world->controlTable;
    if ((type->type_flags & TF_CONSTRAINT_RUN) == 0 || table == nullptr || table->constraint_table == nullptr)
        return 0;
    const ct_constraint_entry& entry = table->constraint_table[type->constraint_index];
    if (entry.ckind != CK_PROPERTY_SETTINGS) return 0;
    uint32_t count = uint32_t(entry.value & 0xFFFF);
    int32_t start = int16_t(uint16_t(entry.value >> 16));
    if (start < 0) return 0;
    uint32_t at = uint32_t(start);
    for (uint32_t n = 0; n < count; ++n, ++at) {
        uint32_t w = words[at];
        if (w & SW_RECURRENCE) {
            if (part == IA_TIME_PART_RECURRENCE) {
                if ((w & SW_DIGITS_FOLLOW) == 0) return 0;
                uint32_t digits = words[at + 1];
                if (out != nullptr) *out = digits;
                return digits == 0 ? 0x100000 : 0;
            }
            if (w & SW_DIGITS_FOLLOW) ++at;
        } else if (w & SW_YEAR) {
            if (part == IA_TIME_PART_YEAR) return year_bits(words, at, out);
            if (w & SW_YEAR_LARGE) ++at;
        } else if (w & SW_END) {
            return 0;
        }
    }
    return 0;
}

uint32_t time_date_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out) {
    uint32_t code = time_code(type);
    if (code_in(code, {33, 34, 36, 38, 40, 41, 43, 44, 46, 48, 50, 51, 53}))
        code = type->first_index >> 8;
    else if (code_in(code, {35, 37, 39, 42, 45, 47, 49, 52}))
        return 0;
    // Date bits: 1 century, 2 year, 4 month, 8 week, 16 day; two codes per form.
    static const uint32_t date_bits[] = {1, 2, 6, 22, 18, 10, 26};
    if (code < 1 || code > 14) return 0;
    return date_bits[(code - 1) / 2] | time_property_settings(world, type, IA_TIME_PART_YEAR, out);
}

uint32_t time_time_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out) {
    uint32_t code = time_code(type);
    if (code_in(code, {33, 35, 36, 39, 40, 42, 43, 45, 46, 49, 50, 52, 53}))
        code = type->first_index & 0xFF;
    else if (code_in(code, {34, 37, 38, 41, 44, 47, 48, 51}))
        return 0;
    if (code < 15 || code > 32) return 0;
    // Nine forms, twice: hour, hour-minute, hour-minute-second, each local, UTC or with difference.
    static const uint32_t field_bits[] = {0x400, 0xC00, 0x1C00};
    static const uint32_t zone_bits[] = {0x2000, 0x4000, 0x8000};
    uint32_t form = (code - 15) % 9;
    uint32_t result = field_bits[form / 3] | zone_bits[form % 3];
    if (type->upper_bound != 0xFFFFFFFFu) result |= time_property_settings(world, type, IA_TIME_PART_FRACTION, out);
    return result;
}

uint32_t time_interval_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out) {
    uint32_t code = time_code(type);
    uint32_t result = 0;
    if (code >= 34 && code <= 53) {
        uint32_t form = code >= 44 ? code - 10 : code;
        if (form <= 36) result = 0x60000;      // start and end
        else if (form == 37) result = 0x10000; // duration
        else if (form <= 40) result = 0x30000; // start and duration
        else result = 0x50000;                 // duration and end
        if (code >= 44) result |= 0x80000;
    }
    if (result & 0x80000) result |= time_property_settings(world, type, IA_TIME_PART_RECURRENCE, out);
    return result;
}

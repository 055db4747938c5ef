// Value-range checks of INTEGER (native and huge), REAL (double and decimal text) and TIME
// values (time points and durations), as the constraint list evaluation calls them.
#include "runtime/constraints/value_ranges.h"

#include <cstring>
#include <string>

#include "runtime/core/huge_integer.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr int32_t ROW_NULL_POINTER = 71;
constexpr int32_t ROW_MISENCODED = 106;
constexpr int32_t ROW_RANGE_SIGNED = 22;
constexpr int32_t ROW_RANGE_UNSIGNED = 23;
constexpr int32_t ROW_RANGE_DOUBLE = 24;
constexpr int32_t ROW_RANGE_TEXT = 25;
constexpr int32_t ROW_DURATION_RANGE = 272;
constexpr int32_t ROW_POINT_RANGE = 273;
constexpr int32_t ROW_POINT_SETTINGS = 274;

// Leaves the row and argument of a finding for the caller.
void set_violation(VyrGlobal* world, int32_t row, const void* argument) {
    world->values.violationRow = row;
    world->values.violationArgument = argument;
}

// The text of a TIME or REAL text value whose slot has been dereferenced: the text itself, or
// a copy bounded by the inline storage.
const char* slot_text(const ct_type_entry* type, const void* value, std::string* bounded) {
    const char* text = static_cast<const char*>(value);
    if (type->type_flags & TF_POINTER)
        return text;
    const void* nul = std::memchr(text, '\0', type->c_size);
    bounded->assign(text, nul ? size_t(static_cast<const char*>(nul) - text) : size_t(type->c_size));
    return bounded->c_str();
}

// The text pointer of a TIME or REAL text range end (0 lower, 1 upper).
const char* range_text(const void* range, int end) { return static_cast<const char* const*>(range)[end]; }

// Whether `order` (value against a bound) keeps the value inside that end of the range.
bool above_lower(int32_t order, uint8_t kind) {
    return (kind == RANGE_LOWER_OUT || kind == RANGE_BOTH_OUT) ? order > 0 : order >= 0;
}
bool below_upper(int32_t order, uint8_t kind) {
    return (kind == RANGE_UPPER_OUT || kind == RANGE_BOTH_OUT) ? order < 0 : order <= 0;
}
bool range_kind(uint8_t kind) {
    return kind == RANGE_BOTH_IN || kind == RANGE_LOWER_OUT || kind == RANGE_UPPER_OUT || kind == RANGE_BOTH_OUT;
}

// ---- native INTEGER ----

// A native INTEGER against a native range of either signedness, both ends included.
uint8_t native_range(VyrGlobal* world, const ct_type_entry* type, const ct_type_entry* range_type, const void* value,
                     const void* range) {
    const bool value_signed = type->kind == K_INTEGER;
    const bool range_signed = range_type->kind == K_INTEGER;
    const uint32_t width = type->aux_word, range_width = range_type->aux_word;
    const unsigned char* bounds = static_cast<const unsigned char*>(range);
    int64_t& scratch = world->values.violationNumber;
    set_violation(world, value_signed ? ROW_RANGE_SIGNED : ROW_RANGE_UNSIGNED, &scratch);
    if (value_signed) {
        int64_t v = get_int_sized(value, width);
        scratch = v;
        if (range_signed)
            return get_int_sized(bounds, range_width) <= v && v <= get_int_sized(bounds + range_width, range_width);
        if (v < 0)
            return 0;
        return get_uint_sized(bounds, range_width) <= uint64_t(v) &&
               uint64_t(v) <= get_uint_sized(bounds + range_width, range_width);
    }
    uint64_t v = get_uint_sized(value, width);
    scratch = int64_t(v);
    if (!range_signed)
        return get_uint_sized(bounds, range_width) <= v && v <= get_uint_sized(bounds + range_width, range_width);
    int64_t lower = get_int_sized(bounds, range_width), upper = get_int_sized(bounds + range_width, range_width);
    if (upper < 0)
        return 0;
    return (lower < 0 || uint64_t(lower) <= v) && v <= uint64_t(upper);
}

// ---- huge INTEGER ----

// A huge integer's octets in their shortest form, and whether they are read unsigned.
struct huge_view {
    const unsigned char* data;
    uint64_t length;
    bool is_unsigned;
    bool negative() const { return !is_unsigned && length > 0 && (data[0] & 0x80); }
};

// The view without redundant leading octets (at least one octet kept).
huge_view shortest(huge_view h) {
    while (h.length > 1) {
        bool redundant = h.is_unsigned ? h.data[0] == 0x00
                                       : (h.data[0] == 0x00 && h.data[1] < 0x80) || (h.data[0] == 0xFF && h.data[1] >= 0x80);
        if (!redundant)
            break;
        ++h.data;
        --h.length;
    }
    return h;
}

// -1, 0 or 1 by the values of two huge integers of any signedness.
int compare_huge(huge_view a, huge_view b) {
    a = shortest(a);
    b = shortest(b);
    bool na = a.negative(), nb = b.negative();
    if (na != nb)
        return na ? -1 : 1;
    // Same sign: drop a leading 0x00 that only keeps a signed value non-negative.
    if (!na) {
        if (a.length > 1 && a.data[0] == 0) ++a.data, --a.length;
        if (b.length > 1 && b.data[0] == 0) ++b.data, --b.length;
    }
    if (a.length != b.length)
        return (a.length > b.length) != na ? 1 : -1;
    int c = std::memcmp(a.data, b.data, size_t(a.length));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A huge INTEGER against huge bounds (a null bound leaves that end open).
uint8_t huge_range(VyrGlobal* world, const ct_type_entry* type, const ct_type_entry* range_type, const void* value,
                   const void* range) {
    value_contents contents{};
    if (!read_value_contents(type, value, &contents) || contents.length == 0 || !contents.data) {
        raise_through(world, ROW_MISENCODED, nullptr);
        return 0;
    }
    huge_view v{contents.data, contents.length, type->upper_bound == 0};
    bool in = true;
    const void* const* ends = static_cast<const void* const*>(range);
    for (int end = 0; end < 2 && in; ++end) {
        value_contents bound{};
        if (!ends[end] || !read_value_contents(range_type, ends[end], &bound) || !bound.data || bound.length == 0)
            continue;
        int c = compare_huge(v, huge_view{bound.data, bound.length, range_type->upper_bound == 0});
        in = end == 0 ? c >= 0 : c <= 0;
    }
    uint8_t result = in ? 1 : 0;
    if (result == world->values.constraintInverted) {
        char* hex = hugeint_to_hex_text(world, uint32_t(contents.length), contents.data, v.is_unsigned);
        set_violation(world, ROW_RANGE_TEXT, hex);
    }
    return result;
}

// ---- REAL ----

// A REAL double or decimal text against its range.
uint8_t real_range(VyrGlobal* world, const ct_type_entry* type, const ct_type_entry* range_type, const void* value,
                   const void* range) {
    if (type->kind == K_REAL_DECIMAL && range_type->kind == K_REAL_DECIMAL) {
        std::string bounded;
        const char* text = slot_text(type, value, &bounded);
        set_violation(world, ROW_RANGE_TEXT, text);
        const char* lower = range_text(range, 0);
        const char* upper = range_text(range, 1);
        int32_t below = lower ? real_text_compare(world, text, lower) : 0;
        int32_t above = upper ? real_text_compare(world, text, upper) : 0;
        if (below == 4 || above == 4) {
            raise_through(world, ROW_RANGE_TEXT, text);
            return 0;
        }
        return below != 2 && above != 3;
    }
    if (range_type->kind == K_REAL_MIXED)
        return 1;
    auto check = world->inner ? reinterpret_cast<decltype(&real_bound_check)>(world->inner->realBoundCheck) : nullptr;
    if (type->kind == K_REAL)
        world->errorRealValue = type->c_size == 4 ? double(*static_cast<const float*>(value))
                                                  : *static_cast<const double*>(value);
    set_violation(world, ROW_RANGE_DOUBLE, &world->errorRealValue);
    if (!check)
        return 0;
    int32_t r = check(world, value, range, type, range_type, 3);
    if (r == 4) {
        raise_through(world, world->values.violationRow, world->values.violationArgument);
        return 0;
    }
    return r == 0;
}

// Reads a range end or the value as a time point of any form; false after a parse failure.
bool read_point(VyrGlobal* world, const char* text, time_fields* fields) {
    time_scan scan;
    time_scan_start(&scan, world, text, time_any_form_settings, 1);
    *fields = time_fields{};
    return time_value_check(&scan, fields) == 1;
}

// Reads a range end or the value as a duration; false after a parse failure.
bool read_duration(VyrGlobal* world, const char* text, duration_fields* duration) {
    time_scan scan;
    time_scan_start(&scan, world, text, time_any_form_settings, 1);
    return time_duration_parse(&scan, duration) == 1;
}

} // namespace

int32_t duration_order(const duration_fields* a, const duration_fields* b) {
    static const uint32_t bits[7] = {DU_YEARS, DU_MONTHS, DU_WEEKS, DU_DAYS, DU_HOURS, DU_MINUTES, DU_SECONDS};
    const uint32_t components = a->flags & ~DU_FRACTION;
    for (int i = 0; i < 7; ++i) {
        if (components != bits[i] || (a->flags & DU_FRACTION))
            continue;
        uint32_t lower_order = 0;
        for (int j = i + 1; j < 7; ++j)
            lower_order |= bits[j];
        if (!(b->flags & bits[i]) || (b->flags & lower_order))
            return 2;
    }
    const uint32_t x[] = {a->years, a->months, a->weeks, a->days, a->hours, a->minutes, a->seconds, a->fraction};
    const uint32_t y[] = {b->years, b->months, b->weeks, b->days, b->hours, b->minutes, b->seconds, b->fraction};
    for (size_t i = 0; i < 8; ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    return 0;
}

uint8_t duration_range_compare(const duration_fields* upper, const duration_fields* lower,
                               const duration_fields* value, uint8_t kind) {
    const duration_fields* like = lower ? lower : upper;
    if (like && (((value->flags ^ like->flags) & DU_FRACTION) ||
                 ((value->flags & DU_FRACTION) && value->fractionDigits != like->fractionDigits)))
        return 0;
    if (!range_kind(kind))
        return 1;
    if (lower) {
        int32_t order = duration_order(value, lower);
        if (order == 2 || !above_lower(order, kind))
            return 0;
    }
    if (upper) {
        int32_t order = duration_order(value, upper);
        if (order == 2 || !below_upper(order, kind))
            return 0;
    }
    return 1;
}

uint8_t duration_range_check(VyrGlobal* world, const char* text, const void* range, uint8_t kind) {
    const char* lower_text = range_text(range, 0);
    const char* upper_text = range_text(range, 1);
    duration_fields lower{}, upper{}, value{};
    if ((lower_text && !read_duration(world, lower_text, &lower)) ||
        (upper_text && !read_duration(world, upper_text, &upper)) || !read_duration(world, text, &value))
        return 0;
    set_violation(world, ROW_DURATION_RANGE, text);
    return duration_range_compare(upper_text ? &upper : nullptr, lower_text ? &lower : nullptr, &value, kind);
}

uint8_t time_point_range_compare(time_scan* scan, const time_fields* upper, const time_fields* lower,
                                 const time_fields* value, uint8_t kind) {
    VyrGlobal* world = scan->world;
    const char* text = scan->text;
    const time_fields* like = lower ? lower : upper;
    if (like) {
        const char* finding = nullptr;
        const bool minutes_differ = (value->differenceFlags & TD_MINUTES) && value->differenceMinutes != like->differenceMinutes;
        const bool flags_differ = value->differenceFlags != like->differenceFlags &&
                                  ((value->differenceFlags | like->differenceFlags) & TD_MINUTES);
        if (value->flags != like->flags || value->differenceHours != like->differenceHours || flags_differ ||
            minutes_differ)
            finding = "TimePoints must have the same property settings";
        else if (value->fractionDigits != like->fractionDigits)
            finding = "TimePoints must have the same accuracy";
        if (finding) {
            set_violation(world, ROW_POINT_SETTINGS, finding);
            return 0;
        }
    }
    set_violation(world, ROW_POINT_RANGE, text);
    if (!range_kind(kind))
        return 1;
    if (lower && !above_lower(time_point_order(value, lower), kind))
        return 0;
    if (upper && !below_upper(time_point_order(value, upper), kind))
        return 0;
    return 1;
}

uint8_t time_point_range_check(VyrGlobal* world, const char* text, const void* range, uint8_t kind) {
    const char* lower_text = range_text(range, 0);
    const char* upper_text = range_text(range, 1);
    time_fields lower{}, upper{}, value{};
    if ((lower_text && !read_point(world, lower_text, &lower)) ||
        (upper_text && !read_point(world, upper_text, &upper)) || !read_point(world, text, &value))
        return 0;
    set_violation(world, ROW_POINT_RANGE, text);
    time_scan scan;
    time_scan_start(&scan, world, text, time_any_form_settings, 1);
    return time_point_range_compare(&scan, upper_text ? &upper : nullptr, lower_text ? &lower : nullptr, &value,
                                    kind);
}

uint8_t value_range_check(const control_table* given_table, const ct_type_entry* type, uint32_t constraint,
                          const void* value, error_frame* frame) {
    if (!type || !frame || !frame->world)
        return 1;
    VyrGlobal* world = frame->world;
    const control_table* table = given_table ? given_table : world->controlTable;
    if (!table || !table->constraint_table)
        return 1;
    const ct_constraint_entry& entry = table->constraint_table[constraint];
    const void* range = reinterpret_cast<const void*>(entry.value);
    if (value && (type->type_flags & TF_POINTER))
        value = *static_cast<const void* const*>(value);
    if (!value) {
        if (world->inner && (world->inner->valueOptions & IO_INCOMPLETE_VALUES))
            return frame->result_if_null;
        raise_through(world, ROW_NULL_POINTER, nullptr);
        return 0;
    }
    if (!range)
        return 1;
    const ct_type_entry* range_type = type;
    if (world->values.containedMode == 2 && table->type_table && world->values.containedType >= 0 &&
        uint32_t(world->values.containedType) < table->type_count) {
        range_type = &table->type_table[world->values.containedType];
        auto integer = [](uint32_t kind) { return kind == K_INTEGER || kind == K_INTEGER_UNSIGNED; };
        const bool huge_value = type->kind == K_HUGE_INTEGER, huge_range = range_type->kind == K_HUGE_INTEGER;
        if ((huge_value && integer(range_type->kind)) || (huge_range && integer(type->kind)))
            return world->values.constraintInverted ? 0 : 1;
    }
    switch (type->kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        if (range_type->kind != K_INTEGER && range_type->kind != K_INTEGER_UNSIGNED)
            return 1;
        return native_range(world, type, range_type, value, range);
    case K_REAL:
    case K_REAL_DECIMAL:
        return real_range(world, type, range_type, value, range);
    case K_HUGE_INTEGER:
        return huge_range(world, type, range_type, value, range);
    case K_TIME: {
        std::string bounded;
        const char* text = slot_text(type, value, &bounded);
        if (text[0] == 'P')
            return duration_range_check(world, text, range, entry.ckind);
        return time_point_range_check(world, text, range, entry.ckind);
    }
    default:
        return 1;
    }
}

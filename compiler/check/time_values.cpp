// TIME values compared by their shapes: the shape a value carries (read on demand), when
// two values are written in the same form, the order of two values, the checks of
// TimePointRange and DurationRange constraints, and the small questions the constraint
// checks ask about a TIME type (durations only, recurring intervals allowed, a value
// fitting a PropertySettings constraint, a Midnight form admitted).
#include <algorithm>
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/string_values.h"
#include "compiler/check/time_alternatives.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/check/time_settings_internal.h"
#include "compiler/check/time_value_checks.h"

namespace {

// The component at the index of a shape's component list, or none past its end.
const num_value* component_at(const time_settings* record, int32_t index) {
    int32_t i = 0;
    for (const list_cell* c = record->numbers; c != nullptr; c = c->next, ++i)
        if (i == index) return static_cast<const num_value*>(c->item);
    return nullptr;
}

// Whether two numbers are equal (two none are).
bool numbers_equal(const num_value* a, const num_value* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return num_equal(a, b);
}

// The head record of a duration (as the duration reader makes it).
bool is_duration(const time_settings* r) {
    return r != nullptr && (r->settings & TIME_DURATION_ONLY) && !(r->settings & 0xC0) &&
           !(r->settings & (TIME_KIND_DATE | TIME_KIND_TIME)) && r->duration_form >= DESIGNATION_FRACTION;
}

// A duration laid out on its seven components (years, months, weeks, days, hours,
// minutes, seconds), a missing one counting 0, with the fraction of its last.
struct duration_slots {
    const num_value* value[7] = {};
    uint32_t written = 0; // bit i: component i written
    const num_value* fraction = nullptr;
    int32_t fraction_digits = 0;
    int32_t fraction_slot = -1;
};

// The position of a duration designation among years, months, weeks, days, hours,
// minutes and seconds, or -1.
int slot_of(uint32_t designation, bool time_part) {
    switch (designation) {
    case DESIGNATION_YEARS_OR_HOURS:
        return time_part ? 4 : 0;
    case DESIGNATION_MONTHS_OR_MINUTES:
        return time_part ? 5 : 1;
    case DESIGNATION_WEEKS:
        return 2;
    case DESIGNATION_DAYS_OR_SECONDS:
        return time_part ? 6 : 3;
    default:
        return -1;
    }
}

// The components of a duration by position (missing ones none), with its fraction.
duration_slots slots_of(const time_settings* duration) {
    duration_slots d;
    for (const time_settings* part = duration->next; part != nullptr; part = part->next) {
        bool time_part = part->duration_form == DURATION_TIME_PART;
        const list_cell* c = part->numbers;
        for (uint32_t bit : {uint32_t(DESIGNATION_YEARS_OR_HOURS), uint32_t(DESIGNATION_MONTHS_OR_MINUTES),
                             uint32_t(DESIGNATION_WEEKS), uint32_t(DESIGNATION_DAYS_OR_SECONDS)}) {
            if (!(part->settings & bit) || c == nullptr) continue;
            int slot = slot_of(bit, time_part);
            if (slot < 0) continue;
            d.value[slot] = static_cast<const num_value*>(c->item);
            d.written |= 1u << slot;
            c = c->next;
            if ((part->settings & DESIGNATION_FRACTION) && c != nullptr && c->next == nullptr) {
                d.fraction = static_cast<const num_value*>(c->item);
                d.fraction_digits = part->number != nullptr ? num_low32(part->number) : 0;
                d.fraction_slot = slot;
                c = c->next;
            }
        }
    }
    return d;
}

// -1, 0 or 1 as a is below, equal to or above b (none counts as 0).
int compare_numbers(const num_value* a, const num_value* b) {
    const num_value* x = a != nullptr ? a : &num_zero;
    const num_value* y = b != nullptr ? b : &num_zero;
    return num_compare(x, y);
}

// Two fractions compared as decimal fractions (digits counted from the decimal sign).
int compare_fractions(const num_value* a, int32_t a_digits, const num_value* b, int32_t b_digits) {
    std::string x = a != nullptr ? num_to_text(a) : "";
    std::string y = b != nullptr ? num_to_text(b) : "";
    if (int32_t(x.size()) < a_digits) x.insert(0, size_t(a_digits) - x.size(), '0');
    if (int32_t(y.size()) < b_digits) y.insert(0, size_t(b_digits) - y.size(), '0');
    size_t width = std::max(x.size(), y.size());
    x.resize(width, '0');
    y.resize(width, '0');
    return x < y ? -1 : x > y ? 1 : 0;
}

// Two durations compared position by position, the most significant first.
int compare_durations(const time_settings* a, const time_settings* b) {
    duration_slots x = slots_of(a), y = slots_of(b);
    for (int slot = 0; slot < 7; ++slot) {
        int order = compare_numbers(x.value[slot], y.value[slot]);
        if (order != 0) return order;
        const num_value* xf = x.fraction_slot == slot ? x.fraction : nullptr;
        const num_value* yf = y.fraction_slot == slot ? y.fraction : nullptr;
        if (xf != nullptr || yf != nullptr) {
            order = compare_fractions(xf, x.fraction_digits, yf, y.fraction_digits);
            if (order != 0) return order;
        }
    }
    return 0;
}

// Two component lists compared in order; the first difference decides.
int compare_components(const time_settings* a, const time_settings* b) {
    const list_cell* x = a->numbers;
    const list_cell* y = b->numbers;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        int order = compare_numbers(static_cast<const num_value*>(x->item), static_cast<const num_value*>(y->item));
        if (order != 0) return order;
    }
    return 0;
}

// The chain comparison of two shapes, record by record.
int compare_chains(const time_settings* a, const time_settings* b) {
    const time_settings* x = a;
    const time_settings* y = b;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        if (is_duration(x) && is_duration(y)) return compare_durations(x, y);
        uint32_t kx = x->settings & TIME_KIND_BITS, ky = y->settings & TIME_KIND_BITS;
        if (kx != ky) {
            if (is_duration(a) && (kx & TIME_KIND_DATE) && (ky & TIME_KIND_TIME)) return 1;
            if (is_duration(a) && (kx & TIME_KIND_TIME) && (ky & TIME_KIND_DATE)) return -1;
            report_error(ERROR_FATAL, 0, checker.line, msg::C1225E);
            return 0;
        }
        if (x->component_count != y->component_count) {
            report_error(ERROR_FATAL, 0, checker.line, msg::C1225E);
            return 0;
        }
        int order = compare_components(x, y);
        if (order != 0) return order;
    }
    if (x == nullptr && y == nullptr) return 0;
    report_error(ERROR_PLAIN, 0, checker.line, msg::C1225E);
    return 0;
}

// Whether two durations write the same designations.
bool durations_have_same_form(const time_settings* a, const time_settings* b) {
    return a->duration_form == b->duration_form;
}

// Whether the shapes' chains are written alike (without the second parts).
bool chains_match(const time_settings* a, const time_settings* b, bool relaxed) {
    const time_settings* x = a;
    const time_settings* y = b;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        if (is_duration(x) || is_duration(y)) return is_duration(x) && is_duration(y) && durations_have_same_form(x, y);
        uint32_t kind = x->settings & TIME_KIND_BITS;
        if (kind != (y->settings & TIME_KIND_BITS)) return false;
        if (kind & TIME_KIND_DATE) {
            if ((x->settings & 0xFFC0) != (y->settings & 0xFFC0)) return false;
            if ((x->settings & 0x8000) && !numbers_equal(x->number, y->number)) return false;
        } else if (kind & TIME_KIND_TIME) {
            uint32_t mask = relaxed ? 0xBC0 : 0x1FC0;
            if (relaxed && (x->settings & 0x400)) mask |= 0x1000;
            if ((x->settings & mask) != (y->settings & mask)) return false;
            if ((x->settings & 0x40) && !numbers_equal(x->number, y->number)) return false;
            if ((x->settings & 0x1000) && !relaxed) {
                if (x->component_count != y->component_count || x->component_count < 3) return false;
                int32_t n = x->component_count;
                if (!numbers_equal(component_at(x, n - 1), component_at(y, n - 1)) ||
                    !numbers_equal(component_at(x, n - 2), component_at(y, n - 2)))
                    return false;
            }
        } else if (kind & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) {
            if (kind & TIME_KIND_REC_INTERVAL) {
                if ((x->number == nullptr) != (y->number == nullptr)) return false;
                if (!numbers_equal(x->number, y->number)) return false;
            }
            if ((x->settings & 0xFC0) != (y->settings & 0xFC0)) return false;
        }
    }
    const time_settings* rest = x != nullptr ? x : y;
    if (rest == nullptr) return true;
    return rest->next == nullptr &&
           (rest->component_count == 1 || (rest->component_count == 2 && (rest->settings & 0x40)));
}

// The 8-bit text of a TIME value for messages.
std::string value_text(value_node* value) {
    value_node* d = defining_value(value);
    if (d == nullptr || d->payload[0].string == nullptr) return "";
    bool allocated = false;
    uint32_t row = 0;
    char* text = string_value_to_cstring(d->payload[0].string, &allocated, &row, nullptr, false);
    std::string result = text != nullptr ? text : "";
    if (allocated) freemem(text);
    return result;
}

// Whether the shape is that of an interval or a recurring interval.
bool is_interval_head(const time_settings* shape) {
    return shape != nullptr && (shape->settings & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) != 0;
}

// Whether the shape is that of a recurring interval.
bool is_recurring(const time_settings* shape) {
    return shape != nullptr && (shape->settings & TIME_KIND_REC_INTERVAL) != 0;
}

// A DurationRange whose shapes match: the two durations may differ only in their least
// significant component, with the same accuracy there.
bool duration_range_well_formed(const time_settings* low, const time_settings* high) {
    duration_slots x = slots_of(low), y = slots_of(high);
    if (x.written != y.written || x.written == 0) return false;
    if (x.fraction_slot != y.fraction_slot || x.fraction_digits != y.fraction_digits) return false;
    int last = 6;
    while (last > 0 && !(x.written & (1u << last)))
        --last;
    for (int slot = 0; slot < last; ++slot)
        if (compare_numbers(x.value[slot], y.value[slot]) != 0) return false;
    return true;
}

} // namespace

const char* time_type_word(uint16_t code) {
    switch (code) {
    case TIME_CODE_DATE:
        return "date";
    case TIME_CODE_TIME_OF_DAY:
        return "time-of-day";
    case TIME_CODE_DATE_TIME:
        return "date and time-of-day";
    case TIME_CODE_DURATION:
        return "duration";
    default:
        return "time";
    }
}

time_settings* time_value_shape(value_node* value) {
    if (value == nullptr) return nullptr;
    if (value->time_shape != nullptr) return value->time_shape;
    value_node* d = defining_value(value);
    if (d == nullptr) return nullptr;
    if (d->time_shape != nullptr || (d->check_flags & VALUE_CHECK_TIME_READ)) return d->time_shape;
    type_node* type = d->type != nullptr ? resolve_type(d->type) : nullptr;
    if (type == nullptr || type->form != FORM_TIME || d->payload[0].string == nullptr) return nullptr;
    uint16_t code = type->payload[0].code;
    const char* name = value->name != nullptr ? value->name->text
                       : checker.assignment_name != nullptr ? checker.assignment_name
                                                            : "";
    int32_t saved_line = checker.line;
    if (d->line > 0) checker.line = d->line;
    check_time_value(d, code, time_type_word(code), name);
    checker.line = saved_line;
    return d->time_shape;
}

bool time_shapes_match(const time_settings* a, const time_settings* b, bool relaxed) {
    if (a == nullptr || b == nullptr) return false;
    if (!chains_match(a, b, relaxed)) return false;
    if ((a->second_part == nullptr) != (b->second_part == nullptr)) return false;
    if (a->second_part != nullptr) return chains_match(a->second_part, b->second_part, true);
    return true;
}

int time_shapes_compare(const time_settings* a, const time_settings* b) {
    int order = compare_chains(a, b);
    if (order != 0) return order;
    if (a->second_part != nullptr && b->second_part != nullptr) return compare_chains(a->second_part, b->second_part);
    if ((a->second_part == nullptr) != (b->second_part == nullptr)) report_error(ERROR_PLAIN, 0, checker.line, msg::C1225E);
    return 0;
}

int time_value_compare(value_node* a, value_node* b) {
    time_settings* x = time_value_shape(a);
    time_settings* y = time_value_shape(b);
    if (x == nullptr || y == nullptr) return 0;
    return time_shapes_compare(x, y);
}

bool time_range_check(range_cell* cell, const char* type_name) {
    if (cell == nullptr) return false;
    if (cell->flags & RANGE_INTEGER) return true;
    time_settings* low = time_value_shape(cell->lower);
    time_settings* high = time_value_shape(cell->upper);
    if (low == nullptr || high == nullptr) return false;
    const char* message = nullptr;
    bool durations = !is_recurring(low) && !is_recurring(high) && is_duration(low) && is_duration(high);
    if (durations) {
        if (!time_shapes_match(low, high, false))
            message = msg::A1227E;
        else if (!duration_range_well_formed(low, high))
            message = msg::A1228E;
    } else if (!is_interval_head(low)) {
        if (!time_shapes_match(low, high, false)) message = msg::A1226E;
    } else {
        message = msg::A1227E;
    }
    if (message == nullptr) return true;
    value_node* lower = defining_value(cell->lower);
    int32_t line = lower != nullptr && lower->line > 0 ? lower->line : checker.line;
    report_error(ERROR_PLAIN, 0, line, message, value_text(cell->lower).c_str(), value_text(cell->upper).c_str(),
                 type_name != nullptr ? type_name : "");
    return false;
}

bool time_type_is_duration_only(type_node* type) {
    type_info* info = parent_record(type);
    if (info == nullptr || info->time_settings == nullptr) return false;
    time_alt::alternative durations;
    durations.head = time_alt::PRESENT;
    durations.forms = time_alt::FORM_DURATION;
    if (!set_meets(info->time_settings, durations)) return false;
    for (const time_alt::alternative& a : alternatives_of(info->time_settings))
        if (!time_alt::within(a, durations)) return false;
    return true;
}

bool time_type_allows_recurrence(type_info* info) {
    if (info == nullptr) return true;
    if (info->full_sizes != nullptr && !range_is_marker(info->full_sizes)) return true;
    if (info->time_settings == nullptr) return true;
    if (info->time_settings->kinds == 0) return false;
    time_alt::alternative recurring;
    recurring.head = time_alt::PRESENT;
    recurring.recurring = time_alt::PRESENT;
    return set_meets(info->time_settings, recurring);
}

bool time_value_fits_settings(time_settings* chain, value_node* value) {
    time_settings* shape = time_value_shape(value);
    if (shape == nullptr || chain == nullptr) return true;
    time_kind_set* set = nullptr;
    time_kind_set_from_settings(&set, chain);
    bool fits = set_meets(set, time_alt::from_chain(shape));
    time_kind_set_free(&set);
    return fits;
}

bool time_midnight_variant_fits(time_kind_set* set, value_node* value, uint32_t midnight, bool flip) {
    time_settings* shape = time_value_shape(value);
    if (shape == nullptr) return false;
    if (midnight == 0) {
        time_settings* time = time_settings_find_part(shape, TIME_KIND_TIME);
        if (time == nullptr) return false;
        midnight = time->settings & 0xC000;
        if (midnight == 0) return false;
    }
    if (flip) midnight = midnight == 0x4000 ? 0x8000 : 0x4000;
    time_settings probe{};
    probe.settings = midnight | TIME_KIND_UNRESTRICTED | TIME_KIND_TIME;
    probe.given = TIME_PROPERTY_MIDNIGHT;
    return set_meets(set, time_alt::from_chain(&probe));
}

void time_value_fill_difference(time_settings* lower, time_settings* upper) {
    time_settings* from = time_settings_find_part(lower, TIME_KIND_TIME);
    time_settings* to = time_settings_find_part(upper, TIME_KIND_TIME);
    if (from == nullptr || to == nullptr || !(from->settings & 0x1000) || (to->settings & 0x1000)) return;
    int32_t n = from->component_count;
    const num_value* hours = component_at(from, n - 2);
    const num_value* minutes = component_at(from, n - 1);
    if (hours == nullptr || minutes == nullptr) return;
    list_cell** tail = &to->numbers;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = new_list_cell(num_copy(hours), 0, nullptr);
    (*tail)->next = new_list_cell(num_copy(minutes), 0, nullptr);
    to->component_count += 2;
    to->settings = (to->settings & ~uint32_t(0x400 | 0x4000)) | 0x1000;
    to->given &= ~TIME_PROPERTY_MIDNIGHT;
}

bool time_value_recurrence(value_node* value, num_value** count) {
    time_settings* shape = time_value_shape(value);
    if (!is_recurring(shape)) return false;
    *count = shape->number != nullptr && !num_equal(shape->number, &num_zero) ? shape->number : nullptr;
    return true;
}

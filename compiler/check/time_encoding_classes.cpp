// The PER and OER encoding class of TIME types: when every value of a TIME type has one
// of the fixed forms of the time types (a century, a year, a calendar date, a time of
// day in local time with two fraction digits, an interval of dates ...), the type gets
// that form's class (1-53, the index of the run-time's TIME codec tables), the classes of
// its date and time parts and a representative record that carries the n of the form;
// otherwise class 0, the general character-string form.
#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"

namespace {

constexpr uint32_t DATE_BITS = 0xFC0;
constexpr uint32_t YEAR_BITS = 0xF000;
constexpr uint32_t TIME_BITS = 0x3C0;
constexpr uint32_t ZONE_BITS = 0x1C00;
constexpr uint32_t MIDNIGHT_BITS = 0xC000;

// The index of `bits` in a row, or -1.
template <size_t N>
int index_in(const uint32_t (&row)[N], uint32_t bits) {
    for (size_t i = 0; i < N; ++i)
        if (row[i] == bits) return int(i);
    return -1;
}

// Date settings in the order of the classes: C, Y, YM, YMD, YD, YW, YWD.
constexpr uint32_t class_dates[7] = {0x800, 0x80, 0x180, 0x380, 0x280, 0x480, 0x680};
// Time settings in the order of the classes: H, HM, HMS, HFn, HMFn, HMSFn.
constexpr uint32_t class_times[6] = {0x80, 0x180, 0x380, 0xC0, 0x1C0, 0x3C0};
constexpr uint32_t class_zones[3] = {0x400, 0x800, 0x1000};
// Interval forms in the order of the classes: SE of dates, times, date-times; D; SD ...;
// DE ... (Interval-type bits with SE-point bits).
constexpr uint32_t class_intervals[10] = {0xC0 | 0x200,  0xC0 | 0x400,  0xC0 | 0x800,  0x100,
                                          0x140 | 0x200, 0x140 | 0x400, 0x140 | 0x800, 0x180 | 0x200,
                                          0x180 | 0x400, 0x180 | 0x800};

// The representative n of a record's numbers: its single number, else the lower bound
// of its first range, else the smallest integer from `from` upward that is not excluded.
num_value* representative_number(const time_settings* record, int64_t from) {
    if (record->number != nullptr) return record->number;
    for (const range_cell* c = record->number_ranges; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        num_value* low = bound_number(c->lower);
        if (low != nullptr) return low;
    }
    if (record->numbers == nullptr) return nullptr;
    int64_t n = from;
    for (const list_cell* c = record->numbers; c != nullptr; c = c->next) {
        const num_value* excluded = static_cast<const num_value*>(c->item);
        if (excluded != nullptr && num_compare(excluded, num_from_int64_tmp(n)) == 0) ++n;
    }
    return num_from_int64(n);
}

// Whether two numbers of forms agree: equal, or one of them not given.
bool numbers_agree(const num_value* a, const num_value* b) {
    return a == nullptr || b == nullptr || num_equal(a, b);
}

// The classes found so far over the alternatives or values.
struct classes {
    uint16_t encoding = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    num_value* number = nullptr;
    time_settings* representative = nullptr;
};

// The class of one part of an alternative or shape, kept into `found` when it agrees
// with what was found before. False when the part has no class or disagrees.
bool classify_part(const time_settings* chain, uint32_t part_kind, uint16_t* found_class, num_value** number,
                   time_settings** representative) {
    const time_settings* part = time_settings_find_part(const_cast<time_settings*>(chain), part_kind);
    if (part == nullptr) return false;
    uint16_t c = part_kind == TIME_KIND_DATE ? date_encoding_class(part) : time_encoding_class(part);
    if (c == 0 || (*found_class != 0 && *found_class != c)) return false;
    bool numbered = part_kind == TIME_KIND_DATE ? (part->settings & 0x8000) != 0 : (part->settings & 0x40) != 0;
    num_value* n = numbered ? representative_number(part, part_kind == TIME_KIND_DATE ? 5 : 1) : nullptr;
    if (!numbers_agree(*number, n)) return false;
    *found_class = c;
    if (*number == nullptr) *number = n;
    if (*representative == nullptr) {
        *representative = time_settings_copy_one(part);
        (*representative)->next = nullptr;
    } else if (part_kind == TIME_KIND_DATE) {
        (*representative)->settings |= part->settings & YEAR_BITS;
    }
    return true;
}

// The class of one alternative or shape of a kind into `found`; false when it has none
// or disagrees with what was found.
bool classify_one(const time_settings* chain, uint32_t kind, classes* found) {
    switch (kind) {
    case TIME_KIND_DATE: {
        uint16_t c = found->encoding;
        if (!classify_part(chain, TIME_KIND_DATE, &c, &found->number, &found->representative)) return false;
        found->encoding = found->date = c;
        return true;
    }
    case TIME_KIND_TIME: {
        uint16_t c = found->encoding;
        if (!classify_part(chain, TIME_KIND_TIME, &c, &found->number, &found->representative)) return false;
        found->encoding = found->time = c;
        return true;
    }
    case TIME_KIND_DATE_TIME:
        if (found->encoding != 0 && found->encoding != 33) return false;
        if (!classify_part(chain, TIME_KIND_DATE, &found->date, &found->number, &found->representative)) return false;
        if (!classify_part(chain, TIME_KIND_TIME, &found->time, &found->number, &found->representative)) return false;
        found->encoding = 33;
        return true;
    case TIME_KIND_INTERVAL:
    case TIME_KIND_REC_INTERVAL: {
        bool needs_date = false, needs_time = false;
        uint16_t c = kind == TIME_KIND_INTERVAL ? interval_encoding_class(chain, &needs_date, &needs_time)
                                                : recurring_encoding_class(chain, &needs_date, &needs_time);
        if (c == 0 || (found->encoding != 0 && found->encoding != c)) return false;
        if (needs_date && !classify_part(chain, TIME_KIND_DATE, &found->date, &found->number, &found->representative))
            return false;
        if (needs_time && !classify_part(chain, TIME_KIND_TIME, &found->time, &found->number, &found->representative))
            return false;
        if (kind == TIME_KIND_REC_INTERVAL && found->number == nullptr && (chain->settings & 0x1000))
            found->number = representative_number(chain, 1);
        if (found->representative == nullptr) found->representative = time_settings_copy_one(chain);
        found->encoding = c;
        return true;
    }
    default:
        return false;
    }
}

// The kind of a value's shape.
uint32_t shape_kind(const time_settings* shape) {
    if (shape->settings & TIME_KIND_REC_INTERVAL) return TIME_KIND_REC_INTERVAL;
    if (shape->settings & TIME_KIND_INTERVAL) return TIME_KIND_INTERVAL;
    if ((shape->settings & TIME_KIND_DATE_TIME) || (shape->settings & TIME_KIND_DATE && shape->next != nullptr))
        return TIME_KIND_DATE_TIME;
    if (shape->settings & TIME_KIND_DATE) return TIME_KIND_DATE;
    if (shape->settings & TIME_KIND_TIME) return TIME_KIND_TIME;
    return 0;
}

// Forgets every class found.
void clear(classes* found) {
    *found = classes{};
}

} // namespace

uint16_t date_encoding_class(const time_settings* date_part) {
    if (date_part == nullptr) return 0;
    uint32_t s = date_part->settings & ~uint32_t(TIME_KIND_DATE_TIME);
    if ((s & ~(DATE_BITS | YEAR_BITS)) != TIME_KIND_DATE) return 0;
    int d = index_in(class_dates, s & DATE_BITS);
    uint32_t year = s & YEAR_BITS;
    if (d < 0 || (year != 0x1000 && year != 0x2000 && year != 0x4000 && year != 0x8000)) return 0;
    int y = year == 0x4000 || year == 0x8000 ? 1 : 0;
    return uint16_t(1 + 2 * d + y);
}

uint16_t time_encoding_class(const time_settings* time_part) {
    if (time_part == nullptr) return 0;
    uint32_t s = time_part->settings & ~uint32_t(TIME_KIND_DATE_TIME | MIDNIGHT_BITS);
    if ((s & ~(TIME_BITS | ZONE_BITS)) != TIME_KIND_TIME) return 0;
    int t = index_in(class_times, s & TIME_BITS);
    int z = index_in(class_zones, s & ZONE_BITS);
    if (t < 0 || z < 0) return 0;
    return uint16_t(15 + 3 * t + z);
}

uint16_t interval_encoding_class(const time_settings* head, bool* needs_date, bool* needs_time) {
    *needs_date = *needs_time = false;
    if (head == nullptr || (head->settings & ~uint32_t(0xFC0)) != TIME_KIND_INTERVAL) return 0;
    int form = index_in(class_intervals, head->settings & 0xFC0);
    if (form < 0) return 0;
    uint32_t point = head->settings & 0xE00;
    *needs_date = point == 0x200 || point == 0x800;
    *needs_time = point == 0x400 || point == 0x800;
    return uint16_t(34 + form);
}

uint16_t recurring_encoding_class(const time_settings* head, bool* needs_date, bool* needs_time) {
    *needs_date = *needs_time = false;
    if (head == nullptr || (head->settings & ~uint32_t(0x1FC0)) != TIME_KIND_REC_INTERVAL) return 0;
    time_settings plain = *head;
    plain.settings = (head->settings & 0xFC0) | TIME_KIND_INTERVAL;
    uint16_t c = interval_encoding_class(&plain, needs_date, needs_time);
    return c != 0 ? uint16_t(c + 10) : 0;
}

void time_encoding_class_of_type(type_node* type, const char* name) {
    type_info* info = type != nullptr ? type->info : nullptr;
    if (info == nullptr) return;
    if (info->full_sizes != nullptr && !range_is_marker(info->full_sizes)) return;
    range_cell* permitted = info->full_values != nullptr && !range_is_marker(info->full_values) ? info->full_values
                                                                                                 : nullptr;
    time_kind_set* set = info->time_settings;
    if (set == nullptr && permitted == nullptr) return;
    if (info->directives[0] & DIRECTIVE1_EXTENSIBLE) return;

    // The class of the permitted values: one class shared by the shapes of them all.
    classes values;
    bool values_classified = false;
    if (permitted != nullptr) {
        values_classified = true;
        for (range_cell* c = permitted; c != nullptr && values_classified; c = c->next) {
            if (c->flags & (RANGE_MARKER | RANGE_INTEGER)) continue;
            for (value_node* v : {c->lower, (c->flags & RANGE_IS_RANGE) ? c->upper : nullptr}) {
                if (v == nullptr) continue;
                time_settings* shape = time_value_shape(v);
                if (shape == nullptr || !classify_one(shape, shape_kind(shape), &values)) {
                    values_classified = false;
                    break;
                }
            }
        }
        if (!values_classified) clear(&values);
    }
    if (set == nullptr) {
        if (values.encoding == 0) return;
        set = info->time_settings = time_kind_set_empty();
        set->encoding_class = values.encoding;
        set->date_class = values.date;
        set->time_class = values.time;
        set->representative = values.representative;
    } else if (set->encoding_class == 0) {
        classes found;
        static const uint32_t single_kinds[] = {TIME_KIND_DATE, TIME_KIND_TIME, TIME_KIND_DATE_TIME,
                                                TIME_KIND_INTERVAL, TIME_KIND_REC_INTERVAL};
        static const int lists[] = {TIME_LIST_DATE, TIME_LIST_TIME, TIME_LIST_DATE_TIME, TIME_LIST_INTERVAL,
                                    TIME_LIST_REC_INTERVAL};
        for (int k = 0; k < 5; ++k) {
            if (set->kinds != single_kinds[k]) continue;
            bool all = set->lists[lists[k]] != nullptr;
            for (const list_cell* c = set->lists[lists[k]]; c != nullptr && all; c = c->next)
                all = classify_one(static_cast<const time_settings*>(c->item), single_kinds[k], &found);
            if (!all) clear(&found);
        }
        if (permitted != nullptr &&
            (values.encoding != found.encoding || values.date != found.date || values.time != found.time ||
             !numbers_agree(values.number, found.number) ||
             ((values.number == nullptr) != (found.number == nullptr))))
            clear(&found);
        set->encoding_class = found.encoding;
        set->date_class = found.date;
        set->time_class = found.time;
        set->representative = found.representative;
        if (set->representative != nullptr && found.number != nullptr) set->representative->number = found.number;
    }
    if (set->encoding_class == 0) return;

    // The representative record goes to code generation through the constraint list.
    if (set->representative != nullptr) {
        constraint_node* element = info->constraints;
        if (element == nullptr || element->kind != CONSTRAINT_SETTINGS || element->next != nullptr) {
            constraint_node* made = new_constraint(CONSTRAINT_SETTINGS);
            made->operand[0].settings = set->representative;
            made->next = info->constraints;
            reinterpret_cast<uint8_t*>(&made->operand[1])[0] = 1;
            info->constraints = made;
            element = made;
        }
        reinterpret_cast<uint8_t*>(&element->operand[1])[1] = 1;
    }

    // Date-times whose dates all have reduced accuracy hold no value.
    uint16_t cls = set->encoding_class;
    bool date_time_form = cls == 33 || cls == 36 || cls == 40 || cls == 43 || cls == 46 || cls == 50 || cls == 53;
    bool reduced = (set->date_class >= 1 && set->date_class <= 6) || set->date_class == 11 || set->date_class == 12;
    if (date_time_form && reduced) {
        int kind = ERROR_PLAIN;
        if (bad_values_allowed())
            kind = ERROR_AS_RELAXED_WARNING;
        else if (flag_on(flag::ztest))
            kind = ERROR_AS_WARNING;
        report_downgradable_error(kind, 0, checker.line, msg::A1246E, name != nullptr ? name : "");
        set->encoding_class = set->date_class = set->time_class = 0;
    }
}

// The records of TIME property settings and the sets of alternatives that TIME types
// admit: making, copying and freeing them, finding the parts of an alternative, telling
// whether an alternative can hold a value, comparing alternatives and adding them to a
// set by their Basic kind.
#include "compiler/check/time_kind_sets.h"

#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/time_alternatives.h"

namespace {

// The list of a set that holds alternatives of a kind (the unrestricted list for 1).
int list_of_kind(uint32_t kind) {
    switch (kind) {
    case TIME_KIND_DATE:
        return TIME_LIST_DATE;
    case TIME_KIND_TIME:
        return TIME_LIST_TIME;
    case TIME_KIND_DATE_TIME:
    case TIME_KIND_DATE_TIME | TIME_KIND_DATE:
    case TIME_KIND_DATE_TIME | TIME_KIND_TIME:
        return TIME_LIST_DATE_TIME;
    case TIME_KIND_INTERVAL:
        return TIME_LIST_INTERVAL;
    case TIME_KIND_REC_INTERVAL:
        return TIME_LIST_REC_INTERVAL;
    default:
        return -1;
    }
}

// The bit of the kinds mask that a list stands for.
constexpr uint32_t list_kind_bit[TIME_LIST_COUNT] = {
    TIME_KIND_UNRESTRICTED, TIME_KIND_DATE,     TIME_KIND_TIME,
    TIME_KIND_DATE_TIME,    TIME_KIND_INTERVAL, TIME_KIND_REC_INTERVAL,
};

// A copy of a list of numbers, each number copied.
list_cell* copy_number_list(const list_cell* list) {
    list_cell* first = nullptr;
    list_cell** tail = &first;
    for (const list_cell* c = list; c != nullptr; c = c->next) {
        list_cell* copy = new_list_cell(c->item != nullptr ? num_copy(static_cast<const num_value*>(c->item)) : nullptr,
                                        c->line, nullptr);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

// Releases the cells of a list of numbers (the numbers stay with the heap).
void free_number_list(list_cell* list) {
    while (list != nullptr) {
        list_cell* next = list->next;
        freemem(list);
        list = next;
    }
}

// Releases one record with its number list and number ranges (not the shared marker).
void free_record(time_settings* record) {
    free_number_list(record->numbers);
    for (range_cell* c = record->number_ranges; c != nullptr && !(c->flags & RANGE_MARKER);) {
        range_cell* next = c->next;
        freemem(c);
        c = next;
    }
    freemem(record);
}

} // namespace

time_settings* time_settings_new(uint32_t kind_bits) {
    time_settings* record = new_record<time_settings>();
    record->settings = kind_bits;
    return record;
}

time_kind_set* time_kind_set_empty() {
    return new_record<time_kind_set>();
}

time_kind_set* time_kind_set_full() {
    time_kind_set* set = time_kind_set_empty();
    set->kinds = 63;
    for (int list = TIME_LIST_DATE; list < TIME_LIST_COUNT; ++list)
        set->lists[list] = new_list_cell(time_settings_new(list_kind_bit[list]), 0, nullptr);
    return set;
}

time_settings* time_settings_copy_one(const time_settings* record) {
    if (record == nullptr) return nullptr;
    time_settings* copy = new_record<time_settings>();
    *copy = *record;
    copy->next = nullptr;
    copy->second_part = nullptr;
    copy->split = 0;
    if (record->number != nullptr) copy->number = num_copy(record->number);
    copy->numbers = copy_number_list(record->numbers);
    copy->number_ranges = record->number_ranges != nullptr ? range_list_resolve(record->number_ranges) : nullptr;
    return copy;
}

time_settings* time_settings_copy(const time_settings* chain) {
    time_settings* first = nullptr;
    time_settings** tail = &first;
    for (const time_settings* r = chain; r != nullptr; r = r->next) {
        time_settings* copy = time_settings_copy_one(r);
        if (r->second_part != nullptr) copy->second_part = time_settings_copy(r->second_part);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

time_settings* time_settings_find_part(time_settings* chain, uint32_t part_kind) {
    uint32_t properties = part_property_mask(part_kind);
    for (time_settings* r = chain; r != nullptr; r = r->next) {
        if (r->settings & part_kind) return r;
        if ((r->settings & ~uint32_t(TIME_KIND_UNRESTRICTED)) == 0 && (r->absent & properties) != 0) return r;
    }
    return nullptr;
}

uint32_t property_setting_mask(uint32_t property) {
    switch (property) {
    case TIME_PROPERTY_BASIC:
        return TIME_KIND_BITS;
    case TIME_PROPERTY_DATE:
        return 0xFC0;
    case TIME_PROPERTY_YEAR:
        return 0xF000;
    case TIME_PROPERTY_TIME:
        return 0x3C0;
    case TIME_PROPERTY_LOCAL_OR_UTC:
        return 0x1C00;
    case TIME_PROPERTY_INTERVAL_TYPE:
        return 0x1C0;
    case TIME_PROPERTY_SE_POINT:
        return 0xE00;
    case TIME_PROPERTY_RECURRENCE:
        return 0x1000;
    case TIME_PROPERTY_MIDNIGHT:
        return 0xC000;
    default:
        return 0;
    }
}

uint32_t part_property_mask(uint32_t part_kind) {
    switch (part_kind) {
    case TIME_KIND_DATE:
        return TIME_PROPERTY_DATE | TIME_PROPERTY_YEAR;
    case TIME_KIND_TIME:
        return TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC | TIME_PROPERTY_MIDNIGHT;
    case TIME_KIND_INTERVAL:
        return TIME_PROPERTY_INTERVAL_TYPE | TIME_PROPERTY_SE_POINT;
    case TIME_KIND_REC_INTERVAL:
        return TIME_PROPERTY_INTERVAL_TYPE | TIME_PROPERTY_SE_POINT | TIME_PROPERTY_RECURRENCE;
    default:
        return 0;
    }
}

bool time_settings_valid(time_settings* record, time_settings* chain) {
    time_settings* alternative = chain != nullptr ? chain : record;
    if (alternative == nullptr) return false;
    // Point alternatives without the part their kind needs hold no value.
    auto part_absent = [alternative](uint32_t part_kind) {
        const time_settings* part = time_settings_find_part(alternative, part_kind);
        return part != nullptr && (part->absent & ~uint32_t(TIME_PROPERTY_RECURRENCE)) != 0;
    };
    const uint32_t kind = record != nullptr ? record->settings & TIME_KIND_BITS : 0;
    if (record != nullptr && !(record->settings & TIME_KIND_UNRESTRICTED)) {
        if (kind == TIME_KIND_DATE && part_absent(TIME_KIND_DATE)) return false;
        if (kind == TIME_KIND_TIME && part_absent(TIME_KIND_TIME)) return false;
        const uint32_t point_kinds = TIME_KIND_DATE | TIME_KIND_TIME | TIME_KIND_DATE_TIME;
        if ((kind & TIME_KIND_DATE_TIME) && (kind & ~point_kinds) == 0 &&
            (part_absent(TIME_KIND_DATE) || part_absent(TIME_KIND_TIME)))
            return false;
    }
    return time_alt::kinds_of(time_alt::from_chain(alternative)) != 0;
}

bool time_settings_equal(time_settings* a, time_settings* b, int strictness) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    time_alt::alternative x = time_alt::from_chain(a);
    time_alt::alternative y = time_alt::from_chain(b);
    time_alt::normalize(x);
    time_alt::normalize(y);
    if (x == y) return true;
    if (strictness != 0) return false;
    // Strictness 0: the numbers of a need only lie among those of b.
    time_alt::alternative numbers_of_a = x;
    numbers_of_a.recurrences = y.recurrences;
    numbers_of_a.year_digits = y.year_digits;
    numbers_of_a.fraction_digits = y.fraction_digits;
    if (!(numbers_of_a == y)) return false;
    return time_alt::within(x, y);
}

time_settings* time_settings_list_add_unique(list_cell** list, time_settings* chain) {
    for (list_cell* c = *list; c != nullptr; c = c->next)
        if (time_settings_equal(chain, static_cast<time_settings*>(c->item), 0))
            return static_cast<time_settings*>(c->item);
    time_settings* copy = time_settings_copy(chain);
    for (time_settings* r = copy != nullptr ? copy->next : nullptr; r != nullptr; r = r->next)
        r->settings &= ~uint32_t(TIME_KIND_UNRESTRICTED);
    list_cell** tail = list;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = new_list_cell(copy, 0, nullptr);
    return copy;
}

void time_kind_set_add(time_kind_set** slot, time_settings* alternative) {
    if (alternative == nullptr || !time_settings_valid(alternative, nullptr)) return;
    if (*slot == nullptr) *slot = time_kind_set_empty();
    time_kind_set* set = *slot;
    uint32_t kind = alternative->settings & TIME_KIND_BITS;
    int list = (alternative->settings & TIME_KIND_UNRESTRICTED) ? TIME_LIST_UNRESTRICTED : list_of_kind(kind);
    if (list < 0) list = TIME_LIST_UNRESTRICTED;
    time_settings_list_add_unique(&set->lists[list], alternative);
    set->kinds |= list_kind_bit[list];
}

void time_kind_set_add_list(time_kind_set** slot, list_cell* alternatives) {
    for (list_cell* c = alternatives; c != nullptr; c = c->next)
        time_kind_set_add(slot, static_cast<time_settings*>(c->item));
}

void number_list_insert(const num_value* number, list_cell** slot) {
    if (number == nullptr) return;
    list_cell** link = slot;
    while (*link != nullptr) {
        const num_value* item = static_cast<const num_value*>((*link)->item);
        int order = item != nullptr ? num_compare(item, number) : -1;
        if (order == 0) return;
        if (order > 0) break;
        link = &(*link)->next;
    }
    *link = new_list_cell(const_cast<num_value*>(number), 0, *link);
}

void time_settings_free_chain(time_settings** chain) {
    time_settings* r = *chain;
    while (r != nullptr) {
        time_settings* next = r->next;
        if (r->second_part != nullptr) time_settings_free_chain(&r->second_part);
        free_record(r);
        r = next;
    }
    *chain = nullptr;
}

void time_settings_free_list(list_cell** list) {
    list_cell* c = *list;
    while (c != nullptr) {
        list_cell* next = c->next;
        time_settings* chain = static_cast<time_settings*>(c->item);
        time_settings_free_chain(&chain);
        freemem(c);
        c = next;
    }
    *list = nullptr;
}

void time_kind_set_free(time_kind_set** set) {
    if (*set == nullptr) return;
    for (list_cell*& list : (*set)->lists)
        time_settings_free_list(&list);
    freemem(*set);
    *set = nullptr;
}

void make_properties_absent(time_settings* record, uint32_t properties, uint32_t settings_to_clear) {
    record->settings &= ~settings_to_clear;
    record->absent |= properties;
    record->given &= ~properties;
    if (properties & (TIME_PROPERTY_YEAR | TIME_PROPERTY_TIME | TIME_PROPERTY_RECURRENCE)) {
        record->number = nullptr;
        record->numbers = nullptr;
        record->number_ranges = nullptr;
    }
}

time_kind_set* time_kind_set_copy(const time_kind_set* set) {
    if (set == nullptr) return nullptr;
    time_kind_set* copy = time_kind_set_empty();
    copy->kinds = set->kinds;
    for (int list = 0; list < TIME_LIST_COUNT; ++list) {
        list_cell** tail = &copy->lists[list];
        for (const list_cell* c = set->lists[list]; c != nullptr; c = c->next) {
            *tail = new_list_cell(time_settings_copy(static_cast<const time_settings*>(c->item)), 0, nullptr);
            tail = &(*tail)->next;
        }
    }
    copy->encoding_class = set->encoding_class;
    copy->date_class = set->date_class;
    copy->time_class = set->time_class;
    copy->representative = set->representative != nullptr ? time_settings_copy_one(set->representative) : nullptr;
    return copy;
}

bool time_kind_set_is_full(const time_kind_set* set) {
    if (set == nullptr || (set->kinds & 0x3E) != 0x3E) return false;
    // Every kind must be held whole by one of its alternatives or an unrestricted one.
    for (int list = TIME_LIST_DATE; list < TIME_LIST_COUNT; ++list) {
        uint32_t kind = list_kind_bit[list];
        time_alt::alternative everything = time_alt::restricted_to(time_alt::alternative{}, kind);
        bool whole = false;
        for (int from : {list, int(TIME_LIST_UNRESTRICTED)})
            for (const list_cell* c = set->lists[from]; c != nullptr && !whole; c = c->next) {
                time_alt::alternative a =
                    time_alt::restricted_to(time_alt::from_chain(static_cast<const time_settings*>(c->item)), kind);
                whole = time_alt::within(everything, a);
            }
        if (!whole) return false;
    }
    return true;
}

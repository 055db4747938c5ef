// The settings sets of TIME types: the set of property-setting alternatives that a TIME
// type admits (`time_kind_set`), grouped by Basic kind, and the elementary operations on
// alternatives (`time_settings` chains) and their records: copies, parts, validity,
// equality, adding to a set, number lists and the release of records.
//
// An alternative is a chain of part records: an interval head (kind 0x10 or 0x20), a
// date part (kind 0x2, with 0x8 in a date-time) and a time part (kind 0x4). The first
// record of an alternative that applies to values of every kind carries the
// unrestricted bit 0x1. A part record whose absent mask holds that part's properties
// says that the values have no such part.
#pragma once

#include <cstdint>

#include "compiler/ast/time_settings.h"

struct list_cell;
struct num_value;

// Property codes (the order of the property names in messages).
enum : uint32_t {
    TIME_PROPERTY_BASIC = 0x1,
    TIME_PROPERTY_DATE = 0x2,
    TIME_PROPERTY_YEAR = 0x4,
    TIME_PROPERTY_TIME = 0x8,
    TIME_PROPERTY_LOCAL_OR_UTC = 0x10,
    TIME_PROPERTY_INTERVAL_TYPE = 0x20,
    TIME_PROPERTY_SE_POINT = 0x40,
    TIME_PROPERTY_RECURRENCE = 0x80,
    TIME_PROPERTY_MIDNIGHT = 0x100,
};

// The kind bits of a settings word, and the bits of the settings of each part.
constexpr uint32_t TIME_KIND_BITS = 0x3E;
constexpr uint32_t TIME_DATE_SETTING_BITS = 0xFFC0;   // Date and Year
constexpr uint32_t TIME_TIME_SETTING_BITS = 0xDFC0;   // Time, Local-or-UTC and Midnight
constexpr uint32_t TIME_HEAD_SETTING_BITS = 0x1FC0;   // Interval-type, SE-point and Recurrence
constexpr uint32_t TIME_RECURRENCE_SETTING = 0x1000;  // Recurrence=Rn (Unlimited: n = 0)
constexpr uint32_t TIME_DURATION_ONLY = 0x100;        // Interval-type=D

// Indexes of the lists of a set, in the order of the set's record.
enum : int {
    TIME_LIST_UNRESTRICTED = 0,
    TIME_LIST_DATE = 1,
    TIME_LIST_TIME = 2,
    TIME_LIST_DATE_TIME = 3,
    TIME_LIST_INTERVAL = 4,
    TIME_LIST_REC_INTERVAL = 5,
    TIME_LIST_COUNT = 6,
};

// The settings of a TIME type: every alternative that its values may have.
struct time_kind_set {
    uint32_t kinds;                     // OR of the kinds present (1, 2, 4, 8, 16, 32)
    list_cell* lists[TIME_LIST_COUNT];  // chains of alternatives (list cells {next, item})
    uint16_t encoding_class;            // the PER and OER form of the type (0-53)
    uint16_t date_class;                // the class of its date part (1-14), or 0
    uint16_t time_class;                // the class of its time part (15-32), or 0
    time_settings* representative;      // the record that carries n of the form, or none
};

// A new zeroed record with that settings word.
time_settings* time_settings_new(uint32_t kind_bits);

// The set of every TIME value: kinds mask 63, one bare record in each kind's list and an
// empty unrestricted list.
time_kind_set* time_kind_set_full();

// A copy of the whole chain: each record with its number list copied cell by cell and
// its number ranges copied; the split byte of each copy is 0.
time_settings* time_settings_copy(const time_settings* chain);

// A copy of the record alone (its next link and second part left out).
time_settings* time_settings_copy_one(const time_settings* record);

// The first record of the chain that holds the part (2 date, 4 time, 16 interval, 32
// recurring interval): one whose settings word has the kind bit, or whose settings word
// (the unrestricted bit aside) is 0 and whose absent mask meets the part's properties;
// none otherwise.
time_settings* time_settings_find_part(time_settings* chain, uint32_t part_kind);

// The setting bits of a property (0 for a code that names none).
uint32_t property_setting_mask(uint32_t property);

// The properties of a part: 6 for 2, 280 for 4, 96 for 16, 224 for 32, 0 otherwise.
uint32_t part_property_mask(uint32_t part_kind);

// Whether the alternative that starts with the record (the chain, when given, is the
// alternative the record heads) can hold any value.
bool time_settings_valid(time_settings* record, time_settings* chain);

// Adds a copy of the alternative to the set in the slot (made when the slot is empty)
// unless it holds no value or an equal one is there.
void time_kind_set_add(time_kind_set** slot, time_settings* alternative);

// Adds each alternative of a list (cells {next, item: chain}).
void time_kind_set_add_list(time_kind_set** slot, list_cell* alternatives);

// Appends a copy of the chain to the list unless an equal chain (strictness 0) is
// there; the unrestricted bit of every record after the first is cleared first.
// Returns the equal chain found or the copy.
time_settings* time_settings_list_add_unique(list_cell** list, time_settings* chain);

// Whether two alternatives describe the same settings. With strictness 1 they must
// admit the same values; with strictness 0 the numbers that `a` allows need only lie
// among those that `b` allows (everything else the same).
bool time_settings_equal(time_settings* a, time_settings* b, int strictness);

// Inserts the integer (the record itself, not a copy) into the ascending list (cells
// {next, item: num_value}) unless an equal one is there.
void number_list_insert(const num_value* number, list_cell** slot);

// Release records, lists of chains and whole sets; each slot is set to none.
void time_settings_free_chain(time_settings** chain);
void time_settings_free_list(list_cell** list);
void time_kind_set_free(time_kind_set** set);

// Clears the settings, adds the properties to the absent mask and removes them from the
// given mask; for Year, Time or Recurrence (mask 0x8C) also drops the number, the number
// list and the number ranges.
void make_properties_absent(time_settings* record, uint32_t properties, uint32_t settings_to_clear);

// A copy of the whole set (every list copied); none for none.
time_kind_set* time_kind_set_copy(const time_kind_set* set);

// A new set without alternatives (kinds mask 0: no value).
time_kind_set* time_kind_set_empty();

// True when the set is the full set: every value of every kind.
bool time_kind_set_is_full(const time_kind_set* set);

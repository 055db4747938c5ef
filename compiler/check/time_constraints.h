// The effective constraint of TIME types and the questions asked about TIME values.
//
// A TIME type's effective constraint is a four-slot summary in its attribute record: the
// settings set (the property-setting alternatives left, `time_settings` of type_info),
// the permitted values (`full_values`: time points, durations and their ranges), the
// excluded values (`excluded_values`) and the recurrence ranges (`full_sizes`: integer
// cells for the n of Recurrence=Rn). All four none means unconstrained. This header
// combines settings sets and summaries (union, intersection, EXCEPT), filters range
// lists by settings and recurrence numbers, compares and range-checks time values by
// their shapes, and gives each TIME type its PER and OER encoding class.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct range_cell;
struct num_value;
struct value_node;
struct time_settings;
struct time_kind_set;

// --- Settings sets -------------------------------------------------------------------

// Adds to the set in the slot every alternative that a PropertySettings chain (as the
// settings parser built it) allows: the chain itself and, for the parts whose settings
// apply only to values that have the part, the alternatives without those parts.
void time_kind_set_from_settings(time_kind_set** slot, time_settings* chain);

// slot := slot ∪ set.
void time_kind_set_union(time_kind_set** slot, time_kind_set* set);

// slot := slot ∩ set; 1 when the slot still holds a value, 0 when it became empty. No
// set leaves the slot as it is; an empty slot (none) becomes a copy of the set.
int time_kind_set_intersect(time_kind_set** slot, time_kind_set* set);

// slot := slot EXCEPT set (a none slot becomes an empty set: no values come from
// settings).
void time_kind_set_subtract(time_kind_set** slot, time_kind_set* set);

// Rewrites each alternative into its normal form, drops those that hold no value and
// files each under the kind it belongs to.
void time_kind_set_normalize(time_kind_set* set);

// The set restricted to recurring intervals whose recurrence number lies in the
// recurrence ranges; none when that leaves nothing.
time_kind_set* time_settings_from_recurrence(time_kind_set* set, range_cell* recurrences);

// --- Summaries -----------------------------------------------------------------------

// target := target ∩ other over the four TIME slots.
void time_summary_intersect(type_info* target, type_info* other);

// target := target EXCEPT other over the four TIME slots.
void time_summary_except(type_info* target, type_info* other);

// target := target ∪ other over the four TIME slots: settings, permitted values and
// recurrence ranges united; a value stays excluded when both exclude it, or one excludes
// it and the other does not admit it. A none settings slot takes the other's set, even
// an empty one.
void time_summary_union(type_info* target, type_info* other);

// Appends to `out` the cells of the list whose bound values fit the settings set (keep
// 1) or do not fit them (keep 0); a range whose end at midnight the set admits only in
// the other Midnight form gets that end excluded. `strict` leaves out the Midnight
// treatment.
void time_ranges_filter_by_settings(time_kind_set* set, range_cell* list, range_cell** out, int keep, bool strict);

// Adds to `out` the overlaps of the cells of `a` with the cells of `b` written in the
// same shape.
void time_range_lists_intersect(range_cell* a, range_cell* b, range_cell** out);

// Adds to `out` copies of the cells of the list that are recurring intervals whose
// recurrence number lies in the recurrence ranges (keep 1), or of every other cell
// (keep 0).
void time_ranges_filter_by_recurrence(range_cell* list, range_cell* recurrences, range_cell** out, int keep);

// --- Time values ---------------------------------------------------------------------

// The shape of a TIME value: the value, or the first value with a shape on its chain of
// value references; a text not read yet is read first (check_time_value, with the type's
// string-type code). None for a value without a readable text.
time_settings* time_value_shape(value_node* value);

// Whether two shapes are written in the same form (`relaxed`: the time parts may differ
// in their time difference, which only an LD value carries).
bool time_shapes_match(const time_settings* a, const time_settings* b, bool relaxed);

// -1, 0 or 1 as TIME value a lies before, at or after b; C1225E when the two cannot be
// ordered.
int time_value_compare(value_node* a, value_node* b);

// True when a TimePointRange or DurationRange cell is well formed (recurrence ranges
// always are; a cell whose bounds have no shapes is not, silently); otherwise A1226E,
// A1227E or A1228E naming the type, and false.
bool time_range_check(range_cell* cell, const char* type_name);

// True when the type's settings admit durations and nothing else.
bool time_type_is_duration_only(type_node* type);

// True when the record has recurrence ranges, or no settings set, or settings that
// admit recurring intervals; false for an empty settings set.
bool time_type_allows_recurrence(type_info* info);

// True when the value's shape fits the PropertySettings chain (a value without a shape
// fits).
bool time_value_fits_settings(time_settings* chain, value_node* value);

// Whether the set admits the value's time part with a Midnight setting (Start 0x4000 or
// End 0x8000; 0: the value's own, false when it has none); `flip` asks for the other.
bool time_midnight_variant_fits(time_kind_set* set, value_node* value, uint32_t midnight, bool flip);

// When the lower bound's time part carries a time difference (LD) and the upper bound's
// does not, the upper bound takes the lower bound's difference.
void time_value_fill_difference(time_settings* lower, time_settings* upper);

// True when the TIME value is a recurring interval, with its recurrence count in
// `count` (none for an unlimited recurrence).
bool time_value_recurrence(value_node* value, num_value** count);

// --- Encoding classes ----------------------------------------------------------------

// The class of a date part (1-14), of a time part (15-32), of an interval head (34-43,
// with the parts it needs) and of a recurring interval head (44-53); 0 for none.
uint16_t date_encoding_class(const time_settings* date_part);
uint16_t time_encoding_class(const time_settings* time_part);
uint16_t interval_encoding_class(const time_settings* head, bool* needs_date, bool* needs_time);
uint16_t recurring_encoding_class(const time_settings* head, bool* needs_date, bool* needs_time);

// Computes the type's encoding class, date class and time class into its settings set,
// hands the representative record to code generation through the type's constraint
// list, and reports A1246E for date-times whose dates all have reduced accuracy.
void time_encoding_class_of_type(type_node* type, const char* name);

// The TIME constraint algebra that the effective constraints use: sets of time-settings
// alternatives united and intersected, the TIME slots of two attribute records
// intersected, TIME range lists intersected, and the duration-subtype test.
#pragma once

struct type_node;
struct type_info;
struct range_cell;
struct num_value;
struct list_cell;
struct constraint_node;
struct value_node;
struct time_kind_set; // the alternatives that a TIME type admits, by kind

// slot := slot ∪ set.
void time_kind_set_union(time_kind_set** slot, time_kind_set* set);

// slot := slot ∩ set; 1 when the slot still holds a value, 0 when it became empty.
int time_kind_set_intersect(time_kind_set** slot, time_kind_set* set);

// target := target ∩ other over the four TIME constraint slots of the records.
void time_summary_intersect(type_info* target, type_info* other);

// Adds to `out` the overlaps of the cells of `a` with the cells of `b` that are written
// in the same shape.
void time_range_lists_intersect(range_cell* a, range_cell* b, range_cell** out);

// Inserts the number into an ascending list of numbers unless an equal one is there.
void number_list_insert(num_value* number, list_cell** slot);

// True when the type's settings admit durations and nothing else.
bool time_type_is_duration_only(type_node* type);

// Adds the property settings of a SETTINGS element (kind 20) to the record's TIME
// settings.
void time_settings_into_record(type_info* info, constraint_node* element);

// -1, 0 or 1 as TIME value a lies before, at or after b (values of one time shape).
int time_value_compare(value_node* a, value_node* b);

// True when a TIME value fits the property settings of a SETTINGS element (kind 20).
bool time_value_fits_settings(value_node* value, constraint_node* element);

// True when the two TIME values are written in the same form (`relaxed` lets forms that
// differ only in their precision match).
bool time_shapes_match(value_node* a, value_node* b, bool relaxed);

// True when the TIME value is a recurring interval, with its recurrence count in
// `count` (none for an unlimited recurrence).
bool time_value_recurrence(value_node* value, num_value** count);

// True when the TIME type admits recurring intervals.
bool time_type_allows_recurrence(type_node* type);

// Checks a range of time points or durations against the TIME type (its ends of one
// form the type admits, in order); false after a message.
bool time_range_check(type_node* type, range_cell* cell, const char* name);

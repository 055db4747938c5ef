// The constraint readers of the value/type API: plain functions that read a type's run of
// constraint entries to answer questions without evaluating the constraints: SIZE and
// INTEGER bounds, the fixed length of a fixed-size BIT STRING, the TIME property settings,
// the constraints found by kind (single values, WITH COMPONENT(S), open-type type
// constraints) and a fill character inside the permitted alphabet.
//
// A constraint list starts at an index into the control table's constraint table and runs
// over consecutive entries. A list set names several lists (the constraints that enclosing
// types impose, outermost first); the readers that take one try its lists from the last.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The index that stands for "no list" and the "no bound" of an upper SIZE bound.
constexpr uint32_t IA_NO_LIST = 0xFFFFFFFFu;
constexpr uint32_t IA_NO_SIZE_BOUND = 0xFFFFFFFFu;
// The most list indexes a list set records.
constexpr uint32_t IA_LIST_SET_MAX = 20;
// Walking a list of the constraint tables stops after this many entries even when no entry
// carries the last-entry flag.
constexpr uint32_t IA_LIST_ENTRIES_MAX = 0x10000;

// A list set: `count` list indexes, outermost first (room for one entry past the limit).
struct ia_list_set {
    uint32_t count = 0;
    uint32_t lists[IA_LIST_SET_MAX + 1] = {};
};

// An INTEGER bound: the unsigned flag and the number (the bit pattern of an unsigned one).
struct ia_bound {
    uint32_t is_unsigned = 0;
    int64_t value = 0;
};

// Parts of a TIME type that time_property_settings reads.
enum : uint32_t { IA_TIME_PART_YEAR = 2, IA_TIME_PART_FRACTION = 4, IA_TIME_PART_RECURRENCE = 32 };

// Presence codes of component_constraint_lists and component_presence_entry.
enum : uint8_t { IA_PRESENCE_NONE = 0, IA_PRESENCE_ABSENT = 1, IA_PRESENCE_PRESENT = 2, IA_PRESENCE_OPTIONAL = 3 };

// --- TIME settings ---

// The setting bits of one property of a TIME type (`part`: year, fraction digits or
// recurrence), with its digit count in *out (left alone when there is none). 0 when the
// world has no TIME settings table or the type's SETTINGS do not give the property.
uint32_t time_property_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t part, uint32_t* out);
// The setting bits of the date, time-of-day and interval parts of a TIME type whose form
// the settings fix; 0 for any other type. *out gets the digit count of the part, if any.
uint32_t time_date_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out);
uint32_t time_time_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out);
uint32_t time_interval_settings(VyrGlobal* world, const ct_type_entry* type, uint32_t* out);

// --- SIZE and INTEGER bounds ---

// The fixed length in bits of a BIT STRING of kinds 1 and 2 whose SIZE constraint is one
// fixed number, or IA_NO_SIZE_BOUND.
uint32_t fixed_bit_length(VyrGlobal* world, const ct_type_entry* type);
// True when the size constraint in force on the type (the last one applied) carries an
// extension marker.
bool type_size_is_extensible(VyrGlobal* world, const ct_type_entry* type);
// The lower (upper 0) or upper (upper 1) SIZE bound that the list at `list` gives: the
// widest of its SIZE numbers; 0 (lower) or IA_NO_SIZE_BOUND (upper) without any.
uint32_t constraint_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, uint32_t list);
// The same from the type's own list (none for an unconstrained type).
uint32_t type_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper);
uint32_t list_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, uint32_t list);
// The bound of the last list of the set; the "none" value for an empty set.
uint32_t lists_size_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, const ia_list_set* set);

// One signed number of the type's width at `address`: element `upper` of a pair when
// `is_pair`, else the single number. Another width gives the 32-bit ends of the C range.
int64_t bound_value(VyrGlobal* world, const ct_type_entry* type, const void* address, uint32_t upper, bool is_pair);
// The INTEGER bound that the list at `list` gives, or the default of the type's width.
void constraint_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out, uint32_t list);
void type_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out);
// The bound of the last list of the set that gives a real one; true when one did.
bool lists_integer_bound(VyrGlobal* world, const ct_type_entry* type, uint32_t upper, ia_bound* out,
                         const ia_list_set* set);

// --- Search by kind ---

// A value that an included type of another layout gives, as value notation: `print` writes a
// value of a type as a new text (the value printer, which lies above the readers), `text`
// receives the text of the value found (null while none was printed; the caller frees it).
struct ia_converted_value {
    char* (*print)(VyrGlobal* world, const ct_type_entry* type, const void* value);
    char* text;
};

// Finds an entry of kind *kind in the list at `list` (WITH COMPONENTS full and partial
// match each other) and stores its kind and value. *value 0 asks for the first match; a
// non-zero *value asks for the match after the one whose value it is. `combine` (optional)
// gets the link of each entry read; `converted` (optional) gets the value notation text of
// a value that an included type gives. True when found.
bool constraint_find_kind(VyrGlobal* world, const ct_type_entry* type, uint32_t list, uint8_t* kind,
                          uintptr_t* value, uint8_t* combine, ia_converted_value* converted);
// The search on the type's own list; false for an unconstrained type.
bool type_find_constraint(VyrGlobal* world, const ct_type_entry* type, uint8_t kind, uintptr_t* value);
// The search on each list of the set from the last; true at the first that gives a non-zero value.
bool lists_find_constraint(VyrGlobal* world, const ct_type_entry* type, uint8_t kind, uintptr_t* value,
                           const ia_list_set* set);
// The type constraint (PDU number) of an open type that the set gives, or 0.
uintptr_t lists_type_constraint(VyrGlobal* world, const ct_type_entry* type, const ia_list_set* set);
// The number of lists of a set that the readers use (at most IA_LIST_SET_MAX); 0 for null.
uint32_t list_set_count(const ia_list_set* set);

// --- WITH COMPONENT(S) ---

// The component-table entry of component `component` in the WITH COMPONENTS list that
// starts at `entry`: its inner constraint list index, or IA_NO_LIST. *presence (optional)
// gets its presence (OPTIONAL reads as PRESENT in a CHOICE; an unnamed component of a full
// specification is ABSENT); *absent_seen is set when the component is ABSENT.
uint32_t component_presence_entry(VyrGlobal* world, const ct_type_entry* type, uint32_t component, uint32_t entry,
                                  uint8_t kind, uint8_t* presence, bool* absent_seen);
// Collects into `out` the inner constraint lists that the set's WITH COMPONENT (kind 8) or
// WITH COMPONENTS (9, 10) constraints give component `component`; returns the presence
// code that they impose (IA_PRESENCE_NONE, _ABSENT or _PRESENT).
uint8_t component_constraint_lists(VyrGlobal* world, const ct_type_entry* type, uint32_t component, uint8_t kind,
                                   const ia_list_set* set, ia_list_set* out);

// --- Fill characters ---

// Moves *character into the permitted alphabet of the type or, without one, into the one
// that the set's lists give: a character outside it becomes the first permitted character
// (the second when the first is a space). True when the character was checked.
bool permitted_fill_char(VyrGlobal* world, const ct_type_entry* type, uint32_t* character, const ia_list_set* set);
// Leaves *character when the type's alphabet holds it (or the type has none); else '0'.
void alphabet_fill_char_or_zero(VyrGlobal* world, const ct_type_entry* type, uint32_t* character);

// --- Permitted alphabet as a code list ---

// The character codes of the type's permitted alphabet in ascending order into *codes; a range
// of a packed alphabet appears as its first code, two '.' codes and its last code. False when
// the type has no alphabet, or its alphabet is the whole character set of a known-multiplier
// string type (IA5String 128, NumericString 11, PrintableString 74, VisibleString 95).
bool permitted_alphabet_codes(VyrGlobal* world, const ct_type_entry* type, std::vector<uint32_t>* codes);

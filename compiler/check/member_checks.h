// The checks of the members of types: the components of SEQUENCE, SET and CHOICE and the
// fields of information object classes, the element of SEQUENCE OF and SET OF, the named
// numbers of INTEGER, the named bits of BIT STRING and the enumerations of ENUMERATED,
// and the module-wide list of APPLICATION tags.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct component_record;
struct named_number_cell;
struct module_record;
struct constraint_node;

// Checks each member's type, DEFAULT value and the rules of X.680 and X.681 on members
// (`form` 9 SEQUENCE, 11 SET, 13 CHOICE or 23 CLASS; `name` the type's name). Returns the
// new head of the list when a relay-safe component was put in front of it, else none.
component_record* check_components(component_record* components, const char* name, int32_t form);

// Checks the element type of a SEQUENCE OF or SET OF.
void check_collection_element(type_node* type, const char* name);

// Checks the named numbers of INTEGER (form 5), the named bits of BIT STRING (6) or the
// enumerations of ENUMERATED (18): numbers, duplicates, signs and the order after "...".
void check_named_numbers(named_number_cell* list, const char* type_name, int32_t form);

// "A0006E" when a cell before `cell` holds the same number; with `renumber` the cell is
// given a free number instead. True when a duplicate was found.
bool check_duplicate_numbers(named_number_cell* list, named_number_cell* cell, bool renumber);

// Records an APPLICATION tag code in the module's list (kept sorted); a number used
// before warns "A0001W" when -1990 was given explicitly.
void note_application_tag(module_record* module, uint16_t code, const char* name);

// The words of the WITH SYNTAX phrase of a class that begins with `word`, joined with
// hyphens; none when there is none or the type is not a CLASS.
const char* syntax_phrase_name(type_node* class_type, const char* word);

// In helper-names mode a record marked POINTER loses it in both directive words, with
// the helper-mode report "POINTER" unless a local inline directive covers it.
void drop_pointer_for_helper_mode(type_info* record, constraint_node* constraint, const char* name, int32_t line);

// Clears the module lists of APPLICATION tags.
void member_checks_reset();

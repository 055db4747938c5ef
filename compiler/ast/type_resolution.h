// Type resolution: from a type node through references, selections, tags, constraints
// and the other wrapping forms to the node that defines the type, leaving a trail of
// what was passed on the way; and the look-ups that resolution and the parsers share
// (components, named numbers, selection types, distinct references).
//
// The trail is global and rewritten by every resolution (also one done inside a callee),
// so callers read it right after the resolution they care about.
#pragma once

#include <cstdint>

#include "compiler/ast/type_node.h"

struct field_name_cell;

// The information-object part of the trail: the field name or path, the object (or
// object set) and the second field of a two-step path.
struct field_trail {
    field_name_cell* field;
    value_node* object;
    field_name_cell* second_field;
};
static_assert(sizeof(field_trail) == 24, "field_trail layout");

// The node that defines the type, or none when it is undefined or circular. Clears the
// trail first; while a resolution is in progress, a resolution started from inside it
// counts as nested and records no first reference.
type_node* resolve_type(type_node* type);

// The fields of the trail of the latest resolution: the last node entered, the last
// reference passed, the first reference passed by the top-level chain, and the first
// reference passed that carries the alias mark (each none when there was none).
type_node* resolve_last_node();
type_node* resolve_last_reference();
type_node* resolve_first_reference();
type_node* resolve_first_marked_reference();

// A new pooled copy of the information-object part of the trail, or none when all three
// words are none.
field_trail* resolve_field_trail();

// Whether the latest resolution passed a constrained type whose constraint is a
// CONSTRAINED BY element (kind 12).
bool resolve_passed_constraint12();

// Sets the last-node field of the trail to none.
void resolve_clear_last_node();

// Whether a resolution is running.
bool resolution_in_progress();

// Resolves the type and returns the first constrained type met on the way whose
// constraint is a contents constraint (kind 18), found directly or inside the types of
// contained subtypes; none when there is none.
type_node* resolve_to_constrained_type(type_node* type);

// Resolution that stops at Class.&field types (form 27): such a node is its own result.
type_node* resolve_type_keep_field_types(type_node* type);

// Resolution; when it yields none, the fatal "C0119S: '%s' must be previously defined."
// with the name of the first reference passed.
type_node* resolve_type_or_die(type_node* type);

// resolve_type_or_die; when the result is not of the form, the fatal A0124S with the
// node's name when the node is a reference, else the fatal A0125S.
type_node* expect_type_form(type_node* type, type_form form);

// The type of the alternative that a selection type (identifier < Type) selects, or none
// after the error C0053E (the base does not resolve), A0247E (the base is no CHOICE) or
// A0126S (no such alternative), reported at the current line with `name` as the name
// of the selection type.
type_node* resolve_selection_type(type_node* selection, const char* name);

// When set, find_component reports A0514E for a name that only matched an extension
// addition reached through COMPONENTS OF (the component checks of the parsers set it
// around their searches).
extern bool find_component_reports_extensions;

// The component of the list named by the atom, looking into the SEQUENCE or SET types
// of COMPONENTS OF entries (whose extension additions are never answered); none when
// there is none. A null atom names nothing.
component_record* find_component(const name_atom* name, component_record* list);

// The cell of a named-number list whose entry is named by the atom, or none.
named_number_cell* find_named_number(const name_atom* name, named_number_cell* list);

// Whether a reference must stay a type of its own: following references with the
// look-through flag, tags, constrained types that only carry directives (kind 21) and
// encoding prefixes, the answer of the first reference without the look-through flag
// (its distinct flag); true at any other constrained type, false elsewhere and on a
// circular chain.
bool is_distinct_type_reference(const type_node* type);

// The address of the field, inside the chain that resolution would follow from the
// start type, that holds the target; none when the chain ends, meets a form that is not
// looked through or comes back on itself first, and none when the start is the target.
type_node** type_slot_of(type_node* start, type_node* target);

// True when the type is an open type: through references, tags, constrained types,
// dummy references and encoding prefixes it reaches an open type (form 24), or an
// ObjectClassFieldType whose class does not resolve yet or whose field is a type field
// or a variable-type value (set) field. False for anything else and on a cycle.
bool type_is_open_type(type_node* type);

// Clears the trail (run by keyword_atoms_init).
void resolution_trail_clear();

// The start-up state: trail cleared, no resolution in progress, no stop at field types,
// the constrained-type probe disarmed, the A0514E switch off.
void type_resolution_reset();

struct component_record;

// The look-ups of information object classes and objects that resolution needs to go
// through a field reference (Class.&field, object.&Field). They belong to the semantic
// analysis, which installs them at start-up (install_layer_hooks); with a slot empty a
// field reference resolves to nothing.
struct field_lookup_hooks_table {
    // The field specification that the path names among a class's fields (quietly).
    component_record* (*class_field)(const field_name_cell* path, component_record* fields);
    // The setting of an object that the path names (quietly).
    value_node* (*object_field)(const field_name_cell* path, value_node* object);
};
extern field_lookup_hooks_table field_lookup_hooks;

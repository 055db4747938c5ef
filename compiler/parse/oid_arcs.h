// The arcs of an OBJECT IDENTIFIER value as the module parser compares and prints them.
//
// An OBJECT IDENTIFIER value is a chain of component value nodes, handed around by its
// last component (the payload words are those of oid_values.h): each component has an
// identifier atom or none, the number as a value (an INTEGER value or a defined value)
// or a defined RELATIVE-OID value included in its place, and the previous component. A
// value that began with a defined OBJECT IDENTIFIER value links, through its first
// component, to that value. A named value node (the value of a valuereference, a
// forward reference once it is given a value, an imported value) leads through its first
// payload word to the value it stands for.
#pragma once

#include <vector>

#include "compiler/basic/num_value.h"

struct name_atom;
struct value_node;

struct oid_arc {
    name_atom* name; // the NameForm identifier, or none
    bool has_number; // the number is known
    num_value number;
};

// Appends the arcs of the value, first arc first. False (with what was found appended)
// when the chain could not be followed to its start: a forward reference that was never
// given a value, or a chain that comes back to itself.
bool collect_oid_arcs(value_node* oid, std::vector<oid_arc>& arcs);

// Builders of component values in the layout above, for the compiler's own values and
// for tests: a component with the identifier (none allowed) and the number (none: a
// NameForm without number), after `previous` (none for the first).
value_node* make_oid_component(name_atom* name, const num_value* number, value_node* previous);

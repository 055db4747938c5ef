// The checks of OBJECT IDENTIFIER, RELATIVE-OID and OID-IRI values: the arc rules of the
// international object identifier tree for the first three arcs (the first arc 0 to 2,
// the second 0 to 9 under itu-t and 0 to 3 under iso, letters a-z under itu-t
// recommendation), NameForm arcs given their standard numbers, RELATIVE-OID values
// spliced in, circular value definitions, and the syntax and first arcs of the text of
// OID-IRI and RELATIVE-OID-IRI values.
//
// An OBJECT IDENTIFIER or RELATIVE-OID value is either a reference (a named value node
// whose first payload word is the value it stands for) or a chain of component nodes in
// the layout of parse/oid_values.h, handed around by its last component. A component
// without a NameForm whose NumberForm is a reference to nothing is a NameForm alone: the
// value parser reads an identifier that is neither a standard name nor a defined value
// that way.
#pragma once

#include <cstdint>

struct value_node;

// Checks an OBJECT IDENTIFIER value (`module_identifier` for the identifier of a module
// or of a module named in IMPORTS; `context` names the value in messages when a
// component has no name of its own). The number of components checked (at least 1), or
// -1 when the value is wrong: a message was given, or, for a module identifier under
// -ignoreIncompleteItems, the value is incomplete and silently ignored. NameForm-only
// standard components get a NumberForm (a new value of the built-in INTEGER type).
int32_t check_oid_value(value_node* value, const char* context, bool module_identifier);

// Checks one NumberForm of an OBJECT IDENTIFIER value: 1 with the arc in `out`, -2 when
// the NumberForm is a RELATIVE-OID value (the caller splices it), -1 after a message.
// `max` is the largest arc permitted (26 for a letter arc, which runs from 1 to 26; -1
// for no bound) and `index` the component's position from 1.
int32_t check_oid_arc(value_node* number_form, int64_t max, int32_t index, const char* context, int64_t* out);

// The first two components of an OBJECT IDENTIFIER value: 1, or -1 when wrong. Each
// keeps its arc for the components after it.
int32_t check_first_arc(value_node* component);
int32_t check_second_arc(value_node* component, const char* context);

// Checks a RELATIVE-OID value: the number of components, or -1.
int32_t check_relative_oid_value(value_node* value);

// Checks one NumberForm of a RELATIVE-OID value: -2 for a RELATIVE-OID NumberForm, -1
// after "A0075E" for any other type than INTEGER; otherwise 1, or with conversion asked
// (`no_conversion` false) the arc fitted into 32 bits (with C0255W when it saturates).
int32_t check_relative_oid_arc(value_node* number_form, int32_t index, bool no_conversion);

// Checks the text of an OID-IRI value (`type_code` 35) or RELATIVE-OID-IRI value (36);
// `name` names the value in messages. The text may be rewritten: flattened to plain
// text, or rebuilt when a label of its first three arcs was taken as a misspelling.
void check_oid_iri_text(value_node* value, uint16_t type_code, const char* name);

// The first three arcs of an OID-IRI value as far as they are known (-1: unknown).
struct iri_arcs {
    int64_t arc[3];
};

// The rules of the first three arcs of an OID-IRI for a numeric arc (the number of its
// digits) and for a label (its characters as 32-bit codes): 0 when the arc is valid (its
// number stored in `arcs`, or -1 when a label leaves it unknown), non-zero when it is
// not. `index` is the arc's position from 1; arcs after the third are always valid.
int32_t check_numeric_iri_arc(int32_t index, iri_arcs* arcs, uint64_t number);
int32_t check_label_iri_arc(int32_t index, iri_arcs* arcs, const uint32_t* label, int32_t count,
                            const char** replacement);

// The number of decimal digits at the start of a text of the given length.
int32_t count_leading_digits(const char* text, int32_t length);

// The number spelled by `count` decimal digits held as 32-bit characters (the low byte
// of each counts); it saturates at the largest 64-bit unsigned value.
uint64_t iri_digits_value(const uint32_t* chars, int32_t count);

// A debugging view of the parse tree as indented text, for tests that compare what the
// parsers built with text written from the ASN.1 by hand.
//
// One node per line, children indented by two blanks more than their parent:
//
//   T ::= SEQUENCE extensible state=1 automatic      a type assignment
//     a: [0] implicit INTEGER OPTIONAL               a component: name, type, modifiers
//       constraint                                   the constraints of the type
//         range 1..10
//     ...                                            an extension marker
//     b: BOOLEAN addition v2 group-first group-last  placement of an extension addition
//
// Types: shared built-in types by their keyword (BOOLEAN, INTEGER, "OBJECT IDENTIFIER",
// ANY, EXTERNAL ...); references by their name ("Name (undefined)" while the name is a
// forward placeholder), never followed; parameterized references as "Name {Actual, ...}"
// with their instance below them ("instance ..."), DummyReferences as "dummy T" and, once
// bound, "dummy T = Actual"; tags as "[CLASS n] IMPLICIT" or "EXPLICIT" when
// written, "implicit" or "explicit" when taken from the module's default, followed by
// the tagged type; SEQUENCE, SET and CHOICE with their extensibility ("extensible",
// "extensible-implied"), non-zero extension state ("state=N") and automatic-tagging mark
// ("automatic"), then their components; "SEQUENCE OF" and "SET OF" with their element
// ("element name: type" or "element: type"); INTEGER, BIT STRING and ENUMERATED with
// their named numbers "name(number)" (a DefinedValue as "name(=reference)", an
// enumeration without number as its name alone; enumerations
// after the marker with " addition"; ENUMERATED with "extensible" as SEQUENCE).
// Component modifiers: OPTIONAL, "DEFAULT value", and the placement "addition vN",
// "group-first", "group-last", "after-second-marker". The "..." lines are derived from
// the placement flags and the extension state.
//
// Constraint elements, one per line with their operands below: "value v",
// "includes T", "range lo..hi" (MIN, MAX, "<" on an open bound), SIZE, FROM,
// "WITH COMPONENT", "WITH COMPONENTS full|partial" with "name PRESENT|ABSENT|OPTIONAL",
// "ALL EXCEPT", union, intersection, EXCEPT, parenthesised, "CONSTRAINED BY", table,
// "relation @a.b, @.c" with its table constraint, "extensible" with "root" and
// "additions", "exception" with its type and value, "type T", "CONTAINING T ENCODED BY
// v", "PATTERN v", SETTINGS, directives.
#pragma once

#include <string>

struct type_node;
struct constraint_node;
struct module_record;
struct name_atom;

// The text of a type and everything below it, starting at `indent` blanks.
std::string type_tree_text(const type_node* type, int indent = 0);

// The text of a constraint element list, starting at `indent` blanks.
std::string constraint_tree_text(const constraint_node* constraint, int indent = 0);

// "Name ::= " and the tree of the type that the typereference is bound to (the current
// binding of the atom), or "Name ::= (not a type)".
std::string type_assignment_text(const name_atom* name);

// The type assignments of a module in source order, one tree each.
std::string module_tree_text(const module_record* module);

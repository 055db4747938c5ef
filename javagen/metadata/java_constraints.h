// The constraints argument of type descriptors: the type's subtype constraints as a tree of
// constructor calls of the run-time's constraint classes (com.vyr.metadata), which the
// generated validation code and the run-time checker evaluate. Lists are combined by
// Union/Unions, Intersection/Intersections or Except; each element becomes the class of
// its kind; value ranges keep their end points and openness.
#pragma once

#include <cstdio>

struct gen_type;
struct constraint_node;
struct range_list;

// Combiner kinds of java_write_constraint_list (the element kinds whose class combines).
enum : int {
    JAVA_COMBINE_SIZE = 3,         // the list of a SIZE element (an intersection)
    JAVA_COMBINE_UNION = 8,
    JAVA_COMBINE_INTERSECTION = 9,
};

// The constraints argument of the type's descriptor, "," after it when asked. `always`
// writes the list whatever -constraints, -userconstraints and NoConstrain say (the
// constraint list of an open-type descriptor).
void java_write_type_constraints(const gen_type* type, FILE* file, bool comma, bool always);

// A list of elements up to its extension marker, combined by the combiner's class.
void java_write_constraint_list(FILE* file, const gen_type* type, constraint_node* list, int combiner);

// One element, by kind.
void java_write_constraint(FILE* file, const gen_type* type, constraint_node* element);

// The permitted characters of a FROM element: PermittedAlphabet (one row of 256
// characters), WidePermittedAlphabet (a row of a UniversalString alphabet, with its base)
// or MultiplanePermittedAlphabet (a search tree of the ranges).
void java_write_permitted_alphabet(const gen_type* type, FILE* file, const range_list* alphabet);

// The object set operand of a table constraint: "<Module>.<set>," with the module class
// (package-qualified for a set of another module), a set without a name written in
// place, "null," when the set is not known.
void java_write_object_set_ref(const gen_type* set, FILE* file);

struct at_notation;

// The relations of a component relation constraint, "," between them: "new
// ComponentRelation (" with the index of the referenced object class field, the field
// reference and 1 for an absolute AtNotation (0 for a relative one).
void java_write_component_relations(const at_notation* list, const gen_type* set, FILE* file);

// The component an AtNotation refers to: "new FieldInfoRef (" with the QName of the type
// the path starts in and the component's index, "new NestedFieldInfoRef (" with the index
// path for a component further down; "null, // problem: no parent type was found" when
// the reference was not resolved.
void java_write_field_info_ref(const at_notation* relation, FILE* file);

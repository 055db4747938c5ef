// Clearing the marks that the semantic checks leave on the syntax tree, so that each
// later pass finds every node idle.
#pragma once

struct type_node;
struct value_node;

// Clears the walk marks that the checks left on a type tree (components, elements,
// constraint operands and the objects of table constraints included).
void clear_check_marks(type_node* type);

// Clears the object marks of an information object and of the objects and types that
// its field settings reach.
void clear_object_marks(value_node* value);

// Sets the visit byte of every node of a type tree back to 0, through every link that the
// recursion walks follow: references, tags, constrained types and their contained types,
// list elements, components and alternatives, value set governors, INSTANCE OF, open,
// parameterized and dummy types, and the field types of information objects.
void clear_visit_marks(type_node* type);

// The generic walkers over type and value trees. A pass saves the four visitor
// callbacks, installs its own, walks its roots and puts the saved callbacks back; the
// walkers call the visitor for every node held in a slot and descend into the node's
// components, constraints and values unless the visitor stops them there.
#pragma once

struct type_node;
struct value_node;
struct component_record;
struct constraint_node;
struct list_cell;

// The process-wide visitor. on_type and on_value must be set while a walk runs; they
// answer non-zero to stop the walk at that node (no descent, no after-call). The
// after-calls are optional and run once the node's parts have been walked. Every
// callback gets the slot, so that it can replace the node in place.
struct walk_visitor {
    int (*on_type)(type_node** slot);
    type_node* (*after_type)(type_node** slot);
    int (*on_value)(value_node** slot);
    value_node* (*after_value)(value_node** slot);
};
extern walk_visitor walk_visitors;

// Walks the type held in the slot (nothing for an empty slot).
void walk_type(type_node** slot);
// Walks the value held in the slot (nothing for an empty slot).
void walk_value(value_node** slot);
// Walks a component list: each component's type, then its DEFAULT value.
void walk_component_list(component_record* first);
// Walks a chain of constraint elements and their operands.
void walk_constraint_list(constraint_node* first);
// Walks a list of value cells (named numbers, component values, list elements).
void walk_value_list(list_cell* first);

// An after_type callback for passes that only need their marks gone: clears the walk
// mark of the type in the slot and returns that type.
type_node* clear_type_walk_mark(type_node** slot);

// What the tree walkers read from records that the MACRO-instance and parameterized
// reference parsers own, and the services of parameter substitution and the working
// set that the walkers call. The records are not laid out in this build yet, so the
// walkers reach them only through these functions.
#pragma once

struct type_node;
struct value_node;
struct macro_instance;
struct dummy_parameter;

// The slot of the type that a MACRO instance record (payload 1 of a form-21 node) holds.
type_node** macro_instance_type_slot(macro_instance* instance);

// The name that messages print for a parameterized reference (form 29): the name held
// by its instance record.
const char* parameterized_reference_name(const type_node* reference);

// The name of a dummy parameter (payload 2 of a form-30 node).
const char* dummy_parameter_name(const dummy_parameter* dummy);

// For a value that carries a name: the slot of the information object that its
// reference record names when that record is a ValueFromObject record (kind 2), else
// none.
value_node** value_reference_object_slot(value_node* value);

// Copies the driver's current working-set flag into a parameterized instance (the
// instance word of a form-29 node).
void stamp_working_set_flag(type_node* instance);

// The type visitor of the parameter-substitution pass (the walkers compare on_type
// with it).
int parameter_reference_visitor(type_node** slot);

// The shared-instance entry of the parameterized reference that the type is (seen
// through constrained types), after clearing its "all uses agree" flag so that the
// reference gets an expansion of its own; the node reached for other types.
void* parameterized_instances_of(type_node* type);

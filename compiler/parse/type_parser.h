// The type parser as other phases call it.
#pragma once

#include <cstdint>

struct type_node;
struct name_atom;
struct name_binding;
struct module_record;

// A type at the current token followed by its constraints and directive comments.
type_node* parse_type_with_constraints();

// The TypeAssignment after its name (the current token is "::="): the type, or a class
// definition, bound to the name in the module; the binding, or none when a redefinition
// was ignored. `flag` is passed on to the binding of the name.
name_binding* parse_type_assignment(name_atom* name, int32_t flag, module_record* module);

// A value set (or object set) assignment after its name: the governing type or class,
// "::=" and the braced set; the binding, or none.
name_binding* parse_value_set_assignment(name_atom* name, int32_t flag, module_record* module);

// Parameter substitution: instantiation of the parameterized types, values and object
// sets referenced with actual parameters.
#pragma once

struct module_list_cell;
struct type_node;

// Instantiates every parameterized reference of the modules; runs with the last input
// file open and only while no error was counted.
void parameter_substitution_phase(module_list_cell* modules);

// Releases the lists of instances once the global check is done.
void release_instance_lists();

// Whether the type holds no parameterized reference without its instance and no
// DummyReference without its actual parameter (`strict`: dummy value references count
// too); the parsers then read its values at once instead of keeping their text.
bool type_is_parameter_free(type_node* type, bool strict);

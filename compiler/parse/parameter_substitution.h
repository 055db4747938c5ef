// Parameter substitution: instantiation of the parameterized types, values and object
// sets referenced with actual parameters.
#pragma once

struct module_list_cell;

// Instantiates every parameterized reference of the modules; runs with the last input
// file open and only while no error was counted.
void parameter_substitution_phase(module_list_cell* modules);

// Releases the lists of instances once the global check is done.
void release_instance_lists();

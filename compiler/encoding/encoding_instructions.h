// The XER encoding instructions of the modules.
#pragma once

struct module_list_cell;

// Gathers the encoding instructions of every module; runs with the last input file
// open and only while no error was counted.
void gather_encoding_instructions(module_list_cell* modules);

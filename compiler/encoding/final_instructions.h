// The encoding instructions in force during the global check: the final instruction set
// of each type checked, the copies made for parameterized instances and for copied
// types, and the bookkeeping of distinct instruction items around each module.
#pragma once

struct type_node;
struct module_record;
struct actual_parameter; // one actual parameter of a parameterized instance
struct dummy_parameter;

// Checks the final encoding instructions of a type; run at the end of the type check
// when encoding instructions are in use.
void check_final_instructions(type_node* type, const char* name);

// Gives an encoding-prefixed node copied for a parameterized instance its own copy of
// the instructions.
void copy_instructions_for_instance(type_node* node, actual_parameter* actuals, dummy_parameter* dummies);

// Copies the encoding instructions of a type node to its copy.
void copy_encoding_instructions(type_node* from, type_node* to);

// Forgets (or, with `free_items`, frees) the current set of distinct instruction items.
void xer_item_set_clear(bool free_items);
// Releases every saved set of instruction items.
void xer_item_sets_release();

// Walks the COMPONENTS OF expansions again once pass 2 has expanded them.
void recheck_components_of(module_record* combined);

// The closing steps of the instructions at the end of the global check.
void finish_encoding_instructions();

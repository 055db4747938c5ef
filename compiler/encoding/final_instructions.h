// The encoding instructions in force during the global check: the final instruction set
// of each type checked, the copies made for parameterized instances and for copied
// types, the TEXT rules, the DEFAULT-FOR-EMPTY values, and the bookkeeping of distinct
// instruction items around each module.
#pragma once

#include <cstdint>
#include <string>

struct type_node;
struct module_record;
struct actual_parameter; // one actual parameter of a parameterized instance
struct dummy_parameter;
struct instruction_set;
struct encoding_instruction;

// Checks the final encoding instructions of a type; run at the end of the type check
// when encoding instructions are in use.
void check_final_instructions(type_node* type, const char* name);

// The final set that code generation reads for the type (cached in its attribute
// record on first use, with the representation directives reconciled); none for a type
// without attribute record, a built-in node, or a type without instructions.
instruction_set* final_instructions_for_representation(type_node* type, const char* name);

// The type that an encoding prefix, a tag, a constraint or a reference wraps; none for
// the other forms.
type_node* wrapped_type(type_node* type);

// Makes the set the type's cached final set (the type needs an attribute record).
void set_final_instructions(type_node* type, instruction_set* set);

// Gives an encoding-prefixed node copied for a parameterized instance its own copy of
// the instructions.
void copy_instructions_for_instance(type_node* node, actual_parameter* actuals, dummy_parameter* dummies);

// Copies the encoding instructions of a type node to its copy.
void copy_encoding_instructions(type_node* from, type_node* to);

// Forgets (or, with `free_items`, frees) the current set of distinct instruction items.
void xer_item_set_clear(bool free_items);
// Releases every saved set of instruction items.
void xer_item_sets_release();
// Adds the instruction to the current list unless it is there.
void xer_item_list_add(encoding_instruction* instruction);
// Saves the current list under the shared-instance or parameterized reference and
// begins a new one.
void xer_item_list_save(type_node* type);
// Rewrites the control-section targets that name the instance (`node`) so that they
// name the type that copies it (`type`) as well.
void retarget_instance_targets(type_node* node, type_node* type);

// The TEXT rules of the type's set (`line`: where messages go, 0 for the instruction's
// own line); a failing rule reports and removes TEXT (or WHITESPACE).
void check_text(type_node* type, instruction_set* set, const char* name, int32_t line);
// The final character string of a value under a TEXT instruction (none: the value's
// own name).
std::string text_final_string(const encoding_instruction* text, const char* value_name);
// Whether the TEXT new name for the value is acceptable for the type (number and digit
// encodings, BIT STRING rules); a WHITESPACE it breaks is reported and removed.
bool text_string_conflicts(type_node* type, instruction_set* set, const encoding_instruction* text,
                           const char* value_name, const char* type_name, int32_t line);

// Parses the deferred DEFAULT-FOR-EMPTY value of the set as a value of its governing
// type; nothing when the value was read already.
void parse_default_for_empty_value(type_node* type, instruction_set* set);
// Checks the DEFAULT-FOR-EMPTY value of a final set against its governing type and the
// TEXT instructions (`name` and `line` place the messages).
void check_default_for_empty_value(type_node* type, instruction_set* set, const char* name, int32_t line);
// Gives every DEFAULT-FOR-EMPTY value of the old type the new one.
void replace_default_for_empty_type(type_node* old_type, type_node* new_type);
// Frees the cells of the DEFAULT-FOR-EMPTY values list (the values stay).
void release_default_for_empty_values();

// Walks the COMPONENTS OF expansions again once pass 2 has expanded them.
void recheck_components_of(module_record* combined);

// The closing steps of the instructions at the end of the global check.
void finish_encoding_instructions();

// Forgets the run-wide state; run at the start of every compilation.
void final_instructions_reset();

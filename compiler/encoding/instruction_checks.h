// Checks of the XER instructions in force on a type: the rules that tie each instruction
// to the types it may be applied to and to the instructions it may be combined with. A
// rule that fails reports and removes the kind from the set, so that later phases see
// only instructions that hold; rules that need settled constraints set the set's
// deferred flag.
#pragma once

#include <cstdint>

struct type_node;
struct instruction_set;

// Checks the set of the type (`type` is the occurrence's base; `parent` the containing
// SEQUENCE, SET, CHOICE, SEQUENCE OF or SET OF, or none; `name` names it in messages;
// `line` is the line that messages are placed relative to). False when the type cannot
// be resolved or its components are not yet final (an unexpanded COMPONENTS OF).
bool check_instruction_set(type_node* type, type_node* parent, instruction_set* set, const char* name,
                           int32_t line);

// The component rules of a SEQUENCE or SET (and the element and alternative rules of
// SEQUENCE OF, SET OF and CHOICE); false while a COMPONENTS OF is not expanded.
bool check_components_instructions(type_node* type, type_node* resolved, instruction_set* set, const char* name,
                                   int32_t line);

// The USE-NIL rule again on a settled SEQUENCE (pass 2; nothing without USE-NIL or with
// USE-ORDER).
void recheck_use_nil(type_node* type, type_node* resolved, instruction_set* set, const char* name, int32_t line);

// Whether values of the type are encoded as character data (with the set's
// instructions). `unconstrained` tells that a string or REAL type without constraints
// was met, whose answer is `assume`.
bool is_character_encodable(type_node* type, const instruction_set* set, bool* unconstrained, bool assume);

// The targets of instructions in ENCODING-CONTROL sections: the parser of target lists
// (TypeIdentification, BuiltInTypeIdentification, IdentifiersInContext and
// ImportedTypesIdentification), the check of qualifying information, and the
// resolution of targets against their module, completed by the gathering phase.
#pragma once

#include <cstdint>

struct encoding_instruction;
struct encoding_control_section;
struct module_record;
struct module_list_cell;
struct type_node;
struct name_atom;
struct type_identification;

// Reads the target list of the instruction (appending to its targets); the current
// token is the first target.
void parse_target_list(encoding_instruction* instruction);

// The qualifying-information rules for a target of the instruction on the type (none:
// only the rule that the kind takes qualifying information); reports and returns false
// when the qualifier does not fit. `type_text` names the type in messages.
bool check_qualifying_information(type_node* type, const encoding_instruction* instruction,
                                  const name_atom* qualifier, const char* type_text);

// Completes the resolution of the targets of a module's XER section; targets that name
// nothing are ignored with a warning.
void resolve_section_targets(encoding_control_section* section, module_list_cell* modules, module_record* module);

// The text of an identification's path without its module ("T.a.*").
const char* identification_text(const type_identification* id);

// The built-in type form of a string or time keyword atom's universal tag (form 1
// targets): the tag number, or -1 when the atom is not such a keyword.
int32_t string_keyword_tag(const name_atom* atom);

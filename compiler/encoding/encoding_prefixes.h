// Encoding control sections and encoding prefixes: the parsers that the module and type
// parsers hand over to when they meet ENCODING-CONTROL or an encoding prefix.
#pragma once

#include <cstdint>

struct name_atom;
struct module_record;
struct type_node;
struct pair_record;
struct encoding_control_section; // one ENCODING-CONTROL section of a module
struct encoding_instruction;

// The ENCODING-CONTROL sections read after the assignments ("A1033E" for a repeated
// encoding reference); entered with ENCODING-CONTROL current.
encoding_control_section* parse_encoding_control_sections();

// After "[" and an XER reference: reads the instruction, "]" and the prefixed type with
// its constraints; returns an encoding-prefixed type (form 33).
type_node* parse_xer_prefixed_type(pair_record* reference);

// After "[" and an unknown encoding reference: warns "A1140W", saves the instruction's
// position, skips to "]", reads the prefixed type; returns a form-33 node.
type_node* skip_unknown_prefixed_type(pair_record* reference);

// One instruction: in a section with its targets (`only_global_defaults_before` while
// every earlier instruction of the section was GLOBAL-DEFAULTS), else the instruction of
// a prefix. Sets the instructions-seen mark. None after a syntax error that returns.
encoding_instruction* parse_encoding_instruction(bool in_section, bool only_global_defaults_before);

// True when the name's text holds no lower-case letter (the spelling of an encoding
// reference).
bool has_no_lowercase(name_atom* name);

// Interns the keywords of the XER encoding instructions and binds TAG and XER as
// encoding references; run once per compilation after the keyword atoms.
void exer_keywords_init();

// The instructions-seen mark: set by the XER instruction parser when the specification
// holds an XER encoding instruction; the gathering phase does nothing while it is clear,
// and the local directive checks read it for ExtensibleUseType.
extern uint8_t xer_instruction_mark;

// True when the module's ENCODING-CONTROL section for XER holds the GLOBAL-DEFAULTS
// MODIFIED-ENCODINGS instruction (the module flag MODULE_MODIFIED_ENCODINGS); the local directive checks read it for
// ExerNumericBoolean.
bool module_has_modified_encodings(const module_record* module);

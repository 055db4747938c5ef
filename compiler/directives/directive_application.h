// Applying directives to the items they name: while a type is parsed, the directives
// already filed for the current definition path; for a module, the directives aimed at
// the module alone; for a value assignment or a named number, the directives aimed at
// its path. A directive applied to a type wraps the type in a constraint wrapper (form
// 3) whose element is a new directive element carrying the directive's effect.
#pragma once

#include <cstdint>

struct type_node;
struct module_record;
struct value_node;
struct directive_record;

// Applies the unapplied directives aimed at the current definition path to a type
// (also a CLASS); returns the new top of the type. DeferDecoding or ENCODABLE (one of
// them) and SuspendDecoding are applied after the others. Inside a MACRO definition
// each directive gives C0498W and none is applied; Stylesheet, DTD and XSD aimed below
// an assignment give C0820W, C0944W or C1000W and are consumed.
type_node* apply_path_directives(type_node* type);

// Applies one directive to a type: returns the new top (the type itself when the
// directive does not apply here). The record is marked applied when it took effect.
type_node* apply_directive(type_node* type, directive_record* record);

// The flag directives (PDU, NULLTERM, SHORT ...) on a word and its given word; false for
// an applied record or a directive that is no flag directive.
bool apply_flag_directive(directive_record* record, uint32_t* word, uint32_t* given);

// Applies the directives aimed at the module alone (ASN1VER and Version note the
// module's syntax while it is being parsed).
void apply_module_directives(module_record* module);

// Applies the directives aimed at the current definition path to the value node of a
// value assignment (Nickname, WorkingSet, Remove, NOVALUE, VALUE, NoSampleCode,
// SampleCode), marking them used.
void apply_value_directives(value_node* value);

// Applies the Nickname directives aimed at the current definition path (a named number,
// named bit or enumeration) to its value node.
void apply_named_number_directives(value_node* entry);

// The nickname that a Nickname directive gave a value or named number, or none.
const char* value_nickname(const value_node* value);

// Bits of value_node::flags2 that the value directives set.
enum : uint32_t {
    VALUE_DIRECTIVE_WORKING_SET = 0x4,
    VALUE_DIRECTIVE_REMOVE = 0x8,
    VALUE_DIRECTIVE_NOVALUE = 0x10,
    VALUE_DIRECTIVE_VALUE = 0x20,
    VALUE_DIRECTIVE_NO_SAMPLE_CODE = 0x80,
    VALUE_DIRECTIVE_SAMPLE_CODE = 0x100,
};

// Forgets the nicknames of values; part of directives_reset.
void value_nicknames_reset();

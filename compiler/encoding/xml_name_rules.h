// The XML names and tables of generated types as their encoding instructions decide
// them: NAME and TEXT applied to names, the XML name and namespace of a type, its
// named-value table, its wildcard namespace list and its value-text record.
#pragma once

#include <cstdint>

#include "compiler/encoding/exer_records.h"

struct gen_type;
struct value_node;
struct instruction_set;
struct uri_cell;

// The name under which the analysis works on the current type (a component or type
// reference name), or none; set by the analysis pass for each type it analyses.
extern const char* exer_current_identifier;

// The text of a character-string value used as an XML name (a pooled copy), or none for
// none.
char* xml_name_value_text(const value_node* value);
// True when the value gives an empty XML name.
bool xml_name_is_empty(const value_node* value);

// The name with the set's NAME instruction applied (by_target: the NAME and then the TEXT
// items whose qualifier set names this name); the name itself without such an item.
const char* exer_apply_name(const instruction_set* set, const char* name, bool by_target);

// The name of the contained type that a contents constraint's generated copy stands for (""
// for a built-in contained type); null for every other type.
const char* exer_contained_copy_name(const gen_type* type);

// The XML name of a type: a contained type's generated copy is named as its contained type.
const char* exer_type_xml_name(const gen_type* type, const instruction_set* set, bool use_identifier);

// The namespace entry of the type's active NAMESPACE instruction, or none.
exer_namespace_entry* exer_type_namespace(const gen_type* type);

// The simple-content table of a BOOLEAN, INTEGER, ENUMERATED or BIT STRING type with
// named values, or none when the type has none.
exer_simple_content* exer_named_values(const gen_type* type);

// The wildcard namespace list of the type's ANY-ELEMENT (restricted string) or
// ANY-ATTRIBUTES (list) instruction, or none without a namespace restriction.
exer_wildcard_list* exer_wildcard_list_of(const gen_type* type);

// True when an ANY-ATTRIBUTES wildcard with this FROM or EXCEPT list cannot match an
// attribute of a namespace that the schema uses.
bool exer_wildcard_is_safe(const uri_cell* from, const uri_cell* except, bool absent_namespace_used);

// The positions as a run of pooled position entries (merged with an equal run); count
// must be at least 1.
exer_position_entry* exer_position_run(const int32_t* positions, uint32_t count);

// The value-text record of the type (none when no field of it is set); sets the
// record's flags that follow from the same instructions.
exer_value_texts* exer_value_texts_of(gen_type* type, exer_type_record* record);

// Clears the caches of this file (part of the analysis' reset).
void xml_name_rules_reset();

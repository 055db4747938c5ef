// The E-XER parts of the type descriptors under "-exer": the XTags argument inside a
// type's Tags (instruction flags, namespace, E-XER name and the XTagsProperties of
// processing instructions, comments, namespace restrictions, USE-UNION orders and type
// identification positions), and the XML tag decoders of SET, SEQUENCE and CHOICE types,
// which map element names to component positions. They are written from the records of
// the library's E-XER analysis attached to the generated types.
#pragma once

#include <cstdio>

struct gen_type;
struct exer_content_part;

// "new XTags (" flags, namespace, name, properties ")"; nothing for a type without record.
void java_write_xtags(const gen_type* type, FILE* file);
// "new XTagsProperties (" ... ")" of the type's E-XER record.
void java_write_xtags_properties(const gen_type* type, FILE* file);
// Whether the type's XTags carry an XTagsProperties argument.
bool java_has_xtags_properties(const gen_type* type);

// The decoder of a SET (or SEQUENCE with USE-ORDER) from its element names, else "null".
void java_write_set_xtag_decoder(const gen_type* type, FILE* file);
// "new XTagDecoders(" one decoder per SEQUENCE component ")" (null for an ATTRIBUTE or
// UNTAGGED component), else "null".
void java_write_xtag_decoders(const gen_type* type, FILE* file);
// The decoder of one content part (its element or attribute names), "null" without names.
void java_write_xtag_decoder(const exer_content_part* part, FILE* file);
// The element decoder of a CHOICE or SET's own content ("null" without one) and the
// attribute decoder of a SET.
void java_write_choice_xtag_decoder(const gen_type* type, FILE* file);
void java_write_attribute_xtag_decoder(const gen_type* type, FILE* file);

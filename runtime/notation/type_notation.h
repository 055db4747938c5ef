// Type notation text: prints a type of the control table in ASN.1 type notation (its tags,
// components, named items, CLASS fields and constraints) through the world's print channel
// (vyrPrint), and whole definitions "Name ::= ..." with, on request, the definitions of every
// type they refer to by name. vyrIaToText runs these printers into a text block (operations 1
// and 2); the environment shows the text in its type view.
//
// The texts come from the control table alone, so the table must keep names. Two API slots hold
// the bookkeeping of definitions: slot 3 the types whose definitions were printed, slot 4 the
// types that printed notations referred to by name. Every printer takes an indent level n,
// printed as 2 x n blanks.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// API flag word bit 17: no tags are printed and no referenced type is noted.
constexpr uint32_t IA_TYPE_TEXT_PLAIN = 0x20000;
// Tag count that asks print_type_tags for every tag of the type.
constexpr uint32_t IA_ALL_TAGS = 0xFFFFFFFFu;

// Prints the type's definition at indent 0 with tags ("Name ::= notation\n"); when
// `with_referenced` is set, then the definitions of all types referred to by name,
// transitively. Empties slots 3 and 4 at the end. Nothing for a null world or type.
void vyrIaPrintTypeDefinition(VyrGlobal* world, const void* type, bool with_referenced);

// Prints the type notation of `type` at indent n, its tags first when `with_tags` is set.
void print_type_notation(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags);
// Prints the type notation of `type` at indent 0, with its tags unless API flag
// IA_TYPE_TEXT_PLAIN is set: operation 1 of vyrIaToText.
void print_type_text(VyrGlobal* world, const ct_type_entry* type);
// What print_type_text prints, as a new text block (freed with vyrIaFreeText); null when
// memory runs out.
char* type_notation_text(VyrGlobal* world, const ct_type_entry* type);
// Prints the constraint notation of `type` (" (0..MAX)", " (SIZE(1..8))", " (FROM(...))",
// the SETTINGS text of a TIME type); nothing for a type without constraints.
void print_constraint_notation(VyrGlobal* world, const ct_type_entry* type);
// Prints the first `limit` tags of the type (IA_ALL_TAGS: all), universal tags skipped:
// "[APPLICATION 3] EXPLICIT [1] ".
void print_type_tags(VyrGlobal* world, const ct_type_entry* type, uint32_t limit);
// Prints "Name ::= notation\n" at indent n and notes the type in slot 3; nothing for a type
// without a name and for TYPE-IDENTIFIER and ABSTRACT-SYNTAX.
void print_type_definition(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags);
// Prints the definitions of the types noted in slot 4 that slot 3 does not hold yet (the list
// grows while it is walked), at indent 0 without tags.
void print_referenced_definitions(VyrGlobal* world);
// Empties slots 3 and 4.
void clear_type_text_lists(VyrGlobal* world);

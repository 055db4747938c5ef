// Module and local directives: the directive comments that follow a module header or a
// type, read into the module record or into directive elements wrapped around the type,
// and what follows a type in the notation (constraints and directives).
#pragma once

#include <cstdint>

#include "compiler/directives/directive_state.h"

struct type_node;
struct constraint_node;
struct module_record;

// Reads what follows a type: each "(" constraint wraps the type in a constrained type,
// each directive comment in a directive wrapper; then applies the directives aimed at
// the current definition path. Returns the resulting type.
type_node* parse_type_suffix(type_node* type);

// The type wrapped in the local directive comments that follow it, one wrapper per
// comment.
type_node* attach_type_directives(type_node* type);

// One comment of local directives (entries separated by "|") read into a new directive
// element.
constraint_node* parse_local_directives(type_node* type);

// Every directive comment at the module header, read into the module record's attribute
// record: entries separated by "|", each comment up to "end of directives".
void parse_module_directive_comments(module_record* module);

// A new directive element (kind 21) for the directive application: word A the
// representation defaults (0x309409), nothing given, the made-by-application flag set.
constraint_node* new_directive_element();

// Sets (or clears) the bits in one word of a directive element and records them in the
// word's given word.
void set_element_bits(constraint_node* element, directive_word_index word, uint32_t bits, bool set);

// The OBJHANDLE variant of a built-in type that has one (EXTERNAL; under the later syntax
// also the associated-type EXTERNAL, EMBEDDED PDV and CHARACTER STRING), or none.
type_node* objhandle_variant(type_node* type);

// Re-types the values of the constraint elements (single values, both ends of value
// ranges, through ALL EXCEPT, unions, intersections, EXCEPT, parenthesised and
// extensible sets) that were typed by `old_type` to `new_type_node`: a directive wrapper
// went in between the constraint and the type.
void retarget_constraint_values(constraint_node* elements, type_node* new_type_node, type_node* old_type);

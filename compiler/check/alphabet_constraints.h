// Permitted alphabets of FROM and PATTERN constraints.
#pragma once

struct type_node;
struct constraint_node;
struct range_list;
struct permitted_alphabet;

// The permitted alphabet that a FROM element gives the type: 0 with the list in
// `ranges`, 1 when the element is not a usable alphabet (a message was given).
int permitted_alphabet_of(type_node* type, constraint_node* element, range_list** ranges, const char* name);

// Checks a PATTERN element (compiling its expression) and sets its check state.
void check_pattern_constraint(type_node* type, constraint_node* element, const char* name);

// A new permitted-alphabet record of a type whose root and full alphabets are the list.
permitted_alphabet* alphabet_record_for(range_list* ranges);

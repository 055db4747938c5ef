// Module and local directives: the directive comments that follow a module header or a
// type, read into the module record or into directive elements wrapped around the type,
// and what follows a type in the notation (constraints and directives).
#pragma once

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

// Every directive comment at the module header, read into the module record.
void parse_module_directive_comments(module_record* module);

// An empty directive element (kind 21) with its directive words cleared.
constraint_node* new_directive_element();

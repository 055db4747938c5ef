// Generation marking, contents wrappers and the deferred constraint queue: which types
// generated code needs, the kind-75 records of contents-constrained strings, and the
// queue of types whose constraints the codegen phase processes after the types are built.
#pragma once

struct type_node;
struct gen_type;
struct constraint_node;

// The kind-75 wrapper around the generated type of a contents-constrained BIT STRING or
// OCTET STRING (it takes the string's type_info over), or none when the type has no
// contents constraint.
gen_type* build_contents_wrapper(type_node* type, bool only_build);
// The kind-75 record of a type whose type_info derives from a contents-constrained
// type's: it shares that type's structure information.
gen_type* share_contents_wrapper(type_node* type);

// Queues a type and its record for the deferred constraint processing of the codegen
// phase; queue_constraint_types queues the types named inside a constraint.
void queue_constraint_work(type_node* type, gen_type* generated, const char* name);
void queue_constraint_types(constraint_node* constraint);

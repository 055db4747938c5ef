// Constraint values prepared for code generation: the codegen phase hands each
// constrained type it queued to this preparation, which attaches the values and the
// permitted-alphabet data that the generated model needs.
#pragma once

struct type_node;

// Prepares the constraint values of a queued constrained type (`owner` is the type that
// owns the constraint, `name` the type's name for messages).
void prepare_type_constraints(type_node* type, type_node* owner, const char* name);

// The category word of a type: "integer", "seqOf", a reference's name ... ("badType"
// for no type, "unknown" for a form without one).
const char* type_category_word(type_node* type);

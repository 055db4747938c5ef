// Superclass types of shareable parameterized types (-paramtypesuperclass): a
// parameterized type assignment whose formal parameters all have governors (value and
// object parameters) gets one type of its own name, a copy of its right side without the
// parts that depend on the parameters, which the classes of its instances can extend.
#pragma once

struct name_binding;
struct parameterized_assignment;
struct type_node;

// The superclass type of a parameterized type assignment as a type assignment's binding,
// or none when the assignment does not qualify or its type cannot be copied. A second call
// for the same assignment gives the first answer.
name_binding* make_param_superclass_type(parameterized_assignment* assignment);

// The type itself for forms that need no copy, a new copy of a structured type (its
// children copied), or none when a part cannot be copied (nothing of a failed copy is
// kept).
type_node* copy_shareable_type(type_node* type);

// Forgets the answers of make_param_superclass_type (the start of a run).
void java_param_superclass_reset();

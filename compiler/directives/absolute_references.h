// Resolving absolute references: the item that a written absolute reference names, and
// the target of a UseThis directive.
#pragma once

struct type_node;
struct module_assignment;

// The slot of the type that a UseThis directive element on `type` names, found in the
// assignment list; none in `target` when the reference names nothing.
void resolve_use_this_target(module_assignment* assignments, type_node* type, type_node*** target);

// The two walks that every information object check starts with: from a value to the
// object it stands for (through value references), and from a type to the object set
// node (a value set of a class) it stands for.
#pragma once

struct type_node;
struct value_node;

// The object that the value stands for: the value itself when it has no name, else the
// value its reference chain leads to (a named value leads on to its first payload word).
// None when the chain ends in nothing or comes back on itself. `*deferred` is set (and
// none given) when a value on the way is still a deferred text.
value_node* object_behind(value_node* value, bool* deferred);

// The node one step down the chain of a type: the target of a reference, the inner type
// of a tagged or constrained type, the type of a parameterized or dummy reference, the
// prefixed type of an encoding prefix and the type settled for a TypeFromObject; none for
// every other form (and when `through_references` is off, for references and the forms
// that stand for another definition: parameterized, dummy and TypeFromObject).
type_node* next_in_type_chain(type_node* type, bool through_references);

// The value set node (form 26) that the type stands for: through references, tags,
// constrained types, parameterized and dummy references, encoding prefixes and the set
// that a checked ObjectSetFromObjects stands for. None when it leads to no value set.
type_node* object_set_node(type_node* type);

// Type sharing: which generated types can use one C representation (one typedef for a
// group of types), from the UseThis directive and automatically for types without a
// name of their own; and the comparison of two types' C representations.
#pragma once

struct gen_type;
struct codegen_model;

// Comparison modes (also the naming mode while sharing runs).
enum share_mode : int {
    SHARE_USE_THIS = 1,
    SHARE_PARAMETER = 2,
    SHARE_AUTOMATIC = 4,
    SHARE_PARAMETER_INSTANCE = 5,
};

// Runs UseThis sharing ("C0567W" when the target's representation differs: the type
// keeps its own), the sharing of the instances of one parameterized definition (not
// under noparamtypesharing) and then automatic sharing (not under nosharedtypes).
void share_types(codegen_model* model);

// Whether the two types have the same C representation: same kind, directives that
// shape the representation, and (recursively) the same components, elements or named
// items. In automatic mode b must not be a defined type of its own. A type already under
// comparison is unequal, so that cycles end.
bool same_c_representation(gen_type* a, gen_type* b, int mode, bool relaxed, bool allow_inline);

// Sharing through collections: for every SET OF or SEQUENCE OF type that shares another
// one's representation, the chain of nested list types below it takes, level by level,
// the representative's corresponding element as representative, until nothing changes.
// A nested list that is a named type of its own keeps its representation.
void share_through_collections(codegen_model* model);

// Replaces every type's representative by the end of its representative chain (the
// first type on it that has no other representative); a chain that leads back to a type
// already on it ends before the repeat.
void share_types_finish(codegen_model* model);

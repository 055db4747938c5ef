// Type targets and late checks: stripping wrapper nodes, the canonical position of
// components, constraint element searches, constraints cut to their non-negative part,
// inner-subtype constraints applied once component types are resolved, and the
// temporary scope of the types that the checks create.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct constraint_node;
struct gen_type;
struct module_assignment;

// The node reached through defined-type references, tags, constraint and directive
// wrappers and encoding prefixes.
type_node* type_strip_all(type_node* type);
// The node reached through tags, wrappers and encoding prefixes (references are kept).
type_node* type_strip_wrappers(type_node* type);

// The 1-based position of component n in the tag order of a SET or CHOICE.
int32_t component_canonical_position(gen_type* type, int32_t n);

// The contents-octet length of an OBJECT IDENTIFIER (`is_oid`) or RELATIVE-OID value.
int32_t oid_value_encoded_length(value_node* value, bool is_oid);

// The first element of the kind in the list or in nested operands, or none.
constraint_node* constraint_find(constraint_node* elements, int32_t kind);

// A copy of an INTEGER constraint restricted to values from 0 upwards, or none when
// nothing is left.
constraint_node* nonnegative_constraint_part(constraint_node* element);

// Applies the inner-subtype constraints of a constrained type to its components' types
// once those are resolved.
void apply_inner_constraints(type_node* type, constraint_node* element, const char* name);

// Pops the temporary bindings of the checks' scope list; the types flagged for later use
// are appended to the assignment list, the others freed.
void scope_cleanup(module_assignment** list);

// Resolves the references, selections and field types of a type tree (`name` is the name
// used in messages).
void resolve_type_targets(type_node* type, const char* name);

// Whether a value written for `value_type` and used for `target` must be copied
// (`nested` and `depth` for the recursion into contained values).
bool value_needs_retyping(type_node* target, type_node* value_type, value_node* value, bool nested,
                          int32_t depth);

// A deep copy of the value re-targeted to the type's components.
value_node* copy_value_for_type(value_node* value, type_node* type);

struct named_number_cell;

// Gives the enumerator the largest number below its current one that no enumerator of
// the list uses.
void next_free_enumeration_number(named_number_cell* enumerators, named_number_cell* enumerator);

// Binds the type's own name (a reference's name atom) to it in a temporary binding of the
// checks' scope and lists it there, so that scope_cleanup later appends the type as a
// new type assignment; the type is marked for that (always, or under -nopdusforopentypes
// only with `mark`).
void bind_temporary_type_name(type_node* type, bool mark);

struct constraint_node;
struct encoding_oid;

// The encoding rule that the ENCODED BY value of a contents constraint names, compared
// with the object identifiers of the rules known to the compiler: none ("C0673W") for an
// unknown one; with `report`, "C0674W" for a rule whose option was not given and, under
// -designerWarnings, "C0675I" for ENCODED BY without CONTAINING.
encoding_oid* check_encoded_by(constraint_node* element, const char* name, bool report);

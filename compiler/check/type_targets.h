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

// Resolves a named value whose value is still empty as an identifier of the type: a named
// number or named bit of INTEGER or BIT STRING, an enumerator of ENUMERATED, or an
// identifier defined in exactly one alternative of a CHOICE (the value then becomes a
// CHOICE value of that alternative). True when it is not resolved (after "A0052E" when
// `report` is set).
bool resolve_identifier_value(type_node* type, type_node* value_type, value_node* value, bool report);

// The row of a keyword table that the text names: `rows` is a list of rows ending with
// none, each a list of keywords ending with none; the text is `count` characters as
// 32-bit codes. The first keyword the text equals decides; failing that, the first one
// it is a close misspelling of, after "A0238W", with `replacement` set to that keyword
// (none otherwise). -1 when none matches.
int32_t assume_misspelling(const char* const* const* rows, const uint32_t* text, int32_t count,
                           const char** replacement);

// Binds the type's own name to the type in the checks' temporary scope, so that it is a
// type assignment of its own; with `keep` the binding is kept for the later phases when
// the scope is cleaned up.
void bind_temporary_type_name(type_node* type, bool keep);

// Generation marking: which types are generated and why (the marking level kept in the
// type node's generation state: 1 needed by a PDU or value assignment, 3 a contained
// type or contents-constrained component, 4 and 6 needed by deferred and constraint
// values; 2 while a type is being visited; a lower level is stronger), the reset of the
// marks before the types are ordered, the dropping of records that nothing needs, the
// kind-75 wrapper records of contents constraints, and the queue of constrained types
// whose constraint processing the codegen phase runs once every record is built.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct constraint_node;
struct gen_type;

// Bit of value_node::flags2: the information object is referenced by an object set
// (set by mark_object_value; the codegen phase reports C0380I for objects without it).
enum : uint32_t {
    VALUE_FLAG2_OBJECT_SET_MEMBER = 1u << 20,
};

// The generation states of a type node.
enum : uint8_t {
    GENERATION_UNMARKED = 0,
    GENERATION_NEEDED = 1,    // needed by a PDU or a value assignment
    GENERATION_VISITING = 2,
    GENERATION_CONTAINED = 3, // a contained type, a contents-constrained component
    GENERATION_DEFERRED = 4,  // needed by deferred values
    GENERATION_CONSTRAINT = 6, // needed only by constraint values
};

// Marks the type and what it needs with the level (`forced`: the mark is kept even when
// nothing else needs the type; `inherit`: share the records of UseThis links).
void mark_for_generation(type_node* type, bool inherit, bool forced, int32_t level);
// Marks an information object value (through references), flags it as referenced by an
// object set, and marks the types and object sets its field settings name.
void mark_object_value(value_node* value, bool forced, int32_t level);
// Marks the types and objects that a constraint tree names.
void mark_constraint(constraint_node* constraint, bool inherit, bool forced, int32_t level);
// For a value assignment whose type is not a PDU: visits the type's components, list
// element, underlying constructed type and the contained subtypes of its constraints.
void mark_constraint_values(type_node* type);
// Clears the marks of the type and what it reaches (the generation state and the forced
// mark to 0), and gives the kind-75 records met on the way that share a contents wrapper
// but were made while it had no parts yet the wrapper's parts.
void reset_generation_marks(type_node* type, bool at_top);
// Whether a kind-75 record was made to share a wrapper that had no parts yet (since the
// last codegen reset): only then has the reset walk more to do than clear the marks.
bool shared_wrappers_wait_for_parts();
// Drops the record of a type that nothing needs, and those of its exclusive parts.
void drop_gen_type(type_node* type);
// The kind-75 wrapper around the generated type of a contents-constrained BIT STRING or
// OCTET STRING (it takes the string's type_info over; the string gets a derived one),
// or none when the type has no contents constraint.
gen_type* build_contents_wrapper(type_node* type, bool only_build);
// A kind-75 record of its own for a type whose type_info derives from that of a
// contents-constrained type: it shares that wrapper's structure information; none (the
// derivation link dropped) when there is no such type.
gen_type* share_contents_wrapper(type_node* type);
// Queues a constrained type for the deferred constraint processing of the codegen phase.
void queue_constraint_work(type_node* type, gen_type* record, const char* name);
// Forgets the records freed by the drops of the last compilation (codegen reset).
void generation_marking_reset();
// Queues the types named inside a constraint tree (contained subtypes, type constraints).
void queue_constraint_types(constraint_node* constraint);

// Recursive types: the marking of components through which a type leads back to itself
// (they get a POINTER representation, so that the generated structures stay finite),
// the check that such recursion passes through an optional component or a CHOICE with a
// way out, the expansion of COMPONENTS OF and the finiteness of DEFAULT values.
#pragma once

#include <cstdint>

struct type_node;
struct component_record;
struct value_node;
struct constraint_node;

// The first mark of the walks of a type assignment.
constexpr int32_t RECURSION_FIRST_MARK = 6;

// Bits of component_record::flags set by the walks.
enum : uint32_t {
    COMPONENT_RECURSIVE = 0x20,              // the component leads back to its own type
    COMPONENT_REPRESENTATION_BITS = 0x1FC0,  // cleared on a recursive component
    COMPONENT_SIZE_PASS_8 = 0x8,             // marks of the size-estimating passes
    COMPONENT_SIZE_PASS_16 = 0x10,
};

// True when the walk from this node reaches a node on the current path; `context` is 0
// at the top, 9 for a component of a SEQUENCE, SET or CLASS, 13 for a CHOICE
// alternative. Reports mandatory recursive components ("A0242E", "A0259E") and CHOICE
// types without a way out ("C0265E").
bool check_recursion(type_node* type, int32_t mark, int32_t context);

// check_recursion from the top (context 0) over a type whose tree clear_visit_marks has
// just cleared, after which the tree is left as clear_visit_marks would leave it: every
// visit byte the walk set in the tree goes back to 0, and nodes outside the tree keep
// theirs.
bool check_recursion_and_clear(type_node* type, int32_t mark);

// Marks the components through which the type leads back to the current path and wraps
// their types in pointer wrappers; expands COMPONENTS OF and assigns AUTOMATIC tags on the
// first visit of a structure. True when the type leads back to the path.
bool mark_recursive_components(type_node* type, int32_t mark, bool in_constraint, bool in_object,
                               bool under_pointer);

// Starts the walks of one type assignment: the memory of the nodes walked is cleared (a
// call of mark_recursive_components from the top does it too).
void begin_recursion_walks();

// A new pointer wrapper around the type: a constrained node whose directive element
// gives POINTER (marked as added automatically), carrying the type's tags.
type_node* make_pointer_wrapper(type_node* type);

// The component list with every COMPONENTS OF entry replaced by copies of the referenced
// type's root components (the list itself when it has none); none on error ("A0003E",
// "A0057E"). `form` is the form of the type being defined (9 or 11).
component_record* expand_components_of(component_record* components, int32_t form, component_record* tail,
                                       uint32_t extension_state);

// The first visit of a SEQUENCE, SET or CHOICE: COMPONENTS OF expanded into the type's
// expanded list, the automatic-tagging mark settled and AUTOMATIC tags assigned. Later
// calls do nothing.
void prepare_structured_components(type_node* type);

// True when expanding a DEFAULT value with the DEFAULT values of its missing components
// would not end.
bool default_is_infinite(value_node* value);

// The parts of mark_recursive_components that reach into constraints.
void mark_constraint_types(type_node* type, constraint_node* element, int32_t mark);
void mark_constrained_type(type_node* type, int32_t mark);

// The owner's name and the component's name joined by "%s.%s".
const char* component_path_name(const char* owner, component_record* component);

// Clears the state of the walks; run by type_checks_reset.
void recursive_types_reset();

// The generic walkers over type and value trees. A pass saves the four visitor
// callbacks, installs its own, walks its roots and puts the saved callbacks back; the
// walkers call the visitor for every node held in a slot and descend into the node's
// components, constraints and values unless the visitor stops them there.
//
// Trees are not trees: references lead back to their definitions and recursive types
// close cycles. The walkers do not guard against that themselves; a visitor stops at
// a node it has already entered (type_visit_once and value_visit_once of
// type_node.h mark nodes with the pass number, clear_type_walk_mark and
// clear_value_walk_mark take the marks away again as the walk leaves the nodes). The
// pass number in walk_mark must differ from the visit values that resolution and the
// checks put into a node while they are inside it (VISIT_* of type_node.h), or
// the value walks, which resolve types, take the marked nodes for unresolvable ones.
//
// While a walk runs, the walkers keep the position that messages print: the current
// line (current_token_line() of token_place.h, the line the compiler reports at and
// makes new records with) and current_item_name. Each walker call puts both back on every exit, so a
// callback always sees the position of the node it was given.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct component_record;
struct constraint_node;
struct list_cell;

// The process-wide visitor. on_type and on_value must be set while a walk runs; they
// answer non-zero to stop the walk at that node (no descent, no after-call). The
// after-calls are optional and run once the node's parts have been walked. Every
// callback gets the slot, so that it can replace the node in place; the walker reads
// the slot again after on_type and on_value and descends into whatever it holds then.
// A callback must not free the node it was given.
struct walk_visitor {
    int (*on_type)(type_node** slot);
    type_node* (*after_type)(type_node** slot);
    int (*on_value)(value_node** slot);
    value_node* (*after_value)(value_node** slot);
    // Optional: called for each component of a component list once its type has been
    // walked, before its DEFAULT value is.
    void (*after_component_type)(component_record* component);
};
static_assert(sizeof(walk_visitor) == 5 * sizeof(void*), "walk_visitor layout");
extern walk_visitor walk_visitors;

// The name that messages print as the item being examined: an assignment, reference,
// component or value name, or "Field #<n>" for the n-th (unnamed) component. None
// outside walks. The text stays valid until the compilation ends.
extern const char* current_item_name;

// Values of walk_context.
enum : uint16_t {
    WALK_CONTEXT_PLAIN = 0,
    WALK_CONTEXT_ELEMENT = 1,           // element of SEQUENCE OF / SET OF, CLASS after-call,
                                        // components of a COMPONENTS OF type while sharing
    WALK_CONTEXT_COMPONENTS_OF_TYPE = 2 // the type of a COMPONENTS OF entry while sharing
};
extern uint16_t walk_context;

// Set by the type-sharing walk of the second pass while it runs: COMPONENTS OF entries
// are then walked in WALK_CONTEXT_COMPONENTS_OF_TYPE.
extern uint8_t sharing_walk;

// The name of the assignment whose tree the directive phase walks, or none.
extern const char* referencing_item_name;

// Scratch state of the walkers (cleared by walk_reset):
extern uint8_t linked_plus_scope;     // helper mode: below a DLINKED-PLUS directive wrapper
extern uint8_t no_constrain_scope;    // directive phase: the constraints of a NoConstrain type
extern uint8_t constraint_scope_seen; // directive phase: the NoConstrain scan was done here
extern uint32_t helper_flags_1;       // helper mode: directive word A of the constraint list walked
extern uint32_t helper_flags_2;       // helper mode: directive word B of the constraint list walked

// Walks the type held in the slot (nothing for an empty slot).
void walk_type(type_node** slot);
// Walks the value held in the slot (nothing for an empty slot).
void walk_value(value_node** slot);
// Walks a component list: each component's type, then its DEFAULT value.
void walk_component_list(component_record* first);
// Walks a chain of constraint elements and their operands.
void walk_constraint_list(constraint_node* first);
// Walks a list of value cells (component values, list elements): the value in each
// cell's item word, in list order.
void walk_value_list(list_cell* first);

// Whether a named value is an entry of a named-number, named-bit or enumeration list:
// its payload is then the number itself. Every other named value refers to the value in
// its first payload word (or, with a reference record, to what the record names).
bool is_named_number_entry(const value_node* value);

// Follows the type through references (stopping where the chain closes a cycle),
// tags, constrained types and encoding prefixes; when a SEQUENCE OF or SET OF is
// reached, sets its linked-plus byte to 1.
void mark_linked_plus_list(type_node* type);

// An after_type callback for passes that only need their marks gone: clears the walk
// mark (visit byte) of the type in the slot and returns that type.
type_node* clear_type_walk_mark(type_node** slot);
// The same for values.
value_node* clear_value_walk_mark(value_node** slot);

struct macro_instance;
struct dummy_parameter;

// What the walkers read from records that the parsers own (MACRO instances,
// parameterized references, dummy parameters, value reference records), and the
// working-set flag that the directive phase's walk stamps on parameterized instances.
// Those records and services lie above the syntax-tree tier; their owners install these
// functions at start-up (install_layer_hooks). With a slot empty the walkers see no
// MACRO instance type and no object behind a value reference, print "" for the names,
// and stamp nothing.
struct walk_hooks_table {
    // The slot of the type that a MACRO instance record holds.
    type_node** (*macro_instance_type_slot)(macro_instance* instance);
    // The name that messages print for a parameterized reference (form 29).
    const char* (*parameterized_reference_name)(const type_node* reference);
    // The name of a dummy parameter.
    const char* (*dummy_parameter_name)(const dummy_parameter* dummy);
    // The slot of the object that a named value's reference record names, or none.
    value_node** (*value_reference_object_slot)(value_node* value);
    // Copies the current working-set flag into a parameterized instance.
    void (*stamp_working_set_flag)(type_node* instance);
};
extern walk_hooks_table walk_hooks;

// Clears the walkers' scratch state and visitor; run at the start of a compilation.
void walk_reset();

// Parameter substitution: after all modules are read, every parameterized reference gets
// an instance, a copy of its assignment's right side in which each DummyReference is
// bound to the corresponding actual parameter. The phase also reads the values and value
// sets saved as text because their type depended on dummies, detects recursive
// instantiations (a recursive type gets a TypeReference of its own), limits the nesting
// of instantiations, reports what stays unprocessed and the dummies never used, and
// records the instances of each parameterized type so that uses that agree on their
// actual parameters can share one published instance.
#pragma once

#include <cstdint>

struct actual_parameter;
struct constraint_node;
struct dummy_parameter;
struct module_assignment;
struct module_list_cell;
struct module_record;
struct name_atom;
struct parameterized_assignment;
struct type_node;
struct value_node;

// --- The phase --------------------------------------------------------------------------

// Instantiates every parameterized reference of the modules; runs with the last input
// file open and only while no error was counted. Installs its visitors into the generic
// walkers and puts the previous ones back.
void parameter_substitution_phase(module_list_cell* modules);

// The visitors of the phase (the walkers compare on_type with the first).
int parameter_reference_visitor(type_node** slot);
int substitute_value_parameters(value_node** slot);

// Walks a type that the caller holds in a variable of its own: through a slot in the
// pooled heap, since the instances made meanwhile record the slots that hold them; the
// variable gets what the slot holds afterwards.
void walk_held_type(type_node*& type);

// The name of the assignment being walked, which names a TypeReference made for a
// recursive instantiation ("DummyType" while the type of a deferred value is walked).
extern const char* instance_context_name;

// --- Copies -----------------------------------------------------------------------------

// The instance of a type: a deep copy in which each DummyReference of the dummy list is
// bound to a copy of the actual parameter at the same position. References and the
// types without parts of their own (BOOLEAN, NULL, strings, times ...) are shared, not
// copied. None gives none.
type_node* copy_type(type_node* type, actual_parameter* actuals, dummy_parameter* dummies);

// The instance of a value: deferred values are read once their type is free of dummies,
// references to defined values are shared, dummy value references are replaced by their
// actual parameter, the rest is copied by the form of its type. `expected` (or none) is
// the type the copy takes when its own type is a real type.
value_node* copy_value(value_node* value, actual_parameter* actuals, dummy_parameter* dummies,
                       type_node* expected);

// A copy of a constraint element list of the constrained type, its values, types and
// nested lists instantiated.
constraint_node* copy_constraint(constraint_node* list, actual_parameter* actuals, dummy_parameter* dummies,
                                 type_node* constrained);

// --- Dependence on parameters ---------------------------------------------------------

// Whether the type holds no parameterized reference without its instance and no
// DummyReference without its actual parameter (`strict`: no dummy value reference or
// parameterized value reference without its value either); the parsers then read its
// values at once instead of keeping their text. References are followed to their
// definitions.
bool type_is_parameter_free(type_node* type, bool strict);
// The same for a value (strictly): it holds no dummy value reference or parameterized
// value reference without its value, and no type that depends on parameters.
bool value_is_parameter_free(value_node* value);

// --- The instantiation stack ----------------------------------------------------------

// Most parameterized references that may be nested in one another while they are
// instantiated; one more is the fatal "C0458S".
constexpr int32_t INSTANTIATION_DEPTH_LIMIT = 40;

enum : int32_t {
    INSTANTIATION_TYPE = 0,
    INSTANTIATION_VALUE = 1,
};

// Pushes the reference held in the slot (a form-29 node, or a parameterized value
// reference) of the kind. The depth is checked before the stack is written: at the
// limit the fatal "C0458S" is reported at the position of the deepest reference; a kind
// other than the two is the fatal "C0459S".
void push_instantiation(int32_t kind, void** slot);
// Pops the top entry; the fatal "C0460S" when the stack is empty.
void pop_instantiation();
// The number of entries.
int32_t instantiation_depth();

// --- Shared instances -----------------------------------------------------------------

// A reference recorded in the shared-instance entry of its assignment.
struct instance_use {
    type_node** slot;          // where the form-29 node is held
    actual_parameter* actuals; // its actual parameter list
    type_node* previous;       // the node the slot held before sharing (none until then)
    instance_use* next;
};

// The shared-instance entry of a parameterized type assignment.
struct instance_entry {
    name_atom* name;
    module_record* module;
    parameterized_assignment* assignment; // whose instances word points here
    uint8_t all_uses_agree;               // cleared when a use must keep an instance of its own
    uint8_t busy;                         // instances_share_parameters runs for it
    instance_use* uses;                   // in the order they were recorded
    instance_use** uses_tail;             // where the next use goes (none before the first)
    instance_entry* next;                 // the table
};

// The table, in the order entries were made.
extern instance_entry* instance_table;

// The entry of the assignment, made on first use.
instance_entry* instance_entry_for(parameterized_assignment* assignment);

// Records the instantiated reference held in the slot in its assignment's entry (unless
// -compat v5.2noextraparamref); references to value sets and to bodies holding
// CONSTRAINED BY are not recorded and mark the entry as not shareable.
void register_instance(type_node** slot);

// Follows constrained types to a parameterized type reference and clears the "all uses
// agree" flag of its assignment's entry; the entry, or the node reached when it is no
// parameterized reference.
void* parameterized_instances_of(type_node* type);

// Whether two actual parameters match for sharing: types by types_equal, values by
// following equally named references of the same module to their values and comparing
// those by kind.
bool actual_parameters_match(actual_parameter* a, actual_parameter* b);

// Whether the recorded references of the parameterized type assignment agree on their
// actual parameters; `strict` also asks that one of them was marked by the working set.
bool instances_share_parameters(parameterized_assignment* assignment, bool strict);

// The working-set step: when the references of the parameterized type assignment in the
// cell agree, their instances are shared under a type reference named by the assignment,
// which the name and the cell are re-bound to. True when the instance was published.
bool publish_shared_instance(module_assignment* cell);

// Frees the table (the end of a compilation).
void free_instance_table();
// The driver's name for it.
void release_instance_lists();

// --- Growable arrays of triples --------------------------------------------------------

// One entry {first word, second word, list of names}.
struct name_list_cell {
    const char* name;
    name_list_cell* next;
};
struct triple_entry {
    void* first;
    void* second;
    name_list_cell* names;
};
// A growable array of triples. Its counts are 32-bit and are checked before they grow.
struct triple_array {
    uint32_t count;
    uint32_t capacity;
    triple_entry* entries;
};

// Most entries an array may hold; growing beyond is the fatal "C0122S" (out of memory)
// rather than a count that wraps.
constexpr uint32_t TRIPLE_ARRAY_LIMIT = 1u << 24;

// Appends {first, second} (the array doubles its capacity when full) and adds the name
// to the entry's list unless it is there already (none adds nothing); the entry.
triple_entry* append_triple(triple_array* array, void* first, void* second, const char* name);

// Clears the stack, the table and the state of the phase (part of parameterization_reset).
void parameter_substitution_reset();

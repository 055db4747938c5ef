// Parameterized assignments and references (X.683): the records that the parser of
// parameterized type, value set, class, object set, value and object assignments
// builds, the scopes of their dummy parameters, and the parameterized references with
// their actual parameter lists. The parser only reads and records; the substitution
// phase (parameter_substitution.h) binds the actual parameters to the dummies and makes
// the instances.
//
// Dummy references are ordinary name bindings of kind BIND_DUMMY_PARAMETER, bound while
// the right side of their assignment is read and whenever saved text of that assignment
// is read again (the input stack rebinds them from the position's dummy list). A
// reference to a parameterized assignment that is not defined yet keeps the source
// position of its actual parameters, which are read again once the assignment is known.
#pragma once

#include <cstdint>

struct constraint_node;
struct module_assignment;
struct module_record;
struct name_atom;
struct name_binding;
struct source_position;
struct type_node;
struct value_node;
struct value_reference_record;
struct dummy_parameter;
struct actual_parameter;
struct instance_entry;
struct outline_item;

// A reference met before its assignment was defined: where its actual parameter list
// starts and the node that it belongs to (a form-29 type node or a parameterized value
// reference). A cell without position holds a value queued by list_append_item (the
// item is then that value's list cell).
struct pending_reference {
    pending_reference* next;
    source_position* position;
    void* item;
};
static_assert(sizeof(pending_reference) == 24, "pending_reference layout");

// Bits of parameterized_assignment::flags.
enum : uint32_t {
    PARAMETERIZED_DEFINED = 1u << 0,           // clear in a record made by a reference before the definition
    PARAMETERIZED_FOR_IMPORTED_NAME = 1u << 1, // made for an imported name
    PARAMETERIZED_IMPORTED = 1u << 2,          // bound by an import (the A0765E test)
    PARAMETERIZED_UNDEFINED_REPORTED = 1u << 3,
    PARAMETERIZED_HOLDS_CONSTRAINED_BY = 1u << 4,     // the body holds a user-defined constraint
    PARAMETERIZED_HOLDS_PARAMETERIZED_REFS = 1u << 5, // the body holds parameterized references
    PARAMETERIZED_RECURSION_REPORTED = 1u << 6,       // C0457E was given for it
};

// A parameterized assignment. Type, value set, class and object set assignments are
// bound under BIND_PARAMETERIZED_TYPEREFERENCE and use the right side; value and object
// assignments are bound under BIND_PARAMETERIZED_VALUEREFERENCE and use the value. A
// reference placeholder (a record made by a reference before the definition) has only
// its name, kind and line, and PARAMETERIZED_DEFINED clear.
struct parameterized_assignment {
    int32_t kind; // BIND_PARAMETERIZED_TYPEREFERENCE or BIND_PARAMETERIZED_VALUEREFERENCE
    name_atom* name;
    dummy_parameter* dummies;
    type_node* governor;        // the Type before "::=" (value set and value assignments), or none
    type_node* right_side;      // the type, class or value-set node after "::=" (type kind)
    value_node* value;          // the value after "::=" (value kind), or none
    source_position* deferred;  // the saved text of a right side or value whose type depends on dummies
    module_record* module;      // the module that holds the assignment
    int32_t line;               // of the assignment (of the first reference for a placeholder)
    pending_reference* pending; // references read before the definition, oldest first
    instance_entry* instances;  // the shared-instance entry (parameter_substitution.h)
    uint32_t flags;             // PARAMETERIZED_*
    outline_item* outline;      // the outline item of the assignment, when one is built
};

// A dummy parameter of a ParameterList.
struct dummy_parameter {
    dummy_parameter* next;
    name_atom* name;
    type_node* governor;       // a Type or a class reference, or none
    source_position* position; // of the dummy's name
    parameterized_assignment* assignment;
    uint8_t used; // a DummyReference to it was made
};

// Kinds of actual_parameter.
enum : int32_t {
    ACTUAL_NOT_READ = 0, // only its position is saved
    ACTUAL_TYPE = 1,     // a Type, value set, class or object set: the type word
    ACTUAL_VALUE = 2,    // a value or object: the value word
};

// One actual parameter of a parameterized reference.
struct actual_parameter {
    actual_parameter* next;
    int32_t kind;
    type_node* type;
    value_node* value;
    source_position* position; // where its text starts
    dummy_parameter* dummies;  // the dummy list in force when it was read
    // A parameter still saved as text in the copy that an instance made of its
    // definition: the actual parameters of that instance, which the dummies named in the
    // text stand for once it is read (none elsewhere).
    actual_parameter* enclosing_actuals;
};

// The reference record (payload 4) of a parameterized value reference: a value node
// named by the reference, of the expected type, whose payload 1 the substitution fills
// with the instance. Its kind, target and position words lie where those of the other
// reference records of values do (value_reference_record of value_node.h).
enum : int32_t {
    VALUE_REFERENCE_PARAMETERIZED = 0,
};
struct parameterized_value_reference {
    int32_t kind; // VALUE_REFERENCE_PARAMETERIZED
    parameterized_assignment* assignment;
    actual_parameter* actuals;
    source_position* position;   // of the reference
    name_atom* module_reference; // the module reference written before it, or none
};
static_assert(sizeof(parameterized_value_reference) == 40, "parameterized_value_reference layout");

// The reference record of a named value (payload 4), or none.
value_reference_record* value_reference_of(const value_node* value);
// The parameterized value reference record of a value, or none when it is not one.
parameterized_value_reference* parameterized_reference_of(const value_node* value);
// The dummy parameter that a value stands for (a reference record of kind 1), or none.
dummy_parameter* dummy_of_value(const value_node* value);

// --- Compilation-wide flags (cleared by parameterization_reset) ------------------------

extern bool parameterized_assignments_present;
extern bool parameterized_references_present;
extern bool dummy_values_used; // a dummy parameter was used as a value
// (value_from_object_present, set by the reader of ValueFromObject, is the value parser's.)

// --- Assignments -------------------------------------------------------------------------

// A parameterized type, value set, class or object set assignment after its name (the
// current token is "{"): the ParameterList, an optional governing Type, "::=" and the
// right side. The binding (kind 7), or none when a redefinition is ignored
// (-ignoreRedefinedAssignments).
name_binding* parse_parameterized_type_assignment(name_atom* name, module_record* module);

// A parameterized value or object assignment after its name: ParameterList, Type, "::="
// and Value. The binding (kind 8), or none when a redefinition is ignored.
name_binding* parse_parameterized_value_assignment(name_atom* name, module_record* module);

// A new record of the kind (BIND_PARAMETERIZED_TYPEREFERENCE or ..._VALUEREFERENCE) named
// by the atom, with the module and the current line; not defined. Also the placeholder
// that an import or a reference makes.
parameterized_assignment* new_parameterized_assignment(int32_t kind, name_atom* name, module_record* module);

// --- Parameter lists and dummy scopes ------------------------------------------------

// Reads "{" Parameter, ... "}" for the assignment and binds each dummy (kind 9) in a new
// scope whose mark becomes current_dummy_mark; the dummy list, which becomes
// current_dummy_list.
dummy_parameter* parse_parameter_list(parameterized_assignment* assignment);

// A reference (form 30) to the dummy parameter that the binding (kind 9) names, made at
// the current line; the dummy is marked used.
type_node* dummy_type_reference(name_binding* dummy);

// Pops the scope down to the mark: the dummy parameter bindings are dropped, every other
// binding made meanwhile is bound again afterwards (names defined while the right side
// was read stay visible).
void end_dummy_scope(name_binding* mark);

// Binds every dummy of the list again, unless its binding is already current (saved text
// of a parameterized assignment is being read again).
void rebind_dummy_parameters(dummy_parameter* dummies);

// Error recovery that skips to the next assignment: ends the dummy-parameter scope of the
// parameterized assignment being read, when one is open, and clears the dummy context
// (current_dummy_list and current_dummy_mark of input_stack.h).
void end_open_dummy_scope();

// Every (name, binding) pair bound since the mark (none: the whole scope chain), oldest
// first, as a pooled list; the bindings stay in place.
module_assignment* collect_module_bindings(const name_binding* mark);

// "A0935E" (with the continue flag) for a value set whose only element is a contained
// subtype that is a DummyReference to a dummy without governor.
void check_dummy_object_set(constraint_node* elements);

// --- References and actual parameters -------------------------------------------------

// A parameterized type reference (form 29) of the name, with the module reference written
// before it or none; the actual parameter list at the current "{" is read, or recorded
// for later when the assignment is not defined yet.
type_node* parse_parameterized_type_reference(name_atom* name, name_atom* module_reference);

// A parameterized value (or object) reference after [module "."], at its name or at the
// "{" after the name: a value of the expected type (none allowed) named by the name,
// whose reference record holds the assignment and the actual parameters.
value_node* parse_parameterized_value_reference(name_atom* module_reference, name_atom* name,
                                                type_node* type);

// A dummy parameter used as a value: a value of the type named by the dummy whose
// reference record (kind 1) names the dummy parameter; the dummy is marked used.
value_node* dummy_value_reference(name_binding* dummy_binding, type_node* type, name_atom* name);

// For a parameterized reference (form 29) whose values are read before it is
// instantiated: the type that decides what its values look like (the right-hand type of
// its assignment, or a value parameter's governor), or none.
type_node* parameterized_value_governor(type_node* reference);

// Reads the actual parameter list of a reference (a form-29 node or a parameterized value
// reference) at the current "{": with the assignment's dummies when it is defined,
// otherwise every parameter as saved text and the position recorded in its pending list.
void read_actual_parameters(name_binding* binding, void* node);

// Reads "{" ActualParameter, ... "}": one parameter per dummy (none: until "}", each
// saved as text), reusing the cells of `list` (an existing cell must not be read
// already, else the fatal "C0414S"). The list.
actual_parameter* parse_actual_parameter_list(actual_parameter* list, dummy_parameter* dummies);

// Appends a cell {next, no position, item} to the pending list of the record (a value
// read before the parameterized type it waits for was defined); the cell.
pending_reference* list_append_item(void* item, parameterized_assignment* record);

// checkfwd: the placeholder that an import of a module not read yet made takes the
// fields of the exporting module's record (its pending references are then read again).
void link_parameterized_placeholder(parameterized_assignment* placeholder,
                                    parameterized_assignment* definition);

// A reference read the name of an import as parameterized (the import named it without
// "{}"): the record it made stands for the import's placeholder type until checkfwd.
void note_parameterized_import(type_node* imported_placeholder, parameterized_assignment* record);

// checkfwd: a module imported a parameterized type by a name written without "{}" from a
// module not read yet, and references read it as parameterized: the records that those
// references made for the import's placeholder type take the definition's fields.
void link_parameterized_import(type_node* imported_placeholder, parameterized_assignment* definition);

// Re-reads the actual parameter lists of the references recorded before the assignment
// was defined (values queued by list_append_item go to complete_deferred_reference);
// the list is emptied.
void reread_pending_references(parameterized_assignment* record);

// --- Comparing actual parameter lists -------------------------------------------------

// Whether two lists have the same length and pairwise the same kind (never 0) and equal
// contents (types_equal_for_parameters, values_equal_for_parameters).
bool actual_parameters_equal(actual_parameter* a, actual_parameter* b);
// Types followed through instantiated references and bound dummies, then the same node or
// of the same form and equal by that form.
bool types_equal_for_parameters(type_node* a, type_node* b);
// Values followed through parameterized and dummy references, then the same node, or of
// equal types and the same name, or (unnamed) equal BOOLEAN, INTEGER, ENUMERATED or NULL.
bool values_equal_for_parameters(value_node* a, value_node* b);

// --- State ------------------------------------------------------------------------------

// Clears the dummy context, the set-aside bindings, the flags, and the instantiation
// stack and shared-instance table of the substitution; run by compiler_init.
void parameterization_reset();

// The name that messages print for a parameterized reference (form 29): the name of its
// parameterized assignment ("" without one).
const char* parameterized_reference_name(const type_node* reference);

// The name of a dummy parameter (payload 2 of a form-30 node), "" without one.
const char* dummy_parameter_name(const dummy_parameter* dummy);

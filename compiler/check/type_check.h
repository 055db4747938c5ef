// The per-type semantic check, dispatched by type form: resolves the type, checks it
// and its parts, and leaves the type's attribute record with its effective constraint.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct component_record;

// Checks the type (`name` is the name used in messages, `top_level` set for a whole type
// assignment). Returns the type's attribute record, or none when the check fails.
type_info* check_type(type_node* type, const char* name, bool top_level);

// Checks the type a value is written with (a reference after skipping its aliases) and
// returns the node checked.
type_node* check_value_type(type_node* type);

// Checks the types that the COMPONENTS OF entries of a written component list name.
void check_component_types(component_record* components);

// Gives a reference node its resolved type and an attribute record derived from the
// referenced one.
void derive_reference_info(type_node* reference, type_info* referenced);

// Derives the record of a wrapper node (dummy-parameter reference, parameterized
// instance) from its source record, keeping the link to it, the extensible bit and the
// table-constraint link.
type_info* derive_wrapped_info(type_info* info, type_node* type);

// Checks the user-function link of the attribute record of a type that is not a
// reference.
void check_user_function_link(type_node* type, bool flag);

// Re-derives the directive-dependent attributes of a reference's record (HelperMacro and
// user functions); "C0042E" for a directive of the wrong type.
void refresh_directive_attributes(type_node* type);

// The run-wide context of the type checks. check_type saves it on entry and puts it
// back on exit; the counters are 32-bit so that a large specification cannot wrap them.
struct type_check_context {
    type_node* enclosing;      // the type node of the enclosing assignment
    const char* element_name;  // the element name of the enclosing SEQUENCE OF or SET OF
    const char* family_name;   // the family name of the parameterized instance expanded
    uint32_t nesting_depth;    // of SEQUENCE, SET and CHOICE types
    int32_t object_set_marker; // 1: a set written as a type holds objects; 2: reported next
    bool top_level;            // a whole type assignment is checked (no reference shortcut)
    bool relation_mark;        // set by the component relation checks
    bool instance_relation;    // an actual parameter is constrained by a component relation
    bool directive_wrapper;    // below a directive wrapper (bit 0x100 of its second word)
    bool member_flag;          // bit 26 of the member or COMPONENTS OF entry being checked
    bool user_constraint_mark; // a run-wide mark of the constraint checks
    uint32_t constrained_depth; // constrained types (not directive elements) being checked
    uint32_t inside_set;        // SET types being checked
    uint32_t optional_members;  // OPTIONAL members whose types are being checked
};
extern type_check_context type_checks;

// The counter of failed checks: grows by one each time a nested check fails, so that the
// global check knows to run again.
extern uint32_t type_check_failures;

// The constructed types (SEQUENCE, SET, CHOICE, SEQUENCE OF, SET OF) being checked,
// innermost last: the innermost one (none when the stack is empty).
type_node* innermost_constructed_type();

// The constructed type `levels_up` entries out from the innermost one (0: the innermost),
// continuing into the stacks that ENCODABLE and DeferDecoding wrappers set aside for the
// checks inside them; none beyond the outermost. `*set_aside`, when given, tells whether
// the entry lies outside the innermost such wrapper, and `*wrapper_name`, when given, the
// name of the type that wrapper was checked for (none when it lies inside).
type_node* constructed_type_at(uint32_t levels_up, bool* set_aside, const char** wrapper_name = nullptr);

// The deepest nesting of check_type calls; deeper types end the compilation with
// "C0299S" rather than overrun the stack.
constexpr uint32_t TYPE_CHECK_DEPTH_LIMIT = 2048;

// Bits of type_node::flags that the type checks read and set.
enum : uint32_t {
    TYPE_FLAG_VALUE_TYPE = 1u << 3,    // the type a value is written with (check_value_type)
    TYPE_FLAG_KEEP_CANDIDATE = 1u << 5, // a reference kept as a PDU candidate
    TYPE_FLAG_SKIPPED_ALIAS = 1u << 8,  // a reference skipped by check_value_type
    TYPE_FLAG_UNDEFINED_REFERENCE = 1u << 28, // referenced but not defined (reported once)
};
// Bits of type_node::flags2.
enum : uint32_t {
    TYPE_FLAG2_RELATION = 0x800,       // copied into the record's relation word (0x100)
    TYPE_FLAG2_GENERATED = 0x1000,     // made by the checks (ENCODABLE wrappers, helper copies)
    TYPE_FLAG2_MARKED_LAST = 0x2000,   // sets TYPE_ATTR3_MARKED in the record
    TYPE_FLAG2_ENCODABLE_WRAPPER = 0x4000,
    TYPE_FLAG2_NEEDS_NAME = 0x8000,    // a generated reference that the naming pass names
    TYPE_FLAG2_RECURSION_WALK = 0x10000, // check_recursion is inside the node
    TYPE_FLAG2_MARKING_WALK = 0x20000,   // mark_recursive_components is inside the node
    TYPE_FLAG2_COMPONENTS_PREPARED = 0x40000, // the COMPONENTS OF expansion has run on the node
};

// Clears the type checks' run-wide state; run by semantic_reset.
void type_checks_reset();

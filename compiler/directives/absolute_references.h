// Resolving absolute references: given a written absolute reference (a definition path
// such as `Module.PDU.body.*.code`), the type, component, value or object it names. The
// encoding-instruction passes, the naming pass and the listings resolve the targets of
// their directives with path_resolve; the UseThis directive finds the type it shares
// with resolve_use_this_target.
//
// A user-defined constraint's parameters are addressed by steps named `$n:m`: n the
// constraint's number on its type (number_user_constraints) and m the parameter's
// 1-based position.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct module_record;
struct module_assignment;
struct component_record;
struct constraint_node;
struct def_path;
struct path_step;
struct directive_record;
struct actual_parameter;
struct user_constraint_parameter;

// Flags of path_resolve.
enum : uint32_t {
    RESOLVE_FOLLOW_USE_THIS = 0x2,     // the type reached after following UseThis directives
    RESOLVE_ITEM = 0x4,                // the item reached (also a reference node)
    RESOLVE_THROUGH_REFERENCES = 0x8,  // pass defined-type references not marked as expanded
    RESOLVE_ANY_ITEM = 0x10,           // values, objects, parameterized assignments, class fields
};

// What path_resolve reached: a type, or a value (a value assignment, an object, a named
// number).
struct resolved_item {
    type_node* type;
    value_node* value;
    type_node** slot; // where the type is held, when the resolution knows it
};

// True when the path names an item; the item in `out` (when given) as the flags say:
// with RESOLVE_FOLLOW_USE_THIS the type after its UseThis targets, with RESOLVE_ITEM or
// RESOLVE_ANY_ITEM the item reached, otherwise the type of the assignment named by the
// first step.
bool path_resolve(const def_path* path, resolved_item* out, uint32_t flags);

// path_resolve without a result.
bool path_resolvable(const def_path* path, uint32_t flags);

// path_resolve in a known module (none gives false).
bool path_resolve_in_module(const def_path* path, resolved_item* out, uint32_t flags, module_record* module);

// The slot of the type that a UseThis directive element on `type` (a constraint wrapper
// whose element gives UseThis) names, found among the assignments; none in `target`
// when the reference names nothing.
void resolve_use_this_target(module_assignment* assignments, type_node* type, type_node*** target);

// The slot of the type of the component that the step names among the components
// (numbered from 1; COMPONENTS OF entries searched), or none. A name step written
// without "&" that matches a field name with "&" takes the field's name; a match inside
// a COMPONENTS OF entry reached without the entry's position gets a number step with it
// inserted in front of the step. The step moves on to the step that matched.
type_node** component_by_step(component_record* components, path_step** step);

// The value of the n-th single-value element of an element tree, counting in order
// (unions and extensible sets are entered); `counter` counts the elements seen.
value_node* value_set_member(constraint_node* elements, int32_t n, int32_t* counter);

// For an information object whose class resolves to a CLASS: the slot of the type of its
// type-field setting that the step names, or none.
type_node** object_type_field(value_node* object, const path_step* step);

// A number step selects a member of the value set (value_set_member); the step after it
// names a type field of that object (object_type_field). The step moves past the number.
type_node** value_set_object_field(type_node* value_set, path_step** step);

// The slot of the m-th parameter's type of a user-defined constraint (a value's type,
// or the type of a single-form parameter); when that type is a reference and the path
// goes on, the referenced type's slot. None when there is no such parameter.
type_node** user_constraint_parameter_slot(user_constraint_parameter* parameters, int32_t m, bool path_goes_on);

// Numbers the user-defined constraints of the constraint wrappers of a type and of the
// types it is built from (through tags and references), the innermost 1 and the
// outermost the highest; numbering stops at a constraint that has a number already, and
// goes on from it.
void number_user_constraints(type_node* type);

// The type itself, or, when it carries (through tags, encoding prefixes and constraint
// wrappers) a directive element with a resolved UseThis target, that target's type,
// repeatedly.
type_node* follow_use_this(type_node* type);

// The actual parameter that a parameterized instance (form 29) supplies for a dummy
// (form 30), or none.
actual_parameter* instance_actual_for(type_node* instance, type_node* dummy);

// Whether a UseThis record that names a parameterized assignment may be applied to the
// type: through constraint wrappers the type must be a reference to an instance of that
// assignment. Otherwise, with a directive, "C0592W" naming the directive's target and
// the assignment, and the directive is marked not applied.
bool use_this_applicable(type_node* type, const directive_record* use_this, directive_record* directive);

// Forgets the cached UseThis targets of parameterized assignments; part of
// directives_reset.
void use_this_cache_reset();

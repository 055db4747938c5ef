// The checks of the constraint elements of a constrained type. Each element is checked
// against the type it constrains, with the rules of its element kind, and at the same
// time builds the type's effective constraint (value and size ranges, permitted
// alphabet, excluded values, user-defined constraints, TIME settings) in the type's
// attribute record. The operands of WITH COMPONENT, EXCEPT and table constraints, and
// inner subtypes once a component type is resolved, are only checked, without building
// an effective constraint.
#pragma once

struct type_node;
struct constraint_node;
struct component_record;
struct named_constraint;
struct type_info;

// A cell of a record's list of user-defined constraints (CONSTRAINED BY elements).
struct user_constraint_cell {
    user_constraint_cell* next;
    constraint_node* element;
};

// Whether the function of a user-defined constraint (kind 12) is in effect: its
// multiple-functions mark is clear, or the compatibility flag multipleuserfunctions lets
// every function of a type stand.
bool user_function_in_effect(const constraint_node* element);

// A type keeps one checking function: when every user-defined constraint of the
// record's list carries the multiple-functions mark, the mark of the first one (the one
// applied first, last in the list) is cleared. Nothing for a record without such
// constraints.
void settle_first_user_function(type_info* info);

// Checks the elements of a constrained type's constraint list against its parent type;
// with `root_only` extension additions are left out of the effective constraint. True
// when some element took effect. An element that must go is unlinked from the list.
bool check_constraint_list(type_node* type, const char* name, bool root_only);

// Checks one element against the type and applies it to the type's effective
// constraint: `governing` is the constrained type's parent, `top_level` is set for the
// elements of a constraint list, `in_additions` while the additions of an extensible
// constraint are applied; `user_constraint` is set when a user-defined constraint is
// met. True when the element took effect. Restores on exit the run-wide state that it
// changes (the nested contained-subtype flag, the type of the compatibility check).
bool check_constraint_element(type_node* type, constraint_node* element, const char* name,
                              type_node* governing, bool top_level, bool in_additions, bool* user_constraint,
                              bool root_only);

// Checks one element against the type with the same rules and messages, without
// building an effective constraint: the element is applied to a throwaway copy of the
// type's record (a new wrapper over `governing` when `type` is none), and the subset
// warnings against the parent are left to the element's own application.
void check_constraint_element_plain(type_node* type, constraint_node* element, const char* name,
                                    type_node* governing, bool* user_constraint);

// Checks one element inside SIZE; false stops the SIZE list.
bool check_size_element(type_node* type, constraint_node* element, const char* name, type_node* governing);

// The WITH COMPONENTS items of a SET or CHOICE (last to first): names, existence,
// presence rules and each item's value constraint; marks the mentioned components in
// `seen` (one byte per component position).
void check_with_components_items(named_constraint* items, component_record* components, const char* name,
                                 unsigned char* seen, int form, bool choice_present, type_node* governing,
                                 type_node* type);

// The checks of a component relation constraint on `type`: each AtNotation is resolved
// against the enclosing types, the referenced component is checked and marked, and its
// field type must be an ObjectClassFieldType of the constrained field's class.
void check_component_relation(type_node* type, constraint_node* element, const char* name);

// The rest of a table constraint on an ObjectClassFieldType (`field`, the resolved
// Class.&field node): the class field looked up, the object set checked against the
// class and named, and the field's checks. True when it took effect.
bool check_table_constraint(type_node* type, constraint_node* element, const char* name, type_node* field);

// False, after "A0875E", when the object set of a table or relation constraint is of
// another class than the ObjectClassFieldType it constrains.
bool check_table_class(type_node* object_set, type_node* class_field_type);

// The type to register as a PDU for a type used in a type constraint, as a CONSTRAINED
// BY parameter or as a contained type: a plain defined-type reference is marked and
// returned; any other type gets a named reference over it ("TypeForValue%u" without a
// name); none for a CLASS or value set, or after "A0425E".
type_node* type_for_value(type_node* type, const char* name);

// A new heap text for messages: the type's name, " CONTAINING " and the contained
// type's name; none when the type has no contents constraint.
char* contained_type_text(type_node* type);

// Rewrites, in place, a WITH COMPONENTS element on a TIME type into a contained subtype
// of a constrained DURATION-EQUIVALENT type that carries the named constraints.
void rewrite_duration_components(constraint_node* element);

// Shallow copies for set operations and COMPONENTS OF expansion: a type node with a
// fresh attribute record derived from the type's (its effective lists empty); a
// constrained type with its element chain; a component record with its flags.
type_node* copy_type_node(type_node* type);
type_node* copy_constrained_type(type_node* type);
component_record* copy_component(component_record* component);

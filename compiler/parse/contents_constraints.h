// Contents constraints (CONTAINING Type [ENCODED BY Value]) while values are read: a BIT
// STRING or OCTET STRING value must be written with CONTAINING when the constraint in
// force names a contained type without ENCODED BY. The constraint in force is the one on
// the string's own type, or one that an enclosing constructed type applies to the
// component being read (WITH COMPONENT(S)), kept on a stack while component values are
// read.
#pragma once

#include <cstdint>

struct type_node;
struct name_atom;
struct constraint_node;

// The contents constraint in the element tree (through ALL EXCEPT, union, intersection,
// EXCEPT, parentheses and both parts of extensible elements), or, when it lies inside a
// WITH COMPONENT or WITH COMPONENTS element (with a name given, only inside the WITH
// COMPONENTS entry of that name), the element that holds it; none when there is none.
constraint_node* find_contents_constraint(constraint_node* elements, const name_atom* component);

// The contents constraint that applies to a value of the type: the one of the type's
// constrained node when the type resolves through one, else the innermost stacked one
// that names a type; none otherwise.
constraint_node* contents_constraint_of(type_node* type);

// Before a component value (component name) or the elements of a list value (none) of
// the constructed type are read: keeps on the stack only what still applies to the
// component and pushes the contents constraint of the constructed type's constraints
// for it. True when an entry was pushed and pop_contents_constraint must follow.
bool push_contents_constraints(type_node* constructed, const name_atom* component);
void pop_contents_constraint();

// Sets the whole stack aside while a contained value is read, and puts it back.
class contents_stack_aside {
public:
    contents_stack_aside();
    ~contents_stack_aside();
    contents_stack_aside(const contents_stack_aside&) = delete;
    contents_stack_aside& operator=(const contents_stack_aside&) = delete;

private:
    void* saved_top_;
    uint32_t saved_depth_;
};

// Makes the element the innermost entry while a deferred value is read again; the
// entry goes when the object does.
class contents_constraint_current {
public:
    explicit contents_constraint_current(constraint_node* element);
    ~contents_constraint_current();
    contents_constraint_current(const contents_constraint_current&) = delete;
    contents_constraint_current& operator=(const contents_constraint_current&) = delete;

private:
    bool pushed_;
};

// Number of entries on the stack.
uint32_t contents_stack_depth();

// Most entries the stack may hold; a push beyond is the fatal C0299S (as deep a nesting
// of values as the value parser accepts).
constexpr uint32_t CONTENTS_STACK_LIMIT = 256;

// Empties the stack (part of values_reset).
void contents_stack_reset();

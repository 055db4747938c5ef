// What the source files of the constraint parser share among themselves: the chaining
// of elements, the guards that put parser state back on every exit, and the parsers of
// the general and inner-type constraints that the subtype-element parser hands its
// keywords to. Their keywords are recognised by at_word (token_expectation.h).
#pragma once

#include <cstdint>

struct type_node;
struct constraint_node;
struct value_node;

// Appends the element (and whatever is chained behind it) at the end of the chain that
// starts at `chain`; returns the chain's head (the element when the chain is empty).
constraint_node* append_to_chain(constraint_node* chain, constraint_node* element);

// The type that `type` denotes through references, tags and constrained types, without
// resolving class fields: none when a reference is not yet bound.
type_node* strip_type_wrappers(type_node* type);

// Notes a value that is a DummyReference (a dummy parameter used as a value, or a value
// of a dummy type) in the parser's dummy-reference flag; returns the value.
value_node* note_dummy_value(value_node* value);

// Puts a variable back to the value it had when the guard was made, on every exit.
template <typename T>
class restore_on_exit {
public:
    explicit restore_on_exit(T& variable) : variable_(variable), saved_(variable) {}
    restore_on_exit(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~restore_on_exit() { variable_ = saved_; }
    restore_on_exit(const restore_on_exit&) = delete;
    restore_on_exit& operator=(const restore_on_exit&) = delete;
    const T& saved() const { return saved_; }

private:
    T& variable_;
    T saved_;
};

// CONSTRAINED BY { parameters }: a kind-12 element; entered with CONSTRAINED current.
constraint_node* parse_user_defined_constraint();

// CONTAINING Type [ENCODED BY Value] | ENCODED BY Value: a kind-18 element for the
// constrained type; entered with CONTAINING or ENCODED current.
constraint_node* parse_contents_constraint(type_node* type);

// {ObjectSet} [{AtNotation, ...}]: a kind-13 element, or a kind-14 element over it;
// entered with "{" current.
constraint_node* parse_table_constraint(type_node* type);

// WITH COMPONENT (...) | WITH COMPONENTS {...} for the constrained type; entered with
// WITH current. None after a reported error.
constraint_node* parse_inner_type_constraint(type_node* type);

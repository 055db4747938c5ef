// The parser of constraint notation (X.680 subtype constraints, X.682 general
// constraints, X.683 parameterized constraints): a constraint in parentheses after a
// type, a value set in braces, a SIZE constraint and an exception specification, read
// at the current token into a tree of constraint elements (compiler/ast/constraint_node.h,
// kinds 0-21). While it reads, the current definition path is kept in step so that
// directives aimed at the members of a value set or at the contained type of a contents
// constraint find their targets.
#pragma once

#include <cstdint>

struct type_node;
struct constraint_node;
struct named_constraint;
struct source_position;

// The element tree of the constraint ("(" current) or, with `value_set`, of the value set
// ("{" current) for `type`; `general` admits the general constraints of X.682 (user-
// defined, table and contents constraints) and an exception specification. The closing
// token has been read on return. None after a reported error that left no element.
constraint_node* parse_constraint(type_node* type, bool general, bool value_set);

// The element tree of a value set "{" ElementSetSpecs "}" of the governing type.
constraint_node* parse_value_set(type_node* type);

// A SIZE element (kind 3) whose operand is the constraint that follows; entered with
// SIZE current.
constraint_node* parse_size_constraint();

// The exception specification after "!" (kind 16; entered with "!" current): "Type :
// Value", or a value of INTEGER; A0439E and an element with neither operand when no
// ExceptionIdentification follows.
constraint_node* parse_exception_spec();


// The parser's state across its recursion, saved and restored by the nested parses that
// change it; cleared by constraint_parser_reset.
struct constraint_parser_state {
    // A DummyReference was met in the constraint being read. The value and type parsers
    // set it when a value or type is a DummyReference; each parenthesised constraint
    // starts it afresh and ORs the outer value back when it ends.
    bool dummy_reference;
    bool in_table;             // the object set of a table constraint is being read
    bool in_contents;          // the contained type of a contents constraint is being read
    bool in_user_constraint;   // the parameters of CONSTRAINED BY are being read
    int32_t value_set_member;  // number of the member of the value set being read (0: none)
    type_node* instance;       // the parameterized instance WITH COMPONENT(S) resolve against
    type_node* component_type; // the type that the enclosing WITH COMPONENT(S) constrains
    bool parent_deferred;      // the parent of the enclosing WITH COMPONENT(S) was deferred
};
extern constraint_parser_state constraint_parser;

// Set to 1 each time a contents constraint (kind 18) is made; the later phases copy
// component types for contents constraints only once it is set.
extern uint8_t contents_constraint_mark;
// Set to 1 each time a user-defined constraint (kind 12) is made.
extern uint8_t user_constraints_mark;

// The record of a WITH COMPONENT or WITH COMPONENTS item whose parent type was not known
// when it was read. The item is kept as a selection type (form 1): payload 1 the
// component's identifier (none for WITH COMPONENT), payload 2 the parent type, payload 3
// this record. A value of that selection type waits on the parent (collect_deferred_for);
// resolve_deferred_inner_constraint completes the item once the parent is known.
struct inner_constraint_deferral {
    constraint_node* element;  // the WITH COMPONENT (kind 5) or WITH COMPONENTS (kind 6) element
    named_constraint* entry;   // the WITH COMPONENTS entry; none for WITH COMPONENT
    type_node* instance;       // the parameterized instance current when the item was read
    source_position* position; // the token after the identifier: the "(" of the inner constraint
    uint8_t parenthesised;     // a parenthesised inner constraint follows at position
};

// The deferral record of a selection type made for a WITH COMPONENT(S) item, or none for
// any other type.
inner_constraint_deferral* inner_constraint_deferral_of(const type_node* selection);

// Clears the parser state and the two marks; part of the reset of the directive
// application's source files (directives_reset).
void constraint_parser_reset();

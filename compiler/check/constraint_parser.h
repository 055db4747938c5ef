// The parser of constraint notation: constraints in parentheses, value sets in braces,
// SIZE constraints and exception specifications, read at the current token into lists
// of constraint elements.
#pragma once

struct type_node;
struct constraint_node;

// The element list of the constraint ("(") or, with `value_set`, the value set ("{") at
// the current token, `general` allowing general constraints; the closing token is read.
// None after a reported syntax error.
constraint_node* parse_constraint(type_node* type, bool general, bool value_set);

// The element list of a value set "{" ElementSetSpecs "}" of the governing type.
constraint_node* parse_value_set(type_node* type);

// A SIZE element (kind 3) with its constraint; entered with SIZE current.
constraint_node* parse_size_constraint();

// The exception specification after "!" (kind 16); "A0439E" when it is missing.
constraint_node* parse_exception_spec();

// True when the type is an open type: through references, tags, constrained types and
// forms 30 and 33 it reaches an open type, or an ObjectClassFieldType that names a type
// field or a variable-type field of its class.
bool type_is_open_type(type_node* type);

// Small pieces shared by the readers of SEQUENCE, SET, CHOICE and list values: component
// questions, the walk into the type of a COMPONENTS OF entry, the contents-constraint
// stack held for one component, and the token tests that end or skip a value.
#pragma once

#include <cstdint>

#include "compiler/ast/type_node.h"

struct value_node;

inline bool absent_allowed(const component_record* c) {
    return (c->flags & COMPONENT_OPTIONAL) != 0;
}
inline bool is_extension_addition(const component_record* c) {
    return (c->flags & COMPONENT_EXTENSION_ADDITION) != 0;
}
inline bool is_components_of(const component_record* c) {
    return c->kind == COMPONENT_COMPONENTS_OF;
}

// The SEQUENCE or SET that a COMPONENTS OF entry includes, entered for the lifetime of
// the object: its visit byte holds VISIT_COMPONENTS_OF meanwhile, and a type already
// entered (a COMPONENTS OF that includes itself) is not entered again (list() is none).
class included_walk {
public:
    explicit included_walk(const component_record* entry);
    ~included_walk();
    included_walk(const included_walk&) = delete;
    included_walk& operator=(const included_walk&) = delete;

    type_node* type() const { return type_; }
    component_record* list() const { return type_ != nullptr ? type_->payload[0].component : nullptr; }

private:
    type_node* type_ = nullptr;
    int8_t saved_ = 0;
};

// The contents-constraint stack adjusted for one component of the constructed type
// (none: the elements of a list value) for the lifetime of the object.
class contents_constraint_scope {
public:
    contents_constraint_scope(type_node* constructed, name_atom* component);
    ~contents_constraint_scope();
    contents_constraint_scope(const contents_constraint_scope&) = delete;
    contents_constraint_scope& operator=(const contents_constraint_scope&) = delete;

private:
    bool pushed_;
};

// The name of a type for messages: a reference's name (also inside a constrained type);
// the empty text otherwise.
const char* type_name_text(const type_node* type);

// Reads the current identifier, which names the component, inside an outline item.
void read_identifier(component_record* component);

// A CHOICE value of the type: the alternative's value, the alternative, the line.
value_node* make_choice_value(type_node* type, value_node* value, component_record* alternative,
                              int32_t line);

// Whether the current token ends every value list: "::=", END, ENCODING-CONTROL or the
// end of the input.
bool stops_value_list();

// Whether "::=" is among the next three tokens.
bool assignment_follows();

// Passes over a value that no component can take: the tokens up to the next "," or "}"
// outside braces (not past "::=", END, ENCODING-CONTROL or the end of the input). True
// when a token was read.
bool skip_unplaced_value();

// The children of the syntax-tree records: for a type node by its form, an unnamed value
// by the form of its type and a constraint element by its kind, the slots that hold the
// records below it, each with what it holds and what it is to the node. Every walk over
// the records (the generic walkers, the parameter dependence scan, the copies that make
// instances, the constraint searches) takes its children from here, so that a new form
// or constraint kind is described once; each walk decides what it does at each child and
// which children it leaves alone.
//
// A slot is the word of the record that holds the child, so that a walk can replace the
// child in place and a copy can copy the child into the same word of its copy. Slots are
// listed whether or not they hold a child; only the parts of a value that depend on how
// it was written (CONTAINING, named bits, a character list) are listed when present.
// Children come in a fixed order per form and kind, the order in which the generic
// walkers visit them.
#pragma once

#include <cstdint>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

// What a slot holds.
enum child_kind : uint8_t {
    CHILD_TYPE,              // a type
    CHILD_VALUE,             // a value
    CHILD_CONSTRAINTS,       // the first element of a chain of constraint elements
    CHILD_COMPONENTS,        // a component list: each component's type and DEFAULT value
    CHILD_NAMED_NUMBERS,     // a named-number list: each cell's entry, a named value
    CHILD_NAMED_VALUES,      // the component values of a SEQUENCE, SET or object value
    CHILD_VALUE_CELLS,       // a list of cells whose items are values
    CHILD_STRING_ITEMS,      // a character string written as a list (STRING_VALUE_LIST):
                             // its items of kind STRING_ITEM_VALUE are values
    CHILD_TAG,               // a tag record: its number is a value
    CHILD_ENDPOINT,          // a bound of a value range: its value, none for MIN and MAX
    CHILD_NAMED_CONSTRAINTS, // WITH COMPONENTS entries: each entry's constraint chain
    CHILD_USER_PARAMETERS,   // CONSTRAINED BY parameters: governor, then a type or value
                             // (user_parameter_item_is_type)
    CHILD_MACRO_INSTANCE,    // a MACRO instance record, whose type the MACRO notation owns
    CHILD_ACTUAL_PARAMETERS, // the actual parameter list of a parameterized reference
};

// What a child is to its node: the parts written with the node, and the links that
// lead elsewhere or repeat another child, which some walks leave alone.
enum child_role : uint8_t {
    ROLE_PART,                // a part of the node
    ROLE_DEFINITION,          // the type that a reference is bound to
    ROLE_INSTANCE,            // the instance of a parameterized reference, or the actual
                              // parameter that a DummyReference is bound to
    ROLE_EXPANDED_COMPONENTS, // the component list with COMPONENTS OF expanded: the same
                              // list as the written one, or one made from it
    ROLE_ELEMENT_COMPONENT,   // the component of a named SEQUENCE OF / SET OF element,
                              // whose type is the element type
    ROLE_ASSOCIATED_TYPE,     // the SEQUENCE associated with INSTANCE OF
    ROLE_RESOLVED_FIELD_TYPE, // the type that Class.&field was resolved to
    ROLE_CONTAINED_TYPE,      // the type of the contained value of a CONTAINING value
    ROLE_ENCODED_REFERENCE,   // the reference `encoded` of a contents constraint, bound
                              // to the type that the constraint constrains
};

// One child slot.
struct record_child {
    child_kind kind;
    child_role role;
    union {
        void* word;
        type_node** type;
        value_node** value;
        constraint_node** constraints;
        component_record** components;
        named_number_cell** named_numbers;
        named_value** named_values;
        list_cell** cells;
        string_value** string;
        tag_record** tag;
        range_endpoint** endpoint;
        named_constraint** named_constraints;
        user_constraint_parameter** parameters;
        macro_instance** macro;
        actual_parameter** actuals;
    } slot;
};

// The children of one record, in walk order. No form, value form or kind has more.
constexpr int RECORD_CHILDREN_MAX = 3;
struct record_children {
    int count;
    record_child child[RECORD_CHILDREN_MAX];

    const record_child* begin() const { return child; }
    const record_child* end() const { return child + count; }
};

// The children of a type node by its form:
//   reference: payload 2 (definition)           selection: payload 2
//   tagged: payload 2, the tag                   constrained: payload 2, constraints
//   INTEGER, BIT STRING, ENUMERATED: named numbers
//   SEQUENCE, SET, CHOICE, CLASS: components, payload 4 (expanded components)
//   SEQUENCE OF, SET OF: element type, payload 2 (element component)
//   MACRO instance: the instance record          open type: payload 1
//   value or object set: governor, the set       Class.&field: class, payload 2 (resolved)
//   object.&Type: the object (a value)           parameterized: instance, actual parameters
//   DummyReference: payload 1 (instance)         INSTANCE OF: class, payload 2 (associated)
//   encoding-prefixed: payload 5
// Every other form has none.
inline record_children children_of_type(type_node* type);

// The children of an unnamed value whose type has the form:
//   BIT STRING: with CONTAINING the contained value and its type, else the named bits
//   OCTET STRING: with CONTAINING the contained value and its type
//   SEQUENCE, SET, CLASS: the component values (or field settings)
//   SEQUENCE OF, SET OF: the element values
//   CHOICE, ANY, ANY DEFINED BY, open type: the inner value (payload 1)
//   OBJECT IDENTIFIER: the following component (payload 5), then the number (payload 3)
//   character strings: the items when the string is written as a list
//   a type field: the type given as the value
// Every other form has none. A named value stands for what it refers to: walks look at
// its reference record and payload themselves.
inline record_children children_of_value(value_node* value, type_form form);

// The operands of a constraint element by its kind:
//   single value, PATTERN: the value              contained subtype, type: the type
//   value range: both endpoints                   WITH COMPONENTS: the entries
//   SIZE, FROM, WITH COMPONENT, ALL EXCEPT, union, intersection, EXCEPT,
//   parenthesised, table, component relation: the nested chain (operand 1)
//   CONSTRAINED BY: the parameters                extensible: root, additions
//   exception: type, value                        contents: operand 3 (`encoded`), type, value
// Property settings and directive elements have none.
inline record_children children_of_element(constraint_node* element);

// What a walk does at the types, values and constraint chains held in a child (its
// leaves); the context is the walk's own. A callback may replace what the slot holds.
struct child_leaf_visitor {
    void* context;
    void (*on_type)(void* context, type_node** slot);
    void (*on_value)(void* context, value_node** slot);
    void (*on_constraints)(void* context, constraint_node** slot);
};

// Calls the visitor for each leaf of the child, in order: the type, value or chain of a
// plain slot; each component's type and DEFAULT value; each named-number entry, component
// value, element value and value item of a character string; a tag's number; an
// endpoint's value; each WITH COMPONENTS entry's chain; each CONSTRAINED BY parameter's
// governor and item. Leaves held in a plain item word are given a slot of their own,
// whose content goes back into the word. MACRO instances and actual parameters are
// records of the parsers, with no leaves here. Empty slots are passed on too.
void visit_child_leaves(const record_child& child, const child_leaf_visitor& visitor);

// Whether the item of a CONSTRAINED BY parameter is a type (the single form without
// governor, or flag 1) rather than a value.
bool user_parameter_item_is_type(const user_constraint_parameter* parameter);

// The enumerations are defined here, inline, because the walks call them for every
// node they enter.

namespace record_children_detail {

// Appends a child; no form or kind has more than RECORD_CHILDREN_MAX.
inline void add(record_children& out, child_kind kind, child_role role, void* slot) {
    record_child& child = out.child[out.count++];
    child.kind = kind;
    child.role = role;
    child.slot.word = slot;
}
inline void add_type(record_children& out, type_node** slot, child_role role = ROLE_PART) {
    add(out, CHILD_TYPE, role, slot);
}
inline void add_value(record_children& out, value_node** slot) {
    add(out, CHILD_VALUE, ROLE_PART, slot);
}
inline void add_constraints(record_children& out, constraint_node** slot) {
    add(out, CHILD_CONSTRAINTS, ROLE_PART, slot);
}

} // namespace record_children_detail

inline record_children children_of_type(type_node* type) {
    record_children out;
    out.count = 0;
    type_payload* p = type->payload;
    using namespace record_children_detail;
    switch (type->form) {
    case FORM_REFERENCE:
        add_type(out, &p[1].type, ROLE_DEFINITION);
        break;
    case FORM_SELECTION:
        add_type(out, &p[1].type);
        break;
    case FORM_TAGGED:
        add_type(out, &p[1].type);
        add(out, CHILD_TAG, ROLE_PART, &p[0].tag);
        break;
    case FORM_CONSTRAINED:
        add_type(out, &p[1].type);
        add_constraints(out, &p[0].constraint);
        break;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        add(out, CHILD_NAMED_NUMBERS, ROLE_PART, &p[0].named_numbers);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        add(out, CHILD_COMPONENTS, ROLE_PART, &p[0].component);
        add(out, CHILD_COMPONENTS, ROLE_EXPANDED_COMPONENTS, &p[3].component);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        add_type(out, &p[0].type);
        add(out, CHILD_COMPONENTS, ROLE_ELEMENT_COMPONENT, &p[1].component);
        break;
    case FORM_MACRO_INSTANCE:
        add(out, CHILD_MACRO_INSTANCE, ROLE_PART, &p[0].macro);
        break;
    case FORM_OPEN_TYPE:
        add_type(out, &p[0].type);
        break;
    case FORM_VALUE_SET:
        add_type(out, &p[1].type);
        add_constraints(out, &p[0].constraint);
        break;
    case FORM_CLASS_FIELD_TYPE:
        add_type(out, &p[0].type);
        add_type(out, &p[1].type, ROLE_RESOLVED_FIELD_TYPE);
        break;
    case FORM_TYPE_FROM_OBJECT:
        add_value(out, &p[0].value);
        break;
    case FORM_PARAMETERIZED:
        add_type(out, &p[0].type, ROLE_INSTANCE);
        add(out, CHILD_ACTUAL_PARAMETERS, ROLE_PART, &p[2].actuals);
        break;
    case FORM_DUMMY_REFERENCE:
        add_type(out, &p[0].type, ROLE_INSTANCE);
        break;
    case FORM_INSTANCE_OF:
        add_type(out, &p[0].type);
        add_type(out, &p[1].type, ROLE_ASSOCIATED_TYPE);
        break;
    case FORM_ENCODING_PREFIXED:
        add_type(out, &p[4].type);
        break;
    default: // BOOLEAN, OCTET STRING, NULL, ANY, ANY DEFINED BY, OBJECT IDENTIFIER, the
             // string and time types, REAL, EXTERNAL, type fields, RELATIVE-OID
        break;
    }
    return out;
}

inline record_children children_of_value(value_node* value, type_form form) {
    record_children out;
    out.count = 0;
    value_payload* p = value->payload;
    using namespace record_children_detail;
    switch (form) {
    case FORM_BIT_STRING:
        if (p[2].value != nullptr) {
            add_value(out, &p[2].value);
            add(out, CHILD_TYPE, ROLE_CONTAINED_TYPE, &p[3].type);
        } else if (p[0].number32 == BIT_STRING_NAMED_BITS) {
            add(out, CHILD_VALUE_CELLS, ROLE_PART, &p[1].elements);
        }
        break;
    case FORM_OCTET_STRING:
        if (p[2].value != nullptr) {
            add_value(out, &p[2].value);
            add(out, CHILD_TYPE, ROLE_CONTAINED_TYPE, &p[3].type);
        }
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS:
        add(out, CHILD_NAMED_VALUES, ROLE_PART, &p[0].components);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        add(out, CHILD_VALUE_CELLS, ROLE_PART, &p[0].elements);
        break;
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
        add_value(out, &p[0].value);
        break;
    case FORM_OBJECT_IDENTIFIER:
        add_value(out, &p[4].value);
        add_value(out, &p[2].value);
        break;
    case FORM_STRING:
        if (p[0].string != nullptr && p[0].string->kind == STRING_VALUE_LIST)
            add(out, CHILD_STRING_ITEMS, ROLE_PART, &p[0].string);
        break;
    case FORM_TYPE_FIELD:
        add_type(out, &p[0].type);
        break;
    default:
        break;
    }
    return out;
}

inline record_children children_of_element(constraint_node* element) {
    record_children out;
    out.count = 0;
    constraint_operand* op = element->operand;
    using namespace record_children_detail;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE:
    case CONSTRAINT_PATTERN:
        add_value(out, &op[0].value);
        break;
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
        add_type(out, &op[0].type);
        break;
    case CONSTRAINT_VALUE_RANGE:
        add(out, CHILD_ENDPOINT, ROLE_PART, &op[0].endpoint);
        add(out, CHILD_ENDPOINT, ROLE_PART, &op[1].endpoint);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_TABLE:
    case CONSTRAINT_COMPONENT_RELATION:
        add_constraints(out, &op[0].element);
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        add(out, CHILD_NAMED_CONSTRAINTS, ROLE_PART, &op[0].named);
        break;
    case CONSTRAINT_USER_DEFINED:
        add(out, CHILD_USER_PARAMETERS, ROLE_PART, &op[2].parameters);
        break;
    case CONSTRAINT_EXTENSIBLE:
        add_constraints(out, &op[0].element);
        add_constraints(out, &op[1].element);
        break;
    case CONSTRAINT_EXCEPTION:
        add_type(out, &op[0].type);
        add_value(out, &op[1].value);
        break;
    case CONSTRAINT_CONTENTS:
        add_type(out, &op[2].type, ROLE_ENCODED_REFERENCE);
        add_type(out, &op[0].type);
        add_value(out, &op[1].value);
        break;
    default: // property settings and directive elements
        break;
    }
    return out;
}

// Values of open types and the values that component relation constraints relate: the
// component an AtNotation names, the values of the referenced components found in the
// enclosing SEQUENCE or SET value, and the actual type of an open-type value, found
// through the object set of its table or component relation constraint or through the
// type that its notation names.
#pragma once

#include <vector>

struct at_name_cell;
struct component_record;
struct constraint_node;
struct type_node;
struct value_node;

// The open-type context: the SEQUENCE or SET value whose components the component
// relation constraints of its component types relate, and the components of its type.
// The value checks set both while they check the components of such a value (and put
// the old context back afterwards); the relation values are looked up only while both
// are set.
struct open_type_context {
    value_node* enclosing_value;
    component_record* components;
};
extern open_type_context open_type_values;

// Sets the open-type context for as long as it lives and puts the old one back on every
// exit.
class open_type_context_scope {
public:
    open_type_context_scope(value_node* enclosing_value, component_record* components)
        : saved_(open_type_values) {
        open_type_values = open_type_context{enclosing_value, components};
    }
    ~open_type_context_scope() { open_type_values = saved_; }
    open_type_context_scope(const open_type_context_scope&) = delete;
    open_type_context_scope& operator=(const open_type_context_scope&) = delete;

private:
    open_type_context saved_;
};

// The component that the names lead to through nested SEQUENCE, SET and CHOICE component
// lists, starting with `components`; none when there is none. With `report`: "A0461E"
// for a name not found, "A0462E" for a step through a type that is no SEQUENCE, SET or
// CHOICE, the warning "A0208W" for a step through a type defined elsewhere, and the
// warning "A0239W" when the component found carries no table constraint.
component_record* resolve_at_notation(const at_name_cell* names, component_record* components, bool report);

// A value found for an AtNotation: the referenced component and its value.
struct relation_value {
    component_record* component;
    value_node* value;
};

// Appends to `out`, for each AtNotation of the component relation element (kind 14), the
// value of the referenced component in the enclosing value of the open-type context;
// false when one cannot be found: a mandatory component without a value is "A0991E" (the
// referenced field, the constrained field `name`, the value reference being checked), an
// optional one gives false silently, a value of a form that has no components on the
// way is "A0992E".
bool collect_relation_values(constraint_node* relation, std::vector<relation_value>& out, const char* name);

// The actual type of a value of an open type (`governing`, constrained by a table or
// component relation constraint): the type of the object of the set whose identifying
// fields hold the relation values; else the type that the value's own notation names,
// found among the objects of the set, as a type bound to "<set>-<word>", or as the
// DEFAULT of the class's type field; else the type registered as a PDU for the value's
// type. None when nothing settles it ("C0473E" when no type is given).
type_node* resolve_open_type_value(value_node* value, type_node* governing);

// Clears the open-type context; run by object_fields_reset.
void open_type_values_reset();

// The arcs of OBJECT IDENTIFIER values: the component chain walked from its last
// component back to its first, defined values and forward references followed.
#include "compiler/parse/oid_arcs.h"

#include <algorithm>

#include "compiler/basic/heap.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/oid_values.h"

namespace {

// More components or reference steps than this mean a chain that comes back to itself
// (or a value no module could hold).
constexpr size_t CHAIN_LIMIT = 4096;

// A named value node stands for a value: the node bound to a valuereference holds the
// assigned value in its first payload word, as does a forward reference once it is
// given one and an imported value. Follows such nodes to the value; none for a reference
// that was never given a value, or for a value whose text was set aside unread.
value_node* defined_value(value_node* value) {
    for (size_t steps = 0; value != nullptr && value->name != nullptr; ++steps) {
        if (steps > CHAIN_LIMIT || (value->flags & VALUE_FLAG_DEFERRED)) return nullptr;
        value = value->payload[0].value;
    }
    return value;
}

// The number of a component's number value: an INTEGER value, reached through defined
// values.
bool arc_number(value_node* number_value, num_value* out) {
    value_node* value = defined_value(number_value);
    if (value == nullptr || value->payload[0].number == nullptr) return false;
    type_node* type = value->type != nullptr ? resolve_type(value->type) : nullptr;
    if (type != nullptr && type->form != FORM_INTEGER) return false;
    *out = *value->payload[0].number;
    return true;
}

// The components of the chain that ends at `oid`, first first; false when the chain could
// not be followed to its start.
bool chain_components(value_node* oid, std::vector<value_node*>& components) {
    value_node* component = defined_value(oid);
    bool complete = oid != nullptr && component != nullptr;
    while (component != nullptr) {
        if (components.size() > CHAIN_LIMIT) {
            complete = false;
            break;
        }
        components.push_back(component);
        value_node* previous = component->payload[OID_PAYLOAD_PREVIOUS].value;
        if (previous == nullptr) break;
        component = defined_value(previous);
        if (component == nullptr) complete = false;
    }
    std::reverse(components.begin(), components.end());
    return complete;
}

// Appends the arcs of the chain; a component that includes a RELATIVE-OID value
// contributes that value's arcs. `depth` counts the included values being expanded.
bool collect_arcs(value_node* oid, std::vector<oid_arc>& arcs, int depth) {
    std::vector<value_node*> components;
    bool complete = chain_components(oid, components);
    for (value_node* component : components) {
        if (arcs.size() > CHAIN_LIMIT) return false;
        value_node* included = component->payload[OID_PAYLOAD_RELATIVE].value;
        if (included != nullptr) {
            if (depth >= 32 || !collect_arcs(included, arcs, depth + 1)) complete = false;
            continue;
        }
        oid_arc arc{};
        arc.name = component->payload[OID_PAYLOAD_NAME].name;
        arc.has_number = arc_number(component->payload[OID_PAYLOAD_NUMBER].value, &arc.number);
        arcs.push_back(arc);
    }
    return complete;
}

} // namespace

bool collect_oid_arcs(value_node* oid, std::vector<oid_arc>& arcs) {
    return collect_arcs(oid, arcs, 0);
}

value_node* make_oid_component(name_atom* name, const num_value* number, value_node* previous) {
    value_node* component = new_value(predefined_object_identifier, nullptr);
    component->payload[OID_PAYLOAD_NAME].name = name;
    if (number != nullptr) {
        value_node* number_value = new_value(predefined_integer, nullptr);
        num_value* copy = new_record<num_value>();
        *copy = *number;
        number_value->payload[0].number = copy;
        component->payload[OID_PAYLOAD_NUMBER].value = number_value;
    }
    component->payload[OID_PAYLOAD_PREVIOUS].value = previous;
    return component;
}

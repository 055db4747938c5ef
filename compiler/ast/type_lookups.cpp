// The look-ups that resolution and the parsers share: components (into COMPONENTS OF),
// named numbers, selection types, the distinct-reference test and the slot of a type
// inside a resolution chain.
#include "compiler/ast/type_resolution.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/token_place.h"

namespace {

// Sets a node's visit byte for the lifetime of the guard.
class visit_mark {
public:
    visit_mark(type_node* node, int8_t mark) : node_(node), saved_(node->visit) { node_->visit = mark; }
    ~visit_mark() { node_->visit = saved_; }
    visit_mark(const visit_mark&) = delete;
    visit_mark& operator=(const visit_mark&) = delete;

private:
    type_node* node_;
    int8_t saved_;
};

// The name of a COMPONENTS OF type for A0514E: its reference's name, the name of the
// reference inside a constrained type, or the empty text.
const char* components_of_name(const type_node* type) {
    if (type && type->form == FORM_CONSTRAINED) type = type->payload[1].type;
    if (type && type->form == FORM_REFERENCE && type->payload[0].name) return type->payload[0].name->text;
    return "";
}

// One step of the distinct-reference test: 0 or 1 when the node answers, 2 with *next
// set when the test goes on with another node.
int distinct_step(const type_node* t, const type_node** next) {
    if (!t) return 0;
    switch (t->form) {
    case FORM_REFERENCE:
        if (!(t->flags & TYPE_FLAG_LOOK_THROUGH)) return (t->flags & TYPE_FLAG_DISTINCT) ? 1 : 0;
        *next = t->payload[1].type;
        return 2;
    case FORM_TAGGED:
        *next = t->payload[1].type;
        return 2;
    case FORM_CONSTRAINED:
        if (!t->payload[0].constraint || t->payload[0].constraint->kind != CONSTRAINT_DIRECTIVES) return 1;
        *next = t->payload[1].type;
        return 2;
    case FORM_ENCODING_PREFIXED:
        *next = t->payload[4].type;
        return 2;
    default:
        return 0;
    }
}

// The field that the resolution chain follows from the node, or none where the chain
// stops.
type_node** slot_step(type_node* t) {
    switch (t->form) {
    case FORM_REFERENCE:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        return &t->payload[1].type;
    case FORM_SELECTION: {
        type_node* base = resolve_type(t->payload[1].type);
        if (!base || base->form != FORM_CHOICE) return nullptr;
        component_record* alternative = find_component(t->payload[0].name, base->payload[0].component);
        return alternative ? &alternative->type : nullptr;
    }
    case FORM_ANY_DEFINED_BY:
        return predefined_any ? &predefined_any->payload[1].type : nullptr;
    case FORM_TYPE_FROM_OBJECT:
        return &t->payload[3].type;
    case FORM_PARAMETERIZED:
        return &t->payload[0].type;
    case FORM_DUMMY_REFERENCE: {
        type_node* actual = t->payload[0].type;
        return actual ? &actual->payload[1].type : nullptr;
    }
    case FORM_ENCODING_PREFIXED:
        return &t->payload[4].type;
    default:
        return nullptr;
    }
}

} // namespace

component_record* find_component(const name_atom* name, component_record* list) {
    if (!name) return nullptr;
    const char* extension_owner = nullptr; // COMPONENTS OF type of an extension addition matched
    for (component_record* c = list; c; c = c->next) {
        if (c->name == name) return c;
        if (c->kind != COMPONENT_COMPONENTS_OF) continue;
        type_node* included = resolve_type(c->type);
        if (!included || (included->form != FORM_SEQUENCE && included->form != FORM_SET)) continue;
        if (!included->payload[0].component || included->visit != VISIT_IDLE) continue;
        component_record* found;
        {
            visit_mark searching(included, VISIT_COMPONENTS_OF);
            found = find_component(name, included->payload[0].component);
        }
        if (!found) continue;
        if (!(found->flags & COMPONENT_EXTENSION_ADDITION)) return found;
        if (find_component_reports_extensions && !extension_owner)
            extension_owner = components_of_name(c->type);
    }
    if (extension_owner)
        report_error(ERROR_PLAIN, 0, current_token_line(), msg::A0514E, name->text, extension_owner);
    return nullptr;
}

named_number_cell* find_named_number(const name_atom* name, named_number_cell* list) {
    if (!name) return nullptr;
    for (named_number_cell* cell = list; cell; cell = cell->next)
        if (cell->entry && cell->entry->name == name) return cell;
    return nullptr;
}

type_node* resolve_selection_type(type_node* selection, const char* name) {
    if (!name) name = "";
    type_node* base = selection ? resolve_type(selection->payload[1].type) : nullptr;
    if (!base) {
        report_error(ERROR_PLAIN, 0, current_token_line(), msg::C0053E, name);
        return nullptr;
    }
    if (base->form != FORM_CHOICE) {
        report_error(ERROR_PLAIN, 0, current_token_line(), msg::A0247E, name);
        return nullptr;
    }
    const name_atom* identifier = selection->payload[0].name;
    component_record* alternative = find_component(identifier, base->payload[0].component);
    if (!alternative) {
        report_error(ERROR_PLAIN, 0, current_token_line(), msg::A0126S, name,
                     identifier ? identifier->text : "");
        return nullptr;
    }
    return alternative->type;
}

bool is_distinct_type_reference(const type_node* type) {
    // Two walkers over the chain, one twice as fast, so that a chain that comes back on
    // itself is recognised without marking the nodes.
    const type_node* slow = type;
    const type_node* fast = type;
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            int answer = distinct_step(fast, &fast);
            if (answer != 2) return answer == 1;
        }
        distinct_step(slow, &slow);
        if (slow == fast) return false;
    }
}

type_node** type_slot_of(type_node* start, type_node* target) {
    if (!start || !target || start == target) return nullptr;
    type_node* slow = start;
    type_node* fast = start;
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            type_node** slot = slot_step(fast);
            if (!slot || !*slot) return nullptr;
            if (*slot == target) return slot;
            fast = *slot;
        }
        slow = *slot_step(slow);
        if (slow == fast) return nullptr;
    }
}

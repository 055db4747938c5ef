// The resolution walk and its trail.
//
// The walk follows one chain of nodes; the forms that only wrap another type ("continue
// with") are followed in a loop, the forms that need the resolution of another chain
// (the base of a selection, a class, a governor) start a nested walk. Every node entered
// gets the visit mark 4 until the walk that entered it ends, so that a node met again
// ends the branch as a circular definition; the old marks are put back on every exit.
#include "compiler/ast/type_resolution.h"

#include <utility>
#include <vector>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/token_place.h"

field_lookup_hooks_table field_lookup_hooks{};

namespace {

component_record* lookup_class_field(const field_name_cell* path, component_record* fields) {
    return field_lookup_hooks.class_field != nullptr ? field_lookup_hooks.class_field(path, fields) : nullptr;
}

value_node* lookup_object_field(const field_name_cell* path, value_node* object) {
    return field_lookup_hooks.object_field != nullptr ? field_lookup_hooks.object_field(path, object) : nullptr;
}

struct resolution_trail {
    type_node* first_reference;
    type_node* first_marked_reference;
    type_node* last_reference;
    type_node* last_node;
    field_trail fields;
};

resolution_trail trail;

// The constrained types with constraints that the latest resolution passed, in the order
// passed. Whether one of them starts with a CONSTRAINED BY element is asked only now and
// then, so the walk notes the nodes and leaves their constraint records unread: once the
// trees no longer stay in the cache, reading each record would be a wait of its own.
std::vector<const type_node*> passed_constrained;

// Starts a new trail.
void clear_trail() {
    trail = {};
    passed_constrained.clear();
}

uint8_t in_progress = 0;
bool stop_at_field_types = false;

// The constrained-type probe: none while it searches, the node found afterwards, and
// this placeholder while no probe runs.
type_node probe_idle_placeholder;
type_node* probe = &probe_idle_placeholder;

bool probe_searching() {
    return probe == nullptr;
}

// The nodes marked by the walks in progress, with their old visit bytes, in the order
// they were entered.
std::vector<std::pair<type_node*, int8_t>> marked_nodes;

// Puts back the visit bytes of the nodes a walk marked, newest first, when the walk
// ends in any way.
class walk_marks {
public:
    walk_marks() : base_(marked_nodes.size()) {}
    ~walk_marks() {
        while (marked_nodes.size() > base_) {
            marked_nodes.back().first->visit = marked_nodes.back().second;
            marked_nodes.pop_back();
        }
    }
    walk_marks(const walk_marks&) = delete;
    walk_marks& operator=(const walk_marks&) = delete;

    void mark(type_node* t) {
        marked_nodes.emplace_back(t, t->visit);
        t->visit = VISIT_RESOLVING;
    }

private:
    size_t base_;
};

// Sets a global for the lifetime of the guard and puts its old value back on every exit.
template <typename T>
class scoped_value {
public:
    scoped_value(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~scoped_value() { slot_ = saved_; }
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;

private:
    T& slot_;
    T saved_;
};

type_node* walk(type_node* t, int nested);

// Searches a chain of constraint elements for contents constraints inside the types of
// contained subtypes, while the probe has no answer. Only operands that hold constraint
// elements are searched: the endpoints of a value range (kind 2) and the parameters of
// CONSTRAINED BY (kind 12) are not constraints; WITH COMPONENTS (kind 6) is searched
// through the constraints of its entries.
void search_contents(const constraint_node* chain) {
    for (const constraint_node* e = chain; e && probe_searching(); e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_CONTAINED_SUBTYPE:
            walk(e->operand[0].type, 1);
            break;
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_TABLE:
        case CONSTRAINT_COMPONENT_RELATION:
            search_contents(e->operand[0].element);
            break;
        case CONSTRAINT_WITH_COMPONENTS:
            for (const named_constraint* entry = e->operand[0].named; entry && probe_searching();
                 entry = entry->next)
                search_contents(entry->constraint);
            break;
        case CONSTRAINT_EXTENSIBLE:
            search_contents(e->operand[0].element);
            search_contents(e->operand[1].element);
            break;
        default:
            break;
        }
    }
}

field_name_cell* field_path_of(const type_payload& payload) {
    return static_cast<field_name_cell*>(payload.word);
}

// The alternative or component type that a selection type selects, or none.
type_node* selected_type(type_node* selection) {
    type_node* base = walk(selection->payload[1].type, 1);
    if (!base || (base->form != FORM_CHOICE && base->form != FORM_SEQUENCE && base->form != FORM_SET))
        return nullptr;
    component_record* c = find_component(selection->payload[0].name, base->payload[0].component);
    return c ? c->type : nullptr;
}

// Class.&field when no resolved type is attached.
type_node* class_field_type(type_node* t) {
    field_name_cell* path = field_path_of(t->payload[3]);
    type_node* cls = walk(t->payload[0].type, 1);
    trail.fields.field = path;
    bool from_object_set = false;
    if (cls && cls->form == FORM_VALUE_SET) {
        cls = walk(cls->payload[1].type, 1);
        from_object_set = true;
    }
    if (!cls || cls->form != FORM_CLASS) return nullptr;
    component_record* field = lookup_class_field(path, cls->payload[0].component);
    if (!field) return nullptr;
    type_node* field_type = walk(field->type, 1);
    if (field_type && field_type->form == FORM_TYPE_FIELD && !from_object_set) return predefined_open_type;
    return field_type;
}

// object.&Field when no resolved type is attached: the type to continue with, or none.
type_node* object_field_type(type_node* t) {
    value_node* object = t->payload[0].value;
    field_name_cell* path = field_path_of(t->payload[1]);
    type_node* cls = walk(object ? object->type : nullptr, 1);
    trail.fields.field = path;
    trail.fields.object = object;
    if (!cls || cls->form != FORM_CLASS) return nullptr;
    value_node* setting = lookup_object_field(path, object);
    if (!setting) return nullptr;
    type_node* held = setting->payload[0].type;
    field_name_cell* second = field_path_of(t->payload[2]);
    if (!second) {
        component_record* field = lookup_class_field(path, cls->payload[0].component);
        if (!field) return nullptr;
        type_node* field_type = walk(field->type, 1);
        if (!field_type || field_type->form != FORM_TYPE_FIELD) return nullptr;
        return held;
    }
    type_node* set = walk(held, 1);
    if (!set || set->form != FORM_VALUE_SET) return nullptr;
    type_node* set_class = walk(set->payload[1].type, 1);
    if (!set_class || set_class->form != FORM_CLASS) return nullptr;
    trail.fields.second_field = second;
    component_record* field = lookup_class_field(second, set_class->payload[0].component);
    return field ? field->type : nullptr;
}

type_node* walk(type_node* t, int nested) {
    walk_marks marks;
    while (t) {
        if (t->visit == VISIT_RESOLVING) {
            trail.last_node = nullptr;
            return nullptr;
        }
        marks.mark(t);
        trail.last_node = t;
        switch (t->form) {
        case FORM_REFERENCE: {
            bool alias = (t->flags & TYPE_FLAG_ALIAS) != 0;
            // Stored only when it changes: a line left clean need not be written back.
            if (t->payload[1].type && !alias && (t->flags & TYPE_FLAG_UNBOUND)) t->flags &= ~TYPE_FLAG_UNBOUND;
            if (!nested && !trail.first_reference) trail.first_reference = t;
            if (alias && !trail.first_marked_reference) trail.first_marked_reference = t;
            trail.last_reference = t;
            trail.fields = {};
            t = t->payload[1].type;
            break;
        }
        case FORM_SELECTION:
            t = selected_type(t);
            break;
        case FORM_TAGGED:
            t = t->payload[1].type;
            break;
        case FORM_CONSTRAINED: {
            const constraint_node* c = t->payload[0].constraint;
            if (c && probe_searching()) {
                if (c->kind == CONSTRAINT_CONTENTS)
                    probe = t;
                else
                    search_contents(c);
            }
            if (c) passed_constrained.push_back(t);
            t = t->payload[1].type;
            break;
        }
        case FORM_VALUE_SET: {
            type_node* governor = walk(t->payload[1].type, 1);
            return governor && governor->form == FORM_CLASS ? t : governor;
        }
        case FORM_CLASS_FIELD_TYPE:
            if (stop_at_field_types) return t;
            if (t->payload[1].type) {
                t = t->payload[1].type;
                break;
            }
            return class_field_type(t);
        case FORM_TYPE_FROM_OBJECT:
            t = t->payload[3].type ? t->payload[3].type : object_field_type(t);
            break;
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
            t = t->payload[0].type;
            break;
        case FORM_INSTANCE_OF: {
            type_node* cls = walk(t->payload[0].type, 1);
            if (!cls || cls->form != FORM_CLASS) return nullptr;
            t = t->payload[1].type;
            break;
        }
        case FORM_ENCODING_PREFIXED:
            t = t->payload[4].type;
            break;
        default:
            return t;
        }
    }
    return nullptr;
}

} // namespace

bool find_component_reports_extensions = false;

type_node* resolve_type(type_node* type) {
    clear_trail();
    int nested = in_progress;
    scoped_value<uint8_t> running(in_progress, 1);
    return walk(type, nested);
}

type_node* resolve_last_node() {
    return trail.last_node;
}

type_node* resolve_last_reference() {
    return trail.last_reference;
}

type_node* resolve_first_reference() {
    return trail.first_reference;
}

type_node* resolve_first_marked_reference() {
    return trail.first_marked_reference;
}

field_trail* resolve_field_trail() {
    if (!trail.fields.field && !trail.fields.object && !trail.fields.second_field) return nullptr;
    field_trail* copy = new_record<field_trail>();
    *copy = trail.fields;
    return copy;
}

bool resolve_passed_constraint12() {
    for (const type_node* t : passed_constrained) {
        const constraint_node* c = t->payload[0].constraint;
        if (c != nullptr && c->kind == CONSTRAINT_USER_DEFINED) return true;
    }
    return false;
}

void resolve_clear_last_node() {
    trail.last_node = nullptr;
}

bool resolution_in_progress() {
    return in_progress != 0;
}

type_node* resolve_to_constrained_type(type_node* type) {
    scoped_value<type_node*> armed(probe, nullptr);
    resolve_type(type);
    return probe;
}

type_node* resolve_type_keep_field_types(type_node* type) {
    scoped_value<bool> keep(stop_at_field_types, true);
    return resolve_type(type);
}

type_node* resolve_type_or_die(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (!resolved) {
        const type_node* named = trail.first_reference;
        if (!named && type && type->form == FORM_REFERENCE) named = type;
        const char* name = named && named->payload[0].name ? named->payload[0].name->text : "";
        report_error(ERROR_FATAL, 0, current_token_line(), msg::C0119S, name);
    }
    return resolved;
}

type_node* expect_type_form(type_node* type, type_form form) {
    type_node* resolved = resolve_type_or_die(type);
    if (resolved && resolved->form != form) {
        if (type->form == FORM_REFERENCE && type->payload[0].name)
            report_error(ERROR_FATAL, 0, current_token_line(), msg::A0124S, type->payload[0].name->text);
        else
            report_error(ERROR_FATAL, 0, current_token_line(), "%s", msg::A0125S);
    }
    return resolved;
}

void resolution_trail_clear() {
    clear_trail();
}

void type_resolution_reset() {
    trail = {};
    std::vector<const type_node*>().swap(passed_constrained);
    in_progress = 0;
    stop_at_field_types = false;
    probe = &probe_idle_placeholder;
    find_component_reports_extensions = false;
}

bool type_is_open_type(type_node* type) {
    constexpr int STEP_LIMIT = 10000;
    type_node* node = type;
    for (int step = 0; node != nullptr && step < STEP_LIMIT; ++step) {
        if (step > 0 && node == type) return false; // back at the start: a cycle
        switch (node->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            node = node->payload[1].type;
            break;
        case FORM_DUMMY_REFERENCE:
            node = node->payload[0].type; // the actual parameter, once bound
            break;
        case FORM_ENCODING_PREFIXED:
            node = node->payload[4].type;
            break;
        case FORM_OPEN_TYPE:
            return true;
        case FORM_CLASS_FIELD_TYPE: {
            // A field type already settled is followed; otherwise the field decides.
            if (node->payload[1].type != nullptr) {
                node = node->payload[1].type;
                break;
            }
            type_node* cls = resolve_type(node->payload[0].type);
            if (cls == nullptr) return true;
            if (cls->form != FORM_CLASS) return false;
            component_record* field =
                lookup_class_field(static_cast<field_name_cell*>(node->payload[3].word), cls->payload[0].component);
            return field != nullptr &&
                   (field->kind == FIELD_TYPE || field->kind == FIELD_VARIABLE_TYPE_VALUE ||
                    field->kind == FIELD_VARIABLE_TYPE_VALUE_SET);
        }
        default:
            return false;
        }
    }
    return false;
}

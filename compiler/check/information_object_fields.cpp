// The field look-ups of information object classes and objects. A class is a type node
// of form 23 whose field specifications are component records (field kinds 0-5); an
// object is an unnamed value of a class whose first payload word is the chain of its
// settings ({next, value, line, field}); an object set is a value set (form 26) over a
// class whose elements name objects (single values) and other object sets (contained
// subtypes). Field paths (&a.&b.&c) go from object fields into the objects they hold
// and from object set fields into each member of the set.
#include "compiler/check/information_object_fields.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/open_type_values.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_targets.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/speculative_parse.h"

namespace {

// How deep object sets may name other object sets and objects other objects before the
// walks stop: a bound on the nesting that the input can build.
constexpr int OBJECT_WALK_DEPTH_LIMIT = 256;

// The places (line and identifier) already warned for an ANY DEFINED BY identifier that
// is a CHOICE.
std::set<std::pair<int32_t, const name_atom*>> choice_identifiers_warned;

const char* assignment_text() {
    return checker.assignment_name != nullptr ? checker.assignment_name : "";
}

bool speculation_running() {
    return recovery_state.speculative_active || speculative_parse_running;
}

// The fields of the class that a type resolves to, or none when it is no CLASS.
type_node* class_behind(type_node* type) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    return resolved != nullptr && resolved->form == FORM_CLASS ? resolved : nullptr;
}

// The object-field kinds: a fixed-type value field or object field, and a fixed-type
// value set field or object set field.
bool is_fixed_type_field(const component_record* field) {
    return field->kind == COMPONENT_NAMED_TYPE || field->kind == FIELD_FIXED_TYPE_VALUE_SET;
}

// --- Objects and their settings --------------------------------------------------------------

// The setting of the object for the field named by the atom, or none.
named_value* setting_named(value_node* object, const name_atom* field_name) {
    for (named_value* s = object->payload[0].components; s != nullptr; s = s->next)
        if (s->component != nullptr && s->component->name == field_name) return s;
    return nullptr;
}

// The empty value that an unset OPTIONAL field without DEFAULT stands for.
value_node* empty_placeholder(component_record* field) {
    value_node* v = new_value(field->type, nullptr);
    v->line = checker.line;
    return v;
}

// What an object whose text is still deferred means to a look-up: while a saved text is
// read again the read is tried later; a speculative parse fails; while a module is being
// parsed the object is simply not known yet; afterwards it is an internal error.
void met_deferred_object() {
    if (input_depth() > 0) {
        value_redeferred = true;
        return;
    }
    if (speculation_running() || module_being_parsed == nullptr)
        report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::A0519E);
}

// The messages of a value that is no object.
void report_not_an_object(value_node* value) {
    if (value != nullptr && value->name != nullptr)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0395E, atom_text(value->name), assignment_text());
    else
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0397E, assignment_text());
}

// --- Objects reached by ValueSetFromObjects and ObjectSetFromObjects ---------------------------

struct objects_walk {
    const field_name_cell* path;
    const char* name;
    type_node* governing;
    constraint_node* chain = nullptr;
    constraint_node** tail = &chain;
    std::vector<const void*> open; // the objects and sets on the way, against cycles
    int depth = 0;
    bool reported_kind = false; // A0408E given once per walk
    bool any_extensible = false;
};

void walk_set(objects_walk& w, type_node* set, const field_name_cell* step);
void walk_object(objects_walk& w, value_node* value, const field_name_cell* step);

// Enters a node of the walk; false when it is already open (a cycle) or the walk is too
// deep.
class walk_step {
public:
    walk_step(objects_walk& w, const void* node) : w_(w) {
        for (const void* open : w.open)
            if (open == node) return;
        if (w.depth >= OBJECT_WALK_DEPTH_LIMIT) return;
        w.open.push_back(node);
        ++w.depth;
        entered_ = true;
    }
    ~walk_step() {
        if (!entered_) return;
        w_.open.pop_back();
        --w_.depth;
    }
    walk_step(const walk_step&) = delete;
    walk_step& operator=(const walk_step&) = delete;
    bool entered() const { return entered_; }

private:
    objects_walk& w_;
    bool entered_ = false;
};

void append_element(objects_walk& w, constraint_node* element) {
    *w.tail = element;
    w.tail = &element->next;
}

void walk_elements(objects_walk& w, constraint_node* elements, const field_name_cell* step) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            walk_object(w, e->operand[0].value, step);
            break;
        case CONSTRAINT_CONTAINED_SUBTYPE:
            walk_set(w, e->operand[0].type, step);
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_PARENTHESISED:
            walk_elements(w, e->operand[0].element, step);
            break;
        case CONSTRAINT_EXTENSIBLE:
            w.any_extensible = true;
            walk_elements(w, e->operand[0].element, step);
            walk_elements(w, e->operand[1].element, step);
            break;
        default: // EXCEPT and the rest take nothing away from what is collected
            break;
        }
    }
}

void walk_set(objects_walk& w, type_node* set, const field_name_cell* step) {
    type_node* node = object_set_node(set);
    if (node == nullptr) return;
    walk_step entered(w, node);
    if (!entered.entered()) return;
    if (node->info != nullptr && (node->info->directives[0] & DIR1_EXTENSIBLE) != 0) w.any_extensible = true;
    walk_elements(w, node->payload[0].constraint, step);
}

// The setting of the field in the object for the walk: the object's own, else the
// field's DEFAULT (`from_default` set); none for an unset OPTIONAL field.
value_node* setting_for_walk(value_node* object, component_record* field, bool* from_default) {
    *from_default = false;
    if (named_value* s = setting_named(object, field->name)) return s->value;
    if (field->default_value != nullptr) {
        *from_default = true;
        return field->default_value;
    }
    return nullptr;
}

// A value-set setting (the value node holding a form-26 type) is checked before its
// members are used (its objects are collected by its check); false when the check fails.
// An extensible set taken from a DEFAULT makes an object class `governing` extensible.
bool set_usable(objects_walk& w, type_node* set, bool from_default) {
    if (set == nullptr || check_type(set, w.name, false) == nullptr) return false;
    if (from_default && set->info != nullptr && (set->info->directives[0] & DIR1_EXTENSIBLE) != 0) {
        type_node* governing = w.governing != nullptr ? resolve_type(w.governing) : nullptr;
        if (governing != nullptr && governing->form == FORM_CLASS && w.governing->info != nullptr)
            w.governing->info->directives[0] |= DIR1_EXTENSIBLE;
    }
    return true;
}

void walk_object(objects_walk& w, value_node* value, const field_name_cell* step) {
    bool deferred = false;
    value_node* object = object_behind(value, &deferred);
    if (deferred) {
        met_deferred_object();
        return;
    }
    type_node* cls = object != nullptr ? class_behind(object->type) : nullptr;
    if (cls == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0405E, atom_text(step->name), w.name);
        return;
    }
    walk_step entered(w, object);
    if (!entered.entered()) return;
    component_record* field = find_component(step->name, cls->payload[0].component);
    if (field == nullptr) return; // the class field look-up has reported it
    bool from_default = false;
    value_node* setting = setting_for_walk(object, field, &from_default);
    if (setting == nullptr) return;
    const bool last = step->next == nullptr;
    if (!is_fixed_type_field(field)) {
        if (last && !w.reported_kind) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0408E, atom_text(step->name), w.name);
            w.reported_kind = true;
        } else if (!last) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0403E, atom_text(step->name), w.name);
        }
        return;
    }
    const bool set_field = field->kind == FIELD_FIXED_TYPE_VALUE_SET;
    if (last) {
        constraint_node* element;
        if (set_field) {
            type_node* set = setting->payload[0].type;
            if (!set_usable(w, set, from_default)) return;
            element = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
            element->operand[0].type = set;
        } else {
            element = new_constraint(CONSTRAINT_SINGLE_VALUE);
            element->operand[0].value = setting;
        }
        append_element(w, element);
        return;
    }
    if (class_behind(field->type) == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0403E, atom_text(step->name), w.name);
        return;
    }
    if (set_field) {
        type_node* set = setting->payload[0].type;
        if (!set_usable(w, set, from_default)) return;
        walk_set(w, set, step->next);
    } else {
        walk_object(w, setting, step->next);
    }
}

} // namespace

// --- Objects and object sets behind values and types ---------------------------------------------

value_node* object_behind(value_node* value, bool* deferred) {
    *deferred = false;
    value_node* v = value;
    for (int guard = 0; v != nullptr && guard < OBJECT_WALK_DEPTH_LIMIT * 4; ++guard) {
        if ((v->flags & VALUE_FLAG_DEFERRED) != 0) {
            *deferred = true;
            return nullptr;
        }
        if (v->name == nullptr && (v->flags & VALUE_FLAG_IMPORTED) == 0) return v;
        value_node* next = v->payload[0].value;
        if (next == nullptr || next == v) return nullptr;
        v = next;
    }
    return nullptr;
}

type_node* next_in_type_chain(type_node* type, bool through_references) {
    if (type == nullptr) return nullptr;
    switch (type->form) {
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
        return type->payload[1].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_REFERENCE:
        return through_references ? type->payload[1].type : nullptr;
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        return through_references ? type->payload[0].type : nullptr;
    case FORM_TYPE_FROM_OBJECT:
        return through_references ? type->payload[3].type : nullptr;
    default:
        return nullptr;
    }
}

type_node* object_set_node(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < OBJECT_WALK_DEPTH_LIMIT * 4; ++guard) {
        if (t->form == FORM_VALUE_SET) return t;
        if (t->resolved != nullptr && t->resolved != t && t->resolved->form == FORM_VALUE_SET) return t->resolved;
        type_node* next = next_in_type_chain(t, true);
        if (next == nullptr && t->form != FORM_REFERENCE && t->form != FORM_PARAMETERIZED &&
            t->form != FORM_DUMMY_REFERENCE && t->form != FORM_TYPE_FROM_OBJECT) {
            type_node* resolved = resolve_type(t);
            return resolved != nullptr && resolved->form == FORM_VALUE_SET ? resolved : nullptr;
        }
        t = next;
    }
    return nullptr;
}

// --- Class fields -------------------------------------------------------------------------------

component_record* class_field_lookup(const field_name_cell* path, component_record* fields,
                                     const char* class_name, bool accept_value_fields) {
    const bool report = class_name != nullptr;
    const char* current_class = class_name;
    for (const field_name_cell* cell = path; cell != nullptr; cell = cell->next) {
        const char* field_name = atom_text(cell->name);
        component_record* field = find_component(cell->name, fields);
        if (field == nullptr) {
            if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0357E, field_name, current_class);
            return nullptr;
        }
        const bool last = cell->next == nullptr;
        switch (field->kind) {
        case COMPONENT_NAMED_TYPE:
        case FIELD_FIXED_TYPE_VALUE_SET: {
            if (last) {
                if (accept_value_fields) return field;
                if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0359E, field_name);
                return nullptr;
            }
            type_node* next_class = resolve_type(field->type);
            if (next_class == nullptr && speculation_running()) return field;
            if (next_class == nullptr || next_class->form != FORM_CLASS) {
                if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0358E, field_name);
                return nullptr;
            }
            fields = next_class->payload[0].component;
            if (report) current_class = type_name_for_messages(field->type);
            break;
        }
        case FIELD_TYPE:
        case FIELD_VARIABLE_TYPE_VALUE:
        case FIELD_VARIABLE_TYPE_VALUE_SET:
            if (last) return field;
            if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0358E, field_name);
            return nullptr;
        default:
            if (report) report_error(ERROR_PLAIN, 0, checker.line, last ? msg::A0359E : msg::A0358E, field_name);
            return nullptr;
        }
    }
    return nullptr;
}

// --- Object settings ----------------------------------------------------------------------------

value_node* object_field_path_lookup(const field_name_cell* path, value_node* object, bool report) {
    if (path == nullptr) return nullptr;
    value_node* current = object;
    const char* object_name = object != nullptr && object->name != nullptr ? object->name->text : nullptr;
    for (const field_name_cell* cell = path; cell != nullptr; cell = cell->next) {
        bool deferred = false;
        value_node* resolved = object_behind(current, &deferred);
        if (deferred) {
            met_deferred_object();
            return nullptr;
        }
        type_node* cls = resolved != nullptr ? class_behind(resolved->type) : nullptr;
        if (cls == nullptr) {
            if (report) report_not_an_object(current);
            return nullptr;
        }
        const char* field_name = atom_text(cell->name);
        component_record* field = find_component(cell->name, cls->payload[0].component);
        named_value* setting = setting_named(resolved, cell->name);
        value_node* value = setting != nullptr ? setting->value : nullptr;
        if (value == nullptr && field != nullptr) {
            if (field->default_value != nullptr)
                value = field->default_value;
            else if ((field->flags & COMPONENT_OPTIONAL) != 0)
                value = empty_placeholder(field);
        }
        if (value == nullptr) {
            if (report) {
                if (object_name != nullptr)
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0396E, field_name, object_name,
                                 assignment_text());
                else
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0398E, field_name, assignment_text());
            }
            return nullptr;
        }
        if (cell->next == nullptr) return value;
        // A link step: an object field, whose setting is the object the walk goes on in.
        if (field == nullptr || field->kind != COMPONENT_NAMED_TYPE || class_behind(field->type) == nullptr) {
            if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0358E, field_name);
            return nullptr;
        }
        current = value;
        if (value->name != nullptr) object_name = value->name->text;
    }
    return nullptr;
}

// --- Values and objects of the objects of a set ------------------------------------------------

void value_set_from_objects(type_node* set, value_node* object, const field_name_cell* path,
                            constraint_node** chain, const char* name, type_node* governing) {
    if (name == nullptr) name = "";
    if (path == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0406E, name);
        return;
    }
    objects_walk w;
    w.path = path;
    w.name = name;
    w.governing = governing;
    if (chain != nullptr && *chain != nullptr) {
        w.chain = *chain;
        while (*w.tail != nullptr)
            w.tail = &(*w.tail)->next;
    }
    if (set != nullptr)
        walk_set(w, set, path);
    else
        walk_object(w, object, path);
    if (chain != nullptr) *chain = w.chain;
}

constraint_node* object_set_from_objects(type_node* object_set, const field_name_cell* path, const char* name) {
    if (name == nullptr) name = "";
    if (path == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0406E, name);
        return nullptr;
    }
    objects_walk w;
    w.path = path;
    w.name = name;
    walk_set(w, object_set, path);
    if (w.chain != nullptr) {
        constraint_node* members = new_constraint(CONSTRAINT_UNION);
        members->operand[0].element = w.chain;
        return members;
    }
    if (!w.any_extensible) {
        // Objects of a set that holds objects in that field: nothing found is an error.
        type_node* set = object_set_node(object_set);
        type_node* cls = set != nullptr ? class_behind(set->payload[1].type) : nullptr;
        component_record* field =
            cls != nullptr ? class_field_lookup(path, cls->payload[0].component, nullptr, true) : nullptr;
        if (field != nullptr && class_behind(field->type) != nullptr) {
            const char* set_name = object_set == nullptr                 ? ""
                                   : object_set->form == FORM_REFERENCE ? atom_text(object_set->payload[0].name)
                                                                        : type_name_for_messages(object_set);
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0407E, atom_text(path->name), set_name,
                         assignment_text());
        }
    }
    return nullptr;
}

// --- Table constraints --------------------------------------------------------------------------

void check_table_constraint_set(constraint_node* element, type_node* type) {
    type_node* set = object_set_node(type);
    type_node* cls = set != nullptr ? class_behind(set->payload[1].type) : nullptr;
    if (cls == nullptr) {
        const char* set_name = type != nullptr && type->form == FORM_REFERENCE && type->payload[0].name != nullptr
                                   ? type->payload[0].name->text
                                   : "Unnamed";
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0574E, set_name);
        return;
    }
    // The class field the table was checked for must be one of the set's class.
    const component_record* field = table_class_field(element);
    if (field != nullptr && find_component(field->name, cls->payload[0].component) == nullptr &&
        field_path_of_table(element) != nullptr &&
        class_field_lookup(field_path_of_table(element), cls->payload[0].component, nullptr, true) == nullptr)
        report_error(ERROR_FATAL, 0, checker.line, "%s", msg::C0379E);
}

// --- ANY DEFINED BY ---------------------------------------------------------------------------

void check_any_defined_by_identifier(type_node* identifier_type, type_node* any, component_record* component) {
    const char* element = component != nullptr && component->name != nullptr ? component->name->text : nullptr;
    const name_atom* identifier = any != nullptr ? any->payload[0].name : nullptr;
    type_node* t = identifier_type;
    for (int depth = 0; depth < OBJECT_WALK_DEPTH_LIMIT; ++depth) {
        type_node* resolved = t != nullptr ? resolve_type(t) : nullptr;
        if (resolved == nullptr) return; // an undefined identifier type is reported by its own check
        switch (resolved->form) {
        case FORM_INTEGER:
        case FORM_OBJECT_IDENTIFIER:
        case FORM_RELATIVE_OID:
        case FORM_ENUMERATED:
            if (any != nullptr) any->payload[2].type = identifier_type;
            return;
        case FORM_CHOICE: {
            if (choice_identifiers_warned.insert({checker.line, identifier}).second) {
                if (element != nullptr)
                    report_warning(0, checker.line, msg::A0209W, element, atom_text(identifier));
                else
                    report_warning(0, checker.line, msg::C0210W, atom_text(identifier));
            }
            component_record* first = resolved->payload[0].component;
            if (first == nullptr) return;
            t = first->type;
            break;
        }
        default:
            report_error(ERROR_FATAL, 0, checker.line, msg::A0174S, element != nullptr ? element : "",
                         atom_text(identifier));
            return;
        }
    }
}

// --- Questions about types and constraint trees --------------------------------------------------

type_node* lookup_defined_type(type_node* type) {
    if (type == nullptr) return nullptr;
    type_node* resolved = resolve_type(type);
    if (resolved != nullptr) return resolved;
    type_node* below = skip_tags_and_prefixes(type);
    while (below != nullptr && below->form == FORM_CONSTRAINED)
        below = skip_tags_and_prefixes(below->payload[1].type);
    if (below == nullptr) return nullptr;
    switch (below->form) {
    case FORM_REFERENCE: {
        type_node* reference = resolve_last_reference();
        if (reference == nullptr || reference->payload[1].type != nullptr) reference = below;
        name_atom* name = reference->payload[0].name;
        int32_t line = reference->line > 0 ? reference->line : checker.line;
        record_undefined_name(name, line);
        report_error(ERROR_PLAIN, 0, line, msg::A0052E, atom_text(name));
        break;
    }
    case FORM_CLASS_FIELD_TYPE:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0370E, type_name_for_messages(below->payload[0].type));
        break;
    case FORM_INSTANCE_OF:
        report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::A0510E);
        break;
    default:
        break;
    }
    return nullptr;
}

bool type_is_builtin_form(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < OBJECT_WALK_DEPTH_LIMIT; ++guard) {
        type_node* next = next_in_type_chain(t, false);
        if (next == nullptr) break;
        t = next;
    }
    if (t == nullptr) return true;
    switch (t->form) {
    case FORM_BOOLEAN:
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_ENUMERATED:
    case FORM_REAL:
    case FORM_USEFUL_TIME:
    case FORM_RELATIVE_OID:
    case FORM_TIME:
    case FORM_SELECTION:
        return true;
    default:
        return false;
    }
}

bool constraint_tree_has_kind(constraint_node* list, int32_t kind) {
    // An explicit stack: the trees come from the input and may be deep.
    std::vector<constraint_node*> pending{list};
    while (!pending.empty()) {
        constraint_node* chain = pending.back();
        pending.pop_back();
        for (constraint_node* e = chain; e != nullptr; e = e->next) {
            if (e->kind == kind) return true;
            switch (e->kind) {
            case CONSTRAINT_SIZE:
            case CONSTRAINT_WITH_COMPONENT:
            case CONSTRAINT_ALL_EXCEPT:
            case CONSTRAINT_UNION:
            case CONSTRAINT_INTERSECTION:
            case CONSTRAINT_EXCEPT:
            case CONSTRAINT_PARENTHESISED:
                pending.push_back(e->operand[0].element);
                break;
            default:
                break;
            }
        }
    }
    return false;
}

namespace {

// The value constraints of the WITH COMPONENTS items on "identification" along the constrained
// types above the built-in structure of an EMBEDDED PDV or CHARACTER STRING type, in the order
// met (an item without a value constraint gives none); false for other types.
bool identification_constraints(type_node* type, std::vector<constraint_node*>& out) {
    type_node* structure = resolve_type(type);
    if (structure == nullptr) return false;
    bool known = false;
    for (type_node* candidate : {predefined_embedded_pdv_structure, predefined_embedded_pdv_structure_objhandle,
                                 predefined_character_string_structure,
                                 predefined_character_string_structure_objhandle})
        if (candidate != nullptr && structure == resolve_type(candidate)) known = true;
    if (!known) return false;
    for (type_node* t = type; t != nullptr && t != structure;) {
        if (t->form == FORM_CONSTRAINED) {
            for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind != CONSTRAINT_WITH_COMPONENTS) continue;
                for (named_constraint* item = e->operand[0].named; item != nullptr; item = item->next)
                    if (item->name != nullptr && std::string_view(item->name->text) == "identification")
                        out.push_back(item->constraint);
            }
            t = t->payload[1].type;
        } else if (t->form == FORM_REFERENCE || t->form == FORM_TAGGED) {
            t = t->payload[1].type;
        } else if (t->form == FORM_ENCODING_PREFIXED) {
            t = t->payload[4].type;
        } else {
            break;
        }
    }
    return true;
}

// The first single-value element of a constraint chain, or none.
constraint_node* single_value_in(constraint_node* chain) {
    for (constraint_node* e = chain; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_SINGLE_VALUE) return e;
    return nullptr;
}

} // namespace

bool identification_fixed_by_constraint(type_node* type) {
    std::vector<constraint_node*> items;
    if (!identification_constraints(type, items) || items.size() != 1) return false;
    // The inner WITH COMPONENTS on the identification CHOICE.
    int permitted = 0;
    for (constraint_node* inner = items[0]; inner != nullptr; inner = inner->next) {
        if (inner->kind != CONSTRAINT_WITH_COMPONENTS) continue;
        for (named_constraint* alt = inner->operand[0].named; alt != nullptr; alt = alt->next)
            if (alt->presence == PRESENCE_PRESENT || alt->constraint != nullptr) ++permitted;
    }
    return permitted == 1;
}

bool identification_fixed_for_encoding(type_node* type, identification_fixing* out) {
    std::vector<constraint_node*> items;
    if (!identification_constraints(type, items)) return false;
    int selections = 0;
    identification_fixing found{};
    for (constraint_node* chain : items) {
        for (constraint_node* e = chain; e != nullptr; e = e->next) {
            if (e->kind == CONSTRAINT_SINGLE_VALUE) {
                // A value of the identification CHOICE: which alternative it chooses is read
                // from its generated value.
                ++selections;
                found = identification_fixing{nullptr, e, nullptr};
                continue;
            }
            if (e->kind != CONSTRAINT_WITH_COMPONENTS) continue;
            for (named_constraint* alt = e->operand[0].named; alt != nullptr; alt = alt->next) {
                if (alt->name == nullptr || alt->presence == PRESENCE_ABSENT) continue;
                std::string_view name(alt->name->text);
                if (name == "fixed" && alt->presence == PRESENCE_PRESENT) {
                    ++selections;
                    found = identification_fixing{"fixed", nullptr, nullptr};
                } else if (name == "syntaxes") {
                    constraint_node* value = single_value_in(alt->constraint);
                    if (value == nullptr) continue;
                    ++selections;
                    found = identification_fixing{"syntaxes", value, nullptr};
                }
            }
        }
    }
    if (selections != 1) return false;
    if (found.single_value != nullptr) {
        component_record* identification = find_component_deep("identification", type);
        type_node* choice = identification != nullptr ? identification->type : nullptr;
        component_record* syntaxes = choice != nullptr ? find_component_deep("syntaxes", choice) : nullptr;
        found.value_type = found.alternative == nullptr ? choice
                           : syntaxes != nullptr        ? syntaxes->type
                                                        : nullptr;
    }
    if (out != nullptr) *out = found;
    return true;
}

void object_fields_reset() {
    choice_identifiers_warned.clear();
    open_type_values_reset();
}

// Completing the settings of variable-type fields once their object has been read. Such
// a field (&value &Type, &Values &Type) takes its type from the setting of a type field
// of the same object (or of an object that an object field links to), which may come
// after it; its setting was therefore read with the "(unparsed)" placeholder as its type
// and put on the pending list. Here each pending setting follows its field's path to the
// Type, and the value is retyped (a value field) or its saved text read again as a value
// set of that Type (a value set field).
#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/parse/object_parser.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/value_parser.h"

namespace {

// The visit mark that the retyping walk sets on the values it passes.
constexpr int8_t RETYPE_MARK = 6;

// The value that the object's settings give the field, or none.
value_node* setting_of(named_value* settings, const component_record* field) {
    for (named_value* setting = settings; setting != nullptr; setting = setting->next)
        if (setting->component == field) return setting->value;
    return nullptr;
}

// Whether a later entry of the pending list (below `entry`) is for the same field.
bool field_pending_below(const named_value* entry) {
    for (const named_value* other = entry->next; other != nullptr; other = other->next)
        if (other->component == entry->component) return true;
    return false;
}

// The object that a setting of an object field stands for: the first value without a
// name along the chain of named references; none when the chain ends in a value not yet
// known.
value_node* object_of(value_node* value) {
    std::vector<value_node*> passed;
    while (value != nullptr && value->name != nullptr) {
        if (value->flags & VALUE_FLAG_DEFERRED) return nullptr;
        for (value_node* seen : passed)
            if (seen == value) return nullptr;
        passed.push_back(value);
        value = value->payload[0].value;
    }
    if (value != nullptr && (value->flags & VALUE_FLAG_DEFERRED)) return nullptr;
    return value;
}

// Follows the field path of a pending setting through the object (and the objects that
// object fields link to) to the type field's setting, and gives the Type it holds; none
// after reporting why it cannot be found (or when the path was refused with the class).
type_node* type_named_by_path(type_node* class_type, named_value* settings, const named_value* entry) {
    const component_record* field = entry->component;
    const field_name_cell* path = static_cast<const field_name_cell*>(field->field_path);
    if (path == nullptr) return nullptr;
    component_record* fields = class_type->payload[0].component;
    for (const field_name_cell* cell = path; cell != nullptr; cell = cell->next) {
        component_record* step = find_component(cell->name, fields);
        if (step == nullptr) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0422E, atom_text(path->name),
                         atom_text(field->name));
            return nullptr;
        }
        value_node* value = setting_of(settings, step);
        if (value == nullptr) value = step->default_value;
        if (value == nullptr) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0423E, atom_text(cell->name),
                         atom_text(field->name));
            return nullptr;
        }
        if (cell->next == nullptr) {
            // The path ends at a type field, or the class refused it (A0344E).
            if (step->kind != FIELD_TYPE || (value->flags & VALUE_FLAG_DEFERRED)) return nullptr;
            return value->payload[0].type;
        }
        // A link field: an object field whose class gives the next field.
        const char* next_name = atom_text(cell->next->name);
        if (step->kind != COMPONENT_NAMED_TYPE) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0079E, next_name);
            return nullptr;
        }
        type_node* linked_class = resolve_type(step->type);
        if (linked_class == nullptr) {
            type_node* reference = resolve_last_reference();
            if (reference != nullptr)
                report_error(ERROR_SYNTAX, 0, entry->line, msg::C0478E, atom_text(reference->payload[0].name),
                             atom_text(step->name));
            else
                report_error(ERROR_SYNTAX, 0, entry->line, msg::A0079E, next_name);
            return nullptr;
        }
        if (linked_class->form != FORM_CLASS) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0079E, next_name);
            return nullptr;
        }
        value_node* object = object_of(value);
        if (object == nullptr) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0423E, atom_text(cell->name),
                         atom_text(field->name));
            return nullptr;
        }
        type_node* object_class = resolve_type(object->type);
        if (object_class == nullptr || object_class->form != FORM_CLASS) {
            report_error(ERROR_SYNTAX, 0, entry->line, msg::A0079E, next_name);
            return nullptr;
        }
        fields = object_class->payload[0].component;
        settings = object->payload[0].components;
    }
    return nullptr;
}

// Whether a value read without its type may stand for a value of the type although the
// forms differ: a cstring read without type for a time type, a BIT STRING for an OCTET
// STRING.
bool form_difference_allowed(const type_node* value_type, const type_node* type) {
    if (value_type->form == FORM_STRING && value_type->payload[0].code == 0 &&
        (type->form == FORM_USEFUL_TIME || type->form == FORM_TIME))
        return true;
    return value_type->form == FORM_BIT_STRING && type->form == FORM_OCTET_STRING;
}

// Whether the type is the "(unparsed)" placeholder (this one, or the one of an object
// nested in this object, which was forgotten when that object was done).
bool is_placeholder(const type_node* type, const type_node* placeholder) {
    return type == placeholder ||
           (type != nullptr && type->form == FORM_REFERENCE &&
            type->payload[0].name == placeholder->payload[0].name && type->payload[1].type == nullptr);
}

// Gives the type to the values reached from `value` that still have the placeholder as
// their type: the value, and along references to defined values the values they stand
// for; for OBJECT IDENTIFIER and RELATIVE-OID values also the earlier components.
void retype_placeholder_values(value_node* value, type_node* placeholder, type_node* type) {
    std::vector<std::pair<value_node*, int8_t>> marked;
    auto visit = [&](value_node* node) {
        if (node->visit == RETYPE_MARK) return false;
        marked.emplace_back(node, node->visit);
        node->visit = RETYPE_MARK;
        if (is_placeholder(node->type, placeholder)) node->type = type;
        return true;
    };
    for (value_node* node = value; node != nullptr && visit(node);) {
        type_node* resolved = resolve_type(node->type);
        if (resolved != nullptr &&
            (resolved->form == FORM_OBJECT_IDENTIFIER || resolved->form == FORM_RELATIVE_OID)) {
            for (value_node* component = node->payload[3].value; component != nullptr && visit(component);)
                component = component->payload[3].value;
        }
        // Only the node of a value assignment stands for the value in its payload.
        if (node->name == nullptr || !(node->flags & VALUE_FLAG_ASSIGNED)) break;
        node = node->payload[0].value;
    }
    for (auto& [node, old_mark] : marked)
        node->visit = old_mark;
}

// A variable-type value field: the value, read with the placeholder as its type, is
// checked against the Type and completed as a value of it.
void complete_value_setting(const named_value* entry, type_node* type) {
    value_node* value = entry->value;
    if (value == nullptr) return;
    type_node* placeholder = unparsed_placeholder();
    placeholder->payload[1].type = nullptr;
    type_node* value_type = resolve_type(value->type);
    type_node* resolved = resolve_type(type);
    if (value_type != nullptr && resolved != nullptr && value_type->form != resolved->form &&
        !form_difference_allowed(value_type, resolved)) {
        const field_name_cell* path = static_cast<const field_name_cell*>(entry->component->field_path);
        report_error(ERROR_SYNTAX, 0, value->line, msg::A0739E, atom_text(entry->component->name),
                     atom_text(path != nullptr ? path->name : nullptr));
    }
    placeholder->payload[1].type = type;
    list_cell** waiting = deferred_list_slot(placeholder);
    *waiting = nullptr;
    append_deferred(placeholder, value, nullptr);
    resolve_deferred_values(placeholder);
    *waiting = nullptr;
    retype_placeholder_values(value, placeholder, type);
    // Without a target again, so that values of enclosing objects read with the same
    // placeholder do not seem to have this Type.
    placeholder->payload[1].type = nullptr;
}

// A variable-type value set field: the saved text of the set is read again as a value
// set of the Type; the set read (complete or not) takes the place of the value.
void complete_value_set_setting(const named_value* entry, type_node* type) {
    value_node* value = entry->value;
    if (value == nullptr || !(value->flags & VALUE_FLAG_DEFERRED) || value->payload[0].position == nullptr)
        return;
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = type;
    reread_saved_text(value->payload[0].position,
                      [&] { set->payload[0].constraint = parse_constraint(type, false, true); });
    value->type = predefined_type_field;
    value->flags &= ~VALUE_FLAG_DEFERRED;
    for (value_payload& word : value->payload)
        word.word = nullptr;
    value->payload[0].type = set;
}

// Forgets the "(unparsed)" placeholder when the pending list has been worked through,
// also when an error leaves the object: the next object makes a fresh one, without the
// target given to this one. The node is not freed: values that could not be completed
// still name it as their type.
class placeholder_scope {
public:
    placeholder_scope() = default;
    ~placeholder_scope() { unparsed_placeholder_type = nullptr; }
    placeholder_scope(const placeholder_scope&) = delete;
    placeholder_scope& operator=(const placeholder_scope&) = delete;
};

} // namespace

void resolve_variable_type_settings(type_node* class_type, named_value* settings) {
    placeholder_scope placeholder;
    named_value* pending = static_cast<named_value*>(pending_field_settings);
    pending_field_settings = nullptr;
    const component_record* last_field = nullptr;
    int32_t last_line = 0;
    bool held_back = false;
    for (named_value* entry = pending; entry != nullptr;) {
        named_value* next = entry->next;
        last_field = entry->component;
        last_line = entry->line;
        if (field_pending_below(entry)) {
            held_back = true;
            entry = next;
            continue;
        }
        type_node* type = type_named_by_path(class_type, settings, entry);
        if (type != nullptr) {
            if (entry->component->kind == FIELD_VARIABLE_TYPE_VALUE_SET)
                complete_value_set_setting(entry, type);
            else
                complete_value_setting(entry, type);
        }
        freemem(entry);
        entry = next;
    }
    if (held_back) report_error(ERROR_SYNTAX, 0, last_line, msg::A0424E, atom_text(last_field->name));
}

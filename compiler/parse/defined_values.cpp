// Values written as references: DefinedValue (valuereference, Module.valuereference,
// parameterized value references), the binding of value names to forward placeholders
// before their assignments are read, and ValueFromObject (object.&field).
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/parse/deferred_values.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/source_position.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/value_parser.h"

bool value_from_object_present = false;

namespace {

// The object names of the ValueFromObject references set aside, by their value node.
std::unordered_map<const value_node*, name_atom*>& deferred_object_names() {
    static std::unordered_map<const value_node*, name_atom*> table;
    return table;
}

// Outline item kinds of references.
constexpr int OUTLINE_MODULE_REFERENCE = 12;
constexpr int OUTLINE_VALUE_REFERENCE = 16;

// A visit-byte value of the forward-placeholder walk, distinct from the value check's.
constexpr int8_t VISIT_FORWARD_WALK = 6;

const char* text_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// The valuereference binding of an external reference Module.name; the bound node gets
// the type when it has none yet. None after A0161E.
value_node* external_value(name_atom* module, name_atom* name, type_node* type, int32_t line) {
    imported_entry* binding = external_reference(module, name, BIND_VALUEREFERENCE, nullptr, line);
    if (binding == nullptr || binding->kind != BIND_VALUEREFERENCE) {
        report_error(ERROR_PLAIN, 0, line, msg::A0161E, text_of(module), text_of(name));
        return nullptr;
    }
    value_node* node = static_cast<value_node*>(binding->definition);
    if (node != nullptr && node->type == nullptr) node->type = type;
    return node;
}

// Gives every untyped node of the placeholder chain the type; C0053E when the chain
// comes back on itself. The marks are taken away afterwards.
void type_forward_chain(value_node* start, type_node* type) {
    std::vector<std::pair<value_node*, int8_t>> marked;
    value_node* node = start;
    while (node != nullptr) {
        if (node->visit == VISIT_FORWARD_WALK) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::C0053E, text_of(node->name));
            break;
        }
        if (node->type == nullptr) node->type = type;
        marked.emplace_back(node, node->visit);
        node->visit = VISIT_FORWARD_WALK;
        if (node->name == nullptr || node->payload[0].value == nullptr) break;
        node = node->payload[0].value;
    }
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        it->first->visit = it->second;
}

// The fields after the object of a ValueFromObject: "." &field pairs; the first must be
// a valuefieldreference (else the fatal C0441S). The path, first cell first.
field_name_cell* read_field_path(source_position** first_position) {
    field_name_cell* first = nullptr;
    field_name_cell** tail = &first;
    bool at_first = true;
    while (current_token.code == TK_DOT) {
        next_token();
        int32_t code = current_token.code;
        bool field = code == TK_VALUEFIELDREFERENCE || (!at_first && code == TK_TYPEFIELDREFERENCE);
        if (!field) {
            if (at_first) report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
            syntax_error_expecting_text("a valuefieldreference or an objectfieldreference", EXPECTING_SYNTAX);
            break;
        }
        if (at_first && first_position != nullptr) *first_position = save_position();
        field_name_cell* cell = new_record<field_name_cell>();
        cell->name = current_token.atom;
        cell->line = current_token.line;
        cell->is_type_field = code == TK_TYPEFIELDREFERENCE ? 1 : 0;
        *tail = cell;
        tail = &cell->next;
        at_first = false;
        next_token();
    }
    if (at_first) report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
    return first;
}

// Skips the "." &field pairs of a ValueFromObject set aside.
void skip_field_path() {
    bool at_first = true;
    while (current_token.code == TK_DOT) {
        next_token();
        int32_t code = current_token.code;
        if (code == TK_VALUEFIELDREFERENCE || (!at_first && code == TK_TYPEFIELDREFERENCE)) {
            next_token();
            at_first = false;
            continue;
        }
        if (at_first) report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
        syntax_error_expecting_text("a valuefieldreference or an objectfieldreference", EXPECTING_SYNTAX);
        return;
    }
    if (at_first) report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
}

// Whether the object a ValueFromObject starts with can be used now: a value whose type is
// known, or a dummy parameter.
bool object_name_known(const name_atom* name) {
    const name_binding* binding = name != nullptr ? name->binding : nullptr;
    if (binding == nullptr) return false;
    if (binding->kind == BIND_DUMMY_PARAMETER) return true;
    return binding->kind == BIND_VALUEREFERENCE && binding->definition != nullptr &&
           static_cast<const value_node*>(binding->definition)->type != nullptr;
}

// Makes a ValueFromObject set aside whose object nothing defines a reference to that
// undefined name, as a plain value reference to an undefined name is: the first such value
// is bound to the name (`bind`), so that the end of the module reports the name as
// referenced but not defined, and the value check reports every one as not defined.
void make_undefined_object_reference(value_node* value, name_atom* name, bool bind) {
    if (bind) {
        name_binding* binding = bind_name(name, BIND_VALUEREFERENCE);
        if (module_being_parsed != nullptr) binding->module = module_being_parsed->name;
        binding->definition = value;
    }
    value->type = nullptr;
    value->name = name;
    value->flags &= ~(VALUE_FLAG_FROM_OBJECT | VALUE_FLAG_DEFERRED);
    for (value_payload& word : value->payload)
        word.word = nullptr;
}

value_node* value_from_found_object(type_node* type, value_node* object) {
    source_position* position = nullptr;
    field_name_cell* path = read_field_path(&position);
    value_node* value = new_value(type, intern_name("(ValueFromObject)"));
    value_reference_record* reference = new_record<value_reference_record>();
    reference->kind = VALUE_REFERENCE_FROM_OBJECT;
    reference->object = object;
    reference->field_path = path;
    reference->position = position;
    value->payload[3].reference = reference;
    return value;
}

} // namespace

value_node* new_forward_value(type_node* type, name_atom* name) {
    return new_value(type, name);
}

value_node* resolve_value_reference(name_atom* name, type_node* type) {
    value_is_reference = true;
    name_binding* binding = name != nullptr ? name->binding : nullptr;
    if (binding != nullptr && binding->kind == BIND_DUMMY_PARAMETER && using_2008_syntax())
        return dummy_value_reference(binding, type, name);
    if (binding != nullptr && binding->kind != BIND_VALUEREFERENCE)
        binding = find_binding(name, BIND_VALUEREFERENCE);
    if (binding != nullptr) {
        value_node* node = static_cast<value_node*>(binding->definition);
        if (node == nullptr) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0162E, text_of(name));
            return nullptr;
        }
        if (node->type == nullptr) type_forward_chain(node, type);
        return node;
    }
    binding = bind_name(name, BIND_VALUEREFERENCE);
    if (module_being_parsed != nullptr) binding->module = module_being_parsed->name;
    value_node* node = new_forward_value(nullptr, name);
    binding->definition = node;
    return node;
}

value_node* parse_defined_value(type_node* type) {
    if (current_token.code == TK_TYPEREFERENCE) {
        outline_item* item = outline_begin(OUTLINE_MODULE_REFERENCE);
        name_atom* first = current_token.atom;
        next_token();
        if (current_token.code != TK_DOT) {
            outline_end(item, nullptr);
            return resolve_value_reference(first, type);
        }
        next_token();
        if (current_token.code != TK_VALUEREFERENCE) {
            outline_end(item, nullptr);
            syntax_error_expecting_text("an identifier", EXPECTING_SYNTAX);
            return nullptr;
        }
        name_atom* name = current_token.atom;
        int32_t line = current_token.line;
        peek_tokens();
        if (lookahead[0].code == TK_LBRACE && using_2008_syntax()) {
            outline_end(item, nullptr);
            check_syntax_version(SYNTAX_LATER, "Parameterized reference");
            return parse_parameterized_value_reference(first, name, type);
        }
        next_token();
        outline_end(item, nullptr);
        value_is_reference = true;
        return external_value(first, name, type, line);
    }
    if (current_token.code == TK_VALUEREFERENCE) {
        outline_item* item = outline_begin(OUTLINE_VALUE_REFERENCE);
        name_atom* name = current_token.atom;
        peek_tokens();
        if (lookahead[0].code == TK_LBRACE && using_2008_syntax()) {
            outline_end(item, nullptr);
            return parse_parameterized_value_reference(nullptr, name, type);
        }
        value_node* result = nullptr;
        if (name->binding != nullptr || resolve_type(type) != nullptr) {
            result = resolve_value_reference(name, type);
        } else if (type_node* last = resolve_last_reference()) {
            // The name may be a named number or an enumeration of the type defined later:
            // it waits on the reference with its meaning open.
            result = new_forward_value(type, name);
            result->module = current_module();
            result->payload[1].module = current_module();
            result->flags |= VALUE_FLAG_IDENTIFIER;
            append_deferred(last, result, type);
            if (last->payload[1].type != nullptr && last->payload[1].type->form == FORM_PARAMETERIZED)
                resolve_value_reference(name, last->payload[1].type);
            value_is_reference = true;
        } else {
            result = new_value(type, nullptr);
            result->payload[0].position = save_position();
            result->flags |= VALUE_FLAG_DEFERRED;
        }
        next_token();
        outline_end(item, nullptr);
        return result;
    }
    syntax_error_expecting_text("a defined value", EXPECTING_SYNTAX);
    return nullptr;
}

value_node* parse_value_from_object(type_node* type) {
    value_from_object_present = true;
    if (current_token.code == TK_TYPEREFERENCE) {
        name_atom* module = current_token.atom;
        next_token();
        if (current_token.code != TK_DOT) report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
        next_token();
        if (current_token.code != TK_VALUEREFERENCE)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
        name_atom* name = current_token.atom;
        int32_t line = current_token.line;
        next_token();
        value_node* object = nullptr;
        if (current_token.code == TK_LBRACE)
            object = parse_parameterized_value_reference(module, name, nullptr);
        else
            object = external_value(module, name, nullptr, line);
        if (object == nullptr) {
            skip_field_path();
            return nullptr;
        }
        return value_from_found_object(type, object);
    }
    if (current_token.code == TK_VALUEREFERENCE) {
        name_atom* name = current_token.atom;
        if (object_name_known(name)) {
            value_node* object = resolve_value_reference(name, nullptr);
            next_token();
            if (object == nullptr) {
                skip_field_path();
                return nullptr;
            }
            return value_from_found_object(type, object);
        }
        // The object is not known yet: the whole reference is read again later.
        value_node* value = new_value(type, nullptr);
        value->flags |= VALUE_FLAG_FROM_OBJECT | VALUE_FLAG_DEFERRED;
        value->payload[0].position = save_position();
        deferred_object_names()[value] = name;
        append_deferred(predefined_unnamed, value, type);
        next_token();
        skip_field_path();
        // Like other saved texts, the position records the token that follows the text,
        // so that reading it again can tell where it must end.
        value->payload[0].position->token_code = current_token.code;
        return value;
    }
    report_error(ERROR_FATAL, 0, current_token.line, msg::C0441S);
    return nullptr;
}

name_atom* deferred_object_name(const value_node* value) {
    auto found = deferred_object_names().find(value);
    return found != deferred_object_names().end() ? found->second : nullptr;
}

void resolve_deferred_object_references(const module_record* module) {
    list_cell** slot = deferred_list_slot(predefined_unnamed);
    if (slot == nullptr || *slot == nullptr) return;
    list_cell* cells = *slot;
    *slot = nullptr;
    list_cell* kept = nullptr;
    list_cell** kept_tail = &kept;
    std::unordered_set<const name_atom*> undefined; // names bound here to an undefined object
    while (cells != nullptr) {
        list_cell* cell = cells;
        cells = cell->next;
        cell->next = nullptr;
        auto* value = static_cast<value_node*>(cell->item);
        // Only the module's own references: its names are the ones in scope now.
        bool own = value != nullptr && (value->flags & VALUE_FLAG_DEFERRED) != 0 &&
                   value->payload[0].position != nullptr && value->payload[0].position->module == module;
        name_atom* name = own ? deferred_object_name(value) : nullptr;
        if (name != nullptr && object_name_known(name)) {
            // The object has been defined since: the reference is read again for its type.
            // Read once: a text that does not read stays deferred and is reported as undefined.
            bool failed = false;
            if (parse_deferred_from_object_text(value, &failed) != nullptr) deferred_object_names().erase(value);
            continue;
        } else if (name != nullptr && (name->binding == nullptr || undefined.count(name) != 0)) {
            // Nothing in the module defines the object.
            deferred_object_names().erase(value);
            make_undefined_object_reference(value, name, undefined.insert(name).second);
            continue;
        }
        *kept_tail = cell;
        kept_tail = &cell->next;
    }
    // What stays waits as before, ahead of anything set aside while the others were read.
    if (kept != nullptr) {
        *kept_tail = *slot;
        *slot = kept;
        list_cell* tail = *slot;
        while (tail->next != nullptr)
            tail = tail->next;
        (*slot)->later_3 = tail;
    }
}

void deferred_object_names_reset() {
    deferred_object_names().clear();
}

value_node** value_reference_object_slot(value_node* value) {
    if (value == nullptr || (value->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
    value_reference_record* reference = value_reference_of(value);
    if (reference == nullptr || reference->kind != VALUE_REFERENCE_FROM_OBJECT) return nullptr;
    return &reference->object;
}

// Type and value set assignments: binding a typereference to its definition (filling
// in forward placeholders, making imported names local, refusing redefinitions), and
// the questions that other parsers ask of parsed types (the SEQUENCE OF nesting of a
// component).
#include <cstdint>

#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/captured_line_view.h"
#include "compiler/parse/class_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/type_parser.h"

namespace {

// Most wrapper and list levels that nesting_of_field follows.
constexpr int NESTING_DEPTH_LIMIT = 256;

// A reference node that names a typereference and is its definition's holder.
type_node* new_definition_reference(name_atom* name) {
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[0].name = name;
    return reference;
}

// A value set or object set assignment's type (form 26) whose governor is a class:
// the word that names it in A1211E, else none.
const char* object_set_word(type_node* type) {
    if (type->form != FORM_VALUE_SET) return nullptr;
    type_node* governor = type->payload[1].type;
    type_node* resolved = resolve_type(governor);
    if (resolved == nullptr || resolved->form != FORM_CLASS) return nullptr;
    return governor != nullptr && governor->form == FORM_PARAMETERIZED ? "ParameterizedObjectSet"
                                                                       : "ObjectSet";
}

// The binding that define_type_name made, or none when the definition is dropped: A1270W
// for a redefinition kept aside under -ignoreRedefinedAssignments (at the line of the
// first definition).
name_binding* keep_definition(name_atom* name, name_binding* binding, bool fresh, int32_t line,
                              captured_line* position) {
    if (binding == nullptr) return nullptr;
    if (!fresh) return binding;
    int32_t first_line = 0;
    if (binding->shadowed != nullptr && binding->shadowed->definition != nullptr)
        first_line = static_cast<type_node*>(binding->shadowed->definition)->line;
    captured_line_view view(position);
    report_warning(0, line, msg::A1270W, name->text, local_line(first_line));
    return nullptr;
}

int nesting_below(type_node* type, const name_atom* name, int level, int depth) {
    if (type == nullptr || depth > NESTING_DEPTH_LIMIT) return 0;
    switch (type->form) {
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
        return nesting_below(type->payload[1].type, name, level, depth + 1);
    case FORM_ENCODING_PREFIXED:
        return nesting_below(type->payload[4].type, name, level, depth + 1);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return nesting_below(type->payload[0].type, name, level + 1, depth + 1);
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        for (component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
            if (c->name == name && c->kind == COMPONENT_NAMED_TYPE) return level;
            int found = nesting_below(c->type, name, level, depth + 1);
            if (found != 0) return found;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

name_binding* define_type_name(name_atom* name, type_node* type, int32_t flag, module_record* module,
                               int32_t line, bool* fresh) {
    if (fresh != nullptr) *fresh = false;
    name_binding* binding = name->binding;
    type_node* reference = nullptr;
    if (binding != nullptr) {
        if (binding->kind == BIND_MACROREFERENCE || binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
            report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, line, msg::A0146E, name->text);
            return nullptr;
        }
        if (binding->kind == BIND_TYPEREFERENCE && binding->module != predefined_module_name) {
            type_node* existing = static_cast<type_node*>(binding->definition);
            if (existing != nullptr && (existing->flags & TYPE_FLAG_IMPORTED) != 0) {
                // An imported name defined here: the local definition wins.
                report_warning(0, line, msg::C0214I, name->text);
                existing->flags &= ~(TYPE_FLAG_IMPORTED | TYPE_FLAG_UNBOUND);
                reference = existing;
            } else if (existing != nullptr && existing->form == FORM_REFERENCE &&
                       (existing->flags & TYPE_FLAG_UNBOUND) != 0) {
                reference = existing; // the forward placeholder of a use before the definition
            } else if (flag_on(flag::ignoreRedefinedAssignments)) {
                if (fresh != nullptr) *fresh = true;
            } else {
                report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, line, msg::A0146E, name->text);
                return nullptr;
            }
        }
    }
    if (reference == nullptr) {
        reference = new_definition_reference(name);
        binding = bind_name(name, BIND_TYPEREFERENCE);
        binding->definition = reference;
    }
    reference->payload[1].type = type;
    reference->flags &= ~TYPE_FLAG_UNBOUND;
    reference->module = module;
    reference->line = line;
    if (module != nullptr) binding->module = module->name;
    binding->extra = reinterpret_cast<void*>(static_cast<intptr_t>(flag));
    resolve_deferred_values(reference);
    return binding;
}

name_binding* parse_type_assignment(name_atom* name, int32_t flag, module_record* module) {
    int32_t line = last_token_line();
    captured_line* position = capture_line();
    match_token(TK_ASSIGNMENT);
    type_node* type =
        current_token.code == TK_CLASS ? parse_class_definition(name) : parse_type_with_constraints();
    if (type == nullptr) return nullptr;
    bool fresh = false;
    name_binding* binding = define_type_name(name, type, flag, module, line, &fresh);
    if (binding == nullptr) return nullptr;
    if (const char* word = object_set_word(type)) {
        captured_line_view view(position);
        report_downgradable_error(ERROR_PLAIN, 0, line, msg::A1211E, name->text, word);
    } else {
        static_cast<type_node*>(binding->definition)->flags |= TYPE_FLAG_TYPE_ASSIGNMENT;
    }
    return keep_definition(name, binding, fresh, line, position);
}

name_binding* parse_value_set_assignment(name_atom* name, int32_t flag, module_record* module) {
    int32_t line = last_token_line();
    captured_line* position = capture_line();
    // The assignment's path step names a type: the value set's type.
    if (path_step* step = path_last_step(current_path)) {
        step->type_reference_assignment = 1;
        step->value_set_assignment = 1;
    }
    type_node* governor = parse_type_with_constraints();
    if (governor == nullptr) return nullptr;
    match_token(TK_ASSIGNMENT);
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = governor;
    set->payload[0].constraint = parse_value_set(governor);
    bool fresh = false;
    name_binding* binding = define_type_name(name, set, flag, module, line, &fresh);
    return keep_definition(name, binding, fresh, line, position);
}

int nesting_of_field(type_node* type, const name_atom* name, int level) {
    return nesting_below(type, name, level, 0);
}

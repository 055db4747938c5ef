// Value assignments: valuereference Type "::=" Value. The name is bound (kind
// valuereference) to a node that carries the name and the type and holds the value read
// in its first payload word; a node made earlier for a forward use of the name is
// completed in place, so that the uses see the value.
#include "compiler/parse/value_assignment.h"

#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

const char* text_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

name_atom* module_name_atom() {
    return module_being_parsed != nullptr ? module_being_parsed->name : nullptr;
}

// The line (within its file) of the earlier definition of a name whose redefinition is
// dropped: that of its valuereference, else that of its parameterized value assignment.
int32_t earlier_definition_line(name_atom* name) {
    if (name_binding* b = find_binding(name, BIND_VALUEREFERENCE)) {
        const value_node* node = static_cast<const value_node*>(b->definition);
        if (node != nullptr) return local_line(node->line);
    }
    if (name_binding* b = find_binding(name, BIND_PARAMETERIZED_VALUEREFERENCE)) {
        const auto* record = static_cast<const parameterized_assignment*>(b->definition);
        if (record != nullptr) return local_line(record->line);
    }
    return 0;
}

} // namespace

name_binding* define_value_name(name_atom* name, value_node* value, type_node* type, bool imported) {
    name_binding* binding = find_binding(name, BIND_VALUEREFERENCE);
    value_node* node = binding != nullptr ? static_cast<value_node*>(binding->definition) : nullptr;
    if (node != nullptr && node->name == nullptr)
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0163S);

    if (node != nullptr && node->payload[0].value != nullptr) {
        value_node* held = node->payload[0].value;
        bool rebind = false;
        if (held->name != node->name) {
            if (!imported) {
                if (flag_on(flag::ignoreRedefinedAssignments)) {
                    // A binding of its own, not entered in the scope: the caller drops it.
                    name_binding* dropped = new_record<name_binding>();
                    dropped->kind = BIND_VALUEREFERENCE;
                    dropped->module = module_name_atom();
                    value_node* ignored = new_value(type, name);
                    ignored->flags |= VALUE_FLAG_REDEFINITION_IGNORED;
                    ignored->payload[0].value = value;
                    dropped->definition = ignored;
                    return dropped;
                }
                report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::A0153E,
                             text_of(name));
            }
            rebind = true;
        } else if (held->type == node->type) {
            report_warning(PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::C0215I, text_of(name));
            rebind = true;
        }
        if (rebind) {
            binding = nullptr;
            node = nullptr;
        }
    }

    if (binding == nullptr) {
        binding = bind_name(name, BIND_VALUEREFERENCE);
        binding->module = module_name_atom();
    }
    if (node == nullptr) {
        node = new_value(type, name);
        binding->definition = node;
    } else {
        // A forward placeholder: an unnamed reference type is a state no parser makes.
        if (node->type != nullptr && node->type->form == FORM_REFERENCE &&
            node->type->payload[0].name == nullptr && node->type->payload[1].type == nullptr)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0164S);
        node->type = type;
    }
    node->payload[0].value = value;
    return binding;
}

name_binding* parse_value_assignment(name_atom* name, bool imported, module_record* module) {
    int32_t line = current_token.line;
    type_node* type = nullptr;
    {
        path_step_guard step(PATH_STEP_NONE, 0, nullptr, 0);
        scoped_recovery_flag value_type(directive_state.value_type_context, true);
        type = parse_type_with_constraints();
    }
    match_token(TK_ASSIGNMENT);

    value_node* value = parse_value(type);
    name_binding* binding = define_value_name(name, value, type, imported);
    value_node* node = static_cast<value_node*>(binding->definition);
    if ((node->flags & VALUE_FLAG_REDEFINITION_IGNORED) != 0) {
        report_warning(0, line, msg::A1270W, text_of(name), earlier_definition_line(name));
        freemem(node);
        freemem(binding);
        return nullptr;
    }

    apply_value_directives(node);
    node->line = line;
    node->module = module;
    node->payload[1].module = module;
    node->mark2 = 0;
    node->flags |= VALUE_FLAG_ASSIGNED;
    return binding;
}

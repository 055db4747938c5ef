// Parameterized references and their actual parameter lists: the type (form 29) and
// value references, the binding of a reference to its assignment (a placeholder record
// when the assignment is not defined yet), the reading of actual parameters by their
// dummies (or as saved text while the dummies are not known), and the re-reading of the
// lists saved before the assignment was defined.
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameter_text_reread.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// Whether the name of a dummy begins with a lowercase letter (a value or object).
bool names_a_value(const dummy_parameter* dummy) {
    return dummy->name != nullptr && dummy->name->text[0] >= 'a' && dummy->name->text[0] <= 'z';
}

// The module name text of the module being parsed, for messages.
const char* current_module_text() {
    return module_being_parsed != nullptr ? module_name_text(module_being_parsed) : "";
}

// Whether the binding was made by an import: it belongs to another module than the one
// being parsed.
bool bound_by_import(const name_binding* binding) {
    return binding->module != nullptr && module_being_parsed != nullptr &&
           binding->module != module_being_parsed->name;
}

// Whether the name is bound as a parameterized typereference by imports from more than
// one module.
bool imported_more_than_once(const name_atom* name) {
    const name_atom* first_module = nullptr;
    for (const name_binding* b = name->binding; b != nullptr; b = b->shadowed) {
        if (b->kind != BIND_PARAMETERIZED_TYPEREFERENCE || !bound_by_import(b)) continue;
        if (first_module == nullptr)
            first_module = b->module;
        else if (b->module != first_module)
            return true;
    }
    return false;
}

// A new placeholder record of the kind bound to the name in the current scope.
name_binding* bind_placeholder(name_atom* name, int32_t kind) {
    name_binding* binding = bind_name(name, static_cast<binding_kind>(kind));
    binding->definition = new_parameterized_assignment(kind, name, module_being_parsed);
    binding->module = module_being_parsed != nullptr ? module_being_parsed->name : nullptr;
    return binding;
}

void read_actuals_for(parameterized_assignment* record, void* node);

// The entry of an external reference «Module.name» written with actual parameters. A
// module read already gives the symbol whatever it is (the caller wants it
// parameterized); for a module not read yet a parameterized placeholder is made, which
// checkfwd links.
imported_entry* external_entry(name_atom* module, name_atom* name, int32_t parameterized_kind) {
    bool read = find_registered_module(module, nullptr) != nullptr;
    int32_t plain_kind =
        parameterized_kind == BIND_PARAMETERIZED_TYPEREFERENCE ? BIND_TYPEREFERENCE : BIND_VALUEREFERENCE;
    return external_reference(module, name, read ? plain_kind : parameterized_kind, nullptr,
                              current_token.line);
}

// The value that a parameterized value reference stands for: named by the name, of the
// type, its reference record naming the binding's record; its actual parameters are read.
value_node* new_value_reference(parameterized_assignment* record, name_atom* name, type_node* type,
                                source_position* position, name_atom* module_reference) {
    value_node* value = new_value(type, name);
    parameterized_value_reference* reference = new_record<parameterized_value_reference>();
    reference->kind = VALUE_REFERENCE_PARAMETERIZED;
    reference->assignment = record;
    reference->position = position;
    reference->module_reference = module_reference;
    value->payload[3].word = reference;
    read_actuals_for(record, value);
    return value;
}

// Skips the text of one actual parameter up to the "," or "}" that ends it at its level;
// "A0270E" (a syntax error) when "::=", END, ENCODING-CONTROL or the end of the file
// comes first.
void skip_actual_parameter_text() {
    int32_t depth = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_ASSIGNMENT || code == TK_END || code == TK_ENCODING_CONTROL || code == TK_EOF) {
            report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0270E);
            return;
        }
        if (depth == 0 && (code == TK_COMMA || code == TK_RBRACE)) return;
        if (code == TK_LBRACE) ++depth;
        if (code == TK_RBRACE) --depth;
        {
            scoped_recovery_flag quiet(lexer_mode.reporting, false);
            next_token();
        }
    }
}

// A parameter saved as text: its position and the dummy list in force, then skipped.
void save_parameter_text(actual_parameter* cell) {
    cell->kind = ACTUAL_NOT_READ;
    cell->type = nullptr;
    cell->value = nullptr;
    skip_actual_parameter_text();
}

// One actual parameter for the dummy.
void read_actual_parameter(actual_parameter* cell, dummy_parameter* dummy) {
    cell->position = save_position();
    cell->dummies = static_cast<dummy_parameter*>(current_dummy_list);
    if (dummy == nullptr) {
        save_parameter_text(cell);
    } else if (dummy->governor == nullptr) {
        cell->kind = ACTUAL_TYPE;
        cell->type = parse_type_with_constraints();
    } else if (!type_is_parameter_free(dummy->governor, true)) {
        save_parameter_text(cell);
    } else if (names_a_value(dummy)) {
        cell->kind = ACTUAL_VALUE;
        cell->value = parse_value(dummy->governor);
    } else {
        cell->kind = ACTUAL_TYPE;
        type_node* set = new_type(FORM_VALUE_SET);
        set->payload[1].type = dummy->governor;
        set->payload[0].constraint = parse_value_set(dummy->governor);
        check_dummy_object_set(set->payload[0].constraint);
        cell->type = set;
    }
}

// The cell at the slot, made when there is none; an existing cell must not have been
// read already (the fatal "C0414S").
actual_parameter* cell_at(actual_parameter** slot) {
    if (*slot == nullptr) {
        *slot = new_record<actual_parameter>();
        return *slot;
    }
    if ((*slot)->kind != ACTUAL_NOT_READ) report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0414S);
    return *slot;
}

// The slot of the actual parameter list of a reference node of the record's kind.
actual_parameter** actuals_slot(const parameterized_assignment* record, void* node) {
    if (record->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
        auto* type = static_cast<type_node*>(node);
        return reinterpret_cast<actual_parameter**>(&type->payload[2].word);
    }
    parameterized_value_reference* reference = parameterized_reference_of(static_cast<value_node*>(node));
    return reference != nullptr ? &reference->actuals : nullptr;
}

} // namespace

actual_parameter* parse_actual_parameter_list(actual_parameter* list, dummy_parameter* dummies) {
    match_token(TK_LBRACE);
    // Directives aim at the parameters through "(ACTUAL_PARAMLIST)" and the dummy's name
    // and position; without dummies the list's step names nothing.
    path_step_guard list_step(dummies != nullptr ? PATH_STEP_NAME : PATH_STEP_NONE,
                              dummies != nullptr ? PATH_LEVEL_ASSIGNMENT : PATH_LEVEL_NONE,
                              dummies != nullptr ? intern_name("(ACTUAL_PARAMLIST)") : nullptr);
    actual_parameter** slot = &list;
    if (dummies != nullptr) {
        int32_t position = 0;
        for (dummy_parameter* dummy = dummies; dummy != nullptr; dummy = dummy->next) {
            actual_parameter* cell = cell_at(slot);
            {
                path_step_guard dummy_step(PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, dummy->name,
                                           ++position);
                read_actual_parameter(cell, dummy);
            }
            slot = &cell->next;
            if (dummy->next == nullptr) break;
            match_token(TK_COMMA);
        }
    } else {
        while (current_token.code != TK_RBRACE && current_token.code != TK_EOF) {
            actual_parameter* cell = cell_at(slot);
            read_actual_parameter(cell, nullptr);
            slot = &cell->next;
            if (current_token.code != TK_COMMA) break;
            next_token();
        }
    }
    match_token(TK_RBRACE);
    return list;
}

namespace {

// Reads the actual parameter list of a reference to the record (see read_actual_parameters).
void read_actuals_for(parameterized_assignment* record, void* node) {
    actual_parameter** slot = actuals_slot(record, node);
    if (slot == nullptr) return;
    if (record->flags & PARAMETERIZED_DEFINED) {
        *slot = parse_actual_parameter_list(*slot, record->dummies);
        return;
    }
    pending_reference* cell = list_append_item(node, record);
    cell->position = save_position();
    *slot = parse_actual_parameter_list(*slot, nullptr);
}

} // namespace

void read_actual_parameters(name_binding* binding, void* node) {
    read_actuals_for(static_cast<parameterized_assignment*>(binding->definition), node);
}

void reread_pending_references(parameterized_assignment* record) {
    pending_reference* cell = record->pending;
    record->pending = nullptr;
    for (; cell != nullptr; cell = cell->next) {
        if (cell->position == nullptr) {
            bool stop = false;
            complete_deferred_reference(reinterpret_cast<value_node**>(&cell->item), record->right_side,
                                        &stop);
            if (stop) break;
            continue;
        }
        actual_parameter** slot = actuals_slot(record, cell->item);
        if (slot == nullptr) continue;
        bool read = reread_parameter_text(
            cell->position, [&] { *slot = parse_actual_parameter_list(*slot, record->dummies); });
        if (!read) break;
    }
}

type_node* parse_parameterized_type_reference(name_atom* name, name_atom* module_reference) {
    type_node* node = new_type(FORM_PARAMETERIZED);
    parameterized_references_present = true;
    check_syntax_version(SYNTAX_LATER, "ParameterizedReference");
    node->word23.position = save_position();
    node->word24.module_reference = module_reference;
    node->line = current_token.line;
    name_binding* binding = nullptr;
    if (module_reference != nullptr) {
        imported_entry* entry = external_entry(module_reference, name, BIND_PARAMETERIZED_TYPEREFERENCE);
        if (entry->kind != BIND_PARAMETERIZED_TYPEREFERENCE) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0147E, module_reference->text,
                         name->text);
            return node;
        }
        node->payload[1].assignment = static_cast<parameterized_assignment*>(entry->definition);
        read_actuals_for(node->payload[1].assignment, node);
        return node;
    }
    name_binding* existing = name->binding;
    if (existing != nullptr && existing->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
        binding = existing;
        if (imported_more_than_once(name))
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0765E, name->text, current_module_text());
    } else {
        type_node* imported = nullptr;
        if (existing != nullptr && existing->kind == BIND_TYPEREFERENCE) {
            auto* earlier = static_cast<type_node*>(existing->definition);
            bool by_import =
                bound_by_import(existing) || (earlier != nullptr && (earlier->flags & TYPE_FLAG_IMPORTED));
            bool placeholder = earlier != nullptr && earlier->form == FORM_REFERENCE &&
                               (earlier->flags & TYPE_FLAG_UNBOUND) && earlier->payload[1].type == nullptr;
            if (by_import && earlier != nullptr) {
                // The import's own placeholder is what checkfwd links.
                type_node* target = earlier->payload[1].type;
                imported = target != nullptr && target->form == FORM_REFERENCE &&
                                   (target->flags & TYPE_FLAG_IMPORTED)
                               ? target
                               : earlier;
            } else if (placeholder) {
                earlier->flags |= TYPE_FLAG_SUPERSEDED;
            } else {
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0149E, name->text);
            }
        }
        binding = bind_placeholder(name, BIND_PARAMETERIZED_TYPEREFERENCE);
        if (imported != nullptr) {
            auto* record = static_cast<parameterized_assignment*>(binding->definition);
            record->flags |= PARAMETERIZED_FOR_IMPORTED_NAME | PARAMETERIZED_IMPORTED;
            note_parameterized_import(imported, record);
        }
    }
    node->payload[1].assignment = static_cast<parameterized_assignment*>(binding->definition);
    read_actual_parameters(binding, node);
    return node;
}

value_node* parse_parameterized_value_reference(name_atom* module_reference, name_atom* name,
                                                type_node* type) {
    parameterized_references_present = true;
    check_syntax_version(SYNTAX_LATER, "ParameterizedReference");
    source_position* position = save_position();
    // The reference is read from its name or from the "{" after it.
    if ((current_token.code == TK_VALUEREFERENCE || current_token.code == TK_TYPEREFERENCE) &&
        current_token.atom == name)
        next_token();
    if (module_reference != nullptr) {
        imported_entry* entry = external_entry(module_reference, name, BIND_PARAMETERIZED_VALUEREFERENCE);
        if (entry->kind != BIND_PARAMETERIZED_VALUEREFERENCE) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0161E, module_reference->text,
                         name->text);
            return nullptr;
        }
        return new_value_reference(static_cast<parameterized_assignment*>(entry->definition), name, type,
                                   position, module_reference);
    }
    name_binding* binding = name->binding;
    if (binding == nullptr || binding->kind != BIND_PARAMETERIZED_VALUEREFERENCE) {
        if (binding != nullptr && binding->kind == BIND_VALUEREFERENCE) {
            auto* earlier = static_cast<value_node*>(binding->definition);
            if (earlier != nullptr && earlier->payload[0].value != nullptr)
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0149E, name->text);
        }
        binding = bind_placeholder(name, BIND_PARAMETERIZED_VALUEREFERENCE);
    }
    return new_value_reference(static_cast<parameterized_assignment*>(binding->definition), name, type,
                               position, nullptr);
}

namespace {

// A type followed through references, selections, tags, constraints, field types and
// bound DummyReferences, stopping at a parameterized reference.
type_node* strip_to_parameterized(type_node* type) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; type != nullptr && steps < STEP_LIMIT; ++steps) {
        type_node* next = nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_SELECTION:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_CLASS_FIELD_TYPE:
            next = type->payload[1].type;
            break;
        case FORM_DUMMY_REFERENCE:
            next = type->payload[0].type;
            break;
        default:
            break;
        }
        if (next == nullptr) return type;
        type = next;
    }
    return type;
}

// The type of a reference's only actual parameter (a value parameter's value type), or
// none when the reference has not exactly one.
type_node* single_actual_type(const type_node* reference) {
    auto* actuals = static_cast<actual_parameter*>(reference->payload[2].word);
    if (actuals == nullptr || actuals->next != nullptr) return nullptr;
    if (actuals->kind == ACTUAL_TYPE) return actuals->type;
    if (actuals->kind == ACTUAL_VALUE && actuals->value != nullptr) return actuals->value->type;
    return nullptr;
}

} // namespace

type_node* parameterized_value_governor(type_node* reference) {
    if (reference == nullptr || reference->form != FORM_PARAMETERIZED) return nullptr;
    parameterized_assignment* assignment = reference->payload[1].assignment;
    if (assignment != nullptr && (assignment->flags & PARAMETERIZED_DEFINED) &&
        assignment->right_side != nullptr) {
        type_node* right_side = strip_to_parameterized(assignment->right_side);
        if (right_side->form == FORM_PARAMETERIZED) {
            if (type_node* decided = single_actual_type(right_side)) return decided;
        } else if (right_side->form != FORM_DUMMY_REFERENCE) {
            return right_side;
        }
    }
    return single_actual_type(reference);
}

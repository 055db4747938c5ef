// The EXPORTS and IMPORTS symbol lists: reading them, and binding every imported symbol
// in the importing module's scope to the definition (exporting module parsed already) or
// to a placeholder that checkfwd links later.
#include <cctype>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"

namespace {

// Outline item kinds of the symbol lists.
enum : int {
    OUTLINE_IMPORT_GROUP = 5,
    OUTLINE_IMPORTED_SYMBOL = 6,
    OUTLINE_EXPORTED_SYMBOL = 7,
    OUTLINE_MODULE_REFERENCE = 12,
};

// The built-in string types that 1990 modules imported from elsewhere.
bool is_imported_string_type(int32_t code) {
    return code == TK_UTF8String || code == TK_BMPString || code == TK_UniversalString;
}

// "A1162E" for a built-in string type in a symbol list; a warning when bad values are
// allowed, otherwise an error of the kind given.
void report_redefined_builtin(int kind) {
    report_downgradable_error(bad_values_allowed() ? int(ERROR_AS_WARNING) : kind, 0, current_token.line,
                              msg::A1162E, token_name(current_token.code));
}

bool at_from() {
    return current_is_token(TK_FROM) != SPELLING_NO_MATCH;
}

bool symbol_listed(const symbol_cell* list, const name_atom* name) {
    for (; list != nullptr; list = list->next)
        if (list->name == name) return true;
    return false;
}

// Whether two AssignedIdentifiers name the same module (both absent, or equal).
bool same_identifier(value_node* a, value_node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return compare_module_oids(a, b, nullptr, nullptr);
}

// A0766E for every symbol that an earlier group imports from another module of the same
// name.
void check_same_name_groups(const module_record* module, const import_group* group) {
    for (const import_group* earlier = module->imports; earlier != nullptr; earlier = earlier->next) {
        if (earlier == group || earlier->module_name != group->module_name) continue;
        if (same_identifier(earlier->assigned_identifier, group->assigned_identifier)) continue;
        for (const symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next)
            if (symbol_listed(earlier->symbols, symbol->name))
                report_error(ERROR_SYNTAX, 0, symbol->line, msg::A0766E, symbol->name->text,
                             group->module_name->text);
    }
}

// A forward reference: a value reference used before anything defined it (it holds no
// value yet and is neither assigned, imported nor set aside).
bool forward_value(const value_node* value) {
    return value != nullptr && value->name != nullptr && value->payload[0].value == nullptr &&
           (value->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IMPORTED | VALUE_FLAG_DEFERRED)) == 0;
}

// A value reference used as AssignedIdentifier that is not defined yet.
bool identifier_unresolved(const value_node* oid) {
    return forward_value(oid);
}

void append_group(module_record* module, import_group* group) {
    import_group** link = &module->imports;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = group;
}

// The leading built-in string types of a 1990 import list: each followed by ',' or by
// FROM and a module name.
void parse_leading_string_types() {
    while (is_imported_string_type(current_token.code)) {
        report_redefined_builtin(ERROR_SYNTAX);
        next_token();
        if (current_token.code == TK_COMMA) {
            next_token();
        } else if (at_from()) {
            next_token();
            parse_module_identifier();
            parse_assigned_identifier();
        } else {
            syntax_error_expecting_text("a module name", EXPECTING_SYNTAX);
            return;
        }
    }
}

// The binding of one imported symbol, by the kind of its entry.
name_binding* bind_symbol(name_atom* module_name, symbol_cell* symbol, imported_entry* entry) {
    name_binding* binding = nullptr;
    switch (entry->kind) {
    case BIND_TYPEREFERENCE: {
        type_node* reference = new_type(FORM_REFERENCE);
        reference->payload[0].name = symbol->name;
        reference->payload[1].type = static_cast<type_node*>(entry->definition);
        reference->flags |= TYPE_FLAG_IMPORTED;
        reference->line = symbol->line;
        reference->module = module_being_parsed;
        binding = bind_name(symbol->name, BIND_TYPEREFERENCE);
        binding->definition = reference;
        break;
    }
    case BIND_MACROREFERENCE:
        binding = bind_name(symbol->name, BIND_MACROREFERENCE);
        binding->definition = entry->definition;
        break;
    case BIND_VALUEREFERENCE: {
        value_node* target = static_cast<value_node*>(entry->definition);
        name_binding* current = symbol->name->binding;
        if (current != nullptr && current->kind == BIND_VALUEREFERENCE && current->definition != nullptr) {
            value_node* known = static_cast<value_node*>(current->definition);
            if ((known->flags & VALUE_FLAG_IMPORTED) && known->payload[0].value == target) return current;
            // A forward reference made earlier in the import list (an AssignedIdentifier
            // written before the group that imports it) becomes the imported value.
            if (forward_value(known)) {
                known->flags |= VALUE_FLAG_IMPORTED;
                known->payload[0].value = target;
                if (known->type == nullptr && target != nullptr) known->type = target->type;
                current->module = module_name;
                return current;
            }
        }
        value_node* value = new_value(target != nullptr ? target->type : nullptr, symbol->name);
        value->flags |= VALUE_FLAG_IMPORTED;
        value->payload[0].value = target;
        value->line = symbol->line;
        binding = bind_name(symbol->name, BIND_VALUEREFERENCE);
        binding->definition = value;
        break;
    }
    case BIND_PARAMETERIZED_TYPEREFERENCE:
    case BIND_PARAMETERIZED_VALUEREFERENCE:
        // The binding holds the exporting module's record, or the placeholder record that
        // stands for it until checkfwd links it.
        binding = bind_name(symbol->name, static_cast<binding_kind>(entry->kind));
        binding->definition = entry->definition;
        break;
    default:
        report_error(ERROR_PLAIN, 0, symbol->line, msg::A0087E, symbol->name->text,
                     module_name != nullptr ? module_name->text : "");
        return nullptr;
    }
    binding->module = module_name;
    return binding;
}

} // namespace

int32_t imported_symbol_kind(const symbol_cell* symbol) {
    const char* text = symbol != nullptr && symbol->name != nullptr ? symbol->name->text : nullptr;
    bool upper = text != nullptr && std::isupper(static_cast<unsigned char>(text[0]));
    if (upper) return symbol->parameterized ? BIND_PARAMETERIZED_TYPEREFERENCE : BIND_TYPEREFERENCE;
    return symbol->parameterized ? BIND_PARAMETERIZED_VALUEREFERENCE : BIND_VALUEREFERENCE;
}

symbol_cell* parse_symbol_list(bool exports) {
    symbol_cell* head = nullptr;
    symbol_cell** tail = &head;
    for (;;) {
        if (is_imported_string_type(current_token.code)) {
            report_redefined_builtin(exports ? ERROR_PLAIN : ERROR_SYNTAX);
            next_token();
        } else if (is_name_code(current_token.code)) {
            outline_item* item = outline_begin(exports ? OUTLINE_EXPORTED_SYMBOL : OUTLINE_IMPORTED_SYMBOL);
            symbol_cell* symbol = new_record<symbol_cell>();
            symbol->name = current_token.atom;
            symbol->line = current_token.line;
            next_token();
            if (current_token.code == TK_LBRACE) {
                peek_tokens();
                if (lookahead[0].code == TK_RBRACE) {
                    check_syntax_version(SYNTAX_LATER, "ParameterizedReference");
                    symbol->parameterized = 1;
                    next_token();
                    next_token();
                }
            }
            outline_end(item, symbol);
            if (exports || !symbol_listed(head, symbol->name)) {
                *tail = symbol;
                tail = &symbol->next;
            }
        } else {
            syntax_error_expecting_text("a typereference, valuereference, objectclassreference, "
                                        "objectsetreference, or parameterizedreference",
                                        EXPECTING_ERROR);
            if (current_token.code != TK_SEMICOLON && current_token.code != TK_EOF) next_token();
            return head;
        }
        if (current_token.code != TK_COMMA) return head;
        next_token();
    }
}

import_group* parse_import_list(module_record* module) {
    parse_leading_string_types();
    import_group* first_new = nullptr;
    while (is_name_code(current_token.code)) {
        outline_item* item = outline_begin(OUTLINE_IMPORT_GROUP);
        import_group* group = new_record<import_group>();
        group->line = current_token.line;
        group->symbols = parse_symbol_list(false);
        append_group(module, group);
        if (first_new == nullptr) first_new = group;
        if (!at_from()) {
            group->module_name = made_up_module_name();
            outline_end(item, nullptr);
            report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0095E);
            break;
        }
        next_token();
        outline_item* reference_item = outline_begin(OUTLINE_MODULE_REFERENCE);
        group->module_name = parse_module_identifier();
        outline_end(reference_item, nullptr);
        if (group->module_name == nullptr) {
            outline_end(item, nullptr);
            break;
        }
        group->assigned_identifier = parse_assigned_identifier();
        group->exporter = find_registered_module(group->module_name, group->assigned_identifier);
        check_same_name_groups(module, group);
        if (group->exporter == nullptr && identifier_unresolved(group->assigned_identifier))
            group->deferred = 1;
        bool names_itself =
            group->exporter == module ||
            (group->module_name == module->name && same_identifier(group->assigned_identifier, module->oid));
        if (names_itself) report_error(ERROR_SYNTAX, 0, group->line, msg::A0248E, group->module_name->text);
        if (!group->deferred)
            bind_imported_symbols(group->module_name, group->symbols, group->exporter,
                                  group->assigned_identifier, 0);
        outline_end(item, group);
    }
    for (import_group* group = first_new; group != nullptr; group = group->next) {
        if (!group->deferred) continue;
        int32_t saved_line = current_token.line;
        current_token.line = group->line;
        group->exporter = find_registered_module(group->module_name, group->assigned_identifier);
        bind_imported_symbols(group->module_name, group->symbols, group->exporter, group->assigned_identifier,
                              0);
        current_token.line = saved_line;
    }
    return module->imports;
}

void bind_imported_symbols(name_atom* module_name, symbol_cell* symbols, module_record* exporter,
                           value_node* assigned_identifier, int) {
    forward_reference* forward = nullptr;
    for (symbol_cell* symbol = symbols; symbol != nullptr; symbol = symbol->next) {
        int32_t kind = imported_symbol_kind(symbol);
        imported_entry* entry;
        if (exporter != nullptr) {
            entry = find_exported(module_name, symbol->name, kind, exporter, symbol->line);
        } else {
            if (forward == nullptr)
                forward = forward_reference_for(module_name, assigned_identifier, symbol->line);
            entry = forward_entry(forward, symbol->name, kind, symbol->line);
        }
        symbol->binding = bind_symbol(module_name, symbol, entry);
    }
}

void rebind_module_imports(module_record* module) {
    if (module == nullptr) return;
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next) {
            if (symbol->binding == nullptr) continue;
            name_atom* owner = symbol->binding->module; // rebind_name clears it
            rebind_name(symbol->name, symbol->binding);
            symbol->binding->module = owner;
        }
}

void bind_module_names(module_record* module) {
    if (module == nullptr) return;
    rebind_module_imports(module);
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
        if (a->name == nullptr || a->binding == nullptr) continue;
        name_atom* owner = a->binding->module; // rebind_name clears it
        rebind_name(a->name, a->binding);
        a->binding->module = owner;
    }
}

// Defined types: typereferences bound through the name table (forward placeholders for
// names not yet defined), external references «Module.Type», MACRO instances,
// parameterized and dummy references, ObjectClassFieldTypes (Class.&field) and the
// built-in classes read by name.
#include "compiler/directives/definition_paths.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/type_parser.h"

namespace {

// Outline item kinds opened here.
enum : int {
    OUTLINE_TYPE_REFERENCE = 13,
    OUTLINE_FIELD_REFERENCE = 15,
    OUTLINE_IDENTIFIER = 16,
};

// The name atom of the module being parsed, or none.
name_atom* current_module_name() {
    return module_being_parsed != nullptr ? module_being_parsed->name : nullptr;
}

// The text of the module being parsed for messages.
const char* current_module_text() {
    return module_being_parsed != nullptr ? module_name_text(module_being_parsed) : "";
}

// Whether a binding belongs to the module being parsed (a binding not yet given a
// module is one made while the module is read).
bool bound_in_this_module(const name_binding* binding) {
    return binding->module == nullptr || binding->module == current_module_name();
}

// A new typereference binding of the name holding a forward placeholder: a reference
// node not yet bound, placed at the line of the keyword or DefinedType being read.
type_node* bind_placeholder(name_atom* name) {
    type_node* placeholder = new_type(FORM_REFERENCE);
    placeholder->payload[0].name = name;
    if (type_parser.keyword_line != 0) placeholder->line = type_parser.keyword_line;
    name_binding* binding = bind_name(name, BIND_TYPEREFERENCE);
    binding->definition = placeholder;
    return placeholder;
}

// The type node a typereference binding stands for, after the check of names imported
// from more than one module: without an own definition a use is ambiguous (A0765E); an
// own placeholder beside them is marked so that the end of the module reports the
// ambiguity when the name stays undefined.
type_node* bound_type(name_atom* name, name_binding* binding) {
    int imported = 0;
    type_node* own = nullptr;
    for (name_binding* b = binding; b != nullptr; b = b->shadowed) {
        if (b->kind != BIND_TYPEREFERENCE || b->definition == nullptr) continue;
        type_node* definition = static_cast<type_node*>(b->definition);
        if ((definition->flags & TYPE_FLAG_IMPORTED) != 0)
            ++imported;
        else if (own == nullptr && b->module != predefined_module_name)
            own = definition;
    }
    if (imported >= 2) {
        if (own == nullptr) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0765E, name->text, current_module_text());
            return nullptr;
        }
        if ((own->flags & TYPE_FLAG_UNBOUND) != 0) own->flags |= TYPE_FLAG_AMBIGUOUS_IMPORT;
    }
    return static_cast<type_node*>(binding->definition);
}

// «Module.Type» after the "." (the symbol is current): the type the module gives the
// symbol, with a field type or an actual parameter list when one follows.
type_node* parse_external_type_reference(name_atom* module, outline_item* item) {
    name_atom* symbol = current_token.atom;
    int32_t line = current_token.line;
    next_token();
    if (current_token.code == TK_LBRACE && using_2008_syntax())
        return parse_parameterized_type_reference(symbol, module);
    imported_entry* binding = external_reference(module, symbol, BIND_TYPEREFERENCE, nullptr, line);
    type_node* type = binding != nullptr && binding->kind == BIND_TYPEREFERENCE
                          ? static_cast<type_node*>(binding->definition)
                          : nullptr;
    if (type == nullptr) {
        report_error(ERROR_SYNTAX, 0, line, msg::A0147E, module->text, symbol->text);
        return nullptr;
    }
    if (current_token.code == TK_DOT && using_2008_syntax()) {
        peek_tokens();
        if (is_field_reference(lookahead[0].code)) return parse_field_type(symbol, type, item);
    }
    return type;
}

} // namespace

type_node* parse_defined_type() {
    if (current_token.code == TK_TYPEREFERENCE) {
        outline_item* item = outline_begin(OUTLINE_TYPE_REFERENCE);
        name_atom* name = current_token.atom;
        type_parser.keyword_line = current_token.line;
        next_token();
        type_node* type = parse_type_after_reference(name, item);
        outline_end(item, type);
        return type;
    }
    if (!using_2008_syntax() || current_token.code != TK_VALUEREFERENCE) {
        syntax_error_expecting_text("a DefinedType", EXPECTING_SYNTAX);
        return nullptr;
    }
    outline_item* item = outline_begin(OUTLINE_IDENTIFIER);
    name_atom* name = current_token.atom;
    next_token();
    type_node* type = parse_type_from_object(name, nullptr, current_path);
    outline_end(item, type);
    return type;
}

type_node* parse_type_after_reference(name_atom* name, outline_item* item) {
    name_binding* binding = name->binding;
    if (binding != nullptr && binding->kind == BIND_MACROREFERENCE)
        return macro_instance_type(binding->definition, save_position());
    if (current_token.code != TK_DOT) return parse_type_reference(name, false);

    if (using_2008_syntax()) {
        peek_tokens();
        if (is_field_reference(lookahead[0].code)) return parse_field_type(name, nullptr, item);
    }
    next_token(); // "."
    if (current_token.code == TK_VALUEREFERENCE) {
        if (!using_2008_syntax()) {
            syntax_error_expecting_text("a typereference", EXPECTING_SYNTAX);
            return nullptr;
        }
        // An object of another module whose field gives the type.
        name_atom* object = current_token.atom;
        int32_t line = current_token.line;
        imported_entry* binding = external_reference(name, object, BIND_VALUEREFERENCE, nullptr, line);
        value_node* reference = binding != nullptr && binding->kind == BIND_VALUEREFERENCE
                                    ? static_cast<value_node*>(binding->definition)
                                    : nullptr;
        if (reference == nullptr) {
            report_error(ERROR_SYNTAX, 0, line, msg::A0147E, name->text, object->text);
            return nullptr;
        }
        next_token();
        return parse_type_from_object(object, reference, current_path);
    }
    if (current_token.code == TK_TYPEREFERENCE) {
        // «Module.Type»: the name read first is the module's.
        outline_module_reference(item, name);
        return parse_external_type_reference(name, item);
    }
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0147E, name->text, current_atom_or_code_text());
    return nullptr;
}

type_node* parse_type_reference(name_atom* name, bool no_parameters) {
    if (!no_parameters && current_token.code == TK_LBRACE && using_2008_syntax())
        return parse_parameterized_type_reference(name, nullptr);
    name_binding* binding = name->binding;
    if (binding == nullptr) {
        // A name spelled like a macroreference may be defined as a MACRO later on: the
        // use is then read again as an instance.
        type_node* placeholder = bind_placeholder(name);
        note_possible_macro_use(name, placeholder);
        return placeholder;
    }
    switch (binding->kind) {
    case BIND_DUMMY_PARAMETER:
        if (using_2008_syntax()) return dummy_type_reference(binding);
        break;
    case BIND_TYPEREFERENCE:
        return bound_type(name, binding);
    case BIND_MODULEREFERENCE:
    case BIND_ENCODING_REFERENCE:
        return bind_placeholder(name);
    case BIND_PARAMETERIZED_TYPEREFERENCE:
        // A parameterized typereference of another module is an imported one.
        if (!bound_in_this_module(binding)) {
            report_warning(0, current_token.line, msg::C0214I, name->text);
            return bind_placeholder(name);
        }
        break;
    default:
        break;
    }
    if (bound_in_this_module(binding) && binding->kind != BIND_ASTRING) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0201E, name->text, "a typereference",
                     binding_kind_name(binding->kind));
        return nullptr;
    }
    report_warning(0, current_token.line, msg::C0214I, name->text);
    return bind_placeholder(name);
}

type_node* parse_field_type(name_atom* class_name, type_node* class_type, outline_item* item) {
    (void)item;
    if (class_type == nullptr) class_type = parse_type_reference(class_name, true);
    type_node* field_type = new_type(FORM_CLASS_FIELD_TYPE);
    field_type->payload[0].type = class_type;
    field_name_cell* first = nullptr;
    field_name_cell** tail = &first;
    while (current_token.code == TK_DOT) {
        next_token();
        if (!is_field_reference(current_token.code)) {
            syntax_error_expecting_text(
                "a typefieldreference, an objectfieldreference, or an objectsetfieldreference",
                EXPECTING_SYNTAX);
            return nullptr;
        }
        outline_item* field_item = first != nullptr ? outline_begin(OUTLINE_FIELD_REFERENCE) : nullptr;
        field_name_cell* cell = new_record<field_name_cell>();
        cell->name = current_token.atom;
        cell->line = current_token.line;
        cell->is_type_field = current_token.code == TK_TYPEFIELDREFERENCE ? 1 : 0;
        *tail = cell;
        tail = &cell->next;
        next_token();
        outline_end(field_item, cell);
    }
    field_type->payload[3].word = first;
    return field_type;
}

type_node* parse_class_or_type_identifier() {
    name_atom* name = current_token.atom;
    bool is_class = current_token.code == TK_TYPE_IDENTIFIER || current_token.code == TK_ABSTRACT_SYNTAX;
    outline_item* item = outline_begin(OUTLINE_TYPE_REFERENCE);
    type_parser.keyword_line = current_token.line;
    next_token();
    type_node* type;
    if (is_class && current_token.code == TK_DOT && using_2008_syntax())
        type = parse_field_type(name, nullptr, item);
    else
        type = parse_type_reference(name, true);
    outline_end(item, type);
    return type;
}

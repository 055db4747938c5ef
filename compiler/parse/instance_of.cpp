// INSTANCE OF DefinedObjectClass (X.681 Annex C): the node, its associated SEQUENCE
// {type-id Class.&id, value [0] Class.&Type}, and the one constraint (a simple table
// constraint) and the one directive (OBJHANDLE) that it accepts.
#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/type_parser.h"

namespace {

constexpr int OUTLINE_TYPE_REFERENCE = 13;

// The representation flag of OBJHANDLE in the first directive word.
constexpr uint32_t DIRECTIVE_OBJHANDLE = REPRESENTATION_OBJHANDLE;

// The class after OF: a typereference (or «Module.Class»), TYPE-IDENTIFIER or
// ABSTRACT-SYNTAX; none after the syntax error "an objectclassreference".
type_node* parse_instance_class() {
    if (current_token.code == TK_TYPE_IDENTIFIER || current_token.code == TK_ABSTRACT_SYNTAX) {
        name_atom* name = current_token.atom;
        next_token();
        return parse_type_reference(name, true);
    }
    if (!expect_current_code(TK_TYPEREFERENCE, "an objectclassreference")) return nullptr;
    outline_item* item = outline_begin(OUTLINE_TYPE_REFERENCE);
    name_atom* name = current_token.atom;
    type_parser.keyword_line = current_token.line;
    next_token();
    type_node* type;
    if (current_token.code == TK_DOT) {
        next_token();
        if (current_token.code != TK_TYPEREFERENCE) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0147E, name->text,
                         current_atom_or_code_text());
            return nullptr;
        }
        name_atom* symbol = current_token.atom;
        int32_t line = current_token.line;
        next_token();
        imported_entry* binding = external_reference(name, symbol, BIND_TYPEREFERENCE, nullptr, line);
        type = binding != nullptr && binding->kind == BIND_TYPEREFERENCE
                   ? static_cast<type_node*>(binding->definition)
                   : nullptr;
        if (type == nullptr) {
            report_error(ERROR_SYNTAX, 0, line, msg::A0147E, name->text, symbol->text);
            return nullptr;
        }
    } else {
        type = parse_type_reference(name, true);
    }
    outline_end(item, type);
    return type;
}

// The field type Class.&field with a one-name path.
type_node* class_field(type_node* class_type, const char* field, bool type_field) {
    field_name_cell* cell = new_record<field_name_cell>();
    cell->name = intern_name(field);
    cell->line = current_token.line;
    cell->is_type_field = type_field ? 1 : 0;
    type_node* field_type = new_type(FORM_CLASS_FIELD_TYPE);
    field_type->payload[0].type = class_type;
    field_type->payload[3].word = cell;
    return field_type;
}

// A component of the associated SEQUENCE.
component_record* associated_component(const char* name, type_node* type) {
    component_record* component = new_component();
    component->name = intern_name(name);
    component->type = type;
    return component;
}

// A constrained type (form 3) over the type.
type_node* constrained(type_node* type, constraint_node* constraint) {
    type_node* node = new_type(FORM_CONSTRAINED);
    node->payload[0].constraint = constraint;
    node->payload[1].type = type;
    return node;
}

// Whether a directive element gives OBJHANDLE and nothing else.
bool only_objhandle(const constraint_node* element) {
    return element->directive.given[0] == DIRECTIVE_OBJHANDLE && element->directive.given[1] == 0 &&
           element->directive.given[2] == 0;
}

} // namespace

type_node* parse_instance_of() {
    type_node* instance = new_type(FORM_INSTANCE_OF);
    match_token(TK_OF);
    type_node* class_type = parse_instance_class();
    if (class_type == nullptr) return nullptr;
    instance->payload[0].type = class_type;

    component_record* type_id = associated_component("type-id", class_field(class_type, "&id", false));
    type_node* tagged_value = new_tagged_type(TAG_CONTEXT, 0, 0);
    tagged_value->payload[1].type = class_field(class_type, "&Type", true);
    component_record* value = associated_component("value", tagged_value);
    type_id->next = value;
    type_node* sequence = new_type(FORM_SEQUENCE);
    sequence->payload[0].component = type_id;
    instance->payload[1].type = sequence;

    type_node* result = instance;
    bool constrained_once = false;
    for (;;) {
        if (current_token.code == TK_DIRECTIVE_START) {
            int32_t line = current_token.line;
            constraint_node* element = parse_local_directives(result);
            if (element == nullptr) continue;
            if (!only_objhandle(element))
                report_error(ERROR_PLAIN, 0, line, msg::C0039E);
            else
                result = constrained(result, element);
        } else if (current_token.code == TK_LPAREN && !constrained_once) {
            int32_t line = current_token.line;
            constraint_node* constraint = parse_constraint(instance, true, false);
            constrained_once = true;
            if (constraint == nullptr) continue;
            if (constraint->kind != CONSTRAINT_TABLE || constraint->next != nullptr) {
                report_error(ERROR_PLAIN, 0, line, msg::A0432E);
                continue;
            }
            // The table constraint constrains type-id; value follows it through a
            // component relation to type-id.
            type_id->type = constrained(type_id->type, constraint);
            constraint_node* relation = new_constraint(CONSTRAINT_COMPONENT_RELATION);
            relation->operand[0].element = constraint;
            at_name_cell* name = new_record<at_name_cell>();
            name->name = type_id->name;
            name->line = current_token.line;
            at_notation* at = new_record<at_notation>();
            at->kind = AT_NOTATION_ABSOLUTE; // @type-id
            at->names = name;
            relation->operand[1].at_list = at;
            tagged_value->payload[1].type = constrained(tagged_value->payload[1].type, relation);
            result = constrained(result, constraint);
        } else {
            break;
        }
    }
    return result;
}

// Test helper: a compact text of a constraint element tree, so that a test can compare
// what the parser built with a structure written by hand from the ASN.1.
//
//   value(5)  range(1<..MAX)  size(...)  from(...)  includes(T)  type(T)
//   union(a b c)  inter(a b)  except(x)  all-except(x)  paren(x)
//   ext(root; additions)  exception(type:value)  with-component(x)
//   with-components(full|partial: a x PRESENT; b ABSENT)  user(name)  table(x)
//   relation(table; @a.b, @..c)  contents(type; value)  pattern(v)  settings  directives
//
// The elements of a chain (an element followed by its EXCEPT and exception qualifiers)
// are separated by blanks; "-" stands for a missing operand.
#pragma once

#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

inline std::string value_text(const value_node* value) {
    if (value == nullptr) return "-";
    if (value->flags & VALUE_FLAG_DEFERRED) return "deferred";
    if (value->name != nullptr) return value->name->text;
    if (value->payload[0].number != nullptr) return num_to_text(value->payload[0].number);
    return "?";
}

inline std::string type_text(const type_node* type) {
    if (type == nullptr) return "-";
    if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr) return type->payload[0].name->text;
    return "form" + std::to_string(type->form);
}

std::string chain_text(const constraint_node* element);

inline std::string endpoint_text(const range_endpoint* endpoint, const char* unbounded) {
    if (endpoint == nullptr) return "-";
    return endpoint->kind == ENDPOINT_UNBOUNDED ? unbounded : value_text(endpoint->value);
}

inline std::string element_text(const constraint_node* e) {
    const constraint_operand* op = e->operand;
    switch (e->kind) {
    case CONSTRAINT_SINGLE_VALUE:
        return "value(" + value_text(op[0].value) + ")";
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return "includes(" + type_text(op[0].type) + ")";
    case CONSTRAINT_VALUE_RANGE: {
        const range_endpoint* lower = op[0].endpoint;
        const range_endpoint* upper = op[1].endpoint;
        return "range(" + endpoint_text(lower, "MIN") + (lower != nullptr && lower->open ? "<" : "") + ".." +
               (upper != nullptr && upper->open ? "<" : "") + endpoint_text(upper, "MAX") + ")";
    }
    case CONSTRAINT_SIZE:
        return "size(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_FROM:
        return "from(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_WITH_COMPONENT:
        return "with-component(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_WITH_COMPONENTS: {
        std::string text =
            std::string("with-components(") + (op[1].full_specification ? "full:" : "partial:");
        for (const named_constraint* entry = op[0].named; entry != nullptr; entry = entry->next) {
            text += entry == op[0].named ? " " : "; ";
            text += entry->name != nullptr ? entry->name->text : "(unnamed)";
            if (entry->constraint != nullptr) text += " " + chain_text(entry->constraint);
            static const char* const presence[] = {"", " PRESENT", " ABSENT", " OPTIONAL"};
            if (entry->presence >= 0 && entry->presence <= 3) text += presence[entry->presence];
        }
        return text + ")";
    }
    case CONSTRAINT_ALL_EXCEPT:
        return "all-except(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
        return std::string(e->kind == CONSTRAINT_UNION ? "union(" : "inter(") + chain_text(op[0].element) +
               ")";
    case CONSTRAINT_EXCEPT:
        return "except(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_PARENTHESISED:
        return "paren(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_USER_DEFINED:
        return std::string("user(") + (op[0].text != nullptr ? op[0].text : "-") + ")";
    case CONSTRAINT_TABLE:
        return "table(" + chain_text(op[0].element) + ")";
    case CONSTRAINT_COMPONENT_RELATION: {
        std::string text = "relation(" + chain_text(op[0].element) + ";";
        for (const at_notation* at = op[1].at_list; at != nullptr; at = at->next) {
            text += at == op[1].at_list ? " @" : ", @";
            if (at->kind == AT_NOTATION_RELATIVE) text += std::string(size_t(at->level) + 1, '.');
            for (const at_name_cell* cell = at->names; cell != nullptr; cell = cell->next)
                text += std::string(cell == at->names ? "" : ".") + cell->name->text;
        }
        return text + ")";
    }
    case CONSTRAINT_EXTENSIBLE:
        return "ext(" + chain_text(op[0].element) + "; " + chain_text(op[1].element) + ")";
    case CONSTRAINT_EXCEPTION:
        return "exception(" + type_text(op[0].type) + ":" + value_text(op[1].value) + ")";
    case CONSTRAINT_TYPE:
        return "type(" + type_text(op[0].type) + ")";
    case CONSTRAINT_CONTENTS:
        return "contents(" + type_text(op[0].type) + "; " + value_text(op[1].value) + ")";
    case CONSTRAINT_PATTERN:
        return "pattern(" + value_text(op[0].value) + ")";
    case CONSTRAINT_SETTINGS:
        return "settings";
    case CONSTRAINT_DIRECTIVES:
        return "directives";
    }
    return "kind" + std::to_string(e->kind);
}

inline std::string chain_text(const constraint_node* element) {
    if (element == nullptr) return "-";
    std::string text;
    for (const constraint_node* e = element; e != nullptr; e = e->next) {
        if (e != element) text += " ";
        text += element_text(e);
    }
    return text;
}

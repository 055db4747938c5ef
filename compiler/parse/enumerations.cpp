// The enumerations of ENUMERATED: the items with or without number, the extension
// marker and exception specification, the numbering of items written without number,
// and the extra item that stands for the values a decoder does not know.
//
// Each item is a value of the predefined INTEGER type named by its identifier (payload
// 1 the number; a DefinedValue is kept in payload 2 with payload 1 none, as for named
// numbers). Items after the marker carry VALUE_FLAG_EXTENSION_ADDITION.
#include <string>

#include "compiler/directives/directive_application.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_lists.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

constexpr int OUTLINE_ENUMERATION = 11;
constexpr char UNKNOWN_ENUMERATOR[] = "vyr-unknown-enumerator";

// Whether an item of the list holds the number.
bool number_used(named_number_cell* items, const num_value* number) {
    for (named_number_cell* cell = items; cell != nullptr; cell = cell->next) {
        const num_value* n = cell->entry->payload[0].number;
        if (n != nullptr && num_equal(n, number)) return true;
    }
    return false;
}

// One enumeration at the current identifier; none after a syntax error that returned.
value_node* parse_enumeration_item(type_node* enumerated) {
    if (!expect_current_code(TK_VALUEREFERENCE, "an identifier")) return nullptr;
    outline_item* item = outline_begin(OUTLINE_ENUMERATION);
    name_atom* name = current_token.atom;
    int32_t line = current_token.line;
    value_node* entry = nullptr;
    {
        path_step_guard step(PATH_STEP_NAME, PATH_LEVEL_NAMED_NUMBER, name, 0);
        next_token();
        if (current_token.code == TK_LPAREN) {
            entry = parse_named_entry_number(name, line, false);
        } else {
            entry = new_value(predefined_integer, name);
            enumerated->flags |= TYPE_FLAG_UNNUMBERED_ENUMERATIONS;
        }
        apply_named_number_directives(entry);
    }
    if (entry != nullptr) entry->line = line;
    outline_end(item, entry);
    return entry;
}

// The first negative number that no item uses, for the unknown enumerator. (No global
// directive sets another number for it.)
num_value* unknown_enumerator_number(named_number_cell* items) {
    num_value* number = num_copy(&num_minus_one);
    while (number_used(items, number))
        num_increment(number, -1);
    return number;
}

} // namespace

const char* unknown_enumerator_name(named_number_cell* enumerations) {
    std::string name = UNKNOWN_ENUMERATOR;
    for (int suffix = 1; find_named_number(intern_name(name.c_str()), enumerations) != nullptr; ++suffix)
        name = std::string(UNKNOWN_ENUMERATOR) + "-" + std::to_string(suffix);
    return intern_name(name.c_str())->text;
}

void parse_enumerations(type_node* enumerated) {
    named_number_cell* first = nullptr;
    named_number_cell** tail = &first;
    int markers = 0;
    bool in_extension = false;
    for (;;) {
        if (current_token.code == TK_ELLIPSIS && using_2008_syntax()) {
            if (markers == 0) {
                check_syntax_version(SYNTAX_LATER, "...");
                in_extension = true;
            } else {
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0418E, "ENUMERATED");
            }
            ++markers;
            next_token();
            if (current_token.code == TK_EXCLAMATION) parse_exception_spec();
        } else {
            value_node* entry = parse_enumeration_item(enumerated);
            if (entry == nullptr) break;
            if (in_extension) entry->flags |= VALUE_FLAG_EXTENSION_ADDITION;
            if (find_named_number(entry->name, first) != nullptr) {
                report_error(ERROR_PLAIN, 0, entry->line, msg::A0148E, entry->name->text);
            } else {
                named_number_cell* cell = new_record<named_number_cell>();
                cell->entry = entry;
                *tail = cell;
                tail = &cell->next;
            }
        }
        if (current_token.code != TK_COMMA) break;
        next_token();
    }

    if (using_2008_syntax() && (enumerated->flags & TYPE_FLAG_UNNUMBERED_ENUMERATIONS) != 0) {
        num_value* counter = num_copy(&num_zero);
        for (named_number_cell* cell = first; cell != nullptr; cell = cell->next)
            if (cell->entry->payload[0].number == nullptr && cell->entry->payload[1].value == nullptr)
                next_enumeration_number(cell, first, counter);
    }

    int32_t extensibility = markers > 0                    ? EXTENSIBILITY_MARKER
                            : module_extensibility_implied ? EXTENSIBILITY_IMPLIED
                                                           : EXTENSIBILITY_NONE;
    enumerated->payload[2].number = extensibility;
    if (extensibility != EXTENSIBILITY_NONE) {
        value_node* unknown = new_value(predefined_integer, intern_name(unknown_enumerator_name(first)));
        unknown->payload[0].number = unknown_enumerator_number(first);
        unknown->flags |= VALUE_FLAG_EXTENSION_ADDITION;
        named_number_cell* cell = new_record<named_number_cell>();
        cell->entry = unknown;
        *tail = cell;
    }
    enumerated->payload[0].named_numbers = first;
}

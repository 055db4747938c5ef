// Test fixture for the class and object parsers: the token-reading state of
// ParseInputTest with the predefined types made (the type-field and open types among
// them), the WITH SYNTAX reader reset, syntax errors that report and return, and helpers
// that build classes by hand and write syntax lists and field paths as text.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiler/check/semantic_resets.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/parse/class_parser.h"
#include "compiler/testing/parse_input_fixture.h"

class ClassParserTest : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        type_resolution_reset();
        current_target = nullptr;
        default_representation_flags = DEFAULT_REPRESENTATION_FLAGS;
        num_limits_reset();
        predefined_types_init();
        definition_paths_reset();
        class_reset();
        recovery_state.continue_on_error = true;
    }
    void TearDown() override {
        definition_paths_reset();
        class_reset();
        predefined_types_reset();
        type_resolution_reset();
        current_target = nullptr;
        num_limits_reset();
        ParseInputTest::TearDown();
    }

public:
    // A class built from a field list written as "&name/kind[o][u] ...": the field kind
    // (0, 2, 3, 4 or 5), "o" for OPTIONAL, "u" for UNIQUE.
    static type_node* class_of(const std::string& fields) {
        type_node* class_type = new_type(FORM_CLASS);
        component_record** tail = &class_type->payload[0].component;
        std::istringstream words(fields);
        std::string word;
        while (words >> word) {
            size_t slash = word.find('/');
            component_record* field = new_component();
            field->name = intern_name(word.substr(0, slash).c_str());
            field->kind = word[slash + 1] - '0';
            field->type = field->kind == FIELD_TYPE ? predefined_type_field : predefined_integer;
            if (word.find('o', slash) != std::string::npos) field->flags |= COMPONENT_OPTIONAL;
            if (word.find('u', slash) != std::string::npos) field->flags |= COMPONENT_UNIQUE;
            field->flags |= COMPONENT_CLASS_FIELD;
            *tail = field;
            tail = &field->next;
        }
        return class_type;
    }

    // A syntax list as text: Literals and field names by their words, "," for a comma,
    // an OptionalGroup in brackets; items separated by blanks.
    static std::string syntax_text(const syntax_item* item) {
        std::string text;
        for (; item != nullptr; item = item->next) {
            if (!text.empty()) text += ' ';
            switch (item->kind) {
            case SYNTAX_LITERAL:
            case SYNTAX_FIELD_NAME:
                text += item->datum.name->text;
                break;
            case SYNTAX_COMMA:
                text += ',';
                break;
            case SYNTAX_OPTIONAL_GROUP:
                text += '[' + syntax_text(item->datum.group) + ']';
                break;
            default:
                text += '?';
            }
        }
        return text;
    }

    // The kinds of a syntax list in order (groups flattened), so that a Literal and a
    // field of the same spelling are told apart: "L" Literal, "F" field, "C" comma, "G"
    // group.
    static std::string syntax_kinds(const syntax_item* item) {
        std::string kinds;
        for (; item != nullptr; item = item->next) {
            kinds += "LFGC"[item->kind];
            if (item->kind == SYNTAX_OPTIONAL_GROUP) kinds += '(' + syntax_kinds(item->datum.group) + ')';
        }
        return kinds;
    }

    // A field-name path as text: the names joined by ".", a type field marked with "!".
    static std::string path_text(const field_name_cell* cell) {
        std::string text;
        for (; cell != nullptr; cell = cell->next) {
            if (!text.empty()) text += '.';
            text += cell->name->text;
            if (cell->is_type_field) text += '!';
        }
        return text;
    }

protected:
    // The message ids joined by blanks.
    std::string ids() const {
        std::string text;
        for (const std::string& id : message_ids())
            text += (text.empty() ? "" : " ") + id;
        return text;
    }
};

// Fixture of the value-parser tests: a fresh compilation state (options off, the name
// table with the keyword atoms, the lexer with the reserved words, the predefined types,
// the value parsers' state), messages captured, syntax errors that return to the test
// (the state of the directive-application phase) unless a test arms recovery itself, and
// helpers that open a text, build the types the values are read for, and list the
// messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/parse/deferred_values.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/ast_reset.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/value_parser.h"
#include "compiler/testing/message_capture.h"

class ValueParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        phase_number = 0;
        capture_ = std::make_unique<message_capture>();
        recovery_state.continue_on_error = true;
        ast_reset();
        name_table_init();
        scope_init();
        keyword_atoms_init();
        lexer_reset();
        module_list_reset();
        register_reserved_words(nullptr);
        predefined_types_init();
        values_reset();
    }

    void TearDown() override {
        input.close();
        module_being_parsed = nullptr;
        values_reset();
        capture_.reset();
        lexer_reset();
        module_list_reset();
        predefined_types_reset();
        type_resolution_reset();
        options = option_state{};
        free_all_memory();
    }

    // Opens the text (one module "M" holds it) and reads its first token.
    void open(const std::string& text) {
        input.open(text, "test.asn", "M");
        next_token();
    }

    // The message ids written so far ("A0120E" ...), in order.
    std::vector<std::string> message_ids() const { return message_ids_in(capture_->text()); }
    std::string messages() const { return capture_->text(); }
    void clear_messages() {
        capture_.reset();
        capture_ = std::make_unique<message_capture>();
        recovery_state.continue_on_error = true;
    }

    // --- Types ---------------------------------------------------------------------

    static value_node* number_entry(const char* name, int64_t number) {
        value_node* entry = new_value(predefined_integer, intern_name(name));
        entry->payload[0].number = num_from_int64(number);
        return entry;
    }
    // A node of the form (INTEGER, BIT STRING, ENUMERATED) with the named numbers in order.
    static type_node* named_type(type_form form, std::vector<std::pair<const char*, int64_t>> names) {
        type_node* t = new_type(form);
        named_number_cell** tail = &t->payload[0].named_numbers;
        for (const auto& n : names) {
            named_number_cell* cell = new_record<named_number_cell>();
            cell->entry = number_entry(n.first, n.second);
            *tail = cell;
            tail = &cell->next;
        }
        return t;
    }
    // A reference named by the text, bound to the target (none: a forward reference).
    static type_node* reference(const char* name, type_node* target = nullptr) {
        type_node* r = new_type(FORM_REFERENCE);
        r->payload[0].name = intern_name(name);
        r->payload[1].type = target;
        if (target != nullptr) r->flags &= ~TYPE_FLAG_UNBOUND;
        return r;
    }
    // The type constrained by CONTAINING the contained type (ENCODED BY a value when given).
    static type_node* containing(type_node* type, type_node* contained, value_node* encoded_by = nullptr) {
        constraint_node* element = new_constraint(CONSTRAINT_CONTENTS);
        element->operand[0].type = contained;
        element->operand[1].value = encoded_by;
        type_node* constrained = new_type(FORM_CONSTRAINED);
        constrained->payload[0].constraint = element;
        constrained->payload[1].type = type;
        return constrained;
    }

    // --- Values --------------------------------------------------------------------

    static std::string number_text(const value_node* v) {
        return v != nullptr && v->payload[0].number != nullptr ? num_to_text(v->payload[0].number) : "(none)";
    }
    static std::string piece_text(const string_piece* piece) {
        return piece != nullptr ? piece_bytes(piece) : "";
    }
    static std::string name_text(const value_node* v) {
        return v != nullptr && v->name != nullptr ? v->name->text : "";
    }
    // The names of the named bits of a named-bit list value.
    static std::vector<std::string> bit_names(const value_node* v) {
        std::vector<std::string> names;
        for (const list_cell* c = v->payload[1].elements; c != nullptr; c = c->next)
            names.push_back(name_text(static_cast<const value_node*>(c->item)));
        return names;
    }
    // The values in the deferred list of a reference, in order.
    static std::vector<value_node*> waiting_on(type_node* ref) {
        std::vector<value_node*> values;
        list_cell** slot = deferred_list_slot(ref);
        for (list_cell* c = slot != nullptr ? *slot : nullptr; c != nullptr; c = c->next)
            values.push_back(static_cast<value_node*>(c->item));
        return values;
    }

    lexer_test_input input;

private:
    std::unique_ptr<message_capture> capture_;
};

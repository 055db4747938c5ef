// Fixture of the constraint check tests: the type-parser fixture (a module "M" read
// assignment by assignment, messages captured) with the constraint checks' run-wide
// state cleared, helpers that derive a constrained type's effective constraint and a
// small printer of range lists.
#pragma once

#include <string>

#include "compiler/ast/real_value.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/value_constraints.h"
#include "compiler/parse/tests/type_parser_fixture.h"

class ConstraintCheckTest : public TypeParserTest {
protected:
    void SetUp() override {
        TypeParserTest::SetUp();
        constraint_state_reset();
        value_constraints_reset();
        range_lists_reset();
        num_limits_reset();
    }

    // The constrained type that an assignment of the module defines (after its
    // references), or none.
    static type_node* constrained(const char* name) {
        type_node* t = defined_type(name);
        for (int i = 0; t != nullptr && t->form == FORM_REFERENCE && i < 100; ++i)
            t = t->payload[1].type;
        return t != nullptr && t->form == FORM_CONSTRAINED ? t : nullptr;
    }

    // Reads the text and derives the effective constraint of the named type.
    type_info* derive(const std::string& text, const char* name) {
        parse_module_text(text);
        type_node* t = constrained(name);
        if (t == nullptr) return nullptr;
        return derive_constrained_info(t, name, 0);
    }

    // A range list as text: cells separated by ", ", a range as "a..b" with "<" on an
    // excluded side, "none" for no list, "empty" for the shared empty-set cell.
    static std::string list_text(const range_cell* list) {
        if (list == nullptr) return "none";
        if (range_is_marker(list)) return "empty";
        std::string text;
        for (const range_cell* c = list; c != nullptr; c = c->next) {
            if (!text.empty()) text += ", ";
            text += bound_text(c->lower);
            if (c->flags & RANGE_IS_RANGE) {
                text += (c->flags & RANGE_LOWER_OPEN) ? "<.." : "..";
                if (c->flags & RANGE_UPPER_OPEN) text += "<";
                text += bound_text(c->upper);
            }
        }
        return text;
    }

    // The MIN and MAX marks of a list's cells as text ("MIN", "MAX", "MIN MAX" per
    // cell, separated by ", "; "-" for a cell without either).
    static std::string marks_text(const range_cell* list) {
        std::string text;
        for (const range_cell* c = list; c != nullptr; c = c->next) {
            if (!text.empty()) text += ", ";
            std::string marks;
            if (c->flags & RANGE_LOWER_MIN) marks += "MIN";
            if (c->flags & RANGE_UPPER_MAX) marks += marks.empty() ? "MAX" : " MAX";
            text += marks.empty() ? "-" : marks;
        }
        return text;
    }

private:
    static std::string bound_text(const value_node* v) {
        if (v == nullptr) return "?";
        int32_t form = v->type != nullptr ? governing_form(const_cast<type_node*>(v->type)) : -1;
        if (form == FORM_BOOLEAN) return v->payload[0].boolean ? "TRUE" : "FALSE";
        if (form != FORM_INTEGER && form != FORM_ENUMERATED && form != FORM_REAL) return "value";
        if (form == FORM_REAL && v->payload[0].real != nullptr)
            return v->payload[0].real->text != nullptr ? v->payload[0].real->text : "real";
        if (v->payload[0].number != nullptr) return num_to_text(v->payload[0].number);
        return "?";
    }
};

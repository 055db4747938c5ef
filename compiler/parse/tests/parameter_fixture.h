// Test fixture and builders for the records of parameterized definitions: the parse
// fixture (name table, predefined types, options off, messages captured) with the
// parameterization state reset, and small builders of dummies, actual parameters,
// DummyReferences, constructed types and values, so that copies, comparisons and the
// instance table can be tested on trees made by hand.
#pragma once

#include <initializer_list>
#include <utility>

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/tests/parse_fixture.h"

class ParameterTest : public ParseTest {
protected:
    void SetUp() override {
        ParseTest::SetUp();
        parameterization_reset();
    }
    void TearDown() override {
        parameterization_reset();
        ParseTest::TearDown();
    }

    // How often the text occurs in the messages written so far.
    int occurrences(const std::string& text) {
        std::string all = messages();
        int count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // A dummy parameter of the name with the governor (none allowed).
    static dummy_parameter* dummy(const char* name, type_node* governor = nullptr) {
        dummy_parameter* d = new_record<dummy_parameter>();
        d->name = intern_name(name);
        d->governor = governor;
        return d;
    }
    // Links dummies into a list in the order given; the first.
    static dummy_parameter* dummies(std::initializer_list<dummy_parameter*> list) {
        dummy_parameter* first = nullptr;
        dummy_parameter** tail = &first;
        for (dummy_parameter* d : list) {
            *tail = d;
            tail = &d->next;
        }
        return first;
    }
    // Actual parameters of kind 1 (a type) or 2 (a value), linked in order.
    static actual_parameter* actual_type(type_node* type) {
        actual_parameter* a = new_record<actual_parameter>();
        a->kind = ACTUAL_TYPE;
        a->type = type;
        return a;
    }
    static actual_parameter* actual_value(value_node* value) {
        actual_parameter* a = new_record<actual_parameter>();
        a->kind = ACTUAL_VALUE;
        a->value = value;
        return a;
    }
    static actual_parameter* actuals(std::initializer_list<actual_parameter*> list) {
        actual_parameter* first = nullptr;
        actual_parameter** tail = &first;
        for (actual_parameter* a : list) {
            *tail = a;
            tail = &a->next;
        }
        return first;
    }
    // A DummyReference (form 30) to the dummy, not yet bound.
    static type_node* dummy_ref(dummy_parameter* d) {
        type_node* t = new_type(FORM_DUMMY_REFERENCE);
        t->payload[1].dummy = d;
        return t;
    }
    // A constructed type of the form (SEQUENCE, SET, CHOICE, CLASS) with named components.
    static type_node* constructed(type_form form,
                                  std::initializer_list<std::pair<const char*, type_node*>> list) {
        type_node* t = new_type(form);
        component_record** tail = &t->payload[0].component;
        for (const auto& entry : list) {
            component_record* c = new_component();
            c->name = intern_name(entry.first);
            c->type = entry.second;
            *tail = c;
            tail = &c->next;
        }
        return t;
    }
    static type_node* sequence(std::initializer_list<std::pair<const char*, type_node*>> list) {
        return constructed(FORM_SEQUENCE, list);
    }
    static component_record* component(type_node* type, int position) {
        component_record* c = type->payload[0].component;
        for (; c != nullptr && position > 0; --position)
            c = c->next;
        return c;
    }
    // A type of the form whose payload (1-5) holds the inner type.
    static type_node* wrapper(type_form form, int payload, type_node* inner) {
        type_node* t = new_type(form);
        t->payload[payload - 1].type = inner;
        return t;
    }
    // An unnamed INTEGER value of the predefined INTEGER type.
    static value_node* number(int64_t n) {
        value_node* v = new_value(predefined_integer, nullptr);
        v->payload[0].number = num_from_int64(n);
        return v;
    }
    // A reference to a defined value: named, no reference record, payload 1 the value.
    static value_node* defined(const char* name, value_node* target) {
        value_node* v = new_value(target != nullptr ? target->type : nullptr, intern_name(name));
        v->payload[0].value = target;
        return v;
    }
    // A dummy used as a value of the type.
    static value_node* dummy_value(dummy_parameter* d, type_node* type) {
        value_node* v = new_value(type, d->name);
        value_reference_record* r = new_record<value_reference_record>();
        r->kind = VALUE_REFERENCE_DUMMY;
        r->target = d;
        v->payload[3].reference = r;
        return v;
    }
    // A parameterized type reference (form 29) to the record with the actual parameters.
    static type_node* parameterized(parameterized_assignment* record, actual_parameter* list) {
        type_node* t = new_type(FORM_PARAMETERIZED);
        t->payload[1].assignment = record;
        t->payload[2].word = list;
        return t;
    }
    // A defined parameterized type assignment of the name over the dummies and right side.
    static parameterized_assignment* type_assignment(const char* name, dummy_parameter* list,
                                                     type_node* right) {
        parameterized_assignment* r =
            new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name(name), nullptr);
        r->dummies = list;
        r->right_side = right;
        r->flags |= PARAMETERIZED_DEFINED;
        for (dummy_parameter* d = list; d != nullptr; d = d->next)
            d->assignment = r;
        return r;
    }
    // A constraint element of the kind with its first operand.
    static constraint_node* element(constraint_kind kind, void* operand = nullptr) {
        constraint_node* e = new_constraint(kind);
        e->operand[0].word = operand;
        return e;
    }
};

// Fixture of the tree-walker tests: the core's start-up state (records, predefined
// types, messages captured), a visitor that marks every node it enters with the pass
// number and records the position it was shown, and small constructors that remember
// every node a test builds, so that a test can compare what was entered with what it
// made.
#pragma once

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "compiler/check/semantic_resets.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/recovery.h"

// One callback call as the visitor saw it.
struct walk_event {
    char what; // 't' on_type, 'T' after_type, 'v' on_value, 'V' after_value
    const void* node;
    int32_t line;
    std::string item; // current_item_name ("" for none)
    uint16_t context;
};

class WalkTest : public TypesTest {
public:
    void SetUp() override {
        TypesTest::SetUp();
        walk_reset();
        phase_number = 0;
        walk_mark = 1;
        recorder = this;
        install();
    }
    void TearDown() override {
        walk_visitors = saved_visitors;
        walk_mark = 0;
        phase_number = 0;
        recovery_state.continue_on_error = false;
        recorder = nullptr;
        walk_reset();
        TypesTest::TearDown();
    }

    // Installs the marking visitor, keeping the callbacks that were there.
    void install() {
        saved_visitors = walk_visitors;
        walk_visitors = {on_type, after_type, on_value, after_value, nullptr};
    }

    static int on_type(type_node** slot) {
        int stop = type_visit_once(slot);
        recorder->record('t', *slot);
        if (!stop) {
            recorder->entered_types.push_back(*slot);
            if (recorder->stop_at.count(*slot)) return 1;
        }
        return stop;
    }
    static type_node* after_type(type_node** slot) {
        recorder->record('T', *slot);
        return recorder->keep_marks ? *slot : clear_type_walk_mark(slot);
    }
    static int on_value(value_node** slot) {
        int stop = value_visit_once(slot);
        recorder->record('v', *slot);
        if (!stop) recorder->entered_values.push_back(*slot);
        return stop;
    }
    static value_node* after_value(value_node** slot) {
        recorder->record('V', *slot);
        return recorder->keep_marks ? *slot : clear_value_walk_mark(slot);
    }

    // A second pass that takes the marks away: it enters only marked nodes.
    static int clear_type_mark(type_node** slot) {
        if ((*slot)->visit == 0) return 1;
        (*slot)->visit = 0;
        return 0;
    }
    static int clear_value_mark(value_node** slot) {
        if ((*slot)->visit == 0) return 1;
        (*slot)->visit = 0;
        return 0;
    }
    void clear_marks_by_walk(type_node** slot) {
        walk_visitor marking = walk_visitors;
        walk_visitors = {clear_type_mark, nullptr, clear_value_mark, nullptr, nullptr};
        walk_type(slot);
        walk_visitors = marking;
    }

    // Forgets the messages written so far (the recovery switch of the directive phase
    // stays as it was).
    void clear_messages() {
        bool continue_on_error = recovery_state.continue_on_error;
        std::fclose(captured);
        captured = std::tmpfile();
        ASSERT_NE(captured, nullptr);
        message_stream = captured;
        messages_reset();
        recovery_state.continue_on_error = continue_on_error;
    }

    void record(char what, const void* node) {
        events.push_back(
            {what, node, current_token.line, current_item_name ? current_item_name : "", walk_context});
    }

    // The first event of a kind for a node (a default event when there is none).
    walk_event event_for(char what, const void* node) const {
        for (const walk_event& e : events)
            if (e.what == what && e.node == node) return e;
        return {};
    }
    int count_of(char what, const void* node) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const walk_event& e) { return e.what == what && e.node == node; }));
    }
    bool entered(const type_node* t) const {
        return std::find(entered_types.begin(), entered_types.end(), t) != entered_types.end();
    }
    bool entered(const value_node* v) const {
        return std::find(entered_values.begin(), entered_values.end(), v) != entered_values.end();
    }

    // Nodes that the test builds, remembered in order.
    type_node* T(type_form form) {
        type_node* t = new_type(form);
        made_types.push_back(t);
        return t;
    }
    value_node* V(type_node* type, const char* name = nullptr) {
        value_node* v = new_value(type, name ? intern_name(name) : nullptr);
        made_values.push_back(v);
        return v;
    }
    type_node* reference(const char* name, type_node* target) {
        type_node* r = T(FORM_REFERENCE);
        r->payload[0].name = intern_name(name);
        r->payload[1].type = target;
        return r;
    }
    type_node* constrained(type_node* inner, constraint_node* elements) {
        type_node* c = T(FORM_CONSTRAINED);
        c->payload[0].constraint = elements;
        c->payload[1].type = inner;
        return c;
    }
    // A directive element with the two flag words.
    static constraint_node* directives(uint32_t word_a, uint32_t word_b) {
        constraint_node* e = new_constraint(CONSTRAINT_DIRECTIVES);
        e->operand[0].directive_word = word_a;
        e->operand[1].directive_word = word_b;
        return e;
    }
    static constraint_node* element(constraint_kind kind, void* first = nullptr, void* second = nullptr) {
        constraint_node* e = new_constraint(kind);
        e->operand[0].word = first;
        e->operand[1].word = second;
        return e;
    }
    // Links elements into a chain and returns its first.
    static constraint_node* chain(std::initializer_list<constraint_node*> elements) {
        constraint_node* first = nullptr;
        constraint_node** end = &first;
        for (constraint_node* e : elements) {
            *end = e;
            end = &e->next;
        }
        return first;
    }
    // A component list from (name or none, type) pairs; lines as given.
    static component_record* components(std::initializer_list<std::pair<const char*, type_node*>> items) {
        component_record* first = nullptr;
        component_record** end = &first;
        for (const auto& item : items) {
            component_record* c = new_component();
            c->name = item.first ? intern_name(item.first) : nullptr;
            c->type = item.second;
            *end = c;
            end = &c->next;
        }
        return first;
    }
    static list_cell* cells(std::initializer_list<value_node*> values) {
        list_cell* first = nullptr;
        for (auto it = std::rbegin(values); it != std::rend(values); ++it)
            first = new_list_cell(*it, 0, first);
        return first;
    }

    // Walks the type in the slot and checks that every mark is back at 0.
    void walk_and_check_marks(type_node** slot) {
        walk_type(slot);
        for (const type_node* t : made_types)
            EXPECT_EQ(t->visit, 0) << "type of form " << t->form;
        for (const value_node* v : made_values)
            EXPECT_EQ(v->visit, 0);
    }

    static WalkTest* recorder;
    walk_visitor saved_visitors{};
    std::vector<walk_event> events;
    std::vector<const type_node*> entered_types;
    std::vector<const value_node*> entered_values;
    std::set<const type_node*> stop_at; // on_type stops the walk at these
    bool keep_marks = false;            // the after-calls leave the marks for a clearing pass
    std::vector<type_node*> made_types;
    std::vector<value_node*> made_values;
};

inline WalkTest* WalkTest::recorder = nullptr;

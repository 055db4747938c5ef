// Fixture of the information object check tests: the constraint-check fixture (a module
// "M" read assignment by assignment, messages captured) with the type checks' run-wide
// state cleared and stand-ins only for the neighbouring services this build does not have,
// and helpers that build field paths, find the objects of a set and check assignments.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/tests/constraint_fixture.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/type_check.h"

class InformationObjectTest : public ConstraintCheckTest {
protected:
    void SetUp() override {
        ConstraintCheckTest::SetUp();
        checker_state_reset();
        type_checks_reset();
        object_fields_reset();
        stand_ins = std::make_unique<type_check_testing::pending_stand_ins>();
    }
    void TearDown() override {
        stand_ins.reset();
        object_fields_reset();
        type_checks_reset();
        checker_state_reset();
        ConstraintCheckTest::TearDown();
    }

    // A field path of the names ("&a", "&b" ...).
    static field_name_cell* path(std::initializer_list<const char*> names) {
        field_name_cell* first = nullptr;
        field_name_cell** tail = &first;
        for (const char* name : names) {
            field_name_cell* cell = new_record<field_name_cell>();
            cell->name = intern_name(name);
            *tail = cell;
            tail = &cell->next;
        }
        return first;
    }

    // The reference node that a type assignment of the module binds its name to.
    static type_node* assignment(const char* name) {
        name_binding* binding = find_binding(intern_name(name), BIND_TYPEREFERENCE);
        return binding != nullptr ? static_cast<type_node*>(binding->definition) : nullptr;
    }

    // The fields of the class an assignment defines.
    static component_record* fields_of(const char* class_name) {
        type_node* cls = resolve_type(assignment(class_name));
        return cls != nullptr && cls->form == FORM_CLASS ? cls->payload[0].component : nullptr;
    }

    // The n-th object (from 0) that the elements of an object set name in order (single
    // values in unions), or none.
    static value_node* object_of(const char* set_name, int n) {
        type_node* set = object_set_node(assignment(set_name));
        if (set == nullptr) return nullptr;
        int seen = 0;
        value_node* found = nullptr;
        walk_objects(set->payload[0].constraint, n, seen, found);
        return found;
    }

    // Checks a type assignment as the global check does; its record, or none.
    static type_info* check_assignment(const char* name) {
        type_node* node = assignment(name);
        checker.assignment_name = name;
        checker.line = node != nullptr ? node->line : 0;
        checker.top_type = node;
        type_checks.enclosing = node;
        return check_type(node, name, true);
    }

    // Ids of the messages given so far, joined with blanks.
    std::string ids() const {
        std::string text;
        for (const std::string& id : message_ids()) text += (text.empty() ? "" : " ") + id;
        return text;
    }

    std::unique_ptr<type_check_testing::pending_stand_ins> stand_ins;

private:
    static void walk_objects(constraint_node* chain, int n, int& seen, value_node*& found) {
        for (constraint_node* e = chain; e != nullptr && found == nullptr; e = e->next) {
            if (e->kind == CONSTRAINT_SINGLE_VALUE) {
                if (seen++ == n) found = e->operand[0].value;
            } else if (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_PARENTHESISED) {
                walk_objects(e->operand[0].element, n, seen, found);
            } else if (e->kind == CONSTRAINT_EXTENSIBLE) {
                walk_objects(e->operand[0].element, n, seen, found);
                walk_objects(e->operand[1].element, n, seen, found);
            }
        }
    }
};

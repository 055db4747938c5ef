// A fresh compilation state for the tests of the module parser's records: the types
// fixture (name table, keyword atoms, options off, messages captured) with the predefined
// types made and the module parser's lists empty, and builders of OBJECT IDENTIFIER values
// and module records.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/oid_arcs.h"
#include "compiler/testing/message_capture.h"

class ParseTest : public TypesTest {
public:
    // An arc: a name (or none) and a number (-1: none).
    using arc = std::pair<const char*, int64_t>;

    // An OBJECT IDENTIFIER value of the arcs, after the value `before` (none: a value of
    // its own); its last component.
    static value_node* oid(std::initializer_list<arc> arcs, value_node* before = nullptr) {
        value_node* last = before;
        for (const arc& a : arcs)
            last = make_oid_component(a.first != nullptr ? intern_name(a.first) : nullptr,
                                      a.second >= 0 ? num_from_int64(a.second) : nullptr, last);
        return last;
    }

protected:
    void SetUp() override {
        TypesTest::SetUp();
        predefined_types_init();
        module_parser_reset();
        module_list_reset();
        // The possible MACRO uses noted by a test point into its heap: none may reach the
        // next test.
        macro_reset();
        macro_stack_reset();
    }
    void TearDown() override {
        macro_reset();
        macro_stack_reset();
        module_parser_reset();
        module_list_reset();
        TypesTest::TearDown();
    }

    // A module record of the name and identifier, as the module parser makes it.
    static module_record* module(const char* name, value_node* identifier = nullptr) {
        module_record* m = new_record<module_record>();
        m->name = intern_name(name);
        m->name_text = m->name->text;
        m->oid = identifier;
        m->exports_all = 1;
        return m;
    }

    // The ids of the messages printed so far, in order, separated by blanks.
    std::string message_ids() {
        std::string ids;
        for (const std::string& id : message_ids_in(messages()))
            ids += (ids.empty() ? "" : " ") + id;
        return ids;
    }
};

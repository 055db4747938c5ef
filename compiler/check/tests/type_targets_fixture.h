// Test helper for the type-target resolution and the late checks: a module text is
// compiled through pass 1, the imports check and parameter substitution, and then, while
// its records still exist, the references of its type assignments are resolved as the
// global check resolves them (resolve_module_references, which runs the type-target
// resolution over each right-hand side). The test looks at the type and value
// assignments by name through a callback, and at the messages.
//
// The class-field look-up of type resolution is a simple stand-in for the duration of a
// run (type_check_fixture.h), so that Class.&field types resolve without the information
// object services.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/module_check.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_targets.h"

namespace targets_testing {

// The assignments of the compiled modules by name: type assignments by their reference
// node, value assignments by their value node.
struct assignments {
    std::map<std::string, type_node*> types;
    std::map<std::string, value_node*> values;

    // The right-hand side of a type assignment.
    type_node* right(const std::string& name) {
        type_node* node = types[name];
        return node != nullptr ? node->payload[1].type : nullptr;
    }
};

inline std::function<void(assignments&)> inspection;
inline bool resolve_first = true;

inline void run_resolution(module_list_cell* modules) {
    type_check_testing::stand_in_services stand_ins;
    assignments found;
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next) {
            if (a->binding == nullptr || a->binding->definition == nullptr) continue;
            if (a->binding->kind == BIND_TYPEREFERENCE)
                found.types[atom_text(a->name)] = static_cast<type_node*>(a->binding->definition);
            else if (a->binding->kind == BIND_VALUEREFERENCE)
                found.values[atom_text(a->name)] = static_cast<value_node*>(a->binding->definition);
        }
        if (resolve_first) resolve_module_references(m->module->assignments);
    }
    if (inspection) inspection(found);
}

// The result of a run: the message ids (with their severity) and the messages.
struct resolved_module {
    std::string messages;
    std::vector<std::string> ids;
    // The lines of the messages of the id, in order.
    std::vector<int> lines_of(const std::string& id) const {
        std::vector<int> lines;
        size_t at = 0;
        while ((at = messages.find(id + ":", at)) != std::string::npos) {
            size_t line_at = messages.rfind("line ", at);
            lines.push_back(line_at != std::string::npos ? std::atoi(messages.c_str() + line_at + 5) : 0);
            at += id.size();
        }
        return lines;
    }
};

// Compiles the text with the options, resolves its type assignments (unless
// `resolve` is false) and lets `look` see the assignments while the records exist.
inline resolved_module resolve_module_text(const std::string& text, std::vector<std::string> options = {},
                                           std::function<void(assignments&)> look = nullptr,
                                           bool resolve = true) {
    temp_directory directory("type_targets");
    temp_directory::write_file("m.asn", text);
    options.insert(options.begin(), "-norelaxedMode");
    options.push_back("m.asn");
    inspection = std::move(look);
    resolve_first = resolve;
    captured_run run = run_with_stderr_captured(options, true, run_resolution);
    inspection = nullptr;
    resolve_first = true;
    constraint_checks_reset();
    type_check_testing::forget_compilation_records();
    resolved_module result;
    result.messages = run.result.messages + run.error_text;
    result.ids = type_check_testing::check_message_ids(run.result.messages);
    return result;
}

inline std::string module(const std::string& body) {
    return "M DEFINITIONS ::= BEGIN\n" + body + "\nEND\n";
}

} // namespace targets_testing

// For the services on hand-built records: the records fixture of the type checks, with
// the state of the resolution cleared before and after.
class TypeTargetNodes : public TypeCheckNodesTest {
protected:
    void SetUp() override {
        TypeCheckNodesTest::SetUp();
        constraint_checks_reset();
    }
    void TearDown() override {
        constraint_checks_reset();
        TypeCheckNodesTest::TearDown();
    }
};

// Test helper for the representation directives: a module text is compiled through pass 1
// and the imports check; then, while its records exist, a `prepare` step may put
// directive wrappers (constrained types holding a directive element, as the local
// directive reader makes them) around the assignments' types, and the type checks run
// over the type assignments as the global check runs them, with the real services of the
// neighbouring checks (effective constraints, representation defaults, directive
// elements). A `look` step sees the records afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/representation_directives.h"
#include "compiler/parse/tests/parse_fixture.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/type_check.h"

namespace representation_testing {

using assignments_by_name = std::map<std::string, type_node*>;
using step = std::function<void(assignments_by_name&)>;

inline step prepare_step;
inline step look_step;

// The checks, as the global check runs them, over every type assignment.
inline void run_real_checks(module_list_cell* modules) {
    auto assignments = type_check_testing::type_assignments(modules);
    assignments_by_name by_name;
    for (auto& [name, node] : assignments)
        by_name[name] = node;
    if (prepare_step) prepare_step(by_name);
    for (auto& [name, node] : assignments) {
        begin_recursion_walks();
        checker.assignment_name = type_check_testing::text_of(node->payload[0].name);
        checker.line = node->line;
        mark_recursive_components(node, RECURSION_FIRST_MARK, false, false, false);
        check_recursion(node, RECURSION_FIRST_MARK, 0);
    }
    for (auto& [name, node] : assignments) {
        std::set<const void*> seen;
        type_check_testing::clear_visits(node, seen);
    }
    type_check_failures = 0;
    for (auto& [name, node] : assignments) {
        checker.assignment_name = type_check_testing::text_of(node->payload[0].name);
        checker.line = node->line;
        type_checks.enclosing = node;
        check_type(node, checker.assignment_name, true);
    }
    if (look_step) look_step(by_name);
}

// Compiles the module text with the options and runs the checks; the message ids (the
// closing summary left out) and the messages as printed. The records go with the
// compilation's heap: the checks' state that points into them is cleared afterwards.
inline type_check_testing::checked_module check_with_directives(const std::string& text,
                                                                std::vector<std::string> options, step prepare,
                                                                step look) {
    temp_directory directory("representation");
    temp_directory::write_file("m.asn", text);
    options.insert(options.begin(), "-norelaxedMode");
    options.push_back("m.asn");
    prepare_step = std::move(prepare);
    look_step = std::move(look);
    captured_run run = run_with_stderr_captured(options, false, run_real_checks);
    prepare_step = nullptr;
    look_step = nullptr;
    type_check_testing::forget_compilation_records();
    type_check_testing::checked_module result;
    result.messages = run.result.messages + run.error_text;
    for (const std::string& id : message_ids_in(run.result.messages))
        if (id != "C0043I" && id != "C0330I") result.ids.push_back(id);
    return result;
}

// A directive element giving the bits of the three words, each on (`off` lists the bits
// given with their negative keyword).
struct directives {
    uint32_t on[3] = {0, 0, 0};
    uint32_t off[3] = {0, 0, 0};
};
inline constraint_node* directive_element(const directives& d) {
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    for (int w = 0; w < 3; ++w) {
        element->directive.given[w] = d.on[w] | d.off[w];
        element->operand[w].directive_word = d.on[w];
    }
    return element;
}

// A directive wrapper (a constrained type holding the element) over the type.
inline type_node* wrap(type_node* type, constraint_node* element) {
    type_node* wrapper = new_type(FORM_CONSTRAINED);
    wrapper->payload[0].constraint = element;
    wrapper->payload[1].type = type;
    wrapper->line = type->line;
    return wrapper;
}

// Puts a directive wrapper with the element around the defining type of the assignment
// (as the directive reader puts it: right above the type, below its constraints).
inline constraint_node* wrap_assignment(assignments_by_name& by_name, const std::string& name,
                                        constraint_node* element) {
    type_node* reference = by_name.at(name);
    type_node** slot = &reference->payload[1].type;
    while (*slot != nullptr && (*slot)->form == FORM_CONSTRAINED && (*slot)->payload[0].constraint != nullptr &&
           (*slot)->payload[0].constraint->kind != CONSTRAINT_DIRECTIVES)
        slot = &(*slot)->payload[1].type;
    *slot = wrap(*slot, element);
    return element;
}

// The first component of a SEQUENCE, SET or CHOICE assignment that has the name.
inline component_record* component_of(type_node* reference, const char* name) {
    type_node* s = resolve_type(reference);
    if (s == nullptr) return nullptr;
    for (component_record* c = s->payload[0].component; c != nullptr; c = c->next)
        if (c->name != nullptr && std::string(c->name->text) == name) return c;
    return nullptr;
}

} // namespace representation_testing

// For the representation checks on hand-built nodes: the records fixture with the
// predefined types, no input of an earlier compilation left to place messages, and the
// checker's state, the user-function list and the option state of each test cleared.
// The real services of the checks stay in place.
class RepresentationNodesTest : public CheckNodesTestBase {
protected:
    void SetUp() override {
        CheckNodesTestBase::SetUp();
        global_check_reset();
        representation_directives_reset();
    }
    void TearDown() override {
        representation_directives_reset();
        CheckNodesTestBase::TearDown();
    }
    std::vector<std::string> ids() { return message_ids_in(messages()); }
};

// The survey of type trees that lets the pass2 phase leave out the clearing between the
// two recursion walks: it answers "idle" exactly when clearing the trees would change no
// visit byte and no tree holds a TypeFromObject, and it leaves every byte as found; and a
// compilation whose trees hold a TypeFromObject still gets its recursion messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/idle_type_trees.h"
#include "compiler/check/tests/tree_builders.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

using IdleTrees = TypeCheckNodesTest;
using tree_builders::chain;
using tree_builders::over;
using tree_builders::reference_to;
using tree_builders::build_link_tree;
using tree_builders::link_tree;

// Idle everywhere the clearing walk goes: "idle", whatever the nodes it does not walk hold,
// and every byte as it was.
TEST_F(IdleTrees, IdleTreeIsReportedAndLeftAsFound) {
    link_tree tree = build_link_tree(false);
    tree.not_walked->visit = 6;
    tree.outside->visit = 1;
    EXPECT_TRUE(type_trees_idle({tree.root}));
    for (size_t i = 0; i < tree.walked.size(); ++i)
        EXPECT_EQ(int(tree.walked[i]->visit), VISIT_IDLE) << "node " << i;
    EXPECT_EQ(int(tree.not_walked->visit), 6);
    EXPECT_EQ(int(tree.outside->visit), 1);
    EXPECT_TRUE(type_trees_idle({}));
    EXPECT_TRUE(type_trees_idle({nullptr}));
}

// One set byte behind any link of the clearing walk, whatever its value: not idle, the
// byte kept, every other node still idle; and clearing the tree is what would have changed
// that byte (so "idle" means the clearing finds nothing).
TEST_F(IdleTrees, AnySetByteTheClearingWouldMeetIsFound) {
    link_tree tree = build_link_tree(false);
    const int8_t marks[] = {1, 2, VISIT_RESOLVING, 6, 120, -1};
    for (size_t i = 0; i < tree.walked.size(); ++i) {
        const int8_t mark = marks[i % 6];
        tree.walked[i]->visit = mark;
        EXPECT_FALSE(type_trees_idle({tree.root})) << "node " << i << " of form " << tree.walked[i]->form;
        for (size_t j = 0; j < tree.walked.size(); ++j)
            EXPECT_EQ(int(tree.walked[j]->visit), j == i ? int(mark) : VISIT_IDLE) << "node " << j;
        clear_visit_marks(tree.root);
        EXPECT_EQ(int(tree.walked[i]->visit), VISIT_IDLE) << "node " << i;
        EXPECT_TRUE(type_trees_idle({tree.root}));
    }
}

// A TypeFromObject anywhere in a tree (the recursion check may leave the tree through its
// object): not idle, even with every byte idle, and the bytes left as found.
TEST_F(IdleTrees, TypeFromObjectKeepsTheClearing) {
    link_tree tree = build_link_tree(false);
    EXPECT_TRUE(type_trees_idle({tree.root}));
    type_node* field_type = over(FORM_TYPE_FROM_OBJECT, 3, make_builtin_type(FORM_STRING));
    type_node* list = over(FORM_SEQUENCE_OF, 0, field_type);
    component_record* last = tree.root->payload[0].component;
    while (last->next != nullptr)
        last = last->next;
    last->next = TypeCheckNodesTest::member("late", list);
    EXPECT_FALSE(type_trees_idle({tree.root}));
    EXPECT_FALSE(type_trees_idle({make_builtin_type(FORM_BOOLEAN), field_type}));
    for (type_node* t : tree.walked)
        EXPECT_EQ(int(t->visit), VISIT_IDLE);
    EXPECT_EQ(int(field_type->visit), VISIT_IDLE);
    EXPECT_EQ(int(list->visit), VISIT_IDLE);
}

// Several trees that share a part are surveyed together: a set byte in any one of them is
// found, also in the part that an earlier tree walked already, and nothing is left marked.
TEST_F(IdleTrees, SharedPartsAreSurveyedForEveryTree) {
    type_node* shared_leaf = make_builtin_type(FORM_INTEGER);
    type_node* shared = make_builtin_type(FORM_SEQUENCE);
    shared->payload[0].component = chain({TypeCheckNodesTest::member("s", over(FORM_TAGGED, 1, shared_leaf))});
    type_node* b_only = make_builtin_type(FORM_NULL);
    type_node* a = make_builtin_type(FORM_SEQUENCE);
    a->payload[0].component = chain({TypeCheckNodesTest::member("r", reference_to("Shared", shared))});
    type_node* b = make_builtin_type(FORM_CHOICE);
    b->payload[0].component = chain({TypeCheckNodesTest::member("r", reference_to("Shared", shared)),
                                     TypeCheckNodesTest::member("n", b_only)});
    std::vector<type_node*> all = {shared_leaf, shared, shared->payload[0].component->type, a,
                                   a->payload[0].component->type, b, b->payload[0].component->type, b_only};
    EXPECT_TRUE(type_trees_idle({a, b, a}));
    for (type_node* t : all)
        EXPECT_EQ(int(t->visit), VISIT_IDLE);
    b_only->visit = 1;
    EXPECT_FALSE(type_trees_idle({a, b}));
    EXPECT_TRUE(type_trees_idle({a}));
    EXPECT_EQ(int(b_only->visit), 1);
    b_only->visit = VISIT_IDLE;
    shared_leaf->visit = 1;
    EXPECT_FALSE(type_trees_idle({b}));
    EXPECT_FALSE(type_trees_idle({a, b}));
    EXPECT_EQ(int(shared_leaf->visit), 1);
    for (type_node* t : all) {
        if (t != shared_leaf) {
            EXPECT_EQ(int(t->visit), VISIT_IDLE);
        }
    }
}

// The recursion messages of a whole global check, with their lines and order: trees that
// are idle throughout (the clearing left out) and trees that hold a TypeFromObject through
// which the recursion check leaves the tree (the clearing kept).
struct recursion_case {
    const char* title;
    const char* body; // the module's assignments, from line 2
    std::vector<std::string> expected; // "line:id", in order
};

class IdleTreesCompilation : public ::testing::TestWithParam<recursion_case> {};

TEST_P(IdleTreesCompilation, RecursionMessagesKeepTheirLinesAndOrder) {
    const recursion_case& c = GetParam();
    temp_directory directory("idle_type_trees");
    temp_directory::write_file("input.asn", std::string("M DEFINITIONS ::= BEGIN\n") + c.body + "END\n");
    captured_run run = run_with_stderr_captured({"-ber", directory.path() + "/input.asn"}, false, nullptr,
                                                compile_stop_point::global_check);
    std::vector<std::string> found;
    const std::regex message("line ([0-9]+) \\(M\\): ([A-Z][0-9]{4}[A-Z])");
    for (std::sregex_iterator it(run.result.messages.begin(), run.result.messages.end(), message), end; it != end;
         ++it)
        found.push_back((*it)[1].str() + ":" + (*it)[2].str());
    EXPECT_EQ(found, c.expected) << run.result.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleTreesCompilation,
    ::testing::Values(
        recursion_case{"IdleTrees",
                       "U ::= SEQUENCE { a INTEGER, next U }\n"
                       "V ::= CHOICE { a V, b V }\n"
                       "W ::= SEQUENCE { a INTEGER, next W OPTIONAL }\n",
                       {"2:A0242E", "3:C0265E"}},
        recursion_case{"RecursionThroughAnObject",
                       "C ::= CLASS { &Type }\n"
                       "o C ::= { &Type T }\n"
                       "T ::= SEQUENCE { a INTEGER, next o.&Type }\n"
                       "U ::= SEQUENCE { a INTEGER, next U }\n",
                       {"4:A0242E", "5:A0242E"}}),
    [](const ::testing::TestParamInfo<recursion_case>& info) { return std::string(info.param.title); });

} // namespace

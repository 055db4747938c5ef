// The clearing of the visit bytes on hand-built trees: the links clear_visit_marks follows
// and the ones it leaves alone, a batch of several trees that share nodes, and the
// recursion check that clears what it entered, against a clearing of the whole tree after
// the check (a TypeFromObject resolved through its object included).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/idle_type_trees.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/type_check_services.h"
#include "compiler/check/tests/tree_builders.h"
#include "compiler/check/tests/type_check_fixture.h"

namespace {

using ClearMarks = TypeCheckNodesTest;
using tree_builders::chain;
using tree_builders::over;
using tree_builders::reference_to;
using tree_builders::build_link_tree;
using tree_builders::link_tree;

// Every form's link is followed, whatever mark the node holds; what the recursion walks do
// not follow (the operand of a type constraint, a node outside the tree) keeps its byte,
// and a cycle through a reference ends.
TEST_F(ClearMarks, EveryLinkOfTheRecursionWalksIsClearedAndNothingElse) {
    link_tree tree = build_link_tree(true);
    std::vector<type_node*>& cleared = tree.walked;
    type_node* root = tree.root;
    type_node* not_walked = tree.not_walked; // a type constraint's operand
    type_node* outside = tree.outside;       // linked from nowhere

    const int8_t marks[] = {1, 2, 5, 6, 120, VISIT_RESOLVING};
    for (size_t i = 0; i < cleared.size(); ++i)
        cleared[i]->visit = marks[i % 6];
    not_walked->visit = 6;
    outside->visit = 1;

    clear_visit_marks(root);
    for (size_t i = 0; i < cleared.size(); ++i)
        EXPECT_EQ(int(cleared[i]->visit), VISIT_IDLE) << "node " << i << " of form " << cleared[i]->form;
    EXPECT_EQ(int(not_walked->visit), 6);
    EXPECT_EQ(int(outside->visit), 1);
    clear_visit_marks(nullptr); // nothing to walk
}

// A batch clears each tree as clear_visit_marks would, also when a later tree runs into
// nodes an earlier one met (a subtree added before the tree that holds it, two trees that
// share a part), and leaves the rest alone.
TEST_F(ClearMarks, BatchClearsEveryTreeOnceAndOnlyThem) {
    type_node* shared_leaf = make_builtin_type(FORM_INTEGER);
    type_node* shared = make_builtin_type(FORM_SEQUENCE);
    shared->payload[0].component = chain({member("s", over(FORM_TAGGED, 1, shared_leaf))});
    type_node* a_only = make_builtin_type(FORM_BOOLEAN);
    type_node* a = make_builtin_type(FORM_SEQUENCE);
    a->payload[0].component = chain({member("r", reference_to("Shared", shared)), member("b", a_only)});
    type_node* b_only = make_builtin_type(FORM_NULL);
    type_node* b = make_builtin_type(FORM_CHOICE);
    b->payload[0].component = chain({member("r", reference_to("Shared", shared)), member("n", b_only)});
    type_node* untouched = make_builtin_type(FORM_REAL);

    std::vector<type_node*> reached = {shared_leaf, shared, shared->payload[0].component->type, a_only, a,
                                       a->payload[0].component->type, b_only, b, b->payload[0].component->type};
    for (type_node* t : reached)
        t->visit = 1;
    untouched->visit = 1;
    {
        std::vector<type_node*> storage = {untouched}; // emptied by the batch, not cleared
        visit_clearing_batch batch(storage);
        batch.add(shared->payload[0].component->type); // a subtree before its tree
        batch.add(a);
        batch.add(b);
        batch.add(nullptr);
    }
    for (size_t i = 0; i < reached.size(); ++i)
        EXPECT_EQ(int(reached[i]->visit), VISIT_IDLE) << "node " << i;
    EXPECT_EQ(int(untouched->visit), 1);
}

// Trees far wider than the distance at which the walk fetches ahead, so that its list of
// nodes to take grows while it is taken: a batch clears every node of them once (shared
// parts, a subtree added on its own, a none) and nothing beside them; the survey over the
// same trees finds a byte set at the far end of the list and leaves every byte as found.
TEST_F(ClearMarks, WideTreesBeyondTheFetchDistanceAreClearedAndSurveyedWhole) {
    constexpr int WIDTH = 300;
    std::vector<type_node*> reached;
    std::vector<component_record*> members;
    type_node* last_leaf = nullptr;
    for (int k = 0; k < WIDTH; ++k) {
        type_node* leaf = make_builtin_type(k % 2 == 0 ? FORM_INTEGER : FORM_BOOLEAN);
        type_node* tagged = over(FORM_TAGGED, 1, leaf);
        members.push_back(member(k % 3 == 0 ? "a" : "b", tagged));
        reached.push_back(leaf);
        reached.push_back(tagged);
        last_leaf = leaf;
    }
    type_node* wide = make_builtin_type(FORM_SEQUENCE);
    wide->payload[0].component = chain(members);
    type_node* reference = reference_to("Wide", wide);
    type_node* list = over(FORM_SEQUENCE_OF, 0, wide);
    type_node* top = make_builtin_type(FORM_CHOICE);
    top->payload[0].component = chain({member("r", reference), member("l", list)});
    reached.insert(reached.end(), {wide, reference, list, top});
    type_node* beside = make_builtin_type(FORM_REAL);

    const int8_t marks[] = {1, 2, 6, 120, VISIT_RESOLVING};
    for (size_t i = 0; i < reached.size(); ++i)
        reached[i]->visit = marks[i % 5];
    beside->visit = 1;
    std::vector<type_node*> storage;
    {
        visit_clearing_batch batch(storage);
        batch.add(reached[7]); // a subtree before the trees that hold it
        batch.add(top);
        batch.add(nullptr);
        batch.add(wide);
    }
    for (size_t i = 0; i < reached.size(); ++i)
        EXPECT_EQ(int(reached[i]->visit), VISIT_IDLE) << "node " << i;
    EXPECT_EQ(int(beside->visit), 1);
    EXPECT_TRUE(storage.empty());

    EXPECT_TRUE(type_trees_idle({top, wide}));
    last_leaf->visit = 6;
    EXPECT_FALSE(type_trees_idle({top}));
    for (type_node* t : reached)
        EXPECT_EQ(int(t->visit), t == last_leaf ? 6 : VISIT_IDLE);
    EXPECT_EQ(int(beside->visit), 1);
}

// The settings the stand-in of the object field look-up hands out.
value_node* looked_up_setting = nullptr;
value_node* setting_stand_in(const field_name_cell*, value_node*, bool) {
    return looked_up_setting;
}

// T ::= SEQUENCE { a INTEGER, next T OPTIONAL, list SEQUENCE OF T, [o object.&Type] },
// with a node beside the tree that an earlier walk left marked. With `through_object`,
// the member o's type is found through its object: an own SEQUENCE { z T OPTIONAL }
// outside the tree of T.
struct recursion_tree {
    type_node* top;
    std::vector<type_node*> nodes; // in the tree of T
    type_node* beside;             // marked, in no tree
    type_node* from_object = nullptr;
    std::vector<component_record*> components;
};

recursion_tree make_recursion_tree(bool through_object) {
    recursion_tree tree;
    type_node* t = make_builtin_type(FORM_SEQUENCE);
    type_node* top = reference_to("T", t);
    type_node* a = make_builtin_type(FORM_INTEGER);
    type_node* next = reference_to("T", t);
    type_node* list_of = over(FORM_SEQUENCE_OF, 0, reference_to("T", t));
    std::vector<component_record*> members = {TypeCheckNodesTest::member("a", a),
                                              TypeCheckNodesTest::member("next", next, COMPONENT_OPTIONAL),
                                              TypeCheckNodesTest::member("list", list_of)};
    tree.nodes = {top, t, a, next, list_of, list_of->payload[0].type};
    if (through_object) {
        type_node* own = make_builtin_type(FORM_SEQUENCE);
        own->payload[0].component = TypeCheckNodesTest::member("z", reference_to("T", t), COMPONENT_OPTIONAL);
        tree.from_object = own;
        value_node* setting = new_value(nullptr, nullptr);
        setting->payload[0].type = own;
        looked_up_setting = setting;
        type_node* field_type = new_type(FORM_TYPE_FROM_OBJECT);
        field_type->payload[0].value = new_value(nullptr, intern_name("object"));
        members.push_back(TypeCheckNodesTest::member("o", field_type));
        tree.nodes.push_back(field_type);
    }
    t->payload[0].component = chain(members);
    tree.components = members;
    if (through_object) tree.components.push_back(tree.from_object->payload[0].component);
    tree.top = top;
    tree.beside = make_builtin_type(FORM_BOOLEAN);
    tree.beside->visit = 1;
    return tree;
}

// The recursion check that clears what it entered leaves every visit byte and component
// flag as the check followed by clear_visit_marks does: the tree idle, the node beside it
// marked, and a node found through an object (outside the tree) marked as the check left it.
TEST_F(ClearMarks, RecursionCheckClearsWhatClearingTheTreeWould) {
    type_check_services.object_field_path_lookup = setting_stand_in;
    for (bool through_object : {false, true}) {
        SCOPED_TRACE(through_object ? "through an object" : "plain");
        recursion_tree expected = make_recursion_tree(through_object);
        clear_visit_marks(expected.top);
        bool expected_result = check_recursion(expected.top, RECURSION_FIRST_MARK, 0);
        clear_visit_marks(expected.top);

        recursion_tree tree = make_recursion_tree(through_object);
        clear_visit_marks(tree.top);
        EXPECT_EQ(check_recursion_and_clear(tree.top, RECURSION_FIRST_MARK), expected_result);

        ASSERT_EQ(tree.nodes.size(), expected.nodes.size());
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            EXPECT_EQ(int(tree.nodes[i]->visit), VISIT_IDLE) << "node " << i;
            EXPECT_EQ(int(tree.nodes[i]->visit), int(expected.nodes[i]->visit)) << "node " << i;
        }
        EXPECT_EQ(int(tree.beside->visit), 1);
        if (through_object) {
            // The walk entered the type found through the object and its member's
            // reference; no clearing of T's tree reaches them.
            for (const recursion_tree* r : {&expected, &tree}) {
                EXPECT_EQ(int(r->from_object->visit), 1);
                EXPECT_EQ(int(r->from_object->payload[0].component->type->visit), 1);
            }
        }
        ASSERT_EQ(tree.components.size(), expected.components.size());
        for (size_t i = 0; i < tree.components.size(); ++i)
            EXPECT_EQ(tree.components[i]->flags, expected.components[i]->flags) << "component " << i;
        EXPECT_NE(tree.components[1]->flags & COMPONENT_RECURSIVE, 0u); // next T OPTIONAL
    }
    EXPECT_TRUE(ids().empty()) << messages();
    looked_up_setting = nullptr;
}

} // namespace

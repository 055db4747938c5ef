// Inserting, counting and moving the elements of SEQUENCE OF values kept as linked lists and
// as arrays, checked through the BER encoding of the edited value (X.690 8.10 and 8.3: 30 80,
// then 02 01 nn per INTEGER element, then 00 00) and through the child nodes, which must stay in
// step with the elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ide/app/exception.h"
#include "ide/bridge/tests/editing_fixture.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

using namespace bridgeTest;

namespace {

class ValueNodeListsTest : public EditingFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        ASSERT_EQ(vyrIaIsLinkedList(world(), type(listName())->handle()), GetParam());
    }
    bool linked() const { return GetParam(); }
    const char* listName() const { return linked() ? "Linked" : "Arrayed"; }
    const char* holderName() const { return linked() ? "LinkedHolder" : "ArrayHolder"; }
    // A list value of the given small elements.
    std::unique_ptr<ValueNode> counted(const std::vector<int>& elements) {
        QByteArray bytes;
        for (int e : elements)
            bytes += QByteArray::fromHex("0201") + char(e);
        return decoded(listName(), QByteArray::fromHex("30") + char(bytes.size()) + bytes);
    }
    // The BER encoding of a list value, which the encoder writes with indefinite lengths
    // (X.690 8.1.3.6: 30 80 ... 00 00).
    using EditingFixture::encode;
    QByteArray encode(ValueNode* node) { return encode(node, listName()); }
    // The elements of the encoding (each one INTEGER of one octet).
    std::vector<int> elements(ValueNode* node) {
        const QByteArray bytes = encode(node);
        std::vector<int> result;
        for (int i = 2; i + 2 < bytes.size(); i += 3)
            result.push_back(quint8(bytes.at(i + 2)));
        return result;
    }
    // The child nodes stand in element order, each with its position and its element's value.
    void expectChildrenInStep(ValueNode* node) {
        const PtrList<ValueNode>& children = node->children();
        const uint32_t count = vyrIaGetValueLength(world(), node->type()->handle(), node->value());
        ASSERT_EQ(uint32_t(children.size()), count);
        for (int i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->index(), i);
            void* address = nullptr;
            ASSERT_EQ(vyrIaGetComponentValue(world(), node->type()->handle(), node->value(), uint32_t(i), &address), 0);
            EXPECT_EQ(children[i]->value(), address) << i;
        }
    }
};

TEST_P(ValueNodeListsTest, MovingARunOfElements) {
    struct Case {
        std::vector<int> list;
        int first, last, to;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 1, 2, 0, {1, 2, 0, 3, 4}},
        {{0, 1, 2, 3}, 0, 1, 2, {2, 3, 0, 1}},
        {{0, 1, 2, 3, 4}, 2, 3, 3, {0, 1, 4, 2, 3}},
        {{0, 1, 2, 3, 4}, 4, 4, 0, {4, 0, 1, 2, 3}},
        {{0, 1, 2}, 0, 0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last << " to " << c.to);
        std::unique_ptr<ValueNode> list = counted(c.list);
        const QList<ValueNode*> before = list->children().items();
        list->moveElements(c.first, c.last, c.to);
        EXPECT_EQ(elements(list.get()), c.after);
        expectChildrenInStep(list.get());
        // The nodes moved with their elements.
        for (size_t row = 0; row < c.after.size(); ++row)
            EXPECT_EQ(list->children()[int(row)], before[c.after[row]]) << row;
    }
}

TEST_P(ValueNodeListsTest, AMoveOutsideTheListRaisesCode14) {
    struct Case {
        int first, last, to;
    };
    const Case cases[] = {{2, 3, 4}, {-1, 0, 0}, {3, 2, 0}, {0, 5, 0}, {1, 4, 2}, {4, 4, 5}};
    for (const Case& c : cases) {
        std::unique_ptr<ValueNode> list = counted({0, 1, 2, 3, 4});
        try {
            list->moveElements(c.first, c.last, c.to);
            ADD_FAILURE() << c.first << ".." << c.last << " to " << c.to << " was allowed";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.code(), 14);
        }
        EXPECT_EQ(elements(list.get()), std::vector<int>({0, 1, 2, 3, 4}));
    }
}

TEST_P(ValueNodeListsTest, InsertingElements) {
    // A new initial value (INTEGER 0) first, then the three old values.
    std::unique_ptr<ValueNode> list = counted({7, 8, 9});
    ValueNode* fresh = list->insertElement(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, list->children()[0]);
    EXPECT_EQ(encode(list.get()), QByteArray::fromHex("30800201000201070201080201090000"));
    expectChildrenInStep(list.get());
    // A copy of a source at the end and in the middle; the source keeps its value.
    std::unique_ptr<ValueNode> source = counted({5});
    ValueNode* five = source->children()[0];
    list->insertElement(4, five);
    list->insertElement(2, five);
    EXPECT_EQ(elements(list.get()), std::vector<int>({0, 7, 5, 8, 9, 5}));
    EXPECT_EQ(elements(source.get()), std::vector<int>({5}));
    expectChildrenInStep(list.get());
    // Outside the list: code 14; not a list: nothing.
    EXPECT_THROW(list->insertElement(7), Exception);
    EXPECT_EQ(list->children().size(), 6);
    std::unique_ptr<ValueNode> holder = decoded(holderName(), QByteArray::fromHex("3005800101A100"));
    EXPECT_EQ(holder->insertElement(0), nullptr);
}

TEST_P(ValueNodeListsTest, SettingTheElementCount) {
    std::unique_ptr<ValueNode> list = counted({1, 2, 3});
    list->setElementCount(5);
    EXPECT_EQ(elements(list.get()), std::vector<int>({1, 2, 3, 0, 0}));
    expectChildrenInStep(list.get());
    list->setElementCount(2);
    EXPECT_EQ(elements(list.get()), std::vector<int>({1, 2}));
    expectChildrenInStep(list.get());
    list->setElementCount(0);
    EXPECT_EQ(encode(list.get()), QByteArray::fromHex("30800000"));
    EXPECT_TRUE(list->children().isEmpty());
    list->setElementCount(1);
    EXPECT_EQ(encode(list.get()), QByteArray::fromHex("30800201000000"));
}

TEST_P(ValueNodeListsTest, ListInsideASequenceKeepsItsHolderInStep) {
    // Holder { n 1, list { 4, 5 } } with automatic tags: 30 0B, n [0] 80 01 01, list [1] A1 06
    // 02 01 04 02 01 05.
    std::unique_ptr<ValueNode> holder = decoded(holderName(), QByteArray::fromHex("300B800101A106020104020105"));
    ValueNode* list = holder->children()[1];
    list->moveElements(1, 1, 0);
    list->insertElement(2);
    EXPECT_EQ(encode(holder.get(), holderName()), QByteArray::fromHex("3080800101A18002010502010402010000000000"));
    expectChildrenInStep(list);
}

// A linked list of 300 elements 0, 1, ... (X.690 8.1.3.5: a long-form length, 82 03 84 for
// 900 octets), an array of 6 (its type allows 8): its element nodes are built up to the one
// asked for, and every edit sees them all.
TEST_P(ValueNodeListsTest, ElementNodesAreBuiltAsFarAsAsked) {
    const int n = linked() ? 300 : 6;
    const int k = linked() ? 9 : 3;
    QByteArray bytes;
    for (int e = 0; e < n; ++e)
        bytes += QByteArray::fromHex("0201") + char(e % 100);
    const QByteArray encoding =
        (linked() ? QByteArray::fromHex("30820384") : QByteArray::fromHex("30") + char(bytes.size())) + bytes;
    std::unique_ptr<ValueNode> list = decoded(listName(), encoding);
    EXPECT_EQ(list->childCount(), n);
    EXPECT_TRUE(list->hasChildValues());
    EXPECT_EQ(list->builtChildCount(), 0);
    ValueNode* probe = list->childAt(k);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->index(), k);
    void* address = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(world(), list->type()->handle(), list->value(), uint32_t(k), &address), 0);
    EXPECT_EQ(probe->value(), address);
    EXPECT_EQ(list->builtChildCount(), k + 1);
    EXPECT_EQ(list->childAt(1)->index(), 1);
    EXPECT_EQ(list->builtChildCount(), k + 1);
    EXPECT_EQ(list->childAt(n), nullptr);
    EXPECT_EQ(list->childAt(-1), nullptr);
    // Asking for all of them builds the rest after those built.
    ASSERT_EQ(list->children().size(), n);
    EXPECT_EQ(list->children()[k], probe);
    expectChildrenInStep(list.get());

    // Edits of a list whose first elements only have nodes: the nodes built stay with their
    // elements and the others are built, all in step.
    struct Edit {
        const char* name;
        std::function<void(ValueNode*)> run;
        int count;
        int probeAt;  // where the probe's node stands afterwards (-1: gone)
    };
    const Edit edits[] = {
        // An array's insertion moves the values down through the nodes, a linked list's the nodes.
        {"insert at 0", [](ValueNode* l) { l->insertElement(0); }, n + 1, GetParam() ? k + 1 : k},
        {"count n + 2", [n](ValueNode* l) { l->setElementCount(n + 2); }, n + 2, k},
        {"count 2", [](ValueNode* l) { l->setElementCount(2); }, 2, -1},
        {"move the probe to 0", [k](ValueNode* l) { l->moveElements(k, k, 0); }, n, 0},
        {"remove 0", [](ValueNode* l) { l->removeChild(0); }, n - 1, k - 1},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        std::unique_ptr<ValueNode> partial = decoded(listName(), encoding);
        ValueNode* kept = partial->childAt(k);
        ASSERT_EQ(partial->builtChildCount(), k + 1);
        edit.run(partial.get());
        EXPECT_EQ(partial->childCount(), edit.count);
        expectChildrenInStep(partial.get());
        if (edit.probeAt >= 0) {
            EXPECT_EQ(partial->children()[edit.probeAt], kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LinkedAndArray, ValueNodeListsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Linked" : "Array"; });

}  // namespace

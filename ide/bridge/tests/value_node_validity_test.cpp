// A node's validity over values read from value notation (which keeps constraint violations):
// its own constraints, the whole PDU's check related to the node by its path, and the message.
#include <gtest/gtest.h>

#include "ide/bridge/tests/editing_fixture.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

using namespace bridgeTest;

namespace {

class ValueNodeValidityTest : public EditingFixture {
protected:
    std::unique_ptr<ValueNode> parsed(const char* typeName, const QByteArray& text) {
        vn_source source{int32_t(text.size()), reinterpret_cast<intptr_t>(text.constData())};
        void* value = nullptr;
        EXPECT_EQ(vyrIaLoadValueNotation(world(), type(typeName)->handle(), &source, &value), 0)
            << vyrGetErrorMsg(world());
        return std::make_unique<ValueNode>(type(typeName), value);
    }
};

TEST_F(ValueNodeValidityTest, AViolationMarksItsNodeAndTheNodesAboveIt) {
    // inner.c = 12 breaks (0..9): the checker reports the path of c.
    std::unique_ptr<ValueNode> root = parsed("Limited", "{ a 1, inner { b 2, c 12 }, d 3 }");
    ValueNode* a = root->children()[0];
    ValueNode* inner = root->children()[1];
    ValueNode* b = inner->children()[0];
    ValueNode* c = inner->children()[1];
    ValueNode* d = root->children()[2];
    QString message;
    EXPECT_FALSE(c->isValid(message, true));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.startsWith("IA074E: ")) << message.toStdString();
    EXPECT_FALSE(inner->isValid());
    EXPECT_FALSE(root->isValid());
    EXPECT_TRUE(a->isValid(message, true));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(b->isValid());
    EXPECT_TRUE(d->isValid());
    EXPECT_FALSE(ValueNode::allValid({a, b, c, d}));
    EXPECT_TRUE(ValueNode::allValid({a, b, d}));
    EXPECT_TRUE(ValueNode::allValid({}));

    std::unique_ptr<ValueNode> fine = parsed("Limited", "{ a 1, inner { b 2, c 9 }, d 3 }");
    EXPECT_TRUE(fine->isValid());
    EXPECT_TRUE(fine->children()[1]->children()[1]->isValid());
    EXPECT_FALSE(fine->hasUninitializedOpenType(message, true));
}

TEST_F(ValueNodeValidityTest, ANodeWithoutTypeIsInvalid) {
    ValueNode untyped(nullptr);
    QString message = "left";
    EXPECT_FALSE(untyped.isValid(message, true));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(untyped.dependsOnRelations(true));
}

}  // namespace

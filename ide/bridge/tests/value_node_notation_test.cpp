// The texts of a node's value: folding a character list back into one string, the value
// notation of decoded values and of values that cannot be printed, and the display texts of
// open types.
#include <gtest/gtest.h>

#include "ide/bridge/tests/values_fixture.h"

using namespace bridgeTest;

namespace {

class ValueNodeNotationTest : public ValuesFixture {};

TEST_F(ValueNodeNotationTest, CharacterListsFoldIntoOneString) {
    struct Case {
        QString list;
        QString folded;
    };
    const QString euro = QString(QChar(0x20AC));
    const Case cases[] = {
        {"{\"ab\",{0,0,32,172},\"c\"}", "\"ab" + euro + "c\""},
        {"{{0,0,32,172}}", "\"" + euro + "\""},
        {"{ \"ab\" , { 0, 0, 0, 97 } }", "\"aba\""},
        {"{\"x\"\"y\"}", "\"x\"\"y\""},
        // Beyond the Basic Multilingual Plane: the list stays.
        {"{\"a\",{0,1,0,0}}", "{\"a\",{0,1,0,0}}"},
        {"{{1,0,0,65}}", "{{1,0,0,65}}"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueNode::foldCharacterList(c.list), c.folded) << c.list.toStdString();
}

TEST_F(ValueNodeNotationTest, NotationOfDecodedValuesAndOfNone) {
    PostedMessages posted;
    // rec { a 1, c "x" }: 30 06 80 01 01 82 01 78.
    std::unique_ptr<ValueNode> rec = decoded("Rec", QByteArray::fromHex("3006800101820178"));
    const QString text = rec->valueNotation(false, false);
    EXPECT_EQ(text.simplified().remove(' '), QString("{a1,c\"x\"}")) << text.toStdString();
    EXPECT_EQ(rec->children()[2]->valueNotation(false, false), QString("\"x\""));
    EXPECT_TRUE(posted.messages.isEmpty());
    // A node without value cannot be printed: an empty text and the failure in the pane.
    ValueNode empty(type("Rec"));
    EXPECT_TRUE(empty.valueNotation(false, false).isEmpty());
    ASSERT_EQ(posted.messages.size(), 1);
    EXPECT_EQ(posted.messages[0].text, QString("Failed to create an internal value for the 'Rec' type."));
    // Plain kinds have no display text.
    EXPECT_TRUE(rec->displayText().isEmpty());
}

TEST_F(ValueNodeNotationTest, OpenTypeWithoutTypeOrEncodingShowsAnEmptyHexString) {
    // The open type of Invoke's arg, alone: no value, so neither a type nor bytes.
    TypeNode* open = type("Invoke")->components()[1]->type();
    ASSERT_EQ(open->kind(), int(TypeNode::KindOpenType));
    ValueNode arg(open);
    EXPECT_EQ(arg.displayText(), QString("''H"));
}

}  // namespace

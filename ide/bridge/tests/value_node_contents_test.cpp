// Setting a value from pasted data: hexadecimal BER that the coder decodes, value notation,
// bytes that read neither way kept as a held message, the form a REAL was typed in, and the
// object label of a referenced field that re-types the open types depending on it.
#include <gtest/gtest.h>

#include "ide/app/exception.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/tests/editing_fixture.h"
#include "ide/bridge/tests/values_fixture.h"
#include "runtime/values/type_queries.h"

using namespace bridgeTest;

namespace {

class ValueNodeContentsTest : public EditingFixture {
protected:
    std::unique_ptr<ValueNode> root(const char* name) {
        auto node = std::make_unique<ValueNode>(type(name));
        node->createEmptyValue();
        return node;
    }
};

TEST_F(ValueNodeContentsTest, HexadecimalIsDecodedAsBer) {
    // Pair { a 1, c "x" } with automatic tags: 30 06 80 01 01 81 01 78 (X.690 8.9, 8.14).
    std::unique_ptr<ValueNode> pair = root("Pair");
    pair->setContentsFromData("'3006800101810178'H", nullptr, true);
    EXPECT_FALSE(pair->hasEncoding());
    EXPECT_EQ(encode(pair.get(), "Pair"), QByteArray::fromHex("3080800101810178" "0000"));
    pair->setContentsFromData("30 06 80 01 02 81 01 79", nullptr, true);
    EXPECT_EQ(encode(pair.get(), "Pair"), QByteArray::fromHex("3080800102810179" "0000"));
}

TEST_F(ValueNodeContentsTest, ValueNotationAndHeldMessages) {
    std::unique_ptr<ValueNode> pair = root("Pair");
    pair->setContentsFromData("{ a 7, c \"q\" }", nullptr, true);
    EXPECT_EQ(encode(pair.get(), "Pair"), QByteArray::fromHex("3080800107810171" "0000"));
    // Text that is no value notation and no encoding is refused.
    EXPECT_THROW(pair->setContentsFromData("{ a }", nullptr, false), Exception);
    // Hexadecimal that does not decode as a Pair is held with the coder's text.
    pair->setContentsFromData("'0A0B'H", nullptr, true);
    ASSERT_TRUE(pair->hasEncoding());
    EXPECT_EQ(pair->encoding(), QByteArray::fromHex("0A0B"));
    EXPECT_FALSE(pair->encodingMessage().isEmpty());
    QString message;
    EXPECT_FALSE(pair->isValid(message, true));
    EXPECT_EQ(message, pair->encodingMessage());
}

TEST_F(ValueNodeContentsTest, AnUntypedRootTakesTheTypeOfTheAssignment) {
    // BER with indefinite lengths, as the fixture encodes (X.690 8.1.3.6, 8.9, 8.23):
    // Pair { a 5, c "q" } is 30 80 80 01 05 81 01 71 00 00, Ia5 "q" is 16 01 71.
    struct Case {
        const char* text;
        const char* type;
    } cases[] = {
        {"v Pair ::= { a 5, c \"q\" }", "Pair"},
        {"  v Editing.Pair ::= { a 5, c \"q\" }", "Pair"},
        {"v Ia5 ::= \"q\"", "Ia5"},
    };
    for (const Case& c : cases) {
        ValueNode untyped(&session(), nullptr);
        EXPECT_EQ(untyped.session(), &session());
        EXPECT_EQ(untyped.setContentsFromText(QString::fromUtf8(c.text), {}, nullptr, nullptr, true), 0) << c.text;
        ASSERT_NE(untyped.type(), nullptr) << c.text;
        EXPECT_EQ(untyped.type()->name(), QString(c.type));
        EXPECT_FALSE(untyped.hasEncoding());
        ASSERT_NE(untyped.value(), nullptr) << c.text;
        const QByteArray expected = QByteArray(c.type) == "Pair" ? QByteArray::fromHex("30808001058101710000")
                                                                  : QByteArray::fromHex("160171");
        EXPECT_EQ(encode(&untyped, c.type), expected) << c.text;
    }
    // A type the session does not know leaves the root untyped, holding the text.
    ValueNode unknown(&session(), nullptr);
    unknown.setContentsFromText("v Missing ::= 5", {}, nullptr, nullptr, true);
    EXPECT_EQ(unknown.type(), nullptr);
    EXPECT_EQ(unknown.encoding(), QByteArray("v Missing ::= 5"));
    // A typed root keeps the session of its type.
    ValueNode typed(&session(), type("Pair"));
    EXPECT_EQ(typed.session(), type("Pair")->session());
}

TEST_F(ValueNodeContentsTest, RealRemembersTheFormItWasTypedIn) {
    std::unique_ptr<ValueNode> real = root("Real");
    real->setContentsFromData("{ mantissa 314, base 10, exponent -2 }", nullptr, false);
    EXPECT_EQ(real->realForm(), 2);
    real->setContentsFromData("3.25", nullptr, false);
    EXPECT_EQ(real->realForm(), 1);
    EXPECT_EQ(real->setContentsFromText(QString(), {}, nullptr, nullptr, false), 2);
}

}  // namespace


namespace {

class ValueNodeLabelTest : public ValuesFixture {};

TEST_F(ValueNodeLabelTest, ANewLabelReTypesTheDependentOpenType) {
    std::unique_ptr<ValueNode> invoke = newInvoke();  // { code 1, arg INTEGER : 5 }
    ValueNode* code = invoke->children()[0];
    ValueNode* arg = invoke->children()[1];
    ASSERT_FALSE(code->dependentNodes().isEmpty());
    // Object stop: code 2, and the argument becomes an empty BOOLEAN.
    EXPECT_EQ(code->setContentsFromText("2", {}, nullptr, nullptr, true), 1);
    EXPECT_EQ(code->label(), QString("stop"));
    ASSERT_NE(arg->actualType(), nullptr);
    EXPECT_EQ(arg->actualType()->kind(), int(IA_BOOLEAN));
    EXPECT_EQ(arg->label(), QString("stop"));
    ASSERT_EQ(arg->children().size(), 1);
    ValueNode* contained = arg->children()[0];
    // The same label again: the argument keeps its type and its contained value.
    EXPECT_EQ(code->setContentsFromText("<stop>", {}, nullptr, nullptr, true), 0);
    EXPECT_EQ(arg->actualType()->kind(), int(IA_BOOLEAN));
    ASSERT_EQ(arg->children().size(), 1);
    EXPECT_EQ(arg->children()[0], contained);
    // Object add by its label alone: code 1 and an INTEGER argument.
    EXPECT_EQ(code->setContentsFromText("<add>", {}, nullptr, nullptr, true), 1);
    EXPECT_EQ(arg->actualType()->kind(), int(IA_INTEGER));
}

}  // namespace

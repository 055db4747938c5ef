// Text typed for a value turned into the bytes of the value-notation reader: single-byte
// string types (Windows-1252 bytes, "?" for the rest), Unicode string types (characters beyond
// printable ASCII as {group, plane, row, cell} elements), UTF-8 shown as 8-bit characters, and
// the quotes and paths the checks rely on.
#include <gtest/gtest.h>

#include "ide/bridge/tests/editing_fixture.h"

using namespace bridgeTest;

namespace {

class ValueNodeInputTest : public EditingFixture {};

QString fromCodes(std::initializer_list<uint> codes) {
    QString text;
    for (uint code : codes)
        text += QString::fromUcs4(&code, 1);
    return text;
}

TEST_F(ValueNodeInputTest, SingleByteTypes) {
    PostedMessages posted;
    struct Case {
        const char* type;
        QString text;
        QByteArray bytes;
        int errors;
    };
    const Case cases[] = {
        // a, e acute and a CJK character: the last has no byte and is reported.
        {"Ia5", fromCodes({'a', 0xE9, 0x4E2D}), QByteArray::fromHex("61E93F"), 1},
        // The Euro sign is 0x80 in Windows-1252.
        {"Printable", fromCodes({0x20AC}), QByteArray::fromHex("80"), 0},
        // The UTF-8 of e acute (C3 A9) shown as two Latin-1 characters is decoded first.
        {"Visible", fromCodes({0xC3, 0xA9}), QByteArray::fromHex("E9"), 0},
        // A control picture gives its control character.
        {"Ia5", fromCodes({'x', 0x2401}), QByteArray::fromHex("7801"), 0},
        // Printable ASCII passes unchanged.
        {"Ia5", "\"plain\"", QByteArray("\"plain\""), 0},
        {"Ia5", QString(), QByteArray(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        posted.messages.clear();
        EXPECT_EQ(ValueNode::inputBytes(type(c.type), c.text), c.bytes);
        EXPECT_EQ(posted.messages.size(), c.errors);
    }
    posted.messages.clear();
    ValueNode::inputBytes(type("Ia5"), fromCodes({'a', 0x4E2D}));
    ASSERT_EQ(posted.messages.size(), 1);
    EXPECT_EQ(posted.messages[0].text,
              QString("The input IA5String value includes an illegal character: '%1'.").arg(fromCodes({0x4E2D})));
    EXPECT_GE(posted.messages[0].severity, 3);
    posted.messages.clear();
    EXPECT_EQ(ValueNode::inputBytes(type("Ia5"), fromCodes({0x4E2D, 0x4E2E, 0x4E2D})), QByteArray("???"));
    ASSERT_EQ(posted.messages.size(), 1);
    EXPECT_EQ(posted.messages[0].text, QString("The input IA5String value includes illegal characters: %1, %2.")
                                           .arg(fromCodes({0x4E2D}), fromCodes({0x4E2E})));
}

TEST_F(ValueNodeInputTest, UnicodeTypesGetQuadruples) {
    struct Case {
        const char* type;
        QString text;
        const char* bytes;
    };
    const QString euro = fromCodes({0x20AC});
    const Case cases[] = {
        {"Bmp", fromCodes({'a', 'b', 0x20AC, 'c'}), "{\"ab\",{0,0,32,172},\"c\"}"},
        {"Bmp", euro, "{{0,0,32,172}}"},
        {"Bmp", "\"ab" + euro + "c\"", "{\"ab\",{0,0,32,172},\"c\"}"},
        {"Bmp", "{\"ab" + euro + "c\"}", "{\"ab\",{0,0,32,172},\"c\"}"},
        {"Utf8", "plain text", "plain text"},
        {"Utf8", fromCodes({'a', 'b', 0x01, 'c', 'd'}), "{\"ab\",{0,0,0,1},\"cd\"}"},
        // The illegal character lies after the closing quote: passed on unchanged.
        {"Bmp", "\"ab\"" + fromCodes({0x01}), "\"ab\"\x01"},
        // UTF-8 of U+1F600 (F0 9F 98 80) shown as 8-bit characters: one element beyond the BMP.
        {"Universal", fromCodes({0xF0, 0x9F, 0x98, 0x80}), "{{0,1,246,0}}"},
        // UTF-8 of e acute shown as 8-bit characters becomes the character itself.
        {"Utf8", fromCodes({'"', 0xC3, 0xA9, '"'}), "{{0,0,0,233}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ValueNode::inputBytes(type(c.type), c.text), QByteArray(c.bytes));
    }
}

TEST_F(ValueNodeInputTest, NestedUtf8AndOpeningQuotes) {
    // C3 A9 is e acute; its UTF-8 encoded once more is C3 83 C2 A9.
    EXPECT_EQ(ValueNode::decodeNestedUtf8(QByteArray::fromHex("61C3A9")), QVector<uint32_t>({0x61, 0xE9}));
    EXPECT_EQ(ValueNode::decodeNestedUtf8(QByteArray::fromHex("C383C2A9")), QVector<uint32_t>({0xE9}));
    EXPECT_TRUE(ValueNode::decodeNestedUtf8(QByteArray::fromHex("61E94E2D")).isEmpty());
    EXPECT_TRUE(ValueNode::decodeNestedUtf8(QByteArray::fromHex("EDA080")).isEmpty());  // a surrogate
    EXPECT_TRUE(ValueNode::decodeNestedUtf8(QByteArray()).isEmpty());

    struct Case {
        const char* text;
        bool quoted;
    };
    const Case cases[] = {{"\"a\"", true}, {"\"\"\"a\"\"\"", true}, {"\"\"a", false}, {"a\"", false}, {"", false},
                          {"\"", true}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueNode::hasOpeningQuote(c.text), c.quoted) << c.text;
}

TEST_F(ValueNodeInputTest, DiagnosticPathsConcernTheirNodeAndItsAncestors) {
    struct Case {
        const char* node;
        bool concerned;
    };
    // A violation reported at 1.2.3.
    const Case cases[] = {{"1", true}, {"1.2", true}, {"1.2.3", true}, {"1.3", false}, {"1.2.3.4", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueNode::diagnosticConcerns("1.2.3", c.node), c.concerned) << c.node;
    // 1.23 is a sibling of 1.2, not a part of it.
    EXPECT_FALSE(ValueNode::diagnosticConcerns("1.23", "1.2"));
    EXPECT_TRUE(ValueNode::diagnosticConcerns("1.23", "1.23"));
}

}  // namespace

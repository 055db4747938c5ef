// The run-time coder over the compiled decode fixture (testdata/ide/decode/decode.asn): the
// PDU-type rule of PER and OER, the PDU the decoder found, skipping input and padding, the
// message boundaries of BER, CSV and XER input, the two output modes and the value of an empty
// CSV record. Encodings are the ones X.690, X.691 and X.696 give for Msg { id 5, flag TRUE }:
// BER 30 06 80 01 05 81 01 FF, unaligned PER 05 80 (8 bits of id, one bit of flag), OER 05 FF.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <QDir>
#include <QFile>

#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/world_options.h"

using namespace bridgeTest;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class RuntimeCoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        const QString folder = quilletTest::testFolder();
        QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/decode/decode.asn"), folder + "/decode.asn");
        QDir::setCurrent(folder);
        CompileTask task(project.compilerSession(),
                         QStringLiteral("-ber -der -cer -uper -oer -xer -root decode.asn"),
                         folder + "/vyrGuiError");
        task.executeHere();
        ASSERT_EQ(task.result(), 0) << readFile(folder + "/vyrGuiError").toStdString();
        // BER, DER, unaligned PER, CER, OER and XER.
        ASSERT_EQ(session().load(project.compilerSession().result(), 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100),
                  0);
        // Definite lengths (run-time flag 0x10), as X.690 8.1.3.2 a) prefers.
        session().configure(0x10, 0, 0, 0, 0);
    }
    RuntimeSession& session() { return project.runtimeSession(); }
    TypeNode* msg() { return session().findType(QStringLiteral("Msg")); }

    // The value notation of a decoded node.
    static QString notation(RuntimeCoder& coder, ValueNode* node) {
        RuntimeCoder printer(coder);
        printer.encodingRule = RuleValueNotation;
        QString text;
        EXPECT_EQ(printer.encodeToText(text, node), 0) << printer.errorText.toStdString();
        return text.simplified();
    }

    Asn1Project project{nullptr, QString(), 0};
};

TEST_F(RuntimeCoderTest, PerAndOerWithoutPduTypeFailBeforeTheRunTime) {
    struct Case {
        int rule;
        const char* bytes;
    } cases[] = {{RuleUper, "0580"}, {RuleOer, "05FF"}};
    for (const Case& c : cases) {
        RuntimeCoder coder(&session());
        ASSERT_TRUE(coder.setEncodingRule(c.rule));
        const QByteArray bytes = hex(c.bytes);
        coder.setInputBuffer(bytes);
        ValueNode* node = nullptr;
        EXPECT_EQ(coder.decodeNext(&node), -1) << c.rule;
        EXPECT_EQ(coder.errorText, QStringLiteral("Unknown PDU type."));
        EXPECT_EQ(node, nullptr);
        // No rules were set: the last rule is still the one after construction.
        EXPECT_EQ(coder.lastRule, RuleBer);
        EXPECT_EQ(coder.pendingLength, 0);
        // With the PDU type the same bytes decode.
        coder.pduType = msg();
        ASSERT_EQ(coder.decodeNext(&node), 0) << coder.errorText.toStdString();
        std::unique_ptr<ValueNode> owned(node);
        EXPECT_EQ(coder.pendingLength, 2);
        EXPECT_EQ(notation(coder, node), QStringLiteral("{ id 5, flag TRUE }"));
    }
}

TEST_F(RuntimeCoderTest, BerDecodeFindsThePduAndSkipsByWhatItConsumed) {
    RuntimeCoder coder(&session());
    // Two BER messages: { id 5, flag TRUE } and { id 200, flag FALSE } (200 needs 00 C8).
    const QByteArray bytes = hex("3006800105"
                                 "8101FF"
                                 "3007800200C8810100");
    coder.setInputBuffer(bytes);
    ValueNode* first = nullptr;
    ASSERT_EQ(coder.decodeNext(&first), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> a(first);
    EXPECT_EQ(coder.pduType, msg());
    EXPECT_EQ(coder.pendingLength, 8);
    EXPECT_EQ(coder.position, 0u) << "decodeNext leaves the position";
    coder.skipInput(0);
    coder.skipInput(0);
    EXPECT_EQ(coder.position, 8u);
    EXPECT_EQ(coder.remaining, 9u);
    ValueNode* second = nullptr;
    ASSERT_EQ(coder.decodeNext(&second), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> b(second);
    EXPECT_EQ(notation(coder, second), QStringLiteral("{ id 200, flag FALSE }"));
    coder.skipInput(100);
    EXPECT_EQ(coder.position, 17u);
    EXPECT_EQ(coder.remaining, 0u);
}

TEST_F(RuntimeCoderTest, DecodingWithPositionsLeavesARecordOfTheMessage) {
    RuntimeCoder coder(&session());
    coder.withPositions = true;
    const QByteArray bytes = hex("3006800105"
                                 "8101FF");
    coder.setInputBuffer(bytes);
    ValueNode* node = nullptr;
    ASSERT_EQ(coder.decodeNext(&node), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> owned(node);
    std::unique_ptr<Asn1Encoding> record(coder.takeEncoding());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(coder.takeEncoding(), nullptr);
    EXPECT_EQ(record->bytes(), bytes);
    EXPECT_EQ(record->rootNode(), node);
    EXPECT_NE(record->positions(), nullptr);
    EXPECT_EQ(record->encodingRule(), RuleBer);
    EXPECT_EQ(record->pduNumber(), typePduNumber(msg()));
}

TEST_F(RuntimeCoderTest, DecodeLoopsOverPerAndOerFiles) {
    // Each file holds { id 5, flag TRUE } and { id 200, flag FALSE }.
    struct Case {
        const char* file;
        int rule;
    } cases[] = {{"m.uper", RuleUper}, {"m.oer", RuleOer}};
    for (const Case& c : cases) {
        const QString path = quilletTest::testFolder() + "/" + c.file;
        QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/decode/") + c.file, path);
        RuntimeCoder coder(&session());
        coder.setEncodingRule(c.rule);
        coder.pduType = msg();
        ASSERT_EQ(coder.openInputFile(path), 0) << coder.errorText.toStdString();
        QStringList values;
        while (coder.remaining > 0) {
            ValueNode* node = nullptr;
            ASSERT_EQ(coder.decodeNext(&node), 0) << c.file << coder.errorText.toStdString();
            std::unique_ptr<ValueNode> owned(node);
            values << notation(coder, node);
            coder.skipInput(0);
        }
        coder.close();
        EXPECT_EQ(values, (QStringList{"{ id 5, flag TRUE }", "{ id 200, flag FALSE }"})) << c.file;
    }
}

TEST_F(RuntimeCoderTest, SkipPaddingCountsPadBytesAndLearnsThePad) {
    struct Case {
        const char* bytes;
        bool learn;
        int pad;
        int expectedCount;
        int expectedPad;
    } cases[] = {
        {"000030", false, 0x00, 2, 0x00},
        {"FF0030", true, 0x00, 2, 0xFF},
        {"FFFF30", false, 0x00, 0, 0x00},
        {"0000", false, 0x00, 2, 0x00}, // never past the last byte
    };
    for (const Case& c : cases) {
        RuntimeCoder coder(&session());
        const QByteArray bytes = hex(c.bytes);
        coder.setInputBuffer(bytes);
        int pad = c.pad;
        int count = -1;
        ASSERT_EQ(coder.skipPadding(&pad, &count, c.learn), 0) << c.bytes;
        EXPECT_EQ(count, c.expectedCount) << c.bytes;
        EXPECT_EQ(pad, c.expectedPad) << c.bytes;
        EXPECT_EQ(coder.position, unsigned(c.expectedCount)) << c.bytes;
        EXPECT_EQ(coder.remaining, unsigned(bytes.size() - c.expectedCount)) << c.bytes;
    }
}

TEST_F(RuntimeCoderTest, MessageBoundariesOfBerCsvAndXer) {
    struct Case {
        int rule;
        QByteArray input;
        QByteArray message;
    } cases[] = {
        // BER: the first TLV, definite and indefinite (30 80 ... 00 00).
        {RuleBer,
         hex("3006800105"
             "8101FF"
             "3000"),
         hex("30068001058101FF")},
        {RuleBer,
         hex("3080800105"
             "8101FF"
             "0000"
             "3000"),
         hex("30808001058101FF0000")},
        // CSV: a quoted field holding a line break keeps both lines, without the last break.
        {RuleCsv, QByteArray("1,\"a\r\nb\"\r\n2,c\n"), QByteArray("1,\"a\r\nb\"")},
        {RuleCsv, QByteArray("5,TRUE\n200,FALSE\n"), QByteArray("5,TRUE")},
        // XER: of two sibling elements only the first.
        {RuleXer, QByteArray("<A><b>1</b></A><B/>"), QByteArray("<A><b>1</b></A>")},
    };
    for (const Case& c : cases) {
        RuntimeCoder coder(&session());
        coder.setEncodingRule(c.rule);
        coder.setInputBuffer(c.input);
        QByteArray out;
        ASSERT_EQ(coder.readNextMessage(out), 0) << c.input.toStdString() << coder.errorText.toStdString();
        EXPECT_EQ(out, c.message) << c.input.toStdString();
        EXPECT_EQ(coder.pendingLength, c.message.size());
        EXPECT_EQ(coder.position, 0u);
    }
    // Failures: an open quote runs to the end; PER has no length of its own; no BER header.
    RuntimeCoder csv(&session());
    csv.setEncodingRule(RuleCsv);
    const QByteArray open("1,\"a\nb\n");
    csv.setInputBuffer(open);
    QByteArray out;
    EXPECT_EQ(csv.readNextMessage(out), -1);
    RuntimeCoder per(&session());
    per.setEncodingRule(RuleUper);
    const QByteArray perBytes = hex("0580");
    per.setInputBuffer(perBytes);
    EXPECT_EQ(per.readNextMessage(out), -1);
    EXPECT_EQ(per.errorText,
              QStringLiteral(
                  "Failed to determine the length of the encoded data because of wrong encoding rules."));
    // An offset at or past the end reads nothing beyond the input.
    RuntimeCoder past(&session());
    const QByteArray one = hex("3000");
    past.setInputBuffer(one);
    EXPECT_EQ(past.berMessageLength(2), 0);
    EXPECT_EQ(past.readMessage(out, 5, 4), -1);
    ASSERT_EQ(past.readMessage(out, 1, 4), 0);
    EXPECT_EQ(out, hex("00"));
    RuntimeCoder ber(&session());
    const QByteArray truncated = hex("30");
    ber.setInputBuffer(truncated);
    EXPECT_EQ(ber.readNextMessage(out), -1);
    EXPECT_EQ(ber.errorText, QStringLiteral("Failed to determine the length of the encoded value."));
}

TEST_F(RuntimeCoderTest, BerMessageLengthFromAFileReadsAtMost4096Octets) {
    const QString path = quilletTest::testFolder() + "/big.ber";
    // An OCTET STRING of 5000 octets: 04 82 13 88, then the contents.
    QByteArray bytes = hex("04821388") + QByteArray(5000, 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    RuntimeCoder coder(&session());
    ASSERT_EQ(coder.openInputFile(path), 0) << coder.errorText.toStdString();
    EXPECT_EQ(coder.remaining, 5004u);
    unsigned char buffer[4096];
    unsigned size = 8000;
    EXPECT_EQ(coder.berMessageLength(0, buffer, &size), 5004);
    EXPECT_EQ(size, 4096u);
    QByteArray out;
    ASSERT_EQ(coder.readMessage(out, 0, 0), 0) << coder.errorText.toStdString();
    EXPECT_EQ(out, bytes);
    coder.close();
    EXPECT_EQ(coder.currentState(), RuntimeCoder::Idle);
}

TEST_F(RuntimeCoderTest, EncodeReplacesInIdleAndAppendsInOutputBuffer) {
    std::unique_ptr<ValueNode> first(session().buildValue(QStringLiteral("first"), false));
    std::unique_ptr<ValueNode> second(session().buildValue(QStringLiteral("second"), false));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const QByteArray a = hex("30068001058101FF");
    const QByteArray b = hex("3007800200C8810100");
    RuntimeCoder coder(&session());
    ASSERT_EQ(coder.encode(first.get()), 0) << coder.errorText.toStdString();
    ASSERT_EQ(coder.encode(second.get()), 0) << coder.errorText.toStdString();
    EXPECT_EQ(coder.output, b);
    coder.openOutputBuffer();
    ASSERT_EQ(coder.encode(first.get()), 0);
    ASSERT_EQ(coder.writeFill('\0', 2), 0);
    ASSERT_EQ(coder.encode(second.get()), 0);
    ASSERT_EQ(coder.writeData(hex("AABBCC"), 1, 0), 0);
    // Opening the buffer keeps what the idle encodes left; the new bytes follow.
    EXPECT_EQ(coder.output, b + a + QByteArray(2, '\0') + b + hex("BBCC"));
    EXPECT_EQ(coder.position, unsigned(a.size() + 2 + b.size() + 2));
    // The other rules from the same node: unaligned PER, OER, and text forms.
    struct Case {
        int rule;
        QString text;
    } cases[] = {{RuleUper, "0580"}, {RuleOer, "05FF"}, {RuleBer, "30068001058101FF"}};
    for (const Case& c : cases) {
        RuntimeCoder text(&session());
        text.encodingRule = c.rule;
        QString out = QStringLiteral("old ");
        ASSERT_EQ(text.encodeToText(out, first.get()), 0) << text.errorText.toStdString();
        EXPECT_EQ(out, QStringLiteral("old ") + c.text);
    }
    coder.close();
    EXPECT_TRUE(coder.output.isEmpty());
}

TEST_F(RuntimeCoderTest, EncodingFailuresLeaveTheirTexts) {
    RuntimeCoder coder(&session());
    coder.encodingRule = RuleUper;
    std::unique_ptr<ValueNode> third(session().buildValue(QStringLiteral("third"), false));
    ASSERT_NE(third, nullptr);
    EXPECT_NE(coder.encode(third.get()), 0);
    EXPECT_TRUE(coder.errorText.contains(QStringLiteral("Permitted alphabet")))
        << coder.errorText.toStdString();
    ValueNode empty(msg());
    EXPECT_EQ(coder.encode(&empty), -1);
    EXPECT_EQ(coder.errorText, QStringLiteral("The input value is not initialized."));
    EXPECT_EQ(coder.encodedLength(&empty), 0);
    std::unique_ptr<ValueNode> first(session().buildValue(QStringLiteral("first"), false));
    coder.encodingRule = RuleBer;
    EXPECT_EQ(coder.encodedLength(first.get()), 8);
}

TEST_F(RuntimeCoderTest, HeldMessagesEncodeAsTheirBytesWithinTheirFamily) {
    // Msg { id 5, flag TRUE } in DER (X.690 10, 11.1): 30 06 80 01 05 81 01 FF; held as it was
    // read, and a BER message cut after id's contents (30 06 80 01 05) that pasting keeps held.
    ValueNode der(msg());
    der.setRawEncoding(hex("30068001058101FF"), RuleDer, QString());
    ValueNode cut(msg());
    cut.setContentsFromData("30 06 80 01 05", nullptr, true);
    ASSERT_TRUE(cut.hasEncoding());
    EXPECT_EQ(cut.encodingRule(), RuleBer);
    EXPECT_FALSE(cut.encodingMessage().isEmpty());
    struct Case {
        ValueNode* node;
        int rule;
        QByteArray bytes;  // empty: the encode fails
    } cases[] = {
        {&der, RuleBer, hex("30068001058101FF")}, {&der, RuleCer, hex("30068001058101FF")},
        {&der, RuleDer, hex("30068001058101FF")}, {&der, RuleUper, QByteArray()},
        {&der, RuleOer, QByteArray()},            {&der, RuleXer, QByteArray()},
        {&cut, RuleDer, hex("3006800105")},       {&cut, RuleUper, QByteArray()},
    };
    for (const Case& c : cases) {
        RuntimeCoder coder(&session());
        coder.encodingRule = c.rule;
        const int code = coder.encode(c.node);
        if (c.bytes.isEmpty()) {
            EXPECT_NE(code, 0) << c.rule;
            EXPECT_EQ(coder.errorText, QStringLiteral("The input value is not valid.")) << c.rule;
        } else {
            EXPECT_EQ(code, 0) << c.rule << " " << coder.errorText.toStdString();
            EXPECT_EQ(coder.output, c.bytes) << c.rule;
        }
    }
}

TEST_F(RuntimeCoderTest, ValueNotationFindsItsTypeFromTheAssignment) {
    struct Case {
        const char* text;
        int result;
        const char* value; // the value read, or the failure text
    } cases[] = {
        {"v Msg ::= { id 5, flag TRUE }", 0, "{ id 5, flag TRUE }"},
        {"{ id 5, flag TRUE }", -1, "Failed to determine the ASN.1 type from the value notation."},
        {"v Other ::= 5", -1, "PDU type 'Other' is not found in the input ASN.1 syntax."},
    };
    for (const Case& c : cases) {
        RuntimeCoder coder(&session());
        coder.setEncodingRule(RuleValueNotation);
        ValueNode* node = nullptr;
        EXPECT_EQ(coder.decodeText(QString::fromLatin1(c.text), &node), c.result) << c.text;
        std::unique_ptr<ValueNode> owned(node);
        if (c.result == 0) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->type(), msg());
            EXPECT_EQ(notation(coder, node), QString::fromLatin1(c.value));
            EXPECT_EQ(coder.pendingLength, int(std::strlen(c.text)));
        } else {
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(coder.errorText, QString::fromLatin1(c.value));
        }
    }
}

TEST_F(RuntimeCoderTest, CsvRecordsAndTheEmptyRecord) {
    RuntimeCoder coder(&session());
    coder.setEncodingRule(RuleCsv);
    coder.pduType = msg();
    coder.setCsvOptions(CsvFileOptions());
    coder.setCsvHeader(QByteArray("\xEF\xBB\xBF\r\nid,flag\n5,TRUE\n"));
    EXPECT_EQ(coder.csvHeader, QByteArray("id,flag\n"));
    ValueNode* node = nullptr;
    ASSERT_EQ(coder.decodeBytes(QByteArray("200,FALSE"), &node), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> owned(node);
    EXPECT_EQ(notation(coder, node), QStringLiteral("{ id 200, flag FALSE }"));
    // A record whose fields are all empty still gives a value, not a failure.
    ValueNode* empty = nullptr;
    ASSERT_EQ(coder.decodeBytes(QByteArray(","), &empty), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> emptyOwned(empty);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(notation(coder, empty), QStringLiteral("{ id 0, flag FALSE }"));
    // And back: the header row, then the record.
    RuntimeCoder writer(&session());
    writer.setEncodingRule(RuleCsv);
    writer.setCsvOptions(CsvFileOptions());
    ASSERT_EQ(writer.encode(node), 0) << writer.errorText.toStdString();
    EXPECT_EQ(writer.output.trimmed(), QByteArray("id,flag\n200,FALSE"));
}

// A CONTAINING value held decoded, while the contained type is not shown (extended flag 0x20):
// its encoding is made by a coder under the contained type's rule.
TEST(RuntimeCoderContained, ADecodedContainedValueIsEncodedForItsNode) {
    quilletTest::ensureApplication();
    const QString folder = quilletTest::testFolder();
    {
        QFile asn(folder + "/wrap.asn");
        ASSERT_TRUE(asn.open(QIODevice::WriteOnly));
        asn.write("Wrap DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                  "Msg ::= SEQUENCE { id INTEGER (0..255), flag BOOLEAN }\n"
                  "Wrapper ::= SEQUENCE { body OCTET STRING (CONTAINING Msg) }\n"
                  "END\n");
    }
    QDir::setCurrent(folder);
    Asn1Project project(nullptr, QString(), 0);
    CompileTask task(project.compilerSession(), QStringLiteral("-ber -root wrap.asn"),
                     folder + "/vyrGuiError");
    task.executeHere();
    ASSERT_EQ(task.result(), 0) << readFile(folder + "/vyrGuiError").toStdString();
    RuntimeSession& session = project.runtimeSession();
    ASSERT_EQ(session.load(project.compilerSession().result(), 0x2), 0);
    session.configure(0x10, 0, 0, 0, 0);
    RuntimeCoder reader(&session);
    reader.setEncodingRule(RuleValueNotation);
    ValueNode* root = nullptr;
    ASSERT_EQ(
        reader.decodeText(QStringLiteral("w Wrapper ::= { body CONTAINING { id 5, flag TRUE } }"), &root), 0)
        << reader.errorText.toStdString();
    std::unique_ptr<ValueNode> owned(root);
    VyrGlobal* world = session.context();
    vyrSetExtendedFlags(world, vyrGetExtendedFlags(world) | 0x20u);
    ASSERT_EQ(root->children().size(), 1);
    ValueNode* body = root->children().at(0);
    int rule = -2;
    EXPECT_EQ(body->encoding(&rule), QByteArray::fromHex("30068001058101FF"));
}

} // namespace

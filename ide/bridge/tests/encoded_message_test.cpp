// Encoded messages and the annotations of their fields over messages decoded with positions
// from the values.asn fixture (bytes worked out from X.690 and X.691), and the texts of
// encoding parts over bytes laid out by hand.
#include <gtest/gtest.h>

#include <memory>

#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/ptr_list.h"
#include "ide/bridge/tests/values_fixture.h"
#include "runtime/core/positions.h"

using namespace bridgeTest;

namespace {

class EncodedMessageTest : public ValuesFixture {
protected:
    // Decodes `bytes` as PDU `pduName` under `rule` with the position tree and makes the record
    // over the decoded value, whose node `root` receives.
    std::unique_ptr<Asn1Encoding> message(const char* pduName, int rule, const QByteArray& bytes,
                                          std::unique_ptr<ValueNode>& root) {
        EXPECT_EQ(vyrSetEncodingRules(world(), EncodingRules::runtimeId(rule)), 0);
        int32_t number = pdu(pduName);
        VyrBuf input{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        void* value = nullptr;
        VyrPositionRecord* positions = nullptr;
        EXPECT_EQ(vyrDecodeWithPositions(world(), &number, &input, &value, &positions), 0) << vyrGetErrorMsg(world());
        root = std::make_unique<ValueNode>(type(pduName), value);
        VyrBuf whole{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        return std::make_unique<Asn1Encoding>(&session(), rule, whole, root.get(), positions, 0);
    }
    // A record of bytes without a node, and an annotation over all of them to own parts.
    std::unique_ptr<Asn1Encoding> plain(int rule, const QByteArray& bytes) {
        VyrBuf buffer{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        return std::make_unique<Asn1Encoding>(&session(), rule, buffer, nullptr, nullptr, 0);
    }
    static EncodingPart part(FieldAnnotation* owner, int kind, int rule, int startByte, int startBit, int endByte,
                             int endBit) {
        EncodingPart p;
        p.owner = owner;
        p.kind = kind;
        p.rule_ = rule;
        p.startByte = startByte;
        p.startBit = quint8(startBit);
        p.endByte = endByte;
        p.endBit = quint8(endBit);
        return p;
    }
    // The first part of that kind at or below `from`, or null.
    static const EncodingPart* find(const EncodingPart& from, int kind) {
        if (from.kind == kind)
            return &from;
        for (const EncodingPart& child : from.children)
            if (const EncodingPart* found = find(child, kind))
                return found;
        return nullptr;
    }
};

TEST_F(EncodedMessageTest, ARecordWithoutANodeHasNoAnnotations) {
    std::unique_ptr<Asn1Encoding> record = plain(RuleBer, QByteArray::fromHex("020105"));
    EXPECT_TRUE(record->annotations().isEmpty());
    EXPECT_EQ(record->rootNode(), nullptr);
    EXPECT_EQ(record->pduNumber(), 0);
    EXPECT_EQ(record->bytes(), QByteArray::fromHex("020105"));
}

TEST_F(EncodedMessageTest, AnnotationOfANodeIsMadeOnceAndKeptUnderItsShortPathToo) {
    // alt r : "z": [2] IMPLICIT IA5String, 82 01 7A (X.690 8.14, 8.23).
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("Alt", RuleBer, QByteArray::fromHex("82017A"), root);
    EXPECT_EQ(record->rootNode(), root.get());
    ValueNode* r = root->children()[0];
    FieldAnnotation* annotation = record->annotationFor(r);
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(record->annotationFor(r), annotation);
    const QString number = QString::number(pdu("Alt"));
    EXPECT_EQ(annotation->key(), number + ".3");
    EXPECT_EQ(record->annotations().value(number + ".1"), annotation);
    int bytes = -1;
    int bits = -1;
    annotation->encodedLength(&bytes, &bits);
    EXPECT_EQ(bytes, 3);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(annotation->hexText(), QString("8201 7A"));
    EXPECT_EQ(annotation->ruleFamily(), int(RuleBer));
}

TEST_F(EncodedMessageTest, AnAbsentOptionalComponentIsAPointWhereItWouldBe) {
    // rec { a 1, c "x" }: 30 06, a [0] 80 01 01 at bytes 2-4, c [2] 82 01 78 from byte 5.
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("Rec", RuleBer, QByteArray::fromHex("3006800101820178"), root);
    ASSERT_EQ(root->children().size(), 3);
    ValueNode* b = root->createChild(1);
    ASSERT_NE(b, nullptr);
    FieldAnnotation* absent = record->annotationFor(b);
    ASSERT_NE(absent, nullptr);
    EXPECT_NE(absent->flags() & FieldAnnotation::Absent, 0);
    int bytes = -1;
    int bits = -1;
    absent->encodedLength(&bytes, &bits);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(bits, 0);
    EXPECT_TRUE(absent->hexText().isEmpty());
    EXPECT_EQ(absent->rootPart().startByte, 5);
    ASSERT_NE(absent->parentAnnotation(), nullptr);
    // A present component covers its TLV, and each of its bytes leads to it.
    FieldAnnotation* a = record->annotationFor(root->children()[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->hexText(), QString("8001 01"));
    for (int byte = 2; byte <= 4; ++byte)
        EXPECT_EQ(record->annotationAt(byte, 0), a) << byte;
    FieldAnnotation* c = record->annotationAt(6, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->node(), root->children()[2]);
    EXPECT_EQ(record->annotationFor(root->children()[2]), c);
    EXPECT_EQ(c->parentAnnotation(), record->annotationFor(root.get()));
    // The TLV listing of the message.
    EXPECT_EQ(record->perDetailsText(), QString("\n30 06\n  80 01 01\n  82 01 78"));
}

TEST_F(EncodedMessageTest, PerRootPreambleNamesEachOptionalComponent) {
    // Opts { a 1, c 2 } in aligned PER (X.691 18.2, 12.2): preamble 101, five padding bits,
    // a = 01 and c = 02 as one octet each: A0 01 02.
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("Opts", RulePer, QByteArray::fromHex("A00102"), root);
    FieldAnnotation* annotation = record->annotationFor(root.get());
    ASSERT_NE(annotation, nullptr);
    const EncodingPart* preamble = find(annotation->rootPart(), 13);
    ASSERT_NE(preamble, nullptr);
    EXPECT_EQ(preamble->bitLength(), 3);
    EXPECT_EQ(annotation->preambleBitNames(13, 0), QStringList({"a", "b", "c"}));
    EXPECT_EQ(preamble->detailsText(3, -1, 0), QString("101 : Preamble :\n"
                                                       "1xx : bit #0=1: optional field 'a' is present\n"
                                                       "x0x : bit #1=0: optional field 'b' is absent\n"
                                                       "xx1 : bit #2=1: optional field 'c' is present"));
    // The PER field listing of the message.
    EXPECT_FALSE(record->perDetailsText().isEmpty());
}

TEST_F(EncodedMessageTest, AnExtensionPreambleNamesAGroupOnce) {
    // GroupExt { a TRUE, b TRUE, d TRUE } in aligned PER (X.691 19.6-19.9): extension bit 1,
    // a = 1, addition count 2 as a normally small length 0 000001, the presence bits 11 (the
    // group, d), padding to C0 E0; then each addition as an open type: the group 01 40
    // (c absent, b = 1) and d 01 80.
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("GroupExt", RulePer, QByteArray::fromHex("C0E001400180"), root);
    FieldAnnotation* annotation = record->annotationFor(root.get());
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->preambleBitNames(4, 0), QStringList({"[[", "b", "c", "]]", "d"}));
    const EncodingPart* preamble = find(annotation->rootPart(), 4);
    ASSERT_NE(preamble, nullptr);
    EXPECT_EQ(preamble->detailsText(3, -1, 0),
              QString("11 : Extension preamble :\n"
                      "1x : bit #0=1: extension addition group (beginning with 'b') is present\n"
                      "x1 : bit #1=1: extension field 'd' is present"));
}

TEST_F(EncodedMessageTest, TextsOfPartsOverHandMadeBytes) {
    // A BER length octet of the indefinite form (X.690 8.1.3.6): 30 80 ... 00 00.
    std::unique_ptr<Asn1Encoding> ber = plain(RuleBer, QByteArray::fromHex("3080020105 0000"));
    FieldAnnotation whole(ber.get(), static_cast<VyrPositionRecord*>(nullptr), "1", nullptr, 0, 0, 7, 0);
    EXPECT_EQ(part(&whole, 18, RuleBer, 1, 0, 2, 0).detailsText(1, 0, 0), QString("Length : Indefinite"));
    EXPECT_EQ(part(&whole, 18, RuleBer, 3, 0, 4, 0).detailsText(1, 0, 0), QString("Length : 1"));
    EXPECT_EQ(part(&whole, 17, RuleBer, 0, 0, 1, 0).tagText(), QString("[UNIVERSAL 16] : SEQUENCE"));

    // Long PER contents: 20 bit characters, "...", 20 more; all of them with flag 0x10.
    std::unique_ptr<Asn1Encoding> per = plain(RulePer, QByteArray::fromHex("0001020304050607"));
    FieldAnnotation contents(per.get(), static_cast<VyrPositionRecord*>(nullptr), "1", nullptr, 0, 0, 8, 0);
    const EncodingPart content = part(&contents, 11, RulePer, 0, 0, 8, 0);
    EXPECT_EQ(content.detailsText(3, -1, 0), QString("0000 0000 0000 0001 ... 0000 0110 0000 0111 : Content"));
    EXPECT_EQ(content.detailsText(0x12, -1, 0), QString("0000 0000 0000 0001 0000 0010 0000 0011 0000 0100 "
                                                        "0000 0101 0000 0110 0000 0111"));

    // From bit 4 of byte 2 to the end of byte 5: the partial byte in angle brackets, then bytes
    // 3, 4 and 5 with a blank before byte 4 (an even offset).
    std::unique_ptr<Asn1Encoding> bytes = plain(RulePer, QByteArray::fromHex("00112A3B4C5D6E"));
    FieldAnnotation owner(bytes.get(), static_cast<VyrPositionRecord*>(nullptr), "1", nullptr, 0, 0, 7, 0);
    EXPECT_EQ(part(&owner, 11, RulePer, 2, 4, 6, 0).hexText(), QString("<.... 1010>3B 4C5D"));
    EXPECT_EQ(part(&owner, 11, RulePer, 1, 2, 1, 5).hexText(), QString("<..01 0...>"));
    EXPECT_EQ(part(&owner, 11, RulePer, 0, 0, 3, 0).hexText(), QString("0011 2A"));
    EXPECT_EQ(EncodingPart::bitString(bytes->bytes(), 4, false, 2, 4, 3, 2, QLatin1Char('x')), QString("1010 00"));
}

TEST_F(EncodedMessageTest, PtrListOwnsOnlyWhenAskedTo) {
    struct Counted {
        explicit Counted(int* deleted) : deleted(deleted) {}
        ~Counted() { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    Counted first(&deleted);
    {
        PtrList<Counted> forgetting;
        forgetting.append(&first);
        forgetting.clear();
        EXPECT_TRUE(forgetting.isEmpty());
    }
    EXPECT_EQ(deleted, 0);
    PtrList<Counted> owning(true);
    owning.append(new Counted(&deleted));
    owning.append(new Counted(&deleted));
    owning.clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(owning.isEmpty());
}

}  // namespace

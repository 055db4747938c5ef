#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <chrono>
#include <future>
#include <vector>

#include "ide/bridge/runtime_print.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing.h"

using namespace bridgeTest;

namespace {

// DER of SEQUENCE { INTEGER 5, BOOLEAN TRUE, OCTET STRING 01 02 03, UTF8String "hé",
// OBJECT IDENTIFIER 1.2.840 }: 30 15 | 02 01 05 | 01 01 FF | 04 03 01 02 03 | 0C 03 68 C3 A9 |
// 06 03 2A 86 48 (2A = 1*40+2, 840 = 6*128+72).
QByteArray derFixture() {
    QFile file(QStringLiteral(TESTDATA_DIR "/ide/bridge/message.der"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char derHexListing[] =
    "\n30 15\n  02 01 05\n  01 01 FF\n  04 03 010203\n  0C 03 68C3A9\n  06 03 2A8648";

TEST(RuntimePrint, TlvListings) {
    const QByteArray der = derFixture();
    ASSERT_EQ(der.size(), 23);
    EXPECT_EQ(printToString(der, 0x28), QString(derHexListing));
    const QString syntax = printToString(der, TLV_SYNTAX_FORM);
    EXPECT_TRUE(syntax.contains("prim: INTEGER          :5 (0x05)")) << syntax.toStdString();
    EXPECT_TRUE(syntax.contains("prim: BOOLEAN          :TRUE")) << syntax.toStdString();
    EXPECT_TRUE(syntax.contains("prim: OBJECT IDENTIFIER:1 2 840")) << syntax.toStdString();
    // A length beyond the data is reported inside the listing, which goes on.
    const QString misencoded = printToString(QByteArray::fromHex("3005020105"), 0x28);
    EXPECT_TRUE(misencoded.contains("IA035E")) << misencoded.toStdString();
    EXPECT_TRUE(misencoded.endsWith("30 ?05 020105")) << misencoded.toStdString();
    EXPECT_EQ(printToString(der, 0x28), QString(derHexListing));  // nothing left behind
}

TEST(RuntimePrint, EmptyInputTakesNoLock) {
    QMutexLocker held(&printMutex);
    std::future<QString> listing = std::async(std::launch::async, [] { return printToString(QByteArray(), 0x28); });
    const bool done = listing.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    held.unlock();
    ASSERT_TRUE(done);
    EXPECT_TRUE(listing.get().isEmpty());
    cdr_header_info info{};
    EXPECT_FALSE(detectCdrHeader(QByteArray(), &info));
}

TEST(RuntimePrint, ListingsFromTwoThreadsAtOnce) {
    const QByteArray der = derFixture();
    const QString single = printToString(der, TLV_SYNTAX_FORM);
    ASSERT_FALSE(single.isEmpty());
    auto printMany = [&der] {
        QStringList listings;
        for (int i = 0; i < 200; ++i)
            listings.append(printToString(der, TLV_SYNTAX_FORM));
        return listings;
    };
    std::future<QStringList> first = std::async(std::launch::async, printMany);
    std::future<QStringList> second = std::async(std::launch::async, printMany);
    for (std::future<QStringList>* result : {&first, &second}) {
        const QStringList listings = result->get();
        ASSERT_EQ(listings.size(), 200);
        for (const QString& listing : listings)
            ASSERT_EQ(listing, single);
    }
}

TEST(RuntimePrint, CaptureOfOneContext) {
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, builtin_control_table()), 0);
    QString outer = "kept ";
    QString inner;
    {
        PrintCapture capture(&world, &outer);
        vyrPrint(&world, "%s", "first ");
        vyrPrint(&world, "%d-%s ", 42, "formatted");
        {
            PrintCapture nested(&world, &inner);
            vyrPrint(&world, "%s", "nested");
        }
        vyrPrint(&world, "%s", "last");
    }
    EXPECT_EQ(outer, QString("kept first 42-formatted last"));
    EXPECT_EQ(inner, QString("nested"));
    // The capture put back what was installed before it.
    VyrUserPrintFn function = nullptr;
    vyrGetUserPrintFunction(&world, nullptr, &function);
    EXPECT_EQ(function, nullptr);
    vyrterm(&world);
}

TEST(RuntimePrint, EscapesToUtf8) {
    struct Case {
        QByteArray text;
        bool withoutBom;
        bool converted;
        QByteArray output;
    };
    const Case cases[] = {
        {"a\\x41", false, true, QByteArray::fromHex("EFBBBF6141")},
        {"a\\x41", true, true, "aA"},
        {"\\xC3\\xA9t\\xC3\\xA9", true, true, QByteArray::fromHex("C3A974C3A9")},
        {"plain text", true, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        QByteArray output = "<";
        EXPECT_EQ(unescapeToUtf8(c.text, output, c.withoutBom), c.converted) << c.text.constData();
        EXPECT_EQ(output, "<" + c.output) << c.text.constData();
    }
}

TEST(RuntimePrint, CdrFraming) {
    // Two records, each a 4-octet header AA BB 00 03 and a TLV of 3 octets.
    cdr_header_info info{};
    EXPECT_TRUE(detectCdrHeader(QByteArray::fromHex("AABB0003020105AABB0003020106"), &info));
    EXPECT_EQ(info.file_header_length, 0);
    EXPECT_EQ(info.record_header_length, 4);
    EXPECT_EQ(info.record_header_tail[0], 0xAA);
    info = cdr_header_info{};
    EXPECT_FALSE(detectCdrHeader(QByteArray::fromHex("AABB0004020105AABB0003020106"), &info));
    info = cdr_header_info{};
    EXPECT_FALSE(detectCdrHeader(derFixture(), &info));
}

TEST(RuntimePrint, HugeIntegerText) {
    struct Case {
        QByteArray octets;
        QString text;
    };
    QByteArray tooLong(4097, '\0');
    tooLong[0] = 0x01;
    QByteArray longestKept(4097, '\0');  // a redundant sign octet, then 4096 octets
    longestKept[1] = 0x01;
    const Case cases[] = {
        {QByteArray::fromHex("00FF"), "255"},
        {QByteArray::fromHex("FF"), "-1"},
        {QByteArray::fromHex("FF7F"), "-129"},
        {QByteArray::fromHex("000001"), "1"},
        {QByteArray::fromHex("00"), "0"},
        {QByteArray::fromHex("80"), "-128"},
        {QByteArray::fromHex("FFFF80"), "-128"},
        {QByteArray::fromHex("7FFFFFFFFFFFFFFF"), "9223372036854775807"},
        {QByteArray::fromHex("8000000000000000"), "-9223372036854775808"},
        {QByteArray::fromHex("010000000000000000"), "18446744073709551616"},
        {QByteArray::fromHex("01") + QByteArray(32, '\0'),
         "115792089237316195423570985008687907853269984665640564039457584007913129639936"},
        {QByteArray::fromHex("FF") + QByteArray(32, '\0'),
         "-115792089237316195423570985008687907853269984665640564039457584007913129639936"},
        {tooLong, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hugeIntegerText(reinterpret_cast<const unsigned char*>(c.octets.constData()), c.octets.size()),
                  c.text)
            << c.octets.left(12).toHex().constData();
    EXPECT_EQ(hugeIntegerText(nullptr, 3), QString());
    EXPECT_EQ(hugeIntegerText(reinterpret_cast<const unsigned char*>("\x01"), 0), QString());
    // 2^32760 (01 and 4095 zero octets): a working area on the heap; 9862 digits, 5529144...
    const QString big =
        hugeIntegerText(reinterpret_cast<const unsigned char*>(longestKept.constData()), longestKept.size());
    EXPECT_EQ(big.size(), 9862);
    EXPECT_TRUE(big.startsWith("5529144")) << big.left(10).toStdString();
    EXPECT_TRUE(big.endsWith("6")) << big.right(10).toStdString();  // powers of 2^8 end in 6
}

TEST(RuntimePrint, ValueNotationTypeName) {
    struct Case {
        QByteArray text;
        QString name;
    };
    const Case cases[] = {
        {"val Mod.Msg ::= { a 1 }", "Mod.Msg"},
        {"Val Mod.Msg ::= { a 1 }", ""},
        {"  \n msg-1 Message ::= TRUE", "Message"},
        {"x Mod.Sub.Msg ::= 1", ""},
        {"-- comment\nval Msg ::= 1", ""},
        {"val mod.Msg ::= 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueNotationTypeName(c.text), c.name) << c.text.constData();
}

TEST(RuntimePrint, TypeKindNamesAndOrder) {
    EXPECT_EQ(typeKindName(0), QString("Unknown type"));
    EXPECT_EQ(typeKindName(26), QString("ABSTRACT-SYNTAX.&Type"));
    EXPECT_EQ(typeKindName(34), QString("SET OF"));
    EXPECT_EQ(typeKindName(43), QString("Arbitrary type"));
    EXPECT_EQ(typeKindName(44), QString("Unknown type"));
    EXPECT_TRUE(lessThanIgnoringCase("abc", "Abd"));
    EXPECT_TRUE(lessThanIgnoringCase("Abd", "b"));
    EXPECT_FALSE(lessThanIgnoringCase("B", "abd"));
    EXPECT_FALSE(lessThanIgnoringCase("ABC", "abc"));
}

TEST(RuntimePrint, NoConstrainGuard) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    {
        NoConstrainGuard unused(&project);
    }
    EXPECT_FALSE(project.isConstraintCheckingDisabled());
    project.setConstraintCheckingDisabled(true);
    {
        NoConstrainGuard unused(&project);
    }
    EXPECT_TRUE(project.isConstraintCheckingDisabled());  // a guard never enabled changes nothing
    project.setConstraintCheckingDisabled(false);
    {
        NoConstrainGuard guard(&project);
        guard.enable();
        EXPECT_TRUE(project.isConstraintCheckingDisabled());
    }
    EXPECT_FALSE(project.isConstraintCheckingDisabled());
    NoConstrainGuard withoutProject(nullptr);
    withoutProject.enable();
}

}  // namespace

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <ostream>

#include "ide/app/testing/test_support.h"
#include "ide/bridge/compiler_session.h"
#include "ide/project/asn1_outline.h"

inline void PrintTo(const QByteArray& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The fixtures are copied into the test's own folder: clearing an outline deletes its file.
// outline_a.asn (module Outline-A) and outline_b.asn (Outline-B with EXPORTS, IMPORTS, CR-LF
// line ends and a UTF-8 string, then Outline-C) are compiled with the outline requested, which
// writes outline-1.outl and outline-2.outl; zero_modules.outl and counts.outl are written by hand.
class Asn1OutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/project"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + "/" + name);
        QDir::setCurrent(folder);
        previousCodec = QTextCodec::codecForLocale();
        setCodec("ISO-8859-1");
    }
    void TearDown() override { QTextCodec::setCodecForLocale(previousCodec); }

    static void setCodec(const char* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }

    void compileFixtures() {
        const QString errorFile = folder + "/vyrGuiError";
        ASSERT_EQ(CompilerSession::compileOnce(
                      QStringLiteral("-zoutlinePrefix outline outline_a.asn outline_b.asn"), errorFile),
                  0);
        ASSERT_TRUE(QFileInfo::exists(folder + "/outline-1.outl"));
        ASSERT_TRUE(QFileInfo::exists(folder + "/outline-2.outl"));
    }

    // The definition's outline line, or "-" when there is none.
    static QByteArray definition(Asn1Outline& outline, const QByteArray& key) {
        Asn1OutlineLine line;
        return outline.findDefinition(key, line) ? line.text : QByteArray("-");
    }
    static QByteArray lineAt(Asn1Outline& outline, int x, bool moduleOnly = false) {
        Asn1OutlineLine line;
        return outline.lineAt(x, line, moduleOnly) ? line.text : QByteArray("-");
    }

    QString folder;
    QTextCodec* previousCodec = nullptr;
};

TEST_F(Asn1OutlineTest, HeaderGivesTheKeyAndTheSourcePath) {
    compileFixtures();
    QByteArray key = "unchanged";
    EXPECT_EQ(Asn1Outline::readHeader(folder + "/outline-2.outl", &key), QStringLiteral("outline_b.asn"));
    EXPECT_EQ(key, QByteArray("2"));
    // A header after the leading empty line of a hand-written file.
    EXPECT_EQ(Asn1Outline::readHeader(folder + "/counts.outl", &key), QStringLiteral("counts.asn"));
    EXPECT_EQ(key, QByteArray("5"));
    key = "unchanged";
    EXPECT_EQ(Asn1Outline::readHeader(folder + "/missing.outl", &key), QString());
    EXPECT_EQ(key, QByteArray("unchanged"));

    Asn1Outline outline;
    outline.attach(folder + "/outline-1.outl", QByteArray());
    EXPECT_EQ(outline.key(), QByteArray("1"));
    EXPECT_TRUE(outline.isValid());
}

TEST_F(Asn1OutlineTest, DefinitionsByKeyLength) {
    compileFixtures();
    Asn1Outline first;
    first.attach(folder + "/outline-1.outl", QByteArray());
    Asn1Outline second;
    second.attach(folder + "/outline-2.outl", QByteArray());

    struct Case {
        Asn1Outline* outline;
        QByteArray key;
        QByteArray line;
    };
    const Case cases[] = {
        // One number: the file alone names no definition.
        {&first, "1", "-"},
        // Two: the module line, its count emptied.
        {&first, "1.1", "1.1|13|1:9|0:182||Outline-A"},
        {&second, "2.2", "2.2|13|12:2|192:54:11:2:2||Outline-C"},
        // Three: an item line, its references list emptied.
        {&first, "1.1.2", "1.1.2|1:19|9|165:13||U"},
        {&second, "2.1.2", "2.1.2|4:40|5|110:25:4:0:0:2||greeting"},
        // Four and five: component lines, which keep their references (code 2).
        {&first, "1.1.1.2", "1.1.1.2|2:31|4:3|95:67||inner"},
        {&first, "1.1.1.2.2", "1.1.1.2.2|2:17|6|142:14||name"},
        {&second, "2.1.3.2", "2.1.3.2|2:19|8|177:3:7:0:2|1.1.2|u"},
        // No such component inside the item, no such item or module.
        {&first, "1.1.1.3", "-"},
        {&first, "1.1.2.1", "-"},
        {&first, "1.1.3", "-"},
        {&first, "1.2", "-"},
        {&second, "2.1.9", "-"},
        // A key of the other file.
        {&second, "1.1.1", "-"},
        {&first, "2.1", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(definition(*c.outline, c.key), c.line) << c.key.constData();

    Asn1OutlineLine line;
    ASSERT_TRUE(second.findDefinition("2.1", line));
    EXPECT_EQ(second.text().mid(line.start, line.end - line.start),
              QByteArray("2.1|13|1:9|0:188:0:9:0:2|3|Outline-B"));
}

TEST_F(Asn1OutlineTest, LineAtAPosition) {
    compileFixtures();
    Asn1Outline first;
    first.attach(folder + "/outline-1.outl", QByteArray());
    Asn1Outline second;
    second.attach(folder + "/outline-2.outl", QByteArray());

    struct Case {
        Asn1Outline* outline;
        int x;
        bool moduleOnly;
        QByteArray line;
    };
    // Outline-A spans [0, 182): T [47, 164), inside it number and inner, U [165, 178).
    // Outline-B spans [0, 179) in characters (9 carriage returns inside), EXPORTS [47, 59),
    // Text [86, 105), greeting [106, 131), Big [132, 175); Outline-C starts at 181.
    const Case cases[] = {
        {&first, 0, false, "1.1|13|1:9|0:182||Outline-A"},
        {&first, 47, false, "1.1.1|1:31|2:6|47:117||T"},
        // Inside T (and its component number): the item, not the component.
        {&first, 70, false, "1.1.1|1:31|2:6|47:117||T"},
        {&first, 165, false, "1.1.2|1:19|9|165:13||U"},
        // Inside the module, before its first item; after the module.
        {&first, 20, false, "-"},
        {&first, 182, false, "-"},
        {&first, -1, false, "-"},
        {&first, 70, true, "1.1|13|1:9|0:182||Outline-A"},
        {&first, 165, true, "1.1|13|1:9|0:182||Outline-A"},
        // Strictly inside EXPORTS; at its start only the items are looked at.
        {&second, 50, false, "|14|2|48:12:1||"},
        {&second, 47, false, "-"},
        {&second, 90, false, "2.1.1|1:40|4|89:19:3||Text"},
        {&second, 130, false, "2.1.2|4:40|5|110:25:4:0:0:2||greeting"},
        // Between the two modules; at the start of the second and inside it.
        {&second, 180, false, "-"},
        {&second, 181, false, "2.2|13|12:2|192:54:11:2:2||Outline-C"},
        {&second, 215, false, "2.2.1|1:4|13|225:16:12:0:2||Flag"},
        {&second, 215, true, "2.2|13|12:2|192:54:11:2:2||Outline-C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineAt(*c.outline, c.x, c.moduleOnly), c.line) << c.x << (c.moduleOnly ? " module only" : "");
}

TEST_F(Asn1OutlineTest, Utf8CorrectionsCountOnlyUnderAUtf8Codec) {
    compileFixtures();
    Asn1Outline outline;
    outline.attach(folder + "/outline-2.outl", QByteArray());
    // "été" holds two bytes more than characters: in UTF-8 mode greeting ends at 129 and Big,
    // after it, starts at 130; otherwise 130 still lies inside greeting.
    EXPECT_FALSE(Asn1Outline::utf8Mode());
    EXPECT_EQ(lineAt(outline, 130), QByteArray("2.1.2|4:40|5|110:25:4:0:0:2||greeting"));
    setCodec("utf-8");
    EXPECT_TRUE(Asn1Outline::utf8Mode());
    EXPECT_EQ(lineAt(outline, 130), QByteArray("2.1.3|1:31|6:3|137:46:5:3:2||Big"));
    EXPECT_EQ(lineAt(outline, 129), QByteArray("-"));
    EXPECT_EQ(lineAt(outline, 179), QByteArray("2.2|13|12:2|192:54:11:2:2||Outline-C"));
}

TEST_F(Asn1OutlineTest, NoModulesDeclaredBuildsNoIndex) {
    Asn1Outline outline;
    outline.attach(folder + "/zero_modules.outl", QByteArray());
    EXPECT_EQ(outline.key(), QByteArray("1"));
    EXPECT_TRUE(outline.isValid());
    EXPECT_FALSE(outline.ensureIndex());
    EXPECT_EQ(definition(outline, "1.1"), QByteArray("-"));
    EXPECT_EQ(definition(outline, "1.1.1"), QByteArray("-"));
    EXPECT_EQ(lineAt(outline, 0), QByteArray("-"));
    EXPECT_EQ(lineAt(outline, 12, true), QByteArray("-"));
    // The text stays read; every further query tries the build again and fails again.
    EXPECT_FALSE(outline.text().isEmpty());
    EXPECT_FALSE(outline.ensureIndex());
}

TEST_F(Asn1OutlineTest, LinesBeyondTheDeclaredCountsAreNotIndexed) {
    // One module of one item declared; module N and item B follow all the same.
    Asn1Outline outline;
    outline.attach(folder + "/counts.outl", QByteArray());
    ASSERT_TRUE(outline.ensureIndex());
    EXPECT_EQ(definition(outline, "5.1.1"), QByteArray("5.1.1|1:31|2|10:5||A ::= SEQUENCE { a INTEGER }"));
    EXPECT_EQ(definition(outline, "5.1.2"), QByteArray("-"));
    EXPECT_EQ(definition(outline, "5.2"), QByteArray("-"));
    EXPECT_EQ(definition(outline, "5.2.1"), QByteArray("-"));
    // A's region ends at the module's ENCODING-CONTROL line: b before it is A's, a after it not.
    EXPECT_EQ(definition(outline, "5.1.1.2"), QByteArray("5.1.1.2|2:19|3|17:2||b"));
    EXPECT_EQ(definition(outline, "5.1.1.1"), QByteArray("-"));
    EXPECT_EQ(lineAt(outline, 12), QByteArray("5.1.1|1:31|2|10:5||A ::= SEQUENCE { a INTEGER }"));
    EXPECT_EQ(lineAt(outline, 16), QByteArray("-"));
    EXPECT_EQ(lineAt(outline, 60), QByteArray("-"));

    // The region ends of the categories, with B unindexed and N beyond the count.
    const int section = outline.text().indexOf("\n|18|") + 1;
    const int itemA = outline.text().indexOf("\n5.1.1|") + 1;
    const int module = outline.text().indexOf("\n5.1|") + 1;
    EXPECT_EQ(outline.regionEnd(7, itemA, {5, 1, 1}), section);
    EXPECT_EQ(outline.regionEnd(2, module, {5, 1}), outline.text().size());
    EXPECT_EQ(outline.regionEnd(4, module, {5, 1}), itemA);
    EXPECT_EQ(outline.regionEnd(5, itemA, {5, 1}), section);
    EXPECT_EQ(outline.regionEnd(5, section, {5, 1}), outline.text().size());
    EXPECT_EQ(outline.regionEnd(9, itemA, {5, 1, 1}), outline.text().size());

    // A section line lies after every position.
    const Asn1Outline::Line sectionLine = outline.lineFrom(outline.text().indexOf("\n|19|") + 1);
    for (int x : {0, 20, 21, 1000}) EXPECT_EQ(outline.classify(sectionLine, x), 3) << x;
    const Asn1Outline::Line itemLine = outline.lineFrom(itemA);
    EXPECT_EQ(outline.classify(itemLine, 9), 0);
    EXPECT_EQ(outline.classify(itemLine, 10), 1);
    EXPECT_EQ(outline.classify(itemLine, 14), 2);
    EXPECT_EQ(outline.classify(itemLine, 15), 3);
    EXPECT_EQ(outline.field(itemLine, 5), QByteArray("A ::= SEQUENCE { a INTEGER }"));
    EXPECT_EQ(outline.positions(itemLine), QVector<int>({2, 10, 5, 0, 0, 0, 0}));
}

TEST_F(Asn1OutlineTest, TextIsCutAtTheFirstBrace) {
    const QByteArray cases[][2] = {
        {"A ::= SEQUENCE { a INTEGER }", "A ::= SEQUENCE"},
        {"inner {", "inner"},
        {"x { y { z", "x"},
        {"name", "name"},
        {"{open", "{open"},
        {" {", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Asn1Outline::cutText(c[0]), c[1]) << c[0].constData();
}

TEST_F(Asn1OutlineTest, AttachingAndClearingOwnTheOutlineFile) {
    compileFixtures();
    const QString one = folder + "/outline-1.outl";
    const QString two = folder + "/outline-2.outl";
    Asn1Outline outline;
    EXPECT_FALSE(outline.isValid());
    EXPECT_TRUE(outline.lastModified().isNull());
    EXPECT_EQ(definition(outline, "1.1"), QByteArray("-"));

    outline.attach(one, QByteArray());
    EXPECT_TRUE(outline.text().isEmpty());  // read by the first query only
    EXPECT_FALSE(outline.lastModified().isNull());
    ASSERT_NE(definition(outline, "1.1"), QByteArray("-"));
    const QByteArray text = outline.text();
    outline.attach(one, "1");
    EXPECT_EQ(outline.text(), text);  // same path and key: kept

    // Another path: the first outline file is deleted, the new one read afresh.
    outline.attach(two, QByteArray());
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_EQ(outline.key(), QByteArray("2"));
    EXPECT_EQ(definition(outline, "1.1"), QByteArray("-"));
    EXPECT_NE(definition(outline, "2.1"), QByteArray("-"));

    outline.clear();
    EXPECT_FALSE(QFileInfo::exists(two));
    EXPECT_FALSE(outline.isValid());
    EXPECT_TRUE(outline.key().isEmpty());
    EXPECT_TRUE(outline.lastModified().isNull());
    EXPECT_EQ(definition(outline, "2.1"), QByteArray("-"));

    // A vanished file makes the outline invalid; clearing it then deletes nothing else.
    outline.attach(folder + "/counts.outl", QByteArray());
    QFile::remove(folder + "/counts.outl");
    EXPECT_FALSE(outline.isValid());
    EXPECT_TRUE(outline.lastModified().isNull());
    outline.clear();
    EXPECT_TRUE(QFileInfo::exists(folder + "/zero_modules.outl"));
}

}  // namespace

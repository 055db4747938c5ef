#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ostream>

#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_file_outline.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class Asn1FileOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/project"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + "/" + name);
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static void setTime(const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QString folder;
};

TEST_F(Asn1FileOutlineTest, OutdatedOnlyByWholeSeconds) {
    const QString source = folder + "/outline_a.asn";
    const QString outlinePath = folder + "/counts.outl";
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    Asn1Outline outline;
    EXPECT_TRUE(Asn1FileOutline::isOutdated(outline, source));  // no outline attached
    outline.attach(outlinePath, QByteArray());
    EXPECT_TRUE(Asn1FileOutline::isOutdated(outline, QString()));

    struct Case {
        int sourceAfterOutlineMs;
        bool outdated;
    };
    const Case cases[] = {{0, false}, {500, false}, {999, false}, {1000, true}, {1500, true}, {-3000, false}};
    for (const Case& c : cases) {
        setTime(outlinePath, base);
        setTime(source, base.addMSecs(c.sourceAfterOutlineMs));
        EXPECT_EQ(Asn1FileOutline::isOutdated(outline, source), c.outdated) << c.sourceAfterOutlineMs;
    }
    QFile::remove(outlinePath);
    EXPECT_TRUE(Asn1FileOutline::isOutdated(outline, source));
}

TEST_F(Asn1FileOutlineTest, LookupsNeedAValidOutline) {
    Asn1Outline outline;
    Asn1OutlineLine line;
    outline.attach(folder + "/counts.outl", QByteArray());
    EXPECT_TRUE(Asn1FileOutline::findDefinition(outline, "5.1.1", line));
    EXPECT_TRUE(Asn1FileOutline::lineAt(outline, 12, line, false));
    // Read and indexed, but the file is gone: the look-ups no longer answer.
    QFile::remove(folder + "/counts.outl");
    EXPECT_FALSE(Asn1FileOutline::findDefinition(outline, "5.1.1", line));
    EXPECT_FALSE(Asn1FileOutline::lineAt(outline, 12, line, false));
}

TEST_F(Asn1FileOutlineTest, FileForAKeyIsTheFirstWhoseKeyIsAPrefix) {
    Asn1Outline counts;
    counts.attach(folder + "/counts.outl", QByteArray());  // key 5
    Asn1Outline zero;
    zero.attach(folder + "/zero_modules.outl", QByteArray());  // key 1
    Asn1Outline unkeyed;
    unkeyed.attach(folder + "/outline_a.asn", QByteArray());  // no "|" on its first line: key ""
    ASSERT_TRUE(unkeyed.key().isEmpty());

    EXPECT_EQ(Asn1FileOutline::findOutlineForKey({&counts, &zero}, "1.1.2"), 1);
    EXPECT_EQ(Asn1FileOutline::findOutlineForKey({&counts, &zero}, "5.1"), 0);
    EXPECT_EQ(Asn1FileOutline::findOutlineForKey({&counts, &zero}, "7.1"), -1);
    EXPECT_EQ(Asn1FileOutline::findOutlineForKey({&counts, &unkeyed, &zero}, "1.1"), 1);
    EXPECT_EQ(Asn1FileOutline::findOutlineForKey({}, "1.1"), -1);
}

TEST_F(Asn1FileOutlineTest, DestroyingTheOutlineDeletesItsFile) {
    {
        Asn1Outline outline;
        outline.attach(folder + "/counts.outl", QByteArray());
        EXPECT_TRUE(QFileInfo::exists(folder + "/counts.outl"));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/counts.outl"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/zero_modules.outl"));
}

TEST_F(Asn1FileOutlineTest, SourceLineHoldingAnOffset) {
    write("lines.asn", "first line\r\n   second \xc3\xa9 line  \r\n\nlast");
    const QString path = folder + "/lines.asn";
    struct Case {
        qint64 offset;
        QString line;
    };
    const Case cases[] = {
        {0, "first line"},
        {5, "first line"},
        {11, "first line"},               // the line feed ends its own line
        {12, "second \u00e9 line"},       // the first byte of the next line
        {20, "second \u00e9 line"},
        {33, ""},                         // the empty line
        {34, "last"},
        {37, "last"},
        {1000, "last"},                   // beyond the end: the last line
        {-4, "first line"},
    };
    for (const Case& c : cases) EXPECT_EQ(Asn1FileOutline::sourceLine(path, c.offset), c.line) << c.offset;

    write("long.asn", "x\n" + QByteArray(5000, 'y') + "\nz");
    EXPECT_EQ(Asn1FileOutline::sourceLine(folder + "/long.asn", 3000), QString(4096, 'y'));
    EXPECT_EQ(Asn1FileOutline::sourceLine(folder + "/missing.asn", 0), QString());
}

}  // namespace

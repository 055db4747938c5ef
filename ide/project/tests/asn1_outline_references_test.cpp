// The cross-reference queries of the outline index over the outlines the compiler writes for
// two files, xref_a.asn (module Xref-A: Count, Base, Wrapper with COMPONENTS OF, an inline
// SEQUENCE, CONTAINING and SEQUENCE OF) and xref_b.asn (Xref-B importing Base and Count from
// Xref-A), and over a hand-written outline whose import lists its symbols (imports.outl).
// Every reference is checked by the source text at its start, not by the outline's numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <memory>
#include <ostream>

#include "ide/app/testing/test_support.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_print.h"
#include "ide/project/asn1_outline.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

inline void PrintTo(const QByteArray& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class Asn1OutlineReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
        qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
        QDir().mkpath(folder + "/tmp");
        for (const char* name : {"xref_a.asn", "xref_b.asn", "imports.outl"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + name, folder + "/" + name));
        QDir::setCurrent(folder);
        previousCodec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        project = std::make_unique<Asn1Project>(nullptr, folder + "/xref.qlproj", 1);
        a = new Asn1File(project.get(), "xref_a.asn");
        project->addProjectItem(a, true, false);
        b = new Asn1File(project.get(), "xref_b.asn");
        project->addProjectItem(b, true, false);
        project->prepareOutlinePrefix();
        const QString prefix = project->outlinePrefix();
        ASSERT_FALSE(prefix.isEmpty());
        const QString options =
            QStringLiteral("-zoutlineOnly -zoutlinePrefix \"%1\" xref_a.asn xref_b.asn").arg(prefix);
        ASSERT_EQ(CompilerSession::compileOnce(options, prefix + "-outline.err"), 0);
        ASSERT_TRUE(project->readOutline());
        ASSERT_EQ(a->outline().key(), QByteArray("1"));
        ASSERT_EQ(b->outline().key(), QByteArray("2"));
        sourceA = readSource("xref_a.asn");
        sourceB = readSource("xref_b.asn");
    }
    void TearDown() override {
        project.reset();
        QTextCodec::setCodecForLocale(previousCodec);
    }

    QString readSource(const QString& name) const {
        QFile file(folder + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // The source text a reference covers, with the file it lies in.
    QString covered(const Asn1Reference& reference) const {
        const QString& source = reference.file == a ? sourceA : sourceB;
        const QString tag = reference.file == a ? "a:" : reference.file == b ? "b:" : "?:";
        return tag + source.mid(reference.start(), reference.length);
    }
    // "name key" at a position, or "- <key>" for no name.
    static QString itemAt(Asn1File* file, int x) {
        QByteArray key = "none";
        const QString name = file->itemAt(x, &key);
        return (name.isEmpty() ? QStringLiteral("-") : name) + " " + QString::fromLatin1(key);
    }
    int offsetIn(const QString& source, const QString& text, int nth = 0) const {
        int at = -1;
        for (int k = 0; k <= nth; ++k) at = source.indexOf(text, at + 1);
        return at;
    }

    QString folder;
    QTextCodec* previousCodec = nullptr;
    std::unique_ptr<Asn1Project> project;
    Asn1File* a = nullptr;
    Asn1File* b = nullptr;
    QString sourceA;
    QString sourceB;
};

TEST_F(Asn1OutlineReferencesTest, ReferencesOfOneKeyGatherAcrossBothFiles) {
    QList<Asn1Reference> references;
    EXPECT_TRUE(a->findReferences("1.1.1", references));
    const int inA = references.size();
    EXPECT_TRUE(b->findReferences("1.1.1", references));  // appended, not replaced
    QStringList texts;
    for (const Asn1Reference& reference : references) {
        EXPECT_EQ(reference.key, QByteArray("1.1.1"));
        texts << covered(reference);
    }
    // Where the name is written: Xref-A: EXPORTS, the definition, the types of Base.id and
    // Wrapper.extra and the element of Wrapper.list; Xref-B: IMPORTS, the types of Message.size
    // and Message.pick.y, and the type of limit. The components themselves (whose outline
    // entries span "id Count" and the like) are no references.
    EXPECT_EQ(texts.join(", ").toStdString(),
              "a:Count, a:Count, a:Count, a:Count, a:Count, b:Count, b:Count, b:Count, b:Count");
    EXPECT_EQ(inA, 5);
    // The definition carries the assignment's line (3), the type of Base.id line 5 and the
    // IMPORTS reference line 2.
    EXPECT_EQ(references.at(1).line, 3);
    EXPECT_EQ(references.at(2).line, 5);
    EXPECT_EQ(references.at(5).line, 2);

    // Base: after COMPONENTS OF, after CONTAINING and the type of Message.header.
    references.clear();
    EXPECT_TRUE(a->findReferences("1.1.2", references));
    EXPECT_TRUE(b->findReferences("1.1.2", references));
    texts.clear();
    for (const Asn1Reference& reference : references) texts << covered(reference);
    EXPECT_EQ(texts.join(", ").toStdString(), "a:Base, a:Base, a:Base, a:Base, b:Base, b:Base");
    EXPECT_EQ(references.at(2).line, 9);  // COMPONENTS OF Base
}

TEST_F(Asn1OutlineReferencesTest, ComponentsModulesAndKeysWithoutReferences) {
    QList<Asn1Reference> references;
    // A component's definition lies below its item's line.
    EXPECT_TRUE(a->findReferences("1.1.3.3.1", references));
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(covered(references.at(0)), QStringLiteral("a:a"));
    EXPECT_EQ(references.at(0).line, 11);

    // The module: its own line and the module reference of the import in the other file.
    references.clear();
    EXPECT_TRUE(a->findReferences("1.1", references));
    EXPECT_TRUE(b->findReferences("1.1", references));
    QStringList texts;
    for (const Asn1Reference& reference : references) texts << covered(reference);
    EXPECT_EQ(texts.join(", ").toStdString(), "a:Xref-A, b:Xref-A");

    // A key without "." is no key: false and the list stays as it was.
    references.clear();
    EXPECT_FALSE(a->findReferences("1", references));
    EXPECT_TRUE(references.isEmpty());
    // Wrapper is referred to nowhere but its own definition; nothing of it in the other file.
    EXPECT_FALSE(b->findReferences("1.1.3", references));
    EXPECT_TRUE(a->findReferences("1.1.3", references));
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(covered(references.at(0)), QStringLiteral("a:Wrapper"));

    // Without an outline nothing is found and the list is left alone.
    a->clearOutline();
    EXPECT_FALSE(a->findReferences("1.1.1", references));
    EXPECT_EQ(references.size(), 1);
    QByteArray key = "kept";
    EXPECT_EQ(a->itemAt(5, &key), QString());
    EXPECT_EQ(key, QByteArray("kept"));
}

TEST_F(Asn1OutlineReferencesTest, ItemUnderTheCursor) {
    struct Case {
        Asn1File* file;
        int x;
        const char* expected;
    };
    const QString& sa = sourceA;
    const QString& sb = sourceB;
    const Case cases[] = {
        {a, -1, "- none"},                                   // before the first module's span
        {a, 0, "Xref-A 1.1"},                                 // at the module line's start
        {a, 3, "Xref-A 1.1"},                                 // inside the module's name
        {a, offsetIn(sa, "EXPORTS"), "- "},                   // at the start of an unnamed line
        {a, offsetIn(sa, "Base,") + 1, "Base 1.1.2"},         // an EXPORTS entry
        {a, offsetIn(sa, "Count;") + 4, "Count 1.1.1"},       // the later EXPORTS entry
        {a, offsetIn(sa, "Count ::="), "Count 1.1.1"},        // at an item's start
        {a, offsetIn(sa, "Base ::=") + 2, "Base 1.1.2"},      // inside the item's own name
        {a, offsetIn(sa, "id Count") + 4, "Count 1.1.1"},     // type of a component: later entry wins
        {a, offsetIn(sa, "inner") + 2, "inner 1.1.3.3"},      // a component line found below the item
        {a, offsetIn(sa, "a BOOLEAN"), "a 1.1.3.3.1"},        // the deepest direct child
        {a, offsetIn(sa, "Base),"), "Base 1.1.2"},            // after CONTAINING
        {b, offsetIn(sb, "Xref-A;") + 1, "Xref-A 1.1"},       // the imported module: its import line
        {b, offsetIn(sb, "Base,") + 1, "Base 1.1.2"},         // an imported symbol in IMPORTS
        {b, offsetIn(sb, "header Base") + 8, "Base 1.1.2"},   // the imported type, named from its file
        {b, offsetIn(sb, "limit"), "limit 2.1.2"},
        {b, offsetIn(sb, "Count ::= 7") + 1, "Count 1.1.1"},  // the imported value's type
    };
    for (const Case& c : cases) EXPECT_EQ(itemAt(c.file, c.x).toStdString(), c.expected) << "x " << c.x;
}

TEST_F(Asn1OutlineReferencesTest, ImportedSymbolNamedByTheImportLines) {
    // A hand-written outline whose import lists its symbol X (key 3.1.4, of an outline not in
    // the project): the reference in T is named through the import lines. U holds two
    // overlapping references, V one of length 0.
    Asn1Outline outline;
    outline.attach(folder + "/imports.outl", QByteArray());
    QByteArray key;
    EXPECT_EQ(outline.itemAt(48, &key), QStringLiteral("X"));
    EXPECT_EQ(key, QByteArray("3.1.4"));
    // Two entries that both hold x: the later one wins (3.1.4 covers all of U, 7.1.1 a part).
    EXPECT_EQ(outline.itemAt(66, &key), QStringLiteral("T"));
    EXPECT_EQ(key, QByteArray("7.1.1"));
    EXPECT_EQ(outline.itemAt(61, &key), QStringLiteral("X"));
    // An entry of length 0 holds every position from its start on; before it V has nothing.
    EXPECT_EQ(outline.itemAt(88, &key), QStringLiteral("T"));
    key = "kept";
    EXPECT_EQ(outline.itemAt(82, &key), QString());
    EXPECT_EQ(key, QByteArray("kept"));
    // The module reference of the import gives the import line's text.
    EXPECT_EQ(outline.nameOfKey("3.1", 40), QStringLiteral("Other"));
    // From offset 0 only a definition in this outline counts.
    EXPECT_EQ(outline.nameOfKey("3.1.4", 0), QString());
    EXPECT_EQ(outline.nameOfKey("7.1.1", 0), QStringLiteral("T"));
}

TEST_F(Asn1OutlineReferencesTest, DisplayTextOfOutlineLines) {
    struct Case {
        Asn1File* file;
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "|14|2|44:20||", "EXPORTS"},
        {nullptr, "|15|2|44:20||", "IMPORTS"},
        {nullptr, "|18|9|100:20||", "ENCODING-CONTROL SECTION"},
        {nullptr, "1.1.3.9|20|9|100:3||", "..."},
        {nullptr, "1.2.7|21|3|10:5||", "7"},
        {nullptr, "|21|3|10:5||", "<inline>"},
        {nullptr, "7|21|3|10:5||", "<inline>"},
        {nullptr, "1.2.7|21|3|10:5||small", "small"},
        {nullptr, "1.1.9|4|3|10:5||", "<unnamed>"},
        {nullptr, "1.1.2|1:31|4:3|92:56|1.1.1:1:24:8|Base {id Count}", "Base"},
        {a, "1.1.3.4.1|22:31|12|281:4|1.1.2|", "CONTAINING Base"},
        {a, "1.1.3.1|2:31|9|176:18|1.1.2|COMPONENTS OF", "COMPONENTS OF Base"},
        {a, "1.1.3.1|2:31|9|176:18|9.9.9|COMPONENTS OF", "COMPONENTS OF SEQUENCE"},
        {a, "1.1.3.2|2:19|10|200:11|1.1.1|extra", "extra"},
        {a, "1.1.3.5.1|2:19|13|309:5|1.1.1|", "Count"},
        {nullptr, "1.1.3.5.1|2|13|309:5||", "<unnamed>"},
    };
    ASSERT_EQ(typeKindName(31), QStringLiteral("SEQUENCE"));
    for (const Case& c : cases) {
        Asn1OutlineLine line;
        line.file = c.file;
        line.text = c.line;
        EXPECT_EQ(line.displayText().toStdString(), c.expected) << c.line;
    }
    // A line as the definition look-up hands it out: the whole line for a component.
    Asn1OutlineLine components;
    ASSERT_TRUE(a->findDefinition("1.1.3.1", components));
    EXPECT_EQ(components.displayText(), QStringLiteral("COMPONENTS OF Base"));
    // An imported type named in the file that imports it: from the file that defines it.
    Asn1OutlineLine header;
    ASSERT_TRUE(b->findDefinition("2.1.1.1", header));
    EXPECT_EQ(header.displayText(), QStringLiteral("header"));
}

}  // namespace

namespace {

// outline_b.asn has CR LF line ends and "été" (two bytes more than characters) before the
// reference to U in Big: each reference's start counts the line-end corrections always and the
// UTF-8 ones only in UTF-8 mode, so that it names the same text in the file as the editor
// shows it under either codec.
TEST(Asn1ReferenceStartTest, CorrectionsFollowTheCodec) {
    quilletTest::ensureApplication();
    const QString folder = quilletTest::testFolder();
    for (const char* name : {"outline_a.asn", "outline_b.asn"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + name, folder + "/" + name));
    QDir::setCurrent(folder);
    Asn1Project project(nullptr, folder + "/utf.qlproj", 1);
    Asn1File* b = new Asn1File(&project, "outline_b.asn");
    project.addProjectItem(b, true, false);
    ASSERT_EQ(CompilerSession::compileOnce(QStringLiteral("-zoutlinePrefix outline outline_a.asn outline_b.asn"),
                                           folder + "/err"),
              0);
    b->setOutline(folder + "/outline-2.outl", QByteArray());
    QFile file(folder + "/outline_b.asn");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QTextCodec* previous = QTextCodec::codecForLocale();
    for (const char* codec : {"ISO-8859-1", "UTF-8"}) {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
        const QString shown = QTextCodec::codecForLocale()->toUnicode(bytes).remove(QLatin1Char('\r'));
        QList<Asn1Reference> references;
        ASSERT_TRUE(b->findReferences("1.1.2", references)) << codec;  // U of Outline-A
        QStringList texts;
        for (const Asn1Reference& reference : references) texts << shown.mid(reference.start(), reference.length);
        // The import and the type of the component u (the component itself, "u U", is no
        // place where U is written).
        EXPECT_EQ(texts.join(", ").toStdString(), "U, U") << codec;
        // The last one lies after the UTF-8 text and carries its correction.
        EXPECT_EQ(references.last().utf8Correction, 2);
    }
    QTextCodec::setCodecForLocale(previous);
}

}  // namespace

namespace {

// Outlines that are cut short or hold nonsense give what their readable lines say and nothing
// more: no crash, no hang, no reading past the text.
TEST(Asn1OutlineDamageTest, DamagedOutlinesAnswerOnlyWhatTheyHold) {
    quilletTest::ensureApplication();
    const QString folder = quilletTest::testFolder();
    struct Case {
        QByteArray text;
        int references;    // of 1.1.1; -1: the look-up fails
        const char* item;  // itemAt(0) as "name key"
    };
    const Case cases[] = {
        // Items announced, none there.
        {"\n1|12|1:1|0:10|1|x.asn\n\n1.1|13|1|0:9|2|M\n", -1, "M 1.1"},
        // Positions that are no numbers, entries without numbers.
        {"\n1|12|1:1|0:10|1|x.asn\n\n1.1|13|1|0:9|2|M\n1.1.1|1:31|x|y:z|1.1.1:a:b:c,1.|T\n", 2, "M 1.1"},
        // Negative lengths and empty entries.
        {"\n1|12|1:1|0:10|1|x.asn\n\n1.1|13|1|0:9|1|M\n1.1.1|1:31|1|5:-9|1.1.1:0:-3:-1,,,:|T {\n", 2, "M 1.1"},
        // Lines without their fields and a length at the top of the range.
        {"\n1|12|1:1|0:10|1|x.asn\n\n1.1|13|1|0:999999|1|M\n|16\n|0|\n1.1.1|1|1|2:2147483647|1.1.1:0:0:0|\n", 2,
         "M 1.1"},
        // Modules whose lines stop after the code, or after the key.
        {"\n1|12|1:1|0:10|9|x.asn\n\n1.1|13\n\n1.2\n\n1.3|13|1|0:5|1|", -1, "- 1.1"},
        {"1|12", -1, "- none"},
        {"\n\n\n", -1, "- none"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = folder + QStringLiteral("/damaged-%1.outl").arg(++n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        Asn1Outline outline;
        outline.attach(path, QByteArray());
        QList<Asn1Reference> references;
        const bool found = outline.findReferences("1.1.1", references);
        EXPECT_EQ(found ? references.size() : -1, c.references) << n;
        QByteArray key = "none";
        const QString name = outline.itemAt(0, &key);
        EXPECT_EQ(((name.isEmpty() ? QStringLiteral("-") : name) + " " + key).toStdString(), c.item) << n;
        // Every other question over the whole range answers without harm.
        for (const char* other : {"1.1", "1.1.1.1", "1.2", "2.1.1", "1.", ".", "1..1"}) {
            outline.findReferences(other, references);
            outline.nameOfKey(other, 5);
            Asn1OutlineLine line;
            if (outline.findDefinition(other, line)) {
                EXPECT_FALSE(line.displayText().isEmpty()) << n;
            }
        }
        for (int x = -2; x < 40; ++x) outline.itemAt(x, &key);
    }
}

}  // namespace

// The text editor over the ASN.1 files of a project whose outline the compiler writes: the
// highlighting of the notation and of the outline's type and value references, the folding of
// modules and assignments from the margin, both as the user types, the outline taken again
// after a save, and the highlighted and folded RRC specification.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

#include "ide/app/testing/test_support.h"
#include "ide/editors/asn1_highlighter.h"
#include "ide/editors/tests/editor_test_support.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/text_folding.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

namespace {

using Category = Asn1Highlighter::Category;

const char* categoryName(Category category) {
    static const char* const names[] = {"plain",  "keyword",        "comment",         "string",
                                        "number", "type reference", "value reference", "other format"};
    return names[category];
}

using editorTest::categoryAt;

// An editor on an ASN.1 file of a project with its outline.
class Asn1EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = std::make_unique<editorTest::Application>();
        application->configure(QStringLiteral("windows-1252"), 4);
        PromptService::setScripted(true);
        folder = quilletTest::testFolder();
        QDir::setCurrent(folder);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/xref_a.asn"), folder + "/xref_a.asn"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/editors/highlight.asn"), folder + "/highlight.asn"));
        for (const char* name : {"xref_a.asn", "highlight.asn"})
            QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override {
        editor.reset();
        project.reset();
        application.reset();
    }

    // A project of the files, its outline compiled, and the editor on highlight.asn.
    void openProject(const QStringList& paths) {
        project = std::make_unique<Asn1Project>(nullptr, folder + "/h.qlproj", 1);
        for (const QString& path : paths) {
            auto* added = new Asn1File(project.get(), path);
            project->addProjectItem(added, true, false);
            if (path.endsWith("/highlight.asn")) file = added;
        }
        ASSERT_TRUE(project->createOutline(true));
        ASSERT_TRUE(file->outline().isValid());
        openEditor();
    }
    void openEditor() {
        editor = std::make_unique<TextEditor>();
        editor->load(file);
        editor->resize(700, 500);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    QTextDocument* text() const { return editor->textEdit()->document(); }
    QTextBlock line(int number) const { return text()->findBlockByNumber(number); }
    // The position of the nth occurrence (from 0) of a text.
    int positionOf(const QString& needle, int nth = 0) const {
        const QString all = editor->textEdit()->toPlainText();
        int at = -1;
        for (int k = 0; k <= nth; ++k) at = all.indexOf(needle, at + 1);
        return at;
    }
    void typeAt(int position, const QStringList& lines) {
        QTextCursor cursor(text());
        cursor.setPosition(position);
        editor->textEdit()->setTextCursor(cursor);
        for (int k = 0; k < lines.size(); ++k) {
            if (k > 0) QTest::keyClick(editor->textEdit(), Qt::Key_Return);
            QTest::keyClicks(editor->textEdit(), lines[k]);
        }
    }
    // A click on the fold box of a line, as the user folds and unfolds.
    void clickFoldBox(int lineNumber) {
        QWidget* margin = editor->editorEdit()->foldMargin();
        const QRect rect = editor->editorEdit()->lineRect(line(lineNumber));
        ASSERT_FALSE(rect.isEmpty()) << "line " << lineNumber << " is hidden";
        QTest::mouseClick(margin, Qt::LeftButton, Qt::NoModifier, QPoint(margin->width() / 2, rect.center().y()));
    }
    // The lines (from 0) that the editor hides.
    QList<int> hiddenLines() const {
        QList<int> hidden;
        for (QTextBlock block = text()->begin(); block.isValid(); block = block.next())
            if (!block.isVisible()) hidden << block.blockNumber();
        return hidden;
    }
    static QList<int> span(int first, int last) {
        QList<int> lines;
        for (int k = first; k <= last; ++k) lines << k;
        return lines;
    }
    // The regions as first and last line.
    QList<QPair<int, int>> regions() const {
        QList<QPair<int, int>> found;
        for (int k = 0; k < editor->folding()->count(); ++k) {
            int first = 0;
            int last = 0;
            if (editor->folding()->range(k, &first, &last)) found.append({first, last});
        }
        return found;
    }
    // Expects each case's text (its character `offset`) to show its category.
    struct Case {
        const char* needle;
        int nth;
        int offset;
        Category category;
    };
    void expectCategories(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const int at = positionOf(QString::fromLatin1(c.needle), c.nth);
            ASSERT_GE(at, 0) << c.needle;
            const Category shown = categoryAt(text(), at + c.offset);
            EXPECT_EQ(shown, c.category) << "'" << c.needle << "' +" << c.offset << " shows " << categoryName(shown)
                                         << ", not " << categoryName(c.category);
        }
    }

    std::unique_ptr<editorTest::Application> application;
    QString folder;
    std::unique_ptr<Asn1Project> project;
    Asn1File* file = nullptr;
    std::unique_ptr<TextEditor> editor;
};

TEST_F(Asn1EditorTest, TheNotationAndTheOutlinesReferencesHaveTheirFormatsAlsoAfterEdits) {
    openProject({folder + "/xref_a.asn", folder + "/highlight.asn"});
    const Category keyword = Asn1Highlighter::Keyword, comment = Asn1Highlighter::Comment,
                   string = Asn1Highlighter::String, number = Asn1Highlighter::Number,
                   type = Asn1Highlighter::TypeReference, value = Asn1Highlighter::ValueReference,
                   plain = Asn1Highlighter::Plain;
    expectCategories({
        {"Highlight DEFINITIONS", 0, 0, plain},  // a module name
        {"DEFINITIONS", 0, 0, keyword},
        {"AUTOMATIC TAGS", 0, 10, keyword},
        {"::= BEGIN", 0, 0, plain},
        {"IMPORTS", 0, 6, keyword},
        {"Base, Count", 0, 0, type},  // imported: types where the other file defines them
        {"Count FROM", 0, 4, type},
        {"FROM", 0, 0, keyword},
        {"Message ::=", 0, 6, type},  // defined here
        {"SEQUENCE {", 0, 0, keyword},
        {"header Base", 0, 0, plain},  // a component's identifier
        {"header Base", 0, 7, type},
        {"(1..maxSize)", 0, 1, number},
        {"(1..maxSize)", 0, 2, plain},
        {"maxSize) DEFAULT", 0, 0, value},
        {"16,", 0, 1, number},
        {"IA5String DEFAULT", 0, 0, keyword},
        {"\"none\"", 0, 0, string},
        {"\"none\"", 0, 5, string},
        {"BIT STRING", 0, 4, keyword},
        {"'0101'B", 0, 0, string},
        {"'0101'B", 0, 6, string},
        {"-- the options --", 0, 0, comment},
        {"-- the options --", 0, 16, comment},
        {"maxSize INTEGER", 0, 0, value},
        {"200", 0, 2, number},
        {"/* a block comment", 0, 10, comment},
        {"still a comment */", 0, 0, comment},  // after a nested comment has closed
        {"still a comment */", 0, 17, comment},
        {"greeting", 0, 0, value},
        {"lines\"", 0, 0, string},  // the second line of a character string
        {"END", 0, 2, keyword},
    });

    // New text is coloured as it is typed: a component with a reference and a reserved word.
    typeAt(positionOf("\n}"), {"", "    extra  Message OPTIONAL,"});
    expectCategories({{"extra  Message", 0, 0, plain},
                      {"extra  Message", 0, 7, type},
                      {"OPTIONAL,", 0, 3, keyword},
                      {"'0101'B", 0, 6, string}});

    // A block comment opened on the first line runs to the end (the nested one inside it
    // closes only one level); taken back, every line shows what it showed before.
    typeAt(0, {"/* "});
    expectCategories({{"SEQUENCE {", 0, 0, comment}, {"END", 0, 0, comment}, {"lines\"", 0, 0, comment}});
    QTest::keyClick(editor->textEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor->textEdit()->toPlainText().startsWith("/*"));
    expectCategories({{"SEQUENCE {", 0, 0, keyword},
                      {"END", 0, 0, keyword},
                      {"lines\"", 0, 0, string},
                      {"maxSize INTEGER", 0, 0, value}});

    // An unterminated character string colours the lines after it until its quote comes.
    typeAt(positionOf("maxSize INTEGER"), {"\""});
    expectCategories({{"maxSize INTEGER", 0, 0, string}, {"/* a block", 0, 0, string}});
}

TEST_F(Asn1EditorTest, WithoutAnOutlineOnlyTheNotationIsColouredAndOtherTextNotAtAll) {
    // An ASN.1 file outside a project has no outline: its own names stay plain.
    auto lone = std::make_unique<Asn1File>(nullptr, folder + "/highlight.asn");
    file = lone.get();
    openEditor();
    ASSERT_NE(editor->highlighter(), nullptr);
    EXPECT_TRUE(editor->editorEdit()->foldMargin()->isVisible());
    EXPECT_EQ(editor->folding()->count(), 0);
    expectCategories({{"SEQUENCE {", 0, 0, Asn1Highlighter::Keyword},
                      {"Message ::=", 0, 0, Asn1Highlighter::Plain},
                      {"maxSize) DEFAULT", 0, 0, Asn1Highlighter::Plain},
                      {"-- the options --", 0, 3, Asn1Highlighter::Comment}});

    // The same text as a user file: neither highlighting nor a fold margin.
    auto notes = std::make_unique<UserFile>(nullptr, folder + "/highlight.asn");
    editor->load(notes.get());
    EXPECT_EQ(editor->highlighter(), nullptr);
    EXPECT_FALSE(editor->editorEdit()->foldMargin()->isVisible());
    expectCategories({{"SEQUENCE {", 0, 0, Asn1Highlighter::Plain}, {"-- the options --", 0, 3, Asn1Highlighter::Plain}});
    editor.reset();
}

TEST_F(Asn1EditorTest, ModulesAndAssignmentsFoldFromTheMarginAfterAnEdit) {
    openProject({folder + "/xref_a.asn", folder + "/highlight.asn"});
    // The module (lines 0-13), Message (2-7) and the two-line value greeting (11-12).
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 13}, {2, 7}, {11, 12}}));
    const int allLines = text()->blockCount();

    // Two lines typed above Message move every region below them.
    typeAt(line(2).position(), {"-- notes", "-- more", ""});
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 15}, {4, 9}, {13, 14}}));

    // Message folds to its first line, and the lines after it still show.
    clickFoldBox(4);
    EXPECT_EQ(hiddenLines(), span(5, 9));
    EXPECT_TRUE(editor->folding()->startsFoldedRegion(line(4)));
    EXPECT_EQ(text()->documentLayout()->documentSize().height(), allLines + 2 - 5);
    EXPECT_TRUE(line(4).text().startsWith("Message ::= SEQUENCE"));

    // The module folds to its header; unfolded, Message stays folded inside it.
    clickFoldBox(0);
    EXPECT_EQ(hiddenLines(), span(1, 15));
    clickFoldBox(0);
    EXPECT_EQ(hiddenLines(), span(5, 9));
    clickFoldBox(4);
    EXPECT_TRUE(hiddenLines().isEmpty());
    EXPECT_EQ(text()->documentLayout()->documentSize().height(), allLines + 2);

    // A line that starts no region folds nothing.
    clickFoldBox(3);
    EXPECT_TRUE(hiddenLines().isEmpty());
    // The text was never changed by folding.
    EXPECT_EQ(text()->blockCount(), allLines + 2);
}

TEST_F(Asn1EditorTest, EditingAFoldedRegionOrGoingIntoItUnfoldsIt) {
    openProject({folder + "/xref_a.asn", folder + "/highlight.asn"});
    // Folding moves the cursor off the hidden lines to the end of the first line.
    editor->goToLine(5, 4, false, 0);
    clickFoldBox(2);
    EXPECT_EQ(hiddenLines(), span(3, 7));
    EXPECT_EQ(editor->cursorLine(), 3);
    EXPECT_EQ(editor->cursorColumn(), line(2).length());
    // Typing there unfolds the region; it is still one region and folds again.
    QTest::keyClicks(editor->textEdit(), " -- the message");
    EXPECT_TRUE(hiddenLines().isEmpty());
    EXPECT_TRUE(line(2).text().endsWith("{ -- the message"));
    clickFoldBox(2);
    EXPECT_EQ(hiddenLines(), span(3, 7));

    // Go to Line into a folded region shows it.
    editor->goToLine(6, 0, false, 0);
    EXPECT_TRUE(hiddenLines().isEmpty());
    EXPECT_EQ(editor->cursorLine(), 6);

    // The lines of a region merged into one by an edit no longer fold.
    QTextCursor cursor(line(11));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.deleteChar();
    editor->textEdit()->setTextCursor(cursor);
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 12}, {2, 7}}));
}

TEST_F(Asn1EditorTest, TheRegionsFollowTheEditsUntilASavedFilesOutlineBringsItsOwn) {
    // The file imports from the file after it, whose outline the project attaches later.
    openProject({folder + "/highlight.asn", folder + "/xref_a.asn"});
    ASSERT_EQ(project->asn1Files().value(0), file);
    clickFoldBox(2);
    // A new assignment before END: the module's region grows with it, the new one has none yet.
    typeAt(positionOf("\nEND"), {"", "Extra ::= SEQUENCE {", "    on BOOLEAN", "}"});
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 16}, {2, 7}, {11, 12}}));
    // An outline of the text on the disk does not replace what follows the edits.
    editor->applyOutline();
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 16}, {2, 7}, {11, 12}}));
    EXPECT_EQ(categoryAt(text(), positionOf("Extra ::=")), Asn1Highlighter::Plain);

    // Saved, the file is newer than its outline (made older here: the outline counts whole
    // seconds) and the editor asks for a new one, which brings the new assignment: its region,
    // and its name as a type reference. Message stays folded.
    const QString outline = file->outline().filePath();
    {
        QFile old(outline);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    }
    QString error;
    ASSERT_TRUE(editor->save(error)) << error.toStdString();
    ASSERT_TRUE(file->isOutlineOutdated());
    EXPECT_TRUE(QTest::qWaitFor([&] { return regions().size() == 4; }, 5000));
    EXPECT_FALSE(file->isOutlineOutdated());
    EXPECT_EQ(regions(), (QList<QPair<int, int>>{{0, 16}, {2, 7}, {11, 12}, {13, 15}}));
    EXPECT_EQ(hiddenLines(), span(3, 7));
    EXPECT_EQ(categoryAt(text(), positionOf("Extra ::=")), Asn1Highlighter::TypeReference);
    EXPECT_EQ(categoryAt(text(), positionOf("header Base") + 7), Asn1Highlighter::TypeReference);
}

TEST(Asn1EditorRrcTest, TheRrcSpecificationHighlightedAndFolded) {
    const QString rrc = QStringLiteral(CORPUS_DIR "/../bench/rrc_8_6_0.asn");
    if (!QFileInfo::exists(rrc)) GTEST_SKIP() << "the RRC specification of ../shared/bench is absent";
    editorTest::Application application;
    application.configure(QStringLiteral("windows-1252"), 4);
    PromptService::setScripted(true);
    const QString folder = quilletTest::testFolder();
    QDir::setCurrent(folder);
    ASSERT_TRUE(QFile::copy(rrc, folder + "/rrc_8_6_0.asn"));
    QFile::setPermissions(folder + "/rrc_8_6_0.asn", QFile::ReadOwner | QFile::WriteOwner);
    Asn1Project project(nullptr, folder + "/rrc.qlproj", 1);
    auto* file = new Asn1File(&project, folder + "/rrc_8_6_0.asn");
    project.addProjectItem(file, true, false);
    ASSERT_TRUE(project.createOutline(true));

    TextEditor editor;
    editor.load(file);
    editor.resize(900, 680);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTextDocument* text = editor.textEdit()->document();
    // Every module and every assignment of more than one line folds: the outline lists 269.
    const int regions = editor.folding()->count();
    EXPECT_EQ(regions, 269);
    int modules = 0;
    for (int k = 0; k < regions; ++k) modules += editor.folding()->level(k) == 0 ? 1 : 0;
    EXPECT_EQ(modules, 3);

    // Fold All from the context menu folds the assignments; the first two and
    // MasterInformationBlock are unfolded again from the margin.
    std::unique_ptr<QMenu> menu(editor.createContextMenu(QPoint(10, 10)));
    QAction* foldAll = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Fold All") foldAll = action;
    ASSERT_NE(foldAll, nullptr);
    foldAll->trigger();
    const QString all = text->toPlainText();
    const QTextBlock messageType = text->findBlock(all.indexOf("BCCH-DL-SCH-MessageType ::="));
    const QTextBlock master = text->findBlock(all.indexOf("MasterInformationBlock ::="));
    for (const QTextBlock& folded : {messageType, master}) {
        EXPECT_TRUE(editor.folding()->startsFoldedRegion(folded));
        EXPECT_FALSE(folded.next().isVisible());
    }
    EXPECT_TRUE(text->findBlock(all.indexOf("EUTRA-RRC-Definitions")).isVisible());
    editor.goToLine(1, 0, false, 0);
    const auto clickFoldBox = [&](const QTextBlock& block) {
        QWidget* margin = editor.editorEdit()->foldMargin();
        const QRect rect = editor.editorEdit()->lineRect(block);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(margin, Qt::LeftButton, Qt::NoModifier, QPoint(margin->width() / 2, rect.center().y()));
    };
    clickFoldBox(text->findBlock(all.indexOf("BCCH-BCH-Message ::=")));
    clickFoldBox(text->findBlock(all.indexOf("BCCH-DL-SCH-Message ::=")));
    EXPECT_TRUE(text->findBlock(all.indexOf("message                 BCCH-BCH-MessageType")).isVisible());
    EXPECT_FALSE(messageType.next().isVisible());
    editor.selectRange(master.position(), 0);
    clickFoldBox(master);
    EXPECT_TRUE(master.next().isVisible());

    // The picture's lines in their colours.
    EXPECT_EQ(categoryAt(text, master.position()), Asn1Highlighter::TypeReference);
    EXPECT_EQ(categoryAt(text, all.indexOf("SEQUENCE", master.position())), Asn1Highlighter::Keyword);
    EXPECT_EQ(categoryAt(text, all.indexOf("(SIZE (8))") + 7), Asn1Highlighter::Number);
    EXPECT_EQ(categoryAt(text, all.indexOf("PHICH-Config,")), Asn1Highlighter::TypeReference);
    EXPECT_EQ(categoryAt(text, all.indexOf("-- TS 36.331")), Asn1Highlighter::Comment);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&editor, "text-editor-rrc", &error)) << error.toStdString();
}

}  // namespace

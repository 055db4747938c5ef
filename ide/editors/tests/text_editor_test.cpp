// The text editor over real files: reading and writing with the application's codec and line
// ends, typing, undo and the modified state, the position from 1, the recorded line deltas and
// Go to Line, the save through a temporary file, reload, and find and replace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <memory>

#include <unistd.h>

#include "ide/app/exception.h"
#include "ide/app/find_request_data.h"
#include "ide/app/testing/test_support.h"
#include "ide/editors/tests/editor_test_support.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/text_find.h"
#include "ide/project/document.h"

namespace {

class TextEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = std::make_unique<editorTest::Application>();
        application->configure(QStringLiteral("windows-1252"), 4);
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
    }
    void TearDown() override {
        editor.reset();
        documents.clear();
        PromptService::clear();
        application.reset();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    TextEditor* open(const QString& path, int role = 0) {
        documents.push_back(std::make_unique<Asn1File>(nullptr, path, role));
        editor = std::make_unique<TextEditor>();
        editor->load(documents.back().get());
        editor->resize(500, 300);
        return editor.get();
    }
    QString text() const { return editor->textEdit()->toPlainText(); }
    // Puts the cursor at the end of a line (from 1).
    void cursorToEndOfLine(int line) {
        QTextCursor cursor(editor->textEdit()->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->textEdit()->setTextCursor(cursor);
    }

    std::unique_ptr<editorTest::Application> application;
    QString folder;
    std::vector<std::unique_ptr<Document>> documents;
    std::unique_ptr<TextEditor> editor;
};

TEST_F(TextEditorTest, ReadsAndWritesWithTheApplicationsCodecAndLineEnds) {
    // "é" is one byte in windows-1252; the file's CR LF line ends survive a save.
    const QString path = writeFile("a.asn", QByteArray("A DEFINITIONS ::= BEGIN\r\n-- caf\xe9\r\nEND\r\n"));
    open(path);
    EXPECT_EQ(text(), QString::fromUtf8("A DEFINITIONS ::= BEGIN\n-- caf\xc3\xa9\nEND\n"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("a.asn"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->cursorLine(), 1);
    EXPECT_EQ(editor->cursorColumn(), 1);

    cursorToEndOfLine(2);
    editor->textEdit()->textCursor().insertText(QString::fromUtf8("\xc3\xa8"));  // è, 0xE8 in windows-1252
    QString error;
    ASSERT_TRUE(editor->save(error)) << error.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("A DEFINITIONS ::= BEGIN\r\n-- caf\xe9\xe8\r\nEND\r\n"));
    EXPECT_FALSE(editor->isModified());

    // The same bytes under UTF-8 read as the two-byte sequence.
    application->configure(QStringLiteral("UTF-8"), 4);
    writeFile("u.asn", QByteArray("x \xc3\xa9\n"));
    open(folder + "/u.asn");
    EXPECT_EQ(text(), QString::fromUtf8("x \xc3\xa9\n"));
}

TEST_F(TextEditorTest, TabSizeComesFromTheSettings) {
    application->configure(QStringLiteral("windows-1252"), 8);
    open(writeFile("t.asn", "\tX\n"));
    const qreal space = editor->textEdit()->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(editor->textEdit()->tabStopDistance(), 8 * space);
    QuilletApplication::settings()->setTabSize(2);
    editor->applySettings();
    EXPECT_DOUBLE_EQ(editor->textEdit()->tabStopDistance(), 2 * space);
    // Columns line up: the font has a fixed pitch.
    EXPECT_TRUE(QFontInfo(editor->textEdit()->font()).fixedPitch());
}

TEST_F(TextEditorTest, TypingMarksModifiedAndUndoCleansIt) {
    open(writeFile("a.asn", "ab\ncd\n"));
    QSignalSpy changed(editor.get(), &DocumentView::changed);
    QSignalSpy moved(editor.get(), &DocumentView::cursorPositionChanged);
    cursorToEndOfLine(2);
    QTest::keyClicks(editor->textEdit(), "xyz");
    EXPECT_TRUE(editor->isModified());
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toBool(), true);
    EXPECT_GE(moved.count(), 3);
    EXPECT_EQ(editor->cursorLine(), 2);
    EXPECT_EQ(editor->cursorColumn(), 6);
    EXPECT_TRUE(editor->canUndo());
    EXPECT_FALSE(editor->canRedo());
    // The view's own flag going back does not hide the typed text's modified state.
    editor->setModified(true);
    editor->setModified(false);
    EXPECT_TRUE(changed.last().at(0).toBool());
    EXPECT_TRUE(editor->isModified());

    editor->undo();
    EXPECT_EQ(text(), QStringLiteral("ab\ncd\n"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(changed.last().at(0).toBool(), false);
    EXPECT_TRUE(editor->canRedo());
    editor->redo();
    EXPECT_EQ(text(), QStringLiteral("ab\ncdxyz\n"));

    // The view's own flag counts too (a new encoding's view is marked so), and markSaved clears it.
    editor->undo();
    changed.clear();
    editor->setModified(true);
    EXPECT_TRUE(editor->isModified());
    ASSERT_EQ(changed.count(), 1);
    editor->markSaved();
    EXPECT_FALSE(editor->isModified());
}

TEST_F(TextEditorTest, ClipboardAndEditQueries) {
    open(writeFile("a.asn", "alpha beta\n"));
    EXPECT_FALSE(editor->canCopy());
    EXPECT_FALSE(editor->canEdit());
    EXPECT_TRUE(editor->canSelectAll());
    editor->selectRange(0, 5);
    EXPECT_TRUE(editor->canCopy());
    EXPECT_TRUE(editor->canEdit());
    editor->cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
    EXPECT_EQ(text(), QStringLiteral(" beta\n"));
    EXPECT_TRUE(editor->canPaste());
    editor->selectRange(5, 0);
    editor->paste();
    EXPECT_EQ(text(), QStringLiteral(" betaalpha\n"));
    editor->selectAll();
    editor->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" betaalpha\n"));

    // A generated file is read-only: it can be copied from, not edited or pasted into.
    open(writeFile("g.c", "int x;\n"), 2);
    editor->selectRange(0, 3);
    EXPECT_TRUE(editor->canCopy());
    EXPECT_FALSE(editor->canEdit());
    EXPECT_FALSE(editor->canPaste());
    QTest::keyClicks(editor->textEdit(), "zz");
    EXPECT_EQ(text(), QStringLiteral("int x;\n"));
}

TEST_F(TextEditorTest, LineDeltasCorrectCompiledLineNumbers) {
    QByteArray lines;
    for (int k = 1; k <= 10; ++k) lines += "line" + QByteArray::number(k) + "\n";
    open(writeFile("a.asn", lines));
    // A new line typed after line 2 (line 2 itself stays as it was), and line 8 (now 9)
    // deleted with its line break.
    cursorToEndOfLine(2);
    QTest::keyClick(editor->textEdit(), Qt::Key_Return);
    QTest::keyClicks(editor->textEdit(), "new");
    QTextCursor cursor(editor->textEdit()->document()->findBlockByNumber(8));
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    ASSERT_EQ(editor->textEdit()->document()->findBlockByNumber(8).text(), QStringLiteral("line9"));

    struct Case {
        int compiled;
        int now;  // -1: the line was edited
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 4}, {7, 8}, {8, -1}, {9, 9}, {10, 10}};
    for (const Case& c : cases) EXPECT_EQ(editor->correctedLine(c.compiled), c.now) << "line " << c.compiled;

    // Go to a compiled line: the corrected line, the position clipped to it, length selected.
    EXPECT_TRUE(editor->goToLine(3, 2, true, 3));
    EXPECT_EQ(editor->cursorLine(), 4);
    EXPECT_EQ(editor->textEdit()->textCursor().selectedText(), QStringLiteral("ne3"));
    EXPECT_TRUE(editor->goToLine(10, 99, true, 0));
    EXPECT_EQ(editor->cursorLine(), 10);
    EXPECT_EQ(editor->cursorColumn(), 7);
    EXPECT_TRUE(PromptService::asked().isEmpty());

    // An edited line is not guessed at.
    editor->goToLine(5, 0, false, 0);
    EXPECT_FALSE(editor->goToLine(8, 0, true, 0));
    EXPECT_EQ(editor->cursorLine(), 5);
    EXPECT_EQ(editorTest::askedTexts(), QStringList({"Quillet: The specified text has been changed."}));

    // After a compilation the main window drops the deltas; lines count as they are now.
    editor->clearLineDeltas();
    EXPECT_TRUE(editor->goToLine(8, 0, true, 0));
    EXPECT_EQ(editor->cursorLine(), 8);
    // Reading the file again starts without deltas too.
    cursorToEndOfLine(1);
    QTest::keyClick(editor->textEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor->lineDeltas().isEmpty());
    editor->reload();
    EXPECT_TRUE(editor->lineDeltas().isEmpty());
}

TEST_F(TextEditorTest, SelectRangeAndGoToLineDialog) {
    open(writeFile("a.asn", "one\ntwo\nthree\nfour\n"));
    editor->selectRange(4, 3);
    EXPECT_EQ(editor->textEdit()->textCursor().selectedText(), QStringLiteral("two"));
    editor->selectRange(500, 4);  // past the end: the end, nothing selected
    EXPECT_FALSE(editor->textEdit()->textCursor().hasSelection());
    EXPECT_EQ(editor->cursorLine(), 5);

    struct Case {
        const char* answer;
        int line;  // where the cursor ends up
    };
    const Case cases[] = {{"3", 3}, {"Cancel", 3}, {"9", 3}, {"1", 1}};
    for (const Case& c : cases) {
        PromptService::clear();
        PromptService::queueAnswer(c.answer);
        editor->showGoToLineDialog();
        EXPECT_EQ(editor->cursorLine(), c.line) << c.answer;
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked().at(0).kind, PromptRecord::Integer);
        EXPECT_EQ(PromptService::asked().at(0).title, QStringLiteral("Go to Line"));
        EXPECT_EQ(PromptService::asked().at(0).text, QStringLiteral("Line number (1-5):"));
    }
}

TEST_F(TextEditorTest, SaveGoesThroughATemporaryFileRenamedOverTheTarget) {
    const QString path = writeFile("a.asn", "old\n");
    // A second name for the old file: a save that wrote in place would change it too.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder + "/hard.asn").constData()), 0);
    open(path);
    editor->selectAll();
    QTest::keyClicks(editor->textEdit(), "new");
    QString error;
    ASSERT_TRUE(editor->save(error));
    EXPECT_EQ(readFile(path), QByteArray("new"));
    EXPECT_EQ(readFile(folder + "/hard.asn"), QByteArray("old\n"));
    EXPECT_EQ(documents.back()->contents(), QByteArray("new"));
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"a.asn", "hard.asn"}));

    // A folder that went away: the save fails with the reason and the text stays modified.
    QDir(folder).mkpath("gone");
    const QString lost = writeFile("gone/b.asn", "b\n");
    open(lost);
    QTest::keyClicks(editor->textEdit(), "x");
    QFile::remove(lost);
    ASSERT_TRUE(QDir(folder).rmdir("gone"));
    EXPECT_FALSE(editor->save(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(editor->isModified());
}

TEST_F(TextEditorTest, ReloadReadsTheFileAgainOrThrows) {
    const QString path = writeFile("a.asn", "first\n");
    open(path);
    QTest::keyClicks(editor->textEdit(), "typed ");
    writeFile("a.asn", "second\nline\n");
    editor->selectRange(3, 0);
    editor->reload();
    EXPECT_EQ(text(), QStringLiteral("second\nline\n"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->textEdit()->textCursor().position(), 3);  // the cursor stays where it was

    QFile::remove(path);
    try {
        editor->reload();
        ADD_FAILURE() << "a missing file reloaded";
    } catch (const Exception& failure) {
        EXPECT_FALSE(failure.message().isEmpty());
    }
    EXPECT_EQ(text(), QStringLiteral("second\nline\n"));  // what was shown stays
}

TEST_F(TextEditorTest, FindAndReplace) {
    open(writeFile("a.asn", "alpha beta Alpha alphabet\n"));
    struct Step {
        FindRequestData::Kind kind;
        const char* find;
        const char* replacement;
        bool caseSensitive;
        bool wholeWords;
        bool searchUp;
        bool found;
        const char* text;       // the text afterwards
        int selectionStart;     // -1: nothing selected
        const char* prompt;     // the message shown, "" for none
    };
    const Step steps[] = {
        {FindRequestData::Find, "alpha", "", false, false, false, true, nullptr, 0, ""},
        {FindRequestData::Find, "alpha", "", false, false, false, true, nullptr, 11, ""},
        {FindRequestData::Find, "alpha", "", false, false, false, true, nullptr, 17, ""},
        {FindRequestData::Find, "alpha", "", false, false, false, true, nullptr, 0,
         "Find and Replace: Passed the end of the document"},
        {FindRequestData::Find, "Alpha", "", true, false, false, true, nullptr, 11, ""},
        {FindRequestData::Find, "alpha", "", false, true, false, true, nullptr, 0,
         "Find and Replace: Passed the end of the document"},
        {FindRequestData::Find, "beta", "", false, false, true, true, nullptr, 6,
         "Find and Replace: Passed the end of the document"},
        {FindRequestData::Find, "gamma", "", false, false, false, false, nullptr, 6, ""},
        // Replace: the selection "beta" is a match and goes; there is no next one to select.
        {FindRequestData::Replace, "beta", "B", false, false, false, false, "alpha B Alpha alphabet\n", -1, ""},
        // Replace with a selection that is no match only finds the next one.
        {FindRequestData::Replace, "alpha", "A", true, true, false, true, "alpha B Alpha alphabet\n", 0,
         "Find and Replace: Passed the end of the document"},
        {FindRequestData::Replace, "alpha", "A", true, true, false, false, "A B Alpha alphabet\n", -1, ""},
        {FindRequestData::ReplaceAll, "alpha", "x", false, false, false, true, "A B x xbet\n", -1,
         "Find and Replace: 2 occurrence(s) were replaced"},
        {FindRequestData::ReplaceAll, "zzz", "x", false, false, false, false, "A B x xbet\n", -1, ""},
    };
    for (const Step& s : steps) {
        PromptService::clear();
        FindRequestData request;
        request.kind = s.kind;
        request.findText = s.find;
        request.replacementText = s.replacement;
        request.caseSensitive = s.caseSensitive;
        request.wholeWords = s.wholeWords;
        request.searchUp = s.searchUp;
        const bool found = editor->find(&request);
        const std::string what = std::string(s.find) + " kind " + std::to_string(s.kind);
        EXPECT_EQ(found, s.found) << what;
        if (s.text != nullptr) {
            EXPECT_EQ(text().toStdString(), s.text) << what;
        }
        const QTextCursor cursor = editor->textEdit()->textCursor();
        if (s.selectionStart >= 0) {
            EXPECT_EQ(cursor.selectionStart(), s.selectionStart) << what;
            if (s.found) {
                EXPECT_TRUE(request.foundRect.isValid()) << what;
            }
        }
        EXPECT_EQ(editorTest::askedTexts().join("|").toStdString(), s.prompt) << what;
    }
    // Replace All is one undo step.
    editor->undo();
    EXPECT_EQ(text(), QStringLiteral("A B Alpha alphabet\n"));

    // A read-only document replaces nothing.
    open(writeFile("g.c", "alpha\n"), 2);
    FindRequestData request;
    request.kind = FindRequestData::ReplaceAll;
    request.findText = "alpha";
    request.replacementText = "x";
    EXPECT_FALSE(editor->find(&request));
    EXPECT_EQ(text(), QStringLiteral("alpha\n"));
    request.kind = FindRequestData::Find;
    EXPECT_TRUE(editor->find(&request));
}

TEST_F(TextEditorTest, TextEditFindServesBrowsers) {
    QTextEdit browser;
    browser.setReadOnly(true);
    browser.setPlainText("one two one\n");
    FindRequestData request;
    request.findText = "one";
    EXPECT_TRUE(findAndReplaceInTextEdit(&browser, &request));
    EXPECT_EQ(browser.textCursor().selectionStart(), 0);
    EXPECT_TRUE(findAndReplaceInTextEdit(&browser, &request));
    EXPECT_EQ(browser.textCursor().selectionStart(), 8);
    request.kind = FindRequestData::ReplaceAll;
    EXPECT_FALSE(findAndReplaceInTextEdit(&browser, &request));
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("one two one\n"));
    request.findText.clear();
    request.kind = FindRequestData::Find;
    EXPECT_FALSE(findAndReplaceInTextEdit(&browser, &request));
}

TEST_F(TextEditorTest, FocusIsReported) {
    open(writeFile("a.asn", "x\n"));
    QSignalSpy focused(editor.get(), &DocumentView::focused);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editor->textEdit()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_GE(focused.count(), 1);
    EXPECT_EQ(focused.last().at(0).value<QWidget*>(), editor.get());
}

}  // namespace

// Definition and reference navigation in the main window, over the outline the compiler writes
// for the two-file fixture xref_a.asn (module Xref-A: Count, Base, Wrapper) and xref_b.asn
// (Xref-B, importing Base and Count), copied as a.asn and b.asn: Go to Definition, Find All
// References into the References pane, the position services, and the screenshot of an edited
// file with its references.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <QLabel>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCodec>

#include "ide/app/environment_tables.h"
#include "ide/app/window/tests/editor_window_fixture.h"
#include "ide/bridge/compiler_session.h"
#include "ide/editors/references_view.h"

namespace {

class NavigationTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
        QDir().mkpath(folder + "/tmp");
        previousCodec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        // The fixtures under the names a.asn and b.asn.
        for (const char* name : {"a", "b"}) {
            const QString target = folder + "/" + name + ".asn";
            ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/xref_") + name + ".asn", target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        writeFile(folder + "/X.qlproj",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
                  "    <Asn1Files>\n        <File name=\"a.asn\"/>\n        <File name=\"b.asn\"/>\n"
                  "    </Asn1Files>\n</VyrGuiProject>\n");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        window->openProject(folder + "/X.qlproj", QString(), true);
        ASSERT_EQ(window->openProjects().size(), 1);
        QDir::setCurrent(folder);
        project()->prepareOutlinePrefix();
        const QString prefix = project()->outlinePrefix();
        ASSERT_FALSE(prefix.isEmpty());
        const QString options =
            QStringLiteral("-zoutlineOnly -zoutlinePrefix \"%1\" a.asn b.asn").arg(prefix);
        ASSERT_EQ(CompilerSession::compileOnce(options, prefix + "-outline.err"), 0);
        ASSERT_TRUE(project()->readOutline());
        a = qobject_cast<Asn1File*>(asn1(0));
        b = qobject_cast<Asn1File*>(asn1(1));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        sourceA = QString::fromLatin1(readFile(folder + "/a.asn"));
        sourceB = QString::fromLatin1(readFile(folder + "/b.asn"));
    }
    void TearDown() override {
        EditorWindowTest::TearDown();
        QTextCodec::setCodecForLocale(previousCodec);
    }

    // The name request that the text editor's context menu gives the action: the name and key
    // of what lies at the nth occurrence of text in the file.
    void request(int actionId, Asn1File* file, const QString& source, const QString& text, int nth = 0) {
        int at = -1;
        for (int k = 0; k <= nth; ++k)
            at = source.indexOf(text, at + 1);
        ASSERT_GE(at, 0);
        QByteArray key;
        const QString name = file->itemAt(at, &key);
        ASSERT_EQ(name, text);
        ASSERT_FALSE(key.isEmpty());
        window->action(actionId)->setData(QStringList{name, QString::fromLatin1(key)});
    }
    QString selectedText() const {
        auto* editor = qobject_cast<TextEditor*>(window->currentEditor());
        return editor != nullptr ? editor->textEdit()->textCursor().selectedText() : QString("<no editor>");
    }

    QTextCodec* previousCodec = nullptr;
    Asn1File* a = nullptr;
    Asn1File* b = nullptr;
    QString sourceA;
    QString sourceB;
};

TEST_F(NavigationTest, GoToDefinitionSelectsTheNameInItsFile) {
    MainWindow& w = *window;
    w.openDocument(b, 0, -1);
    // "header Base" in Xref-B: defined in Xref-A.
    request(GoToDefinition, b, sourceB, "Base", 1);
    w.action(GoToDefinition)->trigger();
    ASSERT_EQ(w.currentDocument(), a);
    EXPECT_EQ(selectedText(), "Base");
    auto* editor = qobject_cast<TextEditor*>(w.currentEditor());
    EXPECT_EQ(editor->textEdit()->textCursor().selectionStart(), sourceA.indexOf("Base ::="));

    // The request was used up: a second call has no name.
    w.action(GoToDefinition)->trigger();
    EXPECT_EQ(w.statusBar()->currentMessage(), "Failed to find the definition of ''");
    EXPECT_FALSE(w.action(GoToDefinition)->data().isValid());
}

TEST_F(NavigationTest, ImportedNameLeadsToItsDefinition) {
    MainWindow& w = *window;
    w.openDocument(b, 0, -1);
    // The name in IMPORTS of Xref-B.
    request(GoToDefinition, b, sourceB, "Count", 0);
    w.action(GoToDefinition)->trigger();
    ASSERT_EQ(w.currentDocument(), a);
    EXPECT_EQ(selectedText(), "Count");
    EXPECT_EQ(qobject_cast<TextEditor*>(w.currentEditor())->textEdit()->textCursor().selectionStart(),
              sourceA.indexOf("Count ::="));
}

TEST_F(NavigationTest, FindAllReferencesFillsThePaneAcrossBothFiles) {
    MainWindow& w = *window;
    w.openDocument(a, 0, -1);
    request(FindAllReferences, a, sourceA, "Count", 1);
    w.action(FindAllReferences)->trigger();
    ASSERT_NE(w.referencesPane(), nullptr);
    const QList<ReferenceRow> rows = w.referencesModel()->rows();
    QSet<Asn1File*> files;
    bool definitionRow = false;
    for (const ReferenceRow& row : rows) {
        files.insert(row.file);
        const QString& source = row.file == a ? sourceA : sourceB;
        // Each row starts where its line names Count (a component's row at the component).
        EXPECT_TRUE(source.mid(row.offset).section('\n', 0, 0).contains("Count")) << row.offset;
        if (row.file == a && row.offset == sourceA.indexOf("Count ::=")) {
            definitionRow = true;
            EXPECT_EQ(row.line, 3);
            EXPECT_EQ(row.column, 1);
            EXPECT_EQ(row.lineText, "Count ::= INTEGER (0..255)");
        }
    }
    EXPECT_TRUE(definitionRow);
    EXPECT_EQ(files, (QSet<Asn1File*>{a, b}));
    EXPECT_GE(rows.size(), 6);  // the definition, EXPORTS, three in Xref-A, IMPORTS and three in Xref-B
    EXPECT_TRUE(w.referencesPane()->windowTitle().startsWith("References to Count"))
        << w.referencesPane()->windowTitle().toStdString();

    // Without a request nothing changes in the pane.
    w.action(FindAllReferences)->trigger();
    EXPECT_EQ(w.statusBar()->currentMessage(), "Failed to find any references to ''");
    EXPECT_EQ(w.referencesModel()->rows().size(), rows.size());
}

// The sample project as a user opens it: its outline, sample.asn in the text editor, a right click on
// the type name Reading in "reading     Reading," and Find All References from the menu. The
// pane lists the places where the name Reading is written, and nothing of the component
// `reading` whose identifier differs from it in case only.
TEST_F(EditorWindowTest, FindAllReferencesOfATypeListsWhereItsNameIsWritten) {
    for (const char* name : {"sample.asn", "sample.qlproj", "sample-message.ber"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/samples/") + name, folder + "/" + name));
        QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
    QDir().mkpath(folder + "/tmp");
    MainWindowStart start;
    start.settings = settings.get();
    window = std::make_unique<MainWindow>(start);
    MainWindow& w = *window;
    w.openProject(folder + "/sample.qlproj", QString(), true);
    ASSERT_EQ(w.openProjects().size(), 1);
    Asn1Project* project = w.openProjects().first();
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QDir::setCurrent(folder);
    ASSERT_TRUE(project->createOutline(true));
    auto* file = qobject_cast<Asn1File*>(project->asn1Files().first());
    ASSERT_NE(file, nullptr);
    w.openDocument(file, 0, -1);
    auto* editor = qobject_cast<TextEditor*>(w.currentEditor());
    ASSERT_NE(editor, nullptr);

    const QString source = QString::fromLatin1(readFile(folder + "/sample.asn"));
    const int at = source.indexOf("reading     Reading,") + int(std::strlen("reading     "));
    QTextCursor cursor(editor->textEdit()->document());
    cursor.setPosition(at + 2);
    const QPoint point = editor->textEdit()->cursorRect(cursor).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, editor->textEdit()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor->textEdit()->viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* find = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().remove('&') == "Find All References") find = action;
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isEnabled());
    find->trigger();
    menu->close();

    // Where "Reading" stands as a word, case and all: the definition, the types of Body.reading
    // and of the elements of Body.readings, and the type of sampleReading.
    const auto text = [](QList<QPair<int, int>> places) {
        std::sort(places.begin(), places.end());
        QStringList shown;
        for (const auto& place : places) shown << QStringLiteral("(%1,%2)").arg(place.first).arg(place.second);
        return shown.join(' ').toStdString();
    };
    QList<QPair<int, int>> expected;
    const QStringList lines = source.split('\n');
    const QRegularExpression word(QStringLiteral("\\bReading\\b"));
    for (int i = 0; i < lines.size(); ++i)
        for (auto it = word.globalMatch(lines[i]); it.hasNext();) expected << qMakePair(i + 1, it.next().capturedStart() + 1);
    ASSERT_EQ(expected.size(), 4);
    QList<QPair<int, int>> listed;
    for (const ReferenceRow& row : w.referencesModel()->rows()) {
        listed << qMakePair(row.line, row.column);
        EXPECT_TRUE(source.mid(row.offset).startsWith("Reading")) << row.line << "," << row.column;
    }
    EXPECT_EQ(text(listed), text(expected));
    EXPECT_FALSE(listed.contains(qMakePair(22, 5)));
}

TEST_F(NavigationTest, PositionServices) {
    MainWindow& w = *window;
    w.goToPositionInAsn1File(a, -1);
    EXPECT_TRUE(w.editors().isEmpty());
    w.goToPositionInAsn1File(nullptr, 3);
    EXPECT_TRUE(w.editors().isEmpty());

    const int at = sourceA.indexOf("Wrapper");
    w.goToPositionInAsn1File(a, at);
    auto* editor = editorOf(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textEdit()->textCursor().position(), at);
    EXPECT_FALSE(editor->textEdit()->textCursor().hasSelection());
    w.goToPositionInAsn1File(a, at, 7);
    EXPECT_EQ(editor->textEdit()->textCursor().selectedText(), "Wrapper");

    // A file link of the diagnostic pane: the file opens at its line.
    w.closeEditor(editor);
    w.goToFilePosition(folder + "/b.asn", project(), 4, 4);
    ASSERT_NE(editorOf(b), nullptr);
    EXPECT_EQ(editorOf(b)->cursorLine(), 4);
    EXPECT_EQ(editorOf(b)->cursorColumn(), 5);
    // A path that is no file of the project opens nothing.
    w.goToFilePosition(folder + "/other.asn", project(), 1, 0);
    EXPECT_EQ(w.editors().size(), 1);

    // Only modified ASN.1 editors count.
    EXPECT_FALSE(w.hasModifiedAsn1Editor(project()));
    typeInto(editorOf(b), " ");
    EXPECT_TRUE(w.hasModifiedAsn1Editor(project()));
}

// A view link of the project's diagnostic pane (an exported project's file) opens the file.
TEST_F(NavigationTest, ViewLinkOpensTheProjectsOutsideFile) {
    MainWindow& w = *window;
    writeFile(folder + "/export.txt", "exported\n");
    project()->addExternalFile(folder + "/export.txt");
    w.resetTraceDiagnosticViews();
    DiagnosticView* view = w.currentDiagnosticView();
    ASSERT_NE(view, nullptr);
    view->appendLinkMessage("Exported to ", environmentTables::viewLinkPrefix() + folder + "/export.txt",
                            "export.txt", "", 1, false);
    QString key;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                key = it.fragment().charFormat().anchorHref();
    ASSERT_FALSE(key.isEmpty());
    w.on_diagnosticPane_anchorClicked(QUrl(key));
    DocumentView* opened = w.findEditor(folder + "/export.txt");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(qobject_cast<TextEditor*>(opened)->textEdit()->toPlainText(), "exported\n");
}

TEST_F(NavigationTest, ScreenshotOfAnEditedFileWithItsReferences) {
    MainWindow& w = *window;
    w.resize(1100, 860);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.openDocument(a, 0, -1);
    request(FindAllReferences, a, sourceA, "Count", 1);
    w.action(FindAllReferences)->trigger();
    TextEditor* editor = editorOf(a);
    editor->textEdit()->setFocus();
    const int at = sourceA.indexOf("END");
    editor->selectRange(at, 0);
    QTest::keyClicks(editor->textEdit(), "limit Count ::= 10");
    QTest::keyClick(editor->textEdit(), Qt::Key_Return);
    // Both files with their modules and top-level items in view.
    w.referencesPane()->collapseAll();
    w.referencesPane()->expandToDepth(1);
    QTest::qWait(100);
    EXPECT_EQ(tabText(editor), "a.asn*");
    EXPECT_TRUE(w.editorInfoPanel()->isVisible());
    EXPECT_EQ(w.editorInfoPanel()->positionLabel()->text(), "Line: 16");
    EXPECT_EQ(w.editorInfoPanel()->extentLabel()->text(), "Col: 1");
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&w, "asn1-editor", &error)) << error.toStdString();
}

}  // namespace

// The value editors' comparison and definition tracking through the main window, over the
// project of testdata/ide/valueeditor_compare (item.asn defines Item on its line 4, cmp.asn the
// rest; left.ber and right.ber hold Rec messages, rel.ber a Rel message): the Track ASN.1
// Definition switch, Go to Definition, the "Compare to" menu and its command, and a closed
// editor leaving its buddy.
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_model.h"

namespace {

const char* const SuppressKey = "ValueEditor/SuppressTrackAsn1DefinitionTabGroupMessage";

class ValueCompareWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        folder = quilletTest::testFolder();
        setenv("TMPDIR", QString(folder + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(folder + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/valueeditor_compare"));
        QDir().mkpath(folder + "/c");
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), folder + "/c/" + name);
            QFile::setPermissions(folder + "/c/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        storage = {"quillet", "--init-file", QString(folder + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& bytes : storage)
            argv.push_back(bytes.data());
        argv.push_back(nullptr);
        argc = int(storage.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        window = std::make_unique<MainWindow>();
        window->openProject(folder + "/c/C.qlproj", QString(), true);
        ASSERT_NE(project(), nullptr);
        window->action(Compile)->trigger();
        ASSERT_TRUE(project()->isCompiled());
        window->resize(1400, 860);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    Asn1Project* project() const { return window->activeProject(); }
    Document* file(const QString& name) const {
        return project()->findDocument(folder + "/c/" + name, false, false);
    }
    CentralTabWidget* tabs() const { return window->centralTabWidget(); }
    ValueEditor* openValues(const QString& name) {
        return qobject_cast<ValueEditor*>(window->openDocument(file(name), DocumentView::ValueKind, -1));
    }
    // The column-0 index of a row below the PDU rows, each row expanded on the way.
    static QModelIndex row(ValueEditor* editor, const QVector<int>& rows) {
        ValueTreeModel* model = editor->model();
        QModelIndex index = model->index(0, 0);
        for (int r : rows) {
            editor->treeView()->expand(index);
            index = model->index(r, 0, index);
        }
        return index;
    }
    static int cursorLine(TextEditor* editor) { return editor->textEdit()->textCursor().blockNumber() + 1; }
    static bool holdsFocus(QWidget* widget) {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
    }
    void focusEditor(ValueEditor* editor) {
        editor->treeView()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void selectInPane(Document* document) {
        auto* model = static_cast<ProjectTreeModel*>(window->projectTreeModel());
        TreeItem* item = model->findDocumentItem(document);
        ASSERT_NE(item, nullptr);
        QItemSelectionModel* selection = window->projectPane()->selectionModel();
        selection->clearSelection();
        selection->setCurrentIndex(model->indexOf(item, 0), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }
    QStringList askedTitles() const {
        QStringList titles;
        for (const PromptRecord& record : PromptService::asked())
            titles << record.title;
        return titles;
    }

    QString folder;
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ValueCompareWindowTest, TrackingOpensTheFileInANewGroupToTheRightAndKeepsTheFocus) {
    ValueEditor* editor = openValues("left.ber");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(tabs()->groupCount(), 1);
    // An element of items, of type Item (item.asn, line 4).
    editor->treeView()->setCurrentIndex(row(editor, {0, 3, 0}));
    focusEditor(editor);
    ASSERT_TRUE(holdsFocus(editor));
    window->action(TrackAsn1Definition)->trigger();
    ASSERT_TRUE(editor->tracksAsn1Definition());
    auto* text = qobject_cast<TextEditor*>(window->findEditor(file("item.asn")->filePath().filePath()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(tabs()->groupCount(), 2);
    EXPECT_EQ(tabs()->indexOfGroupContaining(editor), 0);
    EXPECT_EQ(tabs()->indexOfGroupContaining(text), 1);
    EXPECT_EQ(cursorLine(text), 4);
    EXPECT_TRUE(holdsFocus(editor));
    EXPECT_TRUE(PromptService::asked().isEmpty());

    // Moving to Inner's row shows cmp.asn in the same group to the right, 400 ms later.
    editor->treeView()->setCurrentIndex(row(editor, {0, 2}));
    EXPECT_EQ(window->findEditor(file("cmp.asn")->filePath().filePath()), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(window->findEditor(file("cmp.asn")->filePath().filePath()) != nullptr, 3000);
    auto* cmp = qobject_cast<TextEditor*>(window->findEditor(file("cmp.asn")->filePath().filePath()));
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(tabs()->indexOfGroupContaining(cmp), 1);
    EXPECT_EQ(tabs()->group(1)->currentWidget(), cmp);
    EXPECT_EQ(cmp->textEdit()->textCursor().block().text().trimmed(), QStringLiteral("Inner ::= SEQUENCE { x INTEGER, y INTEGER }"));
    EXPECT_TRUE(holdsFocus(editor));
    // The action shows the current editor's state: off for an editor that does not track.
    EXPECT_TRUE(window->action(TrackAsn1Definition)->isChecked());
    ValueEditor* second = openValues("right.ber");
    ASSERT_NE(second, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(window->action(TrackAsn1Definition)->isChecked());
    tabs()->setCurrentWidget(editor);
    focusEditor(editor);
    EXPECT_TRUE(window->action(TrackAsn1Definition)->isChecked());
    // Switching it off stops the tracking.
    window->action(TrackAsn1Definition)->trigger();
    EXPECT_FALSE(editor->tracksAsn1Definition());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "value-editor-tracking", &error)) << error.toStdString();
}

TEST_F(ValueCompareWindowTest, TheSameGroupGetsTheRecommendationUntilItIsSuppressed) {
    window->openDocument(file("cmp.asn"), DocumentView::DefaultKind, -1);
    ValueEditor* editor = openValues("left.ber");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(tabs()->groupCount(), 1);
    editor->treeView()->setCurrentIndex(row(editor, {0}));  // Rec, defined in cmp.asn
    PromptService::queueAnswer(QStringLiteral("Ok"));
    editor->setTrackAsn1Definition(true);
    ASSERT_EQ(askedTitles(), QStringList({"Track ASN.1 Definition"}));
    EXPECT_EQ(PromptService::asked().first().text,
              QStringLiteral("When using the 'Track ASN.1 Definition' feature, we recommend that you have a Value Editor "
                             "and the corresponding ASN.1 file in different tab groups. Tab groups can be managed via "
                             "the right-click menu in the document tab."));
    auto* text = qobject_cast<TextEditor*>(window->findEditor(file("cmp.asn")->filePath().filePath()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(tabs()->groupCount(), 1);
    EXPECT_EQ(tabs()->group(0)->currentWidget(), text);  // brought forward the first time
    EXPECT_EQ(text->textEdit()->textCursor().block().text(), QStringLiteral("Rec ::= SEQUENCE {"));
    // Not ticked: shown again the next time; ticked: never again.
    editor->setTrackAsn1Definition(false);
    PromptService::queueAnswer(QStringLiteral("Ok+checked"));
    editor->setTrackAsn1Definition(true);
    EXPECT_EQ(askedTitles().size(), 2);
    EXPECT_EQ(QuilletApplication::settings()->value(SuppressKey).toInt(), int(QMessageBox::Ok));
    editor->setTrackAsn1Definition(false);
    editor->setTrackAsn1Definition(true);
    EXPECT_EQ(askedTitles().size(), 2);
    // A later row change moves the cursor without bringing the file's tab forward.
    tabs()->activateEditor(editor);
    editor->treeView()->setCurrentIndex(row(editor, {0, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(text->textEdit()->textCursor().block().text().trimmed(),
                              QStringLiteral("Inner ::= SEQUENCE { x INTEGER, y INTEGER }"), 3000);
    EXPECT_EQ(tabs()->group(0)->currentWidget(), editor);
}

TEST_F(ValueCompareWindowTest, GoToDefinitionOpensTheFileOfAnotherModule) {
    ValueEditor* editor = openValues("left.ber");
    ASSERT_NE(editor, nullptr);
    editor->treeView()->setCurrentIndex(row(editor, {1, 2, 1}));
    ASSERT_NE(editor->action(10), nullptr);
    EXPECT_EQ(editor->action(10)->text(), QStringLiteral("Go to Definition"));
    editor->treeView()->setCurrentIndex(row(editor, {1, 3, 0}));
    editor->action(10)->trigger();
    auto* text = qobject_cast<TextEditor*>(window->findEditor(file("item.asn")->filePath().filePath()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(cursorLine(text), 4);
    EXPECT_EQ(tabs()->currentWidget(), text);
}

TEST_F(ValueCompareWindowTest, CompareToPairsTwoEncodingsOfOneType) {
    ValueEditor* left = openValues("left.ber");
    ASSERT_NE(left, nullptr);
    selectInPane(file("left.ber"));
    // Neither the file itself nor rel.ber (of Rel) is offered.
    QMenu* menu = window->compareToMenu(left);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("right.ber"));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(menu->actions().first()->isChecked());
    // The tab's context menu carries the switch and the menu (refilled: its entries are new).
    EXPECT_EQ(window->valueEditorActions(left),
              QList<QAction*>({window->action(TrackAsn1Definition), menu->menuAction()}));
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    auto* other = qobject_cast<ValueEditor*>(window->findEditor(file("right.ber")->filePath().filePath()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(left->buddy(), other);
    EXPECT_EQ(other->buddy(), left);
    // Both opened in one group: the second went into a new group to the right.
    EXPECT_EQ(tabs()->groupCount(), 2);
    EXPECT_EQ(tabs()->indexOfGroupContaining(left), 0);
    EXPECT_EQ(tabs()->indexOfGroupContaining(other), 1);
    EXPECT_EQ(tabs()->group(0)->currentWidget(), left);
    left->treeView()->setCurrentIndex(row(left, {1, 2, 1}));
    EXPECT_EQ(other->treeView()->currentIndex(), row(other, {1, 2, 1}));
    EXPECT_TRUE(left->model()->nodeFromIndex(row(left, {1, 2, 1}))->differsFromBuddy);
    QApplication::processEvents();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "value-editor-compare", &error)) << error.toStdString();

    // The menu shows the pairing; choosing the entry again unpairs.
    selectInPane(file("left.ber"));
    menu = window->compareToMenu(left);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions().first()->isChecked());
    EXPECT_EQ(window->comparedEncodingPath(), file("right.ber")->filePath().filePath());
    menu->actions().first()->trigger();
    EXPECT_FALSE(left->hasBuddy());
    EXPECT_FALSE(other->hasBuddy());

    // An encoding of another type is refused with a box.
    selectInPane(file("left.ber"));
    menu = window->compareToMenu(left);
    auto* rel = new QAction(QStringLiteral("rel.ber"), menu);
    rel->setCheckable(true);
    rel->setData(file("rel.ber")->filePath().filePath());
    menu->addAction(rel);
    rel->trigger();
    ASSERT_FALSE(PromptService::asked().isEmpty());
    EXPECT_EQ(PromptService::asked().last().text,
              QStringLiteral("The encodings have different PDU types and cannot be compared."));
    EXPECT_EQ(PromptService::asked().last().kind, PromptRecord::Critical);
    EXPECT_FALSE(left->hasBuddy());

    // A closed editor leaves its buddy, whose marks go. (Opening rel.ber selected it in the
    // project pane.)
    selectInPane(file("left.ber"));
    menu = window->compareToMenu(left);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    ASSERT_EQ(left->buddy(), other);
    ASSERT_TRUE(left->model()->nodeFromIndex(row(left, {1, 2, 1}))->differsFromBuddy);
    window->closeEditor(other);
    EXPECT_FALSE(left->hasBuddy());
    EXPECT_FALSE(left->model()->nodeFromIndex(row(left, {1, 2, 1}))->differsFromBuddy);
}

}  // namespace

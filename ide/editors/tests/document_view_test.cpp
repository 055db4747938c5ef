// The document view base, its notification bar, the view factory's choice of a view kind, the
// Find and Replace dialog and the text editor's context menu over the outline the compiler
// writes for a two-file project.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "ide/app/exception.h"
#include "ide/app/find_request_data.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/compiler_session.h"
#include "ide/editors/asn1_highlighter.h"
#include "ide/editors/document_view.h"
#include "ide/editors/find_dialog.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/tests/editor_test_support.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/text_folding.h"
#include "ide/editors/view_factory.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

namespace {

// A view that can copy when told so, to see the base's canEdit.
class CopyingView : public DocumentView {
public:
    CopyingView() : DocumentView(DocumentView::TextKind) {}
    bool canCopy() const override { return copy_; }
    bool copy_ = false;
};

class DocumentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = std::make_unique<editorTest::Application>();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
    }
    void TearDown() override {
        PromptService::clear();
        application.reset();
    }
    std::unique_ptr<editorTest::Application> application;
    QString folder;
};

TEST_F(DocumentViewTest, BaseBehaviour) {
    const QString path = folder + "/g.c";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    GeneratedFile generated(nullptr, path);
    TextDocument text(nullptr, folder + "/t.txt", 0);

    CopyingView view;
    QSignalSpy changed(&view, &DocumentView::changed);
    view.setModified(true);
    view.setModified(true);  // no change, no signal
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    view.load(&text);
    EXPECT_EQ(view.document(), &text);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("t.txt"));
    EXPECT_FALSE(view.isModified());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_EQ(view.kind(), int(DocumentView::TextKind));

    QString error = "unchanged";
    EXPECT_TRUE(view.save(error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(view.canSelectAll());
    EXPECT_FALSE(view.canUndo());
    EXPECT_FALSE(view.canRedo());
    EXPECT_FALSE(view.canPaste());
    FindRequestData request;
    request.findText = "x";
    EXPECT_FALSE(view.find(&request));

    // canEdit: can copy and the document is not read-only.
    EXPECT_FALSE(view.canEdit());
    view.copy_ = true;
    EXPECT_TRUE(view.canEdit());
    view.setDocument(&generated);
    EXPECT_FALSE(view.canEdit());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("t.txt"));  // setDocument only stores

    // reload loads the document again: the title follows and the modified flag goes.
    view.setModified(true);
    view.reload();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("g.c"));
    EXPECT_FALSE(view.isModified());

    QSignalSpy emitted(&view, &DocumentView::changed);
    QSignalSpy selection(&view, &DocumentView::documentSelectionChanged);
    view.emitChanged();
    view.emitSelectionChanged();
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_FALSE(emitted.at(0).at(0).toBool());
    EXPECT_EQ(selection.count(), 1);
}

TEST_F(DocumentViewTest, NotificationBarAboveTheContent) {
    DocumentViewWithNotificationBar view(DocumentView::HexKind);
    QLabel* content = new QLabel("content");
    view.setContentWidget(content);
    view.resize(400, 200);
    view.show();
    EXPECT_FALSE(view.notificationBar()->isVisible());
    EXPECT_EQ(content->parentWidget(), &view);

    // The receiver's slot: a visible widget's hide().
    QWidget receiver;
    receiver.show();
    view.notificationBar()->setText("The value violates its constraints.");
    QPushButton* button = view.notificationBar()->addButton("Details", &receiver, SLOT(hide()));
    QPushButton* plain = view.notificationBar()->addButton("Close");
    view.showNotificationBar();
    EXPECT_TRUE(view.notificationBar()->isVisible());
    EXPECT_EQ(view.notificationBar()->text(), QStringLiteral("The value violates its constraints."));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_FALSE(receiver.isVisible());
    QApplication::processEvents();
    EXPECT_LT(view.notificationBar()->geometry().bottom(), content->geometry().top());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&view, "notification-bar", &error)) << error.toStdString();
    view.hideNotificationBar();
    EXPECT_FALSE(view.notificationBar()->isVisible());
}

TEST_F(DocumentViewTest, ViewFactoryKinds) {
    ViewFactory factory;
    Asn1File asn1(nullptr, folder + "/a.asn");
    TextDocument text(nullptr, folder + "/t.txt", 0);
    UserFile user(nullptr, folder + "/u.bin");
    user.setContentFlags(Document::BinaryContent);
    EncodingFile textEncoding(nullptr, folder + "/e.xml", 2, 5, "PDU", QByteArray(), {}, {});
    Document flagOne(nullptr, folder + "/b.ber", 1, 0);

    struct Case {
        const Document* document;
        int kind;
    };
    const Case cases[] = {{&asn1, 1}, {&text, 1}, {&user, 0}, {&textEncoding, 2}, {&flagOne, 2}, {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(factory.defaultKind(c.document), c.kind) << (c.document ? c.document->fileName().toStdString() : "-");

    std::unique_ptr<DocumentView> view(factory.createView(&asn1, 0));
    ASSERT_NE(dynamic_cast<TextEditor*>(view.get()), nullptr);
    EXPECT_EQ(view->kind(), 1);
    EXPECT_EQ(view->parentWidget(), nullptr);
    view.reset(factory.createView(&textEncoding, 1));  // a text view of an encoding when asked for
    EXPECT_NE(dynamic_cast<TextEditor*>(view.get()), nullptr);
    EXPECT_EQ(factory.createView(&asn1, 7), nullptr);

    // Kind 2 is the value editor, kind 3 the hex editor.
    view.reset(factory.createView(&textEncoding, 2));
    ASSERT_NE(dynamic_cast<ValueEditor*>(view.get()), nullptr);
    EXPECT_EQ(view->kind(), 2);
    EXPECT_EQ(view->viewName(), QStringLiteral("Value Editor"));
    view.reset(factory.createView(&flagOne, 3));
    ASSERT_NE(dynamic_cast<HexEditor*>(view.get()), nullptr);
    EXPECT_EQ(view->kind(), 3);
    EXPECT_EQ(factory.factory(3)->acceptedContentFlags(), 1);
    view.reset(factory.createView(&textEncoding, 0));  // kind 0 of an encoding: the value editor
    EXPECT_NE(dynamic_cast<ValueEditor*>(view.get()), nullptr);
}

TEST_F(DocumentViewTest, FindDialogRequestsAndPlacement) {
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    FindDialog dialog(&owner);
    QList<FindRequestData> requests;
    QObject::connect(&dialog, &FindDialog::find, [&requests](FindRequestData* request) {
        requests << *request;
        delete request;
    });
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());  // nothing to find yet

    dialog.findTextBox()->setEditText("Count");
    dialog.replaceTextBox()->setEditText("Number");
    dialog.caseSensitiveBox()->setChecked(true);
    dialog.searchUpBox()->setChecked(true);
    QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.replaceButton(), Qt::LeftButton);
    dialog.wholeWordsBox()->setChecked(true);
    QTest::mouseClick(dialog.replaceAllButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].kind, FindRequestData::Find);
    EXPECT_EQ(requests[1].kind, FindRequestData::Replace);
    EXPECT_EQ(requests[2].kind, FindRequestData::ReplaceAll);
    for (const FindRequestData& request : requests) {
        EXPECT_EQ(request.findText, QStringLiteral("Count"));
        EXPECT_EQ(request.replacementText, QStringLiteral("Number"));
        EXPECT_TRUE(request.caseSensitive);
        EXPECT_TRUE(request.searchUp);
    }
    EXPECT_FALSE(requests[1].wholeWords);
    EXPECT_TRUE(requests[2].wholeWords);
    // The text searched for is remembered once.
    EXPECT_EQ(dialog.findTextBox()->count(), 1);
    EXPECT_EQ(dialog.findTextBox()->itemText(0), QStringLiteral("Count"));

    dialog.setReplaceEnabled(false);
    EXPECT_FALSE(dialog.replaceButton()->isEnabled());
    EXPECT_FALSE(dialog.replaceAllButton()->isEnabled());
    EXPECT_FALSE(dialog.replaceTextBox()->isEnabled());
    EXPECT_TRUE(dialog.findNextButton()->isEnabled());
    dialog.setReplaceEnabled(true);
    EXPECT_TRUE(dialog.replaceAllButton()->isEnabled());

    // Out of the way of the found text: below it, or above it near the screen's bottom.
    dialog.move(300, 300);
    QApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    dialog.moveAwayFrom(QRect(0, 0, 50, 10));  // elsewhere: stays
    EXPECT_EQ(dialog.frameGeometry().topLeft(), frame.topLeft());
    const QRect found(frame.left() + 10, frame.top() + 5, 60, 14);
    dialog.moveAwayFrom(found);
    EXPECT_EQ(dialog.x(), frame.left());
    EXPECT_EQ(dialog.frameGeometry().top(), found.bottom() + 1 + 5);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    dialog.move(300, screenHeight - frame.height() - 2);
    QApplication::processEvents();
    const QRect low(dialog.frameGeometry().left() + 10, dialog.frameGeometry().top() + 20, 60, 14);
    dialog.moveAwayFrom(low);
    EXPECT_EQ(dialog.frameGeometry().bottom() + 1, low.top() - 5);
}

// The editor on a file of a compiled two-file project, its context menu naming what lies
// under the cursor.
class EditorNavigationTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
        QDir().mkpath(folder + "/tmp");
        for (const char* name : {"xref_a.asn", "xref_b.asn"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + name, folder + "/" + name));
        QDir::setCurrent(folder);
        project = std::make_unique<Asn1Project>(nullptr, folder + "/xref.qlproj", 1);
        a = new Asn1File(project.get(), folder + "/xref_a.asn");
        project->addProjectItem(a, true, false);
        b = new Asn1File(project.get(), folder + "/xref_b.asn");
        project->addProjectItem(b, true, false);
        project->prepareOutlinePrefix();
        const QString prefix = project->outlinePrefix();
        ASSERT_EQ(CompilerSession::compileOnce(
                      QStringLiteral("-zoutlineOnly -zoutlinePrefix \"%1\" xref_a.asn xref_b.asn").arg(prefix),
                      prefix + "-outline.err"),
                  0);
        ASSERT_TRUE(project->readOutline());
        editor = std::make_unique<TextEditor>();
        editor->load(b);
        editor->resize(600, 400);
        editor->show();
    }
    void TearDown() override {
        TextEditor::setNameLookup(TextEditor::NameLookup());
        editor.reset();
        project.reset();
        DocumentViewTest::TearDown();
    }
    // The viewport point of a character position.
    QPoint pointOf(int position) const {
        QTextCursor cursor(editor->textEdit()->document());
        cursor.setPosition(position);
        return editor->textEdit()->cursorRect(cursor).center();
    }
    int positionOf(const QString& text) const { return editor->textEdit()->toPlainText().indexOf(text); }
    static QAction* actionNamed(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    std::unique_ptr<Asn1Project> project;
    Asn1File* a = nullptr;
    Asn1File* b = nullptr;
    std::unique_ptr<TextEditor> editor;
};

TEST_F(EditorNavigationTest, ContextMenuHandsTheNameAndKeyToTheMainWindowsActions) {
    editorTest::FakeWindow window;
    std::unique_ptr<QMenu> menu(editor->createContextMenu(pointOf(positionOf("header Base") + 8)));
    // The click moved the cursor there.
    EXPECT_EQ(editor->textEdit()->textCursor().position(), positionOf("header Base") + 8);
    ASSERT_TRUE(menu->actions().contains(window.goToDefinition));
    ASSERT_TRUE(menu->actions().contains(window.findAllReferences));
    EXPECT_EQ(window.goToDefinition->data().toStringList(), QStringList({"Base", "1.1.2"}));
    EXPECT_EQ(window.findAllReferences->data().toStringList(), QStringList({"Base", "1.1.2"}));
    // The edit commands come first.
    EXPECT_LT(menu->actions().indexOf(actionNamed(menu.get(), QStringLiteral("&Copy"))),
              menu->actions().indexOf(window.goToDefinition));

    // The module named in IMPORTS.
    menu.reset(editor->createContextMenu(pointOf(positionOf("Xref-A;") + 2)));
    EXPECT_EQ(window.goToDefinition->data().toStringList(), QStringList({"Xref-A", "1.1"}));

    // A look-up installed by the main window answers instead of the file's outline.
    TextEditor::setNameLookup([](TextEditor*, int position, QByteArray* key) {
        *key = "9.9";
        return QStringLiteral("at %1").arg(position);
    });
    menu.reset(editor->createContextMenu(pointOf(3)));
    EXPECT_EQ(window.goToDefinition->data().toStringList(), QStringList({"at 3", "9.9"}));
}

TEST_F(EditorNavigationTest, OwnActionsWithoutMainWindow) {
    QSignalSpy definition(editor.get(), &TextEditor::goToDefinitionRequested);
    QSignalSpy references(editor.get(), &TextEditor::findAllReferencesRequested);
    std::unique_ptr<QMenu> menu(editor->createContextMenu(pointOf(positionOf("size Count") + 6)));
    QAction* goTo = actionNamed(menu.get(), QStringLiteral("Go to Definition"));
    QAction* find = actionNamed(menu.get(), QStringLiteral("Find All References"));
    ASSERT_NE(goTo, nullptr);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(goTo->isEnabled());
    goTo->trigger();
    find->trigger();
    ASSERT_EQ(definition.count(), 1);
    EXPECT_EQ(definition.at(0).at(0).toString(), QStringLiteral("Count"));
    EXPECT_EQ(definition.at(0).at(1).toByteArray(), QByteArray("1.1.1"));
    ASSERT_EQ(references.count(), 1);
    // The request is used once: a second trigger without a new menu asks nothing.
    goTo->trigger();
    EXPECT_EQ(definition.count(), 1);

    // Nothing under the cursor (a blank before the module's end): the actions are disabled.
    menu.reset(editor->createContextMenu(pointOf(editor->textEdit()->toPlainText().size())));
    goTo = actionNamed(menu.get(), QStringLiteral("Go to Definition"));
    ASSERT_NE(goTo, nullptr);
    EXPECT_FALSE(goTo->isEnabled());
}

TEST_F(EditorNavigationTest, Screenshot) {
    // The editor with an edit and the Find and Replace dialog beside it.
    QWidget frame;
    QVBoxLayout* layout = new QVBoxLayout(&frame);
    editor->setParent(&frame);
    layout->addWidget(editor.get());
    frame.resize(640, 420);
    frame.show();
    editor->goToLine(5, 4, false, 4);
    editor->textEdit()->textCursor().insertText("Size");
    editor->selectRange(positionOf("Base"), 4);
    QApplication::processEvents();
    // The edited line, the name selected in view, the notation and the outline's names in
    // their colours, and a fold box on the module's and on Message's first line.
    QTextDocument* text = editor->textEdit()->document();
    EXPECT_EQ(text->findBlockByNumber(4).text(), QString("    Size Count,"));
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editor->textEdit()->textCursor().selectedText(), QString("Base"));
    EXPECT_TRUE(editor->textEdit()->viewport()->rect().contains(editor->textEdit()->cursorRect()));
    const struct {
        const char* needle;
        Asn1Highlighter::Category category;
    } shown[] = {{"DEFINITIONS", Asn1Highlighter::Keyword},  {"Message ::=", Asn1Highlighter::TypeReference},
                 {"Count,", Asn1Highlighter::TypeReference}, {"limit Count", Asn1Highlighter::ValueReference},
                 {"7\n", Asn1Highlighter::Number},          {"header Base", Asn1Highlighter::Plain}};
    for (const auto& expected : shown)
        EXPECT_EQ(editorTest::categoryAt(text, positionOf(expected.needle)), expected.category) << expected.needle;
    EXPECT_TRUE(editor->editorEdit()->foldMargin()->isVisible());
    ASSERT_EQ(editor->folding()->count(), 2);
    EXPECT_FALSE(editor->folding()->regionsStartingAt(text->findBlockByNumber(0)).isEmpty());
    EXPECT_FALSE(editor->folding()->regionsStartingAt(text->findBlockByNumber(2)).isEmpty());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&frame, "text-editor", &error)) << error.toStdString();
    // The dialog with the text to find in its box, its options off and its buttons usable.
    FindDialog dialog(&frame);
    dialog.findTextBox()->setEditText("Count");
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QString("Find and Replace"));
    EXPECT_EQ(dialog.findTextBox()->currentText(), QString("Count"));
    for (QCheckBox* option : {dialog.caseSensitiveBox(), dialog.wholeWordsBox(), dialog.searchUpBox()}) {
        EXPECT_TRUE(option->isVisible());
        EXPECT_FALSE(option->isChecked());
    }
    for (QPushButton* button : {dialog.findNextButton(), dialog.replaceButton(), dialog.replaceAllButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(dialog.rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_TRUE(dialog.findNextButton()->isEnabled());
    EXPECT_TRUE(quilletTest::saveScreenshot(&dialog, "find-dialog", &error)) << error.toStdString();
    editor->setParent(nullptr);
}

}  // namespace

// The PDU pane in the main window over testdata/ide/pdu_pane (ModA in a.asn with Msg, Ping and
// the values msg1, msg2; ModB in b.asn with Wrapper, Flag and the value yes; every module a root
// module): filled after a compile, its double clicks starting Copy and Edit and Go to Definition,
// its printing and test commands writing to the Trace pane, Save As of a value reference, and
// the warnings of commands without a selection. The window is kept as a screenshot.
#include <memory>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

class PduPaneWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        root = QDir::cleanPath(quilletTest::testFolder());
        QDir(root).mkpath("tmp");
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = int(words.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        folder = root + "/pdu_pane";
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/pdu_pane"));
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), folder + "/" + name);
            QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        window = std::make_unique<MainWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->openProject(folder + "/P.qlproj", QString(), true);
        ASSERT_EQ(window->openProjects().size(), 1);
        project = window->openProjects().first();
        pane = window->pduPane();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override {
        DocumentDialogs::install(nullptr);
        window.reset();
        application.reset();
        PromptService::clear();
    }

    void compile() {
        window->action(Compile)->trigger();
        ASSERT_TRUE(project->isCompiled());
    }
    TreeModel* model() const { return qobject_cast<TreeModel*>(pane->model()); }
    QStringList topTexts() const {
        QStringList texts;
        for (TreeItem* item : model()->rootItem()->children())
            texts << item->text(0);
        return texts;
    }
    TreeItem* item(const QString& parent, const QString& text) const {
        TreeItem* group = model()->rootItem();
        if (!parent.isEmpty()) {
            group = nullptr;
            for (TreeItem* top : model()->rootItem()->children())
                if (top->text(0) == parent)
                    group = top;
        }
        if (group == nullptr)
            return nullptr;
        for (TreeItem* child : group->children())
            if (child->text(0) == text)
                return child;
        return nullptr;
    }
    void select(TreeItem* target) {
        ASSERT_NE(target, nullptr);
        pane->selectionModel()->select(model()->indexOf(target), QItemSelectionModel::ClearAndSelect);
    }
    void doubleClick(TreeItem* target) {
        ASSERT_NE(target, nullptr);
        pane->expandAll();
        QCoreApplication::processEvents();
        const QRect rect = pane->visualRect(model()->indexOf(target));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    QStringList diagnostics() const {
        return messageLines(window->diagnosticView(project));
    }
    QString trace() const {
        auto* view = qobject_cast<QPlainTextEdit*>(window->traceStack()->currentWidget());
        return view != nullptr ? view->toPlainText() : QString();
    }
    QList<ValueEditor*> valueEditors() const {
        QList<ValueEditor*> list;
        for (DocumentView* view : window->editors())
            if (auto* editor = qobject_cast<ValueEditor*>(view))
                list << editor;
        return list;
    }

    QString root;
    QString folder;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
    Asn1Project* project = nullptr;
    PduTreePane* pane = nullptr;
};

TEST_F(PduPaneWindowTest, ACompileFillsThePaneOfTheActiveProject) {
    EXPECT_EQ(pane->project(), project);
    EXPECT_TRUE(topTexts().isEmpty());  // nothing compiled yet
    compile();
    EXPECT_EQ(topTexts(), QStringList({"Flag", "Msg", "Ping", "Wrapper"}));
    ASSERT_NE(item("Msg", "msg1"), nullptr);
    EXPECT_EQ(item("Msg", "msg1")->toolTip().section('\n', 0, 2),
              QStringLiteral("msg1\nPDU type: Msg\nModule: ModA"));
    EXPECT_EQ(item("", "Flag")->toolTip(), "Flag\nModule: ModB\nFile: " + folder + "/b.asn");

    // The picture: the pane with both PDUs' values shown.
    pane->expandAll();
    select(item("Msg", "msg1"));
    QCoreApplication::processEvents();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), QStringLiteral("pdu-pane"), &error)) << error.toStdString();

    // Closing the project empties the pane.
    ASSERT_TRUE(window->closeProject(project));
    EXPECT_EQ(pane->project(), nullptr);
    EXPECT_TRUE(topTexts().isEmpty());
}

TEST_F(PduPaneWindowTest, DoubleClicksCopyAndEditAValueAndGoToAPduDefinition) {
    compile();
    const int opened = project->openedDocuments().size();
    doubleClick(item("Msg", "msg1"));
    QCoreApplication::processEvents();
    const QList<ValueEditor*> editors = valueEditors();
    ASSERT_EQ(editors.size(), 1) << diagnostics().join('\n').toStdString();
    auto* copy = qobject_cast<EncodingFile*>(editors.first()->document());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pduName(), QStringLiteral("Msg"));
    EXPECT_EQ(copy->fileName(), QStringLiteral("msg1.ber"));
    EXPECT_EQ(project->openedDocuments().size(), opened + 1);  // opened, not a member
    EXPECT_FALSE(project->encodingFiles().contains(copy));
    ASSERT_EQ(copy->heldMessages().size(), 1);

    // Ping lists no values: its definition, line 5 of a.asn, comes up.
    doubleClick(item("", "Ping"));
    QCoreApplication::processEvents();
    TextEditor* text = nullptr;
    for (DocumentView* view : window->editors())
        if (auto* editor = qobject_cast<TextEditor*>(view))
            text = editor;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->document()->filePath().absoluteFilePath(), folder + "/a.asn");
    EXPECT_EQ(text->cursorLine(), 5);
    // Msg has values: a double click only opens or closes it.
    const int views = window->editors().size();
    doubleClick(item("", "Msg"));
    EXPECT_EQ(window->editors().size(), views);
}

TEST_F(PduPaneWindowTest, PrintsAndTestsTheSelectionIntoTheTrace) {
    compile();
    select(item("", "Flag"));
    window->action(PduTreePrintType)->trigger();
    QString text = trace();
    EXPECT_TRUE(text.contains(QStringLiteral("Printing ASN.1 type notation..."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Flag ::= BOOLEAN"))) << text.toStdString();

    select(item("Msg", "msg1"));
    window->action(PduTreePrintValue)->trigger();
    text = trace();
    EXPECT_TRUE(text.contains(QStringLiteral("Printing ASN.1 value notation..."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("msg1"))) << text.toStdString();

    window->action(PduTreeTestValue)->trigger();
    text = trace();
    EXPECT_TRUE(text.contains(QStringLiteral("Running Encoder test for valuereference 'msg1' for PDU 'Msg':")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("'msg2'")));
}

TEST_F(PduPaneWindowTest, SaveAsWritesTheSelectedValue) {
    compile();
    select(item("Msg", "msg1"));
    pane->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(pane); }, 3000));
    window->updateActionsAvailability();
    EXPECT_EQ(window->action(SaveAs)->text(), QStringLiteral("Save msg1 As..."));
    EXPECT_TRUE(window->action(SaveAs)->isEnabled());
    DocumentDialogs::install(nullptr);
    PromptService::queueAnswer(folder + "/msg1.ber");
    window->action(SaveAs)->trigger();
    // { a 1, b TRUE } with the universal tags of ModA's explicit tagging (X.690 8.9, 8.3, 8.2),
    // the SEQUENCE in the indefinite form that the project's BER writes (8.1.3.6, ended by the
    // end-of-contents octets 00 00): 30 80 | 02 01 01 | 01 01 FF | 00 00.
    QFile written(folder + "/msg1.ber");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << diagnostics().join('\n').toStdString();
    EXPECT_EQ(written.readAll().toHex(' '), QByteArray("30 80 02 01 01 01 01 ff 00 00"));
}

TEST_F(PduPaneWindowTest, CommandsWithoutASelectionSayWhatIsMissing) {
    compile();
    pane->selectionModel()->clearSelection();
    struct Case {
        int action;
        const char* line;
    };
    const Case cases[] = {
        {PduTreeCopyAndEditValue, "WARNING: P: The PDU information is not available."},
        {PduTreeCreateValue, "ERROR: P: PDU information is unavailable for value creation."},
        {PduTreeTestValue, "WARNING: P: Failed to determine the PDU value!"},
        {PduTreePrintType, "WARNING: P: Failed to determine the PDU name!"},
    };
    for (const Case& c : cases) {
        const int before = diagnostics().size();
        window->action(c.action)->trigger();
        EXPECT_EQ(diagnostics().mid(before), QStringList{QString::fromLatin1(c.line)});
    }
    // Copy and Edit of a PDU type has a type but no value name.
    select(item("", "Ping"));
    const int before = diagnostics().size();
    window->action(PduTreeCopyAndEditValue)->trigger();
    EXPECT_EQ(diagnostics().mid(before), QStringList{"WARNING: P: The value information is not available."});
    // Create Value makes a new value of the selected PDU type.
    window->action(PduTreeCreateValue)->trigger();
    ASSERT_EQ(valueEditors().size(), 1);
    EXPECT_EQ(qobject_cast<EncodingFile*>(valueEditors().first()->document())->pduName(), QStringLiteral("Ping"));
    // Go to Definition without a selection finds nothing.
    pane->selectionModel()->clearSelection();
    window->action(PduTreeGoToDefinition)->trigger();
    EXPECT_EQ(window->currentStatusMessage(), QStringLiteral("The definition is not found"));
}

// Create Value twice on one type of a project whose rule has a four-letter extension: the second
// value is numbered before the extension, and Save offers that name.
TEST_F(PduPaneWindowTest, ASecondCreatedValueIsNumberedBeforeItsExtension) {
    QFile file(folder + "/U.qlproj");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
               "<Asn1Files><File name=\"a.asn\"/><File name=\"b.asn\"/></Asn1Files>\n"
               "<Settings><Setting name=\"-uper\"/><Setting name=\"-root\" present=\"true\"/></Settings>\n"
               "</VyrGuiProject>\n");
    file.close();
    window->openProject(folder + "/U.qlproj", QString(), true);
    project = window->activeProject();
    ASSERT_EQ(project->projectName(), QString("U"));
    compile();
    select(item("", "Ping"));
    window->action(PduTreeCreateValue)->trigger();
    window->action(PduTreeCreateValue)->trigger();
    QStringList names;
    for (ValueEditor* editor : valueEditors())
        names << editor->document()->fileName();
    names.sort();
    EXPECT_EQ(names, QStringList({"Ping.uper", "Ping1.uper"}));

    PromptService::clear();
    PromptService::queueAnswer(QString());  // the save-file choice is cancelled
    window->action(Save)->trigger();
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().kind, PromptRecord::SaveFile);
    EXPECT_EQ(QFileInfo(asked.last().directory).fileName().toStdString(), "Ping1.uper");
}

}  // namespace

namespace {

// A value the run-time cannot make is reported, and the window stays: Create Value of a type
// with an open type that no object set constrains, so there is no type to start its value from.
TEST_F(PduPaneWindowTest, CreateValueThatTheRunTimeRefusesIsReported) {
    QFile syntax(folder + "/open.asn");
    ASSERT_TRUE(syntax.open(QIODevice::WriteOnly));
    syntax.write("Open DEFINITIONS ::= BEGIN\n"
                 "Named ::= SEQUENCE { other INSTANCE OF TYPE-IDENTIFIER }\n"
                 "END\n");
    syntax.close();
    QFile file(folder + "/O.qlproj");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
               "    <Asn1Files>\n        <File name=\"open.asn\"/>\n    </Asn1Files>\n"
               "    <Settings>\n        <Setting name=\"-der\"/>\n    </Settings>\n</VyrGuiProject>\n");
    file.close();
    window->openProject(folder + "/O.qlproj", QString(), true);
    ASSERT_EQ(window->openProjects().size(), 2);
    project = window->activeProject();
    ASSERT_EQ(project->projectName(), QStringLiteral("O"));
    compile();
    select(item("", "Named"));
    const int before = diagnostics().size();
    window->action(PduTreeCreateValue)->trigger();
    // The two lines of the message stay one entry of the view, split by a line separator.
    const QString expected = QStringLiteral("ERROR: O: Failed to create a value of the 'Named' type.") + QChar(0x2028) +
                             QStringLiteral("IA023E: Invalid input value notation.");
    EXPECT_EQ(diagnostics().mid(before), QStringList{expected});
    EXPECT_TRUE(valueEditors().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

}  // namespace

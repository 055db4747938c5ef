// The main window's Add File, Properties and New Encoding commands over the fixture project of
// testdata/ide/wizards/encodings: the add-file dialog's files become documents of the project,
// changed properties reach the selected encoding file, and a new encoding opens in the editor
// its dialog names, or, refused by the value editor this build lacks, in the hex editor.
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/trace_view.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/add_encoding_file_dialog.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/project_pane.h"

namespace {

class AddFileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
        root = quilletTest::testFolder();
        QDir(root).mkpath("tmp");
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = int(words.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        folder = root + "/encodings";
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/wizards/encodings"));
        for (const QString& name : source.entryList(QDir::Files)) QFile::copy(source.filePath(name), folder + "/" + name);
        window = std::make_unique<MainWindow>();
        window->show();
        window->openProject(folder + "/encodings.qlproj", QString(), true);
        ASSERT_EQ(window->openProjects().size(), 1);
        project = window->openProjects().first();
        // Compiled, so that the dialogs offer the PDU types.
        ASSERT_TRUE(project->compile(false, false));
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    void selectEncoding(const QString& name) {
        TreeModel* model = window->projectTreeModel();
        TreeItem* encodings = model->rootItem()->child(0)->child(1);
        ASSERT_NE(encodings, nullptr);
        for (TreeItem* item : encodings->children()) {
            if (item->text(0) == name) {
                window->projectPane()->selectionModel()->select(
                    model->indexOf(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        FAIL() << "no item " << name.toStdString();
    }
    // Runs `inside` in the next modal dialog, which it closes.
    template <typename Dialog>
    void whenShown(const std::function<void(Dialog*)>& inside) {
        QTimer::singleShot(0, [inside] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inside(dialog);
        });
    }

    QString root;
    QString folder;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
    Asn1Project* project = nullptr;
};

TEST_F(AddFileWindowTest, AddFileMakesDocumentsOfTheChosenKind) {
    const int asn1 = project->asn1Files().size();
    const int encodings = project->encodingFiles().size();
    // An ASN.1 file: the dialog shows the type it found and is accepted.
    PromptService::queueAnswer(folder + "/more.asn");
    whenShown<AddFileDialog>([](AddFileDialog* dialog) { dialog->accept(); });
    window->action(AddFile)->trigger();
    EXPECT_EQ(project->asn1Files().size(), asn1 + 1);
    // An encoding with its PDU, rule and the CDR preset of its framing.
    PromptService::queueAnswer(folder + "/cdr.ber");
    whenShown<AddFileDialog>([](AddFileDialog* dialog) {
        dialog->widget<QComboBox>("pduTypeComboBox")->setCurrentText("Msg");
        dialog->accept();
    });
    window->action(AddFile)->trigger();
    ASSERT_EQ(project->encodingFiles().size(), encodings + 1);
    auto* added = qobject_cast<EncodingFile*>(project->encodingFiles().last());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->pduName(), "Msg");
    EXPECT_EQ(added->rule(), int(RuleBer));
    EXPECT_EQ(added->contentFlags(), 1);
    EXPECT_EQ(added->encodingFileOptions().recordOffset, 4u);
    EXPECT_EQ(added->encodingFileOptions().offset, 50u);
    EXPECT_EQ(added->encodingFileOptions().owner, added);
    EXPECT_TRUE(project->isModified());
}

// A file spelled ".asn1" is added as what it holds: value notation becomes an encoding of that
// rule, whether the Encodings folder or the project is selected; a module is an ASN.1 file.
TEST_F(AddFileWindowTest, AnAsn1FileIsAddedAsWhatItHolds) {
    const struct Case {
        const char* name;
        const char* text;
        bool encodingsFolder;  // the Encodings folder is selected, else the project
        bool module;           // an ASN.1 file is expected, else a value-notation encoding
    } cases[] = {
        {"value.asn1", "v Msg ::= { a 3, b TRUE, c { 1, 2 } }\n", true, false},
        {"message.asn1", "-- A module's words in a comment: M DEFINITIONS ::= BEGIN\nv Msg ::= { a 4 }\n", false,
         false},
        {"module.asn1", "-- more types\nMore DEFINITIONS AUTOMATIC TAGS ::=\nBEGIN\nN ::= INTEGER\nEND\n", false, true},
    };
    TreeModel* model = window->projectTreeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        TreeItem* projectItem = model->rootItem()->child(0);
        TreeItem* selected = c.encodingsFolder ? projectItem->child(1) : projectItem;
        window->projectPane()->selectionModel()->setCurrentIndex(model->indexOf(selected),
                                                                 QItemSelectionModel::ClearAndSelect);
        window->projectPane()->setFocus();
        PromptService::queueAnswer(path);
        QString proposed;
        whenShown<AddFileDialog>([&proposed, &c](AddFileDialog* dialog) {
            proposed = dialog->widget<QComboBox>("encodingRuleComboBox")->currentText();
            if (!c.module) dialog->widget<QComboBox>("pduTypeComboBox")->setCurrentText("Msg");
            dialog->accept();
        });
        window->action(AddFile)->trigger();
        Document* added = project->findDocument(path, false, false);
        ASSERT_NE(added, nullptr);
        if (c.module) {
            EXPECT_NE(qobject_cast<Asn1File*>(added), nullptr);
            continue;
        }
        EXPECT_EQ(proposed.toStdString(), "ASN.1 Value Notation");
        auto* encoding = qobject_cast<EncodingFile*>(added);
        ASSERT_NE(encoding, nullptr);
        EXPECT_EQ(encoding->rule(), int(RuleValueNotation));
    }
}

TEST_F(AddFileWindowTest, PropertiesChangeTheSelectedEncodingFile) {
    selectEncoding("msg.ber");
    auto* file = qobject_cast<EncodingFile*>(project->encodingFiles().first());
    ASSERT_NE(file, nullptr);
    whenShown<AddFileDialog>([](AddFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Properties");
        dialog->widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(2);
        dialog->accept();
    });
    window->action(DocumentProperties)->trigger();
    EXPECT_EQ(file->encodingFileOptions().numberOfRecordToDecode, 2u);
}

TEST_F(AddFileWindowTest, NewEncodingOpensInTheEditorItsComboNames) {
    // Msg { 3, TRUE, { 1, 2 } } in BER (X.690 8.3, 8.2, 8.9): 30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02.
    struct Case {
        const char* rule;
        const char* editor;
        const char* pasted;  // null: the initial value
        int kind;
        const char* fileName;
    } cases[] = {
        {"BER", "Hex Editor", "30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02", DocumentView::HexKind, "Msg1.ber"},  // msg.ber is in the project
        {"XER", "Text Editor", "<Msg><a>3</a></Msg>", DocumentView::TextKind, "Msg.xer"},
    };
    for (const Case& c : cases) {
        const int encodings = project->encodingFiles().size();
        bool shown = false;
        whenShown<AddEncodingFileDialog>([&shown, &c](AddEncodingFileDialog* dialog) {
            shown = true;
            dialog->findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
            dialog->findChild<QComboBox*>("encodingRuleComboBox")->setCurrentText(c.rule);
            if (c.pasted != nullptr) {
                dialog->findChild<QRadioButton*>("fromClipBoardRadioButton")->setChecked(true);
                dialog->findChild<QLineEdit*>("clipboardContentsLineEdit")->setText(c.pasted);
            }
            dialog->findChild<QComboBox*>("openInComboBox")->setCurrentText(c.editor);
            dialog->onCreate();
            EXPECT_FALSE(dialog->isVisible()) << c.rule;
            if (dialog->isVisible()) dialog->reject();
        });
        window->action(NewEncoding)->trigger();
        EXPECT_TRUE(shown);
        ASSERT_EQ(project->encodingFiles().size(), encodings + 1) << c.rule;
        // The new document is shown, unsaved, in a view of the chosen kind.
        DocumentView* view = window->currentEditor();
        ASSERT_NE(view, nullptr) << c.rule;
        ASSERT_NE(view->document(), nullptr);
        EXPECT_EQ(view->document()->fileName(), QString(c.fileName));
        EXPECT_EQ(view->kind(), c.kind) << c.rule;
        EXPECT_TRUE(view->isModified()) << c.rule;
        EXPECT_EQ(window->editors().value(view->document()), view);
        CentralTabWidget* tabs = window->centralTabWidget();
        TabGroup* group = tabs->group(tabs->indexOfGroupContaining(view));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->tabText(group->indexOf(view)), QString(c.fileName) + "*");
    }
}

TEST_F(AddFileWindowTest, NewEncodingForAnEditorOfNoFactoryIsNotAddedUnlessAnotherOpensIt) {
    // No value editor in this build: the dialog offers the hex editor; refused, nothing is
    // added and the dialog stays; accepted, the hex editor shows the new encoding.
    const char* answers[] = {"No", "Yes"};
    for (const char* answer : answers) {
        PromptService::clear();
        PromptService::queueAnswer(answer);
        const int encodings = project->encodingFiles().size();
        bool visible = false;
        whenShown<AddEncodingFileDialog>([&visible](AddEncodingFileDialog* dialog) {
            dialog->findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
            dialog->findChild<QComboBox*>("encodingRuleComboBox")->setCurrentText("BER");
            dialog->findChild<QComboBox*>("openInComboBox")->setCurrentText("Value Editor");
            dialog->onCreate();
            visible = dialog->isVisible();
            if (visible) dialog->reject();
        });
        window->action(NewEncoding)->trigger();
        bool offered = false;
        for (const PromptRecord& record : PromptService::asked())
            offered = offered || record.text == QStringLiteral("Failed to decode and open input data in the Value "
                                                               "Editor.  Open the data in the Hex Editor?");
        EXPECT_TRUE(offered) << answer;
        const bool accepted = QByteArray(answer) == "Yes";
        EXPECT_EQ(visible, !accepted) << answer;
        EXPECT_EQ(project->encodingFiles().size(), encodings + (accepted ? 1 : 0)) << answer;
        if (accepted) {
            ASSERT_NE(window->currentEditor(), nullptr);
            EXPECT_EQ(window->currentEditor()->kind(), int(DocumentView::HexKind));
            EXPECT_TRUE(window->currentEditor()->isModified());
        }
    }
}

// quillet started with the project and one of its encodings on the command line, as a user
// opens a message straight from a file manager: the project is the program's own then, so
// changed properties of the encoding do not mark it for saving, and Save As offers the file's
// full path (its folder, not the working directory's bare name).
class CommandLineEncodingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
        root = quilletTest::testFolder();
        QDir(root).mkpath("tmp");
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        folder = root + "/encodings";
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/wizards/encodings"));
        for (const QString& name : source.entryList(QDir::Files)) QFile::copy(source.filePath(name), folder + "/" + name);
        // The project with a working directory of its own, where Save As offers bare names.
        QDir().mkpath(folder + "/work");
        QFile file(folder + "/named.qlproj");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"1\">\n"
                   "<Asn1Files><File name=\"msg.asn\"/></Asn1Files>\n<EncodingFiles>"
                   "<File name=\"msg.ber\" rule=\"ber\" pdu=\"Msg\" contentFlags=\"1\"/></EncodingFiles>\n"
                   "<Settings><Setting name=\"-ber\"/><Setting name=\"Working Directory\" present=\"true\">work"
                   "</Setting></Settings>\n</VyrGuiProject>\n");
        file.close();
        words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit(),
                 (folder + "/named.qlproj").toLocal8Bit(), (folder + "/msg.ber").toLocal8Bit()};
        for (QByteArray& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = int(words.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        window = std::make_unique<MainWindow>();
        window->show();
        QApplication::setActiveWindow(window.get());
        QTest::qWait(300);  // the first show opens the named encoding
        ASSERT_EQ(window->openProjects().size(), 1);
        project = window->openProjects().first();
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    QString root;
    QString folder;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
    Asn1Project* project = nullptr;
};

TEST_F(CommandLineEncodingWindowTest, PropertiesLeaveTheProjectUnmodifiedAndSaveAsOffersTheFullPath) {
    auto* file = qobject_cast<EncodingFile*>(project->encodingFiles().first());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(project->workingDirectory().toStdString(), (folder + "/work").toStdString());
    DocumentView* view = window->currentEditor();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->document(), file);

    PromptService::queueAnswer(QString());  // the save-file choice is cancelled
    window->action(SaveAs)->trigger();
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().kind, PromptRecord::SaveFile);
    EXPECT_EQ(asked.last().directory.toStdString(), (folder + "/msg").toStdString());

    project->setModified(false, false);
    TreeModel* model = window->projectTreeModel();
    TreeItem* encodings = model->rootItem()->child(0)->child(1);
    ASSERT_NE(encodings, nullptr);
    window->projectPane()->selectionModel()->select(model->indexOf(encodings->child(0)),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->projectPane()->setFocus();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<AddFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(2);
        dialog->accept();
    });
    window->action(DocumentProperties)->trigger();
    EXPECT_EQ(file->encodingFileOptions().numberOfRecordToDecode, 2u);
    EXPECT_FALSE(project->isModified());
}

}  // namespace

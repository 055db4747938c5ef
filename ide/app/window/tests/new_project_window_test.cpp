// File > New Project... as a user runs it: the wizard driven with clicks and keys (a C project,
// a name, a folder of the test's own, BER checked, a standard chosen, a BER encoding added),
// Finish, and the project it wrote open in the project pane with the standard's ASN.1 files
// and the encoding, whose bytes decode under the standard's type.
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/new_project_wizard.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

class NewProjectWindowTest : public ::testing::Test {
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
        standards = copyTree(QStringLiteral("Asn1Standards"));
        setWizardAsn1StandardsDir(standards);
        window = std::make_unique<MainWindow>();
        window->show();
    }
    void TearDown() override {
        setWizardAsn1StandardsDir(QString());
        window.reset();
        application.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    // Copies testdata/ide/new_project/<name> (file or tree) into the test's folder.
    QString copyTree(const QString& name) {
        const QString source = QStringLiteral(TESTDATA_DIR "/ide/new_project/") + name;
        const QString target = root + "/" + name;
        if (QFileInfo(source).isFile()) {
            QFile::copy(source, target);
            return target;
        }
        QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString copy = target + path.mid(source.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(copy);
            else {
                QDir().mkpath(QFileInfo(copy).absolutePath());
                QFile::copy(path, copy);
            }
        }
        return target;
    }
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          QPoint(qMin(8, button->width() / 2), button->height() / 2));
    }
    static void clickRule(EncRulesListWidget* list, int rule) {
        const QRect box = list->visualItemRect(list->item(rule));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left() + 10, box.center().y()));
    }
    // Runs `drive` in the wizard once it is shown; a wizard that `drive` left open is cancelled.
    void whenWizardShown(const std::function<void(NewProjectWizard*)>& drive) {
        QTimer::singleShot(0, [drive] {
            auto* wizard = qobject_cast<NewProjectWizard*>(QApplication::activeModalWidget());
            if (wizard == nullptr) {
                ADD_FAILURE() << "no wizard";
                return;
            }
            drive(wizard);
            if (wizard->isVisible()) wizard->reject();
        });
    }
    // The texts of the project tree's items below the item, depth first.
    static void collectTexts(TreeItem* item, QStringList& texts) {
        for (int row = 0; row < item->childCount(); ++row) {
            texts << item->child(row)->text(0);
            collectTexts(item->child(row), texts);
        }
    }

    QString root;
    QString standards;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
};

TEST_F(NewProjectWindowTest, TheWizardCreatesAProjectThatOpensInTheProjectPane) {
    const QString location = root + "/projects";
    QDir().mkpath(location);
    const QString message = copyTree(QStringLiteral("msg.ber"));
    bool finished = false;
    whenWizardShown([&](NewProjectWizard* wizard) {
        const Ui::NewProjectWizard& ui = wizard->form();
        EXPECT_EQ(wizard->currentId(), ProjectTypePageId);
        click(ui.cProjectTypeRadioButton);
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), ProjectNamePageId);

        click(ui.asn1StandardsRadioButton);
        EXPECT_EQ(ui.nameLineEdit->text(), QStringLiteral("Protocol_V123"));
        ui.locationComboBox->lineEdit()->selectAll();
        QTest::keyClick(ui.locationComboBox->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(ui.locationComboBox->lineEdit(), location);
        ui.nameLineEdit->selectAll();
        QTest::keyClicks(ui.nameLineEdit, QStringLiteral("Messages"));
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), ProjectSettingsPageId);

        EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
        clickRule(wizard->encRulesList(), RuleBer);
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), Asn1FilesPageId);
        EXPECT_EQ(wizard->asn1FilesView()->paths(),
                  QStringList({standards + "/Protocol/V1.2.3/extra.asn", standards + "/Protocol/V1.2.3/proto.asn"}));

        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), EncFilesPageId);
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard - Step 5 of 6"));
        PromptService::queueAnswer(message);
        click(wizard->encFilesView()->button(WizardFileListView::AddButton));
        const QAbstractItemModel* rows = wizard->encFilesView()->model();
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("BER"));
        EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("Binary"));

        click(wizard->button(QWizard::FinishButton));
        finished = wizard->result() == QDialog::Accepted;
    });
    window->action(NewProject)->trigger();
    ASSERT_TRUE(finished);

    const QString path = location + "/Messages.qlproj";
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(window->openProjects().size(), 1);
    Asn1Project* project = window->openProjects().first();
    EXPECT_EQ(window->activeProject(), project);
    EXPECT_EQ(project->projectFilePath(), path);
    EXPECT_EQ(project->parent(), window.get());
    EXPECT_EQ(project->productType(), ProductC);
    EXPECT_EQ(application->settings()->newProjectType(), 1);
    QStringList asn1;
    for (const Document* document : project->asn1Files()) asn1 << document->filePath().fileName();
    EXPECT_EQ(asn1, QStringList({"extra.asn", "proto.asn"}));
    ASSERT_EQ(project->encodingFiles().size(), 1);
    auto* encoding = qobject_cast<EncodingFile*>(project->encodingFiles().first());
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->rule(), RuleBer);
    EXPECT_EQ(encoding->contentFlags(), 1);  // binary
    EXPECT_EQ(encoding->encodingFileOptions().offset, 0u);  // no CDR framing in front
    EXPECT_TRUE(project->embeddedCompilerOptions(false, false, QString()).contains(QStringLiteral("-ber")));

    QStringList texts;
    collectTexts(window->projectTreeModel()->rootItem(), texts);
    for (const char* name : {"extra.asn", "proto.asn", "msg.ber"})
        EXPECT_TRUE(texts.filter(QString::fromLatin1(name)).size() == 1) << name << " " << texts.join(',').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("Messages")).size() >= 1) << texts.join(',').toStdString();

    // The project file reads back the same.
    Asn1Project reread(nullptr, QString(), ProductNone);
    QString hint;
    ASSERT_TRUE(reread.load(path, hint));
    EXPECT_EQ(reread.asn1Files().size(), 2);
    ASSERT_EQ(reread.encodingFiles().size(), 1);
    EXPECT_EQ(qobject_cast<EncodingFile*>(reread.encodingFiles().first())->rule(), RuleBer);

    // The hand-made encoding (X.690: SEQUENCE 30 06, [0] 80 01 05, [1] 81 01 FF) decodes.
    encoding->setPduName(QStringLiteral("Msg"));
    ASSERT_TRUE(project->compile(false, false));
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(encoding->checkValues(values, rest)) << encoding->lastError().toStdString();
    ASSERT_EQ(values.size(), 1);
    RuntimeCoder coder(&project->runtimeSession());
    coder.encodingRule = RuleValueNotation;
    QString text;
    ASSERT_NE(values.first()->rootNode(), nullptr);
    coder.encodeToText(text, values.first()->rootNode());
    EXPECT_EQ(text.simplified(), QStringLiteral("{ id 5, ok TRUE }"));
    EXPECT_TRUE(rest.isEmpty());
    EncodingFile::releaseMessages(values);
}

// A project made by the wizard while another is open is the one the window works on next: it is
// selected in the project pane, and F7 compiles it.
TEST_F(NewProjectWindowTest, TheNewProjectIsSelectedAndF7CompilesIt) {
    const QString previous = root + "/previous";
    QDir().mkpath(previous);
    QFile spec(previous + "/p.asn");
    ASSERT_TRUE(spec.open(QIODevice::WriteOnly));
    spec.write("P DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
    spec.close();
    QFile file(previous + "/Previous.qlproj");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
               "<Asn1Files><File name=\"p.asn\"/></Asn1Files>\n<Settings><Setting name=\"-ber\"/></Settings>\n"
               "</VyrGuiProject>\n");
    file.close();
    window->openProject(previous + "/Previous.qlproj", QString(), true);
    ASSERT_EQ(window->openProjects().size(), 1);
    Asn1Project* old = window->activeProject();
    ASSERT_NE(old, nullptr);
    // The user works in the old project: one of its files is clicked in the pane.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ProjectPane* pane = window->projectPane();
    pane->expandAll();
    QCoreApplication::processEvents();
    auto* tree = static_cast<ProjectTreeModel*>(window->projectTreeModel());
    const QModelIndex fileIndex = tree->indexOf(tree->findDocumentItem(old->asn1Files().first()));
    ASSERT_TRUE(fileIndex.isValid());
    pane->scrollTo(fileIndex);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, pane->visualRect(fileIndex).center());
    ASSERT_EQ(pane->selectedDocuments().size(), 1);
    const QString location = root + "/projects";
    QDir().mkpath(location);
    const QString message = copyTree(QStringLiteral("msg.ber"));
    bool finished = false;
    whenWizardShown([&](NewProjectWizard* wizard) {
        const Ui::NewProjectWizard& ui = wizard->form();
        click(ui.pelorinProjectTypeRadioButton);
        click(wizard->button(QWizard::NextButton));
        click(ui.asn1StandardsRadioButton);
        ui.locationComboBox->lineEdit()->selectAll();
        QTest::keyClick(ui.locationComboBox->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(ui.locationComboBox->lineEdit(), location);
        ui.nameLineEdit->selectAll();
        QTest::keyClicks(ui.nameLineEdit, QStringLiteral("Fresh"));
        click(wizard->button(QWizard::NextButton));
        clickRule(wizard->encRulesList(), RuleBer);
        click(wizard->button(QWizard::NextButton));
        click(wizard->button(QWizard::NextButton));
        PromptService::queueAnswer(message);
        click(wizard->encFilesView()->button(WizardFileListView::AddButton));
        click(wizard->button(QWizard::FinishButton));
        finished = wizard->result() == QDialog::Accepted;
    });
    window->action(NewProject)->trigger();
    ASSERT_TRUE(finished);
    ASSERT_EQ(window->openProjects().size(), 2);
    EXPECT_EQ(window->openProjects().last()->encodingFiles().size(), 1);
    Asn1Project* fresh = window->openProjects().last();
    EXPECT_EQ(fresh->projectName(), QStringLiteral("Fresh"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->activeProject(), fresh);
    const QModelIndexList selected = window->projectPane()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(window->projectTreeModel()->itemFromIndex(selected.first())->text(0), QStringLiteral("Fresh"));

    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_TRUE(fresh->isCompiled());
    EXPECT_FALSE(old->isCompiled());
}

// Help shows the current page's topic; cancelled, the wizard leaves no project behind.
TEST_F(NewProjectWindowTest, HelpShowsThePageAndCancelOpensNothing) {
    window->helpClient()->setHelpFolder(root);  // no viewer starts
    QSignalSpy pages(window->helpClient(), &HelpClient::pageRequested);
    whenWizardShown([](NewProjectWizard* wizard) {
        click(wizard->button(QWizard::HelpButton));
        wizard->next();
        click(wizard->button(QWizard::HelpButton));
        click(wizard->button(QWizard::CancelButton));
    });
    window->action(NewProject)->trigger();
    EXPECT_TRUE(window->openProjects().isEmpty());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0).at(0).toString(), QStringLiteral("Dialogs.html#New_Project_Wizard_Type"));
    EXPECT_EQ(pages.at(1).at(0).toString(), QStringLiteral("Dialogs.html#New_Project_Wizard_Name"));
}

}  // namespace

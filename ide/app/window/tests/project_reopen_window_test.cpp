// A project's compiler options after it is reopened in a fresh main window, as the program
// starts with a project file or opens one with File > Open Project: every setting of the
// Project Settings dialog written to a project file gives the same compiler command line when
// read back; and the RRC specification made a project with the new-project wizard, -root set
// in Project > Settings, compiled, a message added, saved at exit and reopened still lists its
// PDUs (the contained types among them) and decodes the message.
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QTest>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/special_view.h"
#include "ide/app/window/dock_widget.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/app/window/tests/diagnostic_lines.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_session.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/new_project_wizard.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

class ProjectReopenWindowTest : public ::testing::Test {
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
        // An update check started by a window goes to a closed port of this machine.
        QuilletApplication::settings()->setValue("UpdateCheck/ServerUrl", "http://127.0.0.1:1");
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    // Presses a key in the active main window, as its menu shortcuts take it.
    static void press(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
    }
    // A fresh main window, as the program builds it at start-up with the projects of its
    // command line; the window before it is gone (and its settings dialog with it).
    MainWindow& start(const QStringList& projects = {}) {
        window.reset();
        MainWindowStart start;
        start.settings = QuilletApplication::settings();
        start.projectsToOpen = projects;
        window = std::make_unique<MainWindow>(start);
        return *window;
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QString readFileText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          QPoint(qMin(8, button->width() / 2), button->height() / 2));
    }
    // Runs `inside` in the next modal dialog of the class.
    template <typename Dialog>
    static void whenShown(const std::function<void(Dialog*)>& inside) {
        QTimer::singleShot(0, [inside] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            inside(dialog);
        });
    }

    QString root;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
};

// A value that switches a setting of the dialog on, in the shape of its kind.
QVariant onValue(const Setting& setting, const QString& folder) {
    switch (setting.kind()) {
        case 0: case 1: case 2: case 8: return true;
        case 7: return 5;
        case 3: return folder + "/out";
        case 6: case 10: return QStringLiteral("-extra");
        case 4: case 9: case 14: return QVariant::fromValue(BoolString(true, QStringLiteral("7")));
        case 5: return QVariant::fromValue(BoolString(true, folder + "/listing.txt"));
        case 11: return QVariant::fromValue(BoolInt(true, 3));
        case 12: return QVariant::fromValue(BoolBool(true, true));
        case 13: return QVariant::fromValue(RadioOptionalText{true, true, QStringLiteral("x")});
        case 15: return QVariant::fromValue(StrStrPair(folder + "/gen", QStringLiteral("pre")));
        case 16: return QVariant::fromValue(ComboOptionalText{1, true, QStringLiteral("x")});
        default: return QVariant();
    }
}

struct CommandLines {
    QString embedded;
    QString external;
};

CommandLines commandLinesOf(const Asn1Project& project) {
    return {project.embeddedCompilerOptions(false, false, QString()), project.externalCompilerOptions(false, QString())};
}

// Every setting that the dialog's tables hold for the product, switched on, written to a
// project file: a fresh program started with the file composes the command lines that the
// file gives when a fresh program's user opens it with File > Open Project.
TEST_F(ProjectReopenWindowTest, EveryOptionOfTheSettingsTableHoldsWhenTheProjectIsReopened) {
    const QString folder = root + "/every";
    QDir().mkpath(folder);
    writeFile(folder + "/m.asn", "M DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
    for (int product = ProductNone; product <= ProductCsharp; ++product) {
        const auto type = ProductType(product);
        SCOPED_TRACE(productName(type));
        const QString path = folder + QStringLiteral("/P%1.qlproj").arg(product);
        {
            MainWindow& w = start();
            ProjectSettingsDialog* dialog = w.projectSettingsDialog();
            Asn1Project project(nullptr, path, product);
            project.addProjectItem(new Asn1File(&project, folder + "/m.asn"), true, false);
            int count = 0;
            for (bool compiler : {false, true}) {
                const QHash<QString, Setting*>& table = compiler ? dialog->compSettings() : dialog->settings();
                for (Setting* own : table) {
                    if (!dialog->isOptionApplicable(own, type)) continue;
                    Setting* on = own->clone(onValue(*own, folder));
                    if (on == nullptr) continue;
                    (compiler ? project.compilerSettings() : project.settings()) << on;
                    ++count;
                }
            }
            ASSERT_GT(count, 40);
            QString message;
            ASSERT_TRUE(project.save(path, message)) << message.toStdString();
        }

        // A fresh program whose user opens the file with File > Open Project.
        QuilletApplication::settings()->setOpenedProjects({});
        MainWindow& opened = start();
        ASSERT_TRUE(opened.openProjects().isEmpty());
        PromptService::queueAnswer(path);
        opened.action(OpenProject)->trigger();
        ASSERT_EQ(opened.openProjects().size(), 1);
        const CommandLines chosen = commandLinesOf(*opened.openProjects().first());
        opened.closeProject(opened.openProjects().first());
        if (type == ProductNone) {
            for (const char* option : {"-root", "-warningMessages", "-uper", "-noConstraints", "-pedantic"})
                EXPECT_TRUE(chosen.embedded.contains(QLatin1String(option)))
                    << option << " in " << chosen.embedded.toStdString();
        } else {
            EXPECT_GT(chosen.external.count(QLatin1Char(' ')), 20) << chosen.external.toStdString();
        }

        // A fresh program started with the project file.
        QuilletApplication::settings()->setOpenedProjects({});
        MainWindow& started = start({path});
        ASSERT_EQ(started.openProjects().size(), 1);
        const CommandLines fromCommandLine = commandLinesOf(*started.openProjects().first());
        EXPECT_EQ(fromCommandLine.embedded.toStdString(), chosen.embedded.toStdString());
        EXPECT_EQ(fromCommandLine.external.toStdString(), chosen.external.toStdString());
        started.closeProject(started.openProjects().first());
    }
}

// The engineer's way with the RRC specification: File > New Project over it with BER and UPER,
// "Treat all modules as root modules" ticked in Project > Settings, F7, a UPER message added as
// BCCH-DL-SCH-Message, File > Exit saving the project; started again with the project file, F7
// lists the same 15 PDUs and the message decodes.
TEST_F(ProjectReopenWindowTest, TheRrcProjectKeepsItsRootModulesAndDecodesAfterReopening) {
    const QString spec = QDir::cleanPath(QStringLiteral(CORPUS_DIR "/../bench/rrc_8_6_0.asn"));
    if (!QFileInfo::exists(spec)) GTEST_SKIP() << "../shared/bench is absent: " << spec.toStdString();
    const QString folder = root + "/rrc";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(spec, folder + "/rrc_8_6_0.asn"));
    // The bench's SIB message (BCCH-DL-SCH-Message, unaligned PER).
    writeFile(folder + "/sib.uper",
              QByteArray::fromHex("04813fbe2a6412b2f33a242a8002029b298a7ff8240000110024e2080506c3c47692814100c000000b2"
                                  "3fd1080ca19828048d159e243a01a2023341234321248cf10a86a4c0448"));

    MainWindow& w = start();
    w.show();
    whenShown<NewProjectWizard>([&](NewProjectWizard* wizard) {
        const Ui::NewProjectWizard& ui = wizard->form();
        click(ui.pelorinProjectTypeRadioButton);
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), ProjectNamePageId);
        ui.locationComboBox->lineEdit()->selectAll();
        QTest::keyClick(ui.locationComboBox->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(ui.locationComboBox->lineEdit(), folder);
        ui.nameLineEdit->selectAll();
        QTest::keyClicks(ui.nameLineEdit, QStringLiteral("rrc"));
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), ProjectSettingsPageId);
        for (int rule : {RuleBer, RuleUper}) {
            const QRect box = wizard->encRulesList()->visualItemRect(wizard->encRulesList()->item(rule));
            QTest::mouseClick(wizard->encRulesList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(box.left() + 10, box.center().y()));
        }
        click(wizard->button(QWizard::NextButton));
        ASSERT_EQ(wizard->currentId(), Asn1FilesPageId);
        PromptService::queueAnswer(folder + "/rrc_8_6_0.asn");
        click(wizard->asn1FilesView()->button(WizardFileListView::AddButton));
        click(wizard->button(QWizard::FinishButton));
    });
    w.action(NewProject)->trigger();
    ASSERT_EQ(w.openProjects().size(), 1);
    Asn1Project* project = w.activeProject();
    ASSERT_NE(project, nullptr);
    const QString path = project->projectFilePath();

    // Project > Settings (Alt+F7), page PDUs: "Treat all modules as root modules"; OK.
    press(w, Qt::Key_F7, Qt::AltModifier);
    ProjectSettingsDialog* dialog = w.projectSettingsDialog();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->selectPage(QStringLiteral("PDUs")));
    auto* rootBox = dialog->findChild<QCheckBox*>(QStringLiteral("rootCheckBox"));
    ASSERT_NE(rootBox, nullptr);
    QTest::mouseClick(rootBox, Qt::LeftButton);
    ASSERT_TRUE(rootBox->isChecked());
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    press(w, Qt::Key_F7);
    ASSERT_TRUE(project->isCompiled());
    QStringList lines = messageLines(w.diagnosticView(project));
    EXPECT_TRUE(lines.contains("rrc: Compilation summary: The project rrc includes 15 PDUs and 0 ASN.1 values."))
        << lines.join('\n').toStdString();

    // Project > Add File: the message, as BCCH-DL-SCH-Message under unaligned PER; the PDU list
    // of the dialog names the contained types too.
    QStringList offered;
    PromptService::queueAnswer(folder + "/sib.uper");
    whenShown<AddFileDialog>([&](AddFileDialog* add) {
        auto* pdus = add->widget<QComboBox>("pduTypeComboBox");
        for (int i = 0; i < pdus->count(); ++i) offered << pdus->itemText(i);
        pdus->setCurrentText(QStringLiteral("BCCH-DL-SCH-Message"));
        auto* rules = add->widget<QComboBox>("encodingRuleComboBox");
        const int uper = rules->findText(QStringLiteral("Unaligned PER"), Qt::MatchContains);
        ASSERT_GE(uper, 0);
        rules->setCurrentIndex(uper);
        add->accept();
    });
    w.action(AddFile)->trigger();
    EXPECT_TRUE(offered.contains("DL-DCCH-Message")) << offered.join(',').toStdString();
    EXPECT_TRUE(offered.contains("UECapabilityInformation")) << offered.join(',').toStdString();
    ASSERT_EQ(project->encodingFiles().size(), 1);
    EXPECT_EQ(qobject_cast<EncodingFile*>(project->encodingFiles().first())->rule(), int(RuleUper));

    // File > Exit, saving the project.
    PromptService::queueAnswer(QStringLiteral("Yes"));
    w.action(Exit)->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(readFileText(path).contains("<Setting name=\"-root\"/>")) << readFileText(path).toStdString();

    // Started again with the project file.
    MainWindow& again = start({path});
    again.show();
    ASSERT_EQ(again.openProjects().size(), 1);
    Asn1Project* reopened = again.openProjects().first();
    ASSERT_EQ(again.activeProject(), reopened);
    press(again, Qt::Key_F7);
    ASSERT_TRUE(reopened->isCompiled());
    lines = messageLines(again.diagnosticView(reopened));
    EXPECT_TRUE(lines.contains("rrc: Compilation summary: The project rrc includes 15 PDUs and 0 ASN.1 values."))
        << lines.join('\n').toStdString();
    // The PDU Types and Values pane lists them, the contained types among them.
    QStringList listed;
    for (TreeItem* item : again.pduTreeModel()->rootItem()->children()) listed << item->text(0);
    EXPECT_EQ(listed.size(), 15) << listed.join(',').toStdString();
    EXPECT_TRUE(listed.contains("DL-DCCH-Message")) << listed.join(',').toStdString();
    again.resize(1280, 960);
    if (SpecialView* pane = again.specialViewOf(again.pduPane())) {
        again.resizeDocks({pane->dock}, {420}, Qt::Horizontal);
        again.resizeDocks({pane->dock}, {560}, Qt::Vertical);
    }
    QTest::qWait(50);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&again, "project-reopened-rrc-pdus", &error)) << error.toStdString();
    ASSERT_EQ(reopened->encodingFiles().size(), 1);
    try {
        again.openDocument(reopened->encodingFiles().first(), 0, -1);
    } catch (const Exception& error) {
        FAIL() << error.message().toStdString();
    }
    lines = messageLines(again.diagnosticView(reopened));
    EXPECT_TRUE(lines.contains("rrc: The 'sib.uper' file was decoded successfully. 1 message decoded."))
        << lines.join('\n').toStdString();
    EXPECT_EQ(again.editors().size(), 1);
}

// The DL-DCCH capture of the bench (the channel an engineer reads most), named with a project
// file over the RRC specification (-uper -root) on the command line as quilletshot does: its
// contained-type PDU is found under its module's name and the message opens in the value
// editor. The value is the one X.691 gives for 40 21 FF FF FF FF FF FF FC: c1 (1 bit 0),
// counterCheck (4 bits 1000), transaction 0 (2 bits), c1 (1 bit), counterCheck-r8 (2 bits),
// the extension present (1 bit), one list element (4 bits 0000), drb-Identity 32 (5 bits
// 11111), both counts 2^25-1 (25 bits of ones each), 2 bits of padding.
TEST_F(ProjectReopenWindowTest, ADlDcchMessageOpensInTheValueEditor) {
    const QString spec = QDir::cleanPath(QStringLiteral(CORPUS_DIR "/../bench/rrc_8_6_0.asn"));
    if (!QFileInfo::exists(spec)) GTEST_SKIP() << "../shared/bench is absent: " << spec.toStdString();
    const QString folder = root + "/dcch";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(spec, folder + "/rrc_8_6_0.asn"));
    writeFile(folder + "/dcch.uper", QByteArray::fromHex("4021fffffffffffffc"));
    writeFile(folder + "/rrc.qlproj",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
              "    <Asn1Files>\n        <File name=\"rrc_8_6_0.asn\"/>\n    </Asn1Files>\n"
              "    <EncodingFiles>\n        <File name=\"dcch.uper\" rule=\"uper\" "
              "pdu=\"EUTRA-RRC-Definitions.DL-DCCH-Message\" contentFlags=\"0\"/>\n    </EncodingFiles>\n"
              "    <Settings>\n        <Setting name=\"-uper\"/>\n        <Setting name=\"-root\"/>\n"
              "    </Settings>\n</VyrGuiProject>\n");
    window.reset();
    MainWindowStart start;
    start.settings = QuilletApplication::settings();
    start.projectsToOpen = QStringList{folder + "/rrc.qlproj"};
    start.encodingsToOpen = QStringList{folder + "/dcch.uper"};
    window = std::make_unique<MainWindow>(start);
    MainWindow& w = *window;
    ASSERT_EQ(w.openProjects().size(), 1);
    Asn1Project* project = w.openProjects().first();
    const QStringList lines = messageLines(w.diagnosticView(project));
    EXPECT_TRUE(lines.contains("rrc: The 'dcch.uper' file was decoded successfully. 1 message decoded."))
        << lines.join('\n').toStdString();
    ASSERT_EQ(w.editors().size(), 1);

    auto* file = qobject_cast<EncodingFile*>(project->encodingFiles().first());
    ASSERT_NE(file, nullptr);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(file->checkValues(values, rest)) << file->lastError().toStdString();
    ASSERT_EQ(values.size(), 1);
    RuntimeCoder printer(&project->runtimeSession());
    printer.encodingRule = RuleValueNotation;
    QString text;
    ASSERT_EQ(printer.encodeToText(text, values.first()->rootNode()), 0) << printer.errorText.toStdString();
    EXPECT_EQ(text.simplified().toStdString(),
              "{ message c1 : counterCheck : { rrc-TransactionIdentifier 0, criticalExtensions c1 : counterCheck-r8 : "
              "{ drb-CountMSB-InfoList { { drb-Identity 32, countMSB-Uplink 33554431, countMSB-Downlink 33554431 } }, "
              "nonCriticalExtension { } } } }");
    EXPECT_TRUE(rest.isEmpty());
    EncodingFile::releaseMessages(values);

    w.resize(1280, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Every row open and the name column widened to its rows, as a double click on the column's
    // edge does, so the picture shows each name whole.
    for (QTreeView* tree : w.editors().first()->findChildren<QTreeView*>()) {
        tree->expandAll();
        tree->resizeColumnToContents(0);
    }
    QTest::qWait(50);
    // The run-time knows this PDU as the nameless copy that the handover command's CONTAINING
    // makes; its row still reads as the message type.
    auto* editor = qobject_cast<ValueEditor*>(w.editors().first());
    ASSERT_NE(editor, nullptr);
    const QModelIndex top = editor->model()->index(0, 0);
    EXPECT_EQ(editor->model()->index(0, 0, top).data().toString().toStdString(), "DL-DCCH-Message");
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&w, "dl-dcch-message-value-editor", &error)) << error.toStdString();
}

}  // namespace

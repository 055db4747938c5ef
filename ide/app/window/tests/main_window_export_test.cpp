// The main window's export commands open the export wizard for the active project.
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"

namespace {

class ExportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
        settings = std::make_unique<ApplicationSettings>(folder + "/quillet.ini");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }

    // Runs the command and reads the modal wizard that it opens, then closes it.
    QString wizardOpenedBy(const std::function<void()>& command) {
        QString seen = "no wizard";
        QTimer::singleShot(0, [&seen]() {
            auto* wizard = qobject_cast<ProjectExportWizard*>(QApplication::activeModalWidget());
            if (wizard == nullptr)
                return;
            seen = QString("%1 | %2 | %3")
                       .arg(wizard->windowTitle(), wizard->exportedProject()->projectName())
                       .arg(wizard->isSampleMode());
            wizard->reject();
        });
        command();
        return seen;
    }

    QString folder;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ExportWindowTest, TheExportCommandsOpenTheWizardOfTheActiveProject) {
    window->show();
    window->action(ExportProject)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().kind, PromptRecord::Warning);
    EXPECT_EQ(PromptService::asked().first().title, QString("Project Export"));
    EXPECT_EQ(PromptService::asked().first().text, QString("Select a project to export."));

    const QString path = folder + "/P.qlproj";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/export/c/C.qlproj"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    window->openProject(path, QString(), true);
    ASSERT_NE(window->activeProject(), nullptr);
    // A C project without sample code needs no compilation for the plain export.
    EXPECT_EQ(wizardOpenedBy([this]() { window->action(ExportProject)->trigger(); }),
              QString("Project Export Wizard - Step 1 | P | 0"));
    // Sample code just generated for an item: the wizard at once, in sample-code mode.
    EXPECT_EQ(wizardOpenedBy([this]() { window->exportProject(true, true); }),
              QString("Project Sample Code Export Wizard - Step 1 | P | 1"));
}

// A file exported from the main window's wizard is registered with the diagnostic view that
// shows the export's message, so that its link opens the file in the exported project.
TEST_F(ExportWindowTest, AnExportedFileIsRegisteredWithTheDiagnosticView) {
    window->show();
    const QString path = folder + "/P.qlproj";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/export/c/C.qlproj"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    window->openProject(path, QString(), true);
    Asn1Project* project = window->activeProject();
    ASSERT_NE(project, nullptr);
    const QString commandFile = folder + "/P.cmd";
    bool exported = false;
    QTimer::singleShot(0, [&]() {
        auto* wizard = qobject_cast<ProjectExportWizard*>(QApplication::activeModalWidget());
        if (wizard == nullptr)
            return;
        wizard->form().outLineEdit->setText(commandFile);
        exported = wizard->exportProject();
        wizard->reject();
    });
    window->action(ExportProject)->trigger();
    ASSERT_TRUE(exported);
    EXPECT_TRUE(QFileInfo::exists(commandFile));
    ASSERT_NE(window->currentDiagnosticView(), nullptr);
    EXPECT_EQ(window->currentDiagnosticView()->fileProject(commandFile), project);
}

}  // namespace

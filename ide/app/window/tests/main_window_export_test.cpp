// The main window's export commands open the export wizard for the active project.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/pending_parts.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"

namespace {

// The lines of a diagnostic view without the time stamps of its warnings and errors.
QStringList messageLines(const DiagnosticView* view) {
    QStringList lines = view->lines();
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}: "));
    for (QString& line : lines)
        line.remove(stamp);
    return lines;
}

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

    // Triggers the action and reads the modal wizard that it opens, then closes it.
    QString wizardOpenedBy(int action) {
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
        window->action(action)->trigger();
        return seen;
    }

    QString folder;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ExportWindowTest, TheExportCommandsOpenTheWizardOfTheActiveProject) {
    window->show();
    const int before = messageLines(window->commonDiagnosticView()).size();
    window->action(ExportProject)->trigger();
    const QStringList lines = messageLines(window->commonDiagnosticView());
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.last(), QString("WARNING: Select a project to export first."));

    const QString path = folder + "/P.qlproj";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/export/c/C.qlproj"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    window->openProject(path, QString(), true);
    ASSERT_NE(window->activeProject(), nullptr);
    EXPECT_EQ(wizardOpenedBy(ExportProject), QString("Project Export Wizard - Step 1 | P | 0"));
    EXPECT_EQ(wizardOpenedBy(ExportProjectSampleCode), QString("Project Sample Code Export Wizard - Step 1 | P | 1"));
}

}  // namespace

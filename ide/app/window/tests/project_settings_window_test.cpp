// The main window's Project Settings dialog: one per window, opened by the Project menu's
// "Settings..." for the active project, its Help button reporting the page on show, and the
// settings of a project file read as clones of the dialog's own.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "ide/app/help_client.h"
#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"

namespace {

class ProjectSettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        settings = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/quillet.ini");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }

    // Opens a copy of the compile fixture P as the active project.
    Asn1Project* openFixtureProject() {
        const QString folder = quilletTest::testFolder() + "/p";
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"P.qlproj", "p.asn"}) {
            EXPECT_TRUE(QFile::copy(QString(TESTDATA_DIR) + "/ide/compile/" + name, folder + "/" + name)) << name;
            QFile(folder + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        window->openProject(folder + "/P.qlproj", QString(), true);
        return window->activeProject();
    }

    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ProjectSettingsWindowTest, OneDialogPerWindowWhoseHelpShowsThePageOnShow) {
    ProjectSettingsDialog* dialog = window->projectSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->projectSettingsDialog(), dialog);
    EXPECT_EQ(dialog->parentWidget(), window.get());
    window->show();
    ASSERT_NE(openFixtureProject(), nullptr);
    window->action(ProjectSettings)->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    window->action(ProjectSettings)->trigger();
    EXPECT_EQ(window->projectSettingsDialog(), dialog);
    EXPECT_EQ(window->findChildren<ProjectSettingsDialog*>().size(), 1);
    EXPECT_EQ(qvariant_cast<QObject*>(dialog->property("HelpButton")), dialog->helpButton);

    window->helpClient()->setHelpFolder(quilletTest::testFolder());  // no viewer starts
    QSignalSpy pages(window->helpClient(), &HelpClient::pageRequested);
    dialog->settingsStackedWidget->setCurrentIndex(4);
    QTest::mouseClick(dialog->helpButton, Qt::LeftButton);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toString(), QString("Dialogs.html#Project_Settings_Dialog_CompilerEncodingRules"));
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ProjectSettingsWindowTest, AProjectFilesSettingsAreClonesOfTheDialogsAndShowInIt) {
    const QString folder = quilletTest::testFolder() + "/project";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"java_settings.qlproj", "m.asn"}) {
        ASSERT_TRUE(QFile::copy(QString(TESTDATA_DIR) + "/ide/settings/" + name, folder + "/" + name)) << name;
        QFile(folder + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    window->openProject(folder + "/java_settings.qlproj", QString(), true);
    ASSERT_EQ(window->openProjects().size(), 1);
    Asn1Project* project = window->openProjects().first();
    ProjectSettingsDialog* dialog = window->projectSettingsDialog();

    QStringList names;
    for (Setting* s : project->settings()) {
        names << s->name();
        Setting* own = dialog->settings().value(s->name());
        ASSERT_NE(own, nullptr) << s->name().toStdString();
        EXPECT_NE(own, s);
        EXPECT_EQ(own->kind(), s->kind()) << s->name().toStdString();
    }
    // "-2002" is read as "-2008".
    EXPECT_EQ(names, QStringList({"-der", "-2008", "-suppress", "-verbose"}));
    QStringList compiler;
    for (Setting* s : project->compilerSettings()) {
        compiler << s->name();
        Setting* own = dialog->compSettings().value(s->name());
        ASSERT_NE(own, nullptr) << s->name().toStdString();
        EXPECT_EQ(own->kind(), s->kind()) << s->name().toStdString();
    }
    EXPECT_EQ(compiler, QStringList({"jNoValueRefCheckBox", "jPrefixCheckBox", "moreLangCompilerOptionsLineEdit"}));

    // Shown for the active project, the widgets take the project's values.
    window->show();
    window->action(ProjectSettings)->trigger();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->project(), static_cast<SettingProject*>(project));
    EXPECT_EQ(dialog->productType(), ProductJava);
    EXPECT_TRUE(dialog->w<QCheckBox>("derCheckBox")->isChecked());
    EXPECT_FALSE(dialog->w<QCheckBox>("berCheckBox")->isChecked());
    EXPECT_TRUE(dialog->w<QRadioButton>("syntax2008RadioButton")->isChecked());
    EXPECT_TRUE(dialog->w<QCheckBox>("suppressMsgNumCheckBox")->isChecked());
    EXPECT_EQ(dialog->w<QLineEdit>("suppressMsgNumLineEdit")->text(), QString("12 34"));
    EXPECT_TRUE(dialog->w<QCheckBox>("verboseCheckBox")->isChecked());
    EXPECT_TRUE(dialog->w<QCheckBox>("jNoValueRefCheckBox")->isChecked());
    EXPECT_EQ(dialog->w<QLineEdit>("jPrefixLineEdit")->text(), QString("Pre"));
    EXPECT_EQ(dialog->w<QLineEdit>("moreLangCompilerOptionsLineEdit")->text(), QString("-verbose"));
    // An unchanged dialog hands nothing over.
    dialog->applyButton->click();
    EXPECT_EQ(project->settings().size(), 4);
    EXPECT_FALSE(dialog->applyButton->isEnabled());
    // The dialog's reports reach the window's status bar.
    dialog->w<QPushButton>("resetToInstalDefaultsButton")->click();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QString("All project settings were successfully reset to the installation defaults."));
    dialog->reject();
    EXPECT_EQ(dialog->project(), nullptr);
}

TEST_F(ProjectSettingsWindowTest, WithoutAnActiveProjectSettingsWarnsAndShowsNoDialog) {
    window->show();
    ASSERT_EQ(window->activeProject(), nullptr);
    window->on_Project_Settings();
    EXPECT_FALSE(window->projectSettingsDialog()->isVisible());
    ASSERT_NE(window->commonDiagnosticView(), nullptr);
    EXPECT_TRUE(window->commonDiagnosticView()->toPlainText().contains("WARNING: Failed to determine the current project!"))
        << window->commonDiagnosticView()->toPlainText().toStdString();

    // With one the dialog shows, for that project.
    Asn1Project* project = openFixtureProject();
    ASSERT_NE(project, nullptr);
    window->on_Project_Settings();
    ProjectSettingsDialog* dialog = window->projectSettingsDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->project(), static_cast<SettingProject*>(project));
    dialog->reject();
}

}  // namespace

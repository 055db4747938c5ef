// The main window's project-settings commands: the Project Settings dialog's defaults buttons act
// through them (saving as default writes the user-default file, or removes it when the dialog
// finds the lists equal to the installation defaults; resetting to the user defaults reads it
// back; every report reaches the window's status bar), and the notice of a newer default
// compiler adds the compatibility option it offers. A compiler command file of older spellings
// opens as a C project with its settings and the conversion's messages in its pane.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ide/app/application_settings.h"
#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/product_table.h"

namespace {

// The application with its own settings file, and scripted prompts.
class SettingsCommandsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists";
        PromptService::setScripted(true);
        PromptService::clear();
        root = quilletTest::testFolder();
        storage = {"quillet", "--init-file", QString(root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& bytes : storage) argv.push_back(bytes.data());
        argv.push_back(nullptr);
        argc = int(storage.size());
        app = std::make_unique<QuilletApplication>(argc, argv.data());
    }
    void TearDown() override {
        app.reset();
        PromptService::clear();
    }
    QString root;
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> app;
};

TEST_F(SettingsCommandsWindowTest, TheDialogsDefaultsButtonsUseTheWindowsCommands) {
    QuilletApplication& application = *app;
    {
        MainWindow window;
        window.helpClient()->setHelpFolder(root);
        const QString userDefaults = application.defaultProjectSettingsFile(ProductC);
        QFile::remove(userDefaults);
        ProjectSettingsDialog* dialog = window.projectSettingsDialog();
        ASSERT_TRUE(dialog->hasSettingsCommands());
        const auto status = [&window] { return window.statusBar()->currentMessage().toStdString(); };
        const auto click = [dialog](const char* name) {
            auto* button = dialog->w<QPushButton>(name);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled()) << name;
            button->click();
        };

        // A C project whose settings differ from the installation defaults: the BER rule alone.
        Asn1Project project(nullptr, root + "/c.qlproj", ProductC);
        QString ber = "-ber";
        project.settings() << dialog->findSetting(ber)->clone(QVariant(true));
        dialog->setProject(&project, ProductC);
        dialog->loadSettings(project.settings(), project.compilerSettings(), ProductC);
        ASSERT_EQ(dialog->settingsKind(), 2);

        click("saveAsDefaultButton");
        EXPECT_TRUE(QFile::exists(userDefaults));
        EXPECT_EQ(status(), "The current settings were successfully saved as user defaults for new projects.");
        EXPECT_EQ(dialog->settingsKind(), 1);

        click("resetToInstalDefaultsButton");
        EXPECT_EQ(dialog->settingsKind(), 0);
        EXPECT_EQ(status(), "All project settings were successfully reset to the installation defaults.");

        click("resetToUserDefaultsButton");
        EXPECT_EQ(dialog->settingsKind(), 1);
        EXPECT_EQ(status(), "Successfully reset all project settings to the user defaults.");
        EXPECT_TRUE(dialog->settings().value("-ber")->isChecked());
        EXPECT_FALSE(dialog->settings().value("-per")->isChecked());

        // An import the window cannot read is a warning box, and the shown settings stay.
        QFile broken(root + "/broken.qlproj");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<not a project");
        broken.close();
        PromptService::clear();
        PromptService::queueAnswer(root + "/broken.qlproj");
        click("importFromProjectFileButton");
        ASSERT_EQ(PromptService::asked().size(), 2);
        EXPECT_EQ(PromptService::asked().at(1).text,
                  "Failed to import all project settings from '" + root + "/broken.qlproj'.");
        EXPECT_TRUE(dialog->settings().value("-ber")->isChecked());
        EXPECT_EQ(dialog->settingsKind(), 1);
        // A compiler command file of the tool chain gives its options.
        QDir().mkpath(root + "/cmd");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/settings4/legacy.cmd"), root + "/cmd/legacy.cmd"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/settings4/legacy.asn"), root + "/cmd/legacy.asn"));
        PromptService::clear();
        PromptService::queueAnswer(root + "/cmd/legacy.cmd");
        click("importFromProjectFileButton");
        EXPECT_EQ(status(), "Successfully imported all project settings from '" + (root + "/cmd/legacy.cmd").toStdString() +
                                "'.");
        EXPECT_TRUE(dialog->settings().value("VYR_RELAXED")->isChecked());
        EXPECT_EQ(dialog->settingsKind(), 2);

        // Lists equal to the installation defaults: from the dialog they remove the user
        // defaults; from anyone else they are written as they are.
        SettingsList defaults;
        SettingsList compilerDefaults;
        dialog->adjustSettingsToProduct(defaults, compilerDefaults, ProductC, 0);
        ASSERT_FALSE(defaults.isEmpty());
        window.on_SaveProjectSettingsAsDefault(defaults, compilerDefaults, ProductC);
        EXPECT_TRUE(QFile::exists(userDefaults));
        emit dialog->saveProjectSettingsAsDefault(defaults, compilerDefaults, ProductC);
        EXPECT_FALSE(QFile::exists(userDefaults));
        EXPECT_EQ(status(), "The current settings (the installation defaults) were successfully saved as the defaults "
                            "for new projects.");
        qDeleteAll(defaults);
        qDeleteAll(compilerDefaults);
        dialog->setProject(nullptr, ProductNone);
    }
}

TEST_F(SettingsCommandsWindowTest, ANewerDefaultCompilerAddsTheCompatibilityOptionOffered) {
    // The C tool chain's default version is now 9.0.0; the project was last compiled with 8.1.0.
    QSettings* store = QuilletApplication::settings();
    store->beginWriteArray(productSettingsArray(ProductC));
    store->setArrayIndex(0);
    store->setValue("Path", root + "/chain");
    store->setValue("Version", "9.0.0");
    store->setValue("DetectedVersion", "9.0.0");
    store->setValue("IsDefault", true);
    store->endArray();
    struct Case {
        const char* answer;
        bool checked;
        bool compat;
    };
    for (const Case& c : {Case{"No", true, true}, Case{"Cancel", true, false}, Case{"No", false, false}}) {
        SCOPED_TRACE(std::string(c.answer) + (c.checked ? " checked" : " unchecked"));
        MainWindow window;
        Asn1Project project(nullptr, root + "/c.qlproj", ProductC);
        project.setCompilerLastUsedVersion("8.1.0");
        project.setCompilerLastCompVersion("8.1.0");
        project.addProjectItem(new GeneratedFile(&project, root + "/gen/c.h"), true, false);
        project.setModified(false, false);
        if (!c.checked) {
            // The box is made on first use; the user's unchecking is kept by the window.
            PromptService::queueAnswer("No");
            window.checkCompilerVersionChange(&project);
            project.setCompilerLastUsedVersion("8.1.0");
            for (QCheckBox* box : window.findChildren<QCheckBox*>())
                if (box->text().startsWith("Add -compat")) box->setChecked(false);
            for (Setting* s : project.compilerSettings()) delete s;
            project.compilerSettings().clear();
        }
        PromptService::clear();
        PromptService::queueAnswer(c.answer);
        window.checkCompilerVersionChange(&project);
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_TRUE(PromptService::asked().at(0).text.contains("-compat v8.1.0"));
        EXPECT_EQ(project.hasCompatSetting(), c.compat);
        if (c.compat) {
            Setting* version = project.findSetting("versionCheckBox");
            ASSERT_NE(version, nullptr);
            EXPECT_EQ(version->value().value<BoolString>(), BoolString(true, "v8.1.0"));
            EXPECT_TRUE(project.isModified());
        }
        EXPECT_EQ(project.compilerVersionLastUsed().text, "9.0.0");
    }
}

TEST_F(SettingsCommandsWindowTest, ACommandFileOpensAsACProjectWithItsMessages) {
    const QString folder = root + "/legacy";
    QDir().mkpath(folder);
    for (const char* name : {"legacy.cmd", "legacy.asn"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/settings4/") + name, folder + "/" + name));
    MainWindow window;
    window.helpClient()->setHelpFolder(root);
    // Opened as a project of the C tool chain (the name a recent-projects entry carries).
    window.openProject(folder + "/legacy.cmd", productName(ProductC), true);
    Asn1Project* project = window.activeProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->productType(), ProductC);
    EXPECT_EQ(project->projectFilePath(), folder + "/legacy.qlproj");
    EXPECT_NE(project->findSetting("VYR_RELAXED"), nullptr);
    EXPECT_NE(project->findSetting("-2008"), nullptr);
    EXPECT_TRUE(project->hasCompatSetting());
    DiagnosticView* view = window.diagnosticView(project);
    ASSERT_NE(view, nullptr);
    const QString pane = view->lines().join("\n");
    for (const char* text :
         {"The compiler option \"-2002\" is equivalent to \"-1997\" and \"-2008\"",
          "The compiler option \"-messageFormat emacs\" was discarded because the message format \"msvc\" is "
          "enforced by Quillet.",
          "The \"-xyzzy\" option is unknown or ambiguous. It has been added to \"Additional options\".",
          "The \"-wtest\" option is deprecated. It has been added to \"Additional options\"."}) {
        EXPECT_TRUE(pane.contains(text)) << text << "\n" << pane.toStdString();
    }
    EXPECT_FALSE(pane.contains("ERROR")) << pane.toStdString();
}

}  // namespace

// The Project Settings dialog's defaults buttons act through the main window's settings
// commands: saving as default writes the user-default file (or removes it when the dialog finds
// the lists equal to the installation defaults), resetting to the user defaults reads it back,
// and every report reaches the window's status bar.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"

namespace {

TEST(SettingsDefaultsWindowTest, TheDialogsDefaultsButtonsUseTheWindowsCommands) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
    PromptService::setScripted(true);
    PromptService::clear();
    const QString root = quilletTest::testFolder();
    std::vector<QByteArray> storage{"quillet", "--init-file", QString(root + "/quillet.ini").toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage) argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    QuilletApplication application(argc, argv.data());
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

}  // namespace

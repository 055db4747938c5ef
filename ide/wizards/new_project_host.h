// What the new-project wizard asks of the main window: the settings store, the project settings
// dialog whose installation defaults a new project starts from, the import of another project
// file's settings, the saving of settings as the user defaults of a project type, and the parent
// of the project it creates. The main window installs its own at start-up; without one the
// wizard works on its own: the application's settings store (or the user's), the settings dialog
// that is installed (or one of its own), and imports and user defaults read and written here.
#pragma once

#include <QString>

#include "ide/settings/setting.h"
#include "ide/toolchains/product_type.h"

class ApplicationSettings;
class ProjectSettingsDialog;
class QObject;
class QWidget;

class NewProjectHost {
public:
    virtual ~NewProjectHost() = default;

    // The store of "NewProjectType", the recent projects and the cross-compilation keys; the
    // user-default project files lie beside its file.
    virtual ApplicationSettings* settings() = 0;
    virtual ProjectSettingsDialog* projectSettingsDialog() = 0;
    // Appends to the lists the settings of the project or command file when it loads as a
    // project of the type (the settings move to the lists); unless silent, says how it went.
    virtual void importProjectSettingsFromFile(SettingsList& settings, SettingsList& compilerSettings,
                                               ProductType type, const QString& fileName, bool silent) = 0;
    // Makes the lists the user defaults of the type (both empty: the installation defaults).
    virtual void saveProjectSettingsAsDefault(const SettingsList& settings, const SettingsList& compilerSettings,
                                              ProductType type) = 0;
    // The parent of a created project and of the wizard's message boxes; null without a window.
    virtual QObject* projectParent() = 0;
    // The help page of the widget's window.
    virtual void showWidgetHelpTopic(QWidget* widget) = 0;
    // The title of the file lists' warning boxes.
    virtual QString windowTitle() = 0;

    static void install(NewProjectHost* host);
    // The installed host, else the wizard's own.
    static NewProjectHost* instance();
};

// The wizard working without a main window (see above). Given a store, it uses that one.
class StandaloneNewProjectHost : public NewProjectHost {
public:
    explicit StandaloneNewProjectHost(ApplicationSettings* store = nullptr);
    ~StandaloneNewProjectHost() override;

    ApplicationSettings* settings() override;
    ProjectSettingsDialog* projectSettingsDialog() override;
    void importProjectSettingsFromFile(SettingsList& settings, SettingsList& compilerSettings, ProductType type,
                                       const QString& fileName, bool silent) override;
    void saveProjectSettingsAsDefault(const SettingsList& settings, const SettingsList& compilerSettings,
                                      ProductType type) override;
    QObject* projectParent() override { return nullptr; }
    void showWidgetHelpTopic(QWidget*) override {}
    QString windowTitle() override { return QStringLiteral("Quillet"); }

private:
    ApplicationSettings* store_;
    ApplicationSettings* ownStore_ = nullptr;
    ProjectSettingsDialog* ownDialog_ = nullptr;
};

// The user-default project file of the type: the application's when it runs, else
// "quillet<suffix>.qlproj" beside the host's settings file; empty for a type above 4.
QString newProjectUserDefaultsFile(ProductType type);

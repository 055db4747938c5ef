#include "ide/wizards/new_project_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"

namespace {

NewProjectHost* installedHost = nullptr;

QWidget* messageParent() {
    MainWindowServices* services = MainWindowServices::instance();
    return services != nullptr ? services->window() : nullptr;
}

}  // namespace

void NewProjectHost::install(NewProjectHost* host) { installedHost = host; }

NewProjectHost* NewProjectHost::instance() {
    static StandaloneNewProjectHost standalone;
    return installedHost != nullptr ? installedHost : &standalone;
}

StandaloneNewProjectHost::StandaloneNewProjectHost(ApplicationSettings* store) : store_(store) {}

StandaloneNewProjectHost::~StandaloneNewProjectHost() {
    // The wizard's own host lives until the program ends, after the application object: a
    // widget can no longer be deleted then.
    if (QCoreApplication::instance() != nullptr) delete ownDialog_;
    delete ownStore_;
}

ApplicationSettings* StandaloneNewProjectHost::settings() {
    if (store_ != nullptr) return store_;
    if (ApplicationSettings* application = QuilletApplication::settings()) return application;
    if (ownStore_ == nullptr) ownStore_ = new ApplicationSettings;
    return ownStore_;
}

ProjectSettingsDialog* StandaloneNewProjectHost::projectSettingsDialog() {
    // The dialog that reads project files is the one whose defaults a new project takes.
    if (auto* installed = dynamic_cast<ProjectSettingsDialog*>(SettingPrototypes::installed())) return installed;
    if (ownDialog_ == nullptr) ownDialog_ = new ProjectSettingsDialog(nullptr);
    return ownDialog_;
}

void StandaloneNewProjectHost::importProjectSettingsFromFile(SettingsList& settings, SettingsList& compilerSettings,
                                                             ProductType type, const QString& fileName,
                                                             bool silent) {
    const QString path = fileName.isEmpty() ? newProjectUserDefaultsFile(type) : fileName;
    Asn1Project project(nullptr, QString(), ProductNone);
    QString hint = QString::fromLatin1(productName(type)) + QLatin1String("_verified");
    const bool imported = !path.isEmpty() && project.load(path, hint) && project.productType() == type;
    if (imported) {
        settings << project.settings();
        compilerSettings << project.compilerSettings();
        project.releaseSettings();
    }
    if (silent) return;
    QString text;
    if (!fileName.isEmpty()) {
        text = imported ? QObject::tr("Successfully imported all project settings from '%1'.").arg(fileName)
                        : QObject::tr("Failed to import all project settings from '%1'.").arg(fileName);
    } else {
        text = imported ? QObject::tr("Successfully reset all project settings to the user defaults.")
                        : QObject::tr("Failed to reset all project settings to the user defaults.");
    }
    if (!settings.isEmpty()) {
        if (MainWindowServices* services = MainWindowServices::instance()) services->showStatusMessage(text, 5000);
    } else {
        PromptService::warning(messageParent(), windowTitle(), text);
    }
}

void StandaloneNewProjectHost::saveProjectSettingsAsDefault(const SettingsList& settings,
                                                            const SettingsList& compilerSettings, ProductType type) {
    const QString path = newProjectUserDefaultsFile(type);
    if (path.isEmpty()) return;
    QString text;
    if (settings.isEmpty() && compilerSettings.isEmpty()) {
        if (QFile::exists(path)) QFile::remove(path);
        text = QObject::tr("The current settings (the installation defaults) were successfully saved as the "
                           "defaults for new projects.");
    } else {
        Asn1Project project(nullptr, QString(), ProductNone);
        project.setProductType(type);
        project.setSettings(settings);
        project.setCompilerSettings(compilerSettings);
        QString reason;
        const bool saved = project.save(path, reason);
        project.releaseSettings();
        text = saved ? QObject::tr("The current settings were successfully saved as user defaults for new projects.")
                     : QObject::tr("Failed to save the current settings as the user defaults for new projects.");
    }
    if (MainWindowServices* services = MainWindowServices::instance()) services->showStatusMessage(text, 5000);
}

QString newProjectUserDefaultsFile(ProductType type) {
    if (type < ProductNone || type > ProductCsharp) return QString();
    if (QuilletApplication* application = QuilletApplication::instance())
        return application->defaultProjectSettingsFile(type);
    static const char* const suffixes[] = {"", "_c", "_cpp", "_java", "_cs"};
    ApplicationSettings* store = NewProjectHost::instance()->settings();
    if (store == nullptr) return QString();
    return QStringLiteral("%1/quillet%2.qlproj")
        .arg(QFileInfo(store->fileName()).absolutePath(), QString::fromLatin1(suffixes[type]));
}

// The main window's project-settings commands: importing the settings of another project file,
// resetting them to the user defaults and saving them as the defaults for new projects.
#include <QFile>
#include <QMessageBox>
#include <QStatusBar>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"

namespace {

constexpr int kStatusMs = 5000;

QString userDefaultsFile(ProductType type) {
    QuilletApplication* app = QuilletApplication::instance();
    return app != nullptr ? app->defaultProjectSettingsFile(type) : QString();
}

}  // namespace

void MainWindow::on_ImportProjectSettingsFromFile(SettingsList& _settings, SettingsList& _compSettings,
                                                  ProductType _productType, QString _fileName) {
    on_ImportProjectSettingsFromFile(_settings, _compSettings, _productType, _fileName, false);
}

void MainWindow::on_ImportProjectSettingsFromFile(SettingsList& _settings, SettingsList& _compSettings,
                                                  ProductType _productType, QString _fileName, bool _noWarn) {
    Asn1Project project(nullptr, QString(), ProductNone);
    const QString path = _fileName.isEmpty() ? userDefaultsFile(_productType) : _fileName;
    QString hint = QString::fromLatin1(productName(_productType)) + QLatin1String("_verified");
    // The result follows the load and the product type: a file that fails to load or belongs
    // to another tool chain imports nothing and is reported as a failure, whatever the lists
    // held before.
    const bool imported = !path.isEmpty() && project.load(path, hint) && project.productType() == _productType;
    if (imported) {
        _settings = project.settings();
        _compSettings = project.compilerSettings();
        project.releaseSettings();
    }
    if (_noWarn) {
        return;
    }
    QString text;
    if (!_fileName.isEmpty()) {
        text = imported ? tr("Successfully imported all project settings from '%1'.").arg(_fileName)
                        : tr("Failed to import all project settings from '%1'.").arg(_fileName);
    } else {
        text = imported ? tr("Successfully reset all project settings to the user defaults.")
                        : tr("Failed to reset all project settings to the user defaults.");
    }
    if (!_settings.isEmpty()) {
        statusBar()->showMessage(text, kStatusMs);
    } else {
        PromptService::warning(this, windowTitle(), text);
    }
}

void MainWindow::on_SaveProjectSettingsAsDefault(SettingsList _settings, SettingsList _compSettings,
                                                 ProductType _productType) {
    const QString path = userDefaultsFile(_productType);
    if (path.isEmpty()) {
        return;
    }
    QString text;
    bool failed = false;
    // Settings that the sending settings dialog finds equal to the product's installation
    // defaults count as those too.
    auto* dialog = qobject_cast<ProjectSettingsDialog*>(sender());
    const bool installationDefaults =
        (_settings.isEmpty() && _compSettings.isEmpty()) ||
        (dialog != nullptr && dialog->classifySettings(_settings, _compSettings, _productType) == 0);
    if (installationDefaults) {
        if (QFile::exists(path)) {
            QFile::remove(path);
        }
        text = tr("The current settings (the installation defaults) were successfully saved as the defaults for new "
                  "projects.");
    } else {
        Asn1Project project(nullptr, QString(), ProductNone);
        project.setProductType(_productType);
        project.setSettings(_settings);
        project.setCompilerSettings(_compSettings);
        QString reason;
        failed = !project.save(path, reason);
        project.releaseSettings();
        text = failed ? tr("Failed to save the current settings as the user defaults for new projects.")
                      : tr("The current settings were successfully saved as user defaults for new projects.");
    }
    statusBar()->setPalette(failed ? warningStatusPalette_ : normalStatusPalette_);
    statusBar()->showMessage(text, kStatusMs);
}

void MainWindow::on_Project_Settings() {
    if (activeProject() == nullptr) {
        postWarning(tr("Failed to determine the current project!"));
        return;
    }
    on_Project_OpenSettings();
}

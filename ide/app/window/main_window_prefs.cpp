// The main window's side of the preferences and of the update check: File > Preferences runs
// the preferences dialog, and the update manager answers the Help menu's and the weekly check.
#include <array>

#include "ide/app/application_settings.h"
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/toolchains/update/update_manager.h"

void MainWindow::createUpdateManager() {
    updateManager_ = new UpdateManager(this, settings());
    connect(this, &MainWindow::checkForUpdates, updateManager_, &UpdateManager::onCheckForUpdates);
    connect(updateManager_, &UpdateManager::autoCheckForUpdatesStateChanged, this,
            &MainWindow::autoCheckForUpdatesStateChanged);
}

void MainWindow::on_File_Preferences() {
    ApplicationSettings* store = settings();
    std::array<QString, ProductTypeCount> defaults;
    for (int type = ProductC; type <= ProductCsharp; ++type)
        defaults[type] = defaultProductVersion(*store, static_cast<ProductType>(type));

    ApplicationSettingsDialog dialog(this, store);
    connect(this, &MainWindow::autoCheckForUpdatesStateChanged, &dialog,
            &ApplicationSettingsDialog::setAutoCheckForUpdates);
    connect(&dialog, &ApplicationSettingsDialog::checkForUpdatesRequested, this,
            &MainWindow::on_Help_CheckForUpdates);
    connect(&dialog, &ApplicationSettingsDialog::helpTopicRequested, this, &MainWindow::showWidgetHelpTopic);
    // The value editors take the changed options at OK. New value-initialisation options reach
    // the application's record (which every run-time context reads) at OK too, between tasks.
    connect(&dialog, &ApplicationSettingsDialog::valueEditorOptionChanged, this,
            [this](int mode, const QVariant& data) { updateOpenedValueEditors(mode, data); });
    connect(&dialog, &ApplicationSettingsDialog::customValueInitializationChanged, this,
            &MainWindow::on_CustomValueInitializationChanged);
    if (dialog.exec() != QDialog::Accepted) return;

    Q_EMIT applicationSettingsChanged();
    int changed = 0;
    for (int type = ProductC; type <= ProductCsharp; ++type)
        if (defaultProductVersion(*store, static_cast<ProductType>(type)) != defaults[type])
            changed |= 1 << type;
    if (changed != 0) Q_EMIT productVersionsChanged(changed);
}

void MainWindow::on_CustomValueInitializationChanged() {
    // Sample code with custom sample values was made from the old value-initialisation settings:
    // such a project's sample code counts as outdated. The value editors need nothing, as their
    // new values are built from the application's record.
    for (Asn1Project* project : qAsConst(openProjects_)) {
        SampleCodeSettings& record = project->sampleCodeRecord();
        if (!project->isSampleCodeGenerated() || (record.flags() & SampleCodeSettings::CustomValues) == 0) continue;
        const bool before = project->isRecompileNeeded(true);
        record.setFlags(record.flags() | SampleCodeSettings::Changed);
        if (project->isRecompileNeeded(true) != before) Q_EMIT project->generatedFilesStatusChanged(project);
    }
}

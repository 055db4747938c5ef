// Finish of the new-project wizard: the name is checked, the project file's path built, the
// project created with the chosen settings, rules, rad1aviv file and files, saved, and kept for
// the caller. On any failure the wizard stays open with a warning that says what to change.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/rad1aviv_file.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

// The project's rad1aviv-file setting (22 for C, 23 otherwise) with the path, unless it has one
// already, and the platform the file names; the setting added, or null.
Setting* setRad1avivFile(Asn1Project* project, const QString& path) {
    const int id = project->productType() == ProductC ? 22 : 23;
    Setting* added = nullptr;
    if (project->findSettingById(id) == nullptr) {
        SettingPrototypes* prototypes = SettingPrototypes::installed();
        Setting* prototype = prototypes != nullptr ? prototypes->findSettingById(id) : nullptr;
        if (prototype != nullptr) added = prototype->clone(QVariant::fromValue(BoolString(true, path)));
        if (added != nullptr) project->settings() << added;
    }
    Rad1AvivFile file(path);
    project->setPlatformName(file.read() ? file.platformName() : QString());
    return added;
}

}  // namespace

void NewProjectWizard::creationWarning(const QString& text) {
    PromptService::message(PromptRecord::Warning, this, tr("New Project Wizard"), text, QMessageBox::Ok,
                           QMessageBox::NoButton);
}

void NewProjectWizard::accept() {
    // The first page's check comes before anything is created: a refused rad1aviv file leaves
    // no project file behind.
    if (!validateCurrentPage()) return;
    if (!createProject()) return;
    if (ApplicationSettings* store = NewProjectHost::instance()->settings()) store->setNewProjectType(m_productType);
    QDialog::done(QDialog::Accepted);
}

bool NewProjectWizard::createProject() {
    const QString name = ui.nameLineEdit->text();
    const QString location = ui.locationComboBox->currentText();
    if (name.isEmpty()) {
        creationWarning(tr("An Quillet project name cannot be empty."));
        return false;
    }
    static const QRegularExpression forbidden(QStringLiteral("[\\\\?:&*\"<>|#%/]"));
    if (name.contains(forbidden)) {
        creationWarning(tr("An Quillet project name cannot contain any of the following characters: ") +
                        QStringLiteral("\\ / ? : & * \" < > | # %."));
        return false;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        creationWarning(tr("An Quillet project name cannot be either of the following names: '.' or '..'."));
        return false;
    }
    QString fileName = name;
    if (!fileName.endsWith(QLatin1String(".qlproj"), Qt::CaseSensitive)) fileName += QLatin1String(".qlproj");
    const QString path = QDir(location).absoluteFilePath(fileName);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        creationWarning(
            tr("The project cannot be created because another project named '%1' already exists.").arg(path));
        return false;
    }

    NewProjectHost* host = NewProjectHost::instance();
    auto* project = new Asn1Project(host->projectParent(), path, m_productType);
    project->setFileName(path);
    ApplicationSettings* store = host->settings();
    const QString version = store != nullptr ? defaultProductVersion(*store, m_productType) : QString();
    project->setCompilerInitialVersion(version);
    project->setCompilerLastUsedVersion(version);
    project->setCompilerLastCompVersion(QString());
    m_settingsSource->applyToProject(project);
    const bool crossCompiled = (m_productType == ProductC && ui.cCrossCompileGroupBox->isChecked()) ||
                               (m_productType == ProductCpp && ui.cppCrossCompileGroupBox->isChecked());
    Setting* rad1aviv = !m_rad1avivPath.isEmpty() && crossCompiled ? setRad1avivFile(project, m_rad1avivPath) : nullptr;
    if (store != nullptr) {
        store->setCRad1AvivEnabled(ui.cCrossCompileGroupBox->isChecked());
        store->setCRad1AvivCurrentPlatform(ui.cPlatformsComboBox->currentText());
        store->setCppRad1AvivEnabled(ui.cppCrossCompileGroupBox->isChecked());
        store->setCppRad1AvivCurrentPlatform(ui.cppPlatformsComboBox->currentText());
    }

    const QString standard = selectedStandardDirectory();
    if (standard == m_asn1FilesDirectory) {
        m_asn1FilesView->addFilesToProject(project);
    } else {
        QStringList files;
        asn1FilesInDirectory(standard, files);
        for (const QString& file : files) project->addProjectItem(new Asn1File(project, file, 0), true, true);
    }
    m_encFilesView->addFilesToProject(project);
    if (m_productType != ProductNone) {
        m_userFilesView->addFilesToProject(project);
        project->setModified(true, true);
    }

    QString reason;
    if (!project->save(path, reason)) {
        // The settings go back to their source, so that a second Finish has them again.
        // (the rad1aviv file is not one of them: the first page gives it again).
        SettingsList settings = project->settings();
        if (settings.removeOne(rad1aviv)) delete rad1aviv;
        const SettingsList compilerSettings = project->compilerSettings();
        project->releaseSettings();
        m_settingsSource->restoreSettings(settings, compilerSettings);
        delete project;
        creationWarning(tr("The project '%1' cannot be created. Try changing the name or location.").arg(path));
        return false;
    }
    if (ui.saveAsDefaultCheckBox->isChecked())
        host->saveProjectSettingsAsDefault(project->settings(), project->compilerSettings(), m_productType);
    delete m_project;
    m_project = project;
    return true;
}

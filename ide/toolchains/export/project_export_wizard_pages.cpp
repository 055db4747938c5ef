// The behaviour of the export wizard's pages behind page 0 (configuration, project settings,
// Java and C# pages, the file choosers, the Visual Studio version list) and the values that the
// Java and C# pages give the writers.
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ide/app/prompt_service.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/file_dialogs.h"

namespace {

const char kFullSoedOnly[] = "VYR_USE_FULL_SOED_ONLY";

// The file-dialog patterns of a kind mask, blank-separated, or "*" when there are none.
QString dialogPatterns(int mask) {
    QStringList patterns;
    for (const QString& suffix : Document::fileExtensions(mask))
        patterns << QStringLiteral("*.") + suffix;
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(' ');
}

}  // namespace

// --- configuration page ------------------------------------------------------------------------

void ProjectExportWizard::onProjectConfigChanged() {
    if (configurationShown) {
        BuildConfiguration& record = configurations[currentConfiguration];
        record.includeDirs = ui.vcpsIncDirLineEdit->text();
        record.defines = ui.vcpsPpLineEdit->text();
        record.libraryDirs = ui.vcpsLibDirLineEdit->text();
        record.libraries = ui.vcpsLibLineEdit->text();
    }
    int configuration;
    if (ui.wcfgExeRadioButton->isChecked())
        configuration = ui.wcfgExeComboBox->currentIndex();
    else if (ui.wcfgDllDepRadioButton->isChecked())
        configuration = 3;
    else if (ui.wcfgDllOneRadioButton->isChecked())
        configuration = 4;
    else
        configuration = 5 + ui.wcfgLibComboBox->currentIndex();
    if (configuration < 0 || configuration > 6)
        configuration = 0;
    currentConfiguration = configuration;
    const bool executable = configuration <= 2;
    const bool dll = configuration == 3 || configuration == 4;

    if (leanRuntime && (executable || dll)) {
        // The box of the previous selection still shows its state; the other one follows it.
        if (ui.wcfgExeSoedLibCheckBox->isEnabled())
            ui.wcfgDllSoedLibCheckBox->setChecked(ui.wcfgExeSoedLibCheckBox->isChecked());
        else
            ui.wcfgExeSoedLibCheckBox->setChecked(ui.wcfgDllSoedLibCheckBox->isChecked());
        BuildConfiguration& record = configurations[configuration];
        const bool soed = ui.wcfgExeSoedLibCheckBox->isChecked();
        if (project->productType() == ProductC) {
            if (soed && !record.defines.contains(QLatin1String(kFullSoedOnly))) {
                if (!record.defines.isEmpty())
                    record.defines += ';';
                record.defines += QLatin1String(kFullSoedOnly);
            } else if (!soed && record.defines.contains(QLatin1String(kFullSoedOnly))) {
                record.defines.remove(QStringLiteral(";") + QLatin1String(kFullSoedOnly));
                record.defines.remove(QLatin1String(kFullSoedOnly));
            }
        }
        record.libraries = defaultRuntimeLibraries(project->productType(), soed ? 0 : 2, configuration);
    }
    if (!configurationShown)
        setMainFileValue(storedMainFile);

    ui.wcfgExeComboBox->setEnabled(executable);
    ui.wcfgExeMainCheckBox->setEnabled(executable);
    ui.wcfgExeSoedLibCheckBox->setEnabled(executable);
    const bool exeMain = executable && ui.wcfgExeMainCheckBox->isChecked();
    ui.wcfgExeMainLabel->setEnabled(exeMain);
    ui.wcfgExeMainLineEdit->setEnabled(exeMain);
    ui.wcfgExeMainToolButton->setEnabled(exeMain);
    ui.wcfgDllMainCheckBox->setEnabled(dll);
    ui.wcfgDllSoedLibCheckBox->setEnabled(dll);
    const bool dllMain = dll && ui.wcfgDllMainCheckBox->isChecked();
    ui.wcfgDllMainLabel->setEnabled(dllMain);
    ui.wcfgDllMainLineEdit->setEnabled(dllMain);
    ui.wcfgDllMainToolButton->setEnabled(dllMain);
    ui.wcfgLibComboBox->setEnabled(!executable && !dll);

    const BuildConfiguration& shown = configurations[configuration];
    ui.vcpsIncDirLineEdit->setText(shown.includeDirs);
    ui.vcpsPpLineEdit->setText(shown.defines);
    ui.vcpsLibDirLineEdit->setText(shown.libraryDirs);
    ui.vcpsLibLineEdit->setText(shown.libraries);
    configurationShown = true;
}

QString ProjectExportWizard::getMainFileValue() {
    if (currentConfiguration <= 2)
        return ui.wcfgExeMainCheckBox->isChecked() ? ui.wcfgExeMainLineEdit->text() : QString();
    if (currentConfiguration <= 4)
        return ui.wcfgDllMainCheckBox->isChecked() ? ui.wcfgDllMainLineEdit->text() : QString();
    return QString();
}

void ProjectExportWizard::setMainFileValue(QString _name) {
    if (_name.isEmpty())
        return;
    if (currentConfiguration <= 2) {
        ui.wcfgExeMainCheckBox->setChecked(false);
        ui.wcfgExeMainLineEdit->setText(_name);
    } else if (currentConfiguration <= 4) {
        ui.wcfgDllMainCheckBox->setChecked(false);
        ui.wcfgDllMainLineEdit->setText(_name);
    }
}

void ProjectExportWizard::onResetToDefaults() {
    const int k = projectEncoderKind(project);
    const int product = project->productType();
    BuildConfiguration& record = configurations[currentConfiguration];
    record.includeDirs = QStringLiteral("$(ProductPath)/include");
    record.defines = defaultPreprocessorDefines(k, currentConfiguration, product);
    record.libraryDirs = QStringLiteral("$(ProductPath)/lib");
    record.libraries = defaultRuntimeLibraries(product, k, currentConfiguration);
    if (leanRuntime) {
        if (product == ProductC && ui.wcfgExeSoedLibCheckBox->isChecked()) {
            record.defines += QStringLiteral(";") + QLatin1String(kFullSoedOnly);
            record.libraries = defaultRuntimeLibraries(product, 0, currentConfiguration);
        } else if (product == ProductCpp && !ui.wcfgExeSoedLibCheckBox->isChecked()) {
            record.libraries = defaultRuntimeLibraries(product, 2, currentConfiguration);
        }
    }
    ui.vcpsIncDirLineEdit->setText(record.includeDirs);
    ui.vcpsPpLineEdit->setText(record.defines);
    ui.vcpsLibDirLineEdit->setText(record.libraryDirs);
    ui.vcpsLibLineEdit->setText(record.libraries);
}

// --- Java page ---------------------------------------------------------------------------------

void ProjectExportWizard::onProjectJavaConfigChanged() {
    const bool javac = ui.jcfgJavacCheckBox->isChecked();
    const bool jar = javac && ui.jcfgJarCheckBox->isChecked();
    const bool manifest = jar && ui.jcfgManifestGroupBox->isChecked();
    const bool user = manifest && ui.jcfgManifestUserRadioButton->isChecked();
    bool generated = manifest && ui.jcfgManifestGeneratedRadioButton->isChecked();
    const bool run = javac && ui.jcfgRunCheckBox->isChecked();
    ui.jcfgJarCheckBox->setEnabled(javac);
    ui.jcfgRunCheckBox->setEnabled(javac);
    for (QWidget* widget : {static_cast<QWidget*>(ui.jcfgJarNameLabel), static_cast<QWidget*>(ui.jcfgJarNameLineEdit),
                            static_cast<QWidget*>(ui.jcfgJarNameToolButton),
                            static_cast<QWidget*>(ui.jcfgManifestGroupBox)})
        widget->setEnabled(jar);
    if (manifest && !ui.jcfgManifestUserRadioButton->isChecked() &&
        !ui.jcfgManifestGeneratedRadioButton->isChecked()) {
        ui.jcfgManifestGeneratedRadioButton->setChecked(true);
        generated = true;
    }
    for (QWidget* widget :
         {static_cast<QWidget*>(ui.jcfgManifestNameLabel), static_cast<QWidget*>(ui.jcfgManifestNameLineEdit),
          static_cast<QWidget*>(ui.jcfgManifestNameToolButton)})
        widget->setEnabled(user);
    for (QWidget* widget : {static_cast<QWidget*>(ui.jcfgManifestClassPathLabel),
                            static_cast<QWidget*>(ui.jcfgManifestGeneratedMainClassLabel),
                            static_cast<QWidget*>(ui.jcfgManifestGeneratedClassPathLineEdit),
                            static_cast<QWidget*>(ui.jcfgManifestMainClassLineEdit),
                            static_cast<QWidget*>(ui.jcfgManifestGeneartedMainClassComboBox)})
        widget->setEnabled(generated);
    for (QWidget* widget :
         {static_cast<QWidget*>(ui.jcfgRunClassNameLabel), static_cast<QWidget*>(ui.jcfgRunClassNameLineEdit),
          static_cast<QWidget*>(ui.jcfgRunClassNameComboBox), static_cast<QWidget*>(ui.jcfgRunOutLabel),
          static_cast<QWidget*>(ui.jcfgRunOutLineEdit), static_cast<QWidget*>(ui.jcfgRunOutToolButton)})
        widget->setEnabled(run);
    if (generated)
        updateManifestClassPath();
    QString folder = QFileInfo(ui.outLineEdit->text()).path();
    if (!folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    const QString base = QDir::fromNativeSeparators(folder + project->projectName());
    ui.jcfgJarNameLineEdit->setPlaceholderText(tr("Default: ") + base + QStringLiteral(".jar"));
    ui.jcfgRunOutLineEdit->setPlaceholderText(tr("Default: ") + base + QStringLiteral(".out"));
}

void ProjectExportWizard::updateManifestClassPath() {
    const QString current = ui.jcfgManifestGeneratedClassPathLineEdit->text();
    if (!current.isEmpty() && current != lastGeneratedClassPath)
        return;  // the user's own class path is kept
    const QDir jarFolder = QFileInfo(QDir::fromNativeSeparators(unquote(jarFileName(false)))).dir();
    const QString runtime = defaultProductPath(ProductJava) + QStringLiteral("/lib/") + javaRuntimeJarName();
    QString classPath =
        QString::fromUtf8(QUrl::fromLocalFile(jarFolder.relativeFilePath(runtime)).toEncoded(QUrl::RemoveScheme));
    appendUserJarPaths(classPath, jarFolder, " ", true);
    ui.jcfgManifestGeneratedClassPathLineEdit->setText(classPath);
    lastGeneratedClassPath = classPath;
}

void ProjectExportWizard::updateOutputNote() {
    const bool jar = ui.jcfgJavacCheckBox->isChecked() && ui.jcfgJarCheckBox->isChecked();
    const bool run = ui.jcfgJavacCheckBox->isChecked() && ui.jcfgRunCheckBox->isChecked();
    const bool manifest = jar && ui.jcfgManifestGroupBox->isChecked();
    QString note;
    bool created = false;
    if (manifest && ui.jcfgManifestNameLineEdit->text().isEmpty()) {
        note = tr("the manifest");
        const QString runClass = unquote(runClassName(false));
        if (QFileInfo::exists(unquote(manifestFileName(false))) || !run || runClass.isEmpty() ||
            runClass.contains(QLatin1String(".jar")))
            note += tr(" file will be taken from the project export directory;");
        else
            created = true;
    }
    if (jar && ui.jcfgJarNameLineEdit->text().isEmpty()) {
        if (!note.isEmpty()) {
            if (!note.endsWith(';'))
                note += ',';
            note += ' ';
        }
        note += tr("the jar archive");
        created = true;
    }
    if (run && ui.jcfgRunOutLineEdit->text().isEmpty()) {
        if (created)
            note += tr(" and");
        else if (!note.isEmpty())
            note += tr(", the");
        note += tr(" program output");
    }
    if (!created && note.isEmpty())
        ui.outNoteLabel->clear();
    else
        ui.outNoteLabel->setText(tr("Note: ") + note + tr(" file will be created in the project export directory"));
}

// --- C# page -----------------------------------------------------------------------------------

void ProjectExportWizard::onProjectCsConfigChanged(int k) {
    const bool sampleFlag = project->isSampleCodeGenerated();
    const bool m = k == 0 && project->findSetting(QStringLiteral("csTestCheckBox")) == nullptr && !sampleFlag;
    ui.cscfgEmptyMainCheckBox->setEnabled(m);
    for (QWidget* widget : {static_cast<QWidget*>(ui.cscfgCmdLineArgsLabel),
                            static_cast<QWidget*>(ui.cscfgCmdLineArgsLineEdit),
                            static_cast<QWidget*>(ui.cscfgStartupObjectLabel),
                            static_cast<QWidget*>(ui.cscfgStartupObjectComboBox)})
        widget->setEnabled(k == 0);
    ui.cscfgDllForGenClassesCheckBox->setVisible(!sampleFlag);
    ui.cscfgDllForGenClassesCheckBox->setEnabled(
        (k == 0 && m && ui.cscfgEmptyMainCheckBox->checkState() == Qt::Checked) || !project->userFiles().isEmpty());
    setDefaultCsProjectName(k);
    const bool mainFile = m && ui.cscfgEmptyMainCheckBox->isChecked();
    ui.cscfgFileNameWithMainLabel->setEnabled(mainFile);
    ui.cscfgFileNameWithMainLineEdit->setEnabled(mainFile);
}

void ProjectExportWizard::onProjectCsMainToggled(bool _checked) {
    ui.cscfgFileNameWithMainLabel->setEnabled(_checked);
    ui.cscfgFileNameWithMainLineEdit->setEnabled(_checked);
}

void ProjectExportWizard::onCsProjectNameChanged() {
    if (csTypeGroup == nullptr)
        return;
    const int k = csTypeGroup->checkedId() == 1 ? 1 : 0;
    QString name = ui.cscfgNameLineEdit->text();
    if (name.isEmpty())
        name = k == 0 ? QStringLiteral("ConsoleApplication") : QStringLiteral("ClassLibrary");
    if (csProjectNames.isEmpty())
        csProjectNames << QStringLiteral("ConsoleApplication") << QStringLiteral("ClassLibrary");
    if (csProjectNames[k] != name)
        csProjectNames[k] = name;
}

void ProjectExportWizard::onCsProjectLocationChanged(int _index) { csLocationIndex = _index; }

void ProjectExportWizard::onBrowseCsProjectLocationClicked() {
    QString start = ui.cscfgLocationComboBox->currentText();
    if (start.isEmpty())
        start = ui.cscfgLocationComboBox->itemText(csLocationIndex);
    const QString folder =
        getExistingDirectory(this, tr("Select Visual Studio Project Location"), start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    const int index = addCsLocation(folder);
    ui.cscfgLocationComboBox->setCurrentIndex(index);
}

int ProjectExportWizard::addCsLocation(const QString& folder) {
    for (int i = 0; i < ui.cscfgLocationComboBox->count(); ++i)
        if (ui.cscfgLocationComboBox->itemText(i) == folder) {
            csLocationIndex = i;
            return i;
        }
    if (!QFileInfo(folder).isDir())
        return -1;
    ui.cscfgLocationComboBox->addItem(folder);
    csLocationIndex = ui.cscfgLocationComboBox->count() - 1;
    return csLocationIndex;
}

void ProjectExportWizard::setDefaultCsProjectName(int type) {
    if (csProjectNames.isEmpty())
        csProjectNames << QStringLiteral("ConsoleApplication") << QStringLiteral("ClassLibrary");
    if (type < 0)
        type = ui.cscfgExeRadioButton->isChecked() ? 0 : 1;
    if (type > 1)
        type = 1;  // only the two kinds exist; any other number counts as the class library
    ui.cscfgNameLineEdit->setText(csProjectNames.at(type));
}

bool ProjectExportWizard::validateCsProjectName() {
    const QString name = ui.cscfgNameLineEdit->text();
    static const QStringList reserved{"CON", "AUX", "PRN", "COM1", "LPT2"};
    QString message;
    if (name.isEmpty()) {
        message = tr("The Visual Studio C# project name cannot be empty.");
    } else {
        static const QString forbidden = QStringLiteral("\\/?:&*\"<>|#%");
        for (const QChar c : name)
            if (forbidden.contains(c)) {
                message = tr("A Visual Studio C# project name cannot contain any of the following characters: "
                             "\\ / ? : & * \" < > | # %.");
                break;
            }
        if (message.isEmpty() && reserved.contains(name))
            message = tr("A Visual Studio C# project name cannot be one of these reserved names: %1.")
                          .arg(reserved.join(QStringLiteral(", ")));
        if (message.isEmpty() && (name == QLatin1String(".") || name == QLatin1String("..")))
            message = tr("A Visual Studio C# project name cannot be either of the following names: '.' or '..'.");
    }
    if (message.isEmpty())
        return true;
    PromptService::warning(this, tr("Project Export Wizard"), message);
    ui.cscfgNameLineEdit->setFocus();
    return false;
}

// --- file choosers -----------------------------------------------------------------------------

QString ProjectExportWizard::chooseSaveFile(const QString& caption, const QString& filter, const QString& path,
                                            QFileDialog::Options options) {
    return getSaveFileName(this, caption, filter, path, nullptr, options, true);
}

void ProjectExportWizard::onMainToolButton() {
    const bool c = project->productType() == ProductC;
    const QString filter =
        c ? tr("C files (%1);;All files (*)").arg(dialogPatterns(Document::LanguageC | Document::SourceFiles))
          : tr("C++ files (%1);;All files (*)").arg(dialogPatterns(Document::LanguageCpp | Document::SourceFiles));
    const QString path =
        chooseSaveFile(tr("Select main() File Name..."), filter, ui.wcfgExeMainLineEdit->text(), QFileDialog::Options());
    if (!path.isEmpty())
        ui.wcfgExeMainLineEdit->setText(path);
}

void ProjectExportWizard::onDllMainToolButton() {
    const bool c = project->productType() == ProductC;
    const QString filter =
        c ? tr("C files (%1);;All files (*)").arg(dialogPatterns(Document::LanguageC | Document::SourceFiles))
          : tr("C++ files (%1);;All files (*)").arg(dialogPatterns(Document::LanguageCpp | Document::SourceFiles));
    const QString path = chooseSaveFile(tr("Select DllMain() File Name..."), filter, ui.wcfgDllMainLineEdit->text(),
                                        QFileDialog::Options());
    if (!path.isEmpty())
        ui.wcfgDllMainLineEdit->setText(path);
}

void ProjectExportWizard::onJarNameToolButton() {
    const QString path = chooseSaveFile(
        tr("Select JAR File Name..."),
        tr("JAR files (%1);;All files (*)").arg(dialogPatterns(Document::LanguageJava | Document::LibraryFiles)),
        unquote(jarFileName(false)), QFileDialog::Options());
    if (!path.isEmpty())
        ui.jcfgJarNameLineEdit->setText(path);
}

void ProjectExportWizard::onManifestNameToolButton() {
    const QString path = chooseSaveFile(tr("Select Manifest File Name..."),
                                        tr("Manifest files (*.manifest);;All files (*)"),
                                        unquote(lineEditValue(ui.jcfgManifestNameLineEdit, false)),
                                        QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        ui.jcfgManifestNameLineEdit->setText(path);
}

void ProjectExportWizard::onRunOutToolButton() {
    const QString path = chooseSaveFile(tr("Select Output File Name..."), tr("Output files (*.out);;All files (*)"),
                                        unquote(runOutputFileName(false)), QFileDialog::Options());
    if (!path.isEmpty())
        ui.jcfgRunOutLineEdit->setText(path);
}

void ProjectExportWizard::onOutToolButton() {
    QString filter;
    switch (exportType) {
    case ExportCommandLine:
        filter = tr("Command files (*.cmd);;All files (*)");
        break;
    case ExportShellScript:
        filter = tr("Batch files (*.bat);;All files (*)");
        break;
    case ExportNmake:
    case ExportGnuMake:
        filter = tr("All files (*)");
        break;
    default:
        filter = tr("Visual Studio Projects (%1);;All files (*)")
                     .arg(exportType >= ExportVcproj2010 ? QStringLiteral("*.vcxproj") : QStringLiteral("*.vcproj"));
        break;
    }
    const QString path =
        chooseSaveFile(tr("Select Exported Project Name..."), filter, ui.outLineEdit->text(), QFileDialog::Options());
    if (path.isEmpty())
        return;
    ui.outLineEdit->setText(path);
    dialogOutputPath = path;
}

// --- Visual Studio versions --------------------------------------------------------------------

void ProjectExportWizard::fillVisualStudioVersions() {
    QComboBox* combo = ui.tptVcprojComboBox;
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, ExportVcproj2005 + i, Qt::UserRole);
    for (int i = 0; i < combo->count();) {
        const int type = combo->itemData(i, Qt::UserRole).toInt();
        const QString folder = project->productType() == ProductCsharp && type == ExportVcproj2005
                                   ? QString()
                                   : visualStudioInstallDir(type);
        if (folder.isEmpty()) {
            combo->removeItem(i);
            continue;
        }
        combo->setItemData(i, folder, Qt::UserRole + 1);
        ++i;
    }
    if (combo->count() == 0) {
        ui.tptVcprojRadioButton->setEnabled(false);
        combo->setEnabled(false);
    }
}

bool ProjectExportWizard::selectVisualStudioVersion(int type) {
    for (int i = 0; i < ui.tptVcprojComboBox->count(); ++i)
        if (ui.tptVcprojComboBox->itemData(i, Qt::UserRole).toInt() == type) {
            ui.tptVcprojComboBox->setCurrentIndex(i);
            return true;
        }
    return false;
}

void ProjectExportWizard::onProjectExportVSVersionChanged(int _vsComboBoxIx) {
    const QVariant type = ui.tptVcprojComboBox->itemData(_vsComboBoxIx, Qt::UserRole);
    if (type.isValid())
        onProjectExportTypeChanged(type.toInt());
}

// --- values of the Java and C# pages -------------------------------------------------------------

QString lineEditValue(QLineEdit* edit, bool quote) {
    if (edit == nullptr)
        return QString();
    QString value = edit->text().isEmpty() ? edit->placeholderText().mid(9) : edit->text();
    if (quote && value.contains(' ') && !value.startsWith('"') && !value.startsWith('\''))
        value = QStringLiteral("\"") + value + QStringLiteral("\"");
    return QDir::toNativeSeparators(value);
}

QString ProjectExportWizard::jarFileName(bool quote) const { return lineEditValue(ui.jcfgJarNameLineEdit, quote); }

QString ProjectExportWizard::runClassName(bool quote) const { return lineEditValue(runClassEdit, quote); }

QString ProjectExportWizard::runOutputFileName(bool quote) const {
    return lineEditValue(ui.jcfgRunOutLineEdit, quote);
}

QString ProjectExportWizard::manifestFileName(bool quote) const {
    if (ui.jcfgManifestUserRadioButton->isChecked())
        return lineEditValue(ui.jcfgManifestNameLineEdit, quote);
    if (!ui.jcfgManifestGeneratedRadioButton->isChecked())
        return QString();
    QString path = QFileInfo(jarFileName(false)).dir().path();
    if (!path.endsWith('\\') && !path.endsWith('/'))
        path += '/';
    path += project->projectName() + QStringLiteral(".manifest");
    if (quote)
        path = QStringLiteral("\"") + path + QStringLiteral("\"");
    return path;
}

QString ProjectExportWizard::javaPackageDirectory() const {
    if (project == nullptr || project->productType() != ProductJava)
        return QString();
    QString value;
    for (const Setting* setting : project->compilerSettings())
        if (setting->name() == QLatin1String("jOutputLineEdit")) {
            value = setting->textValue();
            break;
        }
    if (value.isEmpty() && !project->asn1Files().isEmpty())
        value = QFileInfo(project->asn1Files().last()->path()).baseName();
    value.replace('.', QDir::separator());
    value.replace('-', '_');
    return value.toLower();
}

QString ProjectExportWizard::javaOutputDirectory() const {
    if (project == nullptr || project->productType() != ProductJava)
        return QString();
    for (const Setting* setting : project->compilerSettings())
        if (setting->name() == QLatin1String("jOutputDirLineEdit"))
            return setting->textValue();
    return QString();
}

QString ProjectExportWizard::javaRuntimeJarName() const {
    bool toed = false, lean = false, micro = false, iaapi = false;
    for (const Setting* setting : project->compilerSettings()) {
        const QString& name = setting->name();
        if (name == QLatin1String("jCMMicroRadioButton") && setting->isChecked())
            micro = true;
        else if (name == QLatin1String("jCMLeanRadioButton") && setting->isChecked())
            lean = true;
        else if (name == QLatin1String("jIaapiCheckBox"))
            iaapi = true;
        else if (name == QLatin1String("jToedRadioButton")) {
            // The time-optimized run-time, unless the default Java version does not know the
            // option that asks for it.
            QList<QPair<QString, QString>> unsupported;
            QString version;
            bool known = true;
            if (project->unsupportedOptions(unsupported, version)) {
                const QString option = setting->command();
                for (const QPair<QString, QString>& entry : unsupported)
                    if (entry.first == option)
                        known = false;
            }
            if (known)
                toed = true;
        }
    }
    if (toed)
        return QStringLiteral("vyrtoed.jar");
    if (lean)
        return QStringLiteral("vyrlean.jar");
    if (micro)
        return QStringLiteral("vyrmicro.jar");
    if (iaapi)
        return QStringLiteral("jiaapi.jar");
    return QStringLiteral("vyr.jar");
}

void ProjectExportWizard::appendUserJarPaths(QString& text, const QDir& base, const char* separator,
                                             bool asUrl) const {
    for (const Document* doc : project->userFiles()) {
        if (!doc->fileName().endsWith(QLatin1String(".jar")))
            continue;
        text += QString::fromLatin1(separator);
        const QString relative = base.relativeFilePath(doc->filePath().absoluteFilePath());
        if (asUrl)
            text += QString::fromUtf8(QUrl::fromLocalFile(relative).toEncoded(QUrl::RemoveScheme));
        else
            text += QDir::toNativeSeparators(relative);
    }
}

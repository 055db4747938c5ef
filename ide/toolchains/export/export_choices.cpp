// The export wizard's memory: the last choices per tool chain and mode, kept in the application's
// settings store below "<product key>/Export" ("<product key>/ExportSampleCode" for the
// sample-code export). Only what differs from the default is stored: save writes a key whose
// value differs from what restore would assume without it and removes it otherwise.
#include <QButtonGroup>
#include <QFileInfo>
#include <QSettings>

#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

const char* const kEncoderKindNames[3] = {"SOED", "TOED", "LED"};
const char kFullSoedOnly[] = "VYR_USE_FULL_SOED_ONLY";

// Reads and writes the store; without a store every read gives its default and writes vanish.
class ChoiceStore {
public:
    explicit ChoiceStore(QSettings* store) : store_(store) {}

    QString text(const QString& key, const QString& fallback = QString()) const {
        return store_ != nullptr ? store_->value(key, fallback).toString() : fallback;
    }
    bool flag(const QString& key, bool fallback) const {
        return store_ != nullptr ? store_->value(key, fallback).toBool() : fallback;
    }
    int number(const QString& key, int fallback) const {
        return store_ != nullptr ? store_->value(key, fallback).toInt() : fallback;
    }
    void write(const QString& key, const QVariant& value) {
        if (store_ != nullptr)
            store_->setValue(key, value);
    }
    void remove(const QString& key) {
        if (store_ != nullptr)
            store_->remove(key);
    }
    // Writes the text, or removes the key when the text equals the default.
    void textOrRemove(const QString& key, const QString& value, const QString& fallback = QString()) {
        if (value == fallback)
            remove(key);
        else
            write(key, value);
    }
    // Writes the flag, or removes the key when the flag equals the default.
    void flagOrRemove(const QString& key, bool value, bool fallback) {
        if (value == fallback)
            remove(key);
        else
            write(key, value);
    }

private:
    QSettings* store_;
};

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// Whether the C# keys and the Visual Studio types take part (always for the other tool chains).
bool visualStudioAllowed(int product) { return product != ProductCsharp || csharpNewerThan3101(); }

}  // namespace

void ProjectExportWizard::restoreExportChoices() {
    ChoiceStore store(exportSettingsStore());
    const int product = project->productType();
    const QString p = QString::fromLatin1(productKey(static_cast<ProductType>(product))) + QStringLiteral("/Export") +
                      (sampleMode ? QStringLiteral("SampleCode") : QString());
    const QString lastProject = store.text(QStringLiteral("%1/LastProjectIn").arg(p));
    QString lastOutput = store.text(QStringLiteral("%1/LastProjectOut").arg(p));
    storedMainFile = store.text(QStringLiteral("%1/MainFilename").arg(p));
    const bool sameProject = !lastProject.isEmpty() && sameFile(lastProject, project->projectFilePath());
    if (!sameProject) {
        lastOutput.clear();
        storedMainFile.clear();
    }
    const bool vsAllowed = visualStudioAllowed(product);

    // The preselection, and the type's default name.
    if (sampleMode) {
        if (product == ProductJava) {
            ui.tptShRadioButton->setChecked(true);
            exportType = ExportShellScript;
        } else if (product == ProductCsharp) {
            ui.tptVcprojRadioButton->setChecked(true);
            exportType = ExportVcproj2005;
        } else {
            ui.tptNmakeRadioButton->setChecked(true);
            exportType = ExportNmake;
        }
    } else {
        ui.tptCmdRadioButton->setChecked(true);
        exportType = ExportCommandLine;
    }
    const QString type = store.text(QStringLiteral("%1/Type").arg(p), exportTypeStoredName(exportType));
    auto is = [&type](const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    int vsType = -1;
    for (int t = ExportVcproj2005; t <= ExportVcproj2013 && vsAllowed; ++t)
        if (type.compare(exportTypeStoredName(t), Qt::CaseInsensitive) == 0)
            vsType = t;
    if (is("Nmake") || is("GNUMake")) {
        const bool gnu = is("GNUMake");
        if (!lastOutput.isEmpty())
            makefilePath = lastOutput;
        QRadioButton* radio = gnu ? ui.tptGmakeRadioButton : ui.tptNmakeRadioButton;
        if (radio->isEnabled()) {
            radio->setChecked(true);
            exportType = gnu ? ExportGnuMake : ExportNmake;
        }
    } else if (is("ShellScript")) {
        if (!lastOutput.isEmpty())
            batchFilePath = lastOutput;
        ui.tptShRadioButton->setChecked(true);
        exportType = ExportShellScript;
    } else if (vsType >= 0) {
        if (!lastOutput.isEmpty())
            (vsType <= ExportVcproj2008 ? vcprojFilePath : vcxprojFilePath) = lastOutput;
        if (ui.tptVcprojRadioButton->isEnabled()) {
            ui.tptVcprojRadioButton->setChecked(true);
            exportType = vsType;
        }
        selectVisualStudioVersion(vsType);
    } else {
        if (!lastOutput.isEmpty())
            commandFilePath = lastOutput;
        ui.tptCmdRadioButton->setChecked(true);
    }
    onProjectExportTypeChanged(exportType);

    const int kind = projectEncoderKind(project);
    if (kind < 3) {
        for (int c = 0; c < 7; ++c) {
            const QString q = QStringLiteral("%1/%2/%3")
                                  .arg(p, configurationStoredName(c), QLatin1String(kEncoderKindNames[kind]));
            BuildConfiguration& record = configurations[c];
            record.includeDirs = store.text(QStringLiteral("%1_Include").arg(q), QStringLiteral("$(ProductPath)/include"));
            record.defines = store.text(QStringLiteral("%1_Macros").arg(q), defaultPreprocessorDefines(kind, c, product));
            record.libraryDirs = store.text(QStringLiteral("%1_LibDir").arg(q), QStringLiteral("$(ProductPath)/lib"));
            record.libraries = store.text(QStringLiteral("%1_Lib").arg(q), defaultRuntimeLibraries(product, kind, c));
        }
    }

    const QString configName = store.text(QStringLiteral("%1/Config").arg(p), QStringLiteral("EXE_Static"));
    int configuration = 0;
    for (int c = 0; c < 7; ++c)
        if (configName.compare(configurationStoredName(c), Qt::CaseInsensitive) == 0)
            configuration = c;
    if (configuration <= 2) {
        ui.wcfgExeRadioButton->setChecked(true);
        ui.wcfgExeComboBox->setCurrentIndex(configuration);
    } else if (configuration == 3) {
        ui.wcfgDllDepRadioButton->setChecked(true);
    } else if (configuration == 4) {
        ui.wcfgDllOneRadioButton->setChecked(true);
    } else {
        ui.wcfgLibRadioButton->setChecked(true);
        ui.wcfgLibComboBox->setCurrentIndex(configuration - 5);
    }
    onProjectConfigChanged();

    ui.wcfgNoAsnCheckBox->setChecked(sampleMode || !store.flag(QStringLiteral("%1/Asn1Compile").arg(p), true));
    ui.outProCheckBox->setChecked(store.flag(QStringLiteral("%1/LeavePro").arg(p), false));
    if (store.flag(QStringLiteral("%1/TreeProjectStructure").arg(p), false))
        ui.vcpsTreeRadioButton->setChecked(true);
    else
        ui.vcpsFlatRadioButton->setChecked(true);

    if (product == ProductJava) {
        const QString j = QStringLiteral("%1/%2").arg(p, QStringLiteral("ShellScript"));
        if (!sameProject) {
            ui.jcfgAsn1CheckBox->setChecked(!sampleMode);
            ui.jcfgJavacCheckBox->setChecked(true);
            ui.jcfgJarCheckBox->setChecked(true);
            ui.jcfgJarNameLineEdit->clear();
            ui.jcfgManifestGroupBox->setChecked(false);
            ui.jcfgManifestNameLineEdit->clear();
            // The generated manifest is what "GeneratedChosen" assumes without a key.
            ui.jcfgManifestGeneratedRadioButton->setChecked(true);
            ui.jcfgRunCheckBox->setChecked(sampleMode);
            ui.jcfgRunClassNameLineEdit->clear();
            ui.jcfgRunClassNameComboBox->setCurrentIndex(0);
            ui.jcfgRunOutLineEdit->clear();
            ui.jcfgCleanCheckBox->setChecked(!sampleMode);
        } else {
            if (sampleMode) {
                ui.jcfgAsn1CheckBox->setChecked(false);
                ui.jcfgCleanCheckBox->setChecked(false);
            } else {
                ui.jcfgAsn1CheckBox->setChecked(store.flag(j + QStringLiteral("/Asn1/Present"), true));
                ui.jcfgCleanCheckBox->setChecked(store.flag(j + QStringLiteral("/Clean/Present"), true));
            }
            const QString runClass = store.text(j + QStringLiteral("/Run/ClassName"));
            bool usable = true;
            if (sampleMode && !runClass.isEmpty() && !runClass.endsWith(QLatin1String(".jar"))) {
                usable = ui.jcfgRunClassNameComboBox->count() == 0 ||
                         ui.jcfgRunClassNameComboBox->findText(runClass, Qt::MatchExactly) >= 0;
            }
            ui.jcfgJavacCheckBox->setChecked(store.flag(j + QStringLiteral("/Javac/Present"), true));
            ui.jcfgJarCheckBox->setChecked(store.flag(j + QStringLiteral("/Jar/Present"), true));
            ui.jcfgJarNameLineEdit->setText(store.text(j + QStringLiteral("/Jar/Name")));
            ui.jcfgManifestGroupBox->setChecked(store.flag(j + QStringLiteral("/Jar/Manifest/Present"), false));
            ui.jcfgManifestUserRadioButton->setChecked(store.flag(j + QStringLiteral("/Jar/Manifest/UserChosen"), false));
            ui.jcfgManifestNameLineEdit->setText(store.text(j + QStringLiteral("/Jar/Manifest/Name")));
            if (store.flag(j + QStringLiteral("/Jar/Manifest/GeneratedChosen"), true))
                ui.jcfgManifestGeneratedRadioButton->setChecked(true);
            ui.jcfgManifestGeneratedClassPathLineEdit->setText(
                store.text(j + QStringLiteral("/Jar/Manifest/GeneratedClassPath")));
            if (usable && manifestMainClassEdit != nullptr)
                manifestMainClassEdit->setText(store.text(j + QStringLiteral("/Jar/Manifest/GeneratedMainClass")));
            ui.jcfgRunCheckBox->setChecked(store.flag(j + QStringLiteral("/Run/Present"), false));
            if (usable && runClassEdit != nullptr)
                runClassEdit->setText(runClass);
            ui.jcfgRunOutLineEdit->setText(store.text(j + QStringLiteral("/Run/Out")));
        }
        onProjectJavaConfigChanged();
    }

    if (product == ProductCsharp && vsAllowed) {
        ui.cscfgCmdLineArgsLineEdit->setText(project->exportSetting(QStringLiteral("CommandLine")));
        if (csProjectNames.isEmpty())
            csProjectNames << QStringLiteral("ConsoleApplication") << QStringLiteral("ClassLibrary");
        ui.cscfgNameLineEdit->setText(csProjectNames.first());
        if (!sameProject) {
            ui.cscfgExeRadioButton->click();
            ui.cscfgEmptyMainCheckBox->setChecked(project->findSetting(QStringLiteral("csTestCheckBox")) == nullptr &&
                                                  project->userFiles().isEmpty());
        } else {
            const int index = store.number(p + QStringLiteral("/FrameworkIndex"), defaultFrameworkIndex());
            if (index >= 0 && index < ui.cscfgFrameworkComboBox->count())
                ui.cscfgFrameworkComboBox->setCurrentIndex(index);
            if (store.flag(p + QStringLiteral("/Exe/Present"), true))
                ui.cscfgExeRadioButton->click();
            else
                ui.cscfgDllRadioButton->click();
            ui.cscfgEmptyMainCheckBox->setChecked(store.flag(p + QStringLiteral("/Main/Present"), false));
            ui.cscfgFileNameWithMainLineEdit->setText(store.text(p + QStringLiteral("/Main/Name")));
            ui.cscfgNameLineEdit->setText(store.text(p + QStringLiteral("/ProjectName")));
            ui.cscfgLocationComboBox->setEditText(store.text(p + QStringLiteral("/ProjectLocation")));
            if (sampleMode) {
                const QString startup = store.text(p + QStringLiteral("/StartupObject"));
                if (!startup.isEmpty() && (ui.cscfgStartupObjectComboBox->count() == 0 ||
                                           ui.cscfgStartupObjectComboBox->findText(startup, Qt::MatchExactly) >= 0))
                    ui.cscfgStartupObjectComboBox->setEditText(startup);
            }
            ui.cscfgDllForGenClassesCheckBox->setChecked(store.flag(p + QStringLiteral("/GenFilesDll/Present"), false));
            ui.cscfgDontCopyGenFilesCheckBox->setChecked(
                store.flag(p + QStringLiteral("/DontCopyGenFiles/Present"), false));
            onCsProjectNameChanged();
        }
        QStringList names;
        bool repeated = false;
        for (const DocumentList* list : {&project->generatedFiles(), &project->userFiles()})
            for (const Document* doc : *list) {
                if (names.contains(doc->fileName()))
                    repeated = true;
                names << doc->fileName();
            }
        ui.cscfgDontCopyGenFilesCheckBox->setEnabled(!repeated);
        onProjectCsConfigChanged(ui.cscfgExeRadioButton->isChecked() ? 0 : 1);
    }
}

int ProjectExportWizard::defaultFrameworkIndex() const {
    if (const VisualStudioVersion* version = visualStudioVersion(exportType))
        return version->frameworkIndex;
    // No Visual Studio type chosen: the default of the newest version listed (the last one).
    const int count = ui.tptVcprojComboBox->count();
    if (count > 0)
        if (const VisualStudioVersion* newest =
                visualStudioVersion(ui.tptVcprojComboBox->itemData(count - 1, Qt::UserRole).toInt()))
            return newest->frameworkIndex;
    return exportFrameworkVersions().size() - 1;
}

void ProjectExportWizard::saveExportChoices() {
    ChoiceStore store(exportSettingsStore());
    const int product = project->productType();
    const int kind = projectEncoderKind(project);
    if (leanRuntime) {
        const bool soed = ui.wcfgExeSoedLibCheckBox->isChecked();
        if ((product == ProductC && soed) || (product == ProductCpp && !soed)) {
            BuildConfiguration& record = configurations[currentConfiguration];
            record.defines.remove(QStringLiteral(";") + QLatin1String(kFullSoedOnly));
            record.defines.remove(QLatin1String(kFullSoedOnly));
            record.libraries =
                defaultRuntimeLibraries(product, product == ProductC ? 2 : 0, currentConfiguration);
        }
    }
    const QString p = QString::fromLatin1(productKey(static_cast<ProductType>(product))) + QStringLiteral("/Export") +
                      (sampleMode ? QStringLiteral("SampleCode") : QString());
    if (exportType == ExportCommandLine)
        store.remove(QStringLiteral("%1/Type").arg(p));
    else
        store.write(QStringLiteral("%1/Type").arg(p), exportTypeStoredName(exportType));
    store.write(QStringLiteral("%1/LastProjectIn").arg(p), project->projectFilePath());
    store.write(QStringLiteral("%1/LastProjectOut").arg(p), ui.outLineEdit->text());

    if (exportType == ExportNmake || exportType == ExportGnuMake || exportType >= ExportVcproj2005) {
        store.textOrRemove(QStringLiteral("%1/Config").arg(p), configurationStoredName(currentConfiguration),
                           configurationStoredName(0));
        store.textOrRemove(QStringLiteral("%1/MainFilename").arg(p), getMainFileValue());
        if (kind < 3) {
            const QString q = QStringLiteral("%1/%2/%3")
                                  .arg(p, configurationStoredName(currentConfiguration),
                                       QLatin1String(kEncoderKindNames[kind]));
            const BuildConfiguration& record = configurations[currentConfiguration];
            store.textOrRemove(QStringLiteral("%1_Include").arg(q), record.includeDirs,
                               QStringLiteral("$(ProductPath)/include"));
            store.textOrRemove(QStringLiteral("%1_Macros").arg(q), record.defines,
                               defaultPreprocessorDefines(kind, currentConfiguration, product));
            store.textOrRemove(QStringLiteral("%1_LibDir").arg(q), record.libraryDirs,
                               QStringLiteral("$(ProductPath)/lib"));
            store.textOrRemove(QStringLiteral("%1_Lib").arg(q), record.libraries,
                               defaultRuntimeLibraries(product, kind, currentConfiguration));
        }
        if (!sampleMode)
            store.flagOrRemove(QStringLiteral("%1/Asn1Compile").arg(p), !ui.wcfgNoAsnCheckBox->isChecked(), true);
        store.flagOrRemove(QStringLiteral("%1/LeavePro").arg(p), ui.outProCheckBox->isChecked(), false);
        store.flagOrRemove(QStringLiteral("%1/TreeProjectStructure").arg(p), ui.vcpsTreeRadioButton->isChecked(),
                           false);
    }

    if (product == ProductJava) {
        const QString j = QStringLiteral("%1/%2").arg(p, QStringLiteral("ShellScript"));
        if (!sampleMode) {
            store.flagOrRemove(j + QStringLiteral("/Asn1/Present"), ui.jcfgAsn1CheckBox->isChecked(), true);
            store.flagOrRemove(j + QStringLiteral("/Clean/Present"), ui.jcfgCleanCheckBox->isChecked(), true);
        }
        store.flagOrRemove(j + QStringLiteral("/Javac/Present"), ui.jcfgJavacCheckBox->isChecked(), true);
        store.flagOrRemove(j + QStringLiteral("/Jar/Present"), ui.jcfgJarCheckBox->isChecked(), true);
        store.textOrRemove(j + QStringLiteral("/Jar/Name"), ui.jcfgJarNameLineEdit->text());
        store.flagOrRemove(j + QStringLiteral("/Jar/Manifest/Present"), ui.jcfgManifestGroupBox->isChecked(), false);
        store.flagOrRemove(j + QStringLiteral("/Jar/Manifest/UserChosen"), ui.jcfgManifestUserRadioButton->isChecked(),
                           false);
        store.textOrRemove(j + QStringLiteral("/Jar/Manifest/Name"), ui.jcfgManifestNameLineEdit->text());
        store.flagOrRemove(j + QStringLiteral("/Jar/Manifest/GeneratedChosen"),
                           ui.jcfgManifestGeneratedRadioButton->isChecked(), true);
        store.textOrRemove(j + QStringLiteral("/Jar/Manifest/GeneratedMainClass"),
                           manifestMainClassEdit != nullptr ? manifestMainClassEdit->text() : QString());
        const QString classPath = ui.jcfgManifestGeneratedClassPathLineEdit->text();
        if (classPath.isEmpty() || classPath == lastGeneratedClassPath)
            store.remove(j + QStringLiteral("/Jar/Manifest/GeneratedClassPath"));
        else
            store.write(j + QStringLiteral("/Jar/Manifest/GeneratedClassPath"), classPath);
        store.flagOrRemove(j + QStringLiteral("/Run/Present"), ui.jcfgRunCheckBox->isChecked(), false);
        store.textOrRemove(j + QStringLiteral("/Run/ClassName"), runClassEdit != nullptr ? runClassEdit->text() : QString());
        store.textOrRemove(j + QStringLiteral("/Run/Out"), ui.jcfgRunOutLineEdit->text());
    }

    if (product == ProductCsharp && visualStudioAllowed(product)) {
        const int index = ui.cscfgFrameworkComboBox->currentIndex();
        if (index == defaultFrameworkIndex())
            store.remove(p + QStringLiteral("/FrameworkIndex"));
        else
            store.write(p + QStringLiteral("/FrameworkIndex"), index);
        store.flagOrRemove(p + QStringLiteral("/Exe/Present"), ui.cscfgExeRadioButton->isChecked(), true);
        store.flagOrRemove(p + QStringLiteral("/Main/Present"), ui.cscfgEmptyMainCheckBox->isChecked(), false);
        store.textOrRemove(p + QStringLiteral("/Main/Name"), ui.cscfgFileNameWithMainLineEdit->text());
        store.textOrRemove(p + QStringLiteral("/ProjectName"), ui.cscfgNameLineEdit->text());
        store.textOrRemove(p + QStringLiteral("/ProjectLocation"), ui.cscfgLocationComboBox->currentText());
        store.textOrRemove(p + QStringLiteral("/StartupObject"), ui.cscfgStartupObjectComboBox->currentText());
        store.flagOrRemove(p + QStringLiteral("/GenFilesDll/Present"), ui.cscfgDllForGenClassesCheckBox->isChecked(),
                           false);
        store.flagOrRemove(p + QStringLiteral("/DontCopyGenFiles/Present"),
                           ui.cscfgDontCopyGenFilesCheckBox->isChecked(), false);
    }
}

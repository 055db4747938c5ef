#include "ide/toolchains/export/project_export_wizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include "ide/app/override_cursor.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/application_settings.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/file_dialogs.h"

static void initExportResources() { Q_INIT_RESOURCE(project_export); }

namespace {

// The export types: stored name, display name.
struct ExportTypeRow {
    const char* storedName;
    const char* displayName;
};
const ExportTypeRow kExportTypes[9] = {
    {"CommandLine", "Command Line file"},
    {"Nmake", "Microsoft Nmake makefile"},
    {"GNUMake", "GNU Make makefile"},
    {"ShellScript", "Batch File"},
    {"Vcproj2005", "Microsoft Visual C++ 2005 project"},
    {"Vcproj2008", "Microsoft Visual C++ 2008 project"},
    {"Vcproj2010", "Microsoft Visual C++ 2010 project"},
    {"Vcproj2012", "Microsoft Visual C++ 2012 project"},
    {"Vcproj2013", "Microsoft Visual C++ 2013 project"},
};

// The build configurations of page 1: stored name, display name.
const ExportTypeRow kConfigurations[7] = {
    {"EXE_Static", "Executable linked with the static Vyr runtime"},
    {"EXE_Static_PIC", "Executable linked with static /MD Vyr runtime"},
    {"EXE_Dynamic", "Executable linked with Vyr DLL runtime"},
    {"DL_Dependent", "DLL that depends on Vyr runtime DLLs"},
    {"DL_One", "DLL that contains Vyr runtime"},
    {"LIB_Static", "Static library"},
    {"LIB_Static_PIC", "Static /MD library"},
};

ExportWizardHost& hostStorage() {
    static ExportWizardHost host;
    return host;
}

}  // namespace

QString exportTypeStoredName(int type) {
    return type >= 0 && type < 9 ? QString::fromLatin1(kExportTypes[type].storedName) : QString();
}

QString exportTypeDisplayName(int type) {
    return type >= 0 && type < 9 ? QString::fromLatin1(kExportTypes[type].displayName) : QString();
}

QString configurationStoredName(int configuration) {
    return configuration >= 0 && configuration < 7 ? QString::fromLatin1(kConfigurations[configuration].storedName)
                                                   : QString();
}

QString configurationDisplayName(int configuration) {
    return configuration >= 0 && configuration < 7 ? QString::fromLatin1(kConfigurations[configuration].displayName)
                                                   : QString();
}

void ExportWizardHost::install(const ExportWizardHost& host) { hostStorage() = host; }

const ExportWizardHost& ExportWizardHost::instance() { return hostStorage(); }

int projectEncoderKind(const Asn1Project* project) { return project != nullptr ? project->encoderKind() : 3; }

QSettings* exportSettingsStore() { return QuilletApplication::settings(); }

QPixmap ProjectExportWizard::pagePixmap(bool withSampleCode) {
    initExportResources();
    QPixmap picture(QStringLiteral(":/images/images/folder_closed.png"));
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (withSampleCode) {
        const QPixmap mark = QPixmap(QStringLiteral(":/images/images/letterS_green.png"))
                                 .scaled(15, 15, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.drawPixmap(16, 6, mark);
    }
    painter.drawPixmap(13, 15, QPixmap(QStringLiteral(":/images/images/arrow_right.png")));
    return picture;
}

// --- construction ------------------------------------------------------------------------------

ProjectExportWizard::ProjectExportWizard(QWidget* parent, Asn1Project* project_, bool sampleMode_)
    : QWizard(parent), sampleMode(sampleMode_), project(project_) {
    initExportResources();
    OverrideCursor waitCursor(QCursor(Qt::WaitCursor));
    ui.setupUi(this);
    const ProductType product = project->productType();
    const bool csharpNewer = product == ProductCsharp && csharpNewerThan3101();
    const QString title = QString::fromLatin1(productName(product));

    connect(this, &QWizard::currentIdChanged, this, &ProjectExportWizard::onPageIdChanged);
    connect(this, &QWizard::helpRequested, this, [this]() {
        if (ExportWizardHost::instance().showHelpTopic)
            ExportWizardHost::instance().showHelpTopic(currentPage() != nullptr ? static_cast<QWidget*>(currentPage()) : this);
    });
    exportTypeGroup = new QButtonGroup(this);
    exportTypeGroup->addButton(ui.tptCmdRadioButton, ExportCommandLine);
    exportTypeGroup->addButton(ui.tptNmakeRadioButton, ExportNmake);
    exportTypeGroup->addButton(ui.tptGmakeRadioButton, ExportGnuMake);
    exportTypeGroup->addButton(ui.tptShRadioButton, ExportShellScript);
    exportTypeGroup->addButton(ui.tptVcprojRadioButton, ExportVcproj2005);
    connect(exportTypeGroup, &QButtonGroup::idClicked, this,
            &ProjectExportWizard::onProjectExportTypeChanged);
    for (QRadioButton* radio : {ui.wcfgExeRadioButton, ui.wcfgDllDepRadioButton, ui.wcfgDllOneRadioButton,
                                ui.wcfgLibRadioButton})
        connect(radio, &QRadioButton::toggled, this, &ProjectExportWizard::onProjectConfigChanged);
    for (QComboBox* combo : {ui.wcfgExeComboBox, ui.wcfgLibComboBox})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ProjectExportWizard::onProjectConfigChanged);

    if (sampleMode) {
        const QString tip = QStringLiteral(
            "<html><head/><body><p style=\"font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
            "font-style:normal;\">%1</p></body></html>");
        ui.wcfgExeRadioButton->setToolTip(tip.arg(
            tr("The target is an executable program linked with the Vyr runtime libraries of the selected type.")));
        ui.wcfgDllOneRadioButton->setToolTip(
            tip.arg(tr("The target is a DLL that will not use the Vyr ASN.1 runtime DLLs because the Vyr runtime "
                       "will be contained within it.")));
    } else {
        connect(ui.wcfgExeMainCheckBox, &QCheckBox::toggled, this, &ProjectExportWizard::onProjectConfigChanged);
        connect(ui.wcfgDllMainCheckBox, &QCheckBox::toggled, this, &ProjectExportWizard::onProjectConfigChanged);
        connect(ui.wcfgExeMainToolButton, &QToolButton::clicked, this, &ProjectExportWizard::onMainToolButton);
        connect(ui.wcfgDllMainToolButton, &QToolButton::clicked, this, &ProjectExportWizard::onDllMainToolButton);
    }

    for (QLineEdit* edit : {ui.vcpsIncDirLineEdit, ui.vcpsPpLineEdit, ui.vcpsLibDirLineEdit, ui.vcpsLibLineEdit})
        connect(edit, &QLineEdit::editingFinished, this, &ProjectExportWizard::onProjectConfigChanged);
    connect(ui.vcpsResetPushButton, &QPushButton::clicked, this, &ProjectExportWizard::onResetToDefaults);
    for (QCheckBox* box : {ui.jcfgJavacCheckBox, ui.jcfgJarCheckBox, ui.jcfgRunCheckBox})
        connect(box, &QCheckBox::toggled, this, &ProjectExportWizard::onProjectJavaConfigChanged);
    connect(ui.jcfgManifestGroupBox, &QGroupBox::toggled, this, &ProjectExportWizard::onProjectJavaConfigChanged);
    for (QRadioButton* radio : {ui.jcfgManifestUserRadioButton, ui.jcfgManifestGeneratedRadioButton})
        connect(radio, &QRadioButton::toggled, this, &ProjectExportWizard::onProjectJavaConfigChanged);
    if (!sampleMode) {
        connect(ui.jcfgAsn1CheckBox, &QCheckBox::toggled, this, &ProjectExportWizard::onProjectJavaConfigChanged);
        connect(ui.jcfgCleanCheckBox, &QCheckBox::toggled, this, &ProjectExportWizard::onProjectJavaConfigChanged);
    }
    connect(ui.outLineEdit, &QLineEdit::editingFinished, this, &ProjectExportWizard::onProjectJavaConfigChanged);
    connect(ui.outToolButton, &QToolButton::clicked, this, &ProjectExportWizard::onOutToolButton);
    connect(ui.jcfgJarNameToolButton, &QToolButton::clicked, this, &ProjectExportWizard::onJarNameToolButton);
    connect(ui.jcfgManifestNameToolButton, &QToolButton::clicked, this,
            &ProjectExportWizard::onManifestNameToolButton);
    connect(ui.jcfgRunOutToolButton, &QToolButton::clicked, this, &ProjectExportWizard::onRunOutToolButton);
    connect(ui.jcfgJarNameLineEdit, &QLineEdit::editingFinished, this, &ProjectExportWizard::updateManifestClassPath);

    for (int id : pageIds())
        page(id)->setFinalPage(true);

    ui.tptShRadioButton->setText(tr("Batch file that will build the Java application"));
    ui.jcfgIntroLabel->setText(ui.jcfgIntroLabel->text().replace(tr("shell script"), tr("batch file")));
    ui.javaConfigPage->setSubTitle(ui.javaConfigPage->subTitle().replace(tr("shell script"), tr("batch file")));

    ui.warningLabel->hide();
    ui.outNoteLabel->setVisible(product == ProductJava);
    ui.wcfgExeSoedLibCheckBox->hide();
    ui.wcfgDllSoedLibCheckBox->hide();

    if (product == ProductNone || (product == ProductCsharp && !csharpNewer)) {
        removeRow(ui.shGridLayout, ui.tptShRadioButton, ui.tptShPixmapLabel);
        ui.tptCmdRadioButton->hide();
        ui.cmdGridLayout->removeWidget(ui.tptCmdRadioButton);
        ui.cmdGridLayout->setColumnStretch(1, 0);
        ui.cmdGridLayout->setHorizontalSpacing(6);
        ui.tptCmdLabel->setText(ui.tptCmdRadioButton->text().replace('#', title));
        removeRow(ui.nmakeGridLayout, ui.tptNmakeRadioButton, ui.tptNmakePixmapLabel);
        removeRow(ui.gmakeGridLayout, ui.tptGmakeRadioButton, ui.tptGmakePixmapLabel);
        removeRow(ui.vcprojGridLayout, ui.tptVcprojRadioButton, ui.tptVcprojPixmapLabel, ui.tptVcprojComboBox);
    } else if (product == ProductJava) {
        removeRow(ui.nmakeGridLayout, ui.tptNmakeRadioButton, ui.tptNmakePixmapLabel);
        removeRow(ui.gmakeGridLayout, ui.tptGmakeRadioButton, ui.tptGmakePixmapLabel);
        removeRow(ui.vcprojGridLayout, ui.tptVcprojRadioButton, ui.tptVcprojPixmapLabel, ui.tptVcprojComboBox);
        QStringList samples;
        if ((project->isSampleCodeGenerated() || project->findSetting(QStringLiteral("jTestCheckBox")) != nullptr) &&
            ExportWizardHost::instance().javaSampleClassNames)
            samples = ExportWizardHost::instance().javaSampleClassNames(project);
        if (!samples.isEmpty()) {
            ui.jcfgRunClassNameLineEdit->hide();
            ui.jcfgManifestMainClassLineEdit->hide();
            ui.jcfgRunClassNameComboBox->insertItems(0, samples);
            ui.jcfgManifestGeneartedMainClassComboBox->insertItems(0, samples);
            runClassEdit = ui.jcfgRunClassNameComboBox->lineEdit();
            manifestMainClassEdit = ui.jcfgManifestGeneartedMainClassComboBox->lineEdit();
        } else {
            ui.jcfgRunClassNameComboBox->hide();
            ui.jcfgManifestGeneartedMainClassComboBox->hide();
            runClassEdit = ui.jcfgRunClassNameLineEdit;
            manifestMainClassEdit = ui.jcfgManifestMainClassLineEdit;
        }
        lastGeneratedClassPath.clear();
        if (sampleMode)
            suppressMarkedWidgets(ui.javaConfigPage, false, "HiddenInSampleMode");
    } else if (product == ProductC || product == ProductCpp) {
        ui.cmdGridLayout->removeWidget(ui.tptCmdLabel);
        removeRow(ui.shGridLayout, ui.tptShRadioButton, ui.tptShPixmapLabel);
        if (product == ProductCpp) {
            ui.wcfgExeSoedLibCheckBox->setChecked(true);
            ui.wcfgDllSoedLibCheckBox->setChecked(true);
        }
        for (const Setting* setting : project->compilerSettings())
            if ((setting->name() == QLatin1String("ledRadioButton") ||
                 setting->name() == QLatin1String("cppLeanSoedRadioButton")) &&
                setting->isChecked())
                leanRuntime = true;
        if (leanRuntime) {
            ui.wcfgExeSoedLibCheckBox->show();
            ui.wcfgDllSoedLibCheckBox->show();
            connect(ui.wcfgExeSoedLibCheckBox, &QCheckBox::toggled, this,
                    &ProjectExportWizard::onProjectConfigChanged);
            connect(ui.wcfgDllSoedLibCheckBox, &QCheckBox::toggled, this,
                    &ProjectExportWizard::onProjectConfigChanged);
        }
        removeRow(ui.gmakeGridLayout, ui.tptGmakeRadioButton, ui.tptGmakePixmapLabel);
        setRowPicture(ui.tptNmakePixmapLabel, ":/images/images/file_make.png");
        setRowPicture(ui.tptVcprojPixmapLabel, ":/images/images/file_vcproj.png");
        const bool windows = platformAllowsWindowsTypes();
        for (QWidget* widget : {static_cast<QWidget*>(ui.tptNmakeRadioButton),
                                static_cast<QWidget*>(ui.tptNmakePixmapLabel),
                                static_cast<QWidget*>(ui.tptVcprojRadioButton),
                                static_cast<QWidget*>(ui.tptVcprojPixmapLabel),
                                static_cast<QWidget*>(ui.tptVcprojComboBox)})
            widget->setEnabled(windows);
        if (sampleMode) {
            suppressMarkedWidgets(ui.winConfigWizardPage, false, "HiddenInSampleMode");
            if (!leanRuntime) {
                ui.winPageVerticalLayout->removeItem(ui.winExeMainVerticalLayout);
                ui.winPageVerticalLayout->removeItem(ui.winDllMainVerticalLayout);
            }
        }
    } else {  // C# with a tool chain newer than 3.1.0.1
        removeRow(ui.shGridLayout, ui.tptShRadioButton, ui.tptShPixmapLabel);
        removeRow(ui.nmakeGridLayout, ui.tptNmakeRadioButton, ui.tptNmakePixmapLabel);
        removeRow(ui.gmakeGridLayout, ui.tptGmakeRadioButton, ui.tptGmakePixmapLabel);
        setRowPicture(ui.tptVcprojPixmapLabel, ":/images/images/file_vcproj.png");
        ui.tptVcprojRadioButton->setText(
            ui.tptVcprojRadioButton->text().replace(QStringLiteral(".vcproj or .vcxproj"), QStringLiteral(".csproj")));
        const bool windows = platformAllowsWindowsTypes();
        for (QWidget* widget : {static_cast<QWidget*>(ui.tptVcprojRadioButton),
                                static_cast<QWidget*>(ui.tptVcprojPixmapLabel),
                                static_cast<QWidget*>(ui.tptVcprojComboBox)})
            widget->setEnabled(windows);
        csTypeGroup = new QButtonGroup(this);
        csTypeGroup->addButton(ui.cscfgExeRadioButton, 0);
        csTypeGroup->addButton(ui.cscfgDllRadioButton, 1);
        connect(csTypeGroup, &QButtonGroup::idClicked, this,
                &ProjectExportWizard::onProjectCsConfigChanged);
        ui.cscfgExeRadioButton->setChecked(true);
        QStringList locations;
        const QString start = defaultDialogDirectory(0);
        if (!start.isEmpty())
            locations << start;
        if (ApplicationSettings* store = QuilletApplication::settings())
            for (const QString& recent : store->recentProjects()) {
                const QFileInfo file(recent);
                if (file.exists() && !locations.contains(file.absolutePath()))
                    locations << file.absolutePath();
            }
        ui.cscfgLocationComboBox->addItems(locations);
        ui.cscfgLocationComboBox->setCurrentIndex(csLocationIndex);
        connect(ui.cscfgLocationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ProjectExportWizard::onCsProjectLocationChanged);
        connect(ui.cscfgLocationToolButton, &QToolButton::clicked, this,
                &ProjectExportWizard::onBrowseCsProjectLocationClicked);
        connect(ui.cscfgNameLineEdit, &QLineEdit::editingFinished, this, &ProjectExportWizard::onCsProjectNameChanged);
        if (!sampleMode && project->findSetting(QStringLiteral("csTestCheckBox")) == nullptr) {
            ui.cscfgEmptyMainCheckBox->setChecked(true);
            connect(ui.cscfgEmptyMainCheckBox, &QCheckBox::toggled, this,
                    &ProjectExportWizard::onProjectCsMainToggled);
            ui.cscfgStartupObjectLabel->hide();
            ui.cscfgStartupObjectComboBox->hide();
            ui.csExeVerticalLayout->removeItem(ui.csStartupHorizontalLayout);
        } else {
            suppressMarkedWidgets(ui.csConfigPage, false, "HiddenInSampleMode");
            ui.csExeVerticalLayout->removeItem(ui.csExeFileHorizontalLayout);
            ui.csExeVerticalLayout->removeItem(ui.csExeCmdArgsHorizontalLayout);
            const QStringList objects = ExportWizardHost::instance().csharpStartupObjects
                                            ? ExportWizardHost::instance().csharpStartupObjects(project)
                                            : QStringList();
            if (!objects.isEmpty()) {
                ui.cscfgStartupObjectComboBox->insertItems(0, objects);
                ui.cscfgStartupObjectComboBox->setCurrentIndex(0);
            }
        }
    }

    if (sampleMode)
        suppressMarkedWidgets(ui.targetProjectTypeWizardPage, true, "HiddenInSampleMode");
    setRowPicture(ui.tptCmdPixmapLabel, ":/images/images/file_text.png");
    if (offersChoice()) {
        ui.tptCmdLabel->hide();
        ui.cmdGridLayout->removeWidget(ui.tptCmdLabel);
        ui.tptCmdRadioButton->setText(ui.tptCmdRadioButton->text().replace('#', title));
    }
    if (product == ProductJava)
        setRowPicture(ui.tptShPixmapLabel, ":/images/images/file_java.png");
    ui.tptHintLabel->setPalette(QToolTip::palette());

    const QString folder = project->fileInfo().absolutePath();
    commandFilePath = defaultOutputPath(folder, true, QString(), QStringLiteral(".cmd"), false);
    if (product == ProductJava)
        batchFilePath = defaultOutputPath(folder, true, QString(), QStringLiteral(".bat"), false);
    if (product == ProductC || product == ProductCpp) {
        makefilePath = defaultOutputPath(folder, false, QStringLiteral("makefile"), QString(), false);
        vcprojFilePath = defaultOutputPath(folder, true, QString(), QStringLiteral(".vcproj"), false);
        vcxprojFilePath = defaultOutputPath(folder, true, QString(), QStringLiteral(".vcxproj"), false);
        if (!sampleMode) {
            const QString stub =
                project->projectName() + QStringLiteral("_main") + (product == ProductC ? ".c" : ".cpp");
            ui.wcfgExeMainLineEdit->setText(stub);
            ui.wcfgDllMainLineEdit->setText(stub);
        }
    }

    if (ui.tptVcprojRadioButton->isEnabled())
        fillVisualStudioVersions();
    restoreExportChoices();
    connect(ui.tptVcprojComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProjectExportWizard::onProjectExportVSVersionChanged);
    constructed = true;
}

ProjectExportWizard::~ProjectExportWizard() {
    // The dialog's base hides it after this body has run and the members are gone; a field that
    // loses the focus then must not reach a slot of this half-destroyed wizard.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
    if (!tempFilePath.isEmpty() && QFileInfo::exists(tempFilePath))
        QFile::remove(tempFilePath);
}

bool ProjectExportWizard::offersChoice() const {
    const ProductType product = project->productType();
    return product == ProductC || product == ProductCpp || product == ProductJava ||
           (product == ProductCsharp && csharpNewerThan3101());
}

bool ProjectExportWizard::platformAllowsWindowsTypes() const {
    const QString platform = project->platformName();
    return platform.isEmpty() || QuilletApplication::isWindowsPlatform(platform);
}

void ProjectExportWizard::removeRow(QGridLayout* grid, QWidget* radio, QWidget* picture, QWidget* combo) {
    ui.gridLayout->removeItem(grid);
    radio->hide();
    picture->hide();
    if (combo != nullptr)
        combo->hide();
}

void ProjectExportWizard::setRowPicture(QLabel* label, const char* resource) {
    label->setPixmap(QPixmap(QString::fromLatin1(resource))
                         .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString ProjectExportWizard::defaultOutputPath(const QString& folder, bool withProjectName, const QString& middle,
                                               const QString& extension, bool spacesToUnderscores,
                                               bool* exists) const {
    QString name = (withProjectName ? project->projectName() : QString()) + middle + extension;
    if (spacesToUnderscores)
        name.replace(' ', '_');
    const QString path = QDir(folder).absoluteFilePath(name);
    if (exists != nullptr)
        *exists = QFileInfo::exists(path);
    return path;
}

void ProjectExportWizard::suppressMarkedWidgets(QWidget* page, bool disable, const char* propertyName) {
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        const QVariant value = widget->property(propertyName);
        if (!value.isValid() || !value.canConvert<bool>())
            continue;
        if (disable)
            widget->setEnabled(false);
        else
            widget->hide();
    }
}

// --- export type and pages ---------------------------------------------------------------------

QString& ProjectExportWizard::outputPathOf(int type) {
    switch (type) {
    case ExportShellScript:
        return batchFilePath;
    case ExportNmake:
    case ExportGnuMake:
        return makefilePath;
    case ExportVcproj2005:
    case ExportVcproj2008:
        return vcprojFilePath;
    case ExportVcproj2010:
    case ExportVcproj2012:
    case ExportVcproj2013:
        return vcxprojFilePath;
    default:
        return commandFilePath;
    }
}

void ProjectExportWizard::setHint(const QString& heading, const QString& description) {
    ui.tptHintLabel->setText(QStringLiteral("<html><head/><body><p><b>%1</b></p><p style=\"margin-left:16px\">%2</p>"
                                            "</body></html>")
                                 .arg(heading, description));
}

void ProjectExportWizard::onProjectExportTypeChanged(int _projectTypeId) {
    const int t = _projectTypeId;
    ui.tptVcprojComboBox->setEnabled(t >= ExportVcproj2005);
    ui.vcpsProjStructGroupBox->setVisible(t >= ExportVcproj2005);
    if (constructed)
        outputPathOf(exportType) = ui.outLineEdit->text();
    exportType = t;
    const ProductType product = project->productType();
    const QString boxFile = tr("project file");
    const QString boxMakefile = tr("makefile");
    QCheckBox* const mainBoxes[] = {ui.wcfgExeMainCheckBox, ui.wcfgDllMainCheckBox, ui.wcfgNoAsnCheckBox};
    switch (t) {
    case ExportCommandLine:
        ui.outLineEdit->setText(commandFilePath);
        if (!project->platformName().isEmpty())
            ui.warningLabel->setVisible(!QuilletApplication::isWindowsPlatform(project->platformName()));
        setHint(tr("%1 compiler command line").arg(QString::fromLatin1(productName(product))),
                tr("A text file with the extension <b><i>.cmd</i></b> that lists all project options will be "
                   "created, for use with the %1 compiler option <b><i style=\"white-space:nowrap\">-command</i></b> when the "
                   "compiler is run "
                   "from the command line.")
                    .arg(QString::fromLatin1(productName(product))));
        break;
    case ExportNmake:
    case ExportGnuMake:
        ui.outLineEdit->setText(makefilePath);
        setHint(tr("%1 makefile").arg(t == ExportNmake ? tr("Microsoft nmake.exe") : tr("GNU gmake")),
                tr("A %1 makefile will be created. The contents of the Generated Files and User Files folders "
                   "will be added to its dependencies and build rules. The next pages choose the deployment "
                   "configuration and the Vyr runtime libraries.")
                    .arg(t == ExportNmake ? tr("Microsoft nmake.exe") : tr("GNU gmake")));
        if (t == ExportNmake)
            for (QCheckBox* box : mainBoxes)
                box->setText(box->text().replace(boxFile, boxMakefile));
        break;
    case ExportShellScript:
        ui.outLineEdit->setText(batchFilePath);
        setHint(tr("%1").arg(tr("Batch file")),
                tr("A batch file with the extension <b><i>%1</i></b> that builds the Java application will be "
                   "created. The contents of the Generated Files and User Files folders will be added to the Java "
                   "compilation.")
                    .arg(QStringLiteral(".bat")));
        break;
    default: {
        const QVariant stored = ui.tptVcprojComboBox->currentData(Qt::UserRole);
        if (stored.isValid())
            exportType = stored.toInt();
        const VisualStudioVersion* version = visualStudioVersion(exportType);
        const QString year = version != nullptr ? QString::fromLatin1(version->year) : QString();
        if (product == ProductCsharp) {
            setHint(tr("Microsoft Visual Studio %1 Project File").arg(year),
                    tr("A project with the extension <b><i>%1</i></b> will be created. The contents of the "
                       "Generated Files and User Files folders will be added to the project. The next pages choose "
                       "the deployment configuration.")
                        .arg(QStringLiteral(".csproj")));
            ui.cscfgFrameworkComboBox->clear();
            const int newest = version != nullptr ? version->frameworkIndex : 4;
            for (int i = 0; i <= newest; ++i) {
                const QString v = exportFrameworkVersions().at(i);
                ui.cscfgFrameworkComboBox->addItem(QStringLiteral(".NET Framework ") + v, v);
            }
            ui.cscfgFrameworkComboBox->setCurrentIndex(ui.cscfgFrameworkComboBox->count() - 1);
        } else {
            const QString extension = exportType >= ExportVcproj2010 ? QStringLiteral(".vcxproj")
                                                                     : QStringLiteral(".vcproj");
            setHint(tr("Microsoft Visual Studio %1 Project File").arg(year),
                    tr("A project with the extension <b><i>%1</i></b> will be created. The contents of the "
                       "Generated Files and User Files folders will be added to the project. The next pages choose "
                       "the deployment configuration and the Vyr runtime libraries.")
                        .arg(extension));
            for (QCheckBox* box : mainBoxes)
                box->setText(box->text().replace(boxMakefile, boxFile));
            ui.outLineEdit->setText(outputPathOf(exportType));
        }
        break;
    }
    }
}

int ProjectExportWizard::nextId() const {
    switch (currentId()) {
    case 0:
        if (exportType == ExportCommandLine)
            return 6;
        if (exportType == ExportShellScript)
            return 3;
        if (project->productType() == ProductCsharp)
            return csharpNewerThan3101() ? 5 : 6;
        return 1;
    case 1:
    case 2: {
        const bool enable = !ui.wcfgLibRadioButton->isChecked();
        for (QWidget* widget : {static_cast<QWidget*>(ui.vcpsLibDirLabel), static_cast<QWidget*>(ui.vcpsLibDirLineEdit),
                                static_cast<QWidget*>(ui.vcpsLibLabel), static_cast<QWidget*>(ui.vcpsLibLineEdit)})
            widget->setEnabled(enable);
        return 4;
    }
    case 3:
    case 4:
        return 6;
    default:
        return -1;
    }
}

void ProjectExportWizard::alignConfigurationCombos() {
    const int a = ui.wcfgExeRadioButton->sizeHint().width() + ui.wcfgExeComboBox->sizeHint().width();
    const int b = ui.wcfgLibRadioButton->sizeHint().width() + ui.wcfgLibComboBox->sizeHint().width();
    if (a > b)
        ui.wcfgLibComboBox->setFixedWidth(ui.wcfgLibComboBox->sizeHint().width() + (a - b));
    else
        ui.wcfgExeComboBox->setFixedWidth(ui.wcfgExeComboBox->sizeHint().width() + (b - a));
}

void ProjectExportWizard::onPageIdChanged(int id) {
    const QString t = sampleMode ? tr("Project Sample Code Export Wizard") : tr("Project Export Wizard");
    const int n = exportType == ExportCommandLine ? 2 : exportType == ExportShellScript ? 3 : 4;
    switch (id) {
    case 0:
        setWindowTitle(tr("%1 - Step 1").arg(t));
        break;
    case 1:
    case 2:
        setWindowTitle(tr("%1 - Step %2 of %3").arg(t).arg(2).arg(4));
        alignConfigurationCombos();
        break;
    case 3:
        onProjectJavaConfigChanged();
        setWindowTitle(tr("%1 - Step %2 of %3").arg(t).arg(2).arg(3));
        break;
    case 4: {
        setWindowTitle(tr("%1 - Step %2 of %3").arg(t).arg(3).arg(4));
        QString subTitle = ui.vcprojSettingsWizardPage->property("formSubTitle").toString();
        if (subTitle.isEmpty()) {
            subTitle = ui.vcprojSettingsWizardPage->subTitle();
            ui.vcprojSettingsWizardPage->setProperty("formSubTitle", subTitle);
        }
        if (exportType == ExportNmake || exportType == ExportGnuMake)
            subTitle.remove(tr("the Visual Studio project structure, and "));
        ui.vcprojSettingsWizardPage->setSubTitle(subTitle);
        break;
    }
    case 5:
        setWindowTitle(tr("%1 - Step %2 of %3").arg(t).arg(2).arg(2));
        break;
    case 6:
        setWindowTitle(tr("%1 - Step %2 of %3").arg(t).arg(n).arg(n));
        ui.outProCheckBox->setVisible(n == 4);
        if (exportType == ExportShellScript)
            updateOutputNote();
        break;
    default:
        break;
    }
    if (QWizardPage* shown = page(id)) {
        shown->setPixmap(QWizard::LogoPixmap, pagePixmap(sampleMode));
        // The form's size fits its texts in the small dialog font it names; with a larger font
        // the wizard grows, once the page is laid out, so that no choice on it is cut.
        QPointer<QWizardPage> pointer(shown);
        QTimer::singleShot(0, this, [this, pointer]() {
            if (pointer.isNull() || pointer != currentPage() || pointer->layout() == nullptr)
                return;
            const int lackWidth = pointer->layout()->minimumSize().width() - pointer->width();
            const int lackHeight = pointer->layout()->sizeHint().height() - pointer->height();
            if (lackWidth > 0 || lackHeight > 0)
                resize(width() + qMax(0, lackWidth), height() + qMax(0, lackHeight));
        });
    }
}

// --- checks and Finish -------------------------------------------------------------------------

bool ProjectExportWizard::validateJavaPage() {
    const QString title = tr("Project Export Wizard");
    if (ui.jcfgJarCheckBox->isChecked() && ui.jcfgManifestGroupBox->isChecked() &&
        ui.jcfgManifestUserRadioButton->isChecked()) {
        if (ui.jcfgManifestNameLineEdit->text().isEmpty()) {
            PromptService::warning(this, title, tr("The manifest \"File name:\" field cannot be empty."));
            return false;
        }
        if (!QFileInfo::exists(ui.jcfgManifestNameLineEdit->text())) {
            PromptService::warning(this, title,
                                   tr("The '%1' manifest file does not exist.").arg(ui.jcfgManifestNameLineEdit->text()));
            return false;
        }
    }
    const bool run = ui.jcfgRunCheckBox->checkState() == Qt::Checked;
    if (run && runClassEdit != nullptr && runClassEdit->text().isEmpty()) {
        PromptService::warning(this, title, tr("The \"Name of class or .jar to execute\" field cannot be empty."));
        return false;
    }
    if (javaRuntimeJarName() == QLatin1String("vyrmicro.jar") && runClassName(true).contains(QLatin1String(".jar")) &&
        run) {
        PromptService::warning(this, title,
                               tr("The \"Name of class or .jar to execute\" field cannot contain a jar file name with "
                                  "the -microEdition option. A valid class name should be specified."));
        return false;
    }
    return true;
}

bool ProjectExportWizard::validateCurrentPage() {
    switch (currentId()) {
    case 3:
        return validateJavaPage();
    case 5:
        return validateCsProjectName();
    default:
        return QWizard::validateCurrentPage();
    }
}

void ProjectExportWizard::accept() {
    const ProductType product = project->productType();
    if (product == ProductJava && !validateJavaPage())
        return;
    if (product == ProductCsharp && exportType != ExportCommandLine && csharpNewerThan3101() &&
        !validateCsProjectName())
        return;
    if (exportProject())
        QDialog::accept();
}

// The project export wizard: the dialog in which the user chooses how a project is exported for
// building outside the environment (a compiler command file; for C and C++ an nmake makefile or
// a Visual Studio project; for Java a build batch file; for C# a Visual Studio C# project), in
// project mode or in sample-code mode. It builds its form, adapts it to the project's tool
// chain, restores the last choices from the settings store, runs page by page and, on Finish,
// hands over to the export dispatcher, which stores the choices and runs the writer of the
// chosen type. The wizard closes only when the dispatcher reports success.
#pragma once

#include <functional>

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWizard>

#include "ide/toolchains/export/project_export_info.h"
#include "ide/toolchains/export/project_export_wizard_form.h"

class Asn1Project;
class QButtonGroup;
class QDir;
class QLineEdit;
class QSettings;
class QTextStream;

// The kinds of export; the numbers are stored and compared.
enum ExportType {
    ExportCommandLine = 0,
    ExportNmake = 1,
    ExportGnuMake = 2,
    ExportShellScript = 3,
    ExportVcproj2005 = 4,
    ExportVcproj2008 = 5,
    ExportVcproj2010 = 6,
    ExportVcproj2012 = 7,
    ExportVcproj2013 = 8,
};

// The stored name ("CommandLine" ... "Vcproj2013") and display name of an export type 0-8;
// empty for another number.
QString exportTypeStoredName(int type);
QString exportTypeDisplayName(int type);
// The stored name ("EXE_Static" ... "LIB_Static_PIC") and display name of a configuration 0-6.
QString configurationStoredName(int configuration);
QString configurationDisplayName(int configuration);

// The texts of one build configuration that page 4 edits.
struct BuildConfiguration {
    QString includeDirs;
    QString defines;
    QString libraryDirs;
    QString libraries;
};

// What the wizard asks of the main window, which installs it at start-up. Every member may be
// left empty: the wizard then does without (no help page, no sample lists, no link in the
// diagnostic pane).
struct ExportWizardHost {
    std::function<void(QWidget*)> showHelpTopic;
    std::function<QStringList(Asn1Project*)> javaSampleClassNames;
    std::function<QStringList(Asn1Project*)> csharpStartupObjects;
    // Registers an exported file with the current diagnostic view, so that its name opens it.
    std::function<void(const QString&, Asn1Project*)> addFileProject;

    static void install(const ExportWizardHost& host);
    static const ExportWizardHost& instance();
};

// The run-time flavour of a C or C++ project's generated code (0 SOED, 1 TOED, 2 LED), from its
// compiler settings; 3 for every other product type.
int projectEncoderKind(const Asn1Project* project);

// The settings store of the export choices: the application's store.
QSettings* exportSettingsStore();

// The comment styles of generated files (0 C source, 1 batch file, 2 qmake project file, 3
// plain text): the border line, the prefix and the suffix of a text line. Another style leaves
// the three texts alone.
void commentStyle(int style, QString& border, QString& prefix, QString& suffix);
// "$$quote(text)" for a text with a blank, else the text.
QString qmakeQuote(const QString& text);
// Every item quoted for qmake and followed by one blank.
QString qmakePathList(const QStringList& items);
// A path with a blank in double quotes (escaped: backslash and double quote on each side).
QString quotePath(const QString& path, bool escaped);
// The text without the double quotes at both ends, when it has both.
QString unquote(const QString& text);
// The field's value, or its placeholder without "Default: " when it is empty, in native
// separators, in double quotes on request when it holds a blank.
QString lineEditValue(QLineEdit* edit, bool quote);
// Appends every ordinary file below the folder (sub-folders first), native and lower case.
void listFilesRecursively(const QString& folder, QStringList& list);

class ProjectExportWizard : public QWizard {
    Q_OBJECT

public:
    ProjectExportWizard(QWidget* parent, Asn1Project* project, bool sampleMode);
    ~ProjectExportWizard() override;

    // The logo of the wizard's pages: a closed folder with an arrow, with a green S mark for the
    // sample-code export. The main window's export actions take it as their icons.
    static QPixmap pagePixmap(bool withSampleCode);

    void accept() override;
    bool validateCurrentPage() override;
    int nextId() const override;

    // The form, for the writers and for tests.
    const Ui::ProjectExportWizard& form() const { return ui; }
    Ui::ProjectExportWizard& form() { return ui; }
    Asn1Project* exportedProject() const { return project; }
    bool isSampleMode() const { return sampleMode; }
    int currentExportType() const { return exportType; }
    int currentConfigurationNumber() const { return currentConfiguration; }
    const BuildConfiguration& configuration(int number) const { return configurations[number]; }
    bool isLeanRuntime() const { return leanRuntime; }
    QLineEdit* runClassEditor() const { return runClassEdit; }
    QLineEdit* manifestMainClassEditor() const { return manifestMainClassEdit; }

    // --- the export dispatcher and the generated-file conventions -----------------------------
    bool exportProject();
    bool writeFile(const QString& path, const QByteArray& bytes);
    bool readFile(const QString& path, QString& text);
    bool replaceInFile(const QString& path, const QString& before, const QString& after,
                       const QString& lineFilter, Qt::CaseSensitivity cs);
    void printBanner(QTextStream& out, int style);
    void printCommentBox(QTextStream& out, const QString& text, int style);

    // --- the small generated files ----------------------------------------------------------
    bool exportCommandFile(const QString& path, bool quiet);
    bool createBatchFile(const ProjectExportInfo& info);
    bool createDefFile(const ProjectExportInfo& info);
    bool createMainStub(const ProjectExportInfo& info);

    // --- the project-file export (makefiles and Visual Studio C/C++ projects) -----------------
    bool exportProjectFile(const QString& path, int type);
    bool prepareProjectFileExport(const QString& path, int type, ProjectExportInfo& info);
    bool createReadme(const ProjectExportInfo& info);
    QString qmakeProjectText(const ProjectExportInfo& info);
    bool writeQmakeProject(const ProjectExportInfo& info);
    static QString extraCompilerBlock(const QString& name, const QString& input, const QString& output,
                                      const QString& commands, const QString& depends, const QString& config);
    // The LIBS items of the qmake project: library folders and the libraries, found or not.
    QStringList qmakeLibraryItems(const ProjectExportInfo& info) const;
    bool runQmake(const ProjectExportInfo& info);
    bool patchQmakeOutput(const ProjectExportInfo& info, int type);
    // Tests: look for qmake only in QTDIR and PATH, not in the program's or Qt's own folders.
    static void setQmakeSearchSkipsBuiltInFolders(bool skip);
    // Tests: each of the two waits for qmake (to start, to finish); 10000 ms by default.
    static void setQmakeWaits(int milliseconds);

    // --- the Java build batch file ------------------------------------------------------------
    void exportJavaBatchFile(const QString& fileName);

    // --- the C# Visual Studio project export ------------------------------------------------
    bool exportCsProject(const QString& folder, const QString& projectFile, int type);
    bool runCsProjectUtility(const QString& parameterFile, QString& failure);
    const QString& csParameterFilePath() const { return tempFilePath; }
    // Tests: the waits for the C# project utility to start and to finish.
    static void setCsUtilityWaits(int startMs, int finishMs);

    // --- stored choices ---------------------------------------------------------------------
    void restoreExportChoices();
    void saveExportChoices();

    // --- values of the Java and C# pages ----------------------------------------------------
    QString jarFileName(bool quote) const;
    QString runClassName(bool quote) const;
    QString runOutputFileName(bool quote) const;
    QString manifestFileName(bool quote) const;
    QString javaPackageDirectory() const;
    QString javaOutputDirectory() const;
    QString javaRuntimeJarName() const;
    void appendUserJarPaths(QString& text, const QDir& base, const char* separator, bool asUrl) const;
    void setDefaultCsProjectName(int type);
    bool validateCsProjectName();
    bool validateJavaPage();

    // --- page behaviour ---------------------------------------------------------------------
    void updateOutputNote();
    int addCsLocation(const QString& folder);
    void fillVisualStudioVersions();
    bool selectVisualStudioVersion(int type);
    // The path of the name (project name when withProjectName, then middle and extension) in
    // the folder; `exists` tells whether that file exists.
    QString defaultOutputPath(const QString& folder, bool withProjectName, const QString& middle,
                              const QString& extension, bool spacesToUnderscores, bool* exists = nullptr) const;
    // Hides (or disables) every widget below the page that carries the property.
    static void suppressMarkedWidgets(QWidget* page, bool disable, const char* propertyName);

public slots:
    void onProjectExportTypeChanged(int _projectTypeId);
    void onProjectExportVSVersionChanged(int _vsComboBoxIx);
    void onCsProjectLocationChanged(int _index);
    void onProjectCsMainToggled(bool _checked);
    void setMainFileValue(QString _name);
    QString getMainFileValue();
    void onProjectConfigChanged();
    void onProjectJavaConfigChanged();
    void onProjectCsConfigChanged(int);
    void onBrowseCsProjectLocationClicked();
    void onCsProjectNameChanged();
    void onPageIdChanged(int);
    void onResetToDefaults();
    void onOutToolButton();
    void onMainToolButton();
    void onDllMainToolButton();
    void onJarNameToolButton();
    void onManifestNameToolButton();
    void onRunOutToolButton();
    void updateManifestClassPath();

private:
    // The output path member of an export type.
    QString& outputPathOf(int type);
    // The save dialog of the file choosers: the chosen path, empty when cancelled.
    QString chooseSaveFile(const QString& caption, const QString& filter, const QString& path,
                           QFileDialog::Options options);
    void removeRow(QGridLayout* grid, QWidget* radio, QWidget* picture, QWidget* combo = nullptr);
    void setRowPicture(QLabel* label, const char* resource);
    void setHint(const QString& heading, const QString& description);
    bool offersChoice() const;
    bool platformAllowsWindowsTypes() const;
    void alignConfigurationCombos();
    // The .NET framework index that "/FrameworkIndex" defaults to.
    int defaultFrameworkIndex() const;

    bool sampleMode;
    Ui::ProjectExportWizard ui;
    Asn1Project* project;  // not owned
    QLineEdit* runClassEdit = nullptr;
    QLineEdit* manifestMainClassEdit = nullptr;
    QString lastGeneratedClassPath;
    int exportType = ExportCommandLine;
    BuildConfiguration configurations[7];
    int currentConfiguration = 0;
    bool constructed = false;
    bool configurationShown = false;
    bool leanRuntime = false;
    QString commandFilePath;
    QString batchFilePath;
    QString makefilePath;
    QString vcprojFilePath;
    QString vcxprojFilePath;
    QString storedMainFile;
    QString dialogOutputPath;
    int csLocationIndex = 0;
    QString tempFilePath;
    QStringList csProjectNames;
    QButtonGroup* csTypeGroup = nullptr;
    QButtonGroup* exportTypeGroup = nullptr;
};

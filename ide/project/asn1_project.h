// The environment's model of one open project: its ASN.1 files, encoding files, generated files
// and user files, the documents opened in its context, its option settings, its compiler and
// run-time sessions, and the bookkeeping that tells whether the generated output is still up to
// date. The project file is written from a map of eight sections and read back by readXml.
#pragma once

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"
#include "ide/project/document.h"
#include "ide/project/sample_code_settings.h"
#include "ide/settings/command_matching.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_context.h"
#include "ide/toolchains/product_type.h"

class QFileSystemWatcher;
class RuntimeCoder;
class QIODevice;
class QTextStream;
class ProjectSettingsDialog;
class WorkerTask;

Q_DECLARE_METATYPE(SettingsList*)


// A compiler version record of the project file: a flag and a version text.
struct CompilerVersion {
    bool flag = false;
    QString text;
    bool operator==(const CompilerVersion& other) const { return flag == other.flag && text == other.text; }
    bool operator!=(const CompilerVersion& other) const { return !(*this == other); }
};

class Asn1Project : public QObject, public SettingProject {
    Q_OBJECT

public:
    Asn1Project(QObject* parent, const QString& fileName, int productType);
    ~Asn1Project() override;

    CompilerSession& compilerSession() { return compilerSession_; }
    RuntimeSession& runtimeSession() { return runtimeSession_; }
    // The project file as the project was built with or last saved to.
    QString fileName() const { return fileInfo_.filePath(); }
    QString projectFilePath() const { return fileInfo_.absoluteFilePath(); }
    // The project file's complete base name (a.b for a.b.qlproj).
    QString projectName() const { return fileInfo_.completeBaseName(); }
    const QFileInfo& fileInfo() const { return fileInfo_; }
    void setFileName(const QString& fileName);
    const QString& folder() const { return folder_; }
    ProductType productType() const override { return productType_; }
    void setProductType(int type) { productType_ = static_cast<ProductType>(type); }

    bool isModified() const { return modified_; }
    bool isExportOnlyChange() const { return exportOnlyChange_; }
    bool isSampleCodeGenerated() const { return sampleCodeGenerated_; }
    void setSampleCodeGenerated(bool generated) { sampleCodeGenerated_ = generated; }
    // --- sample code ----------------------------------------------------------------------
    // A copy of the project's sample-code request.
    SampleCodeSettings sampleCodeSettings() const { return SampleCodeSettings(sampleCodeSettings_); }
    // The project's own record (its instruction file and folder).
    SampleCodeSettings& sampleCodeRecord() { return sampleCodeSettings_; }
    // Takes the request over; the change mark is cleared again unless keepChangeFlag.
    void setSampleCodeSettings(const SampleCodeSettings& settings, bool keepChangeFlag = false);
    // Asks for the sample code to be made again when the last generation included it.
    void requestSampleCodeRegeneration();
    QString sampleCodeSummary(QStringList* messages) const { return sampleCodeSettings_.description(messages); }
    bool sampleCodeSettingsChanged() const { return (sampleCodeSettings_.flags() & SampleCodeSettings::Changed) != 0; }
    QString sampleCodeLastDescription() const { return sampleCodeSettings_.lastDescription(); }

    // --- documents -----------------------------------------------------------------------
    const DocumentList& asn1Files() const { return asn1Files_; }
    const DocumentList& encodingFiles() const { return encodingFiles_; }
    const DocumentList& generatedFiles() const { return generatedFiles_; }
    const DocumentList& userFiles() const { return userFiles_; }
    const DocumentList& openedDocuments() const { return openedDocuments_; }
    const DocumentList& externalDocuments() const { return externalDocuments_; }
    const DocumentList& removedDocuments() const { return removedDocuments_; }
    SettingsList& settings() { return settings_; }
    SettingsList& compilerSettings() { return compilerSettings_; }
    const SettingsList& settings() const { return settings_; }
    const SettingsList& compilerSettings() const { return compilerSettings_; }
    const ExportToSettingsList& exportSettings() const { return exportSettings_; }
    // The section map the project file is written from (keys in alphabetical order).
    const QMap<QString, QVariant>& sections() const { return sections_; }

    // Files the document into the list of its class (inProject) or into the opened documents,
    // after giving a clashing relative name a numbered variant.
    void addProjectItem(Document* doc, bool inProject, bool selectItem);
    void addExternalFile(const QString& path);
    // Takes the document out of the list that holds it; false when no list held it.
    bool removeProjectItem(Document* doc, bool inProject);
    // Moves an ASN.1 file within the list; nothing happens for an index out of range.
    void moveAsn1File(int from, int to);
    // Deletes every document and setting and forgets the watched paths and the file times.
    void clear();

    // --- paths ---------------------------------------------------------------------------
    QString absoluteFilePath(const QString& path, bool checkExists, bool isAsn1Std) const;
    QString absoluteFilePath(const QString& path) const override { return absoluteFilePath(path, false, false); }
    QString relativeFilePath(const QString& path) const override;
    QString asn1FilePath(const QString& path) const;
    QString workingDirectory() const;
    QString outputDirectory(bool useWorkingDirectory) const;
    QString logFilePath(const QString& dir, const QString& prefix, const QString& ext) const;
    QString traceFilePath();
    QString rad1avivFile() const;
    QString generatedFilesListPath() const;
    // Watches the file (watch true), or its existing parent folder when the file is missing;
    // true when the path itself was added. With watch false the path is taken off.
    bool watchPath(const QString& path, bool watch);
    QStringList watchedPaths() const;
    // Stores the newest modification times of the generated and ASN.1 files and watches the
    // ASN.1 files (not for product type 0).
    void refreshFileTimes();

    // --- look-ups ------------------------------------------------------------------------
    Document* findDocument(const QString& path, bool byFileName, bool encodingOnly) const;
    Document* findExternalDocument(const QString& path) const;
    DocumentList& documentList(int kind);
    Setting* findSetting(const QString& name) const override;
    Setting* findSettingById(int id) const;
    // Deletes every setting of both lists with that id (resp. that name).
    void removeSettingsById(int id);
    void removeSettingByName(const QString& name);
    int settingFlags(int id) const;
    QString settingText(int id) const;
    QString exportSetting(const QString& name) const;
    void setExportSetting(const QString& name, const QString& value);
    bool hasCompatSetting() const;
    bool hasSampleCodeFiles() const;
    bool canIdentifyPdu() const;
    static QString allEncodingRuleOptions();
    void makeNameUnique(Document* doc);
    static QString uniqueProjectPath(const QString& path);
    bool perDetailsAsXml() const;

    // --- compiled syntax and encoding rules ------------------------------------------------
    // The module that defines PDU `index` (isPdu) or value reference `index`, through the
    // compiler session; for a PDU with a position record *flagOut receives its PDU mark.
    QString moduleName(int index, bool isPdu, bool* flagOut);
    QString qualifiedName(const QString& name, bool isType);
    CompilerRecord* findTypeDefinition(const QString& typeName, int* line);
    // The module record that defines the value reference (its catalogue name, "Module.name"
    // when qualified), with its line in *line; null when the compiled syntax does not know it.
    CompilerRecord* findValueDefinition(const QString& valueName, int* line);
    int hasEncodingRules() const;
    QList<int> availableEncodingRules() const;
    int defaultEncodingRule() const;
    bool isEncodingRuleAvailable(int rule) const;
    // Switches the run-time's constraint checking off (true: one more "NOCONSTRAIN" setting) or
    // back on (false: the first such setting goes); calls pair up. A compiled project's run-time
    // is configured again after each change.
    void setConstraintCheckingDisabled(bool disabled);
    // Whether the settings hold a "NOCONSTRAIN" setting.
    bool isConstraintCheckingDisabled() const;
    QString openTraceFile();
    // Sets the run-time report flags of the calling thread's context from the project's
    // settings, with the trace flag added when trace is true.
    void setReportFlags(bool trace);
    // The encode/decode test of every value reference (testValue: of one) on the worker
    // thread, reported into the project's trace file; false with error set when the test
    // could not run.
    bool testAllValues(QString& error);
    bool testValue(const QString& valueName, QString& error);

    static bool matchCommandWord(const QString& word, QString abbreviation, QString fullName, bool* matched,
                                 const QList<CommandInfo*>& exclusions);

    // --- change tracking -------------------------------------------------------------------
    void setModified(bool modified, bool affectsOutput);
    bool isRecompileNeeded(bool withSampleCode) const;
    bool outlineNeedsUpdate(bool* asn1FileRemoved);
    CompilerVersion compilerVersionInitial() const { return compilerVersionInitial_; }
    CompilerVersion compilerVersionLastUsed() const { return compilerVersionLastUsed_; }
    CompilerVersion compilerVersionLastComp() const { return compilerVersionLastComp_; }
    void setCompilerInitialVersion(const QString& version);
    void setCompilerLastUsedVersion(const QString& version);
    void setCompilerLastCompVersion(const QString& version);
    const QDateTime& lastOutputGeneration() const { return lastOutputGeneration_; }
    void setLastOutputGeneration(const QDateTime& time) { lastOutputGeneration_ = time; }
    const QDateTime& lastInputChange() const { return lastInputChange_; }
    const QDateTime& compilerSettingsChangeTime() const { return compilerSettingsChangeTime_; }
    void setCompilerSettingsChangeTime(const QDateTime& time) { compilerSettingsChangeTime_ = time; }
    bool isInputModifiedInEditor() const { return inputModifiedInEditor_; }
    const QString& platformName() const { return platformName_; }
    void setPlatformName(const QString& name) { platformName_ = name; }
    const QString& outlinePrefix() const { return outlinePrefix_; }
    // Makes the outline prefix once: "<temporary folder>/<project name>", numbered when that
    // name's outline error file is already a registered temporary file; the error file is
    // registered. Kept from then on.
    void prepareOutlinePrefix();
    // Attaches each outline file "<prefix>-<n>.outl" (n from 1, up to the first missing one) to
    // the ASN.1 file its header names; an outline file naming none of them is deleted. True when
    // at least one outline was attached.
    bool readOutline();
    // Drops every ASN.1 file's outline together with its outline file.
    void clearOutlines();
    // base, or base followed by 1, 2, ... : the first whose name with suffix is not a registered
    // temporary file of the application.
    static QString uniqueTemporaryBase(const QString& base, const QString& suffix);

    // --- compiling ---------------------------------------------------------------------------
    // The parameters of a project task (owned by the task). flag: an output generation also
    // generates sample code; text: a test's value-reference name (empty for all).
    struct TaskData {
        Asn1Project* project = nullptr;
        bool flag = false;
        QString text;
        // The work shared by the tasks on the worker thread; kind 0 compile, 1 output
        // generation, 4 test. False with the text for the user in message.
        bool run(WorkerTask* task, int kind, QString& message);
    };
    class WorkerTask_Compile;
    class WorkerTask_GenOutFiles;
    class WorkerTask_Test;

    // Prepares the sample-code input of an output generation; on failure posts "Sample code
    // generation: " with the reason to the project's view and returns false.
    bool prepareSampleCode(QString& message);
    bool prepareSampleCode();
    // Removes every generated file from the project, announcing each removal.
    void clearGeneratedFiles();
    // The same, with the text the update announces first.
    void removeAllGeneratedFiles(const QString& updateText);
    // Reads the generated-files list that the tool chain's run left and makes the project's
    // generated files follow it.
    void updateGeneratedFiles();
    // Closes the run-time trace file of the project's session and forgets its name.
    void closeTraceFile();
    // A new coder over the project's run-time session, owned by the caller; a project not yet
    // compiled is compiled first. Null when compiling gives no result.
    RuntimeCoder* createRuntimeCoder();
    // Whether the compiler session holds the result of a successful compile.
    bool isCompiled() const { return compilerSession_.result() != nullptr; }
    bool isCompileAttempted() const { return compileAttempted_; }
    // The result of the last compile().
    bool isCompiledOk() const { return compiledOk_; }
    // The in-process compile; the compiler library's status.
    int compileWithProgress(WorkerTask* task);
    // Loads the run-time session over the control table of the last compile and configures it;
    // 0 (also without a result) or the run-time's code (the result is then released).
    int loadRuntimeSession();
    // Makes the compiler options ask for compatibility with that compiler version: the
    // "versionCheckBox" setting, checked with "v<version>", replaces the project's own; the
    // project is modified and its compiler settings changed now.
    void addCompatOption(const QString& version);
    // Configures the run-time session of a compiled project from the flags of its run-time
    // flag settings (ids 10, 11, 13, 15 and 24); nothing for a project not compiled.
    void applyRuntimeFlags();
    // The file the compilations write their messages to: the user-named error file made
    // absolute against the working directory, else the project's temporary error log.
    QString compilerErrorFile();
    // The project's temporary error log once made ("<temp>/vyrGuiError-<name>.log"); empty before.
    const QString& errorFilePath() const { return errorFilePath_; }

    // --- compiler command lines ------------------------------------------------------------
    // The option text for the compiler linked into the program; for an exported command file
    // (forCommandFile) with paths relative to baseDir (empty: the working directory). A path
    // holding a double quote cannot be put on the command line: the text is then empty and
    // refusal (when given) receives the message naming the file.
    QString embeddedCompilerOptions(bool withOutlinePrefix, bool forCommandFile, const QString& baseDir,
                                    QString* refusal = nullptr) const;
    // The option text for the tool chain's compiler, without the program path.
    QString externalCompilerOptions(bool forCommandFile, const QString& baseDir, QString* refusal = nullptr) const;
    // The variables the tool chain's compiler is started with: names at even, values at odd
    // positions.
    QStringList externalCompilerEnvironment() const;
    // The text between double quotes when it holds white space or a double quote.
    static QString quoteIfNeeded(const QString& text);
    // False, with the message naming the path in refusal (when given), for a path that holds a
    // double quote: the compiler's word split would break it into words of their own.
    static bool isCommandLinePath(const QString& path, QString* refusal);

    // --- the project file ------------------------------------------------------------------
    // Reads the file at path into this (new) project: the suffix and the first significant
    // line choose the reader. productHint carries the product name in and out ("<name>_verified"
    // after success, empty after a failure). Failures are posted to the diagnostic pane.
    bool load(const QString& path, QString& productHint);
    // Posts a warning for each generated file missing on disk (the first ten, then a count and
    // the advice) and reports progress while walking the list.
    void checkGeneratedFiles();
    // The first line of the file that is not blank and holds no XML declaration, looking at
    // three lines at most (the third is taken whatever it holds); the file is rewound after.
    static QString firstSignificantLine(QIODevice& file);
    // Reads the current XML project file from the open device; false with a reason in
    // message on failure; needsSave when what was read must be written back.
    bool readXml(QIODevice& file, const QString& path, QString& message, bool& needsSave);
    // Parses the XML of a project file from the open device (read from its start) into
    // `document`. A project file has no use for a document type declaration, whose entities
    // could expand a small file into gigabytes: one is refused before anything is expanded.
    // False with the reason and the place (1-based; 0 when no place applies) on failure.
    static bool parseProjectXml(QIODevice& file, QDomDocument& document, QString* reason, int* line, int* column);
    // The project file as XML.
    QDomDocument toXml() const;
    // Writes the project file (to path, or the project's own file when empty) through a
    // temporary file renamed over the old one; false with a reason in message.
    bool save(const QString& path, QString& message);
    // The two settings lists handed over: setSettings and setCompilerSettings take the lists'
    // settings over (deleting the ones held before); releaseSettings empties both lists without
    // deleting their settings, which then belong to whoever took the lists.
    void setSettings(const SettingsList& settings);
    void setCompilerSettings(const SettingsList& settings);
    void releaseSettings();

    // --- imports: command files and older project formats -------------------------------
    // Reads a compiler command file and turns its words into settings and documents; mask, when
    // given, is narrowed to the product types that know the options applied.
    bool importCommandFile(const QString& path, int* mask);
    // Imports the words of a command text; path and kind ("command", "project") name the file
    // in messages.
    bool importCommandText(const QString& text, const QString& path, int* mask, const QString& kind);
    // The rewrites made before the words are applied: "-syntaxOnly" before "-pedantic", "-o" to
    // "-output", and the lean option of older C tool chains.
    void normalizeCommandWords(QStringList& words, const QList<CommandInfo>& table) const;
    // The options of the older tester; true when the option was one of them and is dealt with.
    bool applyTestOption(const QString& option, bool* testContext, const QList<CommandInfo>& table,
                         bool* textEncodings, const QString& following, bool* pduFlag, bool* used);
    // One option (with its argument appended) as a setting of the project, through the
    // conversion of command-file options: a new setting goes to the list its command record
    // names, a setting of the same name there taking its value, else replacing another choice
    // of its group; an option recognised as having no effect takes its setting away (except
    // those the environment gives itself). False when the option does not suit the project's
    // type: known only to other products, for a project of a tool chain.
    bool applyOption(const QString& optionText, const QList<CommandInfo>& current, const QList<CommandInfo>& full,
                     int settingId, bool* used, int* mask, const QString& path, const QString& kind);
    // Adds the setting made from an option text with that id to the settings (list 0) or the
    // compiler settings (list 1); an empty text adds nothing.
    void addSettingFromText(const QString& text, int id, int list);
    // The settings dialog's product defaults (its selection mode) appended to the two lists.
    void adjustSettingsToProduct(int mode);
    // After an import: the product's defaults of a product change that the project lacks (none
    // whose name, or another choice of its group, the project holds), and the default encoding
    // rules when the project selects none.
    void completeSettings();
    // The section format of the older GUI products, from the open file.
    bool importOlderProject(QIODevice& file, const QString& path);
    // The XML format of the older GUI of the C tool chain, from the open file.
    bool importToolProject(QIODevice& file);
    // The words of a command text: blank-separated, or quoted with ' or " (no escapes); for a
    // command file without its "--" comments, as the compiler reads it.
    static QStringList splitCommandWords(const QString& text, bool commandFile = false);

    bool writeDocumentSection(QDomDocument& document, const QString& name, const QVariant& value) const;
    bool writeSettingsSection(QDomDocument& document, const QString& name, const QVariant& value) const;
    bool writeExportSection(QDomDocument& document, const QString& name, const QVariant& value) const;

signals:
    void changed();
    // A compile is about to unload the run-time session and release the compiled syntax:
    // whoever keeps its types, values or module records lets them go now.
    void runtimeAboutToUnload();
    void projectItemAdded(Document* doc, bool addSorted, bool selectItem);
    void projectItemRemoved(Document* doc);
    void generatedFilesUpdateStarted(Asn1Project* project, QString text);
    void generatedFilesUpdateProgress(int percent);
    void generatedFileAdded(Document* doc);
    void generatedFileToBeRemoved(Document* doc);
    void generatedFilesChanged(Asn1Project* project);
    void generatedFilesUpdateDone();
    void generatedFilesStatusChanged(Asn1Project* project);

public slots:
    // Compiles the project in-process on the worker thread (with genOutFiles and a tool chain,
    // also generates its output files), the compiler's messages going to the project's
    // diagnostic view. True when no failure was reported; a failure is posted as one error line
    // to the project's view. Emits changed() in every case.
    bool compile(bool genOutFiles, bool genSampleCode);
    // Makes the outline of the ASN.1 files current (unless force, only when a file changed),
    // compiling on the calling thread in outline-only mode. False without an outline prefix or
    // when no outline could be read.
    bool createOutline(bool force);
    bool createOutline() { return createOutline(false); }
    void on_InputFileChanged(QString _filePath);
    void on_SomeInputFileChangedInEditor(bool modified);

public:
    // Answers whether any ASN.1 file is open in an editor with unsaved edits; the main window
    // installs it (none: no editor holds edits).
    static void setModifiedEditorQuery(std::function<bool(const Asn1Project*)> query);
    // Asks which ProductType (0 to 4) a compiler command file opened as a project is for; -1
    // when the user cancelled. The main window installs the import dialog's question; without
    // one a message box with a button per offered type asks.
    static void setCommandFileTypeQuestion(std::function<int(const QString& path)> question);

private:
    // The command files being imported, by canonical path: a file that names itself (directly or
    // through others) is not read again.
    QStringList importingFiles_;
    // Counts a change that affects generated output: the change time becomes now and, when the
    // output was up to date before, the status change is announced.
    void markOutputAffected();
    // The setting read from a "Setting" element, or null.
    Setting* readSetting(const QDomElement& element, bool* needsSave);
    bool setVersion(CompilerVersion& record, const QString& version);
    // The tool chain's compiler run of an output generation: 0, 116 cancelled, else failed
    // (with or without a text in message).
    int runInstalledCompiler(WorkerTask* task, QString& message, bool sampleCode);
public:
    // --- the tool chain's compiler run and the files it wrote ----------------------------
    // One step of the shared progress counters: base + (200 - base) * step / 20, reported with
    // the text; the step wraps after ten, moving the base. True when cancelling was asked for.
    static bool collectionProgressStep(WorkerTask* task, int& base, int& step, const QString& text);
    // Writes the generated-files list of a run that started at startTime; 1 when cancelled.
    int collectGeneratedFiles(WorkerTask* task, int& base, int& step, const QDateTime& startTime);
    // The new files below the output directory's sub-path into the list; 1 when cancelled.
    int collectOutputDirectory(const QString& subPath, WorkerTask* task, int& base, int& step,
                               const QDateTime& startTime, QTextStream& list);
    // Converts the project to another product type before it is saved under it: the settings
    // are rebuilt for the new tool chain with the dialog's settings as prototypes, generated
    // files (and, for type 0, user files) leave the project. Nothing happens for the same type.
    void setProductType(ProductType newType, ProjectSettingsDialog& dialog);
    // One setting of the old type's list at index, converted into `converted`: true when it was
    // converted or dropped, false when it stays only if it applies to the new type. A partner
    // setting after it may be taken out of the list (and deleted).
    bool convertSetting(SettingsList& oldList, int index, ProductType newType, SettingsList& converted,
                        ProjectSettingsDialog& dialog);
    // The files the tool chain's compiler writes under names the settings give, and the folders
    // whose every file may be one of its outputs.
    void expectedOutputFiles(QStringList& expected, QStringList& folders) const;
    // The options the installed compiler's version does not take: (option text, the first
    // version that does, or empty) pairs; version receives the installed version. True when
    // anything was listed.
    bool unsupportedOptions(QList<QPair<QString, QString>>& list, QString& version) const;
    // ---- encoder kind (asn1_project_encoder_kind.cpp) ----
    // The run-time flavour of the generated code: 0 space-optimized, 1 time-optimized, 2 lean
    // for C and C++ projects (from the run-time choice of the settings, else from what the
    // default installed compiler version starts with); 3 for every other product type.
    int encoderKind() const;

private:
    // The path composition of the compiler options, shared by both compilers; false with the
    // refusal set when a path holds a double quote.
    bool appendInputFiles(QString& text, bool forCommandFile, const QString& baseDir, QString* refusal) const;

    // The status of a compile whose option text could not be composed (refusedOptions_ says why).
    static constexpr int kRefusedOptions = -1;
    QString refusedOptions_;

    bool modified_ = false;
    bool exportOnlyChange_ = false;
    bool sampleCodeGenerated_ = false;
    // Declared in this order: the run-time session unloads (and asks the compiler session)
    // before the compiler session releases the control table.
    CompilerSession compilerSession_;
    RuntimeSession runtimeSession_{this};
    DocumentList asn1Files_;
    DocumentList encodingFiles_;
    DocumentList generatedFiles_;
    // The generated files already announced to the project tree (by projectItemAdded): a
    // check of the files that runs after a compile has listed them announces only the rest.
    QList<const Document*> announcedGeneratedFiles_;
    DocumentList userFiles_;
    DocumentList openedDocuments_;
    DocumentList externalDocuments_;
    DocumentList removedDocuments_;
    SettingsList settings_;
    SettingsList compilerSettings_;
    ExportToSettingsList exportSettings_;
    SampleCodeSettings sampleCodeSettings_{this, 0, 1, 1};
    QMap<QString, QVariant> sections_;
    QFileInfo fileInfo_;
    QString folder_;
    ProductType productType_;
    CompilerVersion compilerVersionInitial_;
    CompilerVersion compilerVersionLastUsed_;
    CompilerVersion compilerVersionLastComp_;
    QDateTime lastOutputGeneration_;
    QDateTime lastInputChange_;
    bool inputModifiedInEditor_ = false;
    bool compileAttempted_ = false;
    bool compiledOk_ = false;
    bool outlineRefreshPending_ = false;
    QDateTime compilerSettingsChangeTime_;
    QFileSystemWatcher* watcher_;
    QString traceFile_;
    QString errorFilePath_;
    QString platformName_;
    QString outlinePrefix_;
};

// Declared for the signals that carry the project: some translation units see the project
// only as an opaque pointer.
Q_DECLARE_METATYPE(Asn1Project*)

// The application object of quillet: one per process, made first by the program entry and
// destroyed last. It owns what lives for the whole run and belongs to no window: the settings
// store, the per-process temporary folder and the files registered in it, the command line
// (projects and encodings to open, test flags, the exit request), the editors' text codec,
// the value-initialisation options and the table of current tool-chain versions.
//
// The constructor never throws for bad input: an invalid command line or a temporary folder
// that cannot be made is reported in a message box and ends in the exit request with code 1.
#pragma once

#include <memory>

#include <QApplication>
#include <QMap>
#include <QUrl>
#include <QString>
#include <QStringList>

#include "ide/app/command_line.h"
#include "ide/app/worker_thread.h"
#include "ide/toolchains/product_type.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "runtime/api/initial_values.h"

class ApplicationSettings;
class QTextCodec;
class WorkerTask;

class QuilletApplication : public QApplication {
    Q_OBJECT

public:
    // The program's own version and revision.
    static const char* const kProductVersion;   // "7.5.1"
    static const char* const kProductRevision;  // "6907"

    QuilletApplication(int& argc, char** argv);
    ~QuilletApplication() override;

    // The running application object; null when the Qt application is of another class.
    static QuilletApplication* instance();
    // The settings store of the running application object; null without one.
    static ApplicationSettings* settings();

    QTextCodec* textCodec() const { return textCodec_; }
    // Reads "TextEditor/CharsEncoding" again (after the preferences changed).
    void updateTextCodec();

    // Runs the task on the worker thread and returns when it has ended (it takes the task
    // over); a failure the task raised is thrown here again as its `Exception`.
    void executeTask(WorkerTask* task) { workerThread_.executeTask(task); }
    // True when the worker thread's last task timed out and may still be running.
    bool isWorkerThreadHung() const { return workerThread_.state() == WorkerThread::Hung; }
    WorkerThread& workerThread() { return workerThread_; }

    // The per-process temporary folder, private to the user (mode 0700).
    const QString& tempDir() const { return tempDir_; }
    // Registered files are deleted when the application ends. Paths are compared cleaned and
    // absolute, letter case counting.
    void addTemporaryFile(const QString& path);
    bool isTemporaryFile(const QString& path) const;
    // Deletes a registered file and forgets it; false, deleting nothing, for another path.
    bool removeTemporaryFile(const QString& path);

    // The parent of the folder that holds the program (absolute), computed once.
    static QString installDir();
    // The folder "Asn1Standards" in installDir, its parent or the parent's parent; empty when
    // none (searched once per process).
    QString asn1StandardsDir();
    // True when the path lies inside the standards folder.
    bool isAsn1StandardFile(const QString& path);
    // The samples folder: the registry value "Samples" of the product's key, else installDir,
    // followed by "/samples/". A missing base is reported to the diagnostic view each call.
    QString samplesDir();
    // "<folder of the settings file>/quillet<suffix>.qlproj" per product type (cached).
    const QString& defaultProjectSettingsFile(ProductType type);
    bool hasDefaultProjectSettings(ProductType type);

    // Test mode ("--hook-processes"): every place that would start a program or open a link
    // shows what it would start instead.
    bool hookProcesses() const { return hookProcesses_; }
    void showHookedLaunch(const QString& kind, const QString& what);

    // Mail links and the support endpoints (build settings). mailUrl parses the text of a link
    // and completes it; composeMailUrl adds the subject that the address calls for and a body
    // naming the program's and the tool chains' versions. Only "mailto:" links are composed: a
    // link of another scheme gives an empty URL, which opens nothing.
    static QString feedbackAddress();
    static QString salesAddress();
    static QString serviceAddress();
    static QUrl feedbackPage();
    static QUrl feedbackMailUrl();
    static QUrl mailUrl(const QString& urlText);
    static QUrl composeMailUrl(const QUrl& url);

    // True when the file can be opened for reading and writing, or, when it does not exist,
    // could be created in its folder; the file is never created.
    static bool isFileWritable(const QString& filePath);
    static bool isWindowsPlatform(const QString& platformName);

    const QStringList& projectsToOpen() const { return projectsToOpen_; }
    const QStringList& encodingsToOpen() const { return encodingsToOpen_; }

    // The request to end before (or instead of) the event loop, with its exit code. Once set,
    // the request is never cleared.
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }
    void requestExit() { exitRequested_ = true; }
    void setExitCode(int code) { exitCode_ = code; }

    ToolChainVersionTable* toolChainVersions() { return toolChainVersions_.get(); }
    // The start-up search for installed tool chains over the settings store, its dialogs
    // parented to `parent`; the mask of bits (1 << type) of the tool chains whose default changed.
    int searchProductsOnStartup(QWidget* parent);
    // The options copied into every run-time context; the preferences update them.
    VyrValueInitOptions& valueInitOptions() { return valueInitOptions_; }

private:
    bool makeTempDir();
    void openSettings(const QuilletCommandLine& line);
    bool migrateOlderSettings();
    void checkProductVersion();
    void seedRandomNumbers();

    // Built first and destroyed last of the members (it may still be stopping a task).
    WorkerThread workerThread_;
    ApplicationSettings* settings_ = nullptr;  // child of the application
    std::unique_ptr<ToolChainVersionTable> toolChainVersions_;
    QTextCodec* textCodec_ = nullptr;
    QStringList projectsToOpen_;
    QStringList encodingsToOpen_;
    QString tempDir_;
    QStringList temporaryFiles_;
    QString standardsDirCache_;
    QMap<ProductType, QString> defaultProjectSettingsCache_;
    bool hookProcesses_ = false;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    VyrValueInitOptions valueInitOptions_;
};

// The folder "Asn1Standards" in the folder, its parent or the parent's parent, cleaned and
// absolute; an empty (not null) string when none of the three holds one.
QString findAsn1StandardsDir(const QString& installFolder);

// The process-wide flag of "--qt-file-dialog": file dialogs then forbid the platform's own.
bool useQtFileDialogs();

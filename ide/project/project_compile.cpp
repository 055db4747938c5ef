// The project's compile and outline requests on the GUI thread, the tasks that carry a compile,
// an output generation or a test to the worker thread, and what those tasks do there.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_task.h"
#include "ide/project/asn1_project.h"
#include "ide/project/project_tasks.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_context.h"
#include "ide/settings/setting_conversions.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("Asn1Project", text);
}

// The project name as it enters a message; the diagnostic view shows messages as plain text.
QString shownName(const Asn1Project* project) {
    return project->projectName();
}

Asn1Project::TaskData* newTaskData(Asn1Project* project, bool flag, const QString& text) {
    auto* data = new Asn1Project::TaskData;
    data->project = project;
    data->flag = flag;
    data->text = text;
    return data;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tasks

template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 0>::execute() {
    QString message;
    if (!data_->run(this, 0, message)) throw Exception(message);
}

template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 1>::execute() {
    // The compile fills the first half of the bar, the tool chain's run the second.
    status()->setHalveProgress(true);
    QString message;
    if (!data_->run(this, 1, message)) throw Exception(message);
}

template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 4>::execute() {
    QString message;
    if (!data_->run(this, 4, message)) throw Exception(message);
}

Asn1Project::WorkerTask_Compile::WorkerTask_Compile(Asn1Project* project)
    : WorkerTask_Runtime(newTaskData(project, false, QString())) {
    setTimeout(180000);
    setTitle(translated("%1: Compiling...").arg(project->projectName()));
}

Asn1Project::WorkerTask_GenOutFiles::WorkerTask_GenOutFiles(Asn1Project* project, bool genSampleCode)
    : WorkerTask_Runtime(newTaskData(project, genSampleCode, QString())) {
    setTimeout(-1);
    setTitle(translated("%1: Compiling...").arg(project->projectName()));
}

Asn1Project::WorkerTask_Test::WorkerTask_Test(Asn1Project* project, const QString& text)
    : WorkerTask_Runtime(newTaskData(project, false, text)) {
    setTimeout(20000);
    setTitle(translated("%1: Testing...").arg(project->projectName()));
}

// ---------------------------------------------------------------------------------------------
// The work on the worker thread

bool Asn1Project::TaskData::run(WorkerTask* task, int kind, QString& message) {
    if (kind == 4) {
        // The report goes to the run-time output (the project's trace file); single failures
        // are counted in it, not returned.
        project->runtimeSession().runTests(task, text);
        return true;
    }
    if (kind < 0 || kind > 1) {
        message = translated("Runtime operation is not supported by Asn1Project.");
        return false;
    }
    const int status = project->compileWithProgress(task);
    if (status == 0) {
        const int code = project->loadRuntimeSession();
        if (code != 0) {
            message = translated("%1: Initialization failed: %2.").arg(shownName(project)).arg(code);
            return false;
        }
        if (kind == 0) return true;
        const int run = project->runInstalledCompiler(task, message, flag);
        if (run == 116) {
            message = translated("Generation of output files for '%1' project was canceled by the user.")
                          .arg(shownName(project));
            return false;
        }
        if (run == 0) return true;
        const QString detail = message.isEmpty() ? translated("see error messages above.") : message;
        message = translated("Generation of output files failed. %1").arg(detail);
        return false;
    }
    if (status == kRefusedOptions) {
        // The composition named the path it could not put on the command line.
        message = project->refusedOptions_;
        return false;
    }
    if (status == 6) {
        message = translated("No output error file was specified.");
    } else if (status == 116) {
        message =
            translated("Compilation of the '%1' project was canceled by the user.").arg(shownName(project));
    } else {
        message = translated("ASN.1 syntax check of the '%1' project failed, see error messages above.")
                      .arg(shownName(project));
    }
    return false;
}

int Asn1Project::compileWithProgress(WorkerTask* task) {
    const QString errorFile = compilerErrorFile();
    refusedOptions_.clear();
    // The error file goes on the library's command line too.
    if (!isCommandLinePath(errorFile, &refusedOptions_)) return kRefusedOptions;
    const QString options =
        embeddedCompilerOptions(outlineRefreshPending_, false, QString(), &refusedOptions_);
    if (!refusedOptions_.isEmpty()) return kRefusedOptions;
    return compilerSession_.compile(task, options, errorFile);
}

int Asn1Project::loadRuntimeSession() {
    if (compilerSession_.result() == nullptr) return 0;
    const int code = runtimeSession_.load(compilerSession_.result(), hasEncodingRules());
    if (code != 0) {
        compilerSession_.release();
        return code;
    }
    runtimeSession_.configure(settingFlags(10), settingFlags(11), settingFlags(13), settingFlags(15),
                              settingFlags(24));
    return 0;
}

void Asn1Project::applyRuntimeFlags() {
    // Only a compiled project has a run-time session to configure.
    if (compilerSession_.result() == nullptr) return;
    runtimeSession_.configure(settingFlags(10), settingFlags(11), settingFlags(13), settingFlags(15),
                              settingFlags(24));
}

RuntimeCoder* Asn1Project::createRuntimeCoder() {
    if (compilerSession_.result() == nullptr) compile(false, false);
    if (compilerSession_.result() == nullptr) return nullptr;
    return new RuntimeCoder(&runtimeSession_);
}

namespace {

const QString kNoConstrain = QStringLiteral("NOCONSTRAIN");
// The run-time flag bit of the settings dialog's "NOCONSTRAIN" setting (id 10, the run-time
// flags), used when no dialog is installed to serve as the prototype.
constexpr int kNoConstrainFlag = 1 << 11;

}  // namespace

void Asn1Project::setConstraintCheckingDisabled(bool disabled) {
    if (disabled) {
        Setting* made = nullptr;
        if (SettingPrototypes* prototypes = SettingPrototypes::installed()) {
            QString name = kNoConstrain;
            made = settingFromText(this, prototypes->findSetting(name), QString(), QString(), true);
        } else {
            // Without the dialog the flag is still switched: a caller that asks for unchecked
            // coding must not silently get checked coding.
            made = new FlagSetting(kNoConstrain, kNoConstrainFlag, 10, true);
        }
        if (made == nullptr) return;
        made->emitValueChanged(QVariant(true));
        settings_.append(made);
    } else {
        Setting* found = nullptr;
        for (Setting* setting : settings_) {
            if (setting->name() == kNoConstrain) {
                found = setting;
                break;
            }
        }
        if (found == nullptr) return;
        settings_.removeOne(found);
        delete found;
    }
    if (compilerSession_.result() != nullptr)
        runtimeSession_.configure(settingFlags(10), settingFlags(11), settingFlags(13), settingFlags(15),
                                  settingFlags(24));
}

bool Asn1Project::isConstraintCheckingDisabled() const {
    for (Setting* setting : settings_)
        if (setting->name() == kNoConstrain) return true;
    return false;
}

QString Asn1Project::compilerErrorFile() {
    const QString named = settingText(16);
    if (!named.isEmpty()) {
        return QDir::fromNativeSeparators(QDir(workingDirectory()).absoluteFilePath(named));
    }
    if (!errorFilePath_.isEmpty()) return errorFilePath_;
    QuilletApplication* app = QuilletApplication::instance();
    const QString temp = app != nullptr && !app->tempDir().isEmpty() ? app->tempDir() : QDir::tempPath();
    errorFilePath_ = logFilePath(temp, QStringLiteral("/vyrGuiError"), QStringLiteral(".log"));
    if (app != nullptr && !app->isTemporaryFile(errorFilePath_)) app->addTemporaryFile(errorFilePath_);
    return errorFilePath_;
}

// ---------------------------------------------------------------------------------------------
// The requests on the GUI thread

bool Asn1Project::compile(bool genOutFiles, bool genSampleCode) {
    outlineRefreshPending_ = outlineNeedsUpdate(nullptr);
    qDeleteAll(removedDocuments_);
    removedDocuments_.clear();
    if (outlineRefreshPending_) clearOutlines();
    compileAttempted_ = true;
    emit runtimeAboutToUnload();
    runtimeSession_.unload();
    compilerSession_.release();

    bool result = true;
    QString errorText;
    MainWindowServices* window = MainWindowServices::instance();
    QuilletApplication* app = QuilletApplication::instance();
    auto runTask = [&](WorkerTask* task) {
        if (window != nullptr && !window->openDiagnosticFile(this)) {
            delete task;
            result = false;
            return;
        }
        try {
            if (app == nullptr) {
                delete task;
                throw Exception(translated("Compiling needs the application object."));
            }
            app->executeTask(new VyrRuntimeTask(&runtimeSession_, task));
        } catch (const Exception& failure) {
            errorText = failure.message();
            result = false;
        }
        if (window != nullptr) window->closeDiagnosticFile(this);
    };
    if (productType_ != ProductNone && genOutFiles) {
        runTask(new WorkerTask_GenOutFiles(this, genSampleCode));
        updateGeneratedFiles();
    } else {
        runTask(new WorkerTask_Compile(this));
    }
    if (!errorText.isEmpty()) postError(errorText, this);
    if (outlineRefreshPending_) {
        readOutline();
        outlineRefreshPending_ = false;
    }
    emit changed();
    compiledOk_ = result;
    return result;
}

bool Asn1Project::createOutline(bool force) {
    if (!force) {
        bool removed = false;
        if (!outlineNeedsUpdate(&removed) || removed) return true;
    }
    prepareOutlinePrefix();
    if (outlinePrefix_.isEmpty()) return false;
    clearOutlines();
    const QString errorFile = outlinePrefix_ + QStringLiteral("-outline.err");
    QString refusal;
    const QString options = embeddedCompilerOptions(true, false, QString(), &refusal);
    if (!refusal.isEmpty() || !isCommandLinePath(errorFile, nullptr)) return false;
    CompilerSession::compileOnce(options + QStringLiteral(" -zoutlineOnly "), errorFile);
    return readOutline();
}

void Asn1Project::clearGeneratedFiles() { removeAllGeneratedFiles(translated("Clearing...")); }

void Asn1Project::removeAllGeneratedFiles(const QString& updateText) {
    if (generatedFiles_.isEmpty()) return;
    emit generatedFilesUpdateStarted(this, updateText);
    const DocumentList files = generatedFiles_;
    for (Document* document : files) {
        emit generatedFileToBeRemoved(document);
        if (removeProjectItem(document, true)) delete document;
    }
    emit generatedFilesChanged(this);
    emit generatedFilesUpdateDone();
}

void Asn1Project::updateGeneratedFiles() {
    QFile list(generatedFilesListPath());
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QStringList paths;
    while (!list.atEnd()) {
        QString path = QString::fromLocal8Bit(list.readLine()).trimmed();
        if (path.isEmpty()) continue;
        // A compiler names its outputs as it opened them, relative to the folder it ran in.
        if (QFileInfo(path).isRelative()) path = QDir::cleanPath(QDir(workingDirectory()).absoluteFilePath(path));
        if (!paths.contains(path)) paths.append(path);
    }
    list.close();
    emit generatedFilesUpdateStarted(this, translated("Updating..."));
    // Files of an earlier generation that this one did not write leave the project. When this
    // generation wrote files, they also leave the disk: a source of the earlier generation
    // (a sample program of an earlier request, a class the new options no longer make) would
    // otherwise stay beside the new tree and refer to classes that are no longer there.
    const DocumentList files = generatedFiles_;
    for (Document* document : files) {
        const QString path = absoluteFilePath(document->path());
        if (paths.contains(path)) continue;
        emit generatedFileToBeRemoved(document);
        if (removeProjectItem(document, true)) delete document;
        if (!paths.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    }
    int done = 0;
    for (const QString& path : paths) {
        bool known = false;
        for (Document* document : generatedFiles_)
            known = known || absoluteFilePath(document->path()) == path;
        if (!known) {
            auto* file = new GeneratedFile(this, path);
            addProjectItem(file, true, false);
            emit generatedFileAdded(file);
        }
        emit generatedFilesUpdateProgress(++done * 100 / paths.size());
    }
    emit generatedFilesChanged(this);
    emit generatedFilesUpdateDone();
}

bool Asn1Project::prepareSampleCode(QString& message) {
    // The preparation's own compile writes to a private error file, so that a failed
    // preparation shows its messages once, after the failure.
    Setting* errorFileSetting = findSettingById(16);
    const QString oldText = errorFileSetting != nullptr ? settingText(16) : QString();
    QuilletApplication* app = QuilletApplication::instance();
    const QString temp = app != nullptr && !app->tempDir().isEmpty() ? app->tempDir() : QDir::tempPath();
    const QString sampleLog = logFilePath(temp, QStringLiteral("/vyrGuiErrorSampleCode"), QStringLiteral(".log"));
    Setting* temporary = nullptr;
    if (errorFileSetting != nullptr) {
        errorFileSetting->emitValueChanged(QVariant(sampleLog));
    } else if (SettingPrototypes* prototypes = SettingPrototypes::installed()) {
        temporary = settingFromText(this, prototypes->findSettingById(16), sampleLog, QString(), true);
        if (temporary != nullptr) settings_.append(temporary);
    }
    const bool ok = sampleCodeSettings_.prepare(message);
    if (temporary != nullptr) {
        settings_.removeOne(temporary);
        delete temporary;
    } else if (errorFileSetting != nullptr) {
        errorFileSetting->emitValueChanged(QVariant(oldText));
    }
    if (!ok) {
        QFile log(sampleLog);
        if (!message.isEmpty() && message.contains(QLatin1String("see error messages above.")) &&
            log.open(QIODevice::ReadOnly | QIODevice::Text)) {
            MainWindowServices* window = MainWindowServices::instance();
            if (window != nullptr && window->openDiagnosticFile(this)) {
                QFile errors(compilerErrorFile());
                if (errors.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
                    QTextStream in(&log);
                    QTextStream out(&errors);
                    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
                        out << line << '\n';
                }
                window->closeDiagnosticFile(this);
            }
        }
        postError(translated("Sample code generation: ") + message, this);
    }
    if (QFile::exists(sampleLog)) QFile::remove(sampleLog);
    return ok;
}

void Asn1Project::setSampleCodeSettings(const SampleCodeSettings& settings, bool keepChangeFlag) {
    sampleCodeSettings_.assign(settings);
    if (!keepChangeFlag) sampleCodeSettings_.setFlags(sampleCodeSettings_.flags() & ~SampleCodeSettings::Changed);
}

void Asn1Project::requestSampleCodeRegeneration() {
    if (sampleCodeGenerated_) sampleCodeSettings_.setRegenerate(true);
}

bool Asn1Project::prepareSampleCode() {
    QString message;
    return prepareSampleCode(message);
}

void Asn1Project::closeTraceFile() {
    runtimeSession_.closeTraceFile();
}

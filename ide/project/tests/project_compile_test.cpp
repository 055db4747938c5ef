// Compiling a project: the compile request on the GUI thread, its task on the worker thread
// inside the run-time wrapper, the messages that come back, the error and outline files and
// what the project holds afterwards.
#include <memory>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/main_window_services.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/project_tasks.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_context.h"
#include "runtime/core/world_options.h"

namespace {

// The main window as the project sees it: messages per project and the diagnostic view's
// following of the error file.
class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override {
        messages.append({text, severity, nullptr});
    }
    void postProjectMessage(const QString& text, int severity, Asn1Project* project) override {
        messages.append({text, severity, project});
    }
    bool openDiagnosticFile(Asn1Project* project) override {
        opened.append(project);
        // The compiler has not written the file yet when the view starts to follow it.
        errorFileAtOpen = QFileInfo::exists(project->compilerErrorFile());
        return diagnosticFree;
    }
    void closeDiagnosticFile(Asn1Project* project) override { closed.append(project); }

    struct Message {
        QString text;
        int severity;
        Asn1Project* project;
    };
    QList<Message> messages;
    QList<Asn1Project*> opened, closed;
    bool diagnosticFree = true;
    bool errorFileAtOpen = false;
};

class ProjectCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder();
        copyFixtures(QStringLiteral(TESTDATA_DIR "/ide/compile"), folder + "/compile");
        // Relative names must not depend on the current folder: the project resolves them. The
        // test's own empty folder is current, so nothing lands outside it either.
        QDir().mkpath(folder + "/elsewhere");
        QDir::setCurrent(folder + "/elsewhere");
        // The progress dialog takes the task first: its title and, on request, a Cancel.
        dialog = application->workerThread().progressDialog();
        QObject::connect(dialog, &QWidget::windowTitleChanged, [this](const QString& title) {
            titles.append(title);
            if (cancelAtStart && dialog->currentTask() != nullptr)
                dialog->currentTask()->status()->setCancelRequested(true);
        });
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    static void copyFixtures(const QString& from, const QString& to) {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), to + "/" + name);
        for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyFixtures(source.filePath(name), to + "/" + name);
    }

    std::unique_ptr<Asn1Project> open(const QString& relative) {
        auto project = std::make_unique<Asn1Project>(nullptr, QString(), 0);
        const QString path = folder + "/" + relative;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QString message;
        bool needsSave = false;
        EXPECT_TRUE(project->readXml(file, path, message, needsSave)) << message.toStdString();
        return project;
    }

    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QStringList errorsOf(Asn1Project* project) const {
        QStringList texts;
        for (const Window::Message& message : window->messages)
            if (message.severity == 3 && message.project == project) texts << message.text;
        return texts;
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    QString folder;
    QPointer<WorkProgressDialog> dialog;
    QStringList titles;
    bool cancelAtStart = false;
};

TEST_F(ProjectCompileTest, ACompiledProjectHoldsItsPdusAndValues) {
    auto project = open("compile/P.qlproj");
    QSignalSpy changed(project.get(), &Asn1Project::changed);
    // Product 0 has no tool chain: generating files means the in-process compile.
    EXPECT_TRUE(project->compile(true, false));
    EXPECT_TRUE(project->isCompiled());
    EXPECT_TRUE(project->isCompiledOk());
    EXPECT_TRUE(project->isCompileAttempted());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles, QStringList({"P: Compiling..."}));
    EXPECT_EQ(project->runtimeSession().pduNames(), QStringList({"Kind", "Message"}));
    EXPECT_EQ(project->runtimeSession().valueReferenceCount(), 1);
    EXPECT_TRUE(errorsOf(project.get()).isEmpty());
    // The diagnostic view followed the project's error file around the task.
    EXPECT_EQ(window->opened, QList<Asn1Project*>({project.get()}));
    EXPECT_EQ(window->closed, QList<Asn1Project*>({project.get()}));
    EXPECT_FALSE(window->errorFileAtOpen);
    EXPECT_EQ(project->errorFilePath(), application->tempDir() + "/vyrGuiError-P.log");
    EXPECT_TRUE(application->isTemporaryFile(project->errorFilePath()));
    EXPECT_TRUE(QFileInfo::exists(project->errorFilePath()));
    // The first compile also wrote the outline of the file.
    auto* file = qobject_cast<Asn1File*>(project->asn1Files().value(0));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->outline().isValid());
    EXPECT_FALSE(file->isOutlineOutdated());
}

TEST_F(ProjectCompileTest, ASyntaxErrorIsOneErrorLineAfterTheCompilersMessages) {
    auto project = open("compile/bad/P.qlproj");
    QSignalSpy changed(project.get(), &Asn1Project::changed);
    EXPECT_FALSE(project->compile(false, false));
    EXPECT_FALSE(project->isCompiled());
    EXPECT_FALSE(project->isCompiledOk());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(errorsOf(project.get()),
              QStringList({"ASN.1 syntax check of the 'P' project failed, see error messages above."}));
    // The compiler's own message, in the form the view turns into a link, is in the error file.
    const QString log = read(project->compilerErrorFile());
    EXPECT_TRUE(log.contains(folder + "/compile/bad/bad.asn(5,5) : Bad: error A0120E")) << log.toStdString();
    EXPECT_EQ(window->closed.size(), 1);
}

TEST_F(ProjectCompileTest, CancelReachesTheCompileInsideTheWrapper) {
    auto project = open("compile/P.qlproj");
    cancelAtStart = true;
    EXPECT_FALSE(project->compile(false, false));
    EXPECT_FALSE(project->isCompiled());
    EXPECT_EQ(errorsOf(project.get()),
              QStringList({"Compilation of the 'P' project was canceled by the user."}));
    // The next compile is not cancelled.
    cancelAtStart = false;
    EXPECT_TRUE(project->compile(false, false));
}

TEST_F(ProjectCompileTest, AFailureInTheTaskLeavesTheProjectNotCompiled) {
    auto project = open("compile/P.qlproj");
    ASSERT_TRUE(project->compile(false, false));
    ASSERT_TRUE(project->isCompiled());
    // A file whose path holds a double quote: the compiler's word split would break it apart.
    const QString quoted = folder + "/compile/say \"hi\".asn";
    QFile::copy(folder + "/compile/p.asn", quoted);
    project->addProjectItem(new Asn1File(project.get(), quoted), true, false);
    QSignalSpy changed(project.get(), &Asn1Project::changed);
    window->messages.clear();
    EXPECT_FALSE(project->compile(false, false));
    EXPECT_FALSE(project->isCompiled());
    EXPECT_FALSE(project->isCompiledOk());
    EXPECT_EQ(changed.count(), 1);
    const QStringList errors = errorsOf(project.get());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(quoted)) << errors[0].toStdString();
    EXPECT_EQ(window->messages.size(), 1);

    // A project whose name holds one: its error log's name would break the same way.
    auto named = open("compile/P.qlproj");
    named->setFileName(folder + "/compile/say \"hi\".qlproj");
    EXPECT_FALSE(named->compile(false, false));
    const QStringList refused = errorsOf(named.get());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(named->compilerErrorFile())) << refused[0].toStdString();
    EXPECT_FALSE(named->isCompiled());
}

TEST_F(ProjectCompileTest, ADiagnosticViewInUseStopsTheCompile) {
    auto project = open("compile/P.qlproj");
    window->diagnosticFree = false;
    QSignalSpy changed(project.get(), &Asn1Project::changed);
    EXPECT_FALSE(project->compile(false, false));
    EXPECT_TRUE(titles.isEmpty()); // no task ran
    EXPECT_TRUE(window->closed.isEmpty());
    EXPECT_TRUE(window->messages.isEmpty()); // the view reports why itself
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(project->isCompileAttempted());
    EXPECT_FALSE(project->isCompiledOk());
}

TEST_F(ProjectCompileTest, RemovedDocumentsAreDeletedFirst) {
    auto project = open("compile/P.qlproj");
    QPointer<Document> extra = new Asn1File(project.get(), folder + "/compile/bad/bad.asn");
    project->addProjectItem(extra, true, false);
    ASSERT_TRUE(project->removeProjectItem(extra, true));
    ASSERT_EQ(project->removedDocuments().size(), 1);
    EXPECT_TRUE(project->compile(false, false));
    EXPECT_TRUE(extra.isNull());
    EXPECT_TRUE(project->removedDocuments().isEmpty());
}

TEST_F(ProjectCompileTest, ErrorFilesOfProjectsOfOneName) {
    auto first = open("compile/P.qlproj");
    auto second = open("compile/bad/P.qlproj");
    const QString temp = application->tempDir();
    EXPECT_EQ(first->compilerErrorFile(), temp + "/vyrGuiError-P.log");
    EXPECT_EQ(second->compilerErrorFile(), temp + "/vyrGuiError-P1.log");
    EXPECT_EQ(first->compilerErrorFile(), temp + "/vyrGuiError-P.log"); // kept for the project's life
    first->prepareOutlinePrefix();
    second->prepareOutlinePrefix();
    EXPECT_EQ(first->outlinePrefix(), temp + "/P");
    EXPECT_EQ(second->outlinePrefix(), temp + "/P1");

    // A user-named error file counts from the working folder and leaves the log alone.
    auto named = open("compile/P.qlproj");
    const QString work = folder + "/work";
    QDir().mkpath(work);
    named->settings() << new LineSelectSetting("errorFileLineEdit", "err.txt", "", 16)
                      << new LineSelectSetting("workDirLineEdit", work, "", 18);
    EXPECT_EQ(named->compilerErrorFile(), work + "/err.txt");
    EXPECT_TRUE(named->errorFilePath().isEmpty());
    EXPECT_TRUE(named->compile(false, false));
    EXPECT_TRUE(QFileInfo::exists(work + "/err.txt"));
    EXPECT_TRUE(named->errorFilePath().isEmpty());
}

TEST_F(ProjectCompileTest, TheOutlineIsCompiledOnlyWhenAFileChanged) {
    auto project = open("compile/P.qlproj");
    auto* file = qobject_cast<Asn1File*>(project->asn1Files().value(0));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(project->createOutline());
    EXPECT_TRUE(file->outline().isValid());
    const QString errorFile = project->outlinePrefix() + "-outline.err";
    ASSERT_TRUE(QFileInfo::exists(errorFile));
    ASSERT_TRUE(QFile::remove(errorFile));
    // Nothing changed: no compile, so no outline error file.
    EXPECT_TRUE(project->createOutline());
    EXPECT_FALSE(QFileInfo::exists(errorFile));
    EXPECT_TRUE(file->outline().isValid());
    // Forced: compiled again.
    EXPECT_TRUE(project->createOutline(true));
    EXPECT_TRUE(QFileInfo::exists(errorFile));
    EXPECT_TRUE(file->outline().isValid());
    // Neither is a compile of the project.
    EXPECT_FALSE(project->isCompileAttempted());
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(ProjectCompileTest, TaskTitlesTimeOutsAndKinds) {
    auto project = open("compile/P.qlproj");
    project->setFileName(folder + "/a<b>.qlproj");
    struct Case {
        std::unique_ptr<WorkerTask> task;
        int timeout;
        const char* title;
    };
    Case cases[] = {
        {std::make_unique<Asn1Project::WorkerTask_Compile>(project.get()), 180000, "a<b>: Compiling..."},
        {std::make_unique<Asn1Project::WorkerTask_GenOutFiles>(project.get(), true), -1,
         "a<b>: Compiling..."},
        {std::make_unique<Asn1Project::WorkerTask_Test>(project.get(), "v"), 20000, "a<b>: Testing..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.task->timeout(), c.timeout) << c.title;
        EXPECT_EQ(c.task->title(), QString(c.title));
        EXPECT_TRUE(c.task->isCancelable());
    }
    auto* generation = static_cast<Asn1Project::WorkerTask_GenOutFiles*>(cases[1].task.get());
    EXPECT_TRUE(generation->data()->flag);
    EXPECT_EQ(static_cast<Asn1Project::WorkerTask_Test*>(cases[2].task.get())->data()->text, QString("v"));

    // Kinds other than compile, generation and test are refused.
    for (int kind : {-1, 2, 3, 5}) {
        Asn1Project::TaskData data;
        data.project = project.get();
        QString message = "before";
        EXPECT_FALSE(data.run(nullptr, kind, message)) << kind;
        EXPECT_EQ(message, QString("Runtime operation is not supported by Asn1Project."));
    }
}

TEST_F(ProjectCompileTest, AnOutputGenerationCompilesFirstAndReadsTheGeneratedFilesList) {
    auto project = open("compile/P.qlproj");
    project->setProductType(ProductC);
    QFile list(project->generatedFilesListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text));
    list.write(QString("  %1/out/p.c \n%1/out/p.h\n\n").arg(folder).toLocal8Bit());
    list.close();
    EXPECT_FALSE(project->compile(true, false));
    // The embedded compile ran (and counts), the tool chain's run failed in its own words.
    EXPECT_TRUE(project->isCompiled());
    const QStringList errors = errorsOf(project.get());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Generation of output files failed. ")) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains("<br"));  // the diagnostic view shows plain text
    EXPECT_EQ(titles, QStringList({"P: Compiling..."}));
    // The list was read afterwards all the same.
    QStringList paths;
    for (Document* document : project->generatedFiles())
        paths << document->path();
    EXPECT_EQ(paths, QStringList({folder + "/out/p.c", folder + "/out/p.h"}));
}

TEST_F(ProjectCompileTest, AnOutputGenerationShowsItsCompileAsTheFirstHalf) {
    auto project = open("compile/P.qlproj");
    project->setProductType(ProductC);
    // Run here rather than on the worker thread, to read the status after the body.
    Asn1Project::WorkerTask_GenOutFiles generation(project.get(), false);
    QString failure;
    try {
        generation.execute();
    } catch (const Exception& caught) {
        failure = caught.message();
    }
    EXPECT_TRUE(failure.startsWith("Generation of output files failed. ")) << failure.toStdString();
    EXPECT_TRUE(project->isCompiled());
    EXPECT_TRUE(generation.status()->halveProgress());
    EXPECT_GT(generation.status()->progress(), 0);
    EXPECT_LE(generation.status()->progress(), 50);

    // A plain compile fills the whole bar.
    Asn1Project::WorkerTask_Compile compile(project.get());
    compile.execute();
    EXPECT_FALSE(compile.status()->halveProgress());
    EXPECT_GT(compile.status()->progress(), 50);
}

TEST_F(ProjectCompileTest, GeneratedFilesFollowTheListAndAreCleared) {
    auto project = std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", 1);
    auto* old = new GeneratedFile(project.get(), folder + "/out/old.c");
    auto* kept = new GeneratedFile(project.get(), folder + "/out/kept.c");
    project->addProjectItem(old, true, false);
    project->addProjectItem(kept, true, false);
    QPointer<Document> oldWatch = old;
    QSignalSpy started(project.get(), &Asn1Project::generatedFilesUpdateStarted);
    // (Lambdas rather than spies: the signals carry the document as its class.)
    QList<Document*> removed, added;
    QObject::connect(project.get(), &Asn1Project::generatedFileToBeRemoved,
                     [&](Document* d) { removed << d; });
    QObject::connect(project.get(), &Asn1Project::generatedFileAdded, [&](Document* d) { added << d; });
    QSignalSpy changedFiles(project.get(), &Asn1Project::generatedFilesChanged);
    QSignalSpy done(project.get(), &Asn1Project::generatedFilesUpdateDone);

    // No list file: nothing happens.
    QFile::remove(project->generatedFilesListPath());
    project->updateGeneratedFiles();
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(project->generatedFiles().size(), 2);

    QFile list(project->generatedFilesListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text));
    list.write(QString("%1/out/kept.c\n%1/out/new.h\n").arg(folder).toLocal8Bit());
    list.close();
    project->updateGeneratedFiles();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(removed, QList<Document*>({old}));
    EXPECT_TRUE(oldWatch.isNull());
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0]->path(), folder + "/out/new.h");
    EXPECT_EQ(changedFiles.count(), 1);
    EXPECT_EQ(done.count(), 1);
    QStringList paths;
    for (Document* document : project->generatedFiles())
        paths << document->path();
    EXPECT_EQ(paths, QStringList({folder + "/out/kept.c", folder + "/out/new.h"}));
    EXPECT_EQ(project->generatedFiles().first(), static_cast<Document*>(kept));

    removed.clear();
    project->clearGeneratedFiles();
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(started.at(1).at(1).toString(), QString("Clearing..."));
    EXPECT_EQ(removed.count(), 2);
    EXPECT_TRUE(project->generatedFiles().isEmpty());
    EXPECT_TRUE(project->removedDocuments().isEmpty());
    EXPECT_EQ(done.count(), 2);
    // Nothing to clear: no signals.
    project->clearGeneratedFiles();
    EXPECT_EQ(started.count(), 2);
}

TEST_F(ProjectCompileTest, SampleCodePreparationFailsAndSaysSo) {
    // Selected items need the in-process compile; its messages reach the project's error file
    // after the failure, from the preparation's own log, which is then gone.
    auto project = open("compile/bad/P.qlproj");
    project->setProductType(ProductC);
    project->sampleCodeRecord().set(SampleCodeSettings::PduTypes, {"Bad.T"}, 1, 1);
    QFile::remove(project->compilerErrorFile());
    EXPECT_FALSE(project->prepareSampleCode());
    EXPECT_EQ(errorsOf(project.get()),
              QStringList({"ASN.1 syntax check of the 'P' project failed, see error messages above.",
                           "Sample code generation: Failed to create sample code instructions, see error messages "
                           "above."}));
    EXPECT_TRUE(read(project->compilerErrorFile()).contains("error A0120E"))
        << read(project->compilerErrorFile()).toStdString();
    EXPECT_FALSE(QFileInfo::exists(application->tempDir() + "/vyrGuiErrorSampleCode-P.log"));
    EXPECT_EQ(project->findSettingById(16), nullptr) << "no error-file setting is left behind";
}

TEST_F(ProjectCompileTest, TheTraceFileOpensAndCloses) {
    auto project = open("compile/P.qlproj");
    const QString path = project->openTraceFile();
    EXPECT_EQ(path, application->tempDir() + "/vyrGuiTrace-P.log");
    EXPECT_EQ(project->runtimeSession().traceFileName(), path);
    project->closeTraceFile();
    EXPECT_TRUE(project->runtimeSession().traceFileName().isEmpty());
    // A trace file the user named.
    project->settings() << new LineSelectSetting("traceFileLineEdit", folder + "/trace.txt", "", 17);
    EXPECT_EQ(project->openTraceFile(), folder + "/trace.txt");
    project->closeTraceFile();
    EXPECT_TRUE(QFileInfo::exists(folder + "/trace.txt"));
}

// The settings dialog as the prototypes of settings made from text: one "NOCONSTRAIN" flag of
// the run-time flags (id 10) on bit 11.
class NoConstrainPrototypes : public SettingPrototypes {
public:
    NoConstrainPrototypes() { install(this); }
    ~NoConstrainPrototypes() override { install(nullptr); }
    Setting* findSetting(QString& optionText) override {
        asked << optionText;
        return optionText == "NOCONSTRAIN" ? &noConstrain : nullptr;
    }
    Setting* findSettingById(int) override { return nullptr; }
    bool matchCommand(const Setting*, const QString&, bool&, bool&) override { return false; }
    FlagSetting noConstrain{"NOCONSTRAIN", 0x800, 10, false};
    QStringList asked;
};

int noConstrainCount(const Asn1Project& project) {
    int count = 0;
    for (Setting* setting : project.settings())
        if (setting->name() == "NOCONSTRAIN") ++count;
    return count;
}

TEST_F(ProjectCompileTest, ARuntimeCoderCompilesOnlyAProjectNotYetCompiled) {
    auto project = open("compile/P.qlproj");
    QSignalSpy changed(project.get(), &Asn1Project::changed);
    std::unique_ptr<RuntimeCoder> coder(project->createRuntimeCoder());
    ASSERT_NE(coder, nullptr);
    EXPECT_EQ(coder->session, &project->runtimeSession());
    EXPECT_TRUE(project->isCompiled());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles, QStringList({"P: Compiling..."}));
    // Already compiled: a second coder comes without a compile.
    std::unique_ptr<RuntimeCoder> second(project->createRuntimeCoder());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), coder.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles.size(), 1);

    // A project that does not compile gives none, after the one error line of its compile.
    auto bad = open("compile/bad/P.qlproj");
    EXPECT_EQ(bad->createRuntimeCoder(), nullptr);
    EXPECT_FALSE(bad->isCompiled());
    EXPECT_EQ(errorsOf(bad.get()).size(), 1);
}

TEST_F(ProjectCompileTest, ConstraintCheckingIsSwitchedThroughNoConstrainSettings) {
    NoConstrainPrototypes prototypes;
    auto project = open("compile/P.qlproj");
    const int before = project->settings().size();
    // Switching back on without a setting changes nothing.
    project->setConstraintCheckingDisabled(false);
    EXPECT_EQ(project->settings().size(), before);
    EXPECT_FALSE(project->isConstraintCheckingDisabled());

    // Every call adds one setting made from the dialog's, checked, and the calls pair up.
    project->setConstraintCheckingDisabled(true);
    project->setConstraintCheckingDisabled(true);
    EXPECT_EQ(prototypes.asked, QStringList({"NOCONSTRAIN", "NOCONSTRAIN"}));
    EXPECT_EQ(noConstrainCount(*project), 2);
    ASSERT_EQ(project->settings().size(), before + 2);
    Setting* made = project->settings().last();
    EXPECT_NE(made, &prototypes.noConstrain);
    EXPECT_TRUE(made->isChecked());
    EXPECT_EQ(made->id(), 10);
    EXPECT_NE(project->settingFlags(10) & 0x800, 0);
    project->setConstraintCheckingDisabled(false);
    EXPECT_EQ(noConstrainCount(*project), 1);
    EXPECT_TRUE(project->isConstraintCheckingDisabled());
    project->setConstraintCheckingDisabled(false);
    EXPECT_EQ(noConstrainCount(*project), 0);
    EXPECT_EQ(project->settings().size(), before);
    EXPECT_EQ(project->settingFlags(10) & 0x800, 0);
}

TEST_F(ProjectCompileTest, ACompiledProjectsRuntimeFollowsTheConstraintSwitch) {
    NoConstrainPrototypes prototypes;
    auto project = open("compile/P.qlproj");
    ASSERT_TRUE(project->compile(false, false));
    VyrGlobal* world = project->runtimeSession().context(false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
    project->setConstraintCheckingDisabled(true);
    EXPECT_NE(vyrGetFlags(world) & 0x800u, 0u);
    project->setConstraintCheckingDisabled(false);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
}

TEST_F(ProjectCompileTest, WithoutTheSettingsDialogTheSwitchStillActs) {
    auto project = open("compile/P.qlproj");
    ASSERT_EQ(SettingPrototypes::installed(), nullptr);
    project->setConstraintCheckingDisabled(true);
    EXPECT_EQ(noConstrainCount(*project), 1);
    EXPECT_NE(project->settingFlags(10) & 0x800, 0);
    project->setConstraintCheckingDisabled(false);
    EXPECT_EQ(noConstrainCount(*project), 0);
}

} // namespace

namespace {

TEST_F(ProjectCompileTest, RuntimeFlagsReachOnlyACompiledProjectsRuntime) {
    auto project = open("compile/P.qlproj");
    // Not compiled: there is no run-time to configure.
    project->settings() << new FlagSetting("NOCONSTRAIN", 0x800, 10, true);
    project->applyRuntimeFlags();
    EXPECT_FALSE(project->isCompiled());
    delete project->settings().takeLast();

    ASSERT_TRUE(project->compile(false, false));
    VyrGlobal* world = project->runtimeSession().context(false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
    // A flag the settings gained after the compile reaches the run-time only when applied.
    project->settings() << new FlagSetting("NOCONSTRAIN", 0x800, 10, true);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
    project->applyRuntimeFlags();
    EXPECT_NE(vyrGetFlags(world) & 0x800u, 0u);
    delete project->settings().takeLast();
    project->applyRuntimeFlags();
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
}

}  // namespace

// A project opens with generated files that the tree has not been shown yet (the window checks
// them once it is first shown); a compile that lists its files before that check puts the new
// ones into the tree, and the check must then announce only those the compile did not.
TEST_F(ProjectCompileTest, TheCheckOfGeneratedFilesAfterACompileAnnouncesEachFileOnce) {
    QDir().mkpath(folder + "/gen/out");
    for (const char* name : {"kept.c", "old.c", "new.h"}) {
        QFile file(folder + "/gen/out/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        QFile file(folder + "/gen/G.qlproj");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"1\">\n<GeneratedFiles>\n"
                   "<File name=\"out/kept.c\"/>\n<File name=\"out/old.c\"/>\n</GeneratedFiles>\n"
                   "</VyrGuiProject>\n");
    }
    auto project = open("gen/G.qlproj");
    ASSERT_EQ(project->generatedFiles().size(), 2);
    QMap<QString, int> announced;
    QObject::connect(project.get(), &Asn1Project::projectItemAdded,
                     [&](Document* d, bool, bool) { ++announced[QFileInfo(d->path()).fileName()]; });

    QFile list(project->generatedFilesListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text));
    list.write(QString("%1/gen/out/kept.c\n%1/gen/out/new.h\n").arg(folder).toLocal8Bit());
    list.close();
    project->updateGeneratedFiles();
    project->checkGeneratedFiles();
    EXPECT_EQ(announced, (QMap<QString, int>{{"kept.c", 1}, {"new.h", 1}}));
    // Checked again (nothing changed), nothing is announced twice.
    project->checkGeneratedFiles();
    EXPECT_EQ(announced, (QMap<QString, int>{{"kept.c", 1}, {"new.h", 1}}));
}

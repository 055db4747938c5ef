// The application object in the test's own process: its temporary folder and files, the
// command line's effects on the settings store and the version table, the folder look-ups and
// the small static helpers.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tests/task_test_support.h"

namespace {

// Builds the application object from a command line, with the temporary path in the test's
// folder and prompts answered by script.
class ApplicationRun {
public:
    explicit ApplicationRun(const QStringList& arguments) {
        storage_.push_back("quillet");
        for (const QString& argument : arguments) storage_.push_back(argument.toLocal8Bit());
        for (QByteArray& bytes : storage_) argv_.push_back(bytes.data());
        argv_.push_back(nullptr);
        argc_ = int(storage_.size());
        application_ = std::make_unique<QuilletApplication>(argc_, argv_.data());
    }
    QuilletApplication& operator*() { return *application_; }
    QuilletApplication* operator->() { return application_.get(); }
    void end() { application_.reset(); }

private:
    std::vector<QByteArray> storage_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::unique_ptr<QuilletApplication> application_;
};

// Each test makes its own application object; a process that already has another one (the
// whole program run at once, outside CTest) cannot.
bool canMakeApplication() { return QCoreApplication::instance() == nullptr; }

QString prepareFolders() {
    const QString root = quilletTest::testFolder();
    setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
    PromptService::setScripted(true);
    PromptService::clear();
    return root;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages << QString::number(severity) + " " + text; }
    QStringList messages;
};

}  // namespace

TEST(QuilletApplicationTest, TheTemporaryFolderIsPrivateFreshAndRemovedWithItsFiles) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    setenv("USERNAME", "jdoe", 1);
    const QString pid = QString::number(getpid());
    // A folder of the name a shared temporary folder would have had: never taken over.
    QDir().mkpath(root + "/tmp/quillet.jdoe." + pid);

    ApplicationRun run({"--init-file", root + "/q.ini", "--exit"});
    const QString folder = run->tempDir();
    const QString name = QFileInfo(folder).fileName();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), root + "/tmp");
    EXPECT_TRUE(name.startsWith("quillet.jdoe." + pid + ".")) << name.toStdString();
    EXPECT_EQ(name.size(), QString("quillet.jdoe." + pid + ".").size() + 6);
    struct stat info {};
    ASSERT_EQ(stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const QString inside = folder + "/project-errors.txt";
    const QString outside = root + "/outside.tmp";
    for (const QString& path : {inside, outside, folder + "/vyrGuiError"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    run->addTemporaryFile(inside);
    run->addTemporaryFile(outside);
    run.end();
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(entries(root + "/tmp").filter(QRegularExpression("^quillet")), QStringList({"quillet.jdoe." + pid}));
}

TEST(QuilletApplicationTest, WithoutAUserNameTheFolderIsNamedFromThePrefixAndTheProcess) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    unsetenv("USERNAME");
    unsetenv("USER");
    ApplicationRun run({"--init-file", root + "/q.ini", "--exit"});
    const QString name = QFileInfo(run->tempDir()).fileName();
    EXPECT_TRUE(name.startsWith("quillet." + QString::number(getpid()) + ".")) << name.toStdString();
}

TEST(QuilletApplicationTest, ATemporaryFolderThatCannotBeMadeEndsTheProgramWithCodeOne) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    setenv("TMPDIR", QString(root + "/missing").toLocal8Bit().constData(), 1);
    ApplicationRun run({"--init-file", root + "/q.ini"});
    EXPECT_TRUE(run->exitRequested());
    EXPECT_EQ(run->exitCode(), 1);
    EXPECT_TRUE(run->tempDir().isEmpty());
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Critical);
    EXPECT_TRUE(asked[0].text.startsWith("The temporary folder cannot be created in " + root + "/missing: "))
        << asked[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/q.ini"));  // nothing else was started
}

TEST(QuilletApplicationTest, TemporaryFilesAreComparedCleanedAbsoluteAndWithCase) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini", "--exit"});
    const QString path = run->tempDir() + "/Errors.log";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(run->isTemporaryFile(path));  // an empty list
    run->addTemporaryFile(path);
    run->addTemporaryFile(run->tempDir() + "/./Errors.log");  // the same file: not listed twice
    run->addTemporaryFile(QString());
    struct Case {
        QString path;
        bool registered;
    } cases[] = {
        {path, true},
        {run->tempDir() + "//sub/../Errors.log", true},
        {run->tempDir() + "/errors.log", false},  // another file on this platform
        {run->tempDir() + "/Errors.log2", false},
        {QString(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(run->isTemporaryFile(c.path), c.registered) << c.path.toStdString();

    // Relative paths are taken from the current folder.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(run->tempDir()));
    EXPECT_TRUE(run->isTemporaryFile("Errors.log"));
    QDir::setCurrent(saved);

    const QString other = root + "/other.log";
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(run->removeTemporaryFile(other));
    EXPECT_TRUE(QFileInfo::exists(other));  // not registered: not deleted
    EXPECT_TRUE(run->removeTemporaryFile(run->tempDir() + "/sub/../Errors.log"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(run->isTemporaryFile(path));
    EXPECT_FALSE(run->removeTemporaryFile(path));
}

TEST(QuilletApplicationTest, AnInvalidCommandLineIsShownAndDiscardsTheRegistrations) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini", "--register-version", "Java", "5.0", root, "-x", "--exit"});
    EXPECT_TRUE(run->exitRequested());
    EXPECT_EQ(run->exitCode(), 1);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Critical);
    EXPECT_EQ(asked[0].title, QString("Invalid command line"));
    EXPECT_EQ(asked[0].text, QString("Unknown option: -x"));
    // The store was opened (on the named file) but nothing was registered in it.
    ASSERT_NE(QuilletApplication::settings(), nullptr);
    EXPECT_EQ(QuilletApplication::settings()->fileName(), root + "/q.ini");
    EXPECT_EQ(QuilletApplication::settings()->beginReadArray("TESSAL_JAVA"), 0);
    QuilletApplication::settings()->endArray();
    EXPECT_FALSE(run->toolChainVersions()->contains(ProductJava));
}

TEST(QuilletApplicationTest, RegisteredVersionsBecomeDefaultsAndEnterTheVersionTable) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini", "--register-version", "Java", "5.0", root,
                        "--register-version", "Java", "6.1", root, "--exit"});
    EXPECT_TRUE(run->exitRequested());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    const ToolChainVersionTable& table = *run->toolChainVersions();
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[ProductCsharp].version, QString("3.1.0.1"));
    EXPECT_EQ(table[ProductJava].version, QString("6.1"));
    run.end();

    QSettings store(root + "/q.ini", QSettings::IniFormat);
    ASSERT_EQ(store.beginReadArray("TESSAL_JAVA"), 2);
    store.setArrayIndex(0);
    EXPECT_EQ(store.value("Version").toString(), QString("5.0"));
    EXPECT_FALSE(store.value("IsDefault").toBool());
    store.setArrayIndex(1);
    EXPECT_EQ(store.value("Version").toString(), QString("6.1"));
    EXPECT_EQ(store.value("Path").toString(), root);
    EXPECT_TRUE(store.value("IsDefault").toBool());
    store.endArray();
    // --exit ends before the version check: the store holds no product version.
    EXPECT_FALSE(store.contains("ProductVersion"));
}

TEST(QuilletApplicationTest, AFullStartRecordsTheVersionAndSetsTheCodec) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    {
        QSettings store(root + "/q.ini", QSettings::IniFormat);
        store.setValue("TextEditor/CharsEncoding", "no-such-codec");
    }
    ApplicationRun run({"--init-file", root + "/q.ini", "a.qlproj", "b.qlproj"});
    EXPECT_FALSE(run->exitRequested());
    EXPECT_EQ(run->projectsToOpen(), QStringList({"a.qlproj", "b.qlproj"}));
    EXPECT_TRUE(run->encodingsToOpen().isEmpty());
    EXPECT_EQ(run->textCodec(), nullptr);  // unknown name: the editors choose
    QuilletApplication::settings()->setValue("TextEditor/CharsEncoding", "windows-1252");
    run->updateTextCodec();
    ASSERT_NE(run->textCodec(), nullptr);
    EXPECT_EQ(run->textCodec()->name(), QByteArray("windows-1252"));
    EXPECT_EQ(QuilletApplication::settings()->productVersion(), QString("7.5.1"));
    EXPECT_EQ(QuilletApplication::settings()->productRevision(), QString("6907"));
    EXPECT_EQ(QuilletApplication::instance(), &*run);
}

TEST(QuilletApplicationTest, DefaultProjectSettingsFilesLieBesideTheSettingsFile) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    QDir().mkpath(root + "/conf");
    ApplicationRun run({"--init-file", root + "/conf/q.ini", "--exit"});
    const char* suffixes[] = {"", "_c", "_cpp", "_java", "_cs", ""};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(run->defaultProjectSettingsFile(ProductType(type)),
                  root + "/conf/quillet" + suffixes[type] + ".qlproj")
            << type;
    const QString& cached = run->defaultProjectSettingsFile(ProductJava);
    EXPECT_EQ(&cached, &run->defaultProjectSettingsFile(ProductJava));
    EXPECT_FALSE(run->hasDefaultProjectSettings(ProductJava));
    {
        QFile file(cached);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(run->hasDefaultProjectSettings(ProductJava));
    EXPECT_FALSE(run->hasDefaultProjectSettings(ProductC));
}

TEST(QuilletApplicationTest, TheSamplesFolderComesFromTheRegistryStoreOrTheInstallation) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini", "--exit"});
    CapturedMessages messages;
    MainWindowServices::install(&messages);
    const QString store = root + "/registry.ini";
    setenv("VYR_REGISTRY_FILE", store.toLocal8Bit().constData(), 1);
    auto writeStore = [&](const QString& samples) {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\nSamples=" + samples.toUtf8() + "\n");
    };
    QDir().mkpath(root + "/installed");
    writeStore(root + "/installed");
    EXPECT_EQ(run->samplesDir(), root + "/installed/samples/");
    EXPECT_TRUE(messages.messages.isEmpty());

    writeStore(root + "/gone");
    EXPECT_EQ(run->samplesDir(), root + "/gone/samples/");  // the path all the same
    EXPECT_EQ(messages.messages,
              QStringList({"3 The Quillet samples are not found in the default location '" + root + "/gone'."}));

    writeStore("");  // an empty value: the installation folder
    EXPECT_EQ(run->samplesDir(), QuilletApplication::installDir() + "/samples/");
    MainWindowServices::install(nullptr);
    unsetenv("VYR_REGISTRY_FILE");
    EXPECT_EQ(QuilletApplication::installDir(), QDir::cleanPath(QString(QUILLET_BIN_DIR) + "/.."));
}

TEST(QuilletApplicationTest, HookedLaunchesShowWhatWouldStart) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini", "--hook-processes", "--exit"});
    EXPECT_TRUE(run->hookProcesses());
    run->showHookedLaunch("URL", "https://example.org/");
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Information);
    EXPECT_EQ(asked[0].title, QString("Test: URL"));
    EXPECT_EQ(asked[0].text, QString("URL<br/>https://example.org/"));
}

TEST(QuilletApplicationTest, TheStandardsFolderIsFoundUpToTwoLevelsAbove) {
    const QString root = quilletTest::testFolder();
    const QString install = root + "/a/b/c/install";
    QDir().mkpath(install);
    EXPECT_EQ(findAsn1StandardsDir(install), QString(""));
    EXPECT_FALSE(findAsn1StandardsDir(install).isNull());
    QDir().mkpath(root + "/a/Asn1Standards");  // three levels above: not found
    EXPECT_EQ(findAsn1StandardsDir(install), QString(""));
    QDir().mkpath(root + "/a/b/Asn1Standards");  // two levels above
    EXPECT_EQ(findAsn1StandardsDir(install), root + "/a/b/Asn1Standards");
    QDir().mkpath(install + "/Asn1Standards");  // the nearest wins
    EXPECT_EQ(findAsn1StandardsDir(install + "/./"), install + "/Asn1Standards");
    QFile file(root + "/a/b/c/Asn1Standards");  // a file of that name is no folder
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(findAsn1StandardsDir(root + "/a/b/c/x"), root + "/a/b/Asn1Standards");
    EXPECT_EQ(findAsn1StandardsDir("/"), QString(""));
}

TEST(QuilletApplicationTest, FileWritableNeverCreatesTheFile) {
    const QString root = quilletTest::testFolder();
    const QString existing = root + "/existing.txt";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    struct Case {
        QString path;
        bool writable;
    } cases[] = {
        {existing, true},
        {root + "/new.txt", true},                 // could be made
        {root + "/no-folder/new.txt", false},
        {existing + "/below-a-file.txt", false},
        {root, false},                             // a folder is no file
    };
    for (const Case& c : cases) EXPECT_EQ(QuilletApplication::isFileWritable(c.path), c.writable) << c.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/new.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

TEST(QuilletApplicationTest, WindowsPlatformNames) {
    struct Case {
        const char* name;
        bool windows;
    } cases[] = {
        {"Windows X64 (Visual Studio 2013)", true}, {"MS Windows 32", true}, {"windows x64", false},
        {"Linux x86-64", false},                    {"", false},              {"MS-Windows", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QuilletApplication::isWindowsPlatform(c.name), c.windows) << c.name;
}

TEST(QuilletApplicationTest, TheFirstStartTakesOverTheOlderProductsSettings) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    const QString olderFolder = root + "/config/Vyr/Pelorin";
    QDir().mkpath(olderFolder);
    {
        QSettings older(olderFolder + "/pelorin-gui.ini", QSettings::IniFormat);
        older.setValue("TextEditor/TabSize", 8);
    }
    QFile project(olderFolder + "/pelorin-gui.qlproj");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<VyrGuiProject/>");
    project.close();

    ApplicationRun run({"--exit"});
    const QString newFile = root + "/config/Vyr Harvelt/Quillet/quillet.ini";
    ASSERT_NE(QuilletApplication::settings(), nullptr);
    EXPECT_EQ(QuilletApplication::settings()->fileName(), newFile);
    EXPECT_TRUE(QFileInfo::exists(newFile));
    EXPECT_EQ(QuilletApplication::settings()->value("TextEditor/TabSize").toInt(), 8);  // read after the copy
    QFile copied(root + "/config/Vyr Harvelt/Quillet/quillet.qlproj");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("<VyrGuiProject/>"));
    EXPECT_EQ(run->defaultProjectSettingsFile(ProductNone), copied.fileName());
}

TEST(QuilletApplicationTest, ANamedSettingsFileTakesNothingOver) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    QDir().mkpath(root + "/config/Vyr/Pelorin");
    {
        QSettings older(root + "/config/Vyr/Pelorin/pelorin-gui.ini", QSettings::IniFormat);
        older.setValue("TextEditor/TabSize", 8);
    }
    ApplicationRun run({"--init-file", root + "/named.ini", "--exit"});
    EXPECT_FALSE(QuilletApplication::settings()->contains("TextEditor/TabSize"));
    EXPECT_FALSE(QFileInfo::exists(root + "/config/Vyr Harvelt/Quillet/quillet.ini"));
}

TEST(QuilletApplicationTest, TheValueInitialisationOptionsComeFromTheStoreAndFollowThePreferences) {
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    QStringList stored;
    for (int word = 0; word < 26; ++word) stored << QString::number(100 + word);
    {
        QSettings store(root + "/q.ini", QSettings::IniFormat);
        store.setValue("InitValuesDialog/StubValues", stored);
    }
    ApplicationRun run({"--init-file", root + "/q.ini"});
    ASSERT_FALSE(run->exitRequested());
    const VyrValueInitOptions& options = run->valueInitOptions();
    EXPECT_EQ(options.flags, 100u);
    EXPECT_EQ(options.bit_string_length, 101);
    EXPECT_EQ(options.year, 119);
    EXPECT_EQ(options.recursion_limit, 125);

    // The preferences store a new list: the application's record follows.
    QList<int> list;
    for (int element = 0; element < 29; ++element) list << element * 2;
    list[26] = 1;
    list[27] = 0;
    list[28] = 1;
    QuilletApplication::settings()->setStubValues(list);
    EXPECT_EQ(options.flags, 5u);  // bits 0 and 2
    EXPECT_EQ(options.bit_string_length, 2);
    EXPECT_EQ(options.recursion_limit, 50);
}

TEST(QuilletApplicationTest, TasksRunOnTheWorkerThreadAndAHungOneIsStoppedAtTheEnd) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "a thread ended by force leaves its objects, which the sanitizers' leak check reports";
#endif
    if (!canMakeApplication()) GTEST_SKIP() << "needs a process of its own";
    const QString root = prepareFolders();
    ApplicationRun run({"--init-file", root + "/q.ini"});
    ASSERT_FALSE(run->exitRequested());
    EXPECT_FALSE(run->workerThread().isRunning());  // built, not started
    EXPECT_FALSE(run->isWorkerThreadHung());

    auto record = std::make_shared<taskTest::TaskRecord>();
    try {
        run->executeTask(new taskTest::ScriptedTask(record, [](taskTest::ScriptedTask*) {
            throw Exception("Cannot open source file for reading.", 12, 3);
        }));
        ADD_FAILURE() << "the task's failure did not arrive";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QString("Cannot open source file for reading."));
        EXPECT_EQ(e.code(), 12);
        EXPECT_EQ(e.detail(), 3);
    }
    EXPECT_TRUE(record->finished);
    EXPECT_TRUE(run->workerThread().isRunning());
    EXPECT_FALSE(run->isWorkerThreadHung());

    // A task that makes no progress within its time-out leaves the thread hung.
    auto hung = std::make_shared<taskTest::TaskRecord>();
    run->executeTask(new taskTest::ScriptedTask(hung, [](taskTest::ScriptedTask* task) { task->waitForRelease(); }, 200));
    EXPECT_TRUE(run->isWorkerThreadHung());
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QString("The operation has timed out.\nThe application will be closed."));
    hung->release = true;
    while (!hung->finished) QThread::msleep(10);
    const QString folder = run->tempDir();
    run.end();  // the hung thread is ended; the process goes on and the folder goes
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The tool chain's compiler run of an output generation: the environment composed for the
// child, the files predicted and collected after a run, and the run itself with stand-in
// compilers (shell scripts installed as the default tool chain) and with the real Java
// compiler of this build.
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/worker_task.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/tests/tool_chain_test_support.h"
#include "ide/project/project_tasks.h"
#include "ide/project/scoped_environment.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/product_table.h"

namespace {

using toolChainTest::readAll;
using toolChainTest::SameSpelling;
using toolChainTest::Window;

// A task that only carries the status record the collection reports to.
class StatusOnlyTask : public WorkerTask {
public:
    void execute() override {}
    bool isCancelable() const override { return true; }
};

void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

void setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList lines(const QString& text) {
    QStringList result;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        result << line.trimmed();
    result.sort();
    return result;
}

class InstalledCompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder();
        QDir().mkpath(folder + "/work");
        writeFile(folder + "/work/p.asn", "P DEFINITIONS ::= BEGIN\n"
                                          "Msg ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL }\n"
                                          "END\n");
        window = std::make_unique<Window>();
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    std::unique_ptr<Asn1Project> project(ProductType type) {
        auto made = std::make_unique<Asn1Project>(nullptr, folder + "/work/P.qlproj", type);
        made->addProjectItem(new Asn1File(made.get(), folder + "/work/p.asn"), true, false);
        return made;
    }
    void install(ProductType type, const QString& version, const QString& path) {
        QSettings* store = QuilletApplication::settings();
        store->beginWriteArray(productSettingsArray(type));
        store->setArrayIndex(0);
        store->setValue("Path", path);
        store->setValue("DetectedVersion", version);
        store->setValue("IsDefault", true);
        store->endArray();
    }
    // A shell script as the tool chain's compiler (under the name without ".exe"); it records
    // its words, then runs `body`.
    QString standIn(ProductType type, const QString& version, const QByteArray& body, bool executable = true) {
        const QString home = folder + "/chain" + QString::number(int(type));
        QString name = QString::fromLatin1(productCompilerExecutable(type));
        name.chop(4);
        const QString program = home + "/bin/" + name;
        writeFile(program, "#!/bin/sh\n"
                           "printf '%s\\n' \"$@\" > \"" +
                               QFile::encodeName(home) +
                               "/words.txt\"\n"
                               "list=\"\"\n"
                               "prev=\"\"\n"
                               "for w in \"$@\"; do [ \"$prev\" = \"-zFileList\" ] && list=\"$w\"; prev=\"$w\"; done\n" +
                               body);
        QFile::setPermissions(program, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  : QFile::ReadOwner | QFile::WriteOwner);
        install(type, version, home);
        return home;
    }
    QStringList wordsOf(const QString& home) {
        return readAll(home + "/words.txt").split('\n', Qt::SkipEmptyParts);
    }
    QStringList generatedPaths(Asn1Project* p) {
        QStringList paths;
        for (Document* document : p->generatedFiles())
            paths << document->path();
        paths.sort();
        return paths;
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window;
    SameSpelling spelling;
    QString folder;
};

// ---------------------------------------------------------------------------------------------
// The child's environment

TEST_F(InstalledCompilerTest, TheChildEnvironmentIsComposedAndTheParentsStaysAsItWas) {
    setenv("QL_SAME", "one", 1);
    unsetenv("QL_NEW");
    setenv("QL_CHANGED", "before", 1);
    const QString current = QDir::currentPath();
    {
        ScopedEnvironment none({{"QL_NULL", QString()}, {"QL_SAME", "one"}}, QString());
        EXPECT_TRUE(none.saved().isEmpty()) << "a null value and the value already held are left alone";
        EXPECT_TRUE(none.savedDirectory().isNull());
        ScopedEnvironment here({}, current);
        EXPECT_TRUE(here.savedDirectory().isNull()) << "the current folder is no change";
    }
    ScopedEnvironment scope({{"QL_NEW", "fresh"}, {"QL_CHANGED", "after"}, {"QL_SAME", "one"}}, folder);
    ASSERT_EQ(scope.saved().size(), 2);
    EXPECT_EQ(scope.saved()[0], ScopedEnvironment::Variable("QL_NEW", ""));
    EXPECT_EQ(scope.saved()[1], ScopedEnvironment::Variable("QL_CHANGED", "before"));
    EXPECT_EQ(scope.savedDirectory(), current);

    QProcess child;
    scope.applyTo(child);
    child.start("/bin/sh", {"-c", "printf '%s|%s|%s|' \"$QL_NEW\" \"$QL_CHANGED\" \"$QL_SAME\"; pwd"});
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(),
              QString("fresh|after|one|%1").arg(QFileInfo(folder).canonicalFilePath()));
    // This process saw none of it.
    EXPECT_EQ(qgetenv("QL_NEW"), QByteArray());
    EXPECT_EQ(qgetenv("QL_CHANGED"), QByteArray("before"));
    EXPECT_EQ(QDir::currentPath(), current);
}

// ---------------------------------------------------------------------------------------------
// Predicted names and the collection

TEST_F(InstalledCompilerTest, PredictedNamesFollowTheSettings) {
    const QString work = folder + "/work";
    struct Case {
        const char* what;
        ProductType type;
        QList<Setting*> settings;
        QStringList expected; // relative to the work folder
        QStringList folders;
    };
    QDir().mkpath(work + "/gen");
    const QList<Case> cases = {
        {"a listing name with a dot stays", ProductC,
         {new LineSelectSetting("modListRadioButton", "mylist.txt", "-modListingFile", 99)}, {"mylist.txt"}, {}},
        {"a listing name without a dot gets .lst", ProductC,
         {new LineSelectSetting("modListRadioButton", "mylist", "-modListingFile", 99)}, {"mylist.lst"}, {}},
        {"an empty listing name gives the last ASN.1 file's base name", ProductC,
         {new LineSelectSetting("combListRadioButton", "", "-listingFile", 99),
          new LineSelectSetting("genDirCheckBox", "dirs", "-genDirectives", 99)},
         {"p.lst", "dirs.gen"}, {}},
        {"an output path that is no folder: its last part is the base name, its folder the place", ProductC,
         {new PathAndPrefixLangSetting("outputDirLineEdit", "-output", "gen/out", ""),
          new LineSelectSetting("modListRadioButton", "", "-modListingFile", 99)},
         {"gen/out.lst"}, {}},
        {"split headers: a header name with a dot loses its extension and gets none", ProductC,
         {new LineSelectSetting("headerGroupBox", "hdr.x", "-headerFile", 99),
          new LineSelectSetting("headerFileTypeComboBox", "parts", "-splitHeaders", 99)},
         {"parts.spl", "hdr"}, {""}},
        {"split headers: a header name without a dot gets .h", ProductC,
         {new LineSelectSetting("headerGroupBox", "hdr", "-headerFile", 99),
          new LineSelectSetting("headerFileTypeComboBox", "parts.x", "-splitHeaders", 99)},
         {"parts.x", "hdr.h"}, {""}},
        {"the control file gets .c, or .cpp when C++ output is asked for", ProductC,
         {new LineSelectSetting("toedRadioButton", "", "-toedFile", 99),
          new CheckedSetting("outputCppCheckBox", 99, true, false, 0)},
         {"p.cpp"}, {}},
        {"C++: header and control names fall back to the base name", ProductCpp, {}, {"p.h", "p.cpp"}, {}},
        {"Java in one folder: neither listing nor .gen", ProductJava,
         {new LineSelectSetting("modListRadioButton", "l", "-modListingFile", 99),
          new LineSelectSetting("genDirCheckBox", "g", "-genDirectives", 99)},
         {}, {}},
    };
    for (const Case& c : cases) {
        auto p = project(c.type);
        for (Setting* setting : c.settings)
            p->settings().append(setting);
        QStringList expected, folders;
        p->expectedOutputFiles(expected, folders);
        QStringList wanted, wantedFolders;
        for (const QString& name : c.expected)
            wanted << QDir::cleanPath(work + "/" + name);
        for (const QString& name : c.folders)
            wantedFolders << QDir::cleanPath(work + "/" + name);
        EXPECT_EQ(expected, wanted) << c.what;
        EXPECT_EQ(folders, wantedFolders) << c.what;
    }
}

TEST_F(InstalledCompilerTest, TheCollectionKeepsWhatIsNewByWholeSeconds) {
    const QString work = folder + "/work";
    const QDateTime start = QDateTime::currentDateTime().addSecs(-60);
    auto listed = [&](Asn1Project* p) {
        StatusOnlyTask task;
        int base = 0, step = 0;
        EXPECT_EQ(p->collectGeneratedFiles(&task, base, step, start), 0);
        return lines(readAll(p->generatedFilesListPath()));
    };
    {
        auto p = project(ProductC);
        p->settings().append(new LineSelectSetting("modListRadioButton", "fresh", "-modListingFile", 99));
        p->settings().append(new LineSelectSetting("genDirCheckBox", "stale", "-genDirectives", 99));
        writeFile(work + "/fresh.lst");
        writeFile(work + "/stale.gen");
        setModified(work + "/fresh.lst", start.addMSecs(-500));  // less than a second before
        setModified(work + "/stale.gen", start.addMSecs(-1000)); // a whole second before
        EXPECT_EQ(listed(p.get()), QStringList({work + "/fresh.lst"}));
    }
    // The output folder of Java and C#: every new file below it, sub-folders included, with
    // the tool chains' own bookkeeping files left out for C# only, project files never.
    for (const char* name :
         {"a/A.java", "b/B.java", "result.$$$", "Tessalcsharp_12.log", "files", "Q.qlproj", "old.txt"})
        writeFile(work + "/out/" + QString::fromLatin1(name));
    setModified(work + "/out/old.txt", start.addSecs(-5));
    for (ProductType type : {ProductJava, ProductCsharp}) {
        auto p = project(type);
        p->settings().append(new LineSelectSetting("outputDirLineEdit20", "out", "-output", 20));
        QStringList wanted = {work + "/out/a/A.java", work + "/out/b/B.java"};
        if (type == ProductJava)
            wanted << work + "/out/Tessalcsharp_12.log" << work + "/out/files" << work + "/out/result.$$$";
        wanted.sort();
        EXPECT_EQ(listed(p.get()), wanted) << productTitle(type);
    }
}

TEST_F(InstalledCompilerTest, EachVisitedFolderTakesAProgressStepAndCancelStops) {
    const QString work = folder + "/work";
    writeFile(work + "/out/one/x.java");
    writeFile(work + "/out/two/y.java");
    auto p = project(ProductJava);
    p->settings().append(new LineSelectSetting("outputDirLineEdit20", "out", "-output", 20));
    StatusOnlyTask task;
    int base = 0, step = 0;
    EXPECT_EQ(p->collectGeneratedFiles(&task, base, step, QDateTime::currentDateTime().addSecs(-60)), 0);
    EXPECT_EQ(step, 4) << "the collection, the output folder and its two sub-folders";
    EXPECT_EQ(base, 0);
    // The fourth step reported 0 + 200 * 3 / 20 = 30.
    EXPECT_EQ(task.status()->progress(), 30);

    task.status()->setCancelRequested(true);
    base = 0;
    step = 0;
    EXPECT_EQ(p->collectGeneratedFiles(&task, base, step, QDateTime::currentDateTime()), 1);
}

// ---------------------------------------------------------------------------------------------
// The run

TEST_F(InstalledCompilerTest, RunsThatCannotStartSayWhy) {
    struct Case {
        const char* what;
        int setup; // 0 no installation, 1 no program, 2 program without the execute bit
        QString expected;
    };
    const QString home = folder + "/chain1";
    const QList<Case> cases = {
        {"no default installation", 0,
         "Generation of output files failed. The default Tessal C product version is unspecified. Specify the "
         "version on the \"Tessal C\" tab in the preferences dialog (select File -> Preferences... in the program "
         "menu)."},
        {"no compiler program", 1,
         QString("Generation of output files failed. The Tessal C compiler, 'bin/tessalc.exe', does not exist "
                 "under the default Tessal C product directory, '%1'.")
             .arg(home)},
        {"a program that cannot be started", 2,
         QString("Generation of output files failed. Failed to start Tessal C compiler '%1/bin/tessalc'.").arg(home)},
    };
    for (const Case& c : cases) {
        QuilletApplication::settings()->remove(productSettingsArray(ProductC));
        QDir(home).removeRecursively();
        if (c.setup == 1) {
            QDir().mkpath(home + "/bin");
            install(ProductC, "10.0", home);
        }
        if (c.setup == 2) standIn(ProductC, "10.0", "exit 0\n", false);
        auto p = project(ProductC);
        window->messages.clear();
        EXPECT_FALSE(p->compile(true, false)) << c.what;
        EXPECT_EQ(window->messages, QStringList({c.expected})) << c.what;
        EXPECT_TRUE(p->lastOutputGeneration().isNull()) << c.what;
        EXPECT_TRUE(p->compilerVersionLastComp().text.isEmpty()) << c.what;
    }
}

TEST_F(InstalledCompilerTest, ACompilerRunGetsTheListOptionAndItsFilesBecomeGeneratedFiles) {
    const QString home = standIn(ProductC, "10.0",
                                 "echo 'p.asn(2): A0001W: stand-in message'\n"
                                 "mkdir -p out; echo c > out/p.c; echo h > out/p.h\n"
                                 "printf '%s\\n' \"$PWD/out/p.c\" \"$PWD/out/p.h\" > \"$list\"\n"
                                 "sleep 1\n"
                                 "exit 0\n");
    auto p = project(ProductC);
    Asn1Project::WorkerTask_GenOutFiles generation(p.get(), false);
    generation.execute();
    const QStringList words = wordsOf(home);
    const int list = words.indexOf("-zFileList");
    ASSERT_GE(list, 0) << words.join(' ').toStdString();
    EXPECT_EQ(words.value(list + 1), p->generatedFilesListPath());
    const int format = words.indexOf("-messageFormat");
    ASSERT_GE(format, 0);
    EXPECT_EQ(words.value(format + 1), QString("msvc"));
    // The second half of the bar: moved past 50 % while the compiler ran, never to 100 %.
    EXPECT_GT(generation.status()->progress(), 50);
    EXPECT_LT(generation.status()->progress(), 100);
    // The compiler's output follows the embedded compile's in the error file.
    EXPECT_TRUE(readAll(p->compilerErrorFile()).contains("A0001W: stand-in message"));
    EXPECT_FALSE(p->lastOutputGeneration().isNull());
    EXPECT_EQ(p->compilerVersionLastComp().text, QString("10.0"));

    // Through the request: the list becomes the generated files.
    EXPECT_TRUE(p->compile(true, false)) << window->messages.join('\n').toStdString();
    EXPECT_EQ(generatedPaths(p.get()),
              QStringList({folder + "/work/out/p.c", folder + "/work/out/p.h"}));
}

TEST_F(InstalledCompilerTest, TheVersionDecidesTheListAndMessageOptions) {
    struct Case {
        const char* version;
        bool fileList;
        bool messageFormat;
    };
    // C: "-zFileList" from 9.0, "-messageFormat msvc" from 7.0; an unknown version gets both.
    const QList<Case> cases = {{"10.0", true, true}, {"8.0", false, true}, {"6.0", false, false},
                               {"not-a-version", true, true}};
    for (const Case& c : cases) {
        const QString home = standIn(ProductC, c.version,
                                     "echo c > p.c\n"
                                     "[ -n \"$list\" ] && printf '%s\\n' \"$PWD/p.c\" > \"$list\"\n"
                                     "exit 0\n");
        auto p = project(ProductC);
        p->settings().append(new LineSelectSetting("toedRadioButton", "", "-toedFile", 99));
        EXPECT_TRUE(p->compile(true, false)) << c.version << window->messages.join('\n').toStdString();
        const QStringList words = wordsOf(home);
        EXPECT_EQ(words.contains("-zFileList"), c.fileList) << c.version;
        EXPECT_EQ(words.contains("msvc"), c.messageFormat) << c.version;
        // Without the list option the environment finds the control file by its predicted name.
        EXPECT_EQ(generatedPaths(p.get()), QStringList({folder + "/work/p.c"})) << c.version;
    }
}

TEST_F(InstalledCompilerTest, AFailedCompilerRunPointsToItsMessages) {
    standIn(ProductC, "10.0", "echo 'p.asn(1): C0001E: broken'\nexit 1\n");
    auto p = project(ProductC);
    EXPECT_FALSE(p->compile(true, false));
    EXPECT_EQ(window->messages, QStringList({"Generation of output files failed. see error messages above."}));
    EXPECT_TRUE(readAll(p->compilerErrorFile()).contains("C0001E: broken"));
}

TEST_F(InstalledCompilerTest, CancelKillsTheCompilerAndKeepsTheLastGenerationTime) {
    standIn(ProductC, "10.0", "sleep 30\n");
    auto p = project(ProductC);
    const QDateTime earlier = QDateTime::currentDateTime().addDays(-1);
    p->setLastOutputGeneration(earlier);
    WorkProgressDialog* dialog = application->workerThread().progressDialog();
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        WorkerTask* task = dialog->currentTask();
        if (task != nullptr && task->status()->text() == "Generating output files...")
            task->status()->setCancelRequested(true);
    });
    cancel.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(p->compile(true, false));
    EXPECT_LT(clock.elapsed(), 20000) << "the compiler was killed, not waited for";
    EXPECT_EQ(window->messages,
              QStringList({"Generation of output files for 'P' project was canceled by the user."}));
    EXPECT_EQ(p->lastOutputGeneration(), earlier);
}

TEST_F(InstalledCompilerTest, NoticesComeBeforeTheCompilersOutput) {
    standIn(ProductCpp, "4.2", "echo 'stand-in output'\nexit 0\n");
    auto p = project(ProductCpp);
    p->settings().append(new CheckedSetting("-syntaxOnly", 12, true, false, 0));
    // A tool-chain-only option: the embedded compile does not see it.
    p->compilerSettings().append(new CheckedSetting("-compat v5.0", 25, true, false, 0));
    QList<QPair<QString, QString>> unsupported;
    QString version;
    ASSERT_TRUE(p->unsupportedOptions(unsupported, version));
    EXPECT_EQ(version, QString("4.2"));
    EXPECT_EQ(unsupported, (QList<QPair<QString, QString>>{{"-compat v5.0", "6.0"}}));

    p->compile(true, false);
    const QString log = readAll(p->compilerErrorFile());
    const int syntaxOnly = log.indexOf("The compiler option \"-syntaxOnly\" is specified so output files will "
                                       "not be produced.");
    const int compat = log.indexOf("The Tessal C++ compiler version 4.2 does not support the \"-compat v5.0\" "
                                   "option so it was not passed to the compiler. Use the compiler version 6.0 or "
                                   "above with this option or disable it in project settings.");
    const int output = log.indexOf("stand-in output");
    EXPECT_GE(syntaxOnly, 0) << log.toStdString();
    EXPECT_GT(compat, syntaxOnly) << log.toStdString();
    EXPECT_GT(output, compat) << log.toStdString();

    // A version that can imitate 5.0 lists nothing.
    install(ProductCpp, "6.0", folder + "/chain2");
    unsupported.clear();
    EXPECT_FALSE(p->unsupportedOptions(unsupported, version));
    EXPECT_TRUE(unsupported.isEmpty());
}

TEST_F(InstalledCompilerTest, TheCsharpHomeReachesTheChildOnly) {
    const QString home = standIn(ProductCsharp, "4.2.0", "echo \"home=$VYR_CSHARP_HOME\"\nexit 0\n");
    unsetenv("VYR_CSHARP_HOME");
    auto p = project(ProductCsharp);
    p->compile(true, false);
    EXPECT_TRUE(readAll(p->compilerErrorFile()).contains("home=" + QDir::toNativeSeparators(home)))
        << readAll(p->compilerErrorFile()).toStdString();
    EXPECT_EQ(qgetenv("VYR_CSHARP_HOME"), QByteArray());
}

TEST_F(InstalledCompilerTest, TheJavaToolChainIsThisBuildsCompiler) {
    const QString jalvern = quilletTest::programPath("jalvern");
    ASSERT_TRUE(QFileInfo(jalvern).isExecutable()) << jalvern.toStdString();
    const QString home = folder + "/java";
    QDir().mkpath(home + "/bin");
    QString name = QString::fromLatin1(productCompilerExecutable(ProductJava));
    name.chop(4);
    ASSERT_TRUE(QFile::link(jalvern, home + "/bin/" + name));
    install(ProductJava, "7.0", home);
    auto p = project(ProductJava);
    ASSERT_TRUE(p->compile(true, false)) << window->messages.join('\n').toStdString()
                                         << readAll(p->compilerErrorFile()).toStdString();
    const QStringList listed = lines(readAll(p->generatedFilesListPath()));
    ASSERT_FALSE(listed.isEmpty());
    QStringList absolute;
    for (const QString& path : listed)
        absolute << QDir::cleanPath(QDir(folder + "/work").absoluteFilePath(path));
    absolute.sort();
    EXPECT_EQ(generatedPaths(p.get()), absolute);
    bool javaSource = false;
    for (const QString& path : absolute) {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        if (path.endsWith(".java")) javaSource = true;
    }
    EXPECT_TRUE(javaSource);
}

} // namespace

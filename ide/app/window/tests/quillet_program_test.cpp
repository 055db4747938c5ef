// quillet as a user starts it: a child process with a settings file in the test's folder and
// its prompts answered by script (each prompt is written to its standard error as
// "prompt <kind>: <title>: <text>"). The crash probe runs the same program entry with a
// window that fails on request.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ide/app/testing/test_support.h"

namespace {

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString errors;  // standard error
};

// Runs a program of the build with the test's temporary folder and prompt script.
Outcome runProgram(const QString& program, const QStringList& arguments,
                   const QList<QPair<QString, QString>>& environment = {}, const QStringList& removed = {}) {
    const QString root = quilletTest::testFolder();
    QFile script(root + "/prompt-answers.txt");
    if (!script.exists()) script.open(QIODevice::WriteOnly);  // no answers: every box takes its default
    script.close();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("TMPDIR", root + "/tmp");
    variables.insert("QUILLET_PROMPT_SCRIPT", root + "/prompt-answers.txt");
    variables.insert("QUILLET_CLOSE_AFTER_MS", "300");  // a window that opens closes itself
    for (const auto& pair : environment) variables.insert(pair.first, pair.second);
    for (const QString& name : removed) variables.remove(name);
    QProcess process;
    process.setProcessEnvironment(variables);
    process.setWorkingDirectory(root);
    process.start(program, arguments);
    Outcome outcome;
    outcome.finished = process.waitForFinished(60000);
    if (!outcome.finished) process.kill();
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

Outcome runQuillet(const QStringList& arguments) {
    const QString settings = quilletTest::testFolder() + "/quillet.ini";
    return runProgram(quilletTest::programPath("quillet"), QStringList({"--init-file", settings}) + arguments);
}

// The prompt lines of a run, without Qt's own warnings.
QStringList prompts(const Outcome& outcome) {
    QStringList lines;
    const QStringList all = outcome.errors.split('\n');
    for (int i = 0; i < all.size(); ++i) {
        if (!all[i].startsWith("prompt ")) continue;
        QString line = all[i];
        // A text that ends in a line feed continues on the next line.
        while (i + 1 < all.size() && all[i + 1].isEmpty() && i + 2 < all.size()) {
            line += '\n';
            ++i;
        }
        lines << line;
    }
    return lines;
}

QStringList quilletFolders(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QRegularExpression("^quillet\\."));
}

const char kFatalText[] = "Quillet has encountered a problem and needs to close.";

}  // namespace

TEST(QuilletProgramTest, CommandLinesAsATable) {
    const QString root = quilletTest::testFolder();
    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList prompts;
    } cases[] = {
        {{"--exit"}, 0, {}},  // no window, no box
        {{"--init-file"}, 1, {"prompt critical: Invalid command line: Settings file name is expected after --init-file."}},
        {{"-x", "a.qlproj"}, 1, {"prompt critical: Invalid command line: Unknown option: -x"}},
        {{"--register-version", "Cobol", "5.0", root},
         1,
         {"prompt critical: Invalid command line: Product name 'Cobol' is not known. Allowed product names are: C, "
          "C++, Java, C#.\n"}},
        {{"m.ber"}, 1, {"prompt critical: Invalid command line: When you specify an encoding, you must also specify a project."}},
        {{"a.qlproj", "b.qlproj", "m.ber"},
         1,
         {"prompt critical: Invalid command line: Specify only one project when you specify an encoding."}},
        {{"PROJECT.QLPROJ"}, 1, {"prompt critical: Invalid command line: When you specify an encoding, you must also specify a project."}},
        // Two projects start: the application object accepts them and the window comes next.
        {{"a.qlproj", "b.qlproj"}, 0, {}},
        {{"a.qlproj", "m.ber"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = runQuillet(c.arguments);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors.toStdString();
        EXPECT_EQ(prompts(outcome), c.prompts) << outcome.errors.toStdString();
        EXPECT_EQ(quilletFolders(root + "/tmp"), QStringList());  // removed at every exit
    }
}

TEST(QuilletProgramTest, ARegisteredVersionIsStoredAsTheDefaultAndExitEndsWithZero) {
    const QString root = quilletTest::testFolder();
    const Outcome outcome = runQuillet({"--register-version", "Java", "5.0", root, "--exit"});
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    EXPECT_EQ(prompts(outcome), QStringList());
    QSettings store(root + "/quillet.ini", QSettings::IniFormat);
    ASSERT_EQ(store.beginReadArray("TESSAL_JAVA"), 1);
    store.setArrayIndex(0);
    EXPECT_EQ(store.value("Version").toString(), QString("5.0"));
    EXPECT_EQ(store.value("Path").toString(), root);
    EXPECT_TRUE(store.value("IsDefault").toBool());
    store.endArray();
}

TEST(QuilletProgramTest, OnlyANewBuildVersionClearsTheDefaultLayout) {
    const QString root = quilletTest::testFolder();
    const QString file = root + "/quillet.ini";
    ASSERT_EQ(runQuillet({"a.qlproj"}).exitCode, 0);  // the first start records the version
    {
        QSettings store(file, QSettings::IniFormat);
        EXPECT_EQ(store.value("ProductVersion").toString(), QString("7.5.1"));
        EXPECT_EQ(store.value("ProductRevision").toString(), QString("6907"));
        store.setValue("MainWindow/State0", QByteArray("docks"));
        store.setValue("MainWindow/Geometry0", QByteArray("size"));
        store.setValue("MainWindow/State0_MEMode", QByteArray("encoding docks"));
    }
    ASSERT_EQ(runQuillet({"a.qlproj"}).exitCode, 0);  // the same build again: kept
    {
        QSettings store(file, QSettings::IniFormat);
        EXPECT_EQ(store.value("MainWindow/State0").toByteArray(), QByteArray("docks"));
        EXPECT_EQ(store.value("MainWindow/Geometry0").toByteArray(), QByteArray("size"));
        store.setValue("ProductVersion", "7.5.0");
    }
    // A store of another build, started with an encoding: the encoding layouts are cleared, and
    // the window records its own default layout there anew.
    ASSERT_EQ(runQuillet({"a.qlproj", "m.ber"}).exitCode, 0);
    {
        QSettings store(file, QSettings::IniFormat);
        EXPECT_EQ(store.value("ProductVersion").toString(), QString("7.5.1"));
        const QByteArray recorded = store.value("MainWindow/State0_MEMode").toByteArray();
        EXPECT_NE(recorded, QByteArray("encoding docks"));
        EXPECT_FALSE(recorded.isEmpty());
        EXPECT_EQ(store.value("MainWindow/State0").toByteArray(), QByteArray("docks"));
        store.setValue("ProductRevision", "6906");
    }
    ASSERT_EQ(runQuillet({"a.qlproj"}).exitCode, 0);  // another revision: cleared and recorded anew
    QSettings store(file, QSettings::IniFormat);
    EXPECT_NE(store.value("MainWindow/State0").toByteArray(), QByteArray("docks"));
    EXPECT_FALSE(store.value("MainWindow/State0").toByteArray().isEmpty());
    EXPECT_NE(store.value("MainWindow/Geometry0").toByteArray(), QByteArray("size"));
    EXPECT_EQ(store.value("ProductRevision").toString(), QString("6907"));
}

TEST(QuilletProgramTest, ATemporaryFolderThatCannotBeMadeIsReportedWithCodeOne) {
    const QString root = quilletTest::testFolder();
    const Outcome outcome = runProgram(quilletTest::programPath("quillet"),
                                       {"--init-file", root + "/quillet.ini", "--exit"},
                                       {{"TMPDIR", root + "/no-such-folder"}});
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 1);
    const QStringList asked = prompts(outcome);
    ASSERT_EQ(asked.size(), 1) << outcome.errors.toStdString();
    EXPECT_TRUE(asked[0].startsWith("prompt critical: Quillet: The temporary folder cannot be created in " + root +
                                    "/no-such-folder: "))
        << asked[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + "/quillet.ini"));  // it ended before the settings store
}

TEST(QuilletProgramTest, EveryCrashOfTheProbeEndsInTheFatalMessageAndCodeOne) {
    const QString root = quilletTest::testFolder();
    struct Case {
        const char* failure;
        int exitCode;
        bool fatal;
    } cases[] = {
        {"throw", 1, true},   // a slot throws: the entry's catch
        {"null", 1, true},    // a write through a null pointer: the signal handler
        {"abort", 1, true},   // abort(): SIGABRT
        {"trap-null", 1, true},  // the run-time's trap passes the untrapped fault on
        {"thread", 1, true},  // an exception that nothing catches: the terminate handler
        {"task-null", 1, true},  // a fault on the worker thread
        {"task-deep", 1, true},  // the worker thread's stack overflows: its own signal stack
        {"none", 0, false},   // the window quits: the event loop's result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
#ifdef SANITIZED_BUILD
        // The sanitizers report a real fault (a null write, an overflowing stack) before the
        // program's handler sees it.
        const std::string failure = c.failure;
        if (failure == "null" || failure == "trap-null" || failure == "task-null" || failure == "task-deep") continue;
#endif
        const Outcome outcome = runProgram(quilletTest::programPath("quillet_crash_probe"),
                                           {"--init-file", root + "/quillet.ini"},
                                           {{"QUILLET_PROBE_FAILURE", c.failure}});
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors.toStdString();
        EXPECT_EQ(outcome.errors.contains("Quillet Fatal Error: " + QString(kFatalText)), c.fatal)
            << outcome.errors.toStdString();
    }
    // Out of the event loop the box is shown too, and the application object is destroyed in
    // order (its temporary folder goes).
    for (const QString& folder : quilletFolders(root + "/tmp")) QDir(root + "/tmp/" + folder).removeRecursively();
    const Outcome thrown = runProgram(quilletTest::programPath("quillet_crash_probe"),
                                      {"--init-file", root + "/quillet.ini"}, {{"QUILLET_PROBE_FAILURE", "throw"}});
    EXPECT_EQ(prompts(thrown), QStringList({"prompt critical: Quillet Fatal Error: " + QString(kFatalText)}));
    EXPECT_EQ(quilletFolders(root + "/tmp"), QStringList());
}

// A crash ends the process without its shut-down, which leaves its temporary folder behind: the
// next start of quillet removes the folders of this user's runs that have ended.
TEST(QuilletProgramTest, TheNextStartRemovesTheTemporaryFoldersThatCrashesLeft) {
    const QString root = quilletTest::testFolder();
    QDir(root).mkpath("tmp");
    for (const QString& folder : quilletFolders(root + "/tmp")) QDir(root + "/tmp/" + folder).removeRecursively();
    // Each crash leaves its own folder; the start after it removes the one before.
    QStringList left;
    for (const char* failure : {"abort", "thread"}) {
        const Outcome outcome = runProgram(quilletTest::programPath("quillet_crash_probe"),
                                           {"--init-file", root + "/quillet.ini"}, {{"QUILLET_PROBE_FAILURE", failure}});
        ASSERT_TRUE(outcome.finished);
        ASSERT_EQ(outcome.exitCode, 1) << failure;
        const QStringList now = quilletFolders(root + "/tmp");
        ASSERT_EQ(now.size(), 1) << failure << " " << now.join(' ').toStdString();
        EXPECT_FALSE(left.contains(now.first()));
        left = now;
    }
    // A folder of a running process (this test's) stays.
    QString user = QString::fromLocal8Bit(qgetenv("USERNAME"));
    if (user.isEmpty()) user = QString::fromLocal8Bit(qgetenv("USER"));
    const QString running = QStringLiteral("quillet.%1%2.Run123").arg(user.isEmpty() ? QString() : user + ".")
                                .arg(qint64(getpid()));
    ASSERT_TRUE(QDir(root + "/tmp").mkdir(running));
    const Outcome next = runQuillet({"--exit"});
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_EQ(quilletFolders(root + "/tmp"), QStringList{running});
    QDir(root + "/tmp").rmdir(running);
}

TEST(QuilletProgramTest, TheRealProgramUnderAnXServer) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
        GTEST_SKIP() << "xvfb-run and xauth are not installed (scripts/install-deps installs them)";
    const QString root = quilletTest::testFolder();
    const QString quillet = quilletTest::programPath("quillet");
    const QString settings = root + "/quillet.ini";
    // As a user would: the X platform, no prompt script.
    QList<QPair<QString, QString>> platform;
#ifdef SANITIZED_BUILD
    // The X platform's GL integration loads the software GL driver of the X server stand-in,
    // which keeps a block to the end of the process and is unloaded before the leak check runs,
    // so that no suppression can name it; the widgets draw without GL.
    platform.append(qMakePair(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")));
#endif
    const Outcome exitAtOnce = runProgram("xvfb-run", {"-a", quillet, "--init-file", settings, "--exit"}, platform,
                                          {"QT_QPA_PLATFORM", "QUILLET_PROMPT_SCRIPT"});
    ASSERT_TRUE(exitAtOnce.finished);
    EXPECT_EQ(exitAtOnce.exitCode, 0) << exitAtOnce.errors.toStdString();
    // The window opens and closes itself (the screen grab of the window is the main window's test).
    const Outcome window = runProgram("xvfb-run", {"-a", quillet, "--init-file", settings, "a.qlproj"},
                                      platform + QList<QPair<QString, QString>>{{"QUILLET_CLOSE_AFTER_MS", "500"}},
                                      {"QT_QPA_PLATFORM"});
    ASSERT_TRUE(window.finished);
    EXPECT_EQ(window.exitCode, 0) << window.errors.toStdString();
    EXPECT_EQ(quilletFolders(root + "/tmp"), QStringList());
}

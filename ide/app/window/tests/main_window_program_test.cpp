// quillet as a user starts it, on an X server of its own (xvfb-run): the main window comes up
// and shows something, the screen is grabbed to build/screenshots/main-window-xvfb.png, and
// the program is ended by its process id.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"

namespace {

// The display number that xvfb-run wrote into its authority file, -1 while there is none.
int displayOf(const QString& authorityFile) {
    if (!QFile::exists(authorityFile))
        return -1;
    QProcess xauth;
    xauth.start("xauth", {"-f", authorityFile, "list"});
    if (!xauth.waitForFinished(10000))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(":(\\d+)\\s").match(QString::fromLocal8Bit(xauth.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The screen of the display as a picture; null when it cannot be grabbed.
QImage grabScreen(int display, const QString& authorityFile, const QString& path) {
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XAUTHORITY", authorityFile);
    import.setProcessEnvironment(environment);
    import.start("import", {"-display", QString(":%1").arg(display), "-window", "root", path});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return QImage();
    return QImage(path);
}

bool isOneColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// The process ids of the children of a process (Linux /proc), searched to the depth given.
QList<qint64> descendants(qint64 pid, int depth) {
    QList<qint64> found;
    QFile children(QString("/proc/%1/task/%1/children").arg(pid));
    if (depth <= 0 || !children.open(QIODevice::ReadOnly))
        return found;
    for (const QString& word : QString::fromLatin1(children.readAll()).split(' ', Qt::SkipEmptyParts)) {
        found << word.toLongLong();
        found << descendants(word.toLongLong(), depth - 1);
    }
    return found;
}

QString commandOf(qint64 pid) {
    QFile comm(QString("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLatin1(comm.readAll()).trimmed() : QString();
}

TEST(MainWindowProgramTest, TheRealProgramShowsItsWindowOnAnXServer) {
    for (const char* tool : {"xvfb-run", "xauth", "import"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    quilletTest::ensureApplication();  // the process watch needs an event loop
    const QString root = quilletTest::testFolder();
    QDir(root).mkpath("tmp");
    QFile answers(root + "/prompt-answers.txt");
    ASSERT_TRUE(answers.open(QIODevice::WriteOnly));  // no answers: every box takes its default
    answers.close();
    const QString authority = root + "/xauthority";

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("TMPDIR", root + "/tmp");
    environment.insert("QUILLET_PROMPT_SCRIPT", root + "/prompt-answers.txt");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root);
    program.start("xvfb-run", {"-a", "-f", authority, "-s", "-screen 0 1024x768x24", quilletTest::programPath("quillet"),
                               "--init-file", root + "/quillet.ini"});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Wait until the window has been drawn: the bare screen of the server is one colour.
    const QString shot = QString(QUILLET_SCREENSHOT_DIR) + "/main-window-xvfb.png";
    QDir().mkpath(QString(QUILLET_SCREENSHOT_DIR));
    QImage screen;
    int display = -1;
    for (int attempt = 0; attempt < 60 && program.state() == QProcess::Running; ++attempt) {
        QTest::qWait(500);
        if (display < 0)
            display = displayOf(authority);
        if (display < 0)
            continue;
        screen = grabScreen(display, authority, shot);
        if (!screen.isNull() && !isOneColour(screen))
            break;
    }
    if (program.state() != QProcess::Running) {
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        FAIL() << "quillet ended early with " << program.exitCode() << ": " << errors.toStdString();
    }
    // A moment for the deferred start-up work, then the picture that is kept.
    QTest::qWait(1000);
    screen = grabScreen(display, authority, shot);
    ASSERT_FALSE(screen.isNull()) << "no picture of display " << display << ": "
                                  << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    EXPECT_FALSE(isOneColour(screen));

    // End quillet itself, by its process id; xvfb-run then ends and takes its server down.
    qint64 quillet = 0;
    for (qint64 pid : descendants(program.processId(), 3))
        if (commandOf(pid) == "quillet")
            quillet = pid;
    ASSERT_NE(quillet, 0) << "quillet is not among the children of xvfb-run";
    ASSERT_EQ(::kill(pid_t(quillet), SIGTERM), 0);
    EXPECT_TRUE(program.waitForFinished(20000));
}

}  // namespace

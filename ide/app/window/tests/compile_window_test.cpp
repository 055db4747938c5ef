// Compiling from the main window: F7 on a project, the progress title, the project's Diagnostic
// page with the compiler's lines, the summary or the failure, the line pattern that opens a
// file position, the missing working folder, and the compile that an encoding file named on
// the command line asks for.
#include <memory>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/dock_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

class CompileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        folder = quilletTest::testFolder();
        setenv("TMPDIR", QString(folder + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(folder + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        qRegisterMetaType<Asn1Project*>();
        copyFixtures(QStringLiteral(TESTDATA_DIR "/ide/compile"), folder + "/compile");
        QDir().mkpath(folder + "/elsewhere");
        QDir::setCurrent(folder + "/elsewhere");
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    static void copyFixtures(const QString& from, const QString& to) {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), to + "/" + name);
            QFile::setPermissions(to + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyFixtures(source.filePath(name), to + "/" + name);
    }

    // The application with the arguments after the settings file, then the main window.
    MainWindow& start(const QStringList& arguments = {}) {
        storage = {"quillet", "--init-file", QString(folder + "/quillet.ini").toLocal8Bit()};
        for (const QString& argument : arguments)
            storage.push_back(argument.toLocal8Bit());
        argv.clear();
        for (QByteArray& bytes : storage)
            argv.push_back(bytes.data());
        argv.push_back(nullptr);
        argc = int(storage.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        window = std::make_unique<MainWindow>();
        WorkProgressDialog* dialog = window->workProgressDialog();
        QObject::connect(dialog, &QWidget::windowTitleChanged, [this, dialog](const QString& title) {
            titles << title;
            if (cancelAtStart && dialog->currentTask() != nullptr)
                dialog->currentTask()->status()->setCancelRequested(true);
        });
        return *window;
    }
    Asn1Project* openProject(const QString& relative) {
        window->openProject(folder + "/" + relative, QString(), true);
        return window->activeProject();
    }

    QString folder;
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
    QStringList titles;
    bool cancelAtStart = false;
};

TEST_F(CompileWindowTest, F7CompilesTheActiveProjectAndSumsItUp) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(w.action(Compile)->shortcut(), QKeySequence("F7"));
    w.action(Compile)->trigger();
    EXPECT_EQ(titles, QStringList{"P: Compiling..."});
    EXPECT_TRUE(project->isCompiled());
    EXPECT_EQ(w.lastCompiledProject(), project);
    DiagnosticView* view = w.diagnosticView(project);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(w.diagnosticStack()->currentWidget(), view);
    EXPECT_EQ(view->windowTitle(), QString("Diagnostic - P"));
    EXPECT_FALSE(view->isInUse());  // the error file was let go after the compile
    EXPECT_EQ(lastMessageLine(view),
              QString("P: Compilation summary: The project P includes 2 PDUs and 1 ASN.1 values."));
    // The compiler's own lines come first.
    EXPECT_GT(messageLines(view).size(), 1);
}

TEST_F(CompileWindowTest, ASyntaxErrorShowsTheCompilersLineAsALinkThenTheFailureInRed) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/bad/P.qlproj");
    ASSERT_NE(project, nullptr);
    QSignalSpy positions(&w, &MainWindow::filePositionRequested);
    w.resize(1500, 800);
    w.show();
    w.action(Compile)->trigger();
    EXPECT_FALSE(project->isCompiled());
    DiagnosticView* view = w.diagnosticView(project);
    ASSERT_NE(view, nullptr);
    const QStringList lines = messageLines(view);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last(), QString("ERROR: P: ASN.1 syntax check of the 'P' project failed, see error messages above."));
    const QString source = folder + "/compile/bad/bad.asn(5,5) : ";
    int linkLine = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(source))
            linkLine = i;
    ASSERT_GE(linkLine, 0) << lines.join('\n').toStdString();
    EXPECT_LT(linkLine, lines.size() - 1);
    // The position is a link, and the failure line is red.
    const QTextBlock linked = view->document()->findBlockByNumber(linkLine);
    EXPECT_TRUE(linked.begin().fragment().charFormat().isAnchor());
    const QTextBlock failure = view->document()->lastBlock();
    EXPECT_EQ(failure.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    // A double click on the compiler's line asks for its position.
    w.on_diagnosticPane_lineDoubleClicked(lines.at(linkLine));
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.first().at(0).toString(), folder + "/compile/bad/bad.asn");
    EXPECT_EQ(positions.first().at(2).toInt(), 5);
    EXPECT_EQ(positions.first().at(3).toInt(), 4);

    QWidget* pane = w.diagnosticStack();
    ASSERT_TRUE(pane->isVisible());
    // The Trace pane steps aside so that the Diagnostic page shows its lines whole.
    w.showSpecialViewOf(w.traceStack(), false);
    QTest::qWait(50);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(pane->window(), "compile-diagnostics", &error)) << error.toStdString();
}

TEST_F(CompileWindowTest, TheLinePatternOpensAPositionOnlyAfterACompile) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    QSignalSpy positions(&w, &MainWindow::filePositionRequested);
    // Before the first compilation nothing happens at all.
    w.on_diagnosticPane_lineDoubleClicked("a.asn(12,5) : A0001E: x");
    EXPECT_EQ(positions.count(), 0);
    w.action(Compile)->trigger();
    ASSERT_EQ(w.lastCompiledProject(), project);
    struct Case {
        const char* line;
        bool opens;
        const char* file;
        int line_;
        int position;
    };
    const Case cases[] = {
        {"C:\\dir\\sub\\a.asn(12,5) : A0001E: x", true, "C:/dir/sub/a.asn", 12, 4},
        {"/p/a.asn(12) : A0001E: x", true, "/p/a.asn", 12, 0},
        {"/p/a.asn(3,1) : first(9,9) : second", true, "/p/a.asn", 3, 0},
        {"/p/a.asn(12,5): no blank before the colon", false, "", 0, 0},
        {"/p/a.asn line 12 : no parentheses", false, "", 0, 0},
        {"/p/a.asn(x,5) : not a number", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        positions.clear();
        w.on_diagnosticPane_lineDoubleClicked(c.line);
        ASSERT_EQ(positions.count(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        EXPECT_EQ(positions.first().at(0).toString(), QString(c.file));
        EXPECT_EQ(positions.first().at(1).value<Asn1Project*>(), project);
        EXPECT_EQ(positions.first().at(2).toInt(), c.line_);
        EXPECT_EQ(positions.first().at(3).toInt(), c.position);
    }
    // A link that no view handles is taken as a message line.
    positions.clear();
    w.on_diagnosticPane_anchorClicked(QUrl("/p/b.asn(7,2) : "));
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.first().at(2).toInt(), 7);
    EXPECT_EQ(positions.first().at(3).toInt(), 1);
}

TEST_F(CompileWindowTest, AMissingWorkingFolderIsDroppedAndReportedAfterTheCompilersMessages) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    ASSERT_NE(project, nullptr);
    project->settings().append(new LineSelectSetting("workDirLineEdit", folder + "/compile/gone", QString(), 18));
    ASSERT_EQ(QDir::cleanPath(project->workingDirectory()), folder + "/compile/gone");
    w.action(Compile)->trigger();
    EXPECT_TRUE(project->isCompiled());
    EXPECT_EQ(QDir::cleanPath(project->workingDirectory()), folder + "/compile");
    const QStringList lines = messageLines(w.diagnosticView(project));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("P: Compilation summary")) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "WARNING: P: The working directory '" + folder +
                                "/compile/gone' does not exist and the project path '" + folder +
                                "/compile' will be used for input/output files.");
}

TEST_F(CompileWindowTest, AnEncodingFileNamedOnTheCommandLineCompilesTheProjectFirst) {
    MainWindow& w = start({folder + "/compile/P.qlproj", "m.ber"});
    ASSERT_EQ(w.openProjects().size(), 1);
    Asn1Project* project = w.openProjects().first();
    EXPECT_TRUE(project->isCompiled());
    const QStringList lines = messageLines(w.diagnosticView(project));
    EXPECT_TRUE(lines.contains("ERROR: P: The 'm.ber' file was not found, so it was skipped."))
        << lines.join('\n').toStdString();
    SpecialView* pane = w.specialViewOf(w.diagnosticStack());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->toggleAction->isChecked());
}

// Started with a project whose specification defines no type (the compilation ends without
// errors and yields no PDU) and an encoding file: the file cannot be opened, and the
// project's Diagnostic page, shown, says why; the program stays.
TEST_F(CompileWindowTest, AnEncodingFileNamedForAProjectWithoutPdusIsReportedNotOpened) {
    QDir().mkpath(folder + "/nopdu");
    {
        QFile spec(folder + "/nopdu/values.asn");
        ASSERT_TRUE(spec.open(QIODevice::WriteOnly));
        spec.write("Values DEFINITIONS ::= BEGIN\nlimit INTEGER ::= 5\nEND\n");
        QFile project(folder + "/nopdu/N.qlproj");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n"
                      "    <Asn1Files>\n        <File name=\"values.asn\"/>\n    </Asn1Files>\n"
                      "    <Settings>\n        <Setting name=\"-ber\"/>\n    </Settings>\n</VyrGuiProject>\n");
        QFile message(folder + "/nopdu/m.ber");
        ASSERT_TRUE(message.open(QIODevice::WriteOnly));
        message.write(QByteArray::fromHex("020105"));
    }
    const QString message = folder + "/nopdu/m.ber";
    MainWindow& w = start({folder + "/nopdu/N.qlproj", message});
    ASSERT_EQ(w.openProjects().size(), 1);
    Asn1Project* project = w.openProjects().first();
    EXPECT_FALSE(project->isCompiled());
    EXPECT_TRUE(project->isCompiledOk());
    EXPECT_TRUE(w.editors().isEmpty());
    const QStringList lines = messageLines(w.diagnosticView(project));
    EXPECT_TRUE(lines.contains("ERROR: N: The '" + message +
                               "' file was not opened: the compiled ASN.1 syntax has no PDU to decode it with (only "
                               "the types of the root modules are PDUs: the last module, or every module with the "
                               "option \"Treat all modules as root modules\")."))
        << lines.join('\n').toStdString();
    SpecialView* pane = w.specialViewOf(w.diagnosticStack());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->toggleAction->isChecked());
    EXPECT_FALSE(application->exitRequested());
}

TEST_F(CompileWindowTest, CancelInTheProgressDialogEndsTheCompileWithItsError) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    ASSERT_NE(project, nullptr);
    cancelAtStart = true;
    w.action(Compile)->trigger();
    EXPECT_FALSE(project->isCompiled());
    const QStringList lines = messageLines(w.diagnosticView(project));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QString("ERROR: P: Compilation of the 'P' project was canceled by the user."));
    EXPECT_TRUE(lines.filter("Compilation summary").isEmpty());
}

TEST_F(CompileWindowTest, TheErrorFileOfASampleCodeGenerationIsNeverAttached) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    ASSERT_NE(project, nullptr);
    const QString log = application->tempDir() + "/vyrGuiErrorSampleCode-P.log";
    project->settings().append(new LineSelectSetting("errorFileLineEdit", log, QString(), 16));
    ASSERT_EQ(project->compilerErrorFile(), log);
    EXPECT_TRUE(w.openDiagnosticFile(project));
    EXPECT_FALSE(w.diagnosticView(project)->isInUse());
    // Any other name is attached.
    project->removeSettingsById(16);
    EXPECT_TRUE(w.openDiagnosticFile(project));
    EXPECT_TRUE(w.diagnosticView(project)->isInUse());
    w.closeDiagnosticFile(project);
}

// A C project whose compiler was last used at 6.1.0 while the settings make 10.1 the default.
TEST_F(CompileWindowTest, ANewDefaultCompilerVersionOffersARecompileOnlyWithGeneratedFiles) {
    {
        QSettings seed(folder + "/quillet.ini", QSettings::IniFormat);
        seed.beginWriteArray("TESSAL_C", 1);
        seed.setArrayIndex(0);
        seed.setValue("Version", "10.1");
        seed.setValue("DetectedVersion", "10.1");
        seed.setValue("Path", folder + "/c");
        seed.setValue("IsDefault", true);
        seed.endArray();
    }
    auto writeProject = [this](const QString& name, bool generated) {
        QFile file(folder + "/compile/" + name + ".qlproj");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"1\" "
                   "compilerVersionInitial=\"6.1.0\" compilerVersionLastUsed=\"6.1.0\" "
                   "compilerVersionLastComp=\"6.0.0\">\n<Asn1Files><File name=\"p.asn\"/></Asn1Files>\n");
        if (generated)
            file.write("<GeneratedFiles><File name=\"out/p.c\"/></GeneratedFiles>\n");
        file.write("</VyrGuiProject>\n");
    };
    writeProject("plain", false);
    writeProject("generated", true);
    MainWindow& w = start();

    Asn1Project* plain = openProject("compile/plain.qlproj");
    ASSERT_NE(plain, nullptr);
    w.onToolChainsUpdated(1 << ProductC);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(plain->compilerVersionLastUsed().text, QString("10.1"));

    // The project that becomes active is checked at once (the PDU pane follows the active
    // project and checks its compiler version).
    PromptService::queueAnswer("No");
    Asn1Project* generated = openProject("compile/generated.qlproj");
    ASSERT_NE(generated, nullptr);
    // Another product's search leaves it alone.
    w.onToolChainsUpdated(1 << ProductJava);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QString("Quillet"));
    EXPECT_TRUE(asked.first().text.startsWith(
        "By default, the project 'generated' will now use the new <b><i>10.1</i></b> version of the "))
        << asked.first().text.toStdString();
    EXPECT_TRUE(asked.first().text.endsWith("Would you like to re-compile the project?"));
    // 6.1.0 is a version the C compiler's "-compat" takes: the long form, with Cancel.
    EXPECT_TRUE(asked.first().text.contains("<b><i>-compat v6.1.0</i></b>"));
    EXPECT_EQ(asked.first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_FALSE(generated->isCompileAttempted());
    EXPECT_EQ(generated->compilerVersionLastUsed().text, QString("10.1"));
    // Once the version is the one in use, nothing more is asked.
    w.onToolChainsUpdated(0);
    EXPECT_EQ(PromptService::asked().size(), 1);
}

TEST_F(CompileWindowTest, TheSettingsDialogsRequestDispatchesToTheCommands) {
    MainWindow& w = start();
    Asn1Project* project = openProject("compile/P.qlproj");
    ASSERT_NE(project, nullptr);
    // With sample code: the preparation, then the compile that generates.
    w.on_Project_DispatchCompile(true, true);
    EXPECT_TRUE(project->isCompileAttempted());
    EXPECT_TRUE(titles.contains("P: Compiling..."));
    for (const QString& line : messageLines(w.diagnosticView(project)))
        EXPECT_FALSE(line.contains("Sample code generation: ")) << line.toStdString();
    // Without: the plain compile, asked for by the dialog itself (the progress title is the
    // same, so the compile is seen by the project's change signal).
    QSignalSpy compiled(project, &Asn1Project::changed);
    Q_EMIT w.projectSettingsDialog()->compile(false, false);
    EXPECT_GE(compiled.count(), 1);
    EXPECT_TRUE(project->isCompiled());
}

TEST_F(CompileWindowTest, CompilingWithoutAnActiveProjectSaysSo) {
    MainWindow& w = start();
    w.action(Compile)->trigger();
    EXPECT_EQ(lastMessageLine(w.commonDiagnosticView()), QString("WARNING: Failed to find the project to compile!"));
    EXPECT_TRUE(titles.isEmpty());
}

}  // namespace

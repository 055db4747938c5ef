// The project-file export: the readme and the qmake project (compared with files typed from
// their templates), the library items, and whole exports through Debian's qmake in a test Qt
// installation whose bin/qmake records how it was run; the C# project export with a stand-in
// for the outside project utility.
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>

#include "ide/editors/diagnostic_view.h"

#include "ide/project/document.h"
#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;
using exportTest::readAll;
using exportTest::writeText;

const char* const kDebianMkspecs = "/usr/lib/x86_64-linux-gnu/qt5/mkspecs";
const char* const kDebianQmake = "/usr/lib/qt5/bin/qmake";

class ProjectFileTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        ProjectExportWizard::setQmakeSearchSkipsBuiltInFolders(true);
        savedPath = qgetenv("PATH");
    }
    void TearDown() override {
        ProjectExportWizard::setQmakeSearchSkipsBuiltInFolders(false);
        ProjectExportWizard::setQmakeWaits(10000);
        qunsetenv("qmakespec");
        qputenv("PATH", savedPath);
        qunsetenv("QTDIR");
        ExportTest::TearDown();
    }
    static QString golden(const char* name) {
        return readAll(QStringLiteral(TESTDATA_DIR "/ide/export/golden/") + name);
    }
    static QString afterBanner(const QString& text) {
        const QStringList lines = text.split('\n');
        for (int i = 0; i < 7 && i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 80) << i;
        EXPECT_EQ(lines.value(7), QString());
        return lines.mid(8).join('\n');
    }
    static void script(const QString& path, const QByteArray& text) {
        ASSERT_TRUE(writeText(path, "#!/bin/sh\n" + text));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A Qt installation: bin/qmake records its arguments, folder, PATH and QMAKESPEC and runs
    // Debian's; mkspecs holds the five Visual Studio specifications. QTDIR names it.
    void installQt() {
        qt = folder + "/qt";
        QDir().mkpath(qt + "/mkspecs");
        script(qt + "/bin/qmake", QByteArray("{ echo \"ARGS=$*\"; echo \"PWD=$(pwd)\"; echo \"PATH=$PATH\"; "
                                             "echo \"QMAKESPEC=$QMAKESPEC\"; echo \"LOWER=$qmakespec\"; } >> ") +
                                      (folder + "/qmake.log").toUtf8() + "\nexec " + kDebianQmake + " \"$@\"\n");
        for (const char* spec : {"win32-msvc2005", "win32-msvc2008", "win32-msvc2010", "win32-msvc2012", "win32-msvc2013"})
            exportTest::copyTree(QString(kDebianMkspecs) + "/win32-msvc", qt + "/mkspecs/" + spec);
        QFile::link(QString(kDebianMkspecs) + "/common", qt + "/mkspecs/common");
        QFile::link(QString(kDebianMkspecs) + "/features", qt + "/mkspecs/features");
        qputenv("QTDIR", qt.toLocal8Bit());
    }
    // A Visual Studio folder whose bin/cl tells qmake the compiler version.
    QString visualStudio(const QString& name, int mscVer) {
        const QString dir = folder + "/" + name;
        script(dir + "/bin/cl", QStringLiteral("echo \"QMAKE_MSC_VER = %1\"\necho \"QMAKE_MSC_FULL_VER = %100000\"\n"
                                               "echo \"QT_COMPILER_STDCXX = 199711L\"\n")
                                    .arg(mscVer)
                                    .toUtf8());
        return dir;
    }
    QString qmakeLog() { return readAll(folder + "/qmake.log"); }
    bool haveQmake() { return QFileInfo(kDebianQmake).isExecutable() && QFileInfo(kDebianMkspecs).isDir(); }

    // The C fixture with generated files and a user header, configured for a makefile.
    Asn1Project* cProject(const QString& as) {
        Asn1Project* project = loadProject("c", "C.qlproj", as);
        const QString base = folder + "/" + as;
        for (const char* file : {"out/a.h", "out/a.c", "out/b.c", "inc/user.h"})
            EXPECT_TRUE(writeText(base + "/" + file, "/* */\n"));
        for (const char* file : {"out/a.h", "out/a.c", "out/b.c"})
            project->addProjectItem(new GeneratedFile(project, base + "/" + file), true, false);
        project->addProjectItem(new UserFile(project, base + "/inc/user.h"), true, false);
        installVersion(ProductC, "10.3.0", folder + "/tessal");
        return project;
    }

    QByteArray savedPath;
    QString qt;
};

TEST_F(ProjectFileTest, TheReadmeOfAMakefileWithoutCommandFile) {
    Asn1Project* project = cProject("c");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgExeRadioButton->click();
    ASSERT_EQ(wizard.currentConfigurationNumber(), 0);
    const QString base = folder + "/c";
    ProjectExportInfo info;
    info.exportDir = base;
    info.projectDir = base;
    info.exportFilePath = base + "/makefile";
    info.readmePath = base + "/Readme.txt";
    info.targetName = "C";
    info.isExecutable = true;
    info.writeMainStub = true;
    info.mainStubPath = base + "/main.c";
    info.asn1Files = QStringList{base + "/a.asn"};
    info.generatedFiles = QStringList{base + "/out/a.h", base + "/out/a.c", base + "/out/b.c"};
    info.userFiles = QStringList{base + "/inc/user.h"};
    info.generatedHeaders = QStringList{"out/a.h"};
    info.generatedSources = QStringList{"out/a.c", "out/b.c"};
    info.userHeaders = QStringList{"inc/user.h"};
    ASSERT_TRUE(wizard.createReadme(info));
    QString text = afterBanner(readAll(info.readmePath));
    text.replace(QRegularExpression("Export date:    [^\n]+"), "Export date:    DATE");
    EXPECT_EQ(text.toStdString(), golden("readme_makefile.txt").toStdString());

    // With a command file: "This header file will be", two headers "These header files", the
    // ASN.1 block; a Visual Studio export with configuration 2 has the run-time note.
    info.writeCommandFile = true;
    info.commandFilePath = base + "/C.cmd";
    ASSERT_TRUE(wizard.createReadme(info));
    text = readAll(info.readmePath);
    EXPECT_TRUE(text.contains("out/a.h\n\tThis header file will be (re)created by the Tessal C compiler during\n"));
    EXPECT_TRUE(text.contains("ASN.1 files\n-----------\n\na.asn\n\tThis ASN.1 file is compiled by the Tessal C"));
    EXPECT_FALSE(text.contains("Please note"));
    info.generatedHeaders << "out/b.h";
    wizard.form().wcfgExeComboBox->setCurrentIndex(2);
    wizard.form().tptVcprojRadioButton->click();
    info.isVisualStudio = true;
    ASSERT_EQ(wizard.currentConfigurationNumber(), 2);
    {
        ASSERT_TRUE(wizard.createReadme(info));
        text = readAll(info.readmePath);
        EXPECT_TRUE(text.contains("\tThese header files will be (re)created"));
        EXPECT_TRUE(text.contains("\nPlease note that the resulting executable depends on Vyr runtime DLLs.\n"));
        EXPECT_TRUE(text.contains("the Vyr Tessal C\ncommand prompt window"));
    }
}

TEST_F(ProjectFileTest, TheQmakeProjectOfAVisualStudio2013Dll) {
    Asn1Project* project = cProject("c");
    listVisualStudio({{"VisualStudio/12.0", "/opt/vs2013"}});
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptVcprojRadioButton->click();
    wizard.form().wcfgDllOneRadioButton->click();
    ASSERT_EQ(wizard.currentExportType(), 8) << "the 2013 row";
    ASSERT_EQ(wizard.currentConfigurationNumber(), 4);
    ProjectExportInfo info;
    info.exportDir = "/w/x";
    info.projectDir = "/w/x";
    info.exportFilePath = "/w/x/C.vcxproj";
    info.readmePath = "/w/x/Readme.txt";
    info.targetName = "C";
    info.isVisualStudio = true;
    info.isDll = true;
    info.dllContainsRuntime = true;
    info.defFilePath = "/w/x/my prj/C.def";
    info.productPath = "/opt/Vyr Tessal C";
    info.compilerSubPath = "/bin/tessalc";
    info.extraDefines = "A;B";
    info.extraLibraryDirs = "$(productpath)/lib";
    info.extraLibraries = "soeddefa.lib; x.OBJ;x.LIB";
    info.extraIncludeDirs = "$(ProductPath)/include";
    info.includePaths = QStringList{"."};
    info.generatedSources = QStringList{"a.c"};
    info.generatedHeaders = QStringList{"a.h"};
    info.asn1Files = QStringList{"/w/x/a.asn", "/w/x/b c.asn"};
    info.writeCommandFile = true;
    info.commandFilePath = "/w/x/C.cmd";
    info.writeBatchFile = true;
    info.batchFilePath = "/w/x/C.bat";
    EXPECT_EQ(afterBanner(wizard.qmakeProjectText(info)).toStdString(), golden("qmake_vs2013_dll.txt").toStdString());
}

TEST_F(ProjectFileTest, QmakeProjectLinesFollowTheirConditions) {
    Asn1Project* project = cProject("c");
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010"}});
    ProjectExportWizard wizard(nullptr, project, false);
    ProjectExportInfo info;
    info.exportDir = folder + "/c";
    info.projectDir = info.exportDir;
    info.exportFilePath = info.exportDir + "/makefile";
    info.targetName = "C";
    info.isExecutable = true;
    info.productPath = "/opt/t";
    wizard.form().tptNmakeRadioButton->click();
    QString text = wizard.qmakeProjectText(info);
    EXPECT_TRUE(text.contains("\nASN1_IN = \n"));
    EXPECT_FALSE(text.contains("ASN1_CMD"));
    EXPECT_TRUE(text.contains("  QMAKE_CLEAN +=  $$quote(debug\\\\C.exe) ") == false);
    EXPECT_TRUE(text.contains("  QMAKE_CLEAN +=  debug\\\\C.exe \n"));
    EXPECT_TRUE(text.contains("  QMAKE_CLEAN +=  release\\\\C.exe \n"));
    EXPECT_TRUE(text.contains("\nMAKEFILE = makefile\n"));
    EXPECT_TRUE(text.contains("\nTEMPLATE = app\n"));
    EXPECT_FALSE(text.contains("SAFESEH"));
    // Blanks: $$quote() in TARGET, never in MAKEFILE.
    info.targetName = "my C";
    info.exportFilePath = info.exportDir + "/my makefile";
    text = wizard.qmakeProjectText(info);
    EXPECT_TRUE(text.contains("\nTARGET = $$quote(my C)\n"));
    EXPECT_TRUE(text.contains("\nMAKEFILE = my makefile\n"));
    // Library items: found in the export folder gives the absolute path.
    ASSERT_TRUE(writeText(info.exportDir + "/found.lib", "x"));
    info.extraLibraries = "found.lib;soeddefa.lib;x.OBJ;x.LIB;";
    EXPECT_EQ(wizard.qmakeLibraryItems(info),
              QStringList({info.exportDir + "/found.lib", "-lsoeddefa", "x.OBJ", "-lx.LIB"}));
    // SAFESEH only for 2012 and 2013.
    info.isVisualStudio = true;
    wizard.form().tptVcprojRadioButton->click();
    ASSERT_EQ(wizard.currentExportType(), 6);
    EXPECT_FALSE(wizard.qmakeProjectText(info).contains("SAFESEH"));
}

TEST_F(ProjectFileTest, AnNmakeExportThroughTheWizardRunsQmakeAndPatchesItsOutput) {
    if (!haveQmake())
        GTEST_SKIP() << "Debian's qmake is not installed";
    installQt();
    const QString vs = visualStudio("vs2013", 1800);
    listVisualStudio({{"VisualStudio/12.0", vs}});
    const QString path = vs + "/bin:" + savedPath;
    qputenv("PATH", path.toLocal8Bit());
    Asn1Project* project = cProject("c");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.show();
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgExeRadioButton->click();
    wizard.form().wcfgNoAsnCheckBox->setChecked(false);
    const QString makefile = folder + "/c/makefile";
    wizard.form().outLineEdit->setText(makefile);
    ASSERT_TRUE(wizard.exportProject());
    EXPECT_TRUE(services.lines.contains(QString("INFO Exported to the makefile '%1'.").arg(makefile)))
        << services.lines.join('\n').toStdString();
    const QString log = qmakeLog();
    EXPECT_TRUE(log.contains("ARGS=" + folder + "/c/makefile.pro\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("PWD=" + folder + "/c\n"));
    EXPECT_TRUE(log.contains("PATH=" + path + "\n"));
    EXPECT_TRUE(log.contains("QMAKESPEC=" + qt + "/mkspecs/win32-msvc2013\n"));
    EXPECT_TRUE(readAll(makefile).contains("first: release"));
    for (const char* suffix : {".Debug", ".Release"}) {
        const QString text = readAll(makefile + suffix);
        QRegularExpression incpath("INCPATH[^\n]*");
        const QString line = incpath.match(text).captured(0);
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.contains("mkspecs")) << line.toStdString();
    }
    EXPECT_TRUE(readAll(makefile + ".Release").contains("-command"));
    EXPECT_TRUE(readAll(makefile + ".Release").contains("C.cmd"));
    for (const char* file : {"C.cmd", "Readme.txt"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/c/" + file)) << file;
    EXPECT_FALSE(QFileInfo::exists(folder + "/c/makefile.pro"));

    // A second export lists the existing files in one question; No writes nothing.
    PromptService::clear();
    PromptService::queueAnswer("No");
    EXPECT_FALSE(wizard.exportProject());
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].text, QString("The following files already exist, would you like to overwrite them?"));
}

// A project that was never compiled has no generated files yet: the exported makefile still
// builds the sources that compiling it writes (the C++ header and control file named after the
// last ASN.1 file), so that the exported build compiles its own specification.
TEST_F(ProjectFileTest, ANeverCompiledProjectExportsTheGeneratedSourcesItWillHave) {
    if (!haveQmake())
        GTEST_SKIP() << "Debian's qmake is not installed";
    installQt();
    const QString vs = visualStudio("vs2013", 1800);
    listVisualStudio({{"VisualStudio/12.0", vs}});
    qputenv("PATH", (vs + "/bin:" + savedPath).toLocal8Bit());
    Asn1Project* project = loadProject("c", "C.qlproj", "cpp");
    project->setProductType(ProductCpp);
    installVersion(ProductCpp, "10.3.0", folder + "/tessal");
    ASSERT_TRUE(project->generatedFiles().isEmpty());
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.show();
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgExeRadioButton->click();
    wizard.form().wcfgNoAsnCheckBox->setChecked(false);
    wizard.form().outProCheckBox->setChecked(true);
    const QString makefile = folder + "/cpp/makefile";
    wizard.form().outLineEdit->setText(makefile);
    ASSERT_TRUE(wizard.exportProject());
    const QString pro = readAll(makefile + ".pro");
    QRegularExpression out("ASN1_OUT = ([^\n]*)");
    EXPECT_EQ(out.match(pro).captured(1).simplified().toStdString(), "Spec-Two.cpp Spec-Two.h") << pro.toStdString();
}

TEST_F(ProjectFileTest, AVisualStudio2013ExportCompilesTheGeneratedSources) {
    if (!haveQmake())
        GTEST_SKIP() << "Debian's qmake is not installed";
    installQt();
    const QString vs = visualStudio("vs2013", 1800);
    listVisualStudio({{"VisualStudio/12.0", vs}});
    // A specification variable in another letter case is replaced, not kept beside ours.
    qputenv("qmakespec", "/wrong");
    Asn1Project* project = cProject("c");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptVcprojRadioButton->click();
    ASSERT_EQ(wizard.currentExportType(), 8);
    wizard.form().wcfgNoAsnCheckBox->setChecked(false);
    const QString vcxproj = folder + "/c/C.vcxproj";
    wizard.form().outLineEdit->setText(vcxproj);
    ASSERT_TRUE(wizard.exportProject());
    EXPECT_TRUE(services.lines.join('\n').contains("Exported to the Visual Studio project '")) << services.lines.join('\n').toStdString();
    EXPECT_TRUE(qmakeLog().contains("PATH=" + vs + "/bin\n")) << qmakeLog().toStdString();
    EXPECT_TRUE(qmakeLog().contains("QMAKESPEC=" + qt + "/mkspecs/win32-msvc2013\n"));
    EXPECT_TRUE(qmakeLog().contains("LOWER=\n")) << qmakeLog().toStdString();
    const QString text = readAll(vcxproj);
    EXPECT_TRUE(text.contains("<ClCompile Include=\"out\\a.c\"") || text.contains("<ClCompile Include=\"out/a.c\""))
        << text.toStdString();
    QRegularExpression include("AdditionalIncludeDirectories>[^<]*");
    auto it = include.globalMatch(text);
    int seen = 0;
    while (it.hasNext()) {
        ++seen;
        EXPECT_FALSE(it.next().captured(0).contains("mkspecs"));
    }
    EXPECT_GT(seen, 0);
}

TEST_F(ProjectFileTest, AFailingQmakeRemovesNewFilesAndRestoresTheOldStub) {
    installQt();
    script(qt + "/bin/qmake", "sleep 30\n");  // never ends in time
    ProjectExportWizard::setQmakeWaits(500);
    Asn1Project* project = cProject("c");
    const QString stub = folder + "/c/main.c";
    ASSERT_TRUE(writeText(stub, "int main() { return 7; }\n"));
    project->addProjectItem(new UserFile(project, stub), true, false);
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgExeRadioButton->click();
    wizard.form().wcfgExeMainCheckBox->setChecked(true);
    wizard.form().wcfgExeMainLineEdit->setText(stub);
    const QString makefile = folder + "/c/makefile";
    wizard.form().outLineEdit->setText(makefile);
    PromptService::queueAnswer("Yes");
    ProjectExportInfo info;
    ASSERT_TRUE(wizard.prepareProjectFileExport(makefile, 1, info));
    EXPECT_TRUE(info.mainStubIsUserFile);
    EXPECT_FALSE(info.userSources.contains("main.c"));
    ASSERT_TRUE(wizard.exportProject());
    EXPECT_TRUE(services.lines.join('\n').contains("qmake tool has not finished")) << services.lines.join('\n').toStdString();
    EXPECT_EQ(readAll(stub), QString("int main() { return 7; }\n"));
    for (const char* file : {"C.cmd", "Readme.txt", "makefile.pro"})
        EXPECT_FALSE(QFileInfo::exists(folder + "/c/" + file)) << file;
}

TEST_F(ProjectFileTest, APlantedQmakeIsNeverRunAndMissingToolsAreReported) {
    Asn1Project* project = cProject("c");
    const QString planted = folder + "/c/qmake";
    script(planted, QByteArray("touch ") + (folder + "/planted-ran").toUtf8() + "\n");
    qputenv("PATH", (QString(":.:") + folder + "/nothing").toLocal8Bit());
    const QString saved = QDir::currentPath();
    QDir::setCurrent(folder + "/c");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptNmakeRadioButton->click();
    const QString makefile = folder + "/c/makefile";
    wizard.form().outLineEdit->setText(makefile);
    EXPECT_TRUE(wizard.exportProject());
    QDir::setCurrent(saved);
    EXPECT_FALSE(QFileInfo::exists(folder + "/planted-ran"));
    EXPECT_EQ(services.lines.last(),
              QString("ERROR The project export to the file '%1' failed: the qmake utility is not found.").arg(makefile));

    installQt();
    QDir(qt + "/mkspecs/win32-msvc2005").removeRecursively();
    services.lines.clear();
    EXPECT_TRUE(wizard.exportProject());
    EXPECT_EQ(services.lines.last(),
              QString("ERROR The project export to the file '%1' failed: the mkspecs directory 'win32-msvc2005' is not found.")
                  .arg(makefile));
}

TEST_F(ProjectFileTest, NamesThatBatchOrQmakeLinesWouldActOnFailTheExport) {
    installQt();
    for (const char* bad : {"a&b", "p%x%", "q$$r", "s#t"}) {
        SCOPED_TRACE(bad);
        services.lines.clear();
        Asn1Project* project = cProject(QString("n") + QString::number(qHash(QString(bad))));
        ProjectExportWizard wizard(nullptr, project, false);
        wizard.form().tptNmakeRadioButton->click();
        const QString makefile = folder + "/" + bad + "/makefile";
        wizard.form().outLineEdit->setText(makefile);
        EXPECT_TRUE(wizard.exportProject());
        EXPECT_TRUE(services.lines.join('\n').contains("which the build tools would act on"))
            << services.lines.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(makefile + ".pro"));
    }
}


// The services of a main window whose project pane is a diagnostic view.
class PaneServices : public exportTest::RecordingServices {
public:
    void postProjectMessage(const QString& text, int severity, Asn1Project* project) override {
        postMessage(text, severity);
        pane.appendMessage(QStringLiteral("%1: %2").arg(project ? project->projectName() : QString(), text), severity, true);
    }
    DiagnosticView pane{QStringLiteral("C")};
};

TEST_F(ProjectFileTest, ScreenshotOfThePaneAfterAnNmakeExportThroughTheWizard) {
    if (!haveQmake())
        GTEST_SKIP() << "Debian's qmake is not installed";
    PaneServices pane;
    MainWindowServices::install(&pane);
    installQt();
    const QString vs = visualStudio("vs2013", 1800);
    listVisualStudio({{"VisualStudio/12.0", vs}});
    qputenv("PATH", (vs + "/bin:" + savedPath).toLocal8Bit());
    Asn1Project* project = cProject("c");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QRadioButton* nmake = wizard.form().tptNmakeRadioButton;
    QTest::mouseClick(nmake, Qt::LeftButton, Qt::NoModifier, QPoint(6, nmake->height() / 2));
    ASSERT_TRUE(wizard.form().tptNmakeRadioButton->isChecked());
    for (int step = 0; step < 3 && wizard.currentId() != 6; ++step)
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(wizard.currentId(), 6);
    const QString makefile = wizard.form().outLineEdit->text();
    EXPECT_EQ(makefile, folder + "/c/makefile");
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted) << pane.lines.join('\n').toStdString();
    ASSERT_FALSE(pane.lines.isEmpty());
    EXPECT_EQ(pane.lines.last(), QString("INFO Exported to the makefile '%1'.").arg(makefile));
    for (const char* file : {"makefile", "makefile.Debug", "makefile.Release", "C.cmd", "Readme.txt"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/c/" + file)) << file;
    EXPECT_TRUE(pane.pane.toHtml().contains("<a href=")) << pane.pane.toHtml().toStdString();
    EXPECT_TRUE(pane.pane.toPlainText().contains(QString("C: Exported to the makefile '%1'.").arg(makefile)));
    pane.pane.resize(900, 160);
    pane.pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane.pane));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&pane.pane, "export-makefile", &error)) << error.toStdString();
    MainWindowServices::install(&services);
}

TEST_F(ProjectFileTest, TheQuestionListsExistingFilesButNotTheOneChosenInTheSaveDialog) {
    installQt();
    Asn1Project* project = cProject("c");
    const QString makefile = folder + "/c/makefile";
    for (const char* file : {"makefile", "C.cmd", "Readme.txt"})
        ASSERT_TRUE(writeText(folder + "/c/" + file, "old"));
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgNoAsnCheckBox->setChecked(false);
    ProjectExportInfo typed;
    ASSERT_TRUE(wizard.prepareProjectFileExport(makefile, 1, typed));
    EXPECT_EQ(typed.existingFiles, QStringList({folder + "/c/C.cmd", folder + "/c/Readme.txt", makefile}));

    PromptService::queueAnswer(makefile);
    PromptService::queueAnswer("Yes");
    wizard.form().outToolButton->click();
    ASSERT_EQ(wizard.form().outLineEdit->text(), makefile);
    ProjectExportInfo chosen;
    ASSERT_TRUE(wizard.prepareProjectFileExport(makefile, 1, chosen));
    EXPECT_EQ(chosen.existingFiles, QStringList({folder + "/c/C.cmd", folder + "/c/Readme.txt"}));
}

TEST_F(ProjectFileTest, AUserDefFileServesAsTheModuleDefinition) {
    installQt();
    Asn1Project* project = cProject("c");
    for (const char* name : {"own.DEF", "second.def"}) {
        ASSERT_TRUE(writeText(folder + "/c/" + name, "LIBRARY C\n"));
        project->addProjectItem(new UserFile(project, folder + "/c/" + name), true, false);
    }
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().tptNmakeRadioButton->click();
    wizard.form().wcfgDllDepRadioButton->click();
    ASSERT_EQ(wizard.currentConfigurationNumber(), 3);
    ProjectExportInfo info;
    ASSERT_TRUE(wizard.prepareProjectFileExport(folder + "/c/makefile", 1, info));
    EXPECT_TRUE(info.isDll);
    EXPECT_FALSE(info.writeDefFile);
    EXPECT_EQ(info.defFilePath, QString("own.DEF"));
    EXPECT_FALSE(info.userHeaders.contains("own.DEF"));
    EXPECT_EQ(info.includePaths, QStringList({".", "inc", "out"}));
}

class CsTest : public ExportTest {
protected:
    // A C# project whose generated files are a list file, a source with its namespace and a
    // text file; the C# page set for Visual Studio 2013.
    Asn1Project* csProject() {
        Asn1Project* project = loadProject("cs", "Cs.qlproj");
        const QString gen = folder + "/cs/gen";
        EXPECT_TRUE(writeText(gen + "/list.rsp", "x.txt\nDemo/Types.cs\n"));
        EXPECT_TRUE(writeText(gen + "/Demo/Types.cs", "using System;\nnamespace Acme.Demo\n{\n}\n"));
        EXPECT_TRUE(writeText(gen + "/Demo/More.cs", "// more\n"));
        EXPECT_TRUE(writeText(gen + "/notes.txt", "n\n"));
        EXPECT_TRUE(writeText(gen + "/Extra/Own.cs", "// extra\n"));
        for (const char* file : {"list.rsp", "Demo/Types.cs", "Demo/More.cs", "notes.txt"})
            project->addProjectItem(new GeneratedFile(project, gen + "/" + file), true, false);
        EXPECT_TRUE(writeText(folder + "/cs/User.cs", "// user\n"));
        project->addProjectItem(new UserFile(project, folder + "/cs/User.cs"), true, false);
        installVersion(ProductCsharp, "5.0", folder + "/cs-install");
        return project;
    }
    // The stand-in utility beside the test program: it copies its parameter file, then runs
    // what the test's environment says. Its text is the same for every test and replaced
    // atomically, so tests in parallel processes share it safely.
    void standIn(const QByteArray& mode) {
        const QString utility = QCoreApplication::applicationDirPath() + "/tessalcsproj.exe";
        QSaveFile file(utility);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ncp \"$1\" \"$CS_STANDIN_SEEN\"\neval \"$CS_STANDIN_MODE\"\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(file.commit());
        qputenv("CS_STANDIN_SEEN", (folder + "/params.seen").toLocal8Bit());
        qputenv("CS_STANDIN_MODE", mode);
    }
    void TearDown() override {
        ProjectExportWizard::setCsUtilityWaits(30000, 500000);
        qunsetenv("CS_STANDIN_MODE");
        ExportTest::TearDown();
    }
    QStringList seenLines() { return readAll(folder + "/params.seen").split('\n'); }
};


TEST_F(CsTest, AnExistingEmptyFolderStillAsksAndNoKeepsTheWizardOpen) {
    Asn1Project* project = loadProject("cs", "Cs.qlproj");
    ProjectExportWizard wizard(nullptr, project, false);
    const QString dir = folder + "/out/Prj";
    QDir().mkpath(dir);
    PromptService::queueAnswer("No");
    EXPECT_FALSE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_TRUE(PromptService::asked()[0].text.startsWith(QString("The project folder '%1' already exists.").arg(dir)));
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(CsTest, WithoutAListFileTheGeneratedFilesCannotBeProcessed) {
    Asn1Project* project = loadProject("cs", "Cs.qlproj");
    ProjectExportWizard wizard(nullptr, project, false);
    const QString dir = folder + "/out/Prj";
    EXPECT_TRUE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    EXPECT_EQ(services.lines.value(0),
              QString("ERROR Export to the Visual Studio C# project '%1' failed: Failed to process the generated files.")
                  .arg(dir));
}

TEST_F(CsTest, TheParameterFileOfAConsoleApplicationAndAClassLibrary) {
    Asn1Project* project = csProject();
    listVisualStudio({{"VisualStudio/12.0", "/opt/vs2013"}});
    ProjectExportWizard wizard(nullptr, project, false);
    Ui::ProjectExportWizard& ui = wizard.form();
    ui.tptVcprojRadioButton->click();
    ASSERT_EQ(wizard.currentExportType(), 8);
    ui.cscfgNameLineEdit->setText("Prj");
    ui.cscfgExeRadioButton->setChecked(true);
    ui.cscfgCmdLineArgsLineEdit->setText("-v");
    const int framework = ui.cscfgFrameworkComboBox->findData("3.5");
    ASSERT_GE(framework, 0);
    ui.cscfgFrameworkComboBox->setCurrentIndex(framework);
    ui.cscfgDontCopyGenFilesCheckBox->setChecked(true);
    standIn("exit 3\n");  // a normal exit whatever its code
    const QString dir = folder + "/out/Prj";
    EXPECT_TRUE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    EXPECT_TRUE(services.lines.join('\n').contains("INFO Exported to the Visual Studio project '"))
        << services.lines.join('\n').toStdString();
    QStringList lines = seenLines();
    ASSERT_GE(lines.size(), 16) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], QString("ConsoleApplication.zip|FrameworkVersion=3.5"));
    EXPECT_EQ(lines[3], dir);
    EXPECT_EQ(lines[4], QString("Prj"));
    EXPECT_EQ(lines[5], folder + "/cs-install\\bin\\tessalcsrt.dll");
    EXPECT_EQ(lines[6], QString("Acme.Demo"));
    EXPECT_EQ(lines[7], QString("-v"));
    EXPECT_EQ(lines[10], folder + "/cs/gen");
    EXPECT_EQ(lines[11], QString("false"));
    // Not copying: every generated file but the .rsp and .txt ones, and line 13 counts them.
    EXPECT_EQ(lines[12], QString("2"));
    EXPECT_EQ(lines[13], QString("1"));
    EXPECT_EQ(lines.mid(14, 3), QStringList({folder + "/cs/gen/Demo/Types.cs", folder + "/cs/gen/Demo/More.cs",
                                             folder + "/cs/User.cs"}));
    EXPECT_EQ(project->exportSetting("CommandLine"), QString("-v"));

    // A class library, copying: empty lines 3, 8 and 9; the files below the folder that are not
    // generated sources (the list and text files stay), sub-folders first.
    services.lines.clear();
    ui.cscfgDllRadioButton->setChecked(true);
    ui.cscfgDontCopyGenFilesCheckBox->setChecked(false);
    PromptService::queueAnswer("Yes");
    EXPECT_TRUE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    lines = seenLines();
    ASSERT_GE(lines.size(), 16) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].startsWith("ClassLibrary.zip"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[7], QString());
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[11], QString("true"));
    EXPECT_EQ(lines[12], QString("3"));
    EXPECT_EQ(lines.mid(14, 4), QStringList({"extra/own.cs", "list.rsp", "notes.txt", folder + "/cs/User.cs"}));
}

TEST_F(CsTest, TheUtilitysCrashAndHangAreReported) {
    Asn1Project* project = csProject();
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.form().cscfgNameLineEdit->setText("Prj");
    const QString dir = folder + "/out/Prj";
    standIn("echo 'the template is missing' > \"$1.err\"\nkill -SEGV $$\n");
    EXPECT_TRUE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    EXPECT_EQ(services.lines.value(0),
              QString("ERROR Export to the Visual Studio C# project '%1' failed: the template is missing").arg(dir));
    EXPECT_TRUE(QFileInfo::exists(wizard.csParameterFilePath()));  // kept after a failure

    services.lines.clear();
    ProjectExportWizard::setCsUtilityWaits(5000, 300);
    standIn("sleep 20\n");
    EXPECT_TRUE(wizard.exportCsProject(dir, dir + "/Prj.csproj", 8));
    EXPECT_EQ(services.lines.value(0),
              QString("ERROR Export to the Visual Studio C# project '%1' failed: timeout has expired. tessalcsproj has not "
                      "finished. Try to reduce the number of generated files by removing -root option.")
                  .arg(dir));
}

}  // namespace

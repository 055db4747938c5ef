// The Java build batch file: its sections by the chosen steps (compared with a file typed from
// the Part's lines), its failures and warnings, and its ASN.1 step run by the real Java tool
// chain, whose output javac then compiles.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "ide/project/document.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;
using exportTest::readAll;
using exportTest::writeText;

class JavaBatchTest : public ExportTest {
protected:
    // The Java fixture with its two ASN.1 files, the Java tool chain installed in <folder>/java-home.
    Asn1Project* javaProject(const QString& as = "java") {
        Asn1Project* project = loadProject("java", "J.qlproj", as);
        EXPECT_TRUE(writeText(folder + "/" + as + "/a.asn",
                              "ModA DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                              "Ping ::= SEQUENCE { id INTEGER (0..255), name UTF8String OPTIONAL }\nEND\n"));
        EXPECT_TRUE(writeText(folder + "/" + as + "/Spec-Two.draft.asn",
                              "Spec-Two DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                              "Pong ::= CHOICE { ok BOOLEAN, code INTEGER }\nEND\n"));
        installVersion(ProductJava, "8.0", folder + "/java-home");
        return project;
    }
    // Only the chosen steps checked.
    static void choose(ProjectExportWizard& wizard, bool asn1, bool javac, bool jar, bool run, bool clean) {
        Ui::ProjectExportWizard& ui = wizard.form();
        ui.jcfgAsn1CheckBox->setChecked(asn1);
        ui.jcfgJavacCheckBox->setChecked(javac);
        ui.jcfgJarCheckBox->setChecked(jar);
        ui.jcfgRunCheckBox->setChecked(run);
        ui.jcfgCleanCheckBox->setChecked(clean);
        ui.jcfgJarCheckBox->setEnabled(javac);
        ui.jcfgRunCheckBox->setEnabled(javac);
    }
    static QString golden(const char* name) {
        return readAll(QStringLiteral(TESTDATA_DIR "/ide/export/golden/") + name);
    }
    // The text after the banner (seven lines of 78 characters) and its empty line.
    static QString afterBanner(const QString& text) {
        const QStringList lines = text.split('\n');
        for (int i = 0; i < 7 && i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 78) << i;
        return lines.mid(7).join('\n');
    }
};

TEST_F(JavaBatchTest, WithoutADefaultJavaNothingIsWritten) {
    Asn1Project* project = loadProject("java", "J.qlproj");
    ProjectExportWizard wizard(nullptr, project, false);
    const QString target = folder + "/java/build.bat";
    wizard.exportJavaBatchFile(target);
    EXPECT_FALSE(QFileInfo::exists(target));
    const QString title = productTitle(ProductJava);
    EXPECT_EQ(services.lines, QStringList({QString("ERROR Export to the batch file '%1' failed: the default %2 product "
                                                   "version is not known. Specify it on the '%2' tab in the preferences "
                                                   "dialog (select File -> Preferences... in the program menu).")
                                               .arg(target, title)}));
}

TEST_F(JavaBatchTest, WithoutAPackageTheFileIsRemoved) {
    projects.push_back(std::make_unique<Asn1Project>(nullptr, folder + "/bare/B.qlproj", ProductJava));
    Asn1Project* project = projects.back().get();
    installVersion(ProductJava, "8.0", folder + "/java-home");
    ProjectExportWizard wizard(nullptr, project, false);
    const QString target = folder + "/bare/build.bat";
    QDir().mkpath(folder + "/bare");
    wizard.exportJavaBatchFile(target);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(services.lines, QStringList({QString("ERROR Export to the batch file '%1' failed: Could not determine the "
                                                   "output Java package name.")
                                               .arg(target)}));
}

TEST_F(JavaBatchTest, OnlyTheJavaStep) {
    Asn1Project* project = javaProject();
    ProjectExportWizard wizard(nullptr, project, false);
    choose(wizard, false, true, false, false, false);
    const QString target = folder + "/java/build.bat";
    qputenv("ALLUSERSPROFILE", "C:\\ProgramData");
    wizard.exportJavaBatchFile(target);
    qunsetenv("ALLUSERSPROFILE");
    EXPECT_EQ(services.lines, QStringList({QString("INFO Exported to the batch file '%1'.").arg(target)}));
    QString text = afterBanner(readAll(target));
    text.replace(folder, "FOLDER");
    EXPECT_EQ(text.toStdString(), golden("java_only_javac.txt").toStdString());
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::ExeUser);
}

TEST_F(JavaBatchTest, StepsRunClassAndCleanLines) {
    Asn1Project* project = javaProject();
    project->compilerSettings().append(new FlagSetting("jIaapiCheckBox", 0, -1, true));
    project->compilerSettings().append(new TextEditSetting("jOutputLineEdit", "acme.demo"));
    ProjectExportWizard wizard(nullptr, project, false);
    choose(wizard, true, true, true, true, true);
    Ui::ProjectExportWizard& ui = wizard.form();
    ui.jcfgManifestGroupBox->setChecked(true);
    ui.jcfgManifestGeneratedRadioButton->setChecked(true);
    ASSERT_NE(wizard.manifestMainClassEditor(), nullptr);
    wizard.manifestMainClassEditor()->setText("demo.Main extra");
    ui.jcfgManifestGeneratedClassPathLineEdit->setText("lib/x.jar");
    wizard.runClassEditor()->setText("app.jar");
    // A user Java file below the project folder, one elsewhere.
    ASSERT_TRUE(writeText(folder + "/java/src/util/Tool.java", "class Tool {}\n"));
    project->addProjectItem(new UserFile(project, folder + "/java/src/util/Tool.java"), true, false);
    ASSERT_TRUE(writeText(folder + "/elsewhere/Far.java", "class Far {}\n"));
    project->addProjectItem(new UserFile(project, folder + "/elsewhere/Far.java"), true, false);
    const QString target = folder + "/java/build.bat";
    wizard.exportJavaBatchFile(target);
    const QString text = readAll(target);
    EXPECT_TRUE(text.contains("\nset CLASSPATH=%VYR_TESSAL_JAVA%\\lib\\jiaapi.jar;%CLASSPATH%\n\n"));
    EXPECT_FALSE(text.contains("CLDCPATH"));
    EXPECT_TRUE(text.contains("\necho Supported commands: \"build\" (default), \"run\", \"clean\".\n"));
    EXPECT_TRUE(text.contains("\n%JAVA% %COMMON_JAVA_OPTIONS% -jar app.jar %2 %3 %4 %5 %6 %7 %8 %9 > "));
    EXPECT_TRUE(text.contains("=acme/demo\\!\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nrmdir /q /s acme 2>nul\n"));
    EXPECT_TRUE(text.contains("\njar uvf %JAR_FILE% src/util/Tool*.class\n"));
    EXPECT_TRUE(text.contains("\n%JAVAC% %JFLAGS% -d . src/util/Tool.java\n"));
    EXPECT_EQ(readAll(wizard.manifestFileName(false)), QString("Main-Class: demo.Main\nClass-Path: lib/x.jar\n"));
    const QString lines = services.lines.join('\n');
    EXPECT_TRUE(lines.contains("The class for user file '" + folder + "/elsewhere/Far.java' was not added to the .jar file"));
    EXPECT_TRUE(lines.contains("The class for user file '" + folder + "/elsewhere/Far.java' will not be removed by the \"clean\" command"));
    EXPECT_TRUE(lines.contains("manifest file did not exist and was generated"));
}

TEST_F(JavaBatchTest, RunningTheTestClassWithoutTheTestOptionWarns) {
    Asn1Project* project = javaProject();
    ProjectExportWizard wizard(nullptr, project, false);
    choose(wizard, true, true, false, true, false);
    wizard.runClassEditor()->setText("spec_two.Test");
    const QString target = folder + "/java/build.bat";
    wizard.exportJavaBatchFile(target);
    const QString warning = "WARNING The class \"spec_two.Test\" does not exist. Add the \"-test\" option to the project "
                            "settings to generate it.";
    EXPECT_TRUE(services.lines.contains(warning)) << services.lines.join('\n').toStdString();
    const QString text = readAll(target);
    EXPECT_TRUE(text.contains("\necho Supported commands: \"build\" (default), \"run\"\nexit /b 1\n"));
    EXPECT_TRUE(text.contains("\n%JAVA% %COMMON_JAVA_OPTIONS% spec_two.Test %2 %3 %4 %5 %6 %7 %8 %9 > "));

    services.lines.clear();
    project->compilerSettings().append(new FlagSetting("jTestCheckBox", 0, -1, true));
    wizard.exportJavaBatchFile(target);
    EXPECT_FALSE(services.lines.contains(warning));
}

TEST_F(JavaBatchTest, TheAsn1StepRunsWithJalvernAndJavacCompilesItsPackage) {
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        GTEST_SKIP() << "no javac";
    const QString jalvern = quilletTest::programPath("jalvern");
    const QString javart = QFileInfo(jalvern).absolutePath() + "/../javart/javart.jar";
    ASSERT_TRUE(QFileInfo::exists(jalvern));
    ASSERT_TRUE(QFileInfo::exists(javart)) << javart.toStdString();
    Asn1Project* project = javaProject();
    QDir().mkpath(folder + "/java-home/bin");
    ASSERT_TRUE(QFile::copy(jalvern, folder + "/java-home/bin/jalvern"));
    QFile::setPermissions(folder + "/java-home/bin/jalvern", QFile::ReadOwner | QFile::ExeOwner);
    ProjectExportWizard wizard(nullptr, project, false);
    choose(wizard, true, true, true, false, false);
    const QString exportDir = folder + "/java";
    wizard.exportJavaBatchFile(exportDir + "/build.bat");
    const QString text = readAll(exportDir + "/build.bat");
    QRegularExpression step("\n%ASN1% %COMMON_ASN1_OPTIONS% ([^\n]*)\n");
    const QString command = step.match(text).captured(1);
    ASSERT_FALSE(command.isEmpty()) << text.toStdString();
    QProcess run;
    run.setWorkingDirectory(exportDir);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(folder + "/java-home/bin/jalvern", QProcess::splitCommand(command));
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    // The archive loop reads <package>/<package>.bat; the package holds the Java sources.
    const QString package = exportDir + "/spec_two";
    EXPECT_TRUE(text.contains("FINDSTR \"\\.java\" ^< spec_two/spec_two.bat`) do ("));
    ASSERT_TRUE(QFileInfo::exists(package + "/spec_two.bat")) << run.readAll().toStdString();
    QStringList sources;
    for (const QFileInfo& file : QDir(package).entryInfoList({"*.java"}, QDir::Files))
        sources << file.absoluteFilePath();
    ASSERT_FALSE(sources.isEmpty());
    QProcess compile;
    compile.setProcessChannelMode(QProcess::MergedChannels);
    compile.start(javac, QStringList{"-cp", javart, "-d", folder + "/classes"} + sources);
    ASSERT_TRUE(compile.waitForFinished(120000));
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();
}

}  // namespace

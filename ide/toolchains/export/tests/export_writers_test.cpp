// The export dispatcher, the generated-file conventions and the small writers: command file,
// batch file, module-definition file and program stubs (compared with files typed from the
// templates).
#include <memory>

#include <QDate>
#include <QTextStream>

#include "ide/settings/setting.h"
#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;
using exportTest::readAll;
using exportTest::writeText;

class WritersTest : public ExportTest {
protected:
    std::unique_ptr<ProjectExportWizard> open(Asn1Project* project) {
        return std::make_unique<ProjectExportWizard>(nullptr, project, false);
    }
    static QString golden(const char* name) { return readAll(QStringLiteral(TESTDATA_DIR "/ide/export/golden/") + name); }
    // The text after the banner's seven lines and the empty line; the banner is checked on the way.
    static QString afterBanner(const QString& text) {
        const QStringList lines = text.split('\n');
        EXPECT_GE(lines.size(), 8);
        for (int i = 0; i < 7 && i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 80) << i;
        EXPECT_EQ(lines.value(7), QString());
        return lines.mid(8).join('\n');
    }
};

TEST_F(WritersTest, TheExportedNameMustNotBeEmpty) {
    auto wizard = open(loadProject("none", "P.qlproj"));
    wizard->form().outLineEdit->clear();
    EXPECT_FALSE(wizard->exportProject());
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].title, QString("Inconsistent Information"));
    EXPECT_EQ(PromptService::asked()[0].text, QString("Specify the exported project name."));
    EXPECT_TRUE(keysOf("PELORIN/Export").isEmpty());  // nothing stored before the name is settled
}

TEST_F(WritersTest, AnExistingFileIsReplacedOnlyWithConsentUnlessChosenInTheSaveDialog) {
    Asn1Project* project = loadProject("none", "P.qlproj");
    auto wizard = open(project);
    const QString path = folder + "/none/P.cmd";
    ASSERT_TRUE(writeText(path, "old"));
    const QString question = QString("The file '%1' already exists. Would you like to overwrite it?").arg(path);

    PromptService::queueAnswer("No");
    EXPECT_FALSE(wizard->exportProject());
    EXPECT_EQ(askedTexts(), QStringList({question}));
    EXPECT_EQ(PromptService::asked()[0].title, QString("File Exists"));
    EXPECT_EQ(readAll(path), QString("old"));

    PromptService::clear();
    PromptService::queueAnswer("Yes");
    EXPECT_TRUE(wizard->exportProject());
    EXPECT_EQ(askedTexts(), QStringList({question}));
    EXPECT_NE(readAll(path), QString("old"));

    // Chosen in the save dialog, which asks its own question: no second one.
    PromptService::clear();
    PromptService::queueAnswer(path);
    PromptService::queueAnswer("Yes");
    wizard->form().outToolButton->click();
    EXPECT_EQ(wizard->form().outLineEdit->text(), path);
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_EQ(PromptService::asked()[0].title, QString("Select Exported Project Name..."));
    EXPECT_EQ(PromptService::asked()[1].text, QString("The file '%1' already exists.\nDo you want to replace it?").arg(path));
    EXPECT_TRUE(wizard->exportProject());
    EXPECT_EQ(PromptService::asked().size(), 2);

    // Typed by hand after another choice in the dialog: the question again.
    const QString other = folder + "/none/other.cmd";
    ASSERT_TRUE(writeText(other, "old"));
    PromptService::clear();
    wizard->form().outLineEdit->setText(other);
    EXPECT_FALSE(wizard->exportProject());  // no answer queued: the default, No
    EXPECT_EQ(askedTexts().size(), 1);
}

TEST_F(WritersTest, TheCommandFileNamesTheAsn1FilesRelativelyAndQuotesBlanks) {
    Asn1Project* project = loadProject("none", "P.qlproj");
    auto wizard = open(project);
    const QString path = folder + "/none/P.cmd";
    EXPECT_TRUE(wizard->exportCommandFile(path, false));
    const QString text = readAll(path);
    // One line: the files, then the option that the encoders and decoders are wanted.
    EXPECT_EQ(text, QString("sub/mod.asn \"spec dir/extra.asn\"  -autoencdec"));
    EXPECT_EQ(services.lines, QStringList({QString("INFO Exported to the Pelorin command file '%1'.").arg(path)}));
    ASSERT_EQ(project->externalDocuments().size(), 1);
    EXPECT_EQ(project->externalDocuments()[0]->filePath().absoluteFilePath(), path);

    // Relative to the command file's folder, wherever it lies.
    QDir().mkpath(folder + "/elsewhere");
    EXPECT_TRUE(wizard->exportCommandFile(folder + "/elsewhere/x.cmd", true));
    EXPECT_TRUE(readAll(folder + "/elsewhere/x.cmd").startsWith("../none/sub/mod.asn \"../none/spec dir/extra.asn\""));

    Asn1Project* c = loadProject("c", "C.qlproj");
    auto cWizard = open(c);
    services.lines.clear();
    EXPECT_TRUE(cWizard->exportCommandFile(folder + "/c/C.cmd", false));
    EXPECT_TRUE(readAll(folder + "/c/C.cmd").startsWith("a.asn Spec-Two.draft.asn"));
    EXPECT_EQ(services.lines,
              QStringList({QString("INFO Exported to the Tessal C command file '%1'.").arg(folder + "/c/C.cmd")}));
}

TEST_F(WritersTest, WritingIntoAMissingFolderReportsAndLeavesNothing) {
    Asn1Project* project = loadProject("none", "P.qlproj");
    auto wizard = open(project);
    const QString missing = folder + "/missing/x.txt";
    EXPECT_FALSE(wizard->writeFile(missing, "abc"));
    ASSERT_EQ(services.lines.size(), 1);
    EXPECT_TRUE(services.lines[0].startsWith(QString("ERROR Failed to create the file '%1': ").arg(missing)))
        << services.lines[0].toStdString();
    EXPECT_GT(services.lines[0].size(), QString("ERROR Failed to create the file '%1': ").arg(missing).size());
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The command-file export reports its own failure, and the wizard still closes.
    services.lines.clear();
    wizard->form().outLineEdit->setText(folder + "/missing/P.cmd");
    EXPECT_TRUE(wizard->exportProject());
    ASSERT_EQ(services.lines.size(), 1);
    EXPECT_TRUE(services.lines[0].startsWith(
        QString("ERROR Export to the command file '%1' failed: ").arg(folder + "/missing/P.cmd")));
    EXPECT_FALSE(QFileInfo::exists(folder + "/missing"));
    EXPECT_FALSE(keysOf("PELORIN/Export").isEmpty());  // the choices were stored first
}

TEST_F(WritersTest, ReplacingInAFile) {
    auto wizard = open(loadProject("none", "P.qlproj"));
    const QString empty = folder + "/empty.txt";
    ASSERT_TRUE(writeText(empty, ""));
    EXPECT_FALSE(wizard->replaceInFile(empty, "a", "b", QString(), Qt::CaseSensitive));
    EXPECT_EQ(services.lines, QStringList({QString("ERROR Failed to read the file '%1': The file is empty.").arg(empty)}));

    const QString file = folder + "/f.txt";
    ASSERT_TRUE(writeText(file, "one X\nkeep X\none X\nother\n"));
    const QDateTime before = QFileInfo(file).lastModified();
    EXPECT_TRUE(wizard->replaceInFile(file, "absent", "b", QString(), Qt::CaseSensitive));
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    EXPECT_EQ(readAll(file), QString("one X\nkeep X\none X\nother\n"));
    // Only on lines with the filter; two identical lines are both replaced.
    EXPECT_TRUE(wizard->replaceInFile(file, "x", "Y", "one", Qt::CaseInsensitive));
    EXPECT_EQ(readAll(file), QString("one Y\nkeep X\none Y\nother\n"));
    EXPECT_TRUE(wizard->replaceInFile(file, "X", "Z", QString(), Qt::CaseSensitive));
    EXPECT_EQ(readAll(file), QString("one Y\nkeep Z\none Y\nother\n"));
    EXPECT_TRUE(wizard->replaceInFile(file, "Y", "W", "nothing", Qt::CaseSensitive));
    EXPECT_EQ(readAll(file), QString("one Y\nkeep Z\none Y\nother\n"));
}

TEST_F(WritersTest, CommentBoxesAndBanners) {
    auto wizard = open(loadProject("none", "P.qlproj"));
    QString box;
    QTextStream out(&box);
    wizard->printCommentBox(out, "0123456789", 1);
    out.flush();
    EXPECT_EQ(box, QString(78, ':') + "\n: 0123456789" + QString(65, ' ') + ":\n" + QString(78, ':') + "\n");
    struct Case {
        int style;
        int width;
        const char* start;
        const char* end;
    } const cases[] = {{0, 80, "/*", "*/"}, {1, 78, ":", ":"}, {2, 80, "# ", " #"}, {3, 80, "  ", "  "}};
    for (const Case& c : cases) {
        QString text;
        QTextStream banner(&text);
        wizard->printBanner(banner, c.style);
        banner.flush();
        const QStringList lines = text.split('\n');
        ASSERT_EQ(lines.size(), 8) << c.style;
        EXPECT_EQ(lines[7], QString());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(lines[i].size(), c.width) << c.style << " " << i;
        EXPECT_TRUE(lines[1].startsWith(QString(c.start) + " ")) << c.style;
        EXPECT_TRUE(lines[1].endsWith(c.end));
        EXPECT_TRUE(lines[1].contains(QString::number(QDate::currentDate().year())));
        EXPECT_EQ(lines[0], lines[2]);
        EXPECT_EQ(lines[0], lines[6]);
        QString longBox;
        QTextStream longOut(&longBox);
        wizard->printCommentBox(longOut, "short", c.style);
        longOut.flush();
        EXPECT_EQ(longBox.split('\n').value(1).size(), c.width) << c.style;
    }
    QString border = "x", prefix = "y", suffix = "z";
    commentStyle(4, border, prefix, suffix);
    EXPECT_EQ(border + prefix + suffix, QString("xyz"));
}

TEST_F(WritersTest, Quoting) {
    EXPECT_EQ(qmakeQuote("C:/Program Files/Vyr"), QString("$$quote(C:/Program Files/Vyr)"));
    EXPECT_EQ(qmakeQuote("a\tb"), QString("a\tb"));
    EXPECT_EQ(qmakePathList({"a", "b c"}), QString("a $$quote(b c) "));
    EXPECT_EQ(qmakePathList({}), QString());
    EXPECT_EQ(quotePath("a b", false), QString("\"a b\""));
    EXPECT_EQ(quotePath("a b", true), QString("\\\"a b\\\""));
    EXPECT_EQ(quotePath("ab", true), QString("ab"));
    EXPECT_EQ(unquote("\"a b\""), QString("a b"));
    EXPECT_EQ(unquote("\""), QString());
    EXPECT_EQ(unquote("\"a"), QString("\"a"));
}

TEST_F(WritersTest, BatchAndModuleDefinitionFiles) {
    for (const char* dir : {"c", "cpp"}) {
        const bool c = QString(dir) == "c";
        auto wizard = open(loadProject(dir, c ? "C.qlproj" : "Cpp.qlproj"));
        ProjectExportInfo info;
        info.targetName = "mylib";
        info.defFilePath = folder + "/" + dir + "/mylib.def";
        info.productPath = "/opt/Vyr Harvelt/tessal";
        info.compilerSubPath = c ? "/bin/tessalc.exe" : "/bin/tessalcpp.exe";
        info.batchFilePath = folder + "/" + dir + "/run.bat";
        EXPECT_TRUE(wizard->createDefFile(info));
        EXPECT_EQ(readAll(info.defFilePath), c ? QString("LIBRARY mylib\nEXPORTS\n\tvyrGetHeader\n")
                                               : QString("LIBRARY mylib\nEXPORTS\n\n"));
        EXPECT_TRUE(wizard->createBatchFile(info));
        EXPECT_EQ(readAll(info.batchFilePath),
                  QString("\"/opt/Vyr Harvelt/tessal%1\" %*\n").arg(info.compilerSubPath));
    }
}

TEST_F(WritersTest, ProgramStubsFollowTheTemplates) {
    Asn1Project* c = loadProject("c", "C.qlproj");
    auto cWizard = open(c);
    ProjectExportInfo info;
    info.mainStubPath = folder + "/stub.c";
    info.asn1Files = QStringList({folder + "/c/a.asn", folder + "/c/my-module.spec.asn"});

    // A DLL: the banner, an empty line and DllMain, whatever the tool chain.
    info.isExecutable = false;
    info.generatedHeaders = QStringList({"a.h"});
    ASSERT_TRUE(cWizard->createMainStub(info));
    EXPECT_EQ(afterBanner(readAll(info.mainStubPath)), golden("dllmain_stub.txt"));

    info.isExecutable = true;
    info.generatedHeaders = QStringList({"a.h", "sub/b.h"});
    auto* table = new CheckedLineSetting("externCheckBox", true, "MyTable", false);
    c->compilerSettings().append(table);
    ASSERT_TRUE(cWizard->createMainStub(info));
    EXPECT_EQ(afterBanner(readAll(info.mainStubPath)), golden("c_main_stub.txt"));

    // Checked with an empty field: the name comes from the last ASN.1 file.
    table->onValueChanged(QVariant::fromValue(BoolString(true, QString())));
    ASSERT_TRUE(cWizard->createMainStub(info));
    EXPECT_TRUE(readAll(info.mainStubPath).contains("vyrinit(world, my_module)"));

    Asn1Project* cpp = loadProject("cpp", "Cpp.qlproj");
    cpp->compilerSettings().append(new CheckedLineSetting("cppExternCheckBox", false, "Ignored", false));
    auto cppWizard = open(cpp);
    info.generatedHeaders.clear();
    info.mainStubPath = folder + "/stub.cpp";
    ASSERT_TRUE(cppWizard->createMainStub(info));
    const QString cppText = afterBanner(readAll(info.mainStubPath));
    EXPECT_EQ(cppText, golden("cpp_main_stub.txt"));
    EXPECT_EQ(cppText.count('\n'), 112);
}

TEST_F(WritersTest, ATypeWhoseWriterIsMissingSaysSoAndWritesNothing) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project);
    wizard->form().tptNmakeRadioButton->click();
    EXPECT_TRUE(wizard->exportProject());
    EXPECT_EQ(askedTexts(), QStringList({"You cannot export the project to Microsoft Nmake makefile as this feature "
                                         "is not yet available."}));
    EXPECT_EQ(PromptService::asked()[0].title, QString("Not Implemented"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/c/makefile"));
    EXPECT_TRUE(services.lines.isEmpty());
}

}  // namespace

// Opening a project file: the reader chosen by suffix and first line, the product hint, the
// messages of each failure, and the check of the generated files after opening.
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/product_table.h"

namespace {

class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages << QPair<int, QString>(severity, text); }
    QStringList texts(int severity) const {
        QStringList list;
        for (const auto& message : messages)
            if (message.first == severity)
                list << message.second;
        return list;
    }
    QList<QPair<int, QString>> messages;
};

class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
        MainWindowServices::install(&captured);
        PromptService::setScripted(true);
        PromptService::clear();
    }
    void TearDown() override { MainWindowServices::install(nullptr); }

    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = folder + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QString folder;
    CapturedMessages captured;
};

const QByteArray kSmallProject = "<VyrGuiProject ProductType=\"0\">\n"
                                 "    <UserFiles><File name=\"n.txt\"/></UserFiles>\n"
                                 "</VyrGuiProject>\n";

TEST_F(OpeningTest, SuffixAndFirstLineChooseTheReader) {
    struct Case {
        const char* name;
        QByteArray content;
        QString hintIn;
        bool ok;
        // The error texts posted, "%1" standing for the path.
        QStringList errors;
        int userFiles;
    };
    const QString unknown = "Error reading the project file '%1'.";
    const QString invalid = "Invalid VYR command file '%1': no ASN.1 files and options are found.";
    const QList<Case> cases = {
        {"plain.qlproj", kSmallProject, "", true, {}, 1},
        // Declaration and an empty line: the third line counts, and the reader still gets the
        // declaration's first byte (a reader missing it fails to parse).
        {"decl.qlproj", "<?xml version=\"1.0\"?>\n\n" + kSmallProject, "", true, {}, 1},
        {"blanks.qlproj", "   \n\t\n" + kSmallProject, "", true, {}, 1},
        // A comment on the first significant line hides the marker: not read.
        {"comment.qlproj", "<?xml version=\"1.0\"?>\n<!-- VyrGui -->\n" + kSmallProject, "x", false, {unknown}, 0},
        {"other.qlproj", "<Other/>\n", "", false, {unknown}, 0},
        // The marker is there but the reader refuses the file: its reason follows the words.
        {"root.qlproj", "<VyrGuiProjectX/>\n", "", false, {"Error reading the project file '%1' (unknown format)."}, 0},
        {"broken.qlproj", "<VyrGuiProject>\n", "", false,
         {"Error reading the project file '%1' (line 2, column 1: unexpected end of file)."}, 0},
        // The third line is taken whatever it holds, even a second declaration.
        {"third.qlproj", "\n\n<?xml version=\"1.0\"?>\n" + kSmallProject, "", false, {unknown}, 0},
        {"neither.vyrguiprj", "just text\n", "hint", false,
         {"Error reading the Vyr Pelorin project file '%1' (unknown format)."}, 0},
        // The section format needs its "[END]" line.
        {"old.vyrguiprj", "Vyr Tessal for C project file 1.0\n", "", false, {unknown}, 0},
        {"tool.vyrguiprj", "<?xml version=\"1.0\"?>\n<IA1Project/>\n", "", true, {}, 0},
        {"java.vyrgujprj", "Vyr Tessal for Java project file\n", "", false, {unknown}, 0},
        {"java2.vyrgujprj", "something else\n", "", false, {unknown}, 0},
        {"pel.vyrplguiprj", "Vyr Pelorin project file\n", "", false, {unknown}, 0},
        {"end.vyrplguiprj", "Vyr Pelorin project file\n[END]\n", "", true, {}, 0},
        // The suffix test is case-sensitive: a capital suffix is a command file.
        {"CAPS.QLPROJ", kSmallProject, QString(productName(ProductC)) + "_verified", false, {invalid, unknown}, 0},
        // An import that gives nothing but no failure still opens (and says so).
        {"cmd.txt", "-ber a.asn\n", QString(productName(ProductNone)) + "_verified", true, {invalid}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captured.messages.clear();
        const QString path = writeFile(c.name, c.content);
        Asn1Project project(nullptr, QString(), 1);
        QString hint = c.hintIn;
        EXPECT_EQ(project.load(path, hint), c.ok);
        QStringList expected;
        for (const QString& text : c.errors)
            expected << (text.contains("%1") ? text.arg(path) : text);
        EXPECT_EQ(captured.texts(3), expected);
        EXPECT_EQ(project.userFiles().size(), c.userFiles);
        EXPECT_EQ(hint, c.ok ? QString(productName(project.productType())) + "_verified" : QString());
        if (QString(c.name) == "tool.vyrguiprj") {
            EXPECT_EQ(project.productType(), ProductC);
        }
        EXPECT_TRUE(PromptService::asked().isEmpty());
    }
}

TEST_F(OpeningTest, FailuresBeforeReading) {
    Asn1Project project(nullptr, QString(), 1);
    QString hint = "kept";
    const QString missing = folder + "/missing.qlproj";
    EXPECT_FALSE(project.load(missing, hint));
    EXPECT_EQ(captured.texts(3), QStringList{"Failed to open the project file '" + missing + "'."});
    EXPECT_EQ(hint, "kept");
}

TEST_F(OpeningTest, ProjectFileReadWithItsTypeAndName) {
    const QString path = folder + "/a.b.qlproj";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/basic.qlproj"), path));
    Asn1Project project(nullptr, QString(), 0);
    QString hint;
    ASSERT_TRUE(project.load(path, hint));
    EXPECT_EQ(project.productType(), ProductC);
    EXPECT_EQ(hint, QString(productName(ProductC)) + "_verified");
    EXPECT_EQ(project.projectName(), "a.b");
    EXPECT_EQ(project.folder(), folder);
    EXPECT_EQ(project.asn1Files().size(), 2);
    EXPECT_EQ(project.encodingFiles().size(), 2);
    EXPECT_TRUE(captured.messages.isEmpty());
}

TEST_F(OpeningTest, CommandFileAsksForTheProjectType) {
    const QString path = writeFile("build.cmd", "-ber a.asn\n");
    struct Case {
        const char* answer;
        QString reason;
    };
    const QList<Case> cases = {
        {"Cancel", "Error reading the project file Opening of the command line file '" + path +
                       "' was canceled by the user."},
        {productName(ProductC), "Error reading the project file '" + path + "'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        captured.messages.clear();
        PromptService::clear();
        PromptService::queueAnswer(c.answer);
        Asn1Project project(nullptr, QString(), 1);
        QString hint = QString(productName(ProductC));  // a name alone does not settle the type
        EXPECT_FALSE(project.load(path, hint));
        EXPECT_EQ(PromptService::asked().size(), 1);
        const QStringList errors = captured.texts(3);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.last(), c.reason);
        EXPECT_TRUE(hint.isEmpty());
    }
}

// A project file listing `count` generated files, of which `present` exist on disk.
QString generatedProject(const QString& folder, int count, int present) {
    QByteArray xml = "<VyrGuiProject ProductType=\"1\">\n<GeneratedFiles>\n";
    for (int i = 0; i < count; ++i) {
        const QString name = QString("out/g%1.c").arg(i);
        xml += "<File name=\"" + name.toUtf8() + "\"/>\n";
        if (i < present) {
            QDir().mkpath(folder + "/out");
            QFile file(folder + "/" + name);
            file.open(QIODevice::WriteOnly);
        }
    }
    xml += "</GeneratedFiles>\n</VyrGuiProject>\n";
    const QString path = folder + "/gen.qlproj";
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(xml);
    return path;
}

TEST_F(OpeningTest, CheckingTheGeneratedFiles) {
    const QString advice =
        "Recompile the project using the \"Compile\" context menu item or clear the generated files list using the "
        "\"Clear\" context menu item for the \"Generated Files\" project folder.";
    struct Case {
        int count;
        int present;
        int missingLines;
        QString countLine;
        QList<int> progress;
    };
    const QList<Case> cases = {
        {11, 0, 10, "Failed to find 1 other generated file(s).", {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90}},
        {2, 2, 0, "", {0, 50}},
        {2, 1, 1, "", {0, 50}},
        {10, 0, 10, "", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count * 100 + c.present);
        captured.messages.clear();
        QDir(folder + "/out").removeRecursively();
        const QString path = generatedProject(folder, c.count, c.present);
        Asn1Project project(nullptr, QString(), 1);
        QString hint;
        ASSERT_TRUE(project.load(path, hint));
        QSignalSpy started(&project, &Asn1Project::generatedFilesUpdateStarted);
        QSignalSpy progress(&project, &Asn1Project::generatedFilesUpdateProgress);
        QSignalSpy added(&project, &Asn1Project::projectItemAdded);
        QSignalSpy done(&project, &Asn1Project::generatedFilesUpdateDone);
        project.checkGeneratedFiles();
        QList<int> values;
        for (const auto& args : progress)
            values << args.at(0).toInt();
        EXPECT_EQ(values, c.progress);
        EXPECT_EQ(started.size(), 1);
        EXPECT_EQ(added.size(), c.count);
        EXPECT_EQ(done.size(), 1);
        QStringList expected;
        for (int i = c.present; i < c.present + c.missingLines; ++i)
            expected << "Failed to find the '" + folder + QString("/out/g%1.c' file.").arg(i);
        if (!c.countLine.isEmpty())
            expected << c.countLine;
        if (c.missingLines > 0)
            expected << advice;
        EXPECT_EQ(captured.texts(2), expected);
    }
    // No generated file: no signal at all.
    Asn1Project empty(nullptr, QString(), 1);
    QSignalSpy started(&empty, &Asn1Project::generatedFilesUpdateStarted);
    empty.checkGeneratedFiles();
    EXPECT_EQ(started.size(), 0);
}

}  // namespace

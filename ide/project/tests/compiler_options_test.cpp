// The option texts of the two compilers: what the project's files and settings put on the
// command line, in which order and spelling, for a compile and for an exported command file.
#include <memory>

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/product_table.h"

namespace {

// Options as the settings spell them, whatever the installed tool chains would make of them.
class SameSpelling : public OptionVersionAdapter {
public:
    SameSpelling() { install(this); }
    ~SameSpelling() override { install(nullptr); }
    QString adaptOptionToProductVersion(const QString& option, ProductType) const override { return option; }
};

class CompilerOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder();
    }
    void TearDown() override { application.reset(); }

    std::unique_ptr<Asn1Project> project(int type, const QStringList& files = {}) {
        auto made = std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", type);
        for (const QString& file : files)
            made->addProjectItem(new Asn1File(made.get(), file), true, false);
        return made;
    }
    static Setting* option(const QString& text) { return new CheckedSetting(text, 25, true, false, 0); }
    // The tool chain's installed version in the settings store.
    void install(ProductType type, const QString& version, const QString& path = QString()) {
        QSettings* store = QuilletApplication::settings();
        store->beginWriteArray(productSettingsArray(type));
        store->setArrayIndex(0);
        store->setValue("Path", path.isEmpty() ? folder + "/chain" : path);
        store->setValue("DetectedVersion", version);
        store->setValue("IsDefault", true);
        store->endArray();
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    SameSpelling spelling;
    QString folder;
};

TEST_F(CompilerOptionsTest, EmbeddedCompilerTexts) {
    struct Case {
        const char* what;
        int type;
        QStringList settings;
        const char* expected; // with %1 for the test folder
    };
    const QList<Case> cases = {
        {"nothing", 0, {}, " -autoencdec  -messageFormat msvc"},
        {"the relaxed-mode switch goes first, then two blanks",
         0,
         {"-ber", "-noRelaxedMode"},
         "-noRelaxedMode  %1/a.asn -ber  -autoencdec  -messageFormat msvc"},
        {"compared without letter case",
         0,
         {"-NORELAXEDMODE"},
         "-NORELAXEDMODE  %1/a.asn  -autoencdec  -messageFormat msvc"},
        {"product 0's default options are never written",
         0,
         {"-relaySafe", "-relaxedMode", "-RelaySafe"},
         "%1/a.asn -RelaySafe  -autoencdec  -messageFormat msvc"},
        {"both together drop -autoencdec",
         0,
         {"-noConstraints", "-noPdusForOpenTypes"},
         "%1/a.asn -noConstraints -noPdusForOpenTypes  -messageFormat msvc"},
        {"one alone does not",
         0,
         {"-noConstraints"},
         "%1/a.asn -noConstraints  -autoencdec  -messageFormat msvc"},
        {"the other alone does not",
         0,
         {"-noPdusForOpenTypes"},
         "%1/a.asn -noPdusForOpenTypes  -autoencdec  -messageFormat msvc"},
        {"C# compiles from the roots", 4, {}, " -root  -autoencdec  -messageFormat msvc"},
    };
    for (const Case& c : cases) {
        auto p = project(c.type, c.settings.isEmpty() ? QStringList() : QStringList{folder + "/a.asn"});
        for (const QString& text : c.settings)
            p->settings().append(option(text));
        EXPECT_EQ(p->embeddedCompilerOptions(false, false, QString()), QString(c.expected).arg(folder))
            << c.what;
    }
}

TEST_F(CompilerOptionsTest, PathsAreQuotedWhenTheyHoldBlanks) {
    auto p = project(0, {folder + "/my specs/a.asn", folder + "/b.asn"});
    p->settings().append(new LineSelectSetting("defaultsLineEdit", folder + "/def file", "", 23));
    EXPECT_EQ(p->embeddedCompilerOptions(false, false, QString()),
              QString("\"%1/def file\" \"%1/my specs/a.asn\" %1/b.asn  -autoencdec  -messageFormat msvc")
                  .arg(folder));
    EXPECT_EQ(Asn1Project::quoteIfNeeded("a\tb"), QString("\"a\tb\""));
    EXPECT_EQ(Asn1Project::quoteIfNeeded("plain.asn"), QString("plain.asn"));

    // With the outline the prefix comes last.
    p->prepareOutlinePrefix();
    const QString text = p->embeddedCompilerOptions(true, false, QString());
    EXPECT_TRUE(text.endsWith(" -messageFormat msvc  -zoutlinePrefix " +
                              Asn1Project::quoteIfNeeded(p->outlinePrefix())))
        << text.toStdString();
    EXPECT_TRUE(p->outlinePrefix().endsWith("/P"));
}

TEST_F(CompilerOptionsTest, CommandFilesHoldRelativeForwardSlashPaths) {
    QDir().mkpath(folder + "/out");
    auto p = project(0, {folder + "/specs/a.asn", folder + "/specs/deep/b c.asn"});
    p->settings().append(new LineSelectSetting("errorFileLineEdit", "logs/err file.txt", "", 16));
    // The embedded compiler's error file keeps its stored path; no message format.
    EXPECT_EQ(
        p->embeddedCompilerOptions(false, true, folder + "/out"),
        QString("../specs/a.asn \"../specs/deep/b c.asn\"  -autoencdec  -errorFile \"logs/err file.txt\""));

    // The tool chain's compiler makes the error file relative as well.
    auto c = project(1, {folder + "/specs/a.asn"});
    c->settings().append(new LineSelectSetting("errorFileLineEdit", folder + "/logs/err.txt", "", 16));
    EXPECT_EQ(c->externalCompilerOptions(true, folder + "/out"),
              QString("../specs/a.asn  -errorFile ../logs/err.txt"));
    // An empty base folder means the working directory (the project's folder here).
    EXPECT_EQ(c->externalCompilerOptions(true, QString()), QString("specs/a.asn  -errorFile logs/err.txt"));
}

TEST_F(CompilerOptionsTest, APathHoldingADoubleQuoteIsRefused) {
    const QStringList paths = {folder + "/a\"b.asn", folder + "/x\" -y\"/a.asn"};
    for (const QString& path : paths) {
        auto p = project(0, {folder + "/fine.asn", path});
        QString refusal;
        EXPECT_EQ(p->embeddedCompilerOptions(false, false, QString(), &refusal), QString())
            << path.toStdString();
        EXPECT_TRUE(refusal.contains(path)) << refusal.toStdString();
        refusal.clear();
        auto c = project(1, {path});
        EXPECT_EQ(c->externalCompilerOptions(false, QString(), &refusal), QString());
        EXPECT_FALSE(refusal.isEmpty());
    }
    // A fine path has no refusal.
    QString refusal;
    auto p = project(0, {folder + "/fine.asn"});
    EXPECT_FALSE(p->embeddedCompilerOptions(false, false, QString(), &refusal).isEmpty());
    EXPECT_TRUE(refusal.isEmpty());
}

TEST_F(CompilerOptionsTest, InstalledCompilerTexts) {
    // The C tool chain's default options are left out by their key; settings, then the
    // compiler settings; the embedded compiler's extra options never.
    install(ProductC, "4.0");
    auto c = project(1, {folder + "/a.asn"});
    c->settings() << option("-ber") << option("-noRelaySafe") << option("-noRelaxedMode");
    c->compilerSettings() << option("-commandLine")
                          << new CheckedLineSetting("moreSRNLOptionsLineEdit", true, "-x", false)
                          << option("-json");
    // The C compiler knows -noRelaxedMode from 8.7.0 on; -json has no minimum version.
    EXPECT_EQ(c->externalCompilerOptions(false, QString()), QString("%1/a.asn -ber -json").arg(folder));
    install(ProductC, "10.1");
    // The installed compiler knows -noSampleCode now; the relaxed-mode switch stays in its place.
    EXPECT_EQ(c->externalCompilerOptions(false, QString()),
              QString("%1/a.asn -noSampleCode -ber -noRelaxedMode -json").arg(folder));
    // Never in a command file.
    EXPECT_EQ(c->externalCompilerOptions(true, folder), QString("a.asn -ber -noRelaxedMode -json"));
}

TEST_F(CompilerOptionsTest, CompatOptionsFollowTheInstalledVersion) {
    for (const auto& [version, written] :
         QList<QPair<QString, bool>>{{"5.0.0", false}, {"5.0.1", true}, {"4.9", false}}) {
        install(ProductC, version);
        auto c = project(1);
        c->compilerSettings() << option("-compat v5.0.0");
        EXPECT_EQ(c->externalCompilerOptions(true, QString()),
                  written ? QString("-compat v5.0.0") : QString())
            << version.toStdString();
    }
}

TEST_F(CompilerOptionsTest, CsharpHomeForTheInstalledCompiler) {
    EXPECT_TRUE(project(4)->externalCompilerEnvironment().isEmpty());
    install(ProductCsharp, "4.0.0", "/opt/cs chain");
    EXPECT_EQ(project(4)->externalCompilerEnvironment(), QStringList({"VYR_CSHARP_HOME", "/opt/cs chain"}));
    install(ProductC, "10.1", "/opt/c");
    EXPECT_TRUE(project(1)->externalCompilerEnvironment().isEmpty());
}

} // namespace

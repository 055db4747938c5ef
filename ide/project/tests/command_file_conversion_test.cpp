// A command file of older spellings opened as a project of the C tool chain: every option lands
// in the setting it stands for today, in the list its command record names, with the messages
// of the conversion in the diagnostic pane, and the product's defaults complete the project.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/product_table.h"

namespace {

class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages << qMakePair(severity, text); }
    std::string texts(int severity) const {
        QStringList list;
        for (const auto& message : messages)
            if (message.first == severity) list << message.second;
        return list.join("\n").toStdString();
    }
    QList<QPair<int, QString>> messages;
};

class CommandFileConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder() + "/settings4";
        QDir().mkpath(folder);
        for (const char* name : {"legacy.cmd", "legacy.asn", "javaonly.cmd"})
            QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/settings4/") + name, folder + "/" + name);
        MainWindowServices::install(&captured);
        PromptService::setScripted(true);
        PromptService::clear();
        dialog.reset(new ProjectSettingsDialog(nullptr));
    }
    void TearDown() override {
        dialog.reset();
        MainWindowServices::install(nullptr);
    }

    QString folder;
    CapturedMessages captured;
    std::unique_ptr<ProjectSettingsDialog> dialog;
};

TEST_F(CommandFileConversionTest, OlderSpellingsBecomeTodaysSettingsOfACProject) {
    Asn1Project project(nullptr, QString(), ProductNone);
    QString hint = QString(productName(ProductC)) + "_verified";
    ASSERT_TRUE(project.load(folder + "/legacy.cmd", hint));
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(project.productType(), ProductC);
    EXPECT_EQ(project.projectFilePath(), folder + "/legacy.qlproj");

    EXPECT_EQ(captured.texts(3), "");
    EXPECT_EQ(captured.texts(2),
              "The compiler option \"-2002\" is equivalent to \"-1997\" and \"-2008\", so either one may be used on "
              "the compiler command line and in project settings.\n"
              "The compiler option \"-messageFormat emacs\" was discarded because the message format \"msvc\" is "
              "enforced by Quillet.\n"
              "The \"-xyzzy\" option is unknown or ambiguous. It has been added to \"Additional options\".\n"
              "The \"-wtest\" option is deprecated. It has been added to \"Additional options\".");

    // The environment's list: the relaxed decoding flag, the 2008 syntax, the message numbers and
    // the invalid values; "-messageFormat" gives none.
    for (const char* name : {"VYR_RELAXED", "-2008", "-suppress", "-allowBadValues"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(project.findSetting(name), nullptr);
        EXPECT_TRUE(project.settings().contains(project.findSetting(name)));
    }
    EXPECT_EQ(project.findSetting("-suppress")->value().value<BoolString>(), BoolString(true, "0123"));
    EXPECT_EQ(project.findSetting("-warningMessages"), nullptr);
    // The tool chain's list: the compatibility version in three parts, the output folder and
    // prefix, and one free-text line holding both options that nothing else took.
    Setting* version = project.findSetting("versionCheckBox");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(project.compilerSettings().contains(version));
    EXPECT_EQ(version->value().value<BoolString>(), BoolString(true, "v5.1.0"));
    Setting* output = project.findSetting("outputDirLineEdit");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->value().value<StrStrPair>(), StrStrPair(folder + "/gen", "abc"));
    Setting* freeText = project.findSetting("moreLangCompilerOptionsLineEdit");
    ASSERT_NE(freeText, nullptr);
    EXPECT_TRUE(project.compilerSettings().contains(freeText));
    EXPECT_EQ(freeText->value().toString().simplified().toStdString(), "-xyzzy -wtest");
    ASSERT_EQ(project.asn1Files().size(), 1);
    EXPECT_EQ(project.asn1Files().at(0)->filePath().fileName(), "legacy.asn");

    // The defaults of a C project that the file lacked were added: the run-time choice of the
    // installed version (none here: the time-optimized one) and the default encoding rules.
    EXPECT_NE(project.findSetting("toedRadioButton"), nullptr);
    EXPECT_NE(project.hasEncodingRules(), 0);
    // No setting twice.
    QStringList seen;
    for (const SettingsList* list : {&project.settings(), &project.compilerSettings()})
        for (const Setting* s : *list) {
            EXPECT_FALSE(seen.contains(s->name())) << s->name().toStdString();
            seen << s->name();
        }
}

TEST_F(CommandFileConversionTest, AJavaOptionStopsTheImportOfACProject) {
    Asn1Project project(nullptr, QString(), ProductNone);
    const QString path = folder + "/javaonly.cmd";
    QString hint = QString(productName(ProductC)) + "_verified";
    EXPECT_FALSE(project.load(path, hint));
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(hint, "");
    // The option stops the words: the ASN.1 file after it is not looked at.
    EXPECT_TRUE(project.asn1Files().isEmpty());
    EXPECT_EQ(captured.texts(3),
              ("Stop on Tessal Java option \"-microedition\" when opening '" + path +
               "' as an Tessal C command file.\n"
               "The VYR command file '" + path +
               "' includes options that are not suitable for the selected project type.\n"
               "Error reading the project file '" + path + "'.")
                  .toStdString());
}

TEST_F(CommandFileConversionTest, CompletingAnImportAddsOnlyTheDefaultsItLacks) {
    QStringList alternatives;
    QString toed = "toedRadioButton";
    ASSERT_TRUE(dialog->getAlternativeSettings(dialog->findSetting(toed), &alternatives));
    ASSERT_TRUE(alternatives.contains("soedRadioButton"));
    struct Case {
        const char* own;     // a setting the import brought
        bool toedAdded;      // the default run-time choice is added
        bool rulesAdded;     // the default encoding rules are added
    };
    const QList<Case> cases = {
        {"", true, true},
        // Another choice of the run-time group: the default choice stays out.
        {"soedRadioButton", false, true},
        // A rule of its own: no default rules.
        {"-per", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        Asn1Project project(nullptr, folder + "/p.qlproj", ProductC);
        if (*c.own) {
            QString name = c.own;
            Setting* prototype = dialog->findSetting(name);
            ASSERT_NE(prototype, nullptr);
            (prototype->name().startsWith('-') ? project.settings() : project.compilerSettings())
                << prototype->clone(QVariant(true));
        }
        project.completeSettings();
        EXPECT_EQ(project.findSetting("toedRadioButton") != nullptr, c.toedAdded);
        EXPECT_EQ(project.findSetting("-ber") != nullptr, c.rulesAdded);
        EXPECT_NE(project.hasEncodingRules(), 0);
    }
}

}  // namespace

TEST_F(CommandFileConversionTest, ACommandFileWithoutFilesAndOptionsIsInvalid) {
    // The run-time defaults the opening adds before reading do not count as the file's options.
    const QString path = folder + "/empty.cmd";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("  \n\n");
    file.close();
    Asn1Project project(nullptr, QString(), ProductNone);
    QString hint = QString(productName(ProductC)) + "_verified";
    EXPECT_FALSE(project.load(path, hint));
    EXPECT_NE(captured.texts(3).find("Invalid VYR command file '" + path.toStdString() +
                                     "': no ASN.1 files and options are found."),
              std::string::npos)
        << captured.texts(3);
    EXPECT_EQ(captured.texts(3).find("not suitable"), std::string::npos) << captured.texts(3);
}

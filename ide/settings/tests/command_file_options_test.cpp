// The conversion of one command-file option into a project setting: the rewrites of older
// spellings, options of other products, the free-text options and the messages of each case.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/settings/command_file_options.h"
#include "ide/settings/setting_values.h"
#include "ide/settings/tests/dialog_app_fixture.h"
#include "ide/settings/tests/settings_test_support.h"

namespace {

class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages << qMakePair(severity, text); }
    QStringList texts(int severity) const {
        QStringList list;
        for (const auto& message : messages)
            if (message.first == severity) list << message.second;
        return list;
    }
    QList<QPair<int, QString>> messages;
};

class CommandFileOptionTest : public DialogAppTest {
protected:
    void SetUp() override {
        DialogAppTest::SetUp();
        if (IsSkipped()) return;
        MainWindowServices::install(&captured);
    }
    void TearDown() override {
        MainWindowServices::install(nullptr);
        DialogAppTest::TearDown();
    }
    CapturedMessages captured;
};

// The text a setting holds: the content of a line or text setting, else its option text.
QString contentOf(const Setting& setting) {
    const QVariant value = setting.value();
    if (value.canConvert<BoolString>() && value.userType() == qMetaTypeId<BoolString>())
        return value.value<BoolString>().second;
    if (value.userType() == QMetaType::QString) return value.toString();
    return setting.text().trimmed();
}

// One conversion and what it must give.
struct OptionCase {
    ProductType product;
    QString text;
    bool withTakes;      // the caller asks whether the next word was used
    int mask;            // the product mask passed in; -1: none
    QString name;        // the new setting's name; empty: no setting
    QString value;       // its text; null: not compared
    bool ignored;
    bool takes;          // only compared when withTakes
    bool compiler;       // the record sends the setting to the compiler-settings list
    QStringList warnings;
    QStringList errors;
    int maskAfter;       // compared when a mask is passed
};

TEST_F(CommandFileOptionTest, EdgeCasesOfTheConversion) {
    QDir().mkpath(folder + "/p");
    const QString file = folder + "/p/options.cmd";
    const QString unknown = "The \"%1\" option is unknown or ambiguous. It has been added to \"Additional options\".";
    const QString equivalent = "The compiler option \"-2002\" is equivalent to \"-1997\" and \"-2008\", so either one "
                               "may be used on the compiler command line and in project settings.";
    const QString msvc = "The compiler option \"-messageFormat msvc\" was discarded because it is always enforced by "
                         "the Quillet.";
    const QString emacs = "The compiler option \"-messageFormat emacs\" was discarded because the message format "
                          "\"msvc\" is enforced by Quillet.";
    const QString stop = "Stop on Tessal Java option \"-microedition\" when opening '" + file +
                         "' as an Tessal C command file.";
    const QString ignoredInPelorin = "The Tessal C option \"-helperapi\" is ignored when opening '" +
                                     file + "' as an Pelorin command file.";
    // Shorter than the C table's abbreviation of "-relaxedMode", but not than the other products'.
    const QString stopOnRelax = "Stop on Pelorin or Tessal C++ or Tessal Java or Tessal C# option \"-relax\" when "
                                "opening '" + file + "' as an Tessal C command file.";
    // C# tells "-namespace" from "-namesForVB" by more letters; C++ knows only "-namespace".
    const QString stopOnNames = "Stop on Tessal C++ option \"-names other\" when opening '" + file +
                                "' as an Tessal C# command file.";
    const QString stopOnWtest = "Stop on Tessal C or Tessal Java option \"-wtest\" when opening '" + file +
                                "' as an Tessal C++ command file.";
    const QString deprecated = "The \"-wtest\" option is deprecated. It has been added to \"Additional options\".";
    const QList<OptionCase> cases = {
        // Older spellings of the relaxed decoding flag; "-relax" is shorter than both.
        {ProductC, "-RelaxPer", true, -1, "VYR_RELAXED", {}, false, false, false, {}, {}, 0},
        {ProductC, "-relaxb", true, -1, "VYR_RELAXED", {}, false, false, false, {}, {}, 0},
        {ProductC, "-relax", true, -1, "", {}, false, false, false, {}, {stopOnRelax}, 0},
        // "-autoEncDec" is the run-time flag only for the environment alone.
        {ProductNone, "-autoEncDec", true, -1, "AUTOMATIC_ENCDEC", {}, false, false, false, {}, {}, 0},
        {ProductC, "-autoEncDec", true, -1, "compilerAutoEncDecCheckBox", {}, false, false, true, {}, {}, 0},
        {ProductC, "-allow badValues", true, -1, "-allowBadValues", {}, false, true, false, {}, {}, 0},
        {ProductC, "-allow universalTags", true, -1, "-allow universalTags", {}, false, true, false, {}, {}, 0},
        // A message number: its severity and group letters dropped; a longer argument nothing.
        {ProductC, "-suppress A0123W", true, -1, "-suppress", "0123", false, true, false, {}, {}, 0},
        {ProductC, "-ignoreError 1234567", true, -1, "", {}, false, false, false, {}, {}, 0},
        {ProductCsharp, "-names schemaCase", true, -1, "csNamesSchemaCaseRadioButton", {}, false, true, true, {}, {}, 0},
        {ProductCsharp, "-names other", true, -1, "", {}, false, true, false, {}, {stopOnNames}, 0},
        {ProductCsharp, "-debug 3", true, -1, "csDebugCheckBox", "-debug 3", false, true, true, {}, {}, 0},
        {ProductJava, "-debug 1", true, -1, "jDebugRadioButton", {}, false, true, true, {}, {}, 0},
        {ProductC, "-2002", true, -1, "-2008", {}, false, false, false, {equivalent}, {}, 0},
        {ProductC, "-messageFormat msvc", true, -1, "", {}, true, true, false, {msvc}, {}, 0},
        {ProductC, "-messageFormat emacs", true, -1, "", {}, true, true, false, {emacs}, {}, 0},
        // A known compatibility version in three parts; another text to the compatibility flags.
        {ProductC, "-compat v5.1", true, -1, "versionCheckBox", "v5.1.0", false, true, true, {}, {}, 0},
        {ProductC, "-compat 5.1", true, -1, "moreTextEdit", "-compat 5.1", false, true, true, {}, {}, 0},
        {ProductJava, "-compat 5.1", true, -1, "moreLangCompilerOptionsLineEdit", "-compat 5.1", false, true, true, {},
         {}, 0},
        // No entry of that name in the project's folder: a folder and a file prefix.
        {ProductC, "-output gen/abc", true, -1, "outputDirLineEdit", {}, false, true, true, {}, {}, 0},
        // An option of another product stops the import; with a mask it only narrows the mask.
        {ProductC, "-microedition", true, -1, "", {}, false, false, false, {}, {stop}, 0},
        {ProductC, "-microedition", true, 0x1f, "", {}, false, false, false, {}, {}, 1 << ProductJava},
        {ProductNone, "-helperapi", true, -1, "", {}, false, false, false, {ignoredInPelorin}, {}, 0},
        // "-wtest": deprecated in C, dropped silently in C++ and C#.
        {ProductC, "-wtest", true, -1, "moreLangCompilerOptionsLineEdit", "-wtest", false, false, true, {deprecated}, {},
         0},
        {ProductCpp, "-zzz -wtest", true, -1, "", {}, false, false, false, {}, {}, 0},
        {ProductCsharp, "-zzz -wtest", true, -1, "", {}, false, false, false, {}, {}, 0},
        // "-wtest" itself is a C and Java option: it stops the import of a C++ project.
        {ProductCpp, "-wtest", true, -1, "", {}, false, false, false, {}, {stopOnWtest}, 0},
        // The environment alone keeps an unknown option in its additional options.
        {ProductNone, "-xyz", true, -1, "Additional Options", "-xyz", false, false, false, {unknown.arg("-xyz")}, {}, 0},
    };
    QList<CommandInfo> all;
    dialog->commandTableFor(ProductTypeCount, all);
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(QString("%1 in product %2").arg(c.text).arg(int(c.product)).toStdString());
        captured.messages.clear();
        Asn1Project project(nullptr, folder + "/p/p.qlproj", c.product);
        QList<CommandInfo> own;
        dialog->commandTableFor(c.product, own);
        CommandInfo record;
        bool ignored = false;
        bool takes = false;
        int mask = c.mask;
        std::unique_ptr<Setting> result(settingFromCommandFileOption(&project, c.text, own, all, record, ignored, 25,
                                                                     c.withTakes ? &takes : nullptr,
                                                                     c.mask < 0 ? nullptr : &mask, file, "command"));
        EXPECT_EQ((result ? result->name() : QString()).toStdString(), c.name.toStdString());
        if (result && !c.value.isNull()) {
            EXPECT_EQ(contentOf(*result).toStdString(), c.value.toStdString());
        }
        EXPECT_EQ(ignored, c.ignored);
        if (c.withTakes) {
            EXPECT_EQ(takes, c.takes);
        }
        if (result) {
            EXPECT_EQ(record.compilerSetting, c.compiler);
        }
        EXPECT_EQ(captured.texts(2).join("\n").toStdString(), c.warnings.join("\n").toStdString());
        EXPECT_EQ(captured.texts(3).join("\n").toStdString(), c.errors.join("\n").toStdString());
        if (c.mask >= 0) {
            EXPECT_EQ(mask, c.maskAfter);
        }
    }
}

TEST_F(CommandFileOptionTest, OutputPathAndPrefix) {
    QDir().mkpath(folder + "/p/gen");
    Asn1Project project(nullptr, folder + "/p/p.qlproj", ProductC);
    QList<CommandInfo> own;
    QList<CommandInfo> all;
    dialog->commandTableFor(ProductC, own);
    dialog->commandTableFor(ProductTypeCount, all);
    struct Case {
        QString text;
        StrStrPair value;
    };
    const QList<Case> cases = {
        // No entry "gen/abc": the folder "gen" (made absolute) and the prefix "abc".
        {"-output gen/abc", {folder + "/p/gen", "abc"}},
        // No separator: only a prefix.
        {"-output abc", {"", "abc"}},
        // An existing folder is the path as a whole.
        {"-output gen", {folder + "/p/gen", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CommandInfo record;
        bool ignored = false;
        bool takes = false;
        std::unique_ptr<Setting> result(settingFromCommandFileOption(&project, c.text, own, all, record, ignored, 25,
                                                                     &takes, nullptr, "f.cmd", "command"));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->value().value<StrStrPair>(), c.value);
        EXPECT_TRUE(takes);
    }
}

TEST_F(CommandFileOptionTest, ASettingIdTakesTheTextAsItsValue) {
    Asn1Project project(nullptr, folder + "/p.qlproj", ProductC);
    QList<CommandInfo> none;
    for (int id : {16, 17}) {
        SCOPED_TRACE(id);
        CommandInfo record;
        record.compilerSetting = true;
        bool ignored = false;
        // "-relaxb" would be rewritten as an option; as a value it stays a file name.
        std::unique_ptr<Setting> result(settingFromCommandFileOption(&project, "-relaxb.log", none, none, record,
                                                                     ignored, id, nullptr, nullptr, "f.cmd", "command"));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->id(), id);
        EXPECT_TRUE(result->text().endsWith("/-relaxb.log")) << result->text().toStdString();
        EXPECT_FALSE(record.compilerSetting);
        EXPECT_EQ(record.productType, ProductC);
    }
}

}  // namespace

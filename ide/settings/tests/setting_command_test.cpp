#include <gtest/gtest.h>

#include <QDir>

#include "ide/settings/tests/settings_test_support.h"

namespace {

struct CommandCase {
    const char* what;
    std::function<Setting*()> make;
    QString command;
    QString text;
};

void checkAll(const std::vector<CommandCase>& cases) {
    for (const CommandCase& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        EXPECT_EQ(s->command(), c.command) << c.what;
        EXPECT_EQ(s->text(), c.text) << c.what;
    }
}

template <typename T>
T* suppressed(T* s) {
    s->setSuppressed(true);
    return s;
}

const char* const comboSpec = "|0,-splitHeaders|1,-splitForSharing|1,-shippable|0";

}  // namespace

TEST(SettingCommandTest, OppositeOptionReplacesEveryHyphen) {
    const std::pair<QString, QString> cases[] = {
        {"-noRelaxedMode", "-relaxedMode"}, {"-relaxedMode", "-noRelaxedMode"}, {"-noFoo-bar", "-foo-bar"},
        {"-foo-bar", "-noFoo-nobar"},       {"-pedantic", "-noPedantic"},       {"-nopedantic", "-pedantic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oppositeOption(c.first), c.second) << c.first.toStdString();
    }
}

TEST(SettingCommandTest, CheckBoxesDualsAndLanguageCheckBoxes) {
    checkAll({
        {"dual checked", [] { return new CheckedDualSetting("-relaxedMode", true); }, "-relaxedMode", "-relaxedMode"},
        {"dual unchecked", [] { return new CheckedDualSetting("-relaxedMode", false); }, "-noRelaxedMode",
         "-noRelaxedMode"},
        {"dual hidden checked", [] { return suppressed(new CheckedDualSetting("-relaxedMode", true)); },
         "-noRelaxedMode", "-noRelaxedMode"},
        {"dual hidden unchecked", [] { return suppressed(new CheckedDualSetting("-relaxedMode", false)); },
         "-noRelaxedMode", "-noRelaxedMode"},
        {"check box", [] { return new CheckedSetting("-pedantic", 25, true, false, 0); }, "-pedantic", "-pedantic"},
        {"check box unchecked", [] { return new CheckedSetting("-pedantic", 25, false, false, 0); }, "", ""},
        {"check box inactive", [] { return new CheckedSetting("-pedantic", 25, true, true, 0); }, "", ""},
        {"check box hidden", [] { return suppressed(new CheckedSetting("-pedantic", 25, true, false, 0)); }, "", ""},
        {"lang on", [] { return new CheckedLangSetting("g", "-genDirectives", "-noGen", 25, true, false, 0); },
         "-genDirectives", "-genDirectives"},
        {"lang off", [] { return new CheckedLangSetting("g", "-genDirectives", "-noGen", 25, false, false, 0); },
         "-noGen", "-noGen"},
        {"lang off without off command", [] { return new CheckedLangSetting("g", "-g", "", 25, false, false, 0); },
         "", ""},
        {"lang inactive", [] { return new CheckedLangSetting("g", "-g", "-nog", 25, true, true, 0); }, "-nog", "-nog"},
        {"lang hidden", [] { return suppressed(new CheckedLangSetting("g", "-g", "-nog", 25, true, false, 0)); }, "",
         ""},
        {"optional on", [] { return new CheckedLangOptionalSetting("h", "-helperListAPI", "-x", 25, true, true, 0); },
         "-helperListAPI", "-helperListAPI"},
        {"optional disabled", [] { return new CheckedLangOptionalSetting("h", "-h", "-x", 25, true, false, 0); }, "-x",
         "-x"},
        {"optional unchecked", [] { return new CheckedLangOptionalSetting("h", "-h", "-x", 25, false, true, 0); }, "",
         ""},
    });
}

TEST(SettingCommandTest, ComboItemsTakeTheTextQuoted) {
    checkAll({
        {"index 1 with a blank", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 1, "a b"); },
         "-splitHeaders \"a b\"", "-splitHeaders \"a b\""},
        {"index 2 without a blank", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 2, "ab"); },
         "-splitForSharing ab", "-splitForSharing ab"},
        {"index 1 empty text", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 1, ""); },
         "-splitHeaders", "-splitHeaders"},
        {"index 3 whatever the text", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 3, "a b"); },
         "-shippable", "-shippable"},
        {"index 0", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 0, "a b"); }, "", ""},
        {"unchecked", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 1, "a b"); }, "", ""},
    });
    QList<bool> needsText;
    CheckedLangComboBoxTextSetting combo("c", comboSpec, true, 0, "", &needsText);
    EXPECT_EQ(needsText, (QList<bool>{false, true, true, false}));
}

TEST(SettingCommandTest, LinesNumberListsAndQuoting) {
    checkAll({
        {"numbers", [] { return new CheckedLineSetting("-suppress", true, "12 abc 0007 ", true); },
         "-suppress 12 -suppress 7", "-suppress 12 -suppress 7"},
        {"leading blank", [] { return new CheckedLineSetting("-suppress", true, " 5", true); }, " -suppress 5",
         " -suppress 5"},
        {"signed", [] { return new CheckedLineSetting("-suppress", true, "+5 x -2", true); },
         "-suppress 5 -suppress -2", "-suppress 5 -suppress -2"},
        {"no number", [] { return new CheckedLineSetting("-suppress", true, "abc", true); }, "", ""},
        {"empty", [] { return new CheckedLineSetting("-suppress", true, "", true); }, "", ""},
        {"unchecked", [] { return new CheckedLineSetting("-suppress", false, "12", true); }, "", ""},
        {"plain unquoted", [] { return new CheckedLineSetting("-x", true, "a b", false); }, "-x a b", "-x a b"},
        {"header file name with blank",
         [] { return new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", true, "my name", false, false); },
         "-headerFile \"my name\"", "-headerFile \"my name\""},
        {"header file name",
         [] { return new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", true, "name", false, false); },
         "-headerFile name", "-headerFile name"},
        {"already quoted",
         [] {
             return new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", true, "\"my name\"", false, false);
         },
         "-headerFile \"my name\"", "-headerFile \"my name\""},
        {"header unchecked",
         [] { return new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", false, "name", false, false); },
         "-noHeaderFile", "-noHeaderFile"},
        {"header hidden",
         [] {
             return suppressed(
                 new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", false, "name", false, false));
         },
         "", ""},
        {"header empty", [] { return new CheckedLangLineSetting("h", "-headerFile", "-no", true, "", false, false); },
         "", ""},
        {"bare when empty", [] { return new CheckedLangLineSetting("d", "-genDirectives", "", true, "", false, true); },
         "-genDirectives", "-genDirectives"},
        {"lang number list", [] { return new CheckedLangLineSetting("s", "-sup", "", true, "1 2", true, false); },
         "-sup 1 -sup 2", "-sup 1 -sup 2"},
        {"list", [] { return new CheckedLangListWidgetSetting("v", "-compat", true, "v5.0 x"); }, "-compat v5.0 x",
         "-compat v5.0 x"},
        {"list empty", [] { return new CheckedLangListWidgetSetting("v", "-compat", true, ""); }, "", ""},
        {"spin 0", [] { return new CheckedLangSpinSetting("s", "-n", true, 0, 5, false); }, "", ""},
        {"spin -3", [] { return new CheckedLangSpinSetting("s", "-n", true, -3, 5, false); }, "-n -3", "-n -3"},
        {"spin bare at default 0", [] { return new CheckedLangSpinSetting("s", "-n", true, 0, 0, true); }, "-n", "-n"},
        {"spin unchecked", [] { return new CheckedLangSpinSetting("s", "-n", false, 4, 5, false); }, "", ""},
    });
}

TEST(SettingCommandTest, PathsFilesAndFreeText) {
    const QString sep = QDir::separator();
    checkAll({
        {"path and prefix", [] { return new PathAndPrefixLangSetting("o", "-output", "/out/", "gen"); },
         "-output /out" + sep + "gen", "-output /out" + sep + "gen"},
        {"path with blank", [] { return new PathAndPrefixLangSetting("o", "-output", "/my out", ""); },
         "-output \"/my out\"", "-output \"/my out\""},
        {"prefix alone", [] { return new PathAndPrefixLangSetting("o", "-output", "", "gen"); }, "-output gen",
         "-output gen"},
        {"both empty", [] { return new PathAndPrefixLangSetting("o", "-output", "", ""); }, "", ""},
        {"path hidden", [] { return suppressed(new PathAndPrefixLangSetting("o", "-output", "/out", "")); },
         "-output /out", "-output /out"},
        {"line select without option", [] { return new LineSelectSetting("w", "/my dir", "", 18); }, "", "/my dir"},
        {"line select with option", [] { return new LineSelectSetting("w", "/my dir", "-dir", 18); },
         "-dir \"/my dir\"", "-dir \"/my dir\""},
        {"line select hidden", [] { return suppressed(new LineSelectSetting("w", "/d", "-dir", 18)); }, "", ""},
        {"file with blanks", [] { return new CheckedLineSelectSetting("-errorFile", 16, true, "/my errors.txt"); }, "",
         "/my errors.txt"},
        {"file unchecked", [] { return new CheckedLineSelectSetting("-errorFile", 16, false, "/e.txt"); }, "", ""},
        {"free text as entered", [] { return new TextEditSetting("Additional Options", " -a  b\n-c "); },
         " -a  b\n-c ", " -a  b\n-c "},
        {"free text hidden", [] { return suppressed(new TextEditSetting("Additional Options", "-a")); }, "", ""},
    });
}

TEST(SettingCommandTest, TextFormatsOfLanguageTexts) {
    struct Case {
        int format;
        QString content;
        QString command;
    } cases[] = {
        {0, "x y", "-o \"x y\""},
        {7, "x", "-o x"},
        {1, "a; b\nc", "-o a,b,c"},
        {1, " ;\n", ""},
        {2, "a\nb", "-o a b"},
        {3, "A B\r\nC\nD E", "-o A B -o D E "},
        {5, "A B\n\nC", "-o A B "},
        {4, "A B\r\nC\n\nD E", "-o A B -o C -o D E "},
        {6, "a b,,c", "-o a -o b -o c "},
        {6, " , ", ""},
        {8, "a", ""},
        {3, "", ""},
    };
    for (const Case& c : cases) {
        TextLangSetting s("t", "-o", c.format, c.content);
        EXPECT_EQ(s.command(), c.command) << c.format << " " << c.content.toStdString();
        EXPECT_EQ(s.text(), c.command) << c.format;
    }
    TextLangSetting hidden("t", "-o", 0, "x");
    hidden.setSuppressed(true);
    EXPECT_EQ(hidden.command(), QString());
}

TEST(SettingCommandTest, OptionalTextModes) {
    checkAll({
        {"mode 0 text", [] { return new CheckedLangOptionalTextSetting("s", "-sampleCode", "-nos", 25, true, true,
                                                                       "my pdus", 0, 0); },
         "-sampleCode \"my pdus\"", "-sampleCode \"my pdus\""},
        {"mode 0 empty", [] { return new CheckedLangOptionalTextSetting("s", "-sc", "", 25, true, true, "", 0, 0); },
         "-sc", "-sc"},
        {"mode 1 empty", [] { return new CheckedLangOptionalTextSetting("s", "-sc", "", 25, true, true, "", 1, 0); },
         "", ""},
        {"mode 2 ignores text",
         [] { return new CheckedLangOptionalTextSetting("s", "-sc", "", 25, true, true, "x", 2, 0); }, "-sc", "-sc"},
        {"disabled", [] { return new CheckedLangOptionalTextSetting("s", "-sc", "-nos", 25, true, false, "x", 0, 0); },
         "-nos", "-nos"},
        {"unchecked", [] { return new CheckedLangOptionalTextSetting("s", "-sc", "-nos", 25, false, true, "x", 0, 0); },
         "", ""},
    });
}

TEST(SettingCommandTest, RunTimeFlagsShowWordsAndYieldNoOption) {
    const char* const levelTexts[] = {
        "",
        "PRINT_ERROR_MESSAGES",
        "PRINT_ENCODER_INPUT | PRINT_DECODER_OUTPUT | PRINT_ERROR_MESSAGES",
        "PRINT_ENCODER_INPUT | PRINT_DECODER_OUTPUT | PRINT_ERROR_MESSAGES | PRINT_HEX_WITH_ASCII | "
        "PRINT_ENCODER_OUTPUT | PRINT_DECODER_INPUT",
        "PRINT_ENCODER_INPUT | PRINT_DECODER_OUTPUT | PRINT_ERROR_MESSAGES | PRINT_HEX_WITH_ASCII | "
        "PRINT_ENCODER_OUTPUT | PRINT_DECODER_INPUT | PRINT_ENCODING_DETAILS | PRINT_DECODING_DETAILS",
    };
    const int levelFlags[] = {0, 64, 100, 252, 255};
    for (int level = 0; level < 5; ++level) {
        FlagSetting debug(QString("VYR_DEBUG_LEVEL_%1").arg(level), levelFlags[level], 13, true);
        EXPECT_EQ(debug.text(), QString(levelTexts[level])) << level;
        EXPECT_EQ(debug.command(), QString()) << level;
        EXPECT_EQ(debug.command(ProductC), QString()) << level;
    }
    FlagSetting flag("NOCONSTRAIN", 1, 10, true);
    EXPECT_EQ(flag.text(), QString("NOCONSTRAIN"));
    EXPECT_EQ(flag.command(), QString());
    FlagSetting zero("NOTHING", 0, 10, true);
    EXPECT_EQ(zero.text(), QString());
    FlagSetting hidden("NOCONSTRAIN", 1, 10, true);
    hidden.setSuppressed(true);
    EXPECT_EQ(hidden.text(), QString());
    SpinBoxFlagSetting number("VYR_RUNTIME_NUMBER", 35, 24);
    EXPECT_EQ(number.text(), QString("35"));
    number.setSuppressed(true);
    EXPECT_EQ(number.text(), QString("35"));
    EXPECT_EQ(number.command(), QString());
}

TEST(SettingCommandTest, RelativeCommandsOfOutputFolders) {
    const QDir folder("/projects/p");
    LineSelectSetting bare("o", "/projects/p/gen/", "", 20);
    EXPECT_EQ(bare.relativeCommand(folder), QString("gen"));
    LineSelectSetting spaced("o", "/projects/p/my gen", "", 20);
    EXPECT_EQ(spaced.relativeCommand(folder), QString("my gen"));
    LineSelectSetting option("o", "/projects/p/my gen", "-output", 20);
    EXPECT_EQ(option.relativeCommand(folder), QString("-output \"my gen\""));
    LineSelectSetting same("o", "/projects/p", "-output", 20);
    EXPECT_EQ(same.relativeCommand(folder), QString("-output ."));
    PathAndPrefixLangSetting prefixed("o", "-output", "/projects/out", "gen");
    EXPECT_EQ(prefixed.relativeCommand(folder), QString("-output ../out/gen"));
}

namespace {

class RecordingAdapter : public OptionVersionAdapter {
public:
    RecordingAdapter() { OptionVersionAdapter::install(this); }
    ~RecordingAdapter() override { OptionVersionAdapter::install(nullptr); }
    QString adaptOptionToProductVersion(const QString& option, ProductType product) const override {
        if (option == QLatin1String("-gone")) {
            return QString();
        }
        return QString("%1@%2").arg(option).arg(static_cast<int>(product));
    }
};

}  // namespace

TEST(SettingCommandTest, OptionsAreAdaptedForTheProductAsked) {
    RecordingAdapter adapter;
    CheckedDualSetting dual("-relaxedMode", false);
    EXPECT_EQ(dual.command(ProductCsharp), QString("-noRelaxedMode@4"));
    EXPECT_EQ(dual.command(), QString("-noRelaxedMode@5"));
    CheckedSetting check("-pedantic", 25, true, false, 0);
    EXPECT_EQ(check.command(ProductJava), QString("-pedantic@3"));
    CheckedLangSetting lang("g", "-gone", "-off", 25, true, false, 0);
    EXPECT_EQ(lang.command(ProductC), QString());
    CheckedLangOptionalTextSetting optional("s", "-sc", "", 25, true, true, "", 0, 0);
    EXPECT_EQ(optional.command(ProductCpp), QString("-sc@2"));
    EXPECT_EQ(optional.command(), QString("-sc@5"));
    // Classes that are never adapted answer the same for every product.
    CheckedLangComboBoxTextSetting combo("c", comboSpec, true, 3, "");
    EXPECT_EQ(combo.command(ProductCpp), QString("-shippable"));
    CheckedLangListWidgetSetting list("v", "-compat", true, "v5");
    EXPECT_EQ(list.command(ProductCpp), QString("-compat v5"));
}

TEST(SettingCommandTest, AValueThatWouldAddOptionsYieldsNoOptionAndAWarning) {
    QStringList warnings;
    setSettingWarningHandler([&warnings](const QString& text) { warnings << text; });
    const QString injected = "a\" -x \"b";
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        bool leftOut;
    };
    const std::vector<Case> cases = {
        {"line select", [&] { return new LineSelectSetting("outDirLineEdit", injected, "-output", 20); }, true},
        {"path", [&] { return new PathAndPrefixLangSetting("outputLineEdit", "-output", injected, ""); }, true},
        {"line break", [] { return new CheckedLangLineSetting("headerGroupBox", "-headerFile", "", true, "a\nb", false,
                                                              false); },
         true},
        {"combo", [&] { return new CheckedLangComboBoxTextSetting("comboBox", comboSpec, true, 1, injected); }, true},
        {"optional text",
         [&] { return new CheckedLangOptionalTextSetting("sampleBox", "-sc", "", 25, true, true, injected, 0, 0); },
         true},
        {"quoted whole", [] { return new LineSelectSetting("outDirLineEdit", "\"a b\"", "-output", 20); }, false},
        {"free text", [&] { return new TextEditSetting("Additional Options", injected); }, false},
        {"language text", [&] { return new TextLangSetting("moreLang", "-I", 0, injected); }, false},
    };
    for (const Case& c : cases) {
        warnings.clear();
        std::unique_ptr<Setting> s(c.make());
        const QString text = s->text();
        EXPECT_TRUE(warnings.isEmpty()) << c.what << ": the option views give no warning";
        const QString command = s->command();
        if (c.leftOut) {
            EXPECT_EQ(command, QString()) << c.what;
            EXPECT_EQ(text, QString()) << c.what;
            ASSERT_EQ(warnings.size(), 1) << c.what;
            EXPECT_TRUE(warnings.at(0).contains(s->name())) << warnings.at(0).toStdString();
        } else {
            EXPECT_FALSE(command.isEmpty()) << c.what;
            EXPECT_TRUE(warnings.isEmpty()) << c.what;
        }
    }
    setSettingWarningHandler(nullptr);
    EXPECT_TRUE(isUnsafeOptionValue("a\"b"));
    EXPECT_TRUE(isUnsafeOptionValue("\"a\" \"b\""));
    EXPECT_TRUE(isUnsafeOptionValue("a\rb"));
    EXPECT_FALSE(isUnsafeOptionValue("\"a b\""));
    EXPECT_FALSE(isUnsafeOptionValue("a b"));
}

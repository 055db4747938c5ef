#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>

#include "ide/settings/setting_conversions.h"
#include "ide/settings/tests/settings_test_support.h"

namespace {

const char* const projectFolder = "/projects/p";
const char* const comboSpec = "|0,-splitHeaders|1,-splitForSharing|1,-shippable|0";

QDomElement parseElement(const QString& xml) {
    static QDomDocument document;
    document.setContent(xml);
    return document.documentElement();
}

// The element as one comparable line: tag, attributes in name order, text.
QString canonical(const QDomElement& element) {
    if (element.isNull()) {
        return "(none)";
    }
    QStringList parts{element.tagName()};
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i) {
        names << attributes.item(i).nodeName();
    }
    names.sort();
    for (const QString& name : names) {
        parts << name + "=" + element.attribute(name);
    }
    parts << "[" + element.text() + "]";
    return parts.join(' ');
}

QString written(const Setting& s, const SettingProject& project) {
    QDomDocument document;
    return canonical(s.toXml(document, &project));
}

// The dialog's settings as the tests need them.
void addDialogSettings(HandMadePrototypes& dialog) {
    dialog.add(new CheckedSetting("-pedantic", 25, false, false, 0));
    dialog.add(new CheckedSetting("-cer", 25, false, false, 0));
    dialog.add(new CheckedSetting("-cxer", 25, false, false, 0));
    dialog.add(new CheckedSetting("-2008", 25, false, false, 0));
    dialog.add(new FlagSetting("VYR_RELAXED", 1, 10, false));
    dialog.add(new FlagSetting("AUTOMATIC_ENCDEC", 2, 10, false));
    dialog.add(new CheckedSetting("-allowBadValues", 25, false, false, 0));
    dialog.add(new CheckedLineSetting("-suppress", false, "", true));
    dialog.add(new TextEditSetting("Additional Options", ""));
    dialog.add(new CheckedLineSelectSetting("traceFileLineEdit", 17, false, ""));
    dialog.add(new LineSelectSetting("workDirLineEdit", "", "", 18));
    dialog.add(new LineSelectSetting("outDirLineEdit", "", "-output", 20));
    dialog.add(new SpinBoxFlagSetting("VYR_RUNTIME_NUMBER", 35, 24));
    dialog.add(new TextLangSetting("moreLangCompilerOptionsLineEdit", "", 2, ""));
    dialog.add(new CheckedLangComboBoxTextSetting("headerFileTypeComboBox", comboSpec, false, 0, ""));
    dialog.add(new PathAndPrefixLangSetting("outputLineEdit", "-output", "", ""));
    dialog.add(new CheckedDualSetting("-relaxedMode", true));
    dialog.add(new CheckedDualSetting("-noRelaxedMode", true));
    dialog.add(new CheckedLangLineSetting("headerGroupBox", "-headerFile", "-noHeaderFile", false, "", false, false));
    dialog.add(new CheckedLangSetting("wtestCheckBox", "-wtest", "", 25, false, false, 0));
    dialog.add(new CheckedSetting("csNoRelaxedModeCheckBox", 25, false, false, 0));
    dialog.add(new CheckedLangSpinSetting("spin", "-n", false, 0, 0, false));
    dialog.add(new CheckedLangListWidgetSetting("versionListWidget", "-compat", false, ""));
    dialog.add(new CheckedLangSetting("offLang", "-on", "-off", 25, false, false, 0));
    dialog.add(new CheckedLangSetting("plainLang", "-on", "", 25, false, false, 0));
}

}  // namespace

TEST(SettingConversionsTest, SettingsFromTextByKind) {
    FolderProject project(projectFolder);
    struct Case {
        const char* what;
        std::function<Setting*()> prototype;
        QString text;
        QString second;
        bool on;
        bool made;
        bool takes;
        QString textValueOrContent;  // textValue(), or the string member of a pair
    };
    const std::vector<Case> cases = {
        {"carriage returns", [] { return new TextEditSetting("t", ""); }, "abc\r\n", "", true, true, true, "abc\n"},
        {"free text empty", [] { return new TextEditSetting("t", ""); }, "", "", true, false, false, ""},
        {"language text empty", [] { return new TextLangSetting("t", "-I", 0, ""); }, "", "", true, false, false, ""},
        {"line empty accepted", [] { return new CheckedLineSetting("l", false, "", false); }, "", "", true, true, true,
         ""},
        {"line null", [] { return new CheckedLineSetting("l", false, "", false); }, QString(), "", true, false, false,
         ""},
        {"line select resolved", [] { return new LineSelectSetting("w", "", "", 18); }, "out", "", true, true, true,
         "/projects/p/out"},
        {"combo index and text", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "2|abc", "", true, true, true, "2 abc"},
        {"combo bad index", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); }, "x|abc",
         "", true, false, false, ""},
        {"combo command form", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "-splitFor abc", "", true, true, true, "2 abc"},
        {"combo index alone", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); }, "3", "",
         true, true, true, "3 "},
        {"combo command alone", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "-shippable", "", true, true, true, "3 "},
        {"combo unknown command", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "-opt", "", true, true, true, "0 "},
        {"combo text with bars", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "1|a|b", "", true, true, true, "1 a|b"},
        {"combo negative index", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 0, ""); },
         "-1|a", "", true, true, true, "0 a"},
        {"path and prefix", [] { return new PathAndPrefixLangSetting("o", "-output", "", ""); }, "gen", "pre", true,
         true, true, "/projects/p/gen pre"},
        {"bool kind one word", [] { return new CheckedSetting("-pedantic", 25, false, false, 0); }, "", "", true, true,
         false, ""},
        {"bool kind two words", [] { return new CheckedSetting("-allow universalTags", 25, false, false, 0); }, "x",
         "", true, true, true, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> prototype(c.prototype());
        bool takes = !c.takes;
        std::unique_ptr<Setting> made(settingFromText(&project, prototype.get(), c.text, c.second, c.on, &takes));
        ASSERT_EQ(made != nullptr, c.made) << c.what;
        EXPECT_EQ(takes, c.takes) << c.what;
        if (!made) {
            continue;
        }
        EXPECT_EQ(made->kind(), prototype->kind()) << c.what;
        EXPECT_EQ(made->name(), prototype->name()) << c.what;
        const QVariant v = made->value();
        QString got = made->textValue();
        if (v.userType() == qMetaTypeId<BoolString>()) {
            got = v.value<BoolString>().second;
        } else if (v.userType() == qMetaTypeId<ComboOptionalText>()) {
            got = QString::number(v.value<ComboOptionalText>().index) + " " + v.value<ComboOptionalText>().content;
        } else if (v.userType() == qMetaTypeId<StrStrPair>()) {
            got = v.value<StrStrPair>().first + " " + v.value<StrStrPair>().second;
        }
        EXPECT_EQ(got, c.textValueOrContent) << c.what;
    }
    EXPECT_EQ(settingFromText(&project, nullptr, "x", "", true), nullptr);

    SpinBoxFlagSetting spin("VYR_RUNTIME_NUMBER", 35, 24);
    std::unique_ptr<Setting> zero(settingFromText(&project, &spin, "abc", "", true));
    EXPECT_EQ(zero->value().toInt(), 0);
    CheckedLangSpinSetting number("s", "-n", false, 0, 0, false);
    std::unique_ptr<Setting> twelve(settingFromText(&project, &number, "12", "", true));
    EXPECT_EQ(twelve->value().value<BoolInt>(), BoolInt(true, 12));
    EXPECT_EQ(settingFromText(&project, &number, "", "", true), nullptr);
    CheckedDualSetting dual("-relaxedMode", true);
    std::unique_ptr<Setting> off(settingFromText(&project, &dual, QString(), "", false));
    EXPECT_EQ(off->command(), QString("-noRelaxedMode"));
}

TEST(SettingConversionsTest, OptionLinesOfOlderProjects) {
    HandMadePrototypes dialog;
    addDialogSettings(dialog);
    FolderProject project(projectFolder);
    struct Case {
        QString line;
        int id;
        QString name;  // empty: no setting
        QString content;
    };
    const std::vector<Case> cases = {
        {"-h", 25, "", ""},
        {"-c", 25, "", ""},
        {"-headerFile x", 25, "", ""},
        {"-coder", 25, "", ""},
        {"-cer", 25, "-cer", ""},
        {"-cxer", 25, "-cxer", ""},
        {"-1997", 25, "-2008", ""},
        {"-relaxBer", 25, "VYR_RELAXED", ""},
        {"-autoencdec", 25, "AUTOMATIC_ENCDEC", ""},
        {"-allow badValues", 25, "-allowBadValues", ""},
        {"-suppress C0123W", 25, "-suppress", "0123"},
        {"-suppress 1234567", 25, "", ""},
        {"-foo bar", 25, "Additional Options", "-foo bar"},
        {"   ", 25, "", ""},
        {"-h", 17, "traceFileLineEdit", "/projects/p/-h"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> made(settingFromOldProjectOption(&project, c.line, c.id));
        if (c.name.isEmpty()) {
            EXPECT_EQ(made, nullptr) << c.line.toStdString();
            continue;
        }
        ASSERT_NE(made, nullptr) << c.line.toStdString();
        EXPECT_EQ(made->name(), c.name) << c.line.toStdString();
        const QVariant v = made->value();
        const QString content =
            v.userType() == qMetaTypeId<BoolString>() ? v.value<BoolString>().second : made->textValue();
        EXPECT_EQ(content, c.content) << c.line.toStdString();
    }
}

TEST(SettingConversionsTest, EveryKindWritesItsElementAndReadsItBack) {
    FolderProject project(projectFolder);
    auto samples = oneSettingPerKind();
    HandMadePrototypes dialog;
    for (auto& sample : samples) {
        Setting* prototype = dialog.add(sample.setting->clone(QVariant()));
        prototype->clear();
        sample.setting->rebasePaths(project);
    }
    for (auto& sample : samples) {
        const Setting& original = *sample.setting;
        QDomDocument document;
        const QDomElement element = original.toXml(document, &project);
        ASSERT_FALSE(element.isNull()) << original.name().toStdString();
        std::unique_ptr<Setting> back(settingFromXml(project, element, nullptr));
        ASSERT_NE(back, nullptr) << canonical(element).toStdString();
        EXPECT_EQ(back->kind(), original.kind());
        EXPECT_TRUE(back->equals(original)) << canonical(element).toStdString() << " gives "
                                            << back->text().toStdString();
    }
}

TEST(SettingConversionsTest, ElementsOfEachClass) {
    FolderProject project(projectFolder);
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        QString element;
    };
    const std::vector<Case> cases = {
        {"check box", [] { return new CheckedSetting("-pedantic", 25, true, false, 0); }, "Setting name=-pedantic []"},
        {"flag", [] { return new FlagSetting("NOCONSTRAIN", 1, 10, false); }, "Setting name=NOCONSTRAIN []"},
        {"spin-box flag", [] { return new SpinBoxFlagSetting("n", 35, 24); }, "Setting name=n [35]"},
        {"dual", [] { return new CheckedDualSetting("-relaxedMode", false); },
         "Setting name=-relaxedMode present=false []"},
        {"lang unchecked no off", [] { return new CheckedLangSetting("g", "-g", "", 25, false, false, 0); }, "(none)"},
        {"lang unchecked off", [] { return new CheckedLangSetting("g", "-g", "-nog", 25, false, false, 0); },
         "Setting name=g present=false []"},
        {"optional", [] { return new CheckedLangOptionalSetting("o", "-a", "", 25, true, false, 0); },
         "Setting name=o present=false []"},
        {"optional unchecked", [] { return new CheckedLangOptionalSetting("o", "-a", "", 25, false, true, 0); },
         "(none)"},
        {"optional text", [] { return new CheckedLangOptionalTextSetting("o", "-a", "", 25, true, true, "x", 0, 0); },
         "Setting name=o present=true [x]"},
        {"line", [] { return new CheckedLineSetting("l", false, "x y", false); }, "Setting name=l present=false [x y]"},
        {"line empty", [] { return new CheckedLineSetting("l", false, "", false); }, "(none)"},
        {"lang line unchecked command",
         [] { return new CheckedLangLineSetting("h", "-headerFile", "-noHeaderFile", false, "", false, false); },
         "Setting name=h present=false []"},
        {"file", [] { return new CheckedLineSelectSetting("-errorFile", 16, true, "/projects/p/logs/e.txt"); },
         "Setting name=-errorFile present=true [logs/e.txt]"},
        {"file empty", [] { return new CheckedLineSelectSetting("-errorFile", 16, true, ""); }, "(none)"},
        {"list checked empty", [] { return new CheckedLangListWidgetSetting("v", "-compat", true, ""); },
         "Setting name=v present=true []"},
        {"spin", [] { return new CheckedLangSpinSetting("s", "-n", false, -4, 0, false); },
         "Setting name=s present=false [-4]"},
        {"spin nothing", [] { return new CheckedLangSpinSetting("s", "-n", false, 0, 0, false); }, "(none)"},
        {"combo", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 2, "abc"); },
         "Setting name=c present=true [2|abc]"},
        {"combo no text", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, false, 2, ""); },
         "Setting name=c present=false [2]"},
        {"combo empty item", [] { return new CheckedLangComboBoxTextSetting("c", comboSpec, true, 0, ""); }, "(none)"},
        {"project folder", [] { return new LineSelectSetting("w", "/projects/p", "", 18); }, "Setting name=w [.]"},
        {"line select empty", [] { return new LineSelectSetting("w", "", "", 18); }, "(none)"},
        {"free text verbatim", [] { return new TextEditSetting("Additional Options", "-I a/../b"); },
         "Setting name=Additional Options [-I a/../b]"},
        {"language text verbatim", [] { return new TextLangSetting("m", "-I", 3, "a/../b\n./c"); },
         "Setting name=m [a/../b\n./c]"},
        {"prefix alone", [] { return new PathAndPrefixLangSetting("o", "-output", "", "gen"); },
         "Setting name=o prefix=gen []"},
        {"path and prefix", [] { return new PathAndPrefixLangSetting("o", "-output", "/projects/p/out", "gen"); },
         "Setting name=o prefix=gen [out]"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        EXPECT_EQ(written(*s, project), c.element) << c.what;
    }
}

TEST(SettingConversionsTest, ReadingElements) {
    HandMadePrototypes dialog;
    addDialogSettings(dialog);
    FolderProject c(projectFolder, ProductC);
    struct Case {
        const char* what;
        QString xml;
        QString name;  // empty: no setting
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"check box", "<Setting name='-pedantic'/>", "-pedantic", true},
        {"missing present", "<Setting name='-relaxedMode'/>", "-relaxedMode", false},
        {"present other than true", "<Setting name='-relaxedMode' present='TRUE'/>", "-relaxedMode", false},
        {"present", "<Setting name='-relaxedMode' present='true'/>", "-relaxedMode", true},
        {"project folder", "<Setting name='workDirLineEdit'>.</Setting>", "workDirLineEdit", QString("/projects/p")},
        {"empty line select", "<Setting name='workDirLineEdit'/>", "", QVariant()},
        {"empty name", "<Setting name=''>t.txt</Setting>", "traceFileLineEdit",
         QVariant::fromValue(BoolString(false, "/projects/p/t.txt"))},
        {"no name", "<Setting>x</Setting>", "", QVariant()},
        {"other tag", "<Option name='-pedantic'/>", "", QVariant()},
        {"unknown", "<Setting name='zzz' present='true'/>", "", QVariant()},
        {"spin flag no number", "<Setting name='VYR_RUNTIME_NUMBER'>abc</Setting>", "VYR_RUNTIME_NUMBER", 0},
        {"prefix alone", "<Setting name='outputLineEdit' prefix='gen'/>", "outputLineEdit",
         QVariant::fromValue(StrStrPair("", "gen"))},
        {"list checked empty", "<Setting name='versionListWidget' present='true'></Setting>", "versionListWidget",
         QVariant::fromValue(BoolString(true, ""))},
        {"csharp box outside C#", "<Setting name='csNoRelaxedModeCheckBox' present='true'/>",
         "csNoRelaxedModeCheckBox", true},
    };
    for (const Case& k : cases) {
        bool modified = false;
        std::unique_ptr<Setting> made(settingFromXml(c, parseElement(k.xml), &modified));
        EXPECT_FALSE(modified) << k.what;
        if (k.name.isEmpty()) {
            EXPECT_EQ(made, nullptr) << k.what;
            continue;
        }
        ASSERT_NE(made, nullptr) << k.what;
        EXPECT_EQ(made->name(), k.name) << k.what;
        const QVariant v = made->value();
        if (k.value.userType() == qMetaTypeId<BoolString>()) {
            EXPECT_EQ(v.value<BoolString>(), k.value.value<BoolString>()) << k.what;
        } else if (k.value.userType() == qMetaTypeId<StrStrPair>()) {
            EXPECT_EQ(v.value<StrStrPair>(), k.value.value<StrStrPair>()) << k.what;
        } else {
            EXPECT_EQ(v, k.value) << k.what;
        }
    }

    FolderProject csharp(projectFolder, ProductCsharp);
    bool modified = false;
    std::unique_ptr<Setting> renamed(
        settingFromXml(csharp, parseElement("<Setting name='csNoRelaxedModeCheckBox' present='true'/>"), &modified));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->name(), QString("-noRelaxedMode"));
    EXPECT_TRUE(modified);
    std::unique_ptr<Setting> renamedWithoutFlag(
        settingFromXml(csharp, parseElement("<Setting name='csNoRelaxedModeCheckBox'/>"), nullptr));
    ASSERT_NE(renamedWithoutFlag, nullptr);
    EXPECT_EQ(renamedWithoutFlag->command(), QString("-relaxedMode"));
}

TEST(SettingConversionsTest, TheWtestCheckBoxJoinsTheLanguageOptions) {
    HandMadePrototypes dialog;
    addDialogSettings(dialog);
    const QDomElement wtest = parseElement("<Setting name='wtestCheckBox'/>");
    FolderProject c(projectFolder, ProductC);
    EXPECT_TRUE(isLanguageOptionsElement(c, "wtestCheckBox"));
    EXPECT_FALSE(isLanguageOptionsElement(c, "jWtestCheckBox"));
    EXPECT_TRUE(isLanguageOptionsElement(FolderProject(projectFolder, ProductJava), "jWtestCheckBox"));
    EXPECT_TRUE(isLanguageOptionsElement(FolderProject(projectFolder, ProductCpp), "moreLangCompilerOptionsLineEdit"));
    EXPECT_FALSE(isLanguageOptionsElement(c, "WtestCheckBox"));

    std::unique_ptr<Setting> made(settingFromXml(c, wtest, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), QString("moreLangCompilerOptionsLineEdit"));
    EXPECT_EQ(made->kind(), 10);
    EXPECT_EQ(made->textValue(), QString("-wtest"));

    TextLangSetting held("moreLangCompilerOptionsLineEdit", "", 4, "-a b");
    c.settings << &held;
    EXPECT_EQ(settingFromXml(c, wtest, nullptr), nullptr);
    EXPECT_EQ(held.textValue(), QString("-wtest -a b"));
    EXPECT_EQ(settingFromXml(c, parseElement("<Setting name='wtestCheckBox' present='false'/>"), nullptr), nullptr);
    EXPECT_EQ(held.textValue(), QString("-wtest -a b"));

    FolderProject empty(projectFolder, ProductC);
    EXPECT_EQ(settingFromXml(empty, parseElement("<Setting name='moreLangCompilerOptionsLineEdit'/>"), nullptr),
              nullptr);

    // In C++ the element is read as any other.
    FolderProject cpp(projectFolder, ProductCpp);
    std::unique_ptr<Setting> plain(settingFromXml(cpp, parseElement("<Setting name='wtestCheckBox' present='true'/>"),
                                                  nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name(), QString("wtestCheckBox"));
    EXPECT_EQ(plain->command(), QString("-wtest"));
}

TEST(SettingConversionsTest, SampleCodeElementsAreCollected) {
    struct Case {
        QString xml;
        bool used;
        int flags;
        int split;
    } cases[] = {
        {"<Setting name='cppSampleValuesRadioButton'/>", true, 2, 0},
        {"<Setting name='cppSampleValuesRadioButton' present='false'/>", true, 0, 0},
        {"<Setting name='jSamplePdusRadioButton' present='true'/>", true, 1, 0},
        {"<Setting name='jSplitSampleCodeCheckBox'/>", true, 0x20, 1},
        {"<Setting name='jSplitSampleCodeCheckBox'>3</Setting>", true, 0x20, 3},
        {"<Setting name='sampleDefaultRadioButton'/>", true, 8, 0},
        {"<Setting name='sampleBothRadioButtons'/>", false, 0, 0},
        {"<Setting name=''/>", false, 0, 0},
        {"<Other name='samplePdusRadioButton'/>", false, 0, 0},
    };
    for (const Case& c : cases) {
        int flags = 0;
        int split = 0;
        EXPECT_EQ(readSampleCodeOptionElement(parseElement(c.xml), &flags, &split), c.used) << c.xml.toStdString();
        EXPECT_EQ(flags, c.flags) << c.xml.toStdString();
        EXPECT_EQ(split, c.split) << c.xml.toStdString();
    }
}

TEST(SettingConversionsTest, AFixtureProjectReadsAndWritesBack) {
    HandMadePrototypes dialog;
    addDialogSettings(dialog);
    FolderProject project(projectFolder, ProductC);

    QFile file(QStringLiteral(TESTDATA_DIR "/settings/project_settings.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument input;
    ASSERT_TRUE(input.setContent(&file));
    SettingsList settings;
    SettingsList compilerSettings;
    int sampleFlags = 0;
    int splitLevel = 0;
    for (const char* section : {"Settings", "CompilerSettings"}) {
        const bool compiler = QLatin1String(section) == QLatin1String("CompilerSettings");
        SettingsList& list = compiler ? compilerSettings : settings;
        for (QDomElement e = input.documentElement().firstChildElement(section).firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            if (compiler && readSampleCodeOptionElement(e, &sampleFlags, &splitLevel)) {
                continue;
            }
            if (Setting* s = settingFromXml(project, e, nullptr)) {
                list << s;
                project.settings << s;
            }
        }
    }
    EXPECT_EQ(sampleFlags, 2 | 0x20);
    EXPECT_EQ(splitLevel, 1);

    QDomDocument output;
    QDomElement root = output.createElement("VyrGuiProject");
    output.appendChild(root);
    for (const char* section : {"Settings", "CompilerSettings"}) {
        QDomElement sectionElement = output.createElement(section);
        root.appendChild(sectionElement);
        for (Setting* s : QLatin1String(section) == QLatin1String("Settings") ? settings : compilerSettings) {
            const QDomElement e = s->toXml(output, &project);
            if (!e.isNull()) {
                sectionElement.appendChild(e);
            }
        }
    }
    QFile expectedFile(QStringLiteral(TESTDATA_DIR "/settings/project_settings_written.xml"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    QDomDocument expected;
    ASSERT_TRUE(expected.setContent(&expectedFile));
    for (const char* section : {"Settings", "CompilerSettings"}) {
        QStringList got;
        QStringList want;
        for (QDomElement e = root.firstChildElement(section).firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            got << canonical(e);
        }
        for (QDomElement e = expected.documentElement().firstChildElement(section).firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            want << canonical(e);
        }
        EXPECT_EQ(got, want) << section;
    }

    // The free text survives as written; the injected path yields no option and one warning.
    QStringList warnings;
    setSettingWarningHandler([&warnings](const QString& text) { warnings << text; });
    QStringList commandLine;
    for (Setting* s : settings + compilerSettings) {
        const QString text = s->command(ProductC);
        if (!text.isEmpty()) {
            commandLine << text;
        }
    }
    setSettingWarningHandler(nullptr);
    EXPECT_EQ(commandLine, (QStringList{"-pedantic", "-I a/../b", " -wtest -foo", "-splitHeaders a|b",
                                        "-output gen", "-noRelaxedMode", "-headerFile \"my name\""}));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains("outDirLineEdit"));
    qDeleteAll(settings);
    qDeleteAll(compilerSettings);
}

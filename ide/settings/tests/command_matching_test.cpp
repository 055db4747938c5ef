#include <gtest/gtest.h>

#include <QDomDocument>

#include "ide/settings/command_matching.h"
#include "ide/settings/tests/settings_test_support.h"

TEST(CommandMatchingTest, AbbreviationsRunFromTheShortestFormToTheFullCommand) {
    const std::pair<QString, bool> cases[] = {
        {"-RELAXB", true}, {"-relaxber", true}, {"-rElAxBe", true}, {"-relax", false}, {"-relaxberx", false},
        {"relaxb", false},
    };
    CommandInfo info;
    info.abbreviation = "-relaxb";
    info.command = "-relaxber";
    for (const auto& c : cases) {
        EXPECT_EQ(isAbbreviationOf(c.first, "-relaxb", "-relaxber"), c.second) << c.first.toStdString();
        EXPECT_EQ(info.matches(c.first), c.second) << c.first.toStdString();
    }
}

TEST(CommandMatchingTest, CommandTableLookups) {
    CommandInfo pedantic;
    pedantic.abbreviation = "-ped";
    pedantic.command = "-pedantic";
    pedantic.productType = 1;
    CommandInfo lean;
    lean.abbreviation = "-le";
    lean.command = "-lean";
    const QList<CommandInfo> table{lean, pedantic};

    EXPECT_EQ(findCommandArgument({"pedantic", "x", "-PEDANTIC", "-ped"}, pedantic), QString("-PEDANTIC"));
    EXPECT_EQ(findCommandArgument({"-pe", "-pedanticx"}, pedantic), QString());
    EXPECT_TRUE(findCommandArgument({}, pedantic).isNull());

    EXPECT_EQ(findCommandInfo("-PEDANTIC", table).command, QString("-pedantic"));
    EXPECT_EQ(findCommandInfo("-PEDANTIC", table).productType, 1);
    const CommandInfo none = findCommandInfo("-ped", table);
    EXPECT_EQ(none.setting, nullptr);
    EXPECT_TRUE(none.command.isNull());
    EXPECT_EQ(none.productType, 5);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(none.compilerSetting);
}

TEST(CommandMatchingTest, AliasListsAreReadOnceLowerCasedAndDecideOnOffOrIgnored) {
    struct Case {
        const char* property;
        QVariant list;
        QString word;
        bool on;
        bool ignored;
    };
    const std::vector<Case> cases = {
        {"CommandAliasList", QStringList{"-1997", "-2002"}, "-1997", true, false},
        {"DisabledCommandAliasList", QStringList{"-noControlFile", "-noToedFile"}, "-NOcontrolfile", false, false},
        {"DummyAliasList", QString("-noPedantic"), "-nopedantic", false, true},
    };
    for (const Case& c : cases) {
        CheckedSetting setting("widget", 25, false, false, 0);
        PropertyAnswerer answerer(&setting);
        answerer.properties.insert(c.property, c.list);
        bool on = !c.on;
        bool ignored = !c.ignored;
        EXPECT_TRUE(setting.matchCommand(c.word, &on, &ignored)) << c.property;
        EXPECT_EQ(on, c.on) << c.property;
        EXPECT_EQ(ignored, c.ignored) << c.property;
        // A word in no list leaves the flags alone.
        on = true;
        ignored = true;
        EXPECT_FALSE(setting.matchCommand("-other", &on, &ignored));
        EXPECT_TRUE(on);
        EXPECT_TRUE(ignored);
        EXPECT_EQ(answerer.questions, 3) << "asked once per list, once per setting";
        QStringList commands;
        setting.commands(commands);
        EXPECT_EQ(commands.size(), 2 + (c.list.type() == QVariant::StringList ? c.list.toStringList().size() - 1 : 0));
        EXPECT_EQ(commands.last(), commands.last().toLower());
    }
    // Nobody answers: no aliases, asked never again.
    CheckedSetting lonely("widget", 25, false, false, 0);
    bool on = false;
    bool ignored = false;
    EXPECT_FALSE(lonely.matchCommand("-x", &on, &ignored));
    PropertyAnswerer late(&lonely);
    late.properties.insert("CommandAliasList", QStringList{"-x"});
    EXPECT_FALSE(lonely.matchCommand("-x", &on, &ignored));
    EXPECT_EQ(late.questions, 0);
}

TEST(CommandMatchingTest, EachClassMatchesItsOwnWords) {
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        QString word;
        bool matched;
        bool on;
        bool ignored;
    };
    const std::vector<Case> cases = {
        {"check box, other case", [] { return new CheckedSetting("-per", 25, false, false, 0); }, "-PER", true, true,
         false},
        {"dummy check box", [] { return new CheckedSetting("-per", 25, false, true, 0); }, "-per", false, false, true},
        {"dual negated", [] { return new CheckedDualSetting("-relaxedMode", true); }, "-NORELAXEDMODE", true, false,
         false},
        {"dual", [] { return new CheckedDualSetting("-relaxedMode", false); }, "-relaxedmode", true, true, false},
        {"lang off", [] { return new CheckedLangSetting("w", "-g", "-nog", 25, false, false, 0); }, "-NOG", true, false,
         false},
        {"lang inactive", [] { return new CheckedLangSetting("w", "-g", "-nog", 25, false, true, 0); }, "-g", true,
         true, true},
        {"lang line off", [] { return new CheckedLangLineSetting("w", "-headerFile", "-noHeaderFile", true, "", false,
                                                                 false); },
         "-noheaderfile", true, false, false},
        {"combo part of an item", [] { return new CheckedLangComboBoxTextSetting("w", "|0,-splitHeaders|1", false, 0,
                                                                                 ""); },
         "-SPLIT", true, true, false},
        {"file never", [] { return new CheckedLineSelectSetting("-errorFile", 16, false, ""); }, "-errorFile", false,
         false, false},
        {"line select by option", [] { return new LineSelectSetting("w", "", "-output", 20); }, "-Output", true, true,
         false},
        {"line select by name", [] { return new LineSelectSetting("-dir", "", "", 18); }, "-DIR", true, true, false},
        {"text lang any word", [] { return new TextLangSetting("w", "", 0, ""); }, "-whatever", true, true, false},
        {"text lang other word", [] { return new TextLangSetting("w", "-I", 0, ""); }, "-J", false, false, false},
        {"spin", [] { return new CheckedLangSpinSetting("w", "-n", false, 0, 0, false); }, "-N", true, true, false},
        {"path", [] { return new PathAndPrefixLangSetting("w", "-output", "", ""); }, "-OUTPUT", true, true, false},
        {"list", [] { return new CheckedLangListWidgetSetting("w", "-compat", false, ""); }, "-compat", true, true,
         false},
        {"optional off", [] { return new CheckedLangOptionalSetting("w", "-a", "-noa", 25, false, false, 0); }, "-NOA",
         true, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        bool on = false;
        bool ignored = false;
        EXPECT_EQ(s->matchCommand(c.word, &on, &ignored), c.matched) << c.what;
        EXPECT_EQ(on, c.on) << c.what;
        EXPECT_EQ(ignored, c.ignored) << c.what;
    }
    QStringList dual;
    CheckedDualSetting("-relaxedMode", false).commands(dual);
    EXPECT_EQ(dual, (QStringList{"-relaxedmode", "-norelaxedmode"}));
    QStringList combo;
    CheckedLangComboBoxTextSetting("c", "|0,-splitHeaders|1,-shippable|0", false, 0, "").commands(combo);
    EXPECT_EQ(combo, (QStringList{"", "-splitheaders", "-shippable"}));
    QStringList dummy;
    CheckedSetting("-x", 25, false, true, 0).commands(dummy);
    EXPECT_TRUE(dummy.isEmpty());
}

TEST(CommandMatchingTest, SampleCodeOptions) {
    struct Case {
        QString option;
        QString argument;
        bool result;
        bool taken;
    } cases[] = {
        {"-sa", "pdus", true, true},          {"-sampleCode", "values", true, true},
        {"-sampleCode", "Values", true, false}, {"-sampleCode", "", true, false},
        {"-splitsa", "10", true, true},       {"-splitsa", "ten", false, false},
        {"-splitsa", "", false, false},       {"-nosampleCode", "pdus", true, false},
        {"-s", "pdus", false, false},         {"-samplecodex", "pdus", false, false},
    };
    for (const Case& c : cases) {
        bool taken = !c.taken;
        const bool untouched = taken;
        EXPECT_EQ(sampleCodeOptionMatch(c.option, c.argument, &taken), c.result)
            << c.option.toStdString() << " " << c.argument.toStdString();
        EXPECT_EQ(taken, c.result ? c.taken : untouched) << c.option.toStdString();
    }
}

TEST(CommandMatchingTest, ExportEntriesBecomeElementsNamedAfterThem) {
    QDomDocument document;
    QDomElement root = document.createElement("ExportTo");
    document.appendChild(root);
    root.appendChild(ExportToSetting{"Makefile", "a & b <c>"}.toXml(document));
    root.appendChild(ExportToSetting{"Empty", ""}.toXml(document));
    const QString xml = document.toString(-1);
    EXPECT_EQ(xml, QString("<ExportTo><Makefile>a &amp; b &lt;c></Makefile><Empty></Empty></ExportTo>"));
    QDomDocument back;
    ASSERT_TRUE(back.setContent(xml));
    EXPECT_EQ(back.documentElement().firstChildElement("Makefile").text(), QString("a & b <c>"));
    const QDomElement empty = ExportToSetting{"Empty", ""}.toXml(document);
    ASSERT_EQ(empty.childNodes().size(), 1);
    EXPECT_TRUE(empty.firstChild().isText());
}

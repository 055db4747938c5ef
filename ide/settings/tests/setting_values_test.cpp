#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ide/settings/tests/settings_test_support.h"

namespace {

typedef void (Setting::*CombinedSignal)(QString, QString, QString);
const CombinedSignal combinedSignal = qOverload<QString, QString, QString>(&Setting::combinedTextChanged);

QStringList args(const QSignalSpy& spy, int i) {
    QStringList out;
    for (const QVariant& v : spy.at(i)) {
        out << v.toString();
    }
    return out;
}

template <typename T>
T* suppressedCopy(T* s) {
    s->setSuppressed(true);
    return s;
}

}  // namespace

TEST(SettingValuesTest, EveryKindClonesToAnEqualSettingAndADifferentValueIsNotEqual) {
    auto samples = oneSettingPerKind();
    ASSERT_EQ(samples.size(), 17u);
    for (size_t kind = 0; kind < samples.size(); ++kind) {
        Setting* original = samples[kind].setting.get();
        SCOPED_TRACE(original->name().toStdString());
        EXPECT_EQ(original->kind(), static_cast<int>(kind));
        std::unique_ptr<Setting> copy(original->clone(QVariant()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), original->kind());
        EXPECT_EQ(copy->name(), original->name());
        EXPECT_EQ(copy->id(), original->id());
        EXPECT_EQ(copy->text(), original->text());
        EXPECT_TRUE(copy->equals(*original));
        EXPECT_TRUE(original->equals(*copy));

        std::unique_ptr<Setting> changed(original->clone(samples[kind].otherValue));
        ASSERT_NE(changed, nullptr);
        EXPECT_FALSE(changed->equals(*original));
        // The value given to the clone is what the clone holds.
        std::unique_ptr<Setting> again(changed->clone(QVariant()));
        EXPECT_TRUE(again->equals(*changed));
    }
}

TEST(SettingValuesTest, ClonesStartUnsuppressedAndKeepTheirConstructionMembers) {
    CheckedLangSetting lang("genDirectivesCheckBox", "-genDirectives", "-noGenDirectives", 7, false, false, 3);
    lang.setSuppressed(true);
    std::unique_ptr<Setting> copy(lang.clone(QVariant()));
    EXPECT_FALSE(copy->isSuppressed());
    EXPECT_EQ(copy->command(), QString("-noGenDirectives"));
    EXPECT_EQ(copy->id(), 7);
    EXPECT_EQ(copy->flags(), 3);

    // A number list stays a number list in its copy.
    CheckedLineSetting plain("-x", true, "abc", false);
    std::unique_ptr<Setting> plainCopy(plain.clone(QVariant()));
    EXPECT_EQ(plainCopy->command(), QString("-x abc"));
}

TEST(SettingValuesTest, ComboCloneFromACommandFromAnIndexAndFromAWrongValue) {
    CheckedLangComboBoxTextSetting combo("c", "|0,-splitHeaders|1,-splitForSharing|1,-shippable|0", false, 0, "");
    struct Case {
        QString command;
        int index;
    } cases[] = {{"-SPLITFOR", 2}, {"-splitHeaders", 1}, {"-nothing", 0}, {"-shi", 3}};
    for (const Case& c : cases) {
        ComboOptionalTextCmd v;
        v.command = c.command;
        v.checked = true;
        v.content = "t";
        std::unique_ptr<Setting> copy(combo.clone(QVariant::fromValue(v)));
        ASSERT_NE(copy, nullptr) << c.command.toStdString();
        const auto value = copy->value().value<ComboOptionalText>();
        EXPECT_EQ(value.index, c.index) << c.command.toStdString();
        EXPECT_TRUE(value.checked);
        EXPECT_EQ(value.content, QString("t"));
    }
    EXPECT_EQ(combo.clone(QVariant(QString("2|abc"))), nullptr);
    EXPECT_EQ(combo.clone(QVariant(5)), nullptr);

    // An index outside the items, negative ones included, enters as 0.
    for (int index : {7, 4, -1, -5}) {
        CheckedLangComboBoxTextSetting made("c", "|0,-a|1,-b|0", true, index, "");
        EXPECT_EQ(made.value().value<ComboOptionalText>().index, 0) << index;
        ComboOptionalText v;
        v.index = index;
        v.checked = true;
        made.onValueChanged(QVariant::fromValue(v));
        EXPECT_EQ(made.value().value<ComboOptionalText>().index, 0) << index;
        std::unique_ptr<Setting> copy(made.clone(QVariant::fromValue(v)));
        EXPECT_EQ(copy->value().value<ComboOptionalText>().index, 0) << index;
        EXPECT_EQ(copy->command(), QString());
    }
}

TEST(SettingValuesTest, ValueChangesAnnounceTheTextChangeWithTheSeparator) {
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        QVariant value;
        QStringList expected;  // empty: no announcement
    };
    RadioOptionalText same;
    same.checked = true;
    same.enabled = true;
    same.content = "pdus";
    const std::vector<Case> cases = {
        {"error file a to b", [] { return new CheckedLineSelectSetting("-errorFile", 16, true, "a"); },
         QVariant::fromValue(BoolString(true, "b")), {"-errorFile a", "-errorFile b", " "}},
        {"error file empty to b", [] { return new CheckedLineSelectSetting("-errorFile", 16, true, ""); },
         QVariant::fromValue(BoolString(true, "b")), {"", "-errorFile b", " "}},
        {"configuration file of C", [] { return new CheckedLineSelectSetting("rad1avivC", 22, true, "a"); },
         QVariant::fromValue(BoolString(true, "b")), {"a", "b", " "}},
        {"other file", [] { return new CheckedLineSelectSetting("logFile", 25, true, "a"); },
         QVariant::fromValue(BoolString(true, "b")), {}},
        {"flag", [] { return new FlagSetting("NOCONSTRAIN", 1, 10, false); }, true, {"", "NOCONSTRAIN", " | "}},
        {"spin-box flag", [] { return new SpinBoxFlagSetting("VYR_RUNTIME_NUMBER", 35, 24); }, 40, {}},
        {"optional text unchanged",
         [] { return new CheckedLangOptionalTextSetting("s", "-sampleCode", "", 25, true, true, "pdus", 0, 0); },
         QVariant::fromValue(same), {"-sampleCode pdus", "-sampleCode pdus", " "}},
        {"line unchanged", [] { return new CheckedLineSetting("-suppress", true, "12", true); },
         QVariant::fromValue(BoolString(true, "12")), {}},
        {"check box", [] { return new CheckedSetting("-pedantic", 25, false, false, 0); }, true,
         {"", "-pedantic", " "}},
        {"line edit", [] { return new LineSelectSetting("w", "a", "-workDir", 18); }, QString("b b"),
         {"-workDir a", "-workDir \"b b\"", " "}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        QSignalSpy spy(s.get(), combinedSignal);
        s->onValueChanged(c.value);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(spy.count(), 0) << c.what;
        } else {
            ASSERT_EQ(spy.count(), 1) << c.what;
            EXPECT_EQ(args(spy, 0), c.expected) << c.what;
        }
    }
    SpinBoxFlagSetting spin("VYR_RUNTIME_NUMBER", 35, 24);
    spin.onValueChanged(40);
    EXPECT_EQ(spin.value().toInt(), 40);
    EXPECT_TRUE(spin.isPresent());
}

TEST(SettingValuesTest, AnUncheckedDualSettingShowsItsNegatedOptionWhenGivenFalse) {
    struct Case {
        bool checked;
        bool given;
        bool announced;
    } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        CheckedDualSetting dual("-relaxedMode", c.checked);
        QSignalSpy values(&dual, &Setting::valueChanged);
        QSignalSpy texts(&dual, combinedSignal);
        dual.emitValueChanged(c.given);
        ASSERT_EQ(values.count(), 1);
        EXPECT_EQ(values.at(0).at(0).toBool(), c.given);
        ASSERT_EQ(texts.count(), c.announced ? 1 : 0) << c.checked << c.given;
        if (c.announced) {
            EXPECT_EQ(args(texts, 0), (QStringList{"", "-noRelaxedMode", " "}));
        }
    }
}

TEST(SettingValuesTest, AssignMergesAsTheClassSays) {
    struct Case {
        const char* what;
        std::function<Setting*()> target;
        std::function<Setting*()> source;
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"line into empty", [] { return new CheckedLineSetting("l", false, "", false); },
         [] { return new CheckedLineSetting("l", true, "x", false); }, QVariant::fromValue(BoolString(true, " x"))},
        {"text lang format 3", [] { return new TextLangSetting("t", "-I", 3, "a"); },
         [] { return new TextLangSetting("t", "-I", 3, "b"); }, QString("a\nb")},
        {"text lang format 0 replaces", [] { return new TextLangSetting("t", "-I", 0, "a"); },
         [] { return new TextLangSetting("t", "-I", 0, "b"); }, QString("b")},
        {"text lang format 2 appends", [] { return new TextLangSetting("t", "-I", 2, ""); },
         [] { return new TextLangSetting("t", "-I", 2, "b"); }, QString(" b")},
        {"text lang format 9 keeps", [] { return new TextLangSetting("t", "-I", 9, "a"); },
         [] { return new TextLangSetting("t", "-I", 9, "b"); }, QString("a")},
        {"free text from another kind", [] { return new TextEditSetting("Additional Options", "a"); },
         [] { return new CheckedLangSetting("y", "-y", "", 25, true, false, 0); }, QString("a -y")},
        {"free text from an empty command", [] { return new TextEditSetting("Additional Options", "a"); },
         [] { return new CheckedLangSetting("y", "-y", "", 25, false, false, 0); }, QString("a")},
        {"free text into empty from another kind", [] { return new TextEditSetting("Additional Options", ""); },
         [] { return new CheckedSetting("-pedantic", 25, true, false, 0); }, QString("-pedantic")},
        {"free text same kind", [] { return new TextEditSetting("Additional Options", "a"); },
         [] { return new TextEditSetting("Additional Options", "-foo bar"); }, QString("a -foo bar")},
        {"list keeps its check", [] { return new CheckedLangListWidgetSetting("v", "-compat", false, ""); },
         [] { return new CheckedLangListWidgetSetting("v", "-compat", true, "v5"); },
         QVariant::fromValue(BoolString(false, "v5"))},
        {"lang check box unchanged",
         [] { return new CheckedLangSetting("g", "-g", "-nog", 25, false, false, 0); },
         [] { return new CheckedLangSetting("g", "-g", "-nog", 25, true, false, 0); }, false},
        {"other kind ignored", [] { return new LineSelectSetting("w", "a", "-w", 18); },
         [] { return new TextEditSetting("w", "b"); }, QString("a")},
        {"path and prefix", [] { return new PathAndPrefixLangSetting("o", "-output", "", ""); },
         [] { return new PathAndPrefixLangSetting("o", "-output", "/p", "x"); },
         QVariant::fromValue(StrStrPair("/p", "x"))},
        {"dual", [] { return new CheckedDualSetting("-relaxedMode", false); },
         [] { return new CheckedDualSetting("-relaxedMode", true); }, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> target(c.target());
        std::unique_ptr<Setting> source(c.source());
        target->assign(*source);
        const QVariant got = target->value();
        if (c.expected.userType() == qMetaTypeId<BoolString>()) {
            EXPECT_EQ(got.value<BoolString>(), c.expected.value<BoolString>()) << c.what;
        } else if (c.expected.userType() == qMetaTypeId<StrStrPair>()) {
            EXPECT_EQ(got.value<StrStrPair>(), c.expected.value<StrStrPair>()) << c.what;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
    CheckedLangComboBoxTextSetting combo("c", "|0,-a|1,-b|0", false, 0, "");
    CheckedLangComboBoxTextSetting other("c", "|0,-a|1,-b|0", true, 1, "text");
    combo.assign(other);
    EXPECT_EQ(combo.command(), QString("-a text"));
}

TEST(SettingValuesTest, EqualsComparesNamesTextsPresenceAndTheClassMembers) {
    CheckedLineSetting line("n", false, "abc", false);
    CheckedLineSelectSetting select("n", 16, false, "abc");
    EXPECT_TRUE(line.equals(select));
    EXPECT_TRUE(select.equals(line));
    CheckedLineSelectSetting otherContent("n", 16, false, "abd");
    EXPECT_FALSE(select.equals(otherContent));

    CheckedLangSpinSetting spin("s", "-n", false, 0, 0, false);
    CheckedSetting check("s", 25, false, false, 0);
    EXPECT_FALSE(spin.equals(check));
    EXPECT_TRUE(check.equals(spin));  // the base compares text and presence only

    CheckedSetting a("-a", 25, true, false, 0);
    CheckedSetting b("-b", 25, true, false, 0);
    LineSelectSetting c("-a", "-a", "", 25);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.equals(c));  // same name and text

    // Two empty texts: presence decides.
    CheckedSetting off("x", 25, false, false, 0);
    CheckedLangSetting offLang("x", "-x", "", 25, false, false, 0);
    CheckedLangSetting offLangWithOff("x", "", "", 25, false, false, 0);
    EXPECT_TRUE(off.equals(offLang));
    CheckedLangLineSetting present("x", "-x", "", false, "", false, false);
    EXPECT_FALSE(present.isPresent());
    CheckedLineSetting presentLine("x", true, "", false);
    EXPECT_TRUE(presentLine.isPresent());
    EXPECT_FALSE(off.equals(presentLine));
    (void)offLangWithOff;
}

TEST(SettingValuesTest, RebasePathsMakesPathSettingsAbsoluteAndShowsThem) {
    FolderProject project("/projects/p");
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        QString expectedText;  // textValue() or value as text
        bool emitted;
    };
    const std::vector<Case> cases = {
        {"working directory", [] { return new LineSelectSetting("w", "out", "", 18); }, "/projects/p/out", true},
        {"output folder cleaned", [] { return new LineSelectSetting("o", "a/../gen/", "", 20); },
         "/projects/p/gen", true},
        {"absolute stays and is sent", [] { return new LineSelectSetting("o", "/abs", "", 20); }, "/abs", true},
        {"other id", [] { return new LineSelectSetting("w", "out", "", 25); }, "out", false},
        {"free options", [] { return new LineSelectSetting("w", "out", "", 19); }, "out", false},
        {"empty", [] { return new LineSelectSetting("w", "", "", 18); }, "", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        QSignalSpy spy(s.get(), &Setting::valueChanged);
        s->rebasePaths(project);
        EXPECT_EQ(s->textValue(), c.expectedText) << c.what;
        ASSERT_EQ(spy.count(), c.emitted ? 1 : 0) << c.what;
        if (c.emitted) {
            EXPECT_EQ(spy.at(0).at(0).toString(), c.expectedText) << c.what;
        }
    }
    PathAndPrefixLangSetting output("o", "-output", "gen", "pre");
    output.rebasePaths(project);
    EXPECT_EQ(output.value().value<StrStrPair>(), StrStrPair("/projects/p/gen", "pre"));
    CheckedLineSelectSetting errors("-errorFile", 16, false, "e.txt");
    QSignalSpy spy(&errors, &Setting::valueChanged);
    errors.rebasePaths(project);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<BoolString>(), BoolString(false, "/projects/p/e.txt"));
}

TEST(SettingValuesTest, ClearAndSetTextTouchOnlyTheirClasses) {
    auto samples = oneSettingPerKind();
    for (auto& sample : samples) {
        sample.setting->clear();
        SCOPED_TRACE(sample.setting->name().toStdString());
        // A cleared setting yields nothing but the forms that always show.
        switch (sample.setting->kind()) {
        case 1:
            EXPECT_EQ(sample.setting->command(), QString("-noRelaxedMode"));
            break;
        case 7:
            EXPECT_EQ(sample.setting->text(), QString("35"));
            EXPECT_FALSE(sample.setting->isPresent());
            break;
        case 8:
            EXPECT_EQ(sample.setting->command(), QString("-noGenDirectives"));
            break;
        case 9:
            EXPECT_EQ(sample.setting->command(), QString("-noHeaderFile"));
            break;
        default:
            EXPECT_EQ(sample.setting->command(), QString());
            EXPECT_EQ(sample.setting->text(), QString());
        }
    }
    CheckedLineSetting line("l", true, "a", false);
    line.setText("b");
    EXPECT_EQ(line.value().value<BoolString>().second, QString("a"));
    TextEditSetting text("t", "a");
    QSignalSpy spy(&text, &Setting::valueChanged);
    text.setText("b c");
    EXPECT_EQ(text.command(), QString("b c"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(SettingValuesTest, ValueShapesTravelUnderTheirOwnNames) {
    CheckedSetting any("-x", 25, false, false, 0);
    for (const char* name : {"BoolBool", "BoolInt", "BoolString", "StrStrPair", "RadioOptionalText",
                             "ComboOptionalText", "ComboOptionalTextCmd", "ExportToSettingsList*"}) {
        EXPECT_NE(QMetaType::type(name), static_cast<int>(QMetaType::UnknownType)) << name;
    }
    EXPECT_EQ(QMetaType::type("BoolString"), qMetaTypeId<BoolString>());
    EXPECT_EQ(QMetaType::type("ComboOptionalText"), qMetaTypeId<ComboOptionalText>());
}

TEST(SettingValuesTest, PresenceAndEffect) {
    struct Case {
        const char* what;
        std::function<Setting*()> make;
        bool present;
        bool checked;
    };
    const std::vector<Case> cases = {
        {"check box", [] { return new CheckedSetting("c", 25, true, false, 0); }, true, true},
        {"dummy check box", [] { return new CheckedSetting("c", 25, true, true, 0); }, false, false},
        {"dual unchecked", [] { return new CheckedDualSetting("-d", false); }, true, false},
        {"dual hidden", [] { return suppressedCopy(new CheckedDualSetting("-d", true)); }, true, false},
        {"tracer flag of value 0", [] { return new FlagSetting("f", 0, 14, true); }, true, true},
        {"flag of value 0", [] { return new FlagSetting("f", 0, 10, true); }, false, true},
        {"spin flag at default", [] { return new SpinBoxFlagSetting("n", 35, 24); }, false, true},
        {"line checked empty", [] { return new CheckedLineSetting("l", true, "", false); }, true, false},
        {"line hidden", [] { return suppressedCopy(new CheckedLineSetting("l", true, "x", false)); }, true, false},
        {"lang line off command", [] { return new CheckedLangLineSetting("l", "-a", "-noa", false, "", false, false); },
         true, false},
        {"lang off command", [] { return new CheckedLangSetting("g", "-g", "-nog", 25, false, false, 0); }, true,
         false},
        {"lang dummy", [] { return new CheckedLangSetting("g", "-g", "-nog", 25, true, true, 0); }, false, true},
        {"spin changed unchecked", [] { return new CheckedLangSpinSetting("s", "-n", false, 4, 0, false); }, true,
         false},
        {"spin default -1", [] { return new CheckedLangSpinSetting("s", "-n", false, 4, -1, false); }, false, false},
        {"optional disabled", [] { return new CheckedLangOptionalSetting("o", "-a", "", 25, true, false, 0); }, true,
         false},
        {"list checked empty", [] { return new CheckedLangListWidgetSetting("v", "-c", true, ""); }, true, false},
        {"path prefix", [] { return new PathAndPrefixLangSetting("o", "-o", "", "p"); }, true, true},
        {"combo empty item", [] { return new CheckedLangComboBoxTextSetting("c", "|0,-a|0", true, 0, "x"); }, false,
         true},
        {"combo item unchecked", [] { return new CheckedLangComboBoxTextSetting("c", "|0,-a|0", false, 1, ""); }, true,
         false},
        {"free text", [] { return new TextEditSetting("t", "x"); }, true, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Setting> s(c.make());
        EXPECT_EQ(s->isPresent(), c.present) << c.what;
        EXPECT_EQ(s->isChecked(), c.checked) << c.what;
    }
}

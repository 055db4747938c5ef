// The Project Settings dialog built offscreen: its two tables and lists as the bindings fill
// them, the widgets and settings kept in step both ways, the rules menu, the re-compilation
// question, acceptance, the lookups and the command table.
#include "ide/settings/project_settings_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QGroupBox>
#include <QToolButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "ide/app/application_settings.h"
#include "ide/app/testing/test_support.h"
#include "ide/settings/signaler.h"
#include "ide/settings/tests/settings_test_support.h"

namespace {

std::unique_ptr<ProjectSettingsDialog> makeDialog() {
    quilletTest::ensureApplication();
    return std::make_unique<ProjectSettingsDialog>(nullptr);
}

Setting* settingOf(ProjectSettingsDialog& d, const char* name) {
    QString text = QString::fromLatin1(name);
    Setting* s = d.settings().value(text);
    return s != nullptr ? s : d.compSettings().value(text);
}

TEST(ProjectSettingsDialog, TablesHoldEveryBoundWidgetOnce) {
    auto d = makeDialog();
    EXPECT_EQ(d->settings().size(), 101);
    // 126 bindings of the tool chains, and the C# "-noDebug" box bound as the C one.
    EXPECT_EQ(d->compSettings().size(), 127);
    QSet<QString> names;
    for (const QString& n : d->settings().keys()) names.insert(n);
    for (const QString& n : d->compSettings().keys()) {
        EXPECT_FALSE(names.contains(n)) << n.toStdString();
        names.insert(n);
    }
    ASSERT_NE(d->compSettings().value("csNoDebugCheckBox"), nullptr);
    d->compSettings().value("csNoDebugCheckBox")->emitValueChanged(true);
    EXPECT_TRUE(d->w<QCheckBox>("csNoDebugCheckBox")->isChecked());
    EXPECT_EQ(d->compSettings().value("csNoDebugCheckBox")->command(ProductCsharp), QString("-noDebug"));
    // The prototypes of the project file reader are this dialog's.
    EXPECT_EQ(SettingPrototypes::installed(), static_cast<SettingPrototypes*>(d.get()));
    d.reset();
    EXPECT_EQ(SettingPrototypes::installed(), nullptr);
}

TEST(ProjectSettingsDialog, RuleBoxesCarryTheirBitsInRuleOrder) {
    auto d = makeDialog();
    const char* names[] = {"berCheckBox", "derCheckBox",  "perCheckBox", "uperCheckBox", "cerCheckBox",
                           "oerCheckBox", "coerCheckBox", "xerCheckBox", "cxerCheckBox", "exerCheckBox"};
    const int bits[] = {2, 8, 4, 16, 32, 64, 128, 256, 512, 1024};
    ASSERT_EQ(d->encRuleBoxes().size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(d->encRuleBoxes().at(i)->objectName(), QString(names[i]));
        Setting* s = d->findSettingById(i);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->name(), optionTextOf(d->encRuleBoxes().at(i)));
        EXPECT_EQ(s->flags(), bits[i]) << names[i];
    }
}

TEST(ProjectSettingsDialog, RadioGroupsShareOneSignalerAndNameTheirDefaultButton) {
    auto d = makeDialog();
    Setting* automatic = d->settings().value("syntaxAutoRadioButton");
    Setting* y1990 = d->settings().value("-1990");
    Setting* y2008 = d->settings().value("-2008");
    ASSERT_TRUE(automatic && y1990 && y2008);
    int groups = 0;
    for (Signaler* s : d->signalers()) {
        auto* radio = qobject_cast<RadioSignaler*>(s);
        if (radio == nullptr || !radio->buttons().contains(automatic)) continue;
        ++groups;
        EXPECT_EQ(radio->buttons().size(), 3);
        EXPECT_TRUE(radio->buttons().contains(y1990) && radio->buttons().contains(y2008));
        EXPECT_EQ(radio->defaultButton(), d->w<QAbstractButton>("syntaxAutoRadioButton"));
    }
    EXPECT_EQ(groups, 1);
    // Default buttons of a flag group go by their option texts, those of plain groups by name.
    for (const char* name : {"warningAutoRadioButton", "informatoryAutoRadioButton", "constrModeDefaultRadioButton"})
        EXPECT_NE(d->settings().value(name), nullptr) << name;
    for (const char* name : {"useDefIndefDirRadioButton", "debugLevelRadioButton_0", "hexTlvRadioButton"}) {
        EXPECT_EQ(d->settings().value(name), nullptr) << name;
        EXPECT_NE(d->settings().value(optionTextOf(d->w<QWidget>(name))), nullptr) << name;
    }
    // Every signaler once.
    QSet<Signaler*> seen;
    for (Signaler* s : d->signalers()) {
        EXPECT_FALSE(seen.contains(s));
        seen.insert(s);
    }
}

TEST(ProjectSettingsDialog, DefaultStatesFollowTheBindingOrder) {
    auto d = makeDialog();
    const char* expected[] = {"noRelaxedModeGroupBox", "rootCheckBox", "relaySafeCheckBox", "berCheckBox",
                              "derCheckBox", "perCheckBox", "uperCheckBox", "cerCheckBox", "oerCheckBox",
                              "coerCheckBox", "xerCheckBox", "cxerCheckBox", "exerCheckBox",
                              "noEncForDefaultCheckBox", "autoEncDecCheckBox", "autoEncWithoutCheckConstrCheckBox",
                              "debugPduTraceCheckBox", "printTypeCheckBox", "printFieldLenOffsetCheckBox",
                              "printCommentsCheckBox", "printHexFullBytesCheckBox"};
    const QList<SettingState>& states = d->defaultStates();
    ASSERT_EQ(states.size(), int(sizeof expected / sizeof *expected));
    for (int i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states.at(i).first->name(), optionTextOf(d->w<QWidget>(expected[i]))) << i;
        EXPECT_EQ(states.at(i).second.toBool(), i != 0 && i != 2) << expected[i];
    }
    // The tool chains' list: the message box, the first buttons of the optional groups and the
    // header group box.
    QStringList lang;
    for (const SettingState& s : d->langDefaultStates()) lang << s.first->name();
    EXPECT_EQ(lang.first(), QString("disablSRNLMessagesCheckBox"));
    for (const char* name : {"headerGroupBox", "toedRadioButton", "cppToedRadioButton", "modListRadioButton",
                             "commentsNativeRadioButton", "helperApiRadioButton", "encOnlyRadioButton",
                             "enablePartialDecodeRadioButton"})
        EXPECT_TRUE(lang.contains(name)) << name;
}

TEST(ProjectSettingsDialog, RulesMenuSparesDisabledBoxes) {
    auto d = makeDialog();
    QCheckBox* per = d->w<QCheckBox>("perCheckBox");
    QCheckBox* ber = d->w<QCheckBox>("berCheckBox");
    for (QCheckBox* b : d->encRuleBoxes()) b->setChecked(true);
    per->setEnabled(false);
    d->clearAllAction()->trigger();
    emit d->w<QToolButton>("encRulesToolButton")->triggered(d->clearAllAction());
    for (QCheckBox* b : d->encRuleBoxes()) EXPECT_EQ(b->isChecked(), b == per) << b->objectName().toStdString();
    EXPECT_FALSE(settingOf(*d, "-ber")->isPresent());
    EXPECT_TRUE(d->selectAllAction()->isEnabled());
    emit d->w<QToolButton>("encRulesToolButton")->triggered(d->selectAllAction());
    EXPECT_TRUE(ber->isChecked());
    EXPECT_TRUE(d->settings().value(optionTextOf(ber))->isPresent());
    per->setEnabled(true);
    per->setChecked(false);
    emit d->w<QToolButton>("encRulesToolButton")->triggered(d->selectAllAction());
    EXPECT_TRUE(per->isChecked());
    EXPECT_TRUE(d->clearAllAction()->isEnabled());
    EXPECT_FALSE(d->selectAllAction()->isEnabled());
}

TEST(ProjectSettingsDialog, WidgetAndSettingKeepInStep) {
    auto d = makeDialog();
    d->show();
    d->resetSettings(ProductNone);
    QCheckBox* ber = d->w<QCheckBox>("berCheckBox");
    Setting* s = d->settings().value(optionTextOf(ber));
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(ber->isChecked());
    ASSERT_FALSE(s->isPresent());
    QTest::mouseClick(ber, Qt::LeftButton);
    EXPECT_TRUE(ber->isChecked());
    EXPECT_TRUE(s->isPresent());
    EXPECT_TRUE(d->w<QTextEdit>("allCompilerOptionsTextEdit")->toPlainText().contains("-ber"));
    s->emitValueChanged(false);
    EXPECT_FALSE(ber->isChecked());
    EXPECT_FALSE(s->isPresent());
    EXPECT_FALSE(d->w<QTextEdit>("allCompilerOptionsTextEdit")->toPlainText().contains("-ber"));
    // A radio button's setting turned on clicks its button and turns the others off.
    Setting* y1990 = d->settings().value("-1990");
    y1990->emitValueChanged(true);
    EXPECT_TRUE(d->w<QRadioButton>("syntax1990RadioButton")->isChecked());
    EXPECT_TRUE(y1990->isPresent());
    EXPECT_FALSE(d->settings().value("-2008")->isPresent());
    // The dialog's reset brings every widget to its initial state.
    emit d->reset();
    EXPECT_TRUE(d->w<QRadioButton>("syntaxAutoRadioButton")->isChecked());
    EXPECT_FALSE(y1990->isPresent());
}

TEST(ProjectSettingsDialog, RecompileQuestionMirrorsTheBox) {
    auto d = makeDialog();
    QCheckBox* recompile = d->w<QCheckBox>("recompileCheckBox");
    ASSERT_NE(d->recompileBox(), nullptr);
    EXPECT_EQ(d->recompileBox()->text(), QString("The changed project settings require re-compilation."));
    EXPECT_EQ(d->recompileBox()->informativeText(), QString("Do you want to start compilation now?"));
    EXPECT_EQ(d->recompileBox()->windowTitle(), QString("Quillet"));
    QCheckBox* inBox = d->recompileBoxCheckBox();
    ASSERT_NE(inBox, nullptr);
    EXPECT_EQ(inBox->text(), QString("Do not show this dialog again"));
    // Absent from the store: checked.
    EXPECT_TRUE(recompile->isChecked());
    recompile->setChecked(false);
    EXPECT_FALSE(inBox->isChecked());
    inBox->setChecked(true);
    EXPECT_TRUE(recompile->isChecked());
    recompile->setChecked(false);
    EXPECT_FALSE(inBox->isChecked());
}

TEST(ProjectSettingsDialog, AcceptWithoutProjectStoresThePageAndTheQuestionChoice) {
    auto d = makeDialog();
    d->w<QCheckBox>("recompileCheckBox")->setChecked(false);
    QTreeWidgetItem* item = d->settingsTreeWidget->topLevelItem(1);
    d->settingsTreeWidget->setCurrentItem(item);
    d->accept();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(d->currentPageItem(), item);
    ApplicationSettings store;
    EXPECT_TRUE(store.contains("ProjectSettingsDialog/NoWarnAboutRecompile"));
    EXPECT_FALSE(store.noWarnAboutRecompile());
}

TEST(ProjectSettingsDialog, AcceptStoresTheCrossCompilationFilesOfACProject) {
    for (ProductType product : {ProductJava, ProductC}) {
        auto d = makeDialog();
        FolderProject project(quilletTest::testFolder(), product);
        d->setProject(&project, product);
        QComboBox* platforms = d->w<QComboBox>("cPlatformsComboBox");
        platforms->clear();
        platforms->addItem("MS Windows x86", "/rad/first.txt");
        platforms->addItem("Linux x86", "");
        platforms->addItem("Linux x64", "/rad/second.txt");
        // The list of platforms was filled: cross-compilation is offered.
        d->w<QWidget>("cCrossCompileGroupBox")->setEnabled(true);
        platforms->setEnabled(true);
        d->accept();
        ApplicationSettings store;
        if (product == ProductC) {
            EXPECT_EQ(store.cRad1AvivFiles(), QStringList({"/rad/first.txt", "/rad/second.txt"}));
        } else {
            EXPECT_FALSE(store.contains("Rad1Aviv/C"));
            EXPECT_FALSE(store.contains("Rad1Aviv/CPP"));
        }
    }
}

TEST(ProjectSettingsDialog, FindSettingOrder) {
    auto d = makeDialog();
    QString text = "-2002";
    Setting* s = d->findSetting(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), QString("-2008"));
    EXPECT_EQ(text, QString("-2008"));
    // Part of a name of the environment's table, in any letter case: the shortest such name.
    text = "IGNOREINCOMPLETE";
    s = d->findSetting(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), QString("-ignoreIncompleteItems"));
    // Four names hold "pdusFor": the shortest wins.
    text = "pdusFor";
    s = d->findSetting(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), QString("-pdusForOpenTypes"));
    // A tool-chain setting by its whole name only.
    text = "jNoValueRefCheckBox";
    EXPECT_EQ(d->findSetting(text), d->compSettings().value("jNoValueRefCheckBox"));
    text = "jNoValueRef";
    EXPECT_EQ(d->findSetting(text), nullptr);
    text = "noSuchOptionAnywhere";
    EXPECT_EQ(d->findSetting(text), nullptr);
    // By id: the environment's table first.
    EXPECT_EQ(d->findSettingById(21), d->compSettings().value("disablSRNLMessagesCheckBox"));
    EXPECT_EQ(d->findSettingById(12)->name(), QString("-syntaxOnly"));
    EXPECT_EQ(d->findSettingById(99), nullptr);
}

TEST(ProjectSettingsDialog, AbbreviationsOfCommandsThatShareTheirStart) {
    QList<CommandInfo> records;
    for (const char* c : {"-comments", "-commandline", "-comment"}) {
        CommandInfo info;
        info.count = 1;
        info.command = info.abbreviation = c;
        records << info;
    }
    abbreviateCommands(records);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(0).command, QString("-commandline"));
    EXPECT_EQ(records.at(1).command, QString("-comment"));
    EXPECT_EQ(records.at(2).command, QString("-comments"));
    EXPECT_EQ(records.at(0).count, 6);
    EXPECT_EQ(records.at(1).count, 9);
    EXPECT_EQ(records.at(2).count, 9);
    EXPECT_EQ(records.at(0).abbreviation, QString("-comma"));
    EXPECT_EQ(records.at(1).abbreviation, QString("-comment"));
    EXPECT_EQ(records.at(2).abbreviation, QString("-comments"));
}

TEST(ProjectSettingsDialog, CommandTable) {
    auto d = makeDialog();
    QList<CommandInfo> c, java, csharp, all;
    d->commandTableFor(ProductC, c);
    d->commandTableFor(ProductJava, java);
    d->commandTableFor(ProductCsharp, csharp);
    d->commandTableFor(ProductTypeCount, all);
    EXPECT_EQ(findCommandInfo("-lean -soedfile", c).setting, nullptr);
    EXPECT_NE(findCommandInfo("-toedfile", c).setting, nullptr);
    for (const CommandInfo& i : java) EXPECT_FALSE(i.command.startsWith("-debug ")) << i.command.toStdString();
    for (const CommandInfo& i : csharp) EXPECT_FALSE(i.command.startsWith("-names ")) << i.command.toStdString();
    // The fixed records of the free-text options, and a setting's own record winning over them.
    const CommandInfo compat = findCommandInfo("-compat", java);
    EXPECT_EQ(compat.setting, d->compSettings().value("moreLangCompilerOptionsLineEdit"));
    EXPECT_NE(findCommandInfo("-wtest", c).setting, nullptr);
    EXPECT_EQ(findCommandInfo("-compat", c).setting, d->compSettings().value("versionCheckBox"));
    // The environment's options for every product, the tool chains' only where their widgets show.
    const CommandInfo ber = findCommandInfo("-ber", c);
    EXPECT_EQ(ber.setting, d->findSettingById(0));
    EXPECT_FALSE(ber.compilerSetting);
    EXPECT_EQ(findCommandInfo("-toedfile", java).setting, nullptr);
    // Every abbreviation is the start of its command and tells it from the product's others.
    for (const QList<CommandInfo>* table : {&c, &java, &csharp}) {
        for (const CommandInfo& i : *table) {
            EXPECT_TRUE(i.command.startsWith(i.abbreviation));
            if (!i.command.startsWith('-')) continue;  // names and descriptions of some widgets
            EXPECT_GE(i.abbreviation.size(), 2) << i.command.toStdString();
            for (const CommandInfo& j : *table) {
                if (&i == &j) continue;
                EXPECT_FALSE(j.command.startsWith(i.abbreviation) && i.abbreviation.size() < i.command.size())
                    << i.command.toStdString() << " " << j.command.toStdString();
            }
        }
    }
    // The table is rebuilt from empty each time; built twice without emptying it doubles.
    QList<CommandInfo> again;
    d->commandTableFor(ProductTypeCount, again);
    EXPECT_EQ(again.size(), all.size());
    const int once = d->commandTable().size();
    d->buildCommandTable();
    EXPECT_EQ(d->commandTable().size(), 2 * once);
}

TEST(AutoSettingsList, RemovesTheFirstSettingOfEachRuleId) {
    CheckedSetting a("-per", 2, true, false, 4), b("-uper", 3, true, false, 16), c("-uper2", 3, true, false, 16),
        other("-x", 25, true, false, 0);
    AutoSettingsList list;
    list << &other << &b << &a << &c;
    EXPECT_TRUE(list.containsId(3));
    EXPECT_FALSE(list.containsId(4));
    list.removeEncodingRuleSettings();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0), &other);
    EXPECT_EQ(list.at(1), &c);
    list.release();  // the settings live on the stack
    AutoSettingsList empty;
    empty.removeEncodingRuleSettings();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.containsId(0));
}

// The list owns what it holds: its end deletes every setting left in it, deleteAll empties it
// at once, and release hands the settings on without deleting them.
TEST(AutoSettingsList, DeletesTheSettingsItStillHolds) {
    static_assert(!std::is_copy_constructible<AutoSettingsList>::value, "a copy would delete twice");
    static_assert(!std::is_copy_assignable<AutoSettingsList>::value, "a copy would delete twice");
    QPointer<Setting> kept = new CheckedSetting("-ber", 0, true, false, 1);
    QPointer<Setting> dropped = new CheckedSetting("-der", 1, true, false, 2);
    QPointer<Setting> cleared = new CheckedSetting("-per", 2, true, false, 4);
    {
        AutoSettingsList list;
        list << cleared.data();
        list.deleteAll();
        EXPECT_TRUE(list.isEmpty());
        EXPECT_TRUE(cleared.isNull());
        list << kept.data();
        list.release();
        list << dropped.data();
    }
    EXPECT_TRUE(dropped.isNull());
    ASSERT_FALSE(kept.isNull());
    delete kept.data();
}

TEST(AutoSettingsList, AddsClonesOfTheDialogsSettings) {
    auto d = makeDialog();
    AutoSettingsList list;
    list.addSetting(5);
    list.addSetting(77);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->name(), d->findSettingById(5)->name());
    EXPECT_NE(list.at(0), d->findSettingById(5));
    EXPECT_TRUE(list.at(0)->isPresent());
}

}  // namespace

#include "compiler/driver/option_table.h"

namespace {

// The options of a compiler's table that no record of the product's command table names.
QStringList unmatchedOptions(const option_program& program, const QList<CommandInfo>& table) {
    QStringList out;
    for (int i = 0; i < program.row_count; ++i) {
        const option_row& row = program.rows[i];
        if ((row.program_mask & program.program_bit) == 0) continue;
        const QString name = QString::fromLatin1(row.name);
        if (name.startsWith('z') || name.startsWith("noz")) continue;  // hidden options
        const QString option = "-" + name.toLower();
        bool matched = false;
        for (const CommandInfo& info : table) {
            if (info.command == option || info.command.startsWith(option + " ")) {
                matched = true;
                break;
            }
        }
        if (!matched) out << "-" + name;
    }
    return out;
}

// Options of the compilers that no widget of the dialog stands for, each with its reason.
struct NamedOption {
    const char* option;
    const char* reason;
};
const NamedOption kLibraryNamed[] = {
    {"-output", "the tool chains' output directory; the embedded compile writes no generated files"},
    {"-errorfile", "the composition names the error file (the error-file setting gives its path)"},
    {"-autoencdec", "the composition adds it unless constraints and open-type PDUs are both off"},
    {"-commandfile", "command files are read by the project's import, which takes their words"},
    {"-useXmlNames", "offered for the code-generating tool chains only"},
    {"-debug", "offered for the code-generating tool chains only"},
    {"-nodebug", "offered for the code-generating tool chains only"},
    {"-json", "offered for the code-generating tool chains only"},
    {"-xsl", "offered for the code-generating tool chains only"},
    {"-dtd", "offered for the code-generating tool chains only"},
    {"-1993", "not offered: the syntax choice is 1990 or 2008"},
    {"-1994", "not offered: the syntax choice is 1990 or 2008"},
    {"-gdmoin", "not offered: the environment reads no GDMO"},
    {"-gdmoout", "not offered: the environment writes no GDMO"},
    {"-nosignalhandlers", "the environment supplies it: the library never installs signal handlers"},
    {"-truncatePrintedStrings", "not offered: the environment's printers cut strings themselves"},
};
const NamedOption kJavaNamed[] = {
    {"-errorfile", "the composition names the error file (the error-file setting gives its path)"},
    {"-commandfile", "command files are read by the project's import, which takes their words"},
    {"-controlfile", "offered for C and C++ only"},
    {"-nocontrolfile", "offered for C and C++ only"},
    {"-headerfile", "offered for C and C++ only"},
    {"-noheaderfile", "offered for C and C++ only"},
    {"-externalname", "offered for C and C++ only"},
    {"-encodeonly", "offered for C and C++ only"},
    {"-decodeonly", "offered for C and C++ only"},
    {"-minimize", "offered for C and C++ only"},
    {"-sampleCode", "the sample-code settings, made by the Generate Sample Code commands"},
    {"-noSampleCode", "the sample-code settings: the composition adds it"},
    {"-splitsamplecode", "the sample-code settings, made by the Generate Sample Code commands"},
    {"-1993", "not offered: the syntax choice is 1990 or 2008"},
    {"-1994", "not offered: the syntax choice is 1990 or 2008"},
    {"-gdmoin", "not offered: the environment reads no GDMO"},
    {"-gdmoout", "not offered: the environment writes no GDMO"},
    {"-spartan", "not offered"},
    {"-makeinpath", "not offered: the output path is made by the environment"},
    {"-splitbigenums", "not offered"},
    {"-limitbigenums", "not offered"},
};

template <size_t N>
void expectBoundOrNamed(const option_program& program, const QList<CommandInfo>& table, const NamedOption (&named)[N]) {
    QStringList reasons;
    for (const NamedOption& n : named) {
        EXPECT_NE(QString(n.reason), QString()) << n.option;
        reasons << QString(n.option).toLower();
    }
    const QStringList unmatched = unmatchedOptions(program, table);
    for (const QString& option : unmatched) EXPECT_TRUE(reasons.contains(option.toLower())) << option.toStdString();
    // A named option the dialog has come to offer leaves the table.
    for (const NamedOption& n : named) {
        bool listed = false;
        for (const QString& option : unmatched) listed = listed || option.compare(n.option, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(listed) << n.option << " is bound now, or no option of the compiler";
    }
}

// Each option of the compiler library's table (and of jalvern's), hidden ones aside, is
// either one of the dialog's options for that product or named with the reason why not: a
// row added to the option table without a widget or a reason fails here.
TEST(ProjectSettingsDialog, EveryCompilerOptionIsBoundOrNamed) {
    auto d = makeDialog();
    QList<CommandInfo> embedded, java;
    d->commandTableFor(ProductNone, embedded);
    d->commandTableFor(ProductJava, java);
    expectBoundOrNamed(compiler_library_options, embedded, kLibraryNamed);
    expectBoundOrNamed(java_compiler_options, java, kJavaNamed);
}

}  // namespace

namespace {

// The dialog of a Java project on its command-line page: both summaries show the options the
// user set on the other pages.
TEST(ProjectSettingsDialog, Screenshot) {
    auto d = makeDialog();
    FolderProject project(quilletTest::testFolder(), ProductJava);
    d->setProject(&project, ProductJava);
    d->resetSettings(ProductJava);
    d->resize(900, 640);
    d->show();
    for (const char* name : {"derCheckBox", "perCheckBox", "verboseCheckBox", "jNoValueRefCheckBox", "jPrefixCheckBox"})
        QTest::keyClick(d->w<QAbstractButton>(name), Qt::Key_Space);
    QTest::keyClicks(d->w<QLineEdit>("jPrefixLineEdit"), "My");
    QTest::keyClicks(d->w<QLineEdit>("moreLangCompilerOptionsLineEdit"), "-compat v6.2");
    QTreeWidgetItem* page = nullptr;
    for (QTreeWidgetItemIterator it(d->settingsTreeWidget); *it != nullptr && page == nullptr; ++it) {
        d->settingsTreeWidget->setCurrentItem(*it);
        if (d->settingsStackedWidget->currentIndex() == 24) page = *it;
    }
    ASSERT_NE(page, nullptr);
    const QString quillet = d->w<QTextEdit>("allSRNLOptionsTextEdit")->toPlainText();
    const QString java = d->w<QTextEdit>("allLangCompilerOptionsTextEdit")->toPlainText();
    EXPECT_TRUE(quillet.contains("-der") && quillet.contains("-per") && quillet.contains("-verbose"))
        << quillet.toStdString();
    EXPECT_TRUE(java.contains("-noValueRefs")) << java.toStdString();
    // Shown for the environment alone, the embedded compiler's summary no longer follows.
    emit d->productReset(ProductNone);
    QTest::keyClick(d->w<QAbstractButton>("designerWarnCheckBox"), Qt::Key_Space);
    EXPECT_FALSE(d->w<QTextEdit>("allSRNLOptionsTextEdit")->toPlainText().contains("-designerWarnings"));
    emit d->productReset(ProductJava);
    QTest::keyClick(d->w<QAbstractButton>("designerWarnCheckBox"), Qt::Key_Space);
    EXPECT_TRUE(java.contains("-prefix My")) << java.toStdString();
    EXPECT_TRUE(java.contains("-compat v6.2")) << java.toStdString();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(d.get(), "project-settings", &error)) << error.toStdString();
}

}  // namespace

namespace {

// A summary keeps one entry per setting: the old text is replaced where it stands as a whole
// entry, an empty new text takes the entry out with its separator.
TEST(Signaler, SummaryEntries) {
    struct Case {
        const char* summary;
        const char* oldText;
        const char* newText;
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "-ber", " ", "-ber"},
        {"-ber", "", "-per", " ", "-ber -per"},
        {"-ber -per -xer", "-per", "-uper", " ", "-ber -uper -xer"},
        {"-ber -per -xer", "-per", "", " ", "-ber -xer"},
        {"-ber -per", "-per", "", " ", "-ber"},
        {"-per", "-per", "", " ", ""},
        {"-perX -per", "-per", "", " ", "-perX"},
        {"-ber", "-gone", "-new", " ", "-ber -new"},
        {"A | B | C", "B", "", " | ", "A | C"},
        {"A | B", "", "C", " | ", "A | B | C"},
        {"-suppress 1 -x", "-suppress 1", "-suppress 1 -suppress 2", " ", "-suppress 1 -suppress 2 -x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceSummaryEntry(c.summary, c.oldText, c.newText, c.separator), QString(c.expected))
            << c.summary << " / " << c.oldText << " -> " << c.newText;
}

// Resetting clears both summaries of a signaler before the settings write their texts again;
// a path change sends the prefix along, a prefix change the path.
TEST(Signaler, ResetAndPathWithPrefix) {
    auto d = makeDialog();
    QTextEdit* all = d->w<QTextEdit>("allCompilerOptionsTextEdit");
    QTextEdit* lang = d->w<QTextEdit>("allLangCompilerOptionsTextEdit");
    all->setPlainText("stale");
    lang->setPlainText("stale too");
    d->resetSettings(ProductC);
    EXPECT_FALSE(all->toPlainText().contains("stale"));
    EXPECT_FALSE(lang->toPlainText().contains("stale"));
    Setting* out = d->compSettings().value("outputDirLineEdit");
    ASSERT_NE(out, nullptr);
    d->w<QLineEdit>("prefixLineEdit")->setText("pre");
    d->w<QLineEdit>("outputDirLineEdit")->setText("/o");
    EXPECT_EQ(out->value().value<StrStrPair>(), StrStrPair("/o", "pre"));
    d->w<QLineEdit>("prefixLineEdit")->setText("x");
    EXPECT_EQ(out->value().value<StrStrPair>(), StrStrPair("/o", "x"));
    // A radio group's alternatives name every setting of the group, the asking one included.
    QStringList names;
    EXPECT_TRUE(d->getAlternativeSettings(d->settings().value("-1990"), &names));
    names.sort();
    EXPECT_EQ(names, QStringList({"-1990", "-2008", "syntaxAutoRadioButton"}));
    names.clear();
    EXPECT_FALSE(d->getAlternativeSettings(out, &names));
}

// The enabler of the partial-decoding box: off with the decode-only button, back on with the
// checked state it had.
TEST(Signaler, GroupBoxEnablerRestoresTheCheckedState) {
    auto d = makeDialog();
    QGroupBox* partial = d->w<QGroupBox>("partialDecodeGroupBox");
    QGroupBox* encDec = d->w<QGroupBox>("encDecOnlyGroupBox");
    QRadioButton* decOnly = d->w<QRadioButton>("decOnlyRadioButton");
    encDec->setChecked(true);
    decOnly->setChecked(true);
    EXPECT_TRUE(partial->isEnabled());
    // Never disabled before: it comes on unchecked.
    EXPECT_FALSE(partial->isChecked());
    partial->setChecked(true);
    d->w<QRadioButton>("encOnlyRadioButton")->setChecked(true);
    EXPECT_FALSE(partial->isEnabled());
    EXPECT_TRUE(partial->isChecked());
    decOnly->setChecked(true);
    EXPECT_TRUE(partial->isEnabled());
    EXPECT_TRUE(partial->isChecked());
    // The second driver re-evaluates, the first one's state decides.
    encDec->setChecked(false);
    EXPECT_FALSE(partial->isEnabled());
}

}  // namespace

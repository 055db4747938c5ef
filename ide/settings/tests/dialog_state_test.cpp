// The dialog's state: loading setting lists, the settings kind and the buttons that save and
// restore defaults, the placeholders of empty fields, page selection and product texts; the
// option summaries kept word by word; the fixture C project end to end with its screenshot.
#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "ide/project/document.h"
#include "ide/settings/signaler.h"
#include "ide/settings/tests/dialog_app_fixture.h"
#include "ide/settings/tests/settings_test_support.h"

namespace {

Setting* settingOfWidget(ProjectSettingsDialog& d, const char* widget) {
    // A tool chain's setting by the widget's name; the environment's by its option text, or by
    // the name for a group's first radio button, which gives no option.
    const QString name = QString::fromLatin1(widget);
    Setting* s = d.compSettings().value(name);
    if (s == nullptr) s = d.settings().value(name);
    return s != nullptr ? s : d.settings().value(optionTextOf(d.w<QWidget>(widget)));
}

// A clone of the dialog's setting of that widget carrying the value.
Setting* cloneWith(ProjectSettingsDialog& d, const char* widget, const QVariant& value) {
    Setting* s = settingOfWidget(d, widget);
    EXPECT_NE(s, nullptr) << widget;
    return s != nullptr ? s->clone(value) : nullptr;
}

struct Buttons {
    bool save, instal, user;
};

Buttons buttonsOf(ProjectSettingsDialog& d) {
    return {d.w<QPushButton>("saveAsDefaultButton")->isEnabled(),
            d.w<QPushButton>("resetToInstalDefaultsButton")->isEnabled(),
            d.w<QPushButton>("resetToUserDefaultsButton")->isEnabled()};
}

QString placeholder(ProjectSettingsDialog& d, const char* name) { return d.w<QLineEdit>(name)->placeholderText(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(DialogAppTest, AnEmptySettingsListLoadsNothingEvenWithCompilerSettings) {
    dialog->resetSettings(ProductC);
    QTest::mouseClick(dialog->w<QCheckBox>("berCheckBox"), Qt::LeftButton);
    ASSERT_EQ(dialog->settingsKind(), 2);
    const Buttons before = buttonsOf(*dialog);
    OwnedList comp;
    comp.list << cloneWith(*dialog, "valuerefCheckBox", true);
    QSignalSpy resets(dialog.get(), &ProjectSettingsDialog::reset);
    dialog->loadSettings(SettingsList(), comp.list, ProductC, 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(dialog->settingsKind(), 2);
    EXPECT_TRUE(dialog->w<QCheckBox>("berCheckBox")->isChecked());
    EXPECT_FALSE(dialog->w<QCheckBox>("valuerefCheckBox")->isChecked());
    const Buttons after = buttonsOf(*dialog);
    EXPECT_EQ(after.save, before.save);
    EXPECT_EQ(after.instal, before.instal);
    EXPECT_EQ(after.user, before.user);
}

// The level-2 debug choice of Java depends on the run-time choice: listed first, it is still
// loaded after the button that enables it.
TEST_F(DialogAppTest, OptionalKindsLoadAfterTheOthers) {
    dialog->resetSettings(ProductJava);
    Setting* dependent = settingOfWidget(*dialog, "jToedDebugLevel2RadioButton");
    ASSERT_NE(dependent, nullptr);
    ASSERT_EQ(dependent->kind(), 12);
    OwnedList settings, comp;
    settings.list << cloneWith(*dialog, "derCheckBox", true);
    comp.list << cloneWith(*dialog, "jToedDebugLevel2RadioButton", QVariant::fromValue(BoolBool(true, true)))
              << cloneWith(*dialog, "jToedRadioButton", true);
    dialog->loadSettings(settings.list, comp.list, ProductJava);
    EXPECT_TRUE(dialog->w<QRadioButton>("jToedRadioButton")->isChecked());
    EXPECT_TRUE(dialog->w<QRadioButton>("jToedDebugLevel2RadioButton")->isChecked());
    EXPECT_TRUE(dependent->isPresent());
}

// ---------------------------------------------------------------------------------------------
// Placeholders

TEST_F(DialogAppTest, PlaceholdersOfACProjectNameItsLastAsn1File) {
    Asn1Project* project = fixtureProject();
    ASSERT_EQ(project->asn1Files().size(), 2);
    dialog->setProject(project, ProductC);
    dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
    const QString dw = "Default: " + QFileInfo(project->projectFilePath()).absolutePath();
    const struct {
        const char* field;
        QString expected;
    } rows[] = {
        {"headerNameLineEdit", "Default: lib.h"}, {"splitPreservLineEdit", "Default: lib.spl"},
        {"ctlNameLineEdit", "Default: lib.c"},    {"asn1ListLineEdit", "Default: lib.lst"},
        {"asn1DirLineEdit", "Default: lib.gen"},  {"prefixLineEdit", "Default: lib"},
        {"workDirLineEdit", dw},                  {"outputDirLineEdit", dw},
    };
    for (const auto& row : rows) EXPECT_EQ(placeholder(*dialog, row.field), row.expected) << row.field;
    QTest::mouseClick(dialog->w<QCheckBox>("outputCppCheckBox"), Qt::LeftButton);
    EXPECT_EQ(placeholder(*dialog, "ctlNameLineEdit"), QString("Default: lib.cpp"));
    // A prefix of the user's own names the files.
    dialog->w<QLineEdit>("prefixLineEdit")->setText("mine");
    EXPECT_EQ(placeholder(*dialog, "headerNameLineEdit"), QString("Default: mine.h"));
}

TEST_F(DialogAppTest, WithoutAsn1FilesOnlyTheFolderPlaceholdersShow) {
    Asn1Project* project = loadProject("empty.qlproj", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                       "<VyrGuiProject ProductType=\"1\">\n"
                                                       "<Settings><Setting name=\"-der\" present=\"true\"/></Settings>\n"
                                                       "</VyrGuiProject>\n");
    ASSERT_TRUE(project->asn1Files().isEmpty());
    dialog->setProject(project, ProductC);
    dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
    for (const char* field : {"prefixLineEdit", "headerNameLineEdit", "splitPreservLineEdit", "ctlNameLineEdit",
                              "asn1ListLineEdit", "asn1DirLineEdit", "cppCtlNameLineEdit", "jOutputLineEdit"})
        EXPECT_EQ(placeholder(*dialog, field), QString()) << field;
    const QString dw = "Default: " + QDir(folder).absolutePath();
    for (const char* field : {"workDirLineEdit", "outputDirLineEdit", "cppOutputDirLineEdit", "jOutputDirLineEdit"})
        EXPECT_EQ(placeholder(*dialog, field), dw) << field;
    // A working folder of the user's own is the folder default.
    dialog->w<QLineEdit>("workDirLineEdit")->setText("/w");
    EXPECT_EQ(placeholder(*dialog, "outputDirLineEdit"), QString("Default: /w"));
}

// The C# class names and output path by the installed compiler's version: the rows of the
// version table, for the ASN.1 file 'my-spec.asn'.
TEST_F(DialogAppTest, CsharpPlaceholdersFollowTheInstalledVersion) {
    Asn1Project* project = loadProject("cs.qlproj", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                    "<VyrGuiProject ProductType=\"4\">\n"
                                                    "<Asn1Files><File name=\"my-spec.asn\"/></Asn1Files>\n"
                                                    "<Settings><Setting name=\"-der\" present=\"true\"/></Settings>\n"
                                                    "</VyrGuiProject>\n");
    dialog->setProject(project, ProductCsharp);
    const QString dw = "Default: " + QDir(folder).absolutePath();
    const struct {
        const char* version;
        QString prefix;
        QString output;
    } rows[] = {
        {"", "Default: my-spec", dw},
        {"2.5", "Default: my-spec", dw + "/my-spec"},
        {"3.0", "Default: my-spec", dw + "/my-spec"},
        {"3.1.0.1", "Default: my-spec", dw + "/my-spec"},
        {"4.0", "", dw + "/MySpec"},
        {"4.2.0", "Default: MySpec", dw},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        seedVersion(ProductCsharp, row.version);
        dialog->setPlaceholderTextFields();
        EXPECT_EQ(placeholder(*dialog, "csPrefixLineEdit"), row.prefix);
        EXPECT_EQ(placeholder(*dialog, "csOutputPathLineEdit"), row.output);
    }
}

// ---------------------------------------------------------------------------------------------
// Comparison, settings kind and the default buttons

TEST_F(DialogAppTest, ListsCompareInAnyOrderAndEachSettingMatchesOnce) {
    OwnedList a, b, c, repeated, once;
    a.list << cloneWith(*dialog, "berCheckBox", true) << cloneWith(*dialog, "verboseCheckBox", true);
    b.list << cloneWith(*dialog, "verboseCheckBox", true) << cloneWith(*dialog, "berCheckBox", true);
    c.list << cloneWith(*dialog, "berCheckBox", true);
    EXPECT_TRUE(ProjectSettingsDialog::settingsListsEqual(a.list, b.list));
    EXPECT_FALSE(ProjectSettingsDialog::settingsListsEqual(c.list, SettingsList()));
    EXPECT_FALSE(ProjectSettingsDialog::settingsListsEqual(a.list, c.list));
    // Two settings of one name are not both matched by one setting of the other list.
    repeated.list << cloneWith(*dialog, "berCheckBox", true) << cloneWith(*dialog, "berCheckBox", true);
    once.list << cloneWith(*dialog, "berCheckBox", true) << cloneWith(*dialog, "verboseCheckBox", true);
    EXPECT_FALSE(ProjectSettingsDialog::settingsListsEqual(repeated.list, once.list));
    EXPECT_FALSE(ProjectSettingsDialog::settingsListsEqual(once.list, repeated.list));
}

TEST_F(DialogAppTest, UserDefaultsEqualToTheInstallationDefaultsClassifyAsInstallationDefaults) {
    OwnedList d, c;
    dialog->adjustSettingsToProduct(d.list, c.list, ProductC, 0);
    ASSERT_FALSE(d.list.isEmpty());
    EXPECT_EQ(dialog->classifySettings(d.list, c.list, ProductC), 0);
    OwnedList custom;
    for (Setting* s : d.list) custom.list << s->clone(QVariant());
    custom.list << cloneWith(*dialog, "verboseCheckBox", true);
    EXPECT_EQ(dialog->classifySettings(custom.list, c.list, ProductC), 2);

    saveUserDefaults(ProductC, d.list, c.list);
    EXPECT_EQ(dialog->classifySettings(d.list, c.list, ProductC), 0);
    EXPECT_EQ(dialog->classifySettings(custom.list, c.list, ProductC), 2);
    saveUserDefaults(ProductC, custom.list, c.list);
    EXPECT_EQ(dialog->classifySettings(custom.list, c.list, ProductC), 1);
}

TEST_F(DialogAppTest, TheDefaultButtonsFollowTheSettingsKind) {
    OwnedList d, c;
    dialog->adjustSettingsToProduct(d.list, c.list, ProductC, 0);
    OwnedList custom;
    for (Setting* s : d.list) custom.list << s->clone(QVariant());
    custom.list << cloneWith(*dialog, "verboseCheckBox", true);

    // No user defaults: only custom settings can be saved or reset.
    dialog->loadSettings(d.list, c.list, ProductC);
    EXPECT_EQ(dialog->settingsKind(), 0);
    Buttons b = buttonsOf(*dialog);
    EXPECT_FALSE(b.save);
    EXPECT_FALSE(b.instal);
    EXPECT_FALSE(b.user);

    // User defaults equal to the installation defaults: nothing to reset to.
    saveUserDefaults(ProductC, d.list, c.list);
    dialog->loadSettings(d.list, c.list, ProductC, 0);
    b = buttonsOf(*dialog);
    EXPECT_TRUE(b.save);
    EXPECT_FALSE(b.instal);
    EXPECT_FALSE(b.user);

    // Kind 1, the user's defaults shown.
    saveUserDefaults(ProductC, custom.list, c.list);
    dialog->loadSettings(custom.list, c.list, ProductC);
    EXPECT_EQ(dialog->settingsKind(), 1);
    b = buttonsOf(*dialog);
    EXPECT_FALSE(b.save);
    EXPECT_TRUE(b.instal);
    EXPECT_FALSE(b.user);

    // A change makes them custom: with a user-default file, every button is enabled.
    QTest::mouseClick(dialog->w<QCheckBox>("berCheckBox"), Qt::LeftButton);
    EXPECT_EQ(dialog->settingsKind(), 2);
    b = buttonsOf(*dialog);
    EXPECT_TRUE(b.save);
    EXPECT_TRUE(b.instal);
    EXPECT_TRUE(b.user);
    EXPECT_TRUE(dialog->applyButton->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Pages and product texts

TEST_F(DialogAppTest, PagesAreSelectedByTheirLabel) {
    QTreeWidgetItem* before = dialog->settingsTreeWidget->currentItem();
    EXPECT_FALSE(dialog->selectPage("ASN.1 compiler"));
    EXPECT_EQ(dialog->settingsTreeWidget->currentItem(), before);
    EXPECT_FALSE(dialog->selectPage("No such page"));
    ASSERT_TRUE(dialog->selectPage("c# CLASSES "));
    EXPECT_EQ(dialog->settingsStackedWidget->currentWidget()->objectName(), QString("outputPage_csClassesOld"));
    ASSERT_TRUE(dialog->selectPage("C# classes"));
    EXPECT_EQ(dialog->settingsStackedWidget->currentWidget()->objectName(), QString("outputPage_csClasses"));
}

TEST(DialogTexts, TextsNamingAProductAreAdaptedToAnother) {
    const struct {
        const char* text;
        ProductType product;
        const char* expected;
    } rows[] = {
        {"Tessal C++ options", ProductCsharp, "Tessal C# options"},
        {"Vyr %1 compiler command line", ProductCpp, "Vyr Tessal C++ compiler command line"},
        {"Vyr Tessal C++ compiler command line", ProductJava, "Vyr Tessal Java compiler command line"},
        {"Tessal C and Tessal C#", ProductC, "Tessal C and Tessal C"},
        {"No product here", ProductJava, "No product here"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProjectSettingsDialog::adaptTextToProduct(row.text, row.product), QString(row.expected)) << row.text;
}

// ---------------------------------------------------------------------------------------------
// Combined option text

TEST(CombinedText, OneWordIsReplacedAtATime) {
    quilletTest::ensureApplication();
    Signaler signaler(nullptr, nullptr);
    const struct {
        const char* text;
        const char* oldText;
        const char* newText;
        int editorProduct;
        const char* expected;
    } rows[] = {
        {"-ber", "-ber", "", 0, ""},                       // the whole text
        {"-ber -der", "-ber", "", 0, "-der"},              // at the start, with the blank after it
        {"-der -ber -per", "-ber", "", 0, "-der -per"},    // elsewhere, with the blank before it
        {"-der -ber", "-ber", "", 0, "-der"},              // at the end
        {"-berx -ber", "-ber", "", 0, "-berx"},            // a longer word skipped, the whole one taken
        {"-berx", "-ber", "", 0, "-berx"},                 // only a longer word: nothing removed
        {"-der", "-noder", "-der", 0, "-der"},             // no duplicate at the end
        {"-ber -der", "", "-ber", 0, "-ber -der"},         // ... nor at the start
        {"-a -ber -b", "", "-ber", 0, "-a -ber -b"},       // ... nor between separators
        {"-der", "", "-ber", 0, "-der -ber"},              // appended after a blank
        {"", "", "-ber", 0, "-ber"},                       // an empty text takes it alone
        {"-der", "-noroot", "-root", 0, "-der -root"},     // an old word that is not there
        {"-der", "", "-relaxedMode", 0, "-der"},           // the product's own default option
        {"-der", "", "-relaxedMode", 1, "-der -relaxedMode"},
        {"-der", "", "-", 0, "-der"},                      // a bare hyphen
        {"-x -lean -soedFile", "", "-lean", 1, "-x -lean"},
        {"-lean -soedFile -x", "", "-soedFile", 1, "-x -soedFile"},
        {"-lean -soedFile", "-lean -soedFile", "-lean", 1, "-lean"},
        // Only a whole word goes: "gen" is not the end of "mygen".
        {"-prefix mygen", "gen", "", 0, "-prefix mygen"},
        {"-prefix mygen", "mygen", "", 0, "-prefix"},
        {"-a xgen gen", "gen", "", 0, "-a xgen"},
    };
    for (const auto& row : rows) {
        QTextEdit edit;
        edit.setProperty("ProductType", row.editorProduct);
        edit.setPlainText(row.text);
        signaler.updateCombinedText(&edit, row.oldText, row.newText, " ", nullptr);
        EXPECT_EQ(edit.toPlainText(), QString(row.expected))
            << row.text << " | " << row.oldText << " -> " << row.newText;
    }
    // Both words empty: the editor is not even set again.
    QTextEdit edit;
    edit.setPlainText("-a  -b");
    QSignalSpy changes(&edit, &QTextEdit::textChanged);
    signaler.updateCombinedText(&edit, "", "", " ", nullptr);
    EXPECT_EQ(changes.count(), 0);
    signaler.updateCombinedText(&edit, "-zz", "", " ", nullptr);
    EXPECT_EQ(changes.count(), 1);
    signaler.updateCombinedText(nullptr, "-a", "-b", " ", nullptr);
}

TEST(CombinedText, TheEnvironmentAloneNeverTouchesTheToolChainSummary) {
    quilletTest::ensureApplication();
    ProjectSettingsDialog d(nullptr);
    Signaler* signaler = d.signalers().first();
    QTextEdit* lang = d.w<QTextEdit>("allLangCompilerOptionsTextEdit");
    d.resetSettings(ProductNone);
    lang->setPlainText("-keep");
    signaler->updateCombinedText(lang, "-keep", "-x", " ", nullptr);
    EXPECT_EQ(lang->toPlainText(), QString("-keep"));
    d.resetSettings(ProductJava);
    lang->setPlainText("-keep");
    signaler->updateCombinedText(lang, "-keep", "-x", " ", nullptr);
    EXPECT_EQ(lang->toPlainText(), QString("-x"));
}

// ---------------------------------------------------------------------------------------------
// The fixture C project end to end

TEST_F(DialogAppTest, TheFixtureProjectIsShownAndAClickMakesItCustom) {
    Asn1Project* project = fixtureProject();
    dialog->setProject(project, ProductC);
    dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
    for (const char* box : {"derCheckBox", "perCheckBox", "verboseCheckBox", "valuerefCheckBox"})
        EXPECT_TRUE(dialog->w<QCheckBox>(box)->isChecked()) << box;
    for (const char* box : {"berCheckBox", "xerCheckBox", "assignmentsCheckBox"})
        EXPECT_FALSE(dialog->w<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(dialog->settingsKind(), 2);
    QTextEdit* all = dialog->w<QTextEdit>("allCompilerOptionsTextEdit");
    const QString loaded = all->toPlainText();
    for (const char* word : {"-der", "-per", "-verbose"}) EXPECT_TRUE(loaded.split(' ').contains(word)) << word;
    EXPECT_TRUE(dialog->w<QTextEdit>("allLangCompilerOptionsTextEdit")->toPlainText().contains("-valueRefs"));
    EXPECT_FALSE(loaded.split(' ').contains("-ber"));

    dialog->resize(900, 640);
    dialog->show();
    QCheckBox* ber = dialog->w<QCheckBox>("berCheckBox");
    ASSERT_TRUE(dialog->selectPage("Encoding rules"));
    // A click on the box's indicator: a stretched box takes clicks on its label only.
    const QPoint indicator(6, ber->height() / 2);
    QTest::mouseClick(ber, Qt::LeftButton, {}, indicator);
    EXPECT_TRUE(ber->isChecked());
    EXPECT_EQ(all->toPlainText(), loaded + " -ber");
    EXPECT_TRUE(dialog->w<QPushButton>("saveAsDefaultButton")->isEnabled());
    QTest::mouseClick(ber, Qt::LeftButton, {}, indicator);
    EXPECT_FALSE(ber->isChecked());
    EXPECT_EQ(all->toPlainText(), loaded);
    QTest::mouseClick(ber, Qt::LeftButton, {}, indicator);

    ASSERT_TRUE(dialog->selectPage("Command line"));
    EXPECT_EQ(dialog->settingsStackedWidget->currentWidget()->objectName(), QString("compilerPageCommandLine"));
    EXPECT_TRUE(all->toPlainText().endsWith(" -ber"));
    EXPECT_TRUE(dialog->w<QPushButton>("saveAsDefaultButton")->isEnabled());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(dialog.get(), "project-settings-signalers", &error)) << error.toStdString();
    const QImage shot = dialog->grab().toImage();
    EXPECT_GE(shot.width(), 900);
    EXPECT_GE(shot.height(), 640);
}

// For a tool chain's project the environment's own summary spells an option the way the
// environment's compiler does, and the opposite word goes.
TEST(CombinedText, TheEnvironmentSummaryOfAToolChainProjectTakesTheEnvironmentsWord) {
    quilletTest::ensureApplication();
    ProjectSettingsDialog d(nullptr);
    d.resetSettings(ProductC);
    QCheckBox* ber = d.w<QCheckBox>("berCheckBox");
    Setting* s = settingOfWidget(d, "berCheckBox");
    ASSERT_NE(s, nullptr);
    ber->setChecked(true);
    QTextEdit* all = d.w<QTextEdit>("allCompilerOptionsTextEdit");
    QTextEdit* lang = d.w<QTextEdit>("allLangCompilerOptionsTextEdit");
    all->setPlainText("-noBer -x");
    lang->setPlainText("-y");
    QSignalSpy langChanges(lang, &QTextEdit::textChanged);
    emit s->combinedTextChanged(QString(), QString(), QStringLiteral(" "));
    EXPECT_EQ(all->toPlainText(), QString("-x -ber"));
    EXPECT_EQ(lang->toPlainText(), QString("-y"));
    EXPECT_EQ(langChanges.count(), 0);
}

// Opening the dialog for a project: the texts name its tool chain, and nothing of the project
// shown before stays when the new one has no settings.
TEST_F(DialogAppTest, AProjectIsShownWithItsToolChainsNameAndNothingOfTheLastOne) {
    Asn1Project* first = fixtureProject();
    dialog->setProject(first, ProductC);
    dialog->loadSettings(first->settings(), first->compilerSettings(), ProductC);
    ASSERT_TRUE(dialog->w<QCheckBox>("derCheckBox")->isChecked());
    QLabel* label = dialog->w<QLabel>("allLangCompilerOptionsLabel");
    EXPECT_EQ(label->text(), QString("VYR Tessal C compiler command line"));
    Asn1Project* bare = loadProject("bare.qlproj", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<VyrGuiProject ProductType=\"2\"/>\n");
    ASSERT_TRUE(bare->settings().isEmpty());
    dialog->setProject(bare, ProductCpp);
    dialog->loadSettings(bare->settings(), bare->compilerSettings(), ProductCpp);
    EXPECT_FALSE(dialog->w<QCheckBox>("derCheckBox")->isChecked());
    EXPECT_FALSE(dialog->w<QCheckBox>("valuerefCheckBox")->isChecked());
    EXPECT_EQ(label->text(), QString("VYR Tessal C++ compiler command line"));
    EXPECT_TRUE(dialog->w<QLineEdit>("moreLangCompilerOptionsLineEdit")->toolTip().contains("Tessal C++ compiler"));
}

TEST(DialogSuppressed, AHiddenWidgetsSettingGivesNoOption) {
    quilletTest::ensureApplication();
    ProjectSettingsDialog d(nullptr);
    Setting* valueref = settingOfWidget(d, "valuerefCheckBox");
    Setting* verbose = settingOfWidget(d, "verboseCheckBox");
    Setting* ns = d.compSettings().value("csNamespaceCheckBox");
    ASSERT_NE(valueref, nullptr);
    ASSERT_NE(verbose, nullptr);
    ASSERT_NE(ns, nullptr);
    d.setSettingSuppressed(d.w<QWidget>("valuerefCheckBox"), true);
    d.setSettingSuppressed(d.w<QWidget>("verboseCheckBox"), true);
    EXPECT_TRUE(valueref->isSuppressed());
    EXPECT_TRUE(verbose->isSuppressed());
    d.setSettingSuppressed(d.w<QWidget>("verboseCheckBox"), false);
    EXPECT_FALSE(verbose->isSuppressed());
    // Either spelling of the C# namespace option is the one setting; C# never suppresses it.
    d.resetSettings(ProductC);
    d.setSettingSuppressed(d.w<QWidget>("csOldNamespaceCheckBox"), true);
    EXPECT_TRUE(ns->isSuppressed());
    d.resetSettings(ProductCsharp);
    d.setSettingSuppressed(d.w<QWidget>("csOldNamespaceCheckBox"), true);
    EXPECT_FALSE(ns->isSuppressed());
    // A widget without a setting changes nothing.
    QWidget stray;
    stray.setObjectName("strayWidget");
    d.setSettingSuppressed(&stray, true);
    d.setSettingSuppressed(nullptr, true);
}

// The signalers of the settings form driven through their widgets: check boxes and their
// masters, the version list, the rad1aviv choosers, the option combo box, the spin boxes, the
// radio groups, the line and text editors and the mirrored summary.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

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

template <class T, class P> T* findSignaler(ProjectSettingsDialog& d, P&& matches) {
    for (Signaler* s : d.signalers()) {
        auto* t = qobject_cast<T*>(s);
        if (t != nullptr && matches(t)) return t;
    }
    return nullptr;
}

CheckedSignaler* checkedSignalerOf(ProjectSettingsDialog& d, const char* box) {
    QAbstractButton* button = d.w<QAbstractButton>(box);
    return findSignaler<CheckedSignaler>(d, [&](CheckedSignaler* s) { return s->widget() == button; });
}

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray rad1aviv(const char* system, const char* machine) {
    return QByteArray("--<OPERATINGSYSTEM \"") + system + "\">--\n--<MACHINETYPE \"" + machine + "\">--\n";
}

std::unique_ptr<ProjectSettingsDialog> makeDialog() {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    PromptService::clear();
    return std::make_unique<ProjectSettingsDialog>(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Check boxes

TEST(CheckSignalers, ToggledBoxesSendTheirStateAndShownValuesSendNothingNew) {
    auto d = makeDialog();
    d->resetSettings(ProductC);
    for (const char* box : {"verboseCheckBox", "derCheckBox", "printTypeCheckBox", "valuerefCheckBox"}) {
        SCOPED_TRACE(box);
        CheckedSignaler* signaler = checkedSignalerOf(*d, box);
        ASSERT_NE(signaler, nullptr);
        QAbstractButton* button = d->w<QAbstractButton>(box);
        button->setChecked(false);
        QSignalSpy sent(signaler, &Signaler::valueChanged);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_EQ(sent.count(), 2);
        EXPECT_EQ(sent.at(0).at(0).toBool(), true);
        EXPECT_EQ(sent.at(1).at(0).toBool(), false);
        // The value the box already shows changes nothing and sends nothing.
        settingOfWidget(*d, box)->emitValueChanged(false);
        EXPECT_EQ(sent.count(), 2);
        settingOfWidget(*d, box)->emitValueChanged(true);
        EXPECT_EQ(sent.count(), 3);
        EXPECT_TRUE(button->isChecked());
    }
}

TEST(CheckSignalers, ResetDefaultsPutsThePerAnalyzerFlagsBack) {
    auto d = makeDialog();
    const char* const on[] = {"printTypeCheckBox", "printFieldLenOffsetCheckBox", "printCommentsCheckBox",
                              "printHexFullBytesCheckBox"};
    const char* const off[] = {"printNoBracesCheckBox",
                               "printFieldAbsRefCheckBox",
                               "printNestingLevelCheckBox",
                               "printExtraLinesForValuesCheckBox",
                               "printOnlyAsn1ValueCheckBox",
                               "printXmlHeaderCheckBox",
                               "noTracingForNonPerContainedCheckBox",
                               "printXPERCheckBox"};
    for (const char* box : on) d->w<QAbstractButton>(box)->setChecked(false);
    for (const char* box : off) d->w<QAbstractButton>(box)->setChecked(true);
    QTest::mouseClick(d->w<QPushButton>("resetDefaultsPushButton"), Qt::LeftButton);
    for (const char* box : on) EXPECT_TRUE(d->w<QAbstractButton>(box)->isChecked()) << box;
    for (const char* box : off) EXPECT_FALSE(d->w<QAbstractButton>(box)->isChecked()) << box;
}

TEST(CheckSignalers, AnOptionalBoxIsAvailableOnlyUnderItsMaster) {
    auto d = makeDialog();
    d->resetSettings(ProductNone);
    QCheckBox* master = d->w<QCheckBox>("syntaxOnlyCheckBox");
    QCheckBox* pedantic = d->w<QCheckBox>("pedanticCheckBox");
    Setting* s = settingOfWidget(*d, "pedanticCheckBox");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(pedantic->isEnabled());
    QTest::keyClick(master, Qt::Key_Space);
    EXPECT_TRUE(pedantic->isEnabled());
    QTest::keyClick(pedantic, Qt::Key_Space);
    EXPECT_EQ(s->value().value<BoolBool>(), BoolBool(true, true));
    // Off with the master: checked, unavailable, and so giving no option.
    QTest::keyClick(master, Qt::Key_Space);
    EXPECT_TRUE(pedantic->isChecked());
    EXPECT_FALSE(pedantic->isEnabled());
    EXPECT_EQ(s->value().value<BoolBool>(), BoolBool(true, false));
    // A value {true, true} under an unchecked master: checked but still disabled.
    pedantic->setChecked(false);
    s->emitValueChanged(QVariant::fromValue(BoolBool(true, true)));
    EXPECT_TRUE(pedantic->isChecked());
    EXPECT_FALSE(pedantic->isEnabled());
    // A reset leaves it unchecked and disabled even under a checked master, until the master
    // toggles again.
    QTest::keyClick(master, Qt::Key_Space);
    ASSERT_TRUE(pedantic->isEnabled());
    auto* signaler = findSignaler<CheckedOptionalSignaler>(
        *d, [&](CheckedOptionalSignaler* o) { return o->widget() == pedantic; });
    ASSERT_NE(signaler, nullptr);
    signaler->onReset();
    EXPECT_TRUE(master->isChecked());
    EXPECT_FALSE(pedantic->isChecked());
    EXPECT_FALSE(pedantic->isEnabled());
    QTest::keyClick(master, Qt::Key_Space);
    QTest::keyClick(master, Qt::Key_Space);
    EXPECT_TRUE(pedantic->isEnabled());
}

TEST(CheckSignalers, TheEncodingRuleSettingsCarryTheirRuleBits) {
    auto d = makeDialog();
    const struct {
        const char* box;
        int bit;
    } rows[] = {{"berCheckBox", 0x2},   {"derCheckBox", 0x8},   {"perCheckBox", 0x4},   {"uperCheckBox", 0x10},
                {"cerCheckBox", 0x20},  {"oerCheckBox", 0x40},  {"coerCheckBox", 0x80}, {"xerCheckBox", 0x100},
                {"cxerCheckBox", 0x200}, {"exerCheckBox", 0x400}};
    for (const auto& row : rows) {
        Setting* s = settingOfWidget(*d, row.box);
        ASSERT_NE(s, nullptr) << row.box;
        EXPECT_EQ(s->flags(), row.bit) << row.box;
    }
}

// ---------------------------------------------------------------------------------------------
// The version list, the rad1aviv choosers, the option combo box and the spin boxes

TEST(ListSignalers, TheVersionListSendsItsSelectionWithTheCheckBox) {
    auto d = makeDialog();
    d->resetSettings(ProductC);
    QCheckBox* box = d->w<QCheckBox>("versionCheckBox");
    QListWidget* list = d->w<QListWidget>("versionListWidget");
    list->clear();
    list->addItems({"v8.1.1", "v8.3.0"});
    list->setProperty("ListCommands", QStringList{"-compat v8.1.1", "-compat v8.3.0"});
    auto* signaler = findSignaler<CheckedListWidgetSignaler>(*d, [](CheckedListWidgetSignaler*) { return true; });
    ASSERT_NE(signaler, nullptr);
    QTest::keyClick(box, Qt::Key_Space);
    list->item(1)->setSelected(true);
    QSignalSpy sent(signaler, &Signaler::valueChanged);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Space);
    const QList<BoolString> expected = {BoolString(false, "-compat v8.3.0"), BoolString(false, ""),
                                        BoolString(true, ""), BoolString(true, "-compat v8.3.0")};
    ASSERT_EQ(sent.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(sent.at(i).at(0).value<BoolString>(), expected.at(i)) << i;
    // A value selects the row of its command; an unknown command leaves the selection.
    Setting* s = settingOfWidget(*d, "versionCheckBox");
    ASSERT_NE(s, nullptr);
    s->emitValueChanged(QVariant::fromValue(BoolString(true, "-compat v8.1.1")));
    EXPECT_EQ(list->currentRow(), 0);
    s->emitValueChanged(QVariant::fromValue(BoolString(true, "-compat v1.0")));
    EXPECT_EQ(list->currentRow(), 0);
}

class Rad1avivTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = makeDialog();
        folder = quilletTest::testFolder();
        project = std::make_unique<FolderProject>(folder, ProductC);
        d->setProject(project.get(), ProductC);
        combo = d->w<QComboBox>("cPlatformsComboBox");
        combo->clear();
        combo->addItems({"MS Windows x86", "Linux x86", "Linux x86 64-bit", "Solaris sparc"});
        d->resetSettings(ProductC);
        signaler = d->cRad1avivSignaler();
        ASSERT_NE(signaler, nullptr);
        setting = d->compSettings().value("rad1avivC");
        if (setting == nullptr) setting = d->settings().value("rad1avivC");
        ASSERT_NE(setting, nullptr);
    }
    std::unique_ptr<ProjectSettingsDialog> d;
    std::unique_ptr<FolderProject> project;
    QString folder;
    QComboBox* combo = nullptr;
    CheckedComboBoxSignaler* signaler = nullptr;
    Setting* setting = nullptr;
};

TEST_F(Rad1avivTest, AFileOfAPlatformHeldByTwoItemsFillsBothAndTheLaterIsCurrent) {
    writeFile(folder + "/lnx/rad1aviv.lnx", rad1aviv("Linux", "x86"));
    setting->emitValueChanged(QVariant::fromValue(BoolString(true, "lnx/rad1aviv.lnx")));
    EXPECT_EQ(combo->itemData(1).toString(), QString("lnx/rad1aviv.lnx"));
    EXPECT_EQ(combo->itemData(2).toString(), QString("lnx/rad1aviv.lnx"));
    EXPECT_EQ(combo->itemData(0).toString(), QString());
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(d->w<QGroupBox>("cCrossCompileGroupBox")->isChecked());
    // A path that does not read leaves no current platform, the path shown and nothing sent.
    QSignalSpy sent(signaler, &Signaler::valueChanged);
    setting->emitValueChanged(QVariant::fromValue(BoolString(true, "missing/rad1aviv.x")));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(d->w<QLineEdit>("cRad1avivLineEdit")->text(), QString("missing/rad1aviv.x"));
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(Rad1avivTest, ARefusedFileMovesOnlyTheFolderTheNextChoiceStartsIn) {
    writeFile(folder + "/win/rad1aviv.win", rad1aviv("Windows NT/Windows 9x", "x86"));
    writeFile(folder + "/lnx/rad1aviv.lnx", rad1aviv("Linux", "x86"));
    d->w<QGroupBox>("cCrossCompileGroupBox")->setChecked(true);
    combo->setCurrentIndex(1);  // Linux x86
    QLineEdit* line = d->w<QLineEdit>("cRad1avivLineEdit");
    ASSERT_TRUE(line->text().isEmpty());
    QSignalSpy sent(signaler, &Signaler::valueChanged);
    PromptService::clear();
    PromptService::queueAnswer(folder + "/win/rad1aviv.win");
    signaler->onBrowseButtonClicked();
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).kind, PromptRecord::OpenFile);
    EXPECT_EQ(asked.at(0).title, QString("Select .rad1aviv File..."));
    EXPECT_EQ(asked.at(0).filter, QString(".rad1aviv files (rad1aviv.*);;All files (*.*)"));
    EXPECT_EQ(asked.at(1).kind, PromptRecord::Warning);
    EXPECT_EQ(asked.at(1).title, QString("Project Settings Validation Warning"));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(combo->itemData(1).toString(), QString());
    EXPECT_EQ(sent.count(), 0);

    // The next choice starts where the refused file was; the fitting file is taken.
    PromptService::clear();
    PromptService::queueAnswer(folder + "/lnx/rad1aviv.lnx");
    signaler->onBrowseButtonClicked();
    asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(QDir::cleanPath(asked.at(0).directory), QDir::cleanPath(folder + "/win"));
    EXPECT_EQ(line->text(), folder + "/lnx/rad1aviv.lnx");
    EXPECT_EQ(combo->itemData(1).toString(), folder + "/lnx/rad1aviv.lnx");
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).value<BoolString>(), BoolString(true, folder + "/lnx/rad1aviv.lnx"));

    // With a path in the line edit the choice starts in its folder; a cancel changes nothing.
    PromptService::clear();
    PromptService::queueAnswer("");
    signaler->onBrowseButtonClicked();
    asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(QDir::cleanPath(asked.at(0).directory), QDir::cleanPath(folder + "/lnx"));
    EXPECT_EQ(line->text(), folder + "/lnx/rad1aviv.lnx");
}

TEST(ComboSignalers, TheHeaderKindEnablesItsFileNameOnlyForItemsThatTakeIt) {
    auto d = makeDialog();
    d->resetSettings(ProductC);
    QGroupBox* group = d->w<QGroupBox>("headerGroupBox");
    QComboBox* combo = d->w<QComboBox>("headerFileTypeComboBox");
    QLineEdit* edit = d->w<QLineEdit>("splitPreservLineEdit");
    QLabel* label = d->w<QLabel>("splitPreservLabel");
    group->setChecked(true);
    ASSERT_EQ(combo->count(), 4);
    // "-splitHeaders" and "-splitForSharing" take a file name, the others none.
    const bool takesText[] = {false, true, true, false};
    for (int i : {1, 3, 2, 0, 1}) {
        combo->setCurrentIndex(i);
        EXPECT_EQ(edit->isEnabled(), takesText[i]) << i;
        EXPECT_EQ(label->isEnabled(), takesText[i]) << i;
    }
    // No current item takes no text.
    combo->setCurrentIndex(-1);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    // Off with its group box, on again with it for an item that takes text.
    combo->setCurrentIndex(1);
    group->setChecked(false);
    EXPECT_FALSE(edit->isEnabled());
    group->setChecked(true);
    EXPECT_TRUE(edit->isEnabled());
}

TEST(SpinSignalers, ThePrintLengthResetsToItsStartValue) {
    auto d = makeDialog();
    QSpinBox* chop = d->w<QSpinBox>("asn1chopSpinBox");
    chop->setValue(48);
    emit d->reset();
    EXPECT_EQ(chop->value(), 35);
}

// ---------------------------------------------------------------------------------------------
// Radio groups

TEST(RadioSignalers, AClickChoosesItsSettingAndMakesTheSettingsCustom) {
    auto d = makeDialog();
    OwnedList settings;
    settings.list << settingOfWidget(*d, "derCheckBox")->clone(true);
    d->loadSettings(settings.list, SettingsList(), ProductNone, 0);
    ASSERT_EQ(d->settingsKind(), 0);
    const char* const group[] = {"warningAutoRadioButton", "warningRadioButton", "noWarningRadioButton"};
    QTest::mouseClick(d->w<QRadioButton>("warningRadioButton"), Qt::LeftButton);
    for (const char* button : group)
        EXPECT_EQ(settingOfWidget(*d, button)->value().toBool(), QByteArray(button) == "warningRadioButton") << button;
    EXPECT_EQ(d->settingsKind(), 2);
    // A chosen value for another setting of the group clicks its button; a not-chosen one
    // changes nothing.
    settingOfWidget(*d, "noWarningRadioButton")->emitValueChanged(false);
    EXPECT_TRUE(d->w<QRadioButton>("warningRadioButton")->isChecked());
    settingOfWidget(*d, "noWarningRadioButton")->emitValueChanged(true);
    EXPECT_TRUE(d->w<QRadioButton>("noWarningRadioButton")->isChecked());
    EXPECT_FALSE(settingOfWidget(*d, "warningRadioButton")->value().toBool());
}

// A chosen Helper API value with the group off: both boxes go on for the click and off again.
TEST(RadioSignalers, TheHelperApiGroupTakesAValueWhileSwitchedOff) {
    auto d = makeDialog();
    d->resetSettings(ProductC);
    QGroupBox* outer = d->w<QGroupBox>("helperNamesGroupBox");
    QGroupBox* inner = d->w<QGroupBox>("helperApiGroupBox");
    QRadioButton* list = d->w<QRadioButton>("helperListApiRadioButton");
    ASSERT_FALSE(outer->isChecked());
    ASSERT_FALSE(inner->isChecked());
    ASSERT_FALSE(list->isChecked());
    QSignalSpy outerToggles(outer, &QGroupBox::toggled);
    QSignalSpy innerToggles(inner, &QGroupBox::toggled);
    settingOfWidget(*d, "helperListApiRadioButton")->emitValueChanged(QVariant::fromValue(BoolBool(true, false)));
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(inner->isChecked());
    EXPECT_FALSE(outer->isChecked());
    ASSERT_EQ(outerToggles.count(), 2);
    EXPECT_TRUE(outerToggles.at(0).at(0).toBool());
    EXPECT_FALSE(outerToggles.at(1).at(0).toBool());
    ASSERT_GE(innerToggles.count(), 2);
    EXPECT_TRUE(innerToggles.first().at(0).toBool());
    EXPECT_FALSE(innerToggles.last().at(0).toBool());
    EXPECT_EQ(settingOfWidget(*d, "helperListApiRadioButton")->value().value<BoolBool>(), BoolBool(true, false));
    // Switching the outer box off while the inner one is on turns the inner one off too.
    outer->setChecked(true);
    inner->setChecked(true);
    outer->setChecked(false);
    EXPECT_FALSE(inner->isChecked());
    EXPECT_EQ(settingOfWidget(*d, "helperListApiRadioButton")->value().value<BoolBool>(), BoolBool(true, false));
}

TEST(RadioSignalers, TheMixedGroupDisablesItsDependentButton) {
    auto d = makeDialog();
    d->resetSettings(ProductJava);
    QRadioButton* enabler = d->w<QRadioButton>("jToedRadioButton");
    QRadioButton* dependent = d->w<QRadioButton>("jToedDebugLevel2RadioButton");
    ASSERT_FALSE(enabler->isChecked());
    EXPECT_FALSE(dependent->isEnabled());
    QTest::mouseClick(enabler, Qt::LeftButton);
    EXPECT_TRUE(dependent->isEnabled());
    QTest::mouseClick(dependent, Qt::LeftButton);
    EXPECT_EQ(settingOfWidget(*d, "jToedDebugLevel2RadioButton")->value().value<BoolBool>(), BoolBool(true, true));
    QTest::mouseClick(d->w<QRadioButton>("jSoedRadioButton"), Qt::LeftButton);
    EXPECT_FALSE(dependent->isEnabled());
    EXPECT_EQ(settingOfWidget(*d, "jToedDebugLevel2RadioButton")->value().value<BoolBool>(), BoolBool(true, false));
    // A chosen value for the dependent setting while the enabler is off changes nothing.
    QTest::mouseClick(d->w<QRadioButton>("jDebugRadioButton"), Qt::LeftButton);
    settingOfWidget(*d, "jToedDebugLevel2RadioButton")->emitValueChanged(QVariant::fromValue(BoolBool(true, true)));
    EXPECT_TRUE(d->w<QRadioButton>("jDebugRadioButton")->isChecked());
    emit d->reset();
    EXPECT_FALSE(dependent->isEnabled());
}

TEST(RadioSignalers, AResetOfAGroupOfNButtonsEndsAsOne) {
    auto d = makeDialog();
    const char* const buttons[] = {"debugLevelRadioButton_0", "debugLevelRadioButton_1", "debugLevelRadioButton_2",
                                   "debugLevelRadioButton_3", "debugLevelRadioButton_4"};
    auto* signaler = findSignaler<RadioSignaler>(*d, [&](RadioSignaler* r) {
        return r->defaultButton() == d->w<QAbstractButton>("debugLevelRadioButton_0");
    });
    ASSERT_NE(signaler, nullptr);
    ASSERT_EQ(signaler->buttons().size(), 5);
    const auto state = [&] {
        QStringList out;
        for (const char* b : buttons)
            out << QString("%1 %2 %3").arg(b).arg(d->w<QAbstractButton>(b)->isChecked()).arg(
                       settingOfWidget(*d, b)->value().toString());
        return out;
    };
    QTest::mouseClick(d->w<QRadioButton>("debugLevelRadioButton_3"), Qt::LeftButton);
    signaler->onReset();
    const QStringList once = state();
    EXPECT_TRUE(d->w<QAbstractButton>("debugLevelRadioButton_0")->isChecked());
    QTest::mouseClick(d->w<QRadioButton>("debugLevelRadioButton_3"), Qt::LeftButton);
    ASSERT_NE(state(), once);
    emit d->reset();
    EXPECT_EQ(state(), once);
}

// ---------------------------------------------------------------------------------------------
// Line and text editors

TEST(TextSignalers, TheFreeOptionsGetTheirHyphen) {
    auto d = makeDialog();
    d->resetSettings(ProductNone);
    d->show();
    QPlainTextEdit* edit = d->w<QPlainTextEdit>("moreCompilerOptionsTextEdit");
    auto* signaler = findSignaler<TextEditSignaler>(
        *d, [](TextEditSignaler* t) { return qstrcmp(t->metaObject()->className(), "TextEditSignaler") == 0; });
    ASSERT_NE(signaler, nullptr);
    QSignalSpy sent(signaler, &Signaler::valueChanged);
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->toPlainText(), QString("-x"));
    EXPECT_EQ(edit->textCursor().position(), 2);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QString("-x"));
    // The tool chains' free text goes as typed.
    QPlainTextEdit* reserved = d->w<QPlainTextEdit>("reservedTextEdit");
    reserved->setPlainText("word");
    EXPECT_EQ(settingOfWidget(*d, "reservedTextEdit")->value().toString(), QString("word"));
}

TEST_F(DialogAppTest, TheCsharpNamespacePairFollowsTheInstalledVersion) {
    const struct {
        const char* version;
        bool newPair;
    } rows[] = {{"", true}, {"3.0", false}, {"3.1.0.1", false}, {"4.2.0", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        seedVersion(ProductCsharp, row.version);
        // A new dialog: a reset clears only the pair in use.
        dialog = std::make_unique<ProjectSettingsDialog>(nullptr);
        Setting* s = dialog->compSettings().value("csNamespaceCheckBox");
        ASSERT_NE(s, nullptr);
        dialog->resetSettings(ProductCsharp);
        s->emitValueChanged(QVariant::fromValue(BoolString(true, "My.Space")));
        const char* used = row.newPair ? "csNamespace" : "csOldNamespace";
        const char* other = row.newPair ? "csOldNamespace" : "csNamespace";
        EXPECT_TRUE(dialog->w<QCheckBox>(QByteArray(used) + "CheckBox")->isChecked());
        EXPECT_EQ(dialog->w<QLineEdit>(QByteArray(used) + "LineEdit")->text(), QString("My.Space"));
        EXPECT_FALSE(dialog->w<QCheckBox>(QByteArray(other) + "CheckBox")->isChecked());
        EXPECT_EQ(dialog->w<QLineEdit>(QByteArray(other) + "LineEdit")->text(), QString());
    }
}

TEST(TextSignalers, BrowsingAnEmptyFieldStartsInItsDefaultFolder) {
    auto d = makeDialog();
    const QString folder = quilletTest::testFolder();
    FolderProject project(folder, ProductC);
    d->setProject(&project, ProductC);
    d->resetSettings(ProductC);
    QLineEdit* work = d->w<QLineEdit>("workDirLineEdit");
    work->setPlaceholderText("Default: sub/dir");
    PromptService::clear();
    PromptService::queueAnswer("");
    QTest::mouseClick(d->w<QToolButton>("browseToolButton"), Qt::LeftButton);
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).kind, PromptRecord::Directory);
    EXPECT_EQ(asked.at(0).title, QString("Select Output Directory"));
    EXPECT_EQ(asked.at(0).directory, folder + "/sub/dir");
    EXPECT_TRUE(work->text().isEmpty());
    // A chosen folder is taken; with a text the choice starts there.
    PromptService::clear();
    PromptService::queueAnswer(folder + "/chosen");
    QTest::mouseClick(d->w<QToolButton>("browseToolButton"), Qt::LeftButton);
    EXPECT_EQ(work->text(), folder + "/chosen");
    ASSERT_NE(d->settings().value("Working Directory"), nullptr);
    EXPECT_EQ(d->settings().value("Working Directory")->value().toString(), folder + "/chosen");
    // The output folder with its prefix starts in its own default the same way.
    QLineEdit* out = d->w<QLineEdit>("outputDirLineEdit");
    out->setPlaceholderText("Default: gen");
    PromptService::clear();
    PromptService::queueAnswer("");
    QTest::mouseClick(d->w<QToolButton>("outputBrowseToolButton"), Qt::LeftButton);
    asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).directory, folder + "/gen");
}

TEST(TextSignalers, AResetDisablesTheTraceFileBrowseButton) {
    auto d = makeDialog();
    d->resetSettings(ProductNone);
    QCheckBox* trace = d->w<QCheckBox>("traceFileCheckBox");
    QToolButton* browse = d->w<QToolButton>("traceFileToolButton");
    QTest::keyClick(trace, Qt::Key_Space);
    ASSERT_TRUE(browse->isEnabled());
    emit d->reset();
    EXPECT_FALSE(trace->isChecked());
    EXPECT_FALSE(browse->isEnabled());
    // The save dialog of the error file: its caption and filter.
    QCheckBox* err = d->w<QCheckBox>("errFileCheckBox");
    QTest::keyClick(err, Qt::Key_Space);
    PromptService::clear();
    PromptService::queueAnswer("");
    QTest::mouseClick(d->w<QToolButton>("errFileToolButton"), Qt::LeftButton);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).kind, PromptRecord::SaveFile);
    EXPECT_EQ(asked.at(0).title, QString("Select File"));
    EXPECT_EQ(asked.at(0).filter, QString("Text files (*.txt);;All files(*)"));
    EXPECT_TRUE(d->w<QLineEdit>("errFileLineEdit")->text().isEmpty());
}

TEST(TextSignalers, TheEmbeddedCompilerSummaryMirrorsOnlyForAToolChain) {
    auto d = makeDialog();
    QTextEdit* all = d->w<QTextEdit>("allCompilerOptionsTextEdit");
    QTextEdit* srnl = d->w<QTextEdit>("allSRNLOptionsTextEdit");
    emit d->productReset(ProductNone);
    srnl->setPlainText("");
    all->setPlainText("-ber");
    EXPECT_EQ(srnl->toPlainText(), QString());
    emit d->productReset(ProductC);
    all->setPlainText("-ber -der");
    EXPECT_EQ(srnl->toPlainText(), QString("-ber -der"));
    emit d->productReset(ProductJava);
    all->setPlainText("-per");
    EXPECT_EQ(srnl->toPlainText(), QString("-per"));
    emit d->reset();
    EXPECT_EQ(all->toPlainText(), QString());
    EXPECT_EQ(srnl->toPlainText(), QString());
    emit d->productReset(ProductNone);
    all->setPlainText("-xer");
    EXPECT_EQ(srnl->toPlainText(), QString());
}

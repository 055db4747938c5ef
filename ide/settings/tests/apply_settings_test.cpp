// Applying the Project Settings dialog: the checks of the typed folders and of the C# list
// fields, the changed settings handed to the project, the re-compilation request and question,
// the value editors' refresh request and the default log file names.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QImage>
#include <QStackedWidget>
#include <QTreeWidget>

#include <functional>

#include "ide/settings/tests/dialog_app_fixture.h"

namespace {

QStringList namesOf(const SettingsList& list) {
    QStringList names;
    for (const Setting* s : list) names << s->name();
    return names;
}

QCheckBox* ruleBox(ProjectSettingsDialog& d, const QString& option) {
    for (QCheckBox* box : d.encRuleBoxes())
        if (optionTextOf(box) == option) return box;
    return nullptr;
}

int countOf(const QList<PromptRecord>& asked, PromptRecord::Kind kind) {
    int n = 0;
    for (const PromptRecord& r : asked) n += r.kind == kind ? 1 : 0;
    return n;
}

class ApplyTest : public DialogAppTest {
protected:
    // The fixture project as the dialog stores it (its file leaves out the shown defaults of
    // a C project, which a first apply adds), opened anew.
    Asn1Project* open() {
        Asn1Project* project = fixtureProject();
        dialog->setProject(project, ProductC);
        dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
        dialog->apply();
        dialog->setProject(project, ProductC);
        dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
        project->setModified(false, false);
        return project;
    }
};

}  // namespace

TEST(CsharpTokens, CountsWordsOutsideQuotesAndEachQuotedPiece) {
    const struct {
        const char* line;
        int tokens;
    } rows[] = {
        {"one", 1},           {"Mod Name.Space", 2},  {"\"a b\" c", 2},   {"\"\" c", 2},
        {"   ", 0},           {"  a   b  ", 2},      {"a \"b c\" d", 3}, {"\"x\"", 1},
        {"\t a \t b", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProjectSettingsDialog::csharpLineTokenCount(QString::fromUtf8(row.line)), row.tokens) << row.line;
}

TEST_F(ApplyTest, TheWorkingDirectoryIsCheckedAgainstTheProjectFolder) {
    Asn1Project* project = open();
    QDir(folder).mkpath("work/sub");
    QLineEdit* edit = dialog->w<QLineEdit>("workDirLineEdit");
    const struct {
        const char* typed;
        bool valid;
    } rows[] = {{"", true}, {"work/sub", true}, {"work", true}, {"missing/dir", false}, {"a.asn", false}};
    for (const auto& row : rows) {
        PromptService::clear();
        edit->setText(row.typed);
        EXPECT_EQ(dialog->validateDirectories(), row.valid) << row.typed;
        EXPECT_EQ(PromptService::asked().size(), row.valid ? 0 : 1) << row.typed;
    }
    (void)project;
}

TEST_F(ApplyTest, AMissingWorkingDirectoryWarnsShowsItsPageAndAppliesNothing) {
    Asn1Project* project = open();
    dialog->show();
    const QStringList before = namesOf(project->settings());
    QTest::mouseClick(ruleBox(*dialog, "-ber"), Qt::LeftButton);
    QLineEdit* edit = dialog->w<QLineEdit>("workDirLineEdit");
    edit->setText("no/such/folder");
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);

    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
    EXPECT_EQ(asked[0].title, QString("Project Settings Validation Warning"));
    EXPECT_EQ(asked[0].text, QString("The 'no/such/folder' directory, specified as the working directory, does not "
                                     "exist. Enter an existing directory or use the '...' button to select or create "
                                     "a directory."));
    ASSERT_NE(dialog->settingsTreeWidget->currentItem(), nullptr);
    EXPECT_EQ(dialog->settingsTreeWidget->currentItem()->text(0), QString("More..."));
    EXPECT_EQ(dialog->focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QString("no/such/folder"));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(namesOf(project->settings()), before);
    EXPECT_FALSE(project->isModified());
}

TEST_F(ApplyTest, CsharpListFieldsAcceptTheirTokenCountsOnly) {
    open();
    const struct {
        const char* field;
        const char* text;
        bool valid;
    } rows[] = {
        {"csExtraFileTextBrowser", "one.cs", true},
        {"csExtraFileTextBrowser", "one.cs two\r\n\nthree.cs", true},
        {"csExtraFileTextBrowser", "a b c", false},
        {"csExtraFileTextBrowser", "   ", false},
        {"csAsn1ModNamespaceTextBrowser", "Module", false},
        {"csAsn1ModNamespaceTextBrowser", "\"My Module\" Name.Space", true},
        {"csAsn1ModNamespaceTextBrowser", "\"\" Name.Space", true},
        {"csAsn1ModNamespaceTextBrowser", "", true},
        {"csSmartPrinterTextBrowser", "printer.cs", false},
        {"csSmartPrinterTextBrowser", "Type printer.cs", true},
    };
    const QMap<QString, QString> descriptions = {
        {"csExtraFileTextBrowser", "Additional user-defined C# files"},
        {"csAsn1ModNamespaceTextBrowser", "Custom C# namespaces for ASN.1 modules"},
        {"csSmartPrinterTextBrowser", "C# files implementing smart printing"},
    };
    for (const auto& row : rows) {
        for (const QString& name : descriptions.keys()) dialog->w<QPlainTextEdit>(name.toLatin1())->clear();
        dialog->w<QPlainTextEdit>(row.field)->setPlainText(QString::fromUtf8(row.text));
        PromptService::clear();
        EXPECT_EQ(dialog->validateCSharpLists(), row.valid) << row.field << " " << row.text;
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), row.valid ? 0 : 1) << row.field << " " << row.text;
        if (!row.valid) {
            EXPECT_EQ(asked[0].title, QString("Project Settings Validation Warning"));
            EXPECT_EQ(asked[0].text, QString("The value specified for the \"%1\" parameter is invalid. Follow the "
                                             "format specified by the field description.")
                                         .arg(descriptions.value(row.field)));
        }
    }
}

TEST_F(ApplyTest, AChangedRuleBoxHandsTheProjectSortedClonesAndCompiles) {
    Asn1Project* project = open();
    const SettingsList compilerBefore = project->compilerSettings();
    dialog->w<QCheckBox>("recompileCheckBox")->setChecked(true);
    QSignalSpy compile(dialog.get(), &ProjectSettingsDialog::compile);
    QCheckBox* ber = ruleBox(*dialog, "-ber");
    ASSERT_NE(ber, nullptr);
    ASSERT_FALSE(ber->isChecked());
    QTest::mouseClick(ber, Qt::LeftButton);
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);

    const QStringList names = namesOf(project->settings());
    EXPECT_TRUE(names.contains("-ber"));
    EXPECT_TRUE(names.contains("-der"));
    EXPECT_TRUE(names.contains("-verbose"));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    for (Setting* s : project->settings()) EXPECT_NE(s, dialog->settings().value(s->name())) << s->name().toStdString();
    // The compiler list was not changed and keeps its settings.
    EXPECT_EQ(project->compilerSettings(), compilerBefore);
    EXPECT_TRUE(project->isModified());
    EXPECT_FALSE(dialog->applyButton->isEnabled());
    EXPECT_EQ(compile.count(), 0);  // asked only at closing
    // The project stores custom settings now.
    EXPECT_EQ(dialog->settingsKind(), 2);

    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    ASSERT_EQ(compile.count(), 1);
    EXPECT_EQ(compile[0][0].toBool(), true);
    EXPECT_EQ(countOf(PromptService::asked(), PromptRecord::Question), 0);
}

TEST_F(ApplyTest, ARuntimeFlagOnlyMarksTheProjectModifiedAndRefreshesTheEncodingViews) {
    const char* flags[] = {"strictEncDecRulesCheckBox", "compactXerCheckBox"};
    for (const char* flag : flags) {
        Asn1Project* project = open();
        QSignalSpy compile(dialog.get(), &ProjectSettingsDialog::compile);
        QSignalSpy refresh(dialog.get(), &ProjectSettingsDialog::needToRefreshValueEditorSignal);
        // The project's change rebuilds the PDU pane that follows it.
        QSignalSpy changed(project, &Asn1Project::changed);
        PromptService::clear();
        QTest::mouseClick(dialog->w<QCheckBox>(flag), Qt::LeftButton);
        dialog->apply();
        EXPECT_TRUE(project->isModified()) << flag;
        EXPECT_EQ(changed.count(), 0) << flag;
        dialog->accept();
        EXPECT_EQ(changed.count(), 1) << flag;
        EXPECT_EQ(compile.count(), 0) << flag;
        EXPECT_EQ(countOf(PromptService::asked(), PromptRecord::Question), 0) << flag;
        ASSERT_EQ(refresh.count(), 1) << flag;
        EXPECT_EQ(refresh[0][0].toInt(), 6) << flag;
    }
}

TEST_F(ApplyTest, TwoAppliesAskTheRecompileQuestionOnceAtClosing) {
    open();
    dialog->w<QCheckBox>("recompileCheckBox")->setChecked(false);
    QSignalSpy compile(dialog.get(), &ProjectSettingsDialog::compile);
    QTest::mouseClick(ruleBox(*dialog, "-ber"), Qt::LeftButton);
    dialog->apply();
    QTest::mouseClick(ruleBox(*dialog, "-xer"), Qt::LeftButton);
    dialog->apply();
    EXPECT_EQ(countOf(PromptService::asked(), PromptRecord::Question), 0);
    PromptService::queueAnswer("No");
    dialog->reject();
    EXPECT_EQ(countOf(PromptService::asked(), PromptRecord::Question), 1);
    EXPECT_EQ(compile.count(), 0);

    // Answered Yes, the compilation starts.
    open();
    QTest::mouseClick(ruleBox(*dialog, "-ber"), Qt::LeftButton);
    PromptService::clear();
    PromptService::queueAnswer("Yes");
    dialog->accept();
    EXPECT_EQ(countOf(PromptService::asked(), PromptRecord::Question), 1);
    EXPECT_EQ(compile.count(), 1);
}

TEST_F(ApplyTest, AnUnchangedDialogAppliesNothing) {
    Asn1Project* project = open();
    Setting* first = project->settings().value(0);
    dialog->apply();
    EXPECT_FALSE(project->isModified());
    EXPECT_EQ(project->settings().value(0), first);
}

TEST_F(ApplyTest, AnUncheckedDualSettingTheProjectNeverStoredStaysOut) {
    Asn1Project* project = open();
    QCheckBox* box = dialog->w<QCheckBox>("relaySafeCheckBox");
    ASSERT_FALSE(box->isChecked());
    ASSERT_EQ(dialog->settings().value(optionTextOf(box)) != nullptr ||
                  dialog->compSettings().value("relaySafeCheckBox") != nullptr,
              true);
    box->click();
    box->click();
    ASSERT_FALSE(box->isChecked());
    dialog->apply();
    EXPECT_FALSE(project->isModified());
    EXPECT_FALSE(namesOf(project->settings()).contains(optionTextOf(box)));
    EXPECT_FALSE(namesOf(project->compilerSettings()).contains("relaySafeCheckBox"));
    // Checked, it is stored.
    box->click();
    dialog->apply();
    EXPECT_TRUE(project->isModified());
    EXPECT_TRUE(namesOf(project->settings()).contains(optionTextOf(box)) ||
                namesOf(project->compilerSettings()).contains("relaySafeCheckBox"));
}

TEST_F(ApplyTest, FocusingAnEmptyCheckedTraceFileFieldFillsADefaultLogPath) {
    Asn1Project* project = open();
    QDir(folder).mkpath("logs");
    dialog->w<QLineEdit>("workDirLineEdit")->setText(folder + "/logs");
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QLineEdit* trace = dialog->w<QLineEdit>("traceFileLineEdit");
    QLineEdit* err = dialog->w<QLineEdit>("errFileLineEdit");
    dialog->w<QCheckBox>("traceFileCheckBox")->setChecked(true);
    dialog->w<QCheckBox>("errFileCheckBox")->setChecked(true);
    trace->clear();
    err->clear();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(trace, &in);
    EXPECT_TRUE(trace->text().endsWith(".log")) << trace->text().toStdString();
    EXPECT_EQ(QFileInfo(trace->text()).absolutePath(), QFileInfo(folder + "/logs").absoluteFilePath());
    EXPECT_TRUE(QFileInfo(trace->text()).fileName().startsWith("vyrGuiTrace"));
    // Only the focused field is filled.
    EXPECT_TRUE(err->text().isEmpty());
    // An unchecked field stays empty.
    dialog->w<QCheckBox>("traceFileCheckBox")->setChecked(false);
    trace->clear();
    QApplication::sendEvent(trace, &in);
    EXPECT_TRUE(trace->text().isEmpty());
    (void)project;
}

namespace {

// The tree leaf of each page, in stack order.
QList<QTreeWidgetItem*> leavesOf(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> leaves;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0) {
            leaves << item;
            return;
        }
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return leaves;
}

bool leafShown(QTreeWidgetItem* leaf) {
    for (QTreeWidgetItem* at = leaf; at != nullptr; at = at->parent())
        if (at->isHidden()) return false;
    return true;
}

const char kCsharpProject[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"4\">\n<Settings/>\n</VyrGuiProject>\n";
const char kJavaProject[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"3\">\n<Settings/>\n</VyrGuiProject>\n";

}  // namespace

TEST_F(ApplyTest, PagesFollowTheToolChainOfTheProjectShownLast) {
    const struct {
        ProductType product;
        int bit;
    } rows[] = {{ProductC, 2}, {ProductJava, 8}, {ProductC, 2}};
    for (const auto& row : rows) {
        Asn1Project* project = row.product == ProductC ? fixtureProject() : loadProject("j.qlproj", kJavaProject);
        dialog->setProject(project, row.product);
        EXPECT_EQ(dialog->windowTitle(), "Project Settings - " + project->projectName());
        const QList<QTreeWidgetItem*> leaves = leavesOf(dialog->settingsTreeWidget);
        ASSERT_EQ(leaves.size(), dialog->settingsStackedWidget->count());
        int hiddenPages = 0;
        for (int i = 0; i < leaves.size(); ++i) {
            QWidget* page = dialog->settingsStackedWidget->widget(i);
            bool ok = false;
            const int hide = page->property("LanguageToHide").toInt(&ok);
            if (ok && (hide & row.bit) != 0) {
                EXPECT_FALSE(leafShown(leaves[i])) << page->objectName().toStdString() << " " << row.bit;
                ++hiddenPages;
            } else if (ok) {
                EXPECT_TRUE(leafShown(leaves[i])) << page->objectName().toStdString() << " " << row.bit;
            }
        }
        EXPECT_GT(hiddenPages, 0);
        // A branch shows exactly when one of its children shows.
        for (int i = 0; i < dialog->settingsTreeWidget->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = dialog->settingsTreeWidget->topLevelItem(i);
            if (top->childCount() == 0) continue;
            bool any = false;
            for (int c = 0; c < top->childCount(); ++c) any = any || !top->child(c)->isHidden();
            EXPECT_EQ(!top->isHidden(), any) << top->text(0).toStdString();
        }
    }
}

TEST_F(ApplyTest, CsharpPagesAndOptionsFollowTheInstalledVersion) {
    const struct {
        const char* version;
        bool oldClasses;  // the page "C# classes " of the versions up to 3.1.0.1
        bool classes;
        bool cer;
    } rows[] = {{"3.1.0.1", true, false, false}, {"4.0.0", false, true, true}, {"4.2.0", false, true, true}};
    for (const auto& row : rows) {
        seedVersion(ProductCsharp, row.version);
        Asn1Project* project = loadProject("cs.qlproj", kCsharpProject);
        dialog->setProject(project, ProductCsharp);
        const QList<QTreeWidgetItem*> leaves = leavesOf(dialog->settingsTreeWidget);
        for (int i = 0; i < leaves.size(); ++i) {
            const QString page = dialog->settingsStackedWidget->widget(i)->objectName();
            if (page == "outputPage_csClassesOld") {
                EXPECT_EQ(leafShown(leaves[i]), row.oldClasses) << row.version;
            }
            if (page == "outputPage_csClasses") {
                EXPECT_EQ(leafShown(leaves[i]), row.classes) << row.version;
            }
        }
        EXPECT_EQ(!dialog->w<QWidget>("cerCheckBox")->isHidden(), row.cer) << row.version;
        Setting* cer = dialog->settings().value("-cer");
        ASSERT_NE(cer, nullptr);
        EXPECT_EQ(cer->isSuppressed(), !row.cer) << row.version;
    }
}

TEST_F(ApplyTest, ScreenshotOfTheDialogForACsharpProject) {
    seedVersion(ProductCsharp, "4.2.0");
    Asn1Project* project = loadProject("csharp_demo.qlproj", kCsharpProject);
    dialog->setProject(project, ProductCsharp);
    dialog->loadSettings(project->settings(), project->compilerSettings(), ProductCsharp);
    dialog->resize(900, 640);
    dialog->show();
    dialog->settingsTreeWidget->expandAll();
    ASSERT_TRUE(dialog->selectPage("C# classes"));
    EXPECT_EQ(dialog->windowTitle(), QString("Project Settings - csharp_demo"));
    const QList<QTreeWidgetItem*> leaves = leavesOf(dialog->settingsTreeWidget);
    for (int i = 0; i < leaves.size(); ++i) {
        bool ok = false;
        const int hide = dialog->settingsStackedWidget->widget(i)->property("LanguageToHide").toInt(&ok);
        if (ok && (hide & 16) != 0) {
            EXPECT_FALSE(leafShown(leaves[i])) << i;
        }
    }
    EXPECT_EQ(dialog->settingsStackedWidget->currentWidget()->objectName(), QString("outputPage_csClasses"));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(dialog.get(), "project-settings-csharp", &error)) << error.toStdString();
    const QImage shot = dialog->grab().toImage();
    EXPECT_GE(shot.width(), 900);
    EXPECT_GE(shot.height(), 640);
}

namespace {

const Setting* named(const SettingsList& list, const QString& name) {
    for (const Setting* s : list)
        if (s->name() == name) return s;
    return nullptr;
}

}  // namespace

TEST_F(ApplyTest, ProductChangeDefaultsFollowTheInstalledVersion) {
    const struct {
        ProductType product;
        const char* version;
        const char* radio;
        bool noRelaxed;
    } rows[] = {
        {ProductC, "8.1", "soedRadioButton", true},
        {ProductC, "9.0", "toedRadioButton", false},
        {ProductC, "", "toedRadioButton", false},
        {ProductCpp, "4.4", "cppLeanSoedRadioButton", true},
        {ProductCpp, "5.1", "cppToedRadioButton", false},
    };
    for (const auto& row : rows) {
        seedVersion(row.product, row.version);
        OwnedList settings, compiler;
        dialog->adjustSettingsToProduct(settings.list, compiler.list, row.product, 3);
        const Setting* radio = named(compiler.list, row.radio);
        EXPECT_NE(radio, nullptr) << row.radio << " " << row.version;
        const Setting* noRelaxed = named(settings.list, "-noRelaxedMode");
        ASSERT_NE(noRelaxed, nullptr) << row.version;
        EXPECT_EQ(noRelaxed->value().toBool(), row.noRelaxed) << row.version;
        // Only the settings without an option come along, and "-noRelaySafe".
        for (const Setting* s : compiler.list) {
            if (s != radio) {
                EXPECT_TRUE(s->command().isEmpty()) << s->name().toStdString();
            }
        }
        for (const Setting* s : settings.list) {
            const QString command = s->command();
            if (s != noRelaxed) {
                EXPECT_TRUE(command.isEmpty() || command.compare("-noRelaySafe", Qt::CaseInsensitive) == 0)
                    << s->name().toStdString();
            }
        }
    }
}

TEST_F(ApplyTest, SelectionModesTakeTheirSettingIds) {
    const QList<int> flags = {10, 11, 13, 14, 15, 24};
    for (ProductType product : {ProductC, ProductJava, ProductCsharp}) {
        OwnedList runtime, runtimeCompiler;
        dialog->adjustSettingsToProduct(runtime.list, runtimeCompiler.list, product, 1);
        EXPECT_FALSE(runtime.list.isEmpty());
        for (const Setting* s : runtime.list) EXPECT_TRUE(flags.contains(s->id())) << s->name().toStdString();
        for (const Setting* s : runtimeCompiler.list) EXPECT_TRUE(flags.contains(s->id())) << s->name().toStdString();

        OwnedList rules, rulesCompiler;
        dialog->adjustSettingsToProduct(rules.list, rulesCompiler.list, product, 4);
        EXPECT_FALSE(rules.list.isEmpty());
        EXPECT_TRUE(rulesCompiler.list.isEmpty());
        for (const Setting* s : rules.list) EXPECT_LE(s->id(), 9) << s->name().toStdString();

        if (product == ProductCsharp) {
            for (int mode : {0, 1, 2}) {
                OwnedList settings, compiler;
                dialog->adjustSettingsToProduct(settings.list, compiler.list, product, mode);
                for (const Setting* s : settings.list) EXPECT_NE(s->id(), 4) << mode;
                for (const Setting* s : compiler.list) EXPECT_NE(s->id(), 4) << mode;
            }
        }
    }
}

TEST_F(ApplyTest, ResetToInstallationDefaultsReportsOnlyWhenSomethingChanges) {
    open();
    QSignalSpy status(dialog.get(), &ProjectSettingsDialog::showMessageInStatusBar);
    ASSERT_NE(dialog->settingsKind(), 0);
    dialog->w<QPushButton>("resetToInstalDefaultsButton")->click();
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status[0][0].toString(),
              QString("All project settings were successfully reset to the installation defaults."));
    EXPECT_EQ(dialog->settingsKind(), 0);
    EXPECT_FALSE(ruleBox(*dialog, "-per")->isChecked() && ruleBox(*dialog, "-der")->isChecked() &&
                 dialog->w<QCheckBox>("verboseCheckBox")->isChecked());
    dialog->onResetToInstalDefaultsClicked();
    EXPECT_EQ(status.count(), 1);
}

TEST_F(ApplyTest, SaveAsDefaultFollowsTheSettingsKind) {
    open();
    const QString file = application->defaultProjectSettingsFile(ProductC);
    // Custom settings are written as the user defaults, and are the user defaults then.
    dialog->onSaveAsDefaultClicked();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(dialog->settingsKind(), 1);
    const QDateTime written = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    // At the user defaults nothing happens.
    dialog->onSaveAsDefaultClicked();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
    EXPECT_EQ(QFileInfo(file).size(), size);
    // At the installation defaults the user file goes.
    dialog->onResetToInstalDefaultsClicked();
    ASSERT_EQ(dialog->settingsKind(), 0);
    dialog->onSaveAsDefaultClicked();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ApplyTest, ImportOffersTheProductsFilesAndKeepsTheShownSettingsOnFailure) {
    EXPECT_EQ(ProjectSettingsDialog::importFileFilter(ProductC),
              QString("Quillet projects (*.qlproj);;Tessal C GUI projects (*.vyrguiprj);;Tessal C command files "
                      "(*.cmd)"));
    open();
    QSignalSpy status(dialog.get(), &ProjectSettingsDialog::showMessageInStatusBar);
    QFile broken(folder + "/broken.qlproj");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<not a project");
    broken.close();
    PromptService::queueAnswer(folder + "/broken.qlproj");
    dialog->w<QPushButton>("importFromProjectFileButton")->click();
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].filter, ProjectSettingsDialog::importFileFilter(ProductC));
    EXPECT_TRUE(ruleBox(*dialog, "-der")->isChecked());
    EXPECT_TRUE(ruleBox(*dialog, "-per")->isChecked());
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status[0][2].toBool());

    // A readable project of the same tool chain is taken.
    QFile other(folder + "/other.qlproj");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"1\">\n<Settings>\n"
                "<Setting name=\"-ber\" present=\"true\"/>\n</Settings>\n</VyrGuiProject>\n");
    other.close();
    PromptService::queueAnswer(folder + "/other.qlproj");
    dialog->onImportFromProjectFileClicked();
    EXPECT_TRUE(ruleBox(*dialog, "-ber")->isChecked());
    EXPECT_FALSE(ruleBox(*dialog, "-der")->isChecked());
}

TEST_F(ApplyTest, TheControlFileGroupNeedsTheHeaderGroup) {
    open();
    QGroupBox* header = dialog->w<QGroupBox>("headerGroupBox");
    QGroupBox* ctl = dialog->w<QGroupBox>("ctlGroupBox");
    header->setChecked(true);
    ctl->setChecked(true);
    PromptService::clear();
    header->setChecked(false);
    EXPECT_FALSE(ctl->isChecked());
    EXPECT_TRUE(PromptService::asked().isEmpty());
    ctl->setChecked(true);
    EXPECT_FALSE(ctl->isChecked());
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].title, QString("Project Settings Validation Warning"));
    EXPECT_EQ(PromptService::asked()[0].text,
              QString("Control table or codefile generation is disabled because the header file generation is "
                      "turned off."));
}

TEST_F(ApplyTest, JavaDebugLevelTwoComesBackWithTheTimeOptimizedRuntime) {
    Asn1Project* project = loadProject("j.qlproj", kJavaProject);
    dialog->setProject(project, ProductJava);
    QRadioButton* toed = dialog->w<QRadioButton>("jToedRadioButton");
    QRadioButton* other = dialog->w<QRadioButton>("jSoedRadioButton");
    QRadioButton* level2 = dialog->w<QRadioButton>("jToedDebugLevel2RadioButton");
    QRadioButton* plain = dialog->w<QRadioButton>("jDebugRadioButton");
    ASSERT_NE(other, nullptr);
    toed->click();
    level2->click();
    ASSERT_TRUE(level2->isChecked());
    other->click();
    EXPECT_TRUE(plain->isChecked());
    toed->click();
    EXPECT_TRUE(level2->isChecked());
    // A click on the no-debug box in between forgets the choice.
    other->click();
    QAbstractButton* noDebug = dialog->w<QAbstractButton>("jNoDebugCheckBox");
    ASSERT_NE(noDebug, nullptr);
    noDebug->click();
    plain->click();
    toed->click();
    EXPECT_FALSE(level2->isChecked());
    EXPECT_TRUE(plain->isChecked());
}

TEST_F(ApplyTest, PlatformsComeFromTheRad1avivFilesOfTheDefaultInstallation) {
    const QString fixtures = QStringLiteral(TESTDATA_DIR "/ide/settings/platforms");
    const struct {
        ProductType product;
        const char* combo;
        const char* group;
        QString path;
        QStringList names;
    } rows[] = {
        {ProductC, "cPlatformsComboBox", "cCrossCompileGroupBox", fixtures, {"Linux ARM", "Linux x86_64"}},
        {ProductCpp, "cppPlatformsComboBox", "cppCrossCompileGroupBox", fixtures, {"Linux ARM", "Linux x86_64"}},
        {ProductC, "cPlatformsComboBox", "cCrossCompileGroupBox", folder + "/none", {}},
    };
    for (const auto& row : rows) {
        QSettings* store = QuilletApplication::settings();
        store->remove(QString::fromLatin1(productSettingsArray(row.product)));
        store->beginWriteArray(QString::fromLatin1(productSettingsArray(row.product)));
        store->setArrayIndex(0);
        store->setValue("Path", row.path);
        store->setValue("Version", "11.0");
        store->setValue("DetectedVersion", "11.0");
        store->setValue("IsDefault", true);
        store->endArray();
        store->sync();
        EXPECT_EQ(ProjectSettingsDialog::platformNamesIn(row.path), row.names);
        Asn1Project* project = fixtureProject();
        dialog->setProject(project, row.product);
        QComboBox* combo = dialog->w<QComboBox>(row.combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        EXPECT_EQ(shown, row.names) << row.combo;
        EXPECT_EQ(dialog->w<QWidget>(row.group)->isEnabled(), !row.names.isEmpty()) << row.combo;
    }
}

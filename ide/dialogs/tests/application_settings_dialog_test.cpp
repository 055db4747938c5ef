// The preferences dialog over a temporary settings file: the first four pages (defaults, what
// OK and Cancel write, the value-editor notice), and the tool-chain pages (sorting, defaults,
// add, edit, delete, search and what OK stores in the arrays), driven with clicks and keys.
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/dialogs/value_init_runner.h"
#include "ide/toolchains/product_search_dialog.h"
#include "ide/toolchains/product_ver_prop_dialog.h"

namespace {

struct Entry {
    QString version;
    QString path;
    QString detected;
    bool isDefault;
};

// A C installation below the test folder whose bin/tessalc reports the version.
QString installation(const QString& name, const QString& version) {
    const QString path = quilletTest::testFolder() + "/" + name;
    QDir().mkpath(path + "/bin");
    QFile file(path + "/bin/tessalc");
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\necho 'Tessal C Compiler Version " + version.toUtf8() + "'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList column(const QTableWidget* table, int col) {
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, col)->text();
    return out;
}

QStringList comboTexts(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Runs `act` on the next modal dialog of type D as soon as it is shown.
template <typename D>
void whenModal(std::function<void(D*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Fills the version properties dialog and presses OK (or Cancel).
void answerProperties(const QString& name, const QString& path, bool makeDefault, bool ok = true) {
    whenModal<ProductVerPropDialog>([=](ProductVerPropDialog* dialog) {
        dialog->form.versionNameLineEdit->setText(name);
        dialog->form.versionPathLineEdit->setText(path);
        dialog->form.defCheckBox->setChecked(makeDefault);
        QTest::mouseClick(
            dialog->form.buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
}

class ApplicationSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        store = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/prefs.ini");
        // The registry store names nothing: searches find no installation.
        setenv("VYR_REGISTRY_FILE",
               QFile::encodeName(quilletTest::testFolder() + "/no-registry.ini").constData(), 1);
    }
    void TearDown() override {
        dialog.reset();
        store.reset();
        unsetenv("VYR_REGISTRY_FILE");
        PromptService::clear();
        ValueInitDialogRunner::install(nullptr);
    }

    void seed(ProductType type, const QList<Entry>& entries) {
        store->beginWriteArray(productSettingsArrayName(type));
        for (int i = 0; i < entries.size(); ++i) {
            store->setArrayIndex(i);
            store->setValue("Version", entries[i].version);
            store->setValue("Path", entries[i].path);
            store->setValue("DetectedVersion", entries[i].detected);
            store->setValue("IsDefault", entries[i].isDefault);
        }
        store->endArray();
    }
    static QString productSettingsArrayName(ProductType type) {
        return QStringList{"", "TESSAL_C", "TESSAL_CPP", "TESSAL_JAVA", "TESSAL_CSHARP"}.value(type);
    }
    QList<Entry> stored(ProductType type) {
        QList<Entry> out;
        const int count = store->beginReadArray(productSettingsArrayName(type));
        for (int i = 0; i < count; ++i) {
            store->setArrayIndex(i);
            out.append({store->value("Version").toString(), store->value("Path").toString(),
                        store->value("DetectedVersion").toString(), store->value("IsDefault").toBool()});
        }
        store->endArray();
        return out;
    }

    ApplicationSettingsDialog& open() {
        dialog = std::make_unique<ApplicationSettingsDialog>(nullptr, store.get());
        dialog->show();
        // Key shortcuts reach only the active window.
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // Opens the dialog on the C page.
    ApplicationSettingsDialog& openC() {
        ApplicationSettingsDialog& d = open();
        d.tabWidget()->setCurrentWidget(d.productPage(ProductC).tab);
        return d;
    }
    void pressOk() { QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton); }
    void pressCancel() {
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
    void selectRow(ProductType type, int row) {
        QTableWidget* table = dialog->productPage(type).table;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(row, 0)).center());
    }

    std::unique_ptr<ApplicationSettings> store;
    std::unique_ptr<ApplicationSettingsDialog> dialog;
};

// ---------------------------------------------------------------------------------------------
// The first four pages

TEST_F(ApplicationSettingsDialogTest, WithNoSettingsTheDefaultsShowAndTheSampleCodePageIsAbsent) {
    ApplicationSettingsDialog& d = open();
    EXPECT_EQ(d.windowTitle(), QString(" - Preferences"));
    EXPECT_FALSE(d.hasSampleCodePage());
    EXPECT_EQ(d.tabWidget()->count(), 7);
    EXPECT_EQ(d.tabWidget()->currentIndex(), 0);
    EXPECT_EQ(d.currentProduct(), 5);
    const struct {
        const char* what;
        QAbstractButton* box;
        bool checked;
    } boxes[] = {
        {"clear trace", d.clearTraceCheckBox, true},
        {"save ASN.1 files (hidden)", d.showSaveAsn1FilesCheckBox, true},
        {"external editor warning", d.warnForExtEditOfGenFilesCheckBox, true},
        {"weekly check", d.autoCheckForUpdatesCheckBox, true},
        {"Windows-1252", d.defaultEncodingRadioButton, true},
        {"UTF-8", d.otherEncodingRadioButtton, false},
        {"adjust column", d.adjustColumnSizeCheckBox, true},
        {"last PDU warning", d.showWarningToPrevenLastPduDeletionCheckBox, true},
        {"notification bar", d.showNotificationBarCheckBox, true},
        {"constraint checking", d.disableConstrCheckingInEncodingViewerCheckBox, true},
        {"REAL in braces", d.displayRealValuesInBracesCheckBox, false},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(b.box->isChecked(), b.checked);
    }
    EXPECT_TRUE(d.showSaveAsn1FilesCheckBox->isHidden());
    EXPECT_EQ(d.spinBoxTabSize->value(), 4);
    EXPECT_EQ(d.spinBoxIndentSize->value(), 4);
    EXPECT_EQ(d.property("HelpUrl").value<QWidget*>(), d.tabWidget());
    EXPECT_EQ(d.tabWidget()->widget(0)->property("HelpUrl").toString(),
              QString("Dialogs.html#Preferences_Dialog_General"));
}

TEST_F(ApplicationSettingsDialogTest, ASampleCodeCapableDefaultKeepsTheSampleCodePageWithItsDefaults) {
    seed(ProductC, {{"10.1", "/opt/c", "10.1", true}});
    ApplicationSettingsDialog& d = open();
    ASSERT_TRUE(d.hasSampleCodePage());
    EXPECT_EQ(d.tabWidget()->count(), 8);
    EXPECT_EQ(d.tabWidget()->tabText(3), QString("Sample Code"));
    EXPECT_TRUE(d.smplPduTypesRadioButton->isChecked());
    EXPECT_FALSE(d.smplCustomValuesCheckBox->isChecked());
    EXPECT_FALSE(d.smplWarnAboutExistedFilesCheckBox->isChecked());
    EXPECT_FALSE(d.smplJavaSplitCheckBox->isChecked());
    EXPECT_EQ(d.smplMaxMsgsFromSingleFileSpinBox->value(), 1);
    EXPECT_EQ(d.smplJavaSplitLevelSpinBox->value(), 1);
    EXPECT_FALSE(d.smplJavaSplitLevelSpinBox->isEnabled());
    EXPECT_FALSE(d.smplCustomizePushButton->isEnabled());
    QTest::mouseClick(d.smplJavaSplitCheckBox, Qt::LeftButton);
    EXPECT_TRUE(d.smplJavaSplitLevelSpinBox->isEnabled());
    d.smplDirectivesRadioButton->setChecked(true);
    pressOk();
    EXPECT_EQ(store->sampleFlags(), 8);
    EXPECT_TRUE(store->javaSplit());
}

TEST_F(ApplicationSettingsDialogTest, SampleFlagsPickOneChoiceAndFlagsWithoutAKnownBitAreStoredAsOne) {
    const struct {
        int stored;
        const char* checked; // empty: none
        int after;
    } cases[] = {{3, "smplValueRefRadioButton", 2},
                 {1, "smplPduTypesRadioButton", 1},
                 {8, "smplDirectivesRadioButton", 8},
                 {4, "", 1},
                 {0, "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store->clear();
        seed(ProductC, {{"10.1", "/opt/c", "10.1", true}});
        store->setSampleFlags(c.stored);
        ApplicationSettingsDialog& d = open();
        ASSERT_TRUE(d.hasSampleCodePage());
        for (QRadioButton* button :
             {d.smplPduTypesRadioButton, d.smplValueRefRadioButton, d.smplDirectivesRadioButton})
            EXPECT_EQ(button->isChecked(), button->objectName() == c.checked)
                << button->objectName().toStdString();
        pressOk();
        EXPECT_EQ(store->sampleFlags(), c.after);
    }
}

TEST_F(ApplicationSettingsDialogTest, OkWithoutChangesRewritesThePagesButNotTheEncodingAndEmitsNothing) {
    ApplicationSettingsDialog& d = open();
    QSignalSpy options(&d, &ApplicationSettingsDialog::valueEditorOptionChanged);
    pressOk();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(options.count(), 0);
    for (const char* key :
         {"TraceView/ClearTrace", "ShowSaveAsn1FilesBeforeCompile", "WarnForExtEditOfGenFiles",
          "AutoCheckForUpdates", "TextEditor/TabSize", "TextEditor/IndentSize",
          "ValueEditor/AutoAdjustColumnSize", "ValueEditor/ShowWarningToPreventLastPduDeletion",
          "ValueEditor/DisplayRealValuesInBraces", "PreferencesDialog/LastTabIndex"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store->contains(key));
    }
    EXPECT_FALSE(store->contains("TextEditor/CharsEncoding"));
    EXPECT_FALSE(store->contains("SampleCode/SampleFlags")); // no Sample Code page
    EXPECT_FALSE(store->contains("TESSAL_C/SearchOnStartup"));
}

TEST_F(ApplicationSettingsDialogTest, TheValueEditorBoxesEmitOneNoticeWithTheirBits) {
    struct Case {
        const char* what;
        bool notificationBar;
        bool constraints;
        int mode;
    };
    const Case cases[] = {{"notification bar", true, false, 8},
                          {"constraint checking", false, true, 2},
                          {"both", true, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->clear();
        ApplicationSettingsDialog& d = open();
        QSignalSpy options(&d, &ApplicationSettingsDialog::valueEditorOptionChanged);
        if (c.notificationBar) QTest::mouseClick(d.showNotificationBarCheckBox, Qt::LeftButton);
        if (c.constraints) d.disableConstrCheckingInEncodingViewerCheckBox->setChecked(false);
        pressOk();
        ASSERT_EQ(options.count(), 1);
        EXPECT_EQ(options.at(0).at(0).toInt(), c.mode);
        EXPECT_TRUE(options.at(0).at(1).isNull());
        EXPECT_EQ(store->showNotificationBar(), !c.notificationBar);
        EXPECT_EQ(store->disableConstrCheckingForEncodingViewer(), !c.constraints);
    }
}

TEST_F(ApplicationSettingsDialogTest, TheEncodingIsStoredOnlyWhenItChangesApartFromLetterCase) {
    struct Case {
        const char* what;
        const char* storedText;
        bool chooseUtf8;
        bool utf8Shown;
        const char* after;
    };
    const Case cases[] = {
        {"UTF-8 in capitals shows UTF-8 and stays", "UTF-8", true, true, "UTF-8"},
        {"an unknown name shows UTF-8 and becomes utf-8", "latin-9", true, true, "utf-8"},
        {"Windows-1252 in capitals stays", "Windows-1252", false, false, "Windows-1252"},
        {"UTF-8 changed to the default", "UTF-8", false, true, "windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->clear();
        store->setCharsEncoding(c.storedText);
        ApplicationSettingsDialog& d = open();
        EXPECT_EQ(d.otherEncodingRadioButtton->isChecked(), c.utf8Shown);
        (c.chooseUtf8 ? d.otherEncodingRadioButtton : d.defaultEncodingRadioButton)->setChecked(true);
        pressOk();
        EXPECT_EQ(store->value("TextEditor/CharsEncoding").toString(), QString(c.after));
    }
}

TEST_F(ApplicationSettingsDialogTest, TheRememberedPageOpensAndCancelStoresOnlyThePage) {
    struct Case {
        int stored;
        int shown;
        int currentProduct;
    };
    const Case cases[] = {{50, 0, 5}, {7, 0, 5}, {4, 4, 2}, {-3, 0, 5}, {1, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store->clear();
        store->setPreferencesLastTabIndex(c.stored);
        ApplicationSettingsDialog& d = open(); // no Sample Code page: 7 pages, C++ at 4
        EXPECT_EQ(d.tabWidget()->currentIndex(), c.shown);
        EXPECT_EQ(d.currentProduct(), c.currentProduct);
    }
    store->clear();
    ApplicationSettingsDialog& d = open();
    d.tabWidget()->setCurrentIndex(1);
    d.spinBoxTabSize->setValue(8);
    QTest::mouseClick(d.clearTraceCheckBox, Qt::LeftButton);
    pressCancel();
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    EXPECT_EQ(store->allKeys(), QStringList{"PreferencesDialog/LastTabIndex"});
    EXPECT_EQ(store->preferencesLastTabIndex(), 1);
}

TEST_F(ApplicationSettingsDialogTest, CustomizeReachesTheInstalledValueInitialisationDialog) {
    // Without a runner of its own the button opens the value initialisation dialog over the
    // preferences; Cancel leaves the application's current options in the working vector.
    ApplicationSettingsDialog& d = open();
    QString opened;
    QWidget* openedParent = nullptr;
    QTimer::singleShot(0, &d, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        opened = modal->windowTitle();
        openedParent = modal->parentWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    QTest::mouseClick(d.customizeValueInitPushButton, Qt::LeftButton);
    EXPECT_EQ(opened, QString("Value Initialization"));
    EXPECT_EQ(openedParent, &d);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    ASSERT_EQ(d.valueInitValues().size(), 39);
    EXPECT_EQ(d.valueInitValues().value(1), 1);   // bits for unconstrained types
    EXPECT_EQ(d.valueInitValues().value(19), 2000);  // the year
    EXPECT_EQ(d.valueInitValues().value(18), 7);  // "/ISO/Registration-Authority"

    struct Runner : ValueInitDialogRunner {
        bool accept = true;
        int runs = 0;
        bool run(QWidget*, QVector<int>* values, bool builtInDefaults, ApplicationSettings*) override {
            ++runs;
            EXPECT_FALSE(builtInDefaults);
            if (!accept) return false;
            (*values)[0] = 1;
            (*values)[1] = 77;
            return true;
        }
    } runner;
    ValueInitDialogRunner::install(&runner);
    QSignalSpy custom(&d, &ApplicationSettingsDialog::customValueInitializationChanged);
    runner.accept = false;
    QTest::mouseClick(d.customizeValueInitPushButton, Qt::LeftButton);
    EXPECT_EQ(custom.count(), 0);
    EXPECT_EQ(d.valueInitValues().size(), 39); // filled by the dialog even when cancelled
    runner.accept = true;
    QTest::mouseClick(d.customizeValueInitPushButton, Qt::LeftButton);
    EXPECT_EQ(custom.count(), 1); // at once, before OK
    EXPECT_EQ(d.valueInitValues().value(1), 77);
    EXPECT_FALSE(store->contains("InitValuesDialog/StubValues"));
    pressOk();
    EXPECT_TRUE(store->contains("InitValuesDialog/StubValues"));
    EXPECT_EQ(runner.runs, 2);
}

// ---------------------------------------------------------------------------------------------
// The tool-chain pages

TEST_F(ApplicationSettingsDialogTest, RowsSortAsTextAndAStoredVersionIsCutAtItsFirstBlank) {
    seed(ProductC, {{"10.1", "/opt/a", "10.1", false},
                    {"9.0b", "/opt/b", "9.0", false},
                    {"8.5 xyz", "/opt/c", "8.5", false}});
    const QString inst51 = installation("five", "5.1");
    const QString inst90B = installation("nine", "9.0");
    ApplicationSettingsDialog& d = openC();
    const ApplicationSettingsDialog::ProductPage& page = d.productPage(ProductC);
    EXPECT_EQ(column(page.table, 0), (QStringList{"10.1", "8.5", "9.0b"}));
    EXPECT_EQ(page.table->item(0, 0)->data(Qt::UserRole).toString(), QString("10.1"));

    answerProperties("5.1", inst51, false);
    QTest::mouseClick(page.add, Qt::LeftButton);
    answerProperties("9.0B", inst90B, false);
    QTest::mouseClick(page.add, Qt::LeftButton);
    const QStringList order{"10.1", "5.1", "8.5", "9.0b", "9.0B"};
    EXPECT_EQ(column(page.table, 0), order);
    EXPECT_EQ(comboTexts(page.defaultCombo), order);
    EXPECT_EQ(page.defaultCombo->currentIndex(), -1);
    EXPECT_EQ(page.table->item(1, 0)->data(Qt::UserRole).toString(), QString("5.1")); // probed

    pressOk();
    const QList<Entry> entries = stored(ProductC);
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[2].version, QString("8.5"));
    EXPECT_EQ(entries[2].path, QString("/opt/c"));
    for (const Entry& e : entries)
        EXPECT_FALSE(e.isDefault);
}

TEST_F(ApplicationSettingsDialogTest, TheLaterOfTwoStoredDefaultsWinsAndOkKeepsOnlyIt) {
    seed(ProductC, {{"9.0", "/opt/a", "9.0", true},
                    {"10.1", "/opt/b", "10.1", false},
                    {"9.5", "/opt/c", "9.5", true},
                    {"10.0", "/opt/d", "10.0", false}});
    ApplicationSettingsDialog& d = openC();
    const ApplicationSettingsDialog::ProductPage& page = d.productPage(ProductC);
    EXPECT_EQ(column(page.table, 0), (QStringList{"10.0", "10.1", "9.0", "9.5"}));
    EXPECT_EQ(page.defaultCombo->currentText(), QString("9.5"));
    pressOk();
    QStringList defaults;
    for (const Entry& e : stored(ProductC))
        if (e.isDefault) defaults << e.version;
    EXPECT_EQ(defaults, QStringList{"9.5"});
}

TEST_F(ApplicationSettingsDialogTest, AddingToAnEmptyPageMakesTheDefaultOnlyWithTheBoxTicked) {
    const QString inst = installation("first", "10.1");
    for (bool makeDefault : {true, false}) {
        SCOPED_TRACE(makeDefault);
        store->clear();
        ApplicationSettingsDialog& d = openC();
        const ApplicationSettingsDialog::ProductPage& page = d.productPage(ProductC);
        bool boxTickedAtStart = false;
        whenModal<ProductVerPropDialog>([&](ProductVerPropDialog* dialog) {
            boxTickedAtStart = dialog->form.defCheckBox->isChecked();
            EXPECT_EQ(dialog->windowTitle(), QString("Tessal C Version Properties"));
            dialog->form.versionNameLineEdit->setText("10.1");
            dialog->form.versionPathLineEdit->setText(inst);
            dialog->form.defCheckBox->setChecked(makeDefault);
            dialog->accept();
        });
        QTest::mouseClick(page.add, Qt::LeftButton);
        EXPECT_TRUE(boxTickedAtStart); // no default yet
        ASSERT_EQ(page.defaultCombo->count(), 1);
        EXPECT_EQ(page.defaultCombo->currentIndex(), makeDefault ? 0 : -1);
    }
}

TEST_F(ApplicationSettingsDialogTest, EditingKeepsTheDetectedVersionAndCanDropTheDefault) {
    const QString moved = installation("moved", "11.0");
    seed(ProductC, {{"10.1", "/opt/a", "10.1.2", true}, {"9.0", "/opt/b", "9.0", false}});
    ApplicationSettingsDialog& d = openC();
    const ApplicationSettingsDialog::ProductPage& page = d.productPage(ProductC);
    EXPECT_FALSE(page.edit->isEnabled());
    selectRow(ProductC, 0);
    EXPECT_TRUE(page.edit->isEnabled());
    EXPECT_EQ(d.selectedVersionRow(), 0);
    QStringList seenNames;
    bool boxTicked = false;
    whenModal<ProductVerPropDialog>([&](ProductVerPropDialog* dialog) {
        seenNames << dialog->form.versionNameLineEdit->text();
        boxTicked = dialog->form.defCheckBox->isChecked();
        dialog->form.versionPathLineEdit->setText(moved);
        dialog->form.defCheckBox->setChecked(false);
        dialog->accept();
    });
    QTest::mouseClick(page.edit, Qt::LeftButton);
    EXPECT_EQ(seenNames, QStringList{"10.1"});
    EXPECT_TRUE(boxTicked);
    EXPECT_EQ(page.defaultCombo->currentIndex(), -1);
    pressOk();
    const QList<Entry> entries = stored(ProductC);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].path, moved);
    EXPECT_EQ(entries[0].detected, QString("10.1.2")); // not probed again
    EXPECT_FALSE(entries[0].isDefault || entries[1].isDefault);
}

TEST_F(ApplicationSettingsDialogTest, EnterReturnAndDoubleClickEditTheSelectedRow) {
    seed(ProductC, {{"10.1", "/opt/a", "10.1", false}, {"9.0", "/opt/b", "9.0", false}});
    ApplicationSettingsDialog& d = openC();
    QTableWidget* table = d.productPage(ProductC).table;
    selectRow(ProductC, 1);
    table->setFocus();
    QStringList seen;
    auto record = [&seen](ProductVerPropDialog* dialog) {
        seen << dialog->form.versionNameLineEdit->text();
        dialog->reject();
    };
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // The closed modal dialog hands the activation back to the preferences.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        table->setFocus();
        whenModal<ProductVerPropDialog>(record);
        QTest::keyClick(table, key);
        ASSERT_EQ(seen.size(), key == Qt::Key_Return ? 1 : 2);
    }
    whenModal<ProductVerPropDialog>(record);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                       table->visualItemRect(table->item(1, 0)).center());
    EXPECT_EQ(seen, (QStringList{"9.0", "9.0", "9.0"}));
    EXPECT_EQ(column(table, 0), (QStringList{"10.1", "9.0"})); // cancelled: unchanged
}

TEST_F(ApplicationSettingsDialogTest, DeletingTheLastOfThreeLeavesTwoEntriesWithoutTheThirdsKeys) {
    seed(
        ProductC,
        {{"10.1", "/opt/a", "10.1", false}, {"8.0", "/opt/b", "8.0", false}, {"9.0", "/opt/c", "9.0", true}});
    ApplicationSettingsDialog& d = openC();
    QTableWidget* table = d.productPage(ProductC).table;
    selectRow(ProductC, 2);
    table->setFocus();
    PromptService::queueAnswer("No");
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(table->rowCount(), 3);
    PromptService::queueAnswer("Yes");
    QTest::mouseClick(d.productPage(ProductC).remove, Qt::LeftButton);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);
    for (const PromptRecord& record : asked) {
        EXPECT_EQ(record.kind, PromptRecord::Warning);
        EXPECT_EQ(record.title, QString("Delete Version"));
        EXPECT_EQ(record.text,
                  QString("Delete product version '9.0' (installation path '/opt/c') from list?"));
        EXPECT_EQ(record.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(d.productPage(ProductC).defaultCombo->currentIndex(), -1); // the default went with it
    pressOk();
    EXPECT_EQ(store->value("TESSAL_C/size").toInt(), 2);
    for (const char* key : {"Version", "DetectedVersion", "Path", "IsDefault"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->contains(QString("TESSAL_C/3/") + key));
        EXPECT_TRUE(store->contains(QString("TESSAL_C/2/") + key));
    }
}

TEST_F(ApplicationSettingsDialogTest, SearchOnStartupIsStoredOnlyAsFalse) {
    ApplicationSettingsDialog& d = openC();
    QCheckBox* box = d.productPage(ProductC).searchOnStartup;
    EXPECT_EQ(box->text(), QString("Search for Tessal C versions on startup"));
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    pressOk();
    ASSERT_TRUE(store->contains("TESSAL_C/SearchOnStartup"));
    EXPECT_FALSE(store->value("TESSAL_C/SearchOnStartup").toBool());
    EXPECT_FALSE(store->contains("TESSAL_CPP/SearchOnStartup"));
    ApplicationSettingsDialog& again = openC();
    QCheckBox* box2 = again.productPage(ProductC).searchOnStartup;
    EXPECT_FALSE(box2->isChecked());
    QTest::mouseClick(box2, Qt::LeftButton);
    pressOk();
    EXPECT_FALSE(store->contains("TESSAL_C/SearchOnStartup"));
    // The hidden search path is neither shown nor stored.
    EXPECT_TRUE(again.productPage(ProductC).searchPathEdit->isHidden());
    EXPECT_FALSE(store->contains("TESSAL_C/SearchPath"));
}

TEST_F(ApplicationSettingsDialogTest, ASearchThatFindsNothingSaysSoWithTheLanguageWord) {
    struct Case {
        ProductType type;
        bool listed;
        const char* text;
    };
    const Case cases[] = {
        {ProductC, false, "No  installed versions of the Vyr Tessal for C were found."},
        {ProductC, true, "No other installed versions of the Vyr Tessal for C were found."},
        {ProductCsharp, false, "No  installed versions of the Vyr Tessal for C# were found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->clear();
        PromptService::clear();
        if (c.listed) seed(c.type, {{"10.1", "/opt/a", "10.1", false}});
        ApplicationSettingsDialog& d = open();
        d.tabWidget()->setCurrentWidget(d.productPage(c.type).tab);
        QTest::mouseClick(d.productPage(c.type).search, Qt::LeftButton);
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
        EXPECT_EQ(asked[0].title, QString("Product Search"));
        EXPECT_EQ(asked[0].text, QString(c.text));
        EXPECT_EQ(d.productPage(c.type).table->rowCount(), c.listed ? 1 : 0);
    }
}

TEST_F(ApplicationSettingsDialogTest, ASearchAddsTheTickedInstallationsItFinds) {
    const QString found = installation("found", "10.2");
    const QString file = quilletTest::testFolder() + "/registry.ini";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QString("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C 10.2 Full "
                      "Install\\10.2]\nLocation=%1\n")
                  .arg(found)
                  .toUtf8());
    out.close();
    setenv("VYR_REGISTRY_FILE", QFile::encodeName(file).constData(), 1);
    seed(ProductC, {{"10.1", "/opt/a", "10.1", true}});
    ApplicationSettingsDialog& d = openC();
    whenModal<ProductSearchDialog>([](ProductSearchDialog* dialog) { dialog->accept(); });
    QTest::mouseClick(d.productPage(ProductC).search, Qt::LeftButton);
    const ApplicationSettingsDialog::ProductPage& page = d.productPage(ProductC);
    ASSERT_EQ(column(page.table, 0), (QStringList{"10.1", "10.2"}));
    EXPECT_EQ(page.table->item(1, 1)->text(), found);
    EXPECT_EQ(page.table->item(1, 0)->data(Qt::UserRole).toString(), QString("10.2"));
    EXPECT_EQ(page.defaultCombo->currentText(), QString("10.2")); // the newer find becomes the default
    pressCancel();
    EXPECT_EQ(stored(ProductC).size(), 1); // Cancel discards the find
}

TEST_F(ApplicationSettingsDialogTest, Screenshot) {
    seed(ProductC, {{"10.1", "/opt/vyr/tessal-c/10.1", "10.1", true},
                    {"9.0.3", "/opt/vyr/tessal-c/9.0.3", "9.0.3", false}});
    ApplicationSettingsDialog& d = openC();
    selectRow(ProductC, 1);
    QApplication::processEvents();
    EXPECT_GE(d.width(), 527);
    EXPECT_GE(d.height(), 418);
    EXPECT_EQ(d.productPage(ProductC).defaultCombo->currentText(), QString("10.1"));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&d, "preferences-update-versions", &error))
        << error.toStdString();
    // The other pages, to be looked at.
    for (int page = 0; page < 3; ++page) {
        d.tabWidget()->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_TRUE(quilletTest::saveScreenshot(&d, QString("preferences-page-%1").arg(page), &error))
            << error.toStdString();
    }
}

} // namespace

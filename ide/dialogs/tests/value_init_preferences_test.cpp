// The value initialisation dialog as the preferences run it (Customize... on the Value Editor
// page): what a cancelled or accepted dialog leaves in the preferences' working vector, what
// OK and Cancel of the preferences then store, and Restore Defaults.
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/valueeditor/value_init_dialog.h"

namespace {

class ValueInitPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        store = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/prefs.ini");
        setenv("VYR_REGISTRY_FILE",
               QFile::encodeName(quilletTest::testFolder() + "/no-registry.ini").constData(), 1);
    }
    void TearDown() override {
        dialog.reset();
        store.reset();
        unsetenv("VYR_REGISTRY_FILE");
        PromptService::clear();
    }
    ApplicationSettingsDialog& open() {
        dialog = std::make_unique<ApplicationSettingsDialog>(nullptr, store.get());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Clicks Customize... and lets `act` handle the value initialisation dialog it opens; the
    // dialog's title, or empty when none opened.
    QString customize(const std::function<void(ValueInitDialog&)>& act) {
        QString title;
        QTimer::singleShot(0, dialog.get(), [&] {
            auto* init = qobject_cast<ValueInitDialog*>(QApplication::activeModalWidget());
            if (init == nullptr) return;
            title = init->windowTitle();
            act(*init);
        });
        QTest::mouseClick(dialog->customizeValueInitPushButton, Qt::LeftButton);
        return title;
    }
    static void press(ValueInitDialog& d, QDialogButtonBox::StandardButton button) {
        d.buttonBox()->button(button)->click();
    }
    QStringList storedWords() { return store->value("InitValuesDialog/StubValues").toStringList(); }

    std::unique_ptr<ApplicationSettings> store;
    std::unique_ptr<ApplicationSettingsDialog> dialog;
};

TEST_F(ValueInitPreferencesTest, ACancelledDialogLeavesTheStoredRecordWhichOkWritesBackOnlyWithFlags) {
    // Two words stored: the flag word (OPTIONAL fields) and word 1; the rest are built-in.
    store->setValue("InitValuesDialog/StubValues", QStringList{"16", "5"});
    open();
    QSignalSpy custom(dialog.get(), &ApplicationSettingsDialog::customValueInitializationChanged);
    EXPECT_EQ(customize([](ValueInitDialog& d) {
                  EXPECT_EQ(d.row(33)->checkState(0), Qt::Checked);
                  EXPECT_EQ(qobject_cast<QSpinBox*>(d.editor(4))->value(), 5);
                  press(d, QDialogButtonBox::Cancel);
              }),
              QString("Value Initialization"));
    EXPECT_EQ(custom.count(), 0);
    const QVector<int>& values = dialog->valueInitValues();
    ASSERT_EQ(values.size(), 39);
    EXPECT_EQ(values[0], 16);  // the record's flag word
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[30], 1);
    EXPECT_EQ(values[7], 1);
    EXPECT_EQ(storedWords().size(), 2);
    QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Written back whole and unchanged.
    EXPECT_EQ(storedWords(), (QStringList{"16", "5", "48", "1", "0", "1", "0", "1", "48", "0", "0", "0", "0",
                                          "0", "0", "0", "0", "0", "7", "2000", "1", "1", "0", "0", "0", "1"}));

    // Without flags the same course stores nothing.
    store->setValue("InitValuesDialog/StubValues", QStringList{"0", "5"});
    open();
    customize([](ValueInitDialog& d) { press(d, QDialogButtonBox::Cancel); });
    EXPECT_EQ(dialog->valueInitValues().value(0), 0);
    QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(storedWords(), (QStringList{"0", "5"}));
}

TEST_F(ValueInitPreferencesTest, AnAcceptedDialogSignalsAtOnceAndReachesTheStoreOnlyThroughOk) {
    open();
    QSignalSpy custom(dialog.get(), &ApplicationSettingsDialog::customValueInitializationChanged);
    customize([](ValueInitDialog& d) {
        qobject_cast<QSpinBox*>(d.editor(37))->setValue(3);  // SEQUENCE OF components
        press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(custom.count(), 1);
    EXPECT_EQ(dialog->valueInitValues().value(7), 3);
    EXPECT_EQ(dialog->valueInitValues().value(0), 1);  // the change marker
    QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(store->contains("InitValuesDialog/StubValues"));

    // Restore Defaults reloads the built-in record over the stored one; OK hands it back.
    store->setValue("InitValuesDialog/StubValues", QStringList{"1", "9"});
    open();
    QSignalSpy reset(dialog.get(), &ApplicationSettingsDialog::customValueInitializationChanged);
    customize([](ValueInitDialog& d) {
        EXPECT_EQ(qobject_cast<QSpinBox*>(d.editor(4))->value(), 9);
        press(d, QDialogButtonBox::RestoreDefaults);
        EXPECT_EQ(qobject_cast<QSpinBox*>(d.editor(4))->value(), 1);
        press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(reset.count(), 1);
    QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(storedWords().mid(0, 3), (QStringList{"0", "1", "48"}));
    EXPECT_EQ(storedWords().size(), 26);
}

}  // namespace

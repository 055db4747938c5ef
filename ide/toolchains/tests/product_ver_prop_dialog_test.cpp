// The version properties dialog: its title and examples, the seven refusals of OK in their
// order, the name proposed when a folder is chosen, and the duplicate checks on cleaned paths.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/toolchains/product_ver_prop_dialog.h"

namespace {

// A folder below the test's own; with `compiler`, a C installation whose bin/tessalc is a
// script (the probe's rules also find the name without ".exe").
QString folder(const QString& name, bool compiler) {
    const QString path = quilletTest::testFolder() + "/" + name;
    QDir().mkpath(path + (compiler ? "/bin" : ""));
    if (compiler) {
        QFile file(path + "/bin/tessalc");
        if (file.open(QIODevice::WriteOnly)) file.write("#!/bin/sh\necho 'Tessal C Compiler Version 10.1'\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

class ProductVerPropDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
    }
    void TearDown() override { PromptService::clear(); }

    static void pressOk(ProductVerPropDialog& dialog) {
        QTest::mouseClick(dialog.form.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

TEST_F(ProductVerPropDialogTest, TitleExamplesAndFieldsComeFromTheArguments) {
    ProductVerPropDialog dialog(nullptr, ProductC, "9.0", "/opt/tessal", "/opt", {}, {}, true);
    EXPECT_EQ(dialog.windowTitle(), QString("Tessal C Version Properties"));
    EXPECT_EQ(dialog.form.versionNameLineEdit->text(), QString("9.0"));
    EXPECT_EQ(dialog.form.versionPathLineEdit->text(), QString("/opt/tessal"));
    EXPECT_TRUE(dialog.form.defCheckBox->isChecked());
    // The C reference version 10.1 has two parts and is shown as 10.1.0; the path example is
    // the default installation folder, "win32" and that version.
    EXPECT_EQ(ProductVerPropDialog::exampleVersion(ProductC), QString("10.1.0"));
    EXPECT_TRUE(dialog.form.versionNameDescrLabel->text().contains("<b>10.1.0</b>."));
    EXPECT_TRUE(
        dialog.form.versionPathDescrLabel->text().contains("Path to the Tessal C product installation"));
    EXPECT_TRUE(dialog.form.versionPathDescrLabel->text().contains("/win32/10.1.0</b>"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    dialog.form.versionNameLineEdit->setText("9.1");
    EXPECT_EQ(dialog.versionName(), QString("9.1"));
    EXPECT_EQ(dialog.installationPath(), QString("/opt/tessal"));
}

TEST_F(ProductVerPropDialogTest, OkRefusesInOrderUnderInconsistentInformation) {
    const QString listed = folder("listed", true);
    const QString bare = folder("bare", false);
    const QString good = folder("good", true);
    const QString missing = quilletTest::testFolder() + "/missing";
    struct Case {
        const char* what;
        QString name;
        QString path;
        QString message;
    };
    const QList<Case> cases = {
        {"no name", "", "", "Specify the product version."},
        {"no path", "9.0", "", "Specify the product installation path."},
        {"listed name", "10.1", good, "The product named '10.1' is already in the list."},
        {"listed path with a trailing separator", "9.1", listed + "/",
         QString("The product installed at '%1/' is already in the list.").arg(listed)},
        {"blank in the name", "9 1", good, "Remove the spaces in the product version string '9 1'."},
        {"no folder", "9.1", missing, QString("No such directory: '%1'.").arg(missing)},
        {"no compiler", "9.1", bare,
         QString("The compiler, 'bin/tessalc.exe', is not found under '%1'.").arg(bare)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptService::clear();
        ProductVerPropDialog dialog(nullptr, ProductC, c.name, c.path, QString(), {"10.1"}, {listed}, false);
        dialog.show();
        pressOk(dialog);
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
        EXPECT_EQ(asked[0].title, QString("Inconsistent Information"));
        EXPECT_EQ(asked[0].text, c.message);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.form.versionNameLineEdit->text(), c.name); // nothing is trimmed or changed
    }
}

TEST_F(ProductVerPropDialogTest, AValidEntryAndAPathDifferingOnlyInLetterCaseAreAccepted) {
    const QString lower = folder("inst", true);
    const QString upper = folder("INST", true);
    for (const QString& path : {lower, upper}) {
        SCOPED_TRACE(path.toStdString());
        PromptService::clear();
        const QStringList listed = path == upper ? QStringList{lower} : QStringList{};
        ProductVerPropDialog dialog(nullptr, ProductC, "9.1", path, QString(), {"9.0"}, listed, false);
        dialog.show();
        pressOk(dialog);
        EXPECT_TRUE(PromptService::asked().isEmpty());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
}

TEST_F(ProductVerPropDialogTest, BrowsingProposesTheFolderNameMadeUnique) {
    struct Case {
        const char* what;
        QString nameBefore;
        QString chosen;
        QStringList existing;
        QString pathAfter;
        QString nameAfter;
    };
    const QList<Case> cases = {
        {"leaf", "", "/opt/vyr/9.0.2", {}, "/opt/vyr/9.0.2", "9.0.2"},
        {"leaf taken", "", "/opt/vyr/9.0", {"9.0"}, "/opt/vyr/9.0", "9.0_1"},
        {"leaf and _1 taken", "", "/opt/vyr/9.0", {"9.0", "9.0_1"}, "/opt/vyr/9.0", "9.0_2"},
        {"backslash", "", "C:\\Vyr\\v10", {}, "C:\\Vyr\\v10", "v10"},
        {"blank kept", "", "/opt/my tessal", {}, "/opt/my tessal", "my tessal"},
        {"name already typed", "mine", "/opt/vyr/9.0", {}, "/opt/vyr/9.0", "mine"},
        {"cancelled", "", "", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptService::clear();
        if (!c.chosen.isEmpty()) PromptService::queueAnswer(c.chosen);
        ProductVerPropDialog dialog(nullptr, ProductC, c.nameBefore, QString(), "/start/here", c.existing, {},
                                    false);
        QTest::mouseClick(dialog.form.versionPathToolButton, Qt::LeftButton);
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, PromptRecord::Directory);
        EXPECT_EQ(asked[0].title, QString("Select Product Installation Directory"));
        EXPECT_EQ(asked[0].text, QString("/start/here")); // the empty path field starts there
        EXPECT_EQ(dialog.form.versionPathLineEdit->text(), c.pathAfter);
        EXPECT_EQ(dialog.form.versionNameLineEdit->text(), c.nameAfter);
    }
}

} // namespace

namespace {

TEST_F(ProductVerPropDialogTest, Screenshot) {
    ProductVerPropDialog dialog(nullptr, ProductCpp, "6.1", "/opt/vyr/tessal-cpp/6.1", QString(), {}, {},
                                true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_GE(dialog.width(), 499);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&dialog, "preferences-version-properties", &error))
        << error.toStdString();
}

} // namespace

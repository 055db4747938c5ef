// The shared message boxes and file dialogs, answered through the prompt service: the filter
// texts, the save dialog's extension completion, doubled extensions, replace question and
// write-protected targets, remembered answers, the details button, the constraint question,
// the rad1aviv check and the folder a dialog starts in.
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/capability.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/wizards/detailed_message_box.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/wizards/tests/wizard_test_support.h"

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
        // No project, no recent project, and a samples folder without "basic".
        host.samples = folder + "/samples/";
    }
    void TearDown() override { PromptService::setScripted(false); }

    QString touch(const QString& name) {
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    wizardsTest::FakeWindow window;
    wizardsTest::FakeHost host;
    QString folder;
};

TEST_F(FileDialogsTest, FiltersNameTheKindOrTheRuleWithItsPatterns) {
    struct Case {
        QString filter;
        const char* expected;
    };
    const Case cases[] = {
        {fileKindFilter(Encoding, ProductNone),
         "ASN.1 Encodings (*.ber *.der *.per *.uper *.cer *.oer *.coer *.xer *.cxer *.exer *.csv *.txt);;"},
        {fileKindFilter(Asn1, ProductC), "ASN.1 Files (*.asn);;"},
        {fileKindFilter(Generated, ProductC), "Generated Files (*);;"},
        {fileKindFilter(User, ProductJava), "User Files (*.java *.jar);;"},
        {fileKindFilter(User, ProductNone), "User Files (*);;"},
        {fileKindFilter(Other, ProductC), "All Files (*);;"},
        {ruleFilter(Encoding, 0, ProductNone, false), "BER Encoding (*.ber);;"},
        {ruleFilter(Encoding, 0, ProductNone, true), "BER Encodings (*.ber);;"},
        {ruleFilter(Encoding, 6, ProductNone, true), "C-OER Encodings (*.coer);;"},
        {ruleFilter(Asn1, 3, ProductNone, false), "Unaligned PER Encoding (*.uper);;"},
        {ruleFilter(Encoding, 11, ProductNone, true), "ASN.1 Value Notation (*.txt);;"},
        {ruleFilter(Encoding, 11, ProductNone, false), "ASN.1 Value Notation (*.txt);;"},
        {ruleFilter(Encoding, -1, ProductNone, true), "ASN.1 Encodings (*.ber *.der *.per *.uper *.cer *.oer *.coer "
                                                      "*.xer *.cxer *.exer *.csv *.txt);;"},
        {ruleFilter(Generated, -1, ProductJava, false), "User Files (*.java *.jar);;"},
        {ruleFilter(Asn1, -1, ProductC, false), "ASN.1 Files (*.asn);;"},
        {ruleFilter(Other, -1, ProductC, false), "All Files (*);;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter, QString(c.expected));
}

TEST_F(FileDialogsTest, TheSaveDialogCompletesTheExtensionOfTheChosenFilter) {
    const QString filter = ruleFilter(Encoding, 0, ProductNone, true) + ruleFilter(Encoding, 1, ProductNone, true);
    struct Case {
        const char* answer;
        const char* chosen;
        const char* expected;
    };
    const Case cases[] = {
        {"/msg", "BER Encodings (*.ber)", "/msg.ber"},
        {"/msg", "DER Encodings (*.der)", "/msg.der"},
        {"/msg.", "BER Encodings (*.ber)", "/msg.ber"},
        {"/msg.ber.der", "BER Encodings (*.ber)", "/msg.ber"},
        {"/msg.asn.ber", "BER Encodings (*.ber)", "/msg.asn"},
        {"/msg.ber", "DER Encodings (*.der)", "/msg.ber"},
        {"/msg.dat", "BER Encodings (*.ber)", "/msg.dat"},
        {"/msg.v1", "BER Encodings (*.ber)", "/msg.v1.ber"},
        {"/msg", "BER Encoding (*.ber)", "/msg.ber"},
        {"/notes", "ASN.1 Files (*.asn)", "/notes.asn"},
        {"/proj", "Quillet projects (*.qlproj)", "/proj.qlproj"},
    };
    for (const Case& c : cases) {
        PromptService::clear();
        PromptService::queueAnswer(folder + c.answer + (*c.chosen ? QString("\t") + c.chosen : QString()));
        QString chosen;
        const QString result = getSaveFileName(nullptr, "Save As", filter, "msg", &chosen);
        EXPECT_EQ(result, folder + c.expected) << c.answer << " / " << c.chosen;
        EXPECT_EQ(chosen, QString(c.chosen));
    }
    // The dialog was asked with the caption, the filter and, for a bare name, the default folder.
    const PromptRecord asked = PromptService::asked().last();
    EXPECT_EQ(asked.kind, PromptRecord::SaveFile);
    EXPECT_EQ(asked.title, QString("Save As"));
    EXPECT_EQ(asked.filter, filter);
    EXPECT_EQ(asked.directory, QuilletApplication::installDir() + "/msg");
    EXPECT_TRUE(asked.options & QFileDialog::DontConfirmOverwrite);
    EXPECT_FALSE(asked.options & QFileDialog::DontUseNativeDialog);  // no "--qt-file-dialog"
    // Without a filter nothing is appended.
    PromptService::queueAnswer(folder + "/bare");
    EXPECT_EQ(getSaveFileName(nullptr, "Save As", QString(), "msg"), folder + "/bare");
    // Without a chosen filter in the answer the dialog's first entry counts.
    PromptService::queueAnswer(folder + "/first");
    EXPECT_EQ(getSaveFileName(nullptr, "Save As", filter, "msg"), folder + "/first.ber");
    // Cancelled: empty, and the editor area's focus is refreshed.
    const int refreshes = host.focusRefreshes;
    PromptService::queueAnswer(QString(""));
    EXPECT_EQ(getSaveFileName(nullptr, "Save As", filter, "msg"), QString());
    EXPECT_EQ(host.focusRefreshes, refreshes + 1);
}

TEST_F(FileDialogsTest, AnExistingTargetIsConfirmedAndNoShowsTheDialogAgain) {
    touch("msg.ber");
    const QString filter = ruleFilter(Encoding, 0, ProductNone, true);
    // The extension was appended: asked even though the caller said not to confirm.
    PromptService::queueAnswer(folder + "/msg");
    PromptService::queueAnswer("No");
    PromptService::queueAnswer(folder + "/other");
    const QString result =
        getSaveFileName(nullptr, "Save Encoding", filter, folder + "/start.ber", nullptr,
                        QFileDialog::DontConfirmOverwrite, true);
    EXPECT_EQ(result, folder + "/other.ber");
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].directory, folder + "/start.ber");
    EXPECT_EQ(asked[1].kind, PromptRecord::Warning);
    EXPECT_EQ(asked[1].title, QString("Save Encoding"));
    EXPECT_EQ(asked[1].text,
              QString("The file '%1' already exists.\nDo you want to replace it?").arg(folder + "/msg.ber"));
    EXPECT_EQ(asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
    // Shown again at the path chosen before.
    EXPECT_EQ(asked[2].directory, folder + "/msg.ber");

    // The name given in full with the caller's own confirmation left off: not asked.
    PromptService::clear();
    PromptService::queueAnswer(folder + "/msg.ber");
    EXPECT_EQ(getSaveFileName(nullptr, "Save", filter, "x", nullptr, QFileDialog::DontConfirmOverwrite),
              folder + "/msg.ber");
    EXPECT_EQ(PromptService::asked().size(), 1);
    // Without that option the question comes, and Yes takes the file.
    PromptService::clear();
    PromptService::queueAnswer(folder + "/msg.ber");
    PromptService::queueAnswer("Yes");
    EXPECT_EQ(getSaveFileName(nullptr, "Save", filter, "x"), folder + "/msg.ber");
    EXPECT_EQ(PromptService::asked().size(), 2);
}

// Takes CAP_DAC_OVERRIDE out of the thread's effective set while it lives (a root test would
// otherwise write to any file, whatever its mode), and puts it back afterwards.
class WithoutDacOverride {
public:
    WithoutDacOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutDacOverride() {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

TEST_F(FileDialogsTest, AWriteProtectedTargetIsMadeWritableOnOverwriteAndCancelGivesNothing) {
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeModel model(ColumnLayout{});
    ProjectPane pane;
    pane.setModel(&model);
    host.pane = &pane;
    model.addProject(plain.get());

    const QString target = touch("locked.ber");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    WithoutDacOverride dropped;
    if (getuid() == 0) {
        ASSERT_TRUE(dropped.active());
    }
    ASSERT_FALSE(QuilletApplication::isFileWritable(target));
    const QString filter = ruleFilter(Encoding, 0, ProductNone, false);

    // Cancel: nothing, and no folder is recorded for the project.
    PromptService::queueAnswer(target);
    PromptService::queueAnswer("Yes");
    PromptService::queueAnswer("Cancel");
    EXPECT_EQ(getSaveFileName(nullptr, "Save", filter, "x"), QString());
    EXPECT_FALSE(saveAsDirectories().contains(plain.get()));
    const PromptRecord box = PromptService::asked().last();
    EXPECT_EQ(box.title, QString("Cannot Save Read-Only File"));
    EXPECT_EQ(box.text, QString("The 'locked.ber' file cannot be saved because it is write-protected.\n\nYou can "
                                "either choose a different file name or the application can attempt to remove the "
                                "write-protection and overwrite the file in its current location."));
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    QStringList custom = box.customButtons;
    custom.sort();
    EXPECT_EQ(custom, QStringList({"Choose another file", "Overwrite"}));

    // Choose another file: the dialog again, starting at the protected file.
    PromptService::clear();
    PromptService::queueAnswer(target);
    PromptService::queueAnswer("Yes");
    PromptService::queueAnswer("Choose another file");
    PromptService::queueAnswer(folder + "/free.ber");
    EXPECT_EQ(getSaveFileName(nullptr, "Save", filter, "x"), folder + "/free.ber");
    EXPECT_EQ(PromptService::asked().last().directory, target);
    EXPECT_EQ(saveAsDirectories().value(plain.get()), folder);

    // Overwrite: returned with the owner's write permission added.
    PromptService::clear();
    PromptService::queueAnswer(target);
    PromptService::queueAnswer("Yes");
    PromptService::queueAnswer("Overwrite");
    EXPECT_EQ(getSaveFileName(nullptr, "Save", filter, "x"), target);
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::WriteOwner);
    EXPECT_TRUE(QuilletApplication::isFileWritable(target));

    // The project's entry goes when the project closes.
    model.removeProject(plain.get());
    EXPECT_FALSE(saveAsDirectories().contains(plain.get()));
    setSaveAsDirectory(plain.get(), folder);
    plain.reset();
    EXPECT_TRUE(saveAsDirectories().isEmpty());
}

TEST_F(FileDialogsTest, ARememberedAnswerIsReturnedWithoutAskingAndATickedBoxStoresIt) {
    QSettings* store = rememberedAnswerStore();
    store->setValue("Test/Known", 1024);
    EXPECT_EQ(rememberedMessageBox("Test/Known", QMessageBox::Information, "Note", "Shown once.", QMessageBox::Ok,
                                   nullptr),
              1024);
    EXPECT_TRUE(PromptService::asked().isEmpty());

    PromptService::queueAnswer("Ok");
    EXPECT_EQ(rememberedMessageBox("Test/Fresh", QMessageBox::Information, "Note", "Text", QMessageBox::Ok, nullptr),
              int(QMessageBox::Ok));
    EXPECT_FALSE(store->contains("Test/Fresh"));
    PromptService::queueAnswer("No+checked");
    EXPECT_EQ(rememberedMessageBox("Test/Fresh", QMessageBox::Question, "Note", "Text",
                                   QMessageBox::Yes | QMessageBox::No, nullptr),
              int(QMessageBox::No));
    EXPECT_EQ(store->value("Test/Fresh").toInt(), int(QMessageBox::No));
    EXPECT_EQ(PromptService::asked().size(), 2);

    // The check box's text follows the buttons.
    const QPair<QMessageBox::StandardButtons, QString> boxes[] = {
        {QMessageBox::Ok, QStringLiteral("Do not show this message again")},
        {QMessageBox::Yes | QMessageBox::No, QStringLiteral("Remember my answer")}};
    for (const auto& c : boxes) {
        QMessageBox box(QMessageBox::Information, "T", "x", c.first);
        bool remember = true;
        PromptService::queueAnswer(QString());
        execWithRememberCheckBox(box, remember);
        const QList<QCheckBox*> checks = box.findChildren<QCheckBox*>();
        ASSERT_EQ(checks.size(), 1);
        EXPECT_EQ(checks.first()->text(), c.second);
        EXPECT_FALSE(remember);
    }
}

TEST_F(FileDialogsTest, TheDetailsButtonReadsDetailsForwardAndBack) {
    DetailedMessageBox none(QMessageBox::Warning, "T", "Text", QString(), QMessageBox::Ok, QMessageBox::Ok, nullptr);
    for (QAbstractButton* button : none.findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->text().contains("Details")) << button->text().toStdString();

    DetailedMessageBox box(QMessageBox::Warning, "T", "Text", "line 1\nline 2", QMessageBox::Ok, QMessageBox::Ok,
                           nullptr);
    QAbstractButton* details = nullptr;
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        if (button->text() == "Details >>")
            details = button;
    ASSERT_NE(details, nullptr);
    details->click();
    EXPECT_EQ(details->text(), QString("Details <<"));
    details->click();
    EXPECT_EQ(details->text(), QString("Details >>"));
    EXPECT_EQ(box.textFormat(), Qt::RichText);
}

TEST_F(FileDialogsTest, TheConstraintQuestionSavesOnYesOnly) {
    PromptService::queueAnswer("No");
    EXPECT_FALSE(confirmSaveWithConstraintViolations("value 300 exceeds 255", QString()));
    PromptRecord asked = PromptService::asked().last();
    EXPECT_EQ(asked.kind, PromptRecord::Question);
    EXPECT_EQ(asked.title, QString("Quillet"));
    EXPECT_EQ(asked.text, QString("The message contains one or more values that violate constraints. Do you want to "
                                  "save it anyway?"));
    EXPECT_EQ(asked.details, QString("value 300 exceeds 255"));
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    PromptService::queueAnswer("Yes");
    EXPECT_TRUE(confirmSaveWithConstraintViolations("d", "Save Value"));
    EXPECT_EQ(PromptService::asked().last().title, QString("Save Value"));
}

TEST_F(FileDialogsTest, TheRad1avivCheckWarnsWhyAFileCannotBeUsed) {
    const QString linux = QStringLiteral(TESTDATA_DIR "/ide/wizards/cproject/linux.dir");
    struct Case {
        QString file;
        QString platform;
        bool ok;
        QString warning;
    };
    const QString missing = folder + "/none.dir";
    const Case cases[] = {
        {QString(), "Linux x86_64", false,
         "The rad1aviv file is unspecified. Use the '...' button to select a valid rad1aviv file."},
        {missing, "Linux x86_64", false,
         QString("The '%1' file, specified as the rad1aviv file, does not exist or is not a valid Vyr configuration "
                 "file. Use the '...' button to select a valid rad1aviv file.")
             .arg(missing)},
        {linux, "MS Windows x86", false,
         QString("The '%1' file, specified as the rad1aviv file, does not match the selected platform. Use the "
                 "'...' button to select a valid rad1aviv file.")
             .arg(linux)},
        {linux, "Linux x86_64", true, QString()},
    };
    for (const Case& c : cases) {
        PromptService::clear();
        EXPECT_EQ(checkRad1avivFile(c.file, c.platform, nullptr, "Rad1aviv"), c.ok) << c.file.toStdString();
        if (c.ok) {
            EXPECT_TRUE(PromptService::asked().isEmpty());
            continue;
        }
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked().first().kind, PromptRecord::Warning);
        EXPECT_EQ(PromptService::asked().first().title, QString("Rad1aviv"));
        EXPECT_EQ(PromptService::asked().first().text, c.warning);
    }
}

TEST_F(FileDialogsTest, DialogsStartInTheProjectsFolderTheRecentProjectTheSamplesOrTheInstallation) {
    EXPECT_EQ(defaultDialogDirectory(0), QuilletApplication::installDir());
    QDir().mkpath(folder + "/samples/basic");
    EXPECT_EQ(defaultDialogDirectory(0), folder + "/samples/basic/");
    host.lastRecent = folder + "/recent/r.qlproj";
    EXPECT_EQ(defaultDialogDirectory(0), QuilletApplication::installDir());
    QDir().mkpath(folder + "/recent");
    EXPECT_EQ(defaultDialogDirectory(1), folder + "/recent");

    // Open dialogs without a folder start there too.
    PromptService::queueAnswer(QString(""));
    EXPECT_TRUE(getOpenFileNames(nullptr, "Add Files", fileKindFilter(Asn1, ProductNone), QString()).isEmpty());
    EXPECT_EQ(PromptService::asked().last().directory, folder + "/recent");
    PromptService::queueAnswer(folder + "/a.asn|" + folder + "/b.asn");
    EXPECT_EQ(getOpenFileNames(nullptr, "Add Files", QString(), "/x"), QStringList({folder + "/a.asn", folder + "/b.asn"}));
    EXPECT_EQ(PromptService::asked().last().directory, QString("/x"));

    // With an active project: its folder, and for save dialogs its last save folder first.
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeModel model(ColumnLayout{});
    ProjectPane pane;
    pane.setModel(&model);
    host.pane = &pane;
    model.addProject(plain.get());
    EXPECT_EQ(defaultDialogDirectory(1), plain->folder());
    setSaveAsDirectory(plain.get(), folder + "/recent");
    EXPECT_EQ(defaultDialogDirectory(1), folder + "/recent");
    EXPECT_EQ(defaultDialogDirectory(0), plain->folder());
    forgetSaveAsDirectory(plain.get());
}

}  // namespace

namespace {

TEST(FileDialogsApplicationTest, TheQtFileDialogOptionReachesEveryDialog) {
    // The option is read by the application object, one per process: CTest runs this test in
    // a process of its own.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "an application object exists already in this process";
    setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
    PromptService::setScripted(true);
    QByteArray program("quillet"), option("--qt-file-dialog");
    char* argv[] = {program.data(), option.data(), nullptr};
    int argc = 2;
    QuilletApplication application(argc, argv);
    ASSERT_FALSE(application.exitRequested());
    EXPECT_EQ(rememberedAnswerStore(), static_cast<QSettings*>(QuilletApplication::settings()));

    for (int i = 0; i < 4; ++i)
        PromptService::queueAnswer(QString(""));
    getOpenFileName(nullptr, "Open", "/", QString());
    getOpenFileNames(nullptr, "Open", QString(), "/");
    getExistingDirectory(nullptr, "Folder", "/");
    getSaveFileName(nullptr, "Save", QString(), "/x", nullptr, QFileDialog::Options(), true);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 4);
    for (const PromptRecord& record : asked)
        EXPECT_TRUE(record.options & QFileDialog::DontUseNativeDialog) << record.title.toStdString();
    EXPECT_TRUE(asked[2].options & QFileDialog::ShowDirsOnly);
    PromptService::setScripted(false);
}

}  // namespace

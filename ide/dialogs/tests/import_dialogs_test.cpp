// The import dialogs: a .doc document reduced to text and its ASN.1 extracted by tags or by
// module syntax (settings kept only on success, failures shown in a box), and the project-type
// question of a compiler command file opened as a project.
#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/dialogs/import_asn1_dialog.h"
#include "ide/dialogs/import_cmd_dialog.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"

namespace {

// The messages the loader posts.
class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override {
        if (severity == 3) errors << text;
    }
    QStringList errors;
};

const QByteArray kModule = "M DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND";

QString writeDocument(const QString& name, const QByteArray& bytes) {
    const QString path = quilletTest::testFolder() + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// Runs `act` on the modal dialog of type D once it is shown.
template <typename D>
void whenModal(std::function<void(D*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

void pressOk(QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

class ImportDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
    }
    void TearDown() override {
        PromptService::clear();
        Asn1Project::setCommandFileTypeQuestion(nullptr);
    }
};

}  // namespace

TEST(DocumentText, BytesBecomePlainTextLines) {
    struct Case {
        QByteArray bytes;
        QByteArray text;
    } cases[] = {
        {"a\rb", "a\nb"},
        {"a\r\nb", "a\n\nb"},
        {"a\vb\tc", "a\nb\tc"},
        {QByteArray("x\x85y", 3), "x...y"},
        {QByteArray("\x41\x00\x42\x00", 4), "AB"},
        {QByteArray("\x7f\x1f\x20", 3), QByteArray("\x7f\x20", 2)},
        {QByteArray("\x80\xff\xe9\x01\x08", 5), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(documentBytesToText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST_F(ImportDialogs, ACancelledFirstFileChoiceShowsNothing) {
    PromptService::queueAnswer(QString());
    ImportAsn1Dialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).kind, PromptRecord::OpenFile);
    EXPECT_EQ(PromptService::asked().at(0).title, "Import ASN.1 Notation...");
    EXPECT_EQ(PromptService::asked().at(0).filter, "Word 97-2003 documents (*.doc)");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.extractedText().isEmpty());
}

// By module syntax the whole document's module is kept, trimmed, with one final line feed; by
// tags with tags of the user's own, which the next dialog opens with.
TEST_F(ImportDialogs, ExtractsByModulesOrByTagsAndKeepsTheTagsForNextTime) {
    QSettings* store = QuilletApplication::settings();
    std::unique_ptr<ApplicationSettings> own;
    if (store == nullptr) {
        own.reset(new ApplicationSettings);
        store = own.get();
    }
    const QString modules =
        writeDocument("modules.doc", QByteArray("\x01\x02junk text\r\r  ", 14) + kModule + "\r\rmore prose\x85\r");
    PromptService::queueAnswer(modules);
    {
        ImportAsn1Dialog dialog(nullptr, nullptr);
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("extractBySyntaxButton")->isChecked());
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("startTagEdit")->isEnabled());
        whenModal<ImportAsn1Dialog>([](ImportAsn1Dialog* d) { pressOk(d); });
        ASSERT_EQ(dialog.exec(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.sourceFileName(), modules);
        EXPECT_EQ(dialog.extractedText(), kModule + "\n");
        EXPECT_FALSE(store->value("ImportAsn1/UseTags").toBool());
        EXPECT_EQ(store->value("ImportAsn1/StartTag").toString(), "-- ASN1START");
        EXPECT_EQ(store->value("ImportAsn1/LastDir").toString(), quilletTest::testFolder());
    }
    const QString tagged = writeDocument("tagged.doc", "Intro\r<<go>>\r" + kModule + "\r\n<<end>>\rOutro\r");
    PromptService::queueAnswer(tagged);
    {
        ImportAsn1Dialog dialog(nullptr, nullptr);
        whenModal<ImportAsn1Dialog>([](ImportAsn1Dialog* d) {
            QTest::mouseClick(d->findChild<QRadioButton*>("extractByTagsButton"), Qt::LeftButton);
            EXPECT_TRUE(d->findChild<QLineEdit*>("startTagEdit")->isEnabled());
            d->findChild<QLineEdit*>("startTagEdit")->setText("<<go>>");
            d->findChild<QLineEdit*>("stopTagEdit")->setText("<<end>>");
            pressOk(d);
        });
        ASSERT_EQ(dialog.exec(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.extractedText(), kModule + "\n");
    }
    EXPECT_TRUE(store->value("ImportAsn1/UseTags").toBool());
    EXPECT_EQ(store->value("ImportAsn1/StartTag").toString(), "<<go>>");
    EXPECT_EQ(store->value("ImportAsn1/StopTag").toString(), "<<end>>");
    ImportAsn1Dialog next(nullptr, nullptr);
    EXPECT_TRUE(next.findChild<QRadioButton*>("extractByTagsButton")->isChecked());
    EXPECT_TRUE(next.findChild<QLineEdit*>("stopTagEdit")->isEnabled());
    EXPECT_EQ(next.findChild<QLineEdit*>("startTagEdit")->text(), "<<go>>");
    EXPECT_EQ(next.findChild<QLineEdit*>("stopTagEdit")->text(), "<<end>>");
}

// A document without ASN.1, and one that is gone: the box, the dialog still open, the settings
// untouched.
TEST_F(ImportDialogs, AFailedExtractionKeepsTheDialogAndTheSettings) {
    QSettings* store = QuilletApplication::settings();
    std::unique_ptr<ApplicationSettings> own;
    if (store == nullptr) {
        own.reset(new ApplicationSettings);
        store = own.get();
    }
    store->setValue("ImportAsn1/UseTags", false);
    store->setValue("ImportAsn1/StartTag", "-- ASN1START");
    const QString prose = writeDocument("prose.doc", "Only prose here.\r");
    PromptService::queueAnswer(prose);
    ImportAsn1Dialog dialog(nullptr, nullptr);
    bool stillOpen[2] = {false, false};
    whenModal<ImportAsn1Dialog>([&stillOpen, prose](ImportAsn1Dialog* d) {
        PromptService::queueAnswer("OK");
        QTest::mouseClick(d->findChild<QRadioButton*>("extractByTagsButton"), Qt::LeftButton);
        d->findChild<QLineEdit*>("startTagEdit")->setText("BEGIN-TAG");
        pressOk(d);
        stillOpen[0] = d->isVisible();
        QFile::remove(prose);
        PromptService::queueAnswer("OK");
        pressOk(d);
        stillOpen[1] = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_TRUE(stillOpen[0]);
    EXPECT_TRUE(stillOpen[1]);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(1).kind, PromptRecord::Critical);
    EXPECT_EQ(asked.at(1).title, "ASN.1 Extraction Error");
    EXPECT_EQ(asked.at(1).text, "Failed to locate ASN.1 modules.");
    EXPECT_EQ(asked.at(2).text, "Cannot open source file for reading.");
    EXPECT_FALSE(store->value("ImportAsn1/UseTags").toBool());
    EXPECT_EQ(store->value("ImportAsn1/StartTag").toString(), "-- ASN1START");
}

TEST_F(ImportDialogs, TheCommandFileQuestionGivesTheChosenType) {
    ImportCmdDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Import Compiler Command File");
    EXPECT_EQ(dialog.productType(), 5);
    const QStringList texts = {"ASN.1 project (no code generation)", "Tessal C project", "Tessal C++ project",
                               "Tessal Java project", "Tessal C# project"};
    const QList<QRadioButton*> buttons = dialog.findChildren<QRadioButton*>();
    QStringList shown;
    for (QRadioButton* b : buttons) shown << b->text();
    EXPECT_EQ(shown, texts);
    EXPECT_TRUE(buttons.at(0)->isChecked());
    int icons = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) icons += !label->pixmap(Qt::ReturnByValue).isNull();
    EXPECT_EQ(icons, 5);

    struct Case {
        int button;  // -1: Cancel
        int type;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {-1, -1}};
    for (const Case& c : cases) {
        whenModal<ImportCmdDialog>([c](ImportCmdDialog* d) {
            if (c.button < 0) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            if (c.button > 0)
                QTest::mouseClick(d->findChildren<QRadioButton*>().at(c.button), Qt::LeftButton);
            pressOk(d);
        });
        EXPECT_EQ(ImportCmdDialog::ask(nullptr), c.type) << c.button;
    }
}

// Opening a command file as a project asks through the dialog: Java makes a Java project,
// Cancel makes the open fail with its message.
TEST_F(ImportDialogs, OpeningACommandFileAsksForTheProjectType) {
    const QString folder = quilletTest::testFolder() + "/cmd";
    QDir().mkpath(folder);
    QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/import/spec.cmd"), folder + "/spec.cmd");
    QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/import/spec.asn"), folder + "/spec.asn");
    ProjectSettingsDialog settingsDialog(nullptr);
    Asn1Project::setCommandFileTypeQuestion([](const QString&) { return ImportCmdDialog::ask(nullptr); });

    whenModal<ImportCmdDialog>([](ImportCmdDialog* d) {
        QTest::mouseClick(d->findChildren<QRadioButton*>().at(3), Qt::LeftButton);
        pressOk(d);
    });
    Asn1Project java(nullptr, QString(), 1);
    QString hint;
    EXPECT_TRUE(java.load(folder + "/spec.cmd", hint));
    EXPECT_EQ(java.productType(), ProductJava);

    whenModal<ImportCmdDialog>([](ImportCmdDialog* d) { d->reject(); });
    CapturedMessages captured;
    MainWindowServices::install(&captured);
    Asn1Project cancelled(nullptr, QString(), 1);
    hint.clear();
    EXPECT_FALSE(cancelled.load(folder + "/spec.cmd", hint));
    MainWindowServices::install(nullptr);
    EXPECT_TRUE(PromptService::asked().isEmpty());  // the dialog asked, not a message box
    ASSERT_EQ(captured.errors.size(), 1);
    EXPECT_TRUE(captured.errors.at(0).contains("Opening of the command line file '" + folder +
                                               "/spec.cmd' was canceled by the user."))
        << captured.errors.at(0).toStdString();
}

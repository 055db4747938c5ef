// The new-encoding dialog over the compiled `Msg` fixture (BER bytes of X.690's example layout:
// 30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02): the hexadecimal digit check, "Check" by
// decoding, the questions about bad hexadecimal text, the empty value in value notation, the
// open-in choice that follows the rule, and a new document that no editor takes.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/value_node.h"
#include "ide/wizards/add_encoding_file_dialog.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/open_encoding.h"
#include "ide/wizards/tests/wizard_test_support.h"

namespace {

using wizardsTest::FakeWindow;
using wizardsTest::RecordingServices;

TEST(HexDigitsTest, StateAndDigits) {
    struct Row {
        const char* text;
        int state;
        const char* digits;
    };
    const Row rows[] = {
        {"0a 1B", 0, "0a1B"}, {"0A1", 1, "0A1"}, {"0x12", 2, "012"}, {"", 1, ""},
        {"  \t", 1, ""},      {"30 0E\n02", 0, "300E02"}, {"zz", 2, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AddEncodingFileDialog::hexDigitsState(row.text), row.state) << row.text;
        EXPECT_EQ(AddEncodingFileDialog::hexDigitsOnly(row.text), QByteArray(row.digits)) << row.text;
    }
}

class AddEncodingFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        window = std::make_unique<FakeWindow>();
        services = std::make_unique<RecordingServices>();
        const QString folder = wizardsTest::copyFixture("encodings");
        project = std::make_unique<Asn1Project>(nullptr, QString(), 0);
        QFile file(folder + "/encodings.qlproj");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString message;
        bool needsSave = false;
        ASSERT_TRUE(project->readXml(file, file.fileName(), message, needsSave)) << message.toStdString();
        ASSERT_TRUE(project->compile(false, false));
        project->runtimeSession().configure(0x10, 0, 0, 0, 0);
        project->setModified(false, false);
    }
    void TearDown() override {
        services.reset();
        project.reset();
        window.reset();
        application.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    static void chooseRule(AddEncodingFileDialog& dialog, int rule) {
        auto* rules = dialog.findChild<QComboBox*>("encodingRuleComboBox");
        rules->setCurrentIndex(rules->findData(rule));
    }
    static void construct(AddEncodingFileDialog& dialog, const QString& text) {
        dialog.findChild<QRadioButton*>("fromClipBoardRadioButton")->setChecked(true);
        auto* line = dialog.findChild<QLineEdit*>("clipboardContentsLineEdit");
        line->clear();
        QTest::keyClicks(line, text);
    }
    static QLineEdit* line(AddEncodingFileDialog& dialog) {
        return dialog.findChild<QLineEdit*>("clipboardContentsLineEdit");
    }
    static QPushButton* create(AddEncodingFileDialog& dialog) {
        return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<FakeWindow> window;
    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Asn1Project> project;
};

TEST_F(AddEncodingFileDialogTest, FormOfACompiledProject) {
    AddEncodingFileDialog dialog(project.get(), nullptr);
    auto* pdus = dialog.findChild<QComboBox*>("pduNameComboBox");
    ASSERT_GE(pdus->count(), 2);
    EXPECT_EQ(pdus->itemText(0), QString());
    EXPECT_TRUE(pdus->findText("Msg") > 0);
    EXPECT_EQ(pdus->currentIndex(), 1);
    EXPECT_EQ(create(dialog)->text(), "Create");
    EXPECT_TRUE(create(dialog)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("checkPushButton")->isEnabled());
    EXPECT_FALSE(line(dialog)->isEnabled());
    EXPECT_EQ(dialog.property("HelpUrl").toString(), "Dialogs.html#New_Encoding_Dialog");
    auto* openIn = dialog.findChild<QComboBox*>("openInComboBox");
    EXPECT_EQ(openIn->itemText(0), "Value Editor");
    EXPECT_EQ(openIn->itemText(1), "Hex Editor");
    EXPECT_EQ(services->compiles, 0);
    chooseRule(dialog, RuleBer);
    EXPECT_EQ(dialog.findChild<QRadioButton*>("fromClipBoardRadioButton")->text(), "Construct from BER encoding:");
    EXPECT_EQ(line(dialog)->placeholderText(), "Enter BER encoded data in hex here");
    chooseRule(dialog, RuleCsv);
    EXPECT_EQ(line(dialog)->placeholderText(), "Enter CSV here");
    chooseRule(dialog, RuleValueNotation);
    EXPECT_EQ(line(dialog)->toolTip(), "Enter ASN.1 value notation for the selected PDU");
}

TEST_F(AddEncodingFileDialogTest, CheckDecodesTheData) {
    AddEncodingFileDialog dialog(project.get(), nullptr);
    dialog.findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
    chooseRule(dialog, RuleBer);
    construct(dialog, "30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02");
    auto* check = dialog.findChild<QPushButton*>("checkPushButton");
    ASSERT_TRUE(check->isEnabled());
    check->click();
    EXPECT_EQ(dialog.checkState(), 1);
    EXPECT_EQ(line(dialog)->styleSheet(), AddEncodingFileDialog::borderStyle(1));
    EXPECT_TRUE(line(dialog)->styleSheet().contains("lightgreen"));
    EXPECT_EQ(window->status, "Decoding succeeded");
    dialog.show();
    line(dialog)->setCursorPosition(0);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&dialog, "new-encoding-dialog", &error)) << error.toStdString();

    // A cut message fails, and typing takes the border away again.
    construct(dialog, "30 0E 02 01 03");
    check->click();
    EXPECT_EQ(dialog.checkState(), 2);
    EXPECT_TRUE(line(dialog)->styleSheet().contains("red"));
    EXPECT_EQ(window->status, "Decoding failed");
    EXPECT_EQ(window->posted.last(), "The input data is invalid.");
    QTest::keyClicks(line(dialog), " ");
    EXPECT_EQ(dialog.checkState(), 0);
    EXPECT_EQ(line(dialog)->styleSheet(), AddEncodingFileDialog::borderStyle(0));
    // Odd digits fail without decoding.
    construct(dialog, "30 0E 0");
    check->click();
    EXPECT_EQ(dialog.checkState(), 2);
}

TEST_F(AddEncodingFileDialogTest, BadHexadecimalTextIsQuestioned) {
    struct Row {
        const char* typed;
        QStringList answers;
        int questions;
        const char* shown;
        QByteArray bytes;  // empty: nothing created
    };
    const Row rows[] = {
        {"0A1", {"Yes"}, 1, "0A10", QByteArray::fromHex("0A10")},
        {"0x12", {"Yes", "Yes"}, 2, "0120", QByteArray::fromHex("0120")},
        {"0x12", {"No"}, 1, "0x12", QByteArray()},
        {"0A1", {"No"}, 1, "0A1", QByteArray()},
        {"0a 1B", {}, 0, "0a 1B", QByteArray::fromHex("0A1B")},
    };
    for (const Row& row : rows) {
        PromptService::clear();
        project->setModified(false, false);
        const int before = project->encodingFiles().size();
        AddEncodingFileDialog dialog(project.get(), nullptr);
        dialog.findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
        chooseRule(dialog, RuleBer);
        dialog.findChild<QComboBox*>("openInComboBox")->setCurrentText("Hex Editor");
        construct(dialog, row.typed);
        for (const QString& answer : row.answers) PromptService::queueAnswer(answer);
        dialog.onCreate();
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), row.questions) << row.typed;
        if (row.questions > 0) {
            EXPECT_EQ(asked[0].title, "Create New Encoding");
        }
        if (QString(row.typed) == "0x12") {
            EXPECT_EQ(asked[0].text, "The encoding contains non-hexadecimal symbols. Do you want to ignore them?");
            if (row.questions == 2) {
                EXPECT_TRUE(asked[1].text.startsWith("The number of hexadecimal digits is not even."));
            }
        }
        EXPECT_EQ(line(dialog)->text(), QString(row.shown)) << row.typed;
        if (row.bytes.isEmpty()) {
            EXPECT_EQ(dialog.result(), 0);
            EXPECT_EQ(project->encodingFiles().size(), before);
            EXPECT_EQ(dialog.checkState(), 2);
            continue;
        }
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << row.typed;
        ASSERT_NE(dialog.createdDocument(), nullptr);
        EXPECT_EQ(dialog.createdDocument()->contents(), row.bytes);
        // "Msg.ber", numbered by the project where the fixture's msg.ber holds the name.
        EXPECT_TRUE(QRegularExpression("^Msg[0-9]*\\.ber$").match(dialog.createdDocument()->fileName()).hasMatch())
            << dialog.createdDocument()->fileName().toStdString();
        EXPECT_EQ(dialog.editorKind(), 3);
        EXPECT_EQ(project->encodingFiles().size(), before + 1);
        EXPECT_TRUE(project->encodingFiles().contains(dialog.createdDocument()));
        EXPECT_EQ(services->modifiedViews.size(), services->views.size());
    }
}

TEST_F(AddEncodingFileDialogTest, EmptyValueInValueNotation) {
    AddEncodingFileDialog dialog(project.get(), nullptr);
    dialog.findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
    chooseRule(dialog, RuleValueNotation);
    EXPECT_EQ(dialog.findChild<QComboBox*>("openInComboBox")->currentText(), "Value Editor");
    create(dialog)->click();
    ASSERT_EQ(dialog.result(), int(QDialog::Accepted));
    EncodingFile* document = dialog.createdDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fileName(), "Msg.txt");
    EXPECT_EQ(document->pduName(), "Msg");
    EXPECT_EQ(document->rule(), int(RuleValueNotation));
    const QByteArray text = document->contents();
    EXPECT_TRUE(text.startsWith("value Msg ::= ")) << text.constData();
    EXPECT_TRUE(text.endsWith("\n"));
    // The notation of the new value: every component with its initial value.
    EXPECT_TRUE(text.contains("number")) << text.constData();
    EXPECT_TRUE(text.contains("flag")) << text.constData();
    EXPECT_TRUE(text.contains("pair")) << text.constData();
    EXPECT_EQ(services->opened, QList<int>{2});
    EXPECT_TRUE(project->encodingFiles().contains(document));
    EXPECT_TRUE(project->isModified());
}

TEST_F(AddEncodingFileDialogTest, OpenInFollowsTheRule) {
    AddEncodingFileDialog dialog(project.get(), nullptr);
    auto* openIn = dialog.findChild<QComboBox*>("openInComboBox");
    chooseRule(dialog, RuleBer);
    openIn->setCurrentIndex(1);
    EXPECT_EQ(openIn->currentText(), "Hex Editor");
    chooseRule(dialog, RuleXer);
    EXPECT_EQ(openIn->itemText(1), "Text Editor");
    EXPECT_EQ(openIn->currentIndex(), 0);
    // Without a PDU there is no value editor, and creating needs constructed data.
    auto* pdus = dialog.findChild<QComboBox*>("pduNameComboBox");
    pdus->setCurrentIndex(0);
    EXPECT_EQ(openIn->findText("Value Editor"), -1);
    EXPECT_EQ(openIn->itemText(0), "Text Editor");
    EXPECT_FALSE(create(dialog)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("checkPushButton")->isEnabled());
    construct(dialog, "<Msg/>");
    EXPECT_TRUE(create(dialog)->isEnabled());
    chooseRule(dialog, RuleBer);
    EXPECT_EQ(openIn->itemText(0), "Hex Editor");
    pdus->setCurrentIndex(1);
    EXPECT_EQ(openIn->itemText(0), "Value Editor");
}

TEST_F(AddEncodingFileDialogTest, NoEditorTakesTheDocument) {
    services->refuseKinds = {2, 3};
    const int before = project->encodingFiles().size();
    AddEncodingFileDialog dialog(project.get(), nullptr);
    dialog.findChild<QComboBox*>("pduNameComboBox")->setCurrentText("Msg");
    chooseRule(dialog, RuleBer);
    construct(dialog, "30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02");
    PromptService::queueAnswer("Yes");
    dialog.onCreate();
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
    EXPECT_EQ(asked[0].text, "Failed to decode and open input data in the Value Editor.  Open the data in the Hex Editor?");
    EXPECT_EQ(services->opened, QList<int>({2, 3}));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.createdDocument(), nullptr);
    EXPECT_EQ(project->encodingFiles().size(), before);
    EXPECT_EQ(window->posted.last(), "The new encoding could not be opened in the Hex Editor.");
    EXPECT_EQ(dialog.checkState(), 2);
}

TEST_F(AddEncodingFileDialogTest, ProjectThatDoesNotCompile) {
    Asn1Project empty(nullptr, QString(), 0);
    AddEncodingFileDialog dialog(&empty, nullptr);
    EXPECT_EQ(services->compiles, 1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("pduNameComboBox")->count(), 1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("openInComboBox")->findText("Value Editor"), -1);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("checkPushButton")->isEnabled());
    EXPECT_FALSE(create(dialog)->isEnabled());
}

// The contained value of Outer ::= SEQUENCE { body OCTET STRING (CONTAINING Inner) } read from
// a file holding the BER encoding of Inner 5 (02 01 05): the body's octets become those bytes,
// and Outer encodes as 30 05 04 03 02 01 05.
TEST_F(AddEncodingFileDialogTest, ContainedValueReadFromAFile) {
    const QString folder = QFileInfo(project->encodingFiles().value(0)->filePath()).absolutePath();
    EncodingFile document(project.get(), folder + "/outer.ber", 1, RuleBer, "Outer", QByteArray(),
                          EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    std::unique_ptr<ValueNode> outer(project->runtimeSession().createValue("Outer"));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->children().size(), 1);
    ValueNode* body = outer->children().at(0);
    body->children();  // as an editor showing the body would
    PromptService::queueAnswer(folder + "/inner.ber");
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AddFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->accept();
    });
    QString error;
    ASSERT_TRUE(openEncodingIntoValue(&document, body, nullptr, error)) << error.toStdString();
    EXPECT_EQ(title, "Open Encoding File");
    EXPECT_EQ(body->encoding(), QByteArray::fromHex("020105"));
    RuntimeCoder coder(&project->runtimeSession());
    coder.encodingRule = RuleBer;
    ASSERT_EQ(coder.encode(outer.get()), 0) << coder.errorText.toStdString();
    EXPECT_EQ(coder.output, QByteArray::fromHex("30050403020105"));
    // A cancelled file choice reads nothing.
    EXPECT_FALSE(openEncodingIntoValue(&document, body, nullptr, error));
}

}  // namespace

// The Project menu's commands over encoding files and value references in the main window:
// Decode to Trace with its summary lines, Print to Trace with the TLV listing of a BER file and
// the field listing of a PER file, and Test All Value References, each leaving the run-time's
// output in the Trace pane (testdata/ide/decode/W.qlproj).
#include <memory>
#include <vector>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

class EncodingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        root = quilletTest::testFolder();
        QDir(root).mkpath("tmp");
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = int(words.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        folder = root + "/decode";
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/decode"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + "/" + name);
        window = std::make_unique<MainWindow>();
        window->resize(1100, 1000);
        window->show();
        window->openProject(folder + "/W.qlproj", QString(), true);
        ASSERT_EQ(window->openProjects().size(), 1);
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    // Selects the encoding file of that name in the project pane.
    void select(const QString& name) {
        TreeModel* model = window->projectTreeModel();
        TreeItem* encodings = model->rootItem()->child(0)->child(1);
        ASSERT_NE(encodings, nullptr);
        for (TreeItem* item : encodings->children()) {
            if (item->text(0) == name) {
                window->projectPane()->selectionModel()->select(
                    model->indexOf(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        FAIL() << "no item " << name.toStdString();
    }
    // The lines of the project's diagnostic view (the current one without a project), without
    // their time stamps.
    QStringList diagnostics() const {
        Asn1Project* project = window->openProjects().isEmpty() ? nullptr : window->openProjects().first();
        const DiagnosticView* view =
            project != nullptr ? window->diagnosticView(project) : window->currentDiagnosticView();
        return messageLines(view);
    }
    QString trace() const {
        auto* view = qobject_cast<QPlainTextEdit*>(window->traceStack()->currentWidget());
        return view != nullptr ? view->toPlainText() : QString();
    }

    QString root;
    QString folder;
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
};

TEST_F(EncodingCommandsTest, DecodeToTracePostsTheSummaryOfSeveralMessages) {
    select("m.ber");
    const int before = diagnostics().size();
    window->action(DecodeToTrace)->trigger();
    const QStringList lines = diagnostics().mid(before);
    // The project's view names the project (W) before each message.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "W: Decoding from the 'm.ber' file: 3 messages decoded. Decoding of the next 3 bytes has failed.")))
        << lines.join('\n').toStdString();
    // The decoded values are in the Trace pane.
    const QString text = trace();
    EXPECT_TRUE(text.contains(QStringLiteral("id 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("id 200")));
    EXPECT_TRUE(text.contains(QStringLiteral("id 7")));
    EXPECT_TRUE(window->traceStack()->isVisible());
    // The picture shows the first decoded values in a taller Trace pane.
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        if (dock->isAncestorOf(window->traceStack())) window->resizeDocks({dock}, {480}, Qt::Vertical);
    QCoreApplication::processEvents();
    if (auto* view = qobject_cast<QPlainTextEdit*>(window->traceStack()->currentWidget()))
        view->moveCursor(QTextCursor::Start);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), QStringLiteral("decode-trace"), &error))
        << error.toStdString();

    // One message: no summary. An invalid message between two good ones: counted.
    select("one.ber");
    const int afterFirst = diagnostics().size();
    window->action(DecodeToTrace)->trigger();
    EXPECT_EQ(diagnostics().size(), afterFirst) << diagnostics().mid(afterFirst).join('\n').toStdString();
    select("bad.ber");
    window->action(DecodeToTrace)->trigger();
    EXPECT_EQ(diagnostics().mid(afterFirst),
              QStringList{"W: Decoding from the 'bad.ber' file: 3 messages decoded, 1 of them invalid."});
    // A PER file without its PDU type cannot be decoded.
    select("nopdu.uper");
    const int afterBad = diagnostics().size();
    window->action(DecodeToTrace)->trigger();
    // The view keeps a message of two lines in one paragraph (a line separator between them).
    EXPECT_EQ(
        diagnostics().mid(afterBad),
        QStringList{QStringLiteral("ERROR: W: Failed to decode ASN.1 messages from the file 'nopdu.uper'.") +
                    QChar(0x2028) + QStringLiteral("Unknown PDU type.")});
}

TEST_F(EncodingCommandsTest, PrintToTraceListsBerAsTlvAndPerByField) {
    select("one.ber");
    window->action(PrintEncodingToTrace)->trigger();
    const QString tlv = trace();
    // The TLV listing: the SEQUENCE 30 06 holding 80 01 05 (id) and 81 01 FF (flag).
    EXPECT_TRUE(tlv.endsWith(QStringLiteral("30 06\n  80 01 05\n  81 01 FF"))) << tlv.toStdString();
    // The field listing needs the compiled PDU.
    ASSERT_TRUE(window->openProjects().first()->compile(false, false));
    select("m.uper");
    window->action(PrintEncodingToTrace)->trigger();
    const QString fields = trace();
    // The field listing of both messages: 8 bits of id, one bit of flag, seven padding bits.
    for (const char* piece : {"id 5,\n    --contents: <.00000101>\n  flag TRUE\n    --contents: <.1>\n}\n"
                              "--PDU padding: <0000000>",
                              "id 200,\n    --contents: <.11001000>\n  flag FALSE\n    --contents: <.0>\n}\n"
                              "--PDU padding: <0000000>"})
        EXPECT_TRUE(fields.contains(QLatin1String(piece))) << piece << "\n" << fields.toStdString();
    // Without an open project there is no active one.
    ASSERT_TRUE(window->closeProject(window->openProjects().first()));
    const int before = diagnostics().size();
    window->action(PrintEncodingToTrace)->trigger();
    EXPECT_EQ(diagnostics().mid(before), QStringList{"WARNING: Failed to find the active project!"});
}

TEST_F(EncodingCommandsTest, TestAllValueReferencesReportsIntoTheTrace) {
    select("m.ber");
    window->action(TestAllValueReferences)->trigger();
    const QString text = trace();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Running Encoder test for valuereference 'first' for PDU 'Msg':")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Running Encoder test for valuereference 'third' for PDU 'Name':")));
    EXPECT_TRUE(text.contains(QStringLiteral("Testing failed for the value 'third'.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("1 value failed."))) << text.right(300).toStdString();
}

// The Save As dialog's answer of a test: the file the prompt names, under another rule.
class ConvertingSaveAs : public DocumentDialogs {
public:
    bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes,
                DocumentChoice* choice) override {
        if (!DocumentDialogs::saveAs(parent, doc, pduTypes, choice)) return false;
        choice->rule = rule;
        return true;
    }
    int rule = RuleBer;
};

TEST_F(EncodingCommandsTest, SaveAsDerWritesTheDistinguishedEncoding) {
    Asn1Project* project = window->openProjects().first();
    Document* source = nullptr;
    for (Document* document : project->encodingFiles())
        if (document->fileName() == QLatin1String("long.ber")) source = document;
    ASSERT_NE(source, nullptr);
    ConvertingSaveAs dialogs;
    dialogs.rule = RuleDer;
    DocumentDialogs::install(&dialogs);
    PromptService::queueAnswer(folder + "/long.der");
    const int before = diagnostics().size();
    Document* saved = window->saveDocumentAs(source);
    DocumentDialogs::install(nullptr);
    ASSERT_NE(saved, nullptr) << diagnostics().mid(before).join('\n').toStdString();
    // 30 81 06 ... 81 01 01 (a long-form length and TRUE as 01, X.690 8.1.3.5 and 8.2.2) becomes
    // the DER form: the short length (10.1) and TRUE as FF (11.1).
    QFile written(folder + "/long.der");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray::fromHex("30068001058101FF"));
    const QStringList lines = diagnostics().mid(before);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("W: The 'long.ber' file was decoded successfully. 1 message decoded.")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("The 'long.der' file has been saved successfully. 1 message encoded.")))
        << lines.join('\n').toStdString();
}

} // namespace

// Saving and converting encoding files in the main window over the bundled sample
// (testdata/samples: sample.asn, sample-message.ber, sample-values.asn), driven as a user does:
// a save that meets a constraint violation writes nothing before Yes and survives No; Save As of
// a hex or text editor's unsaved data converts them (the octets checked against asncheck's
// encoding of the same value) and asks before keeping data that do not read; what the
// environment writes as value notation reads back in the run-time and in asncheck; Save As of a
// new encoding leaves one entry in the project tree; a value editor saved into another rule
// shows the file it now edits.
//
// The sample message, X.690 with the module's automatic tags:
//   30 2C  A0 17 [header] 81 01 2A [sequence 42]  82 0F "20261217120000Z"  83 01 02 [high]
//          A1 11 [body] A1 0F [reading] 80 04 "T-01"  81 03 80 FF 2B [REAL 43 * 2^-1]
//                                     82 02 00 C0 [flags '11000000'B]
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/diagnostic_lines.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/value_node.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/wizards/add_encoding_file_dialog.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_model.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// One BER TLV with a one-octet tag and a short definite length (X.690 8.1.3.4).
QByteArray tlv(int tag, const QByteArray& contents) {
    return QByteArray(1, char(tag)) + QByteArray(1, char(contents.size())) + contents;
}

// The sample message with its header's version, sequence and flags octets as given, in the
// definite form. `time` is the GeneralizedTime text as the run-time's BER encoder writes it.
QByteArray sampleMessage(const QByteArray& version, int sequence, const QByteArray& flags, const QByteArray& time) {
    QByteArray header;
    if (!version.isEmpty())
        header += tlv(0x80, version);
    header += tlv(0x81, QByteArray(1, char(sequence))) + tlv(0x82, time) + tlv(0x83, hex("02"));
    const QByteArray reading = tlv(0x80, "T-01") + tlv(0x81, hex("80 FF 2B")) + tlv(0x82, flags);
    return tlv(0x30, tlv(0xA0, header) + tlv(0xA1, tlv(0xA1, reading)));
}

// The time as read ("20261217120000Z") and as the run-time's encoder writes it while it drops
// zero seconds: an encoding that keeps the message's lengths is one of the two.
bool isSampleMessage(const QByteArray& bytes, const QByteArray& version, int sequence, const QByteArray& flags) {
    return bytes == sampleMessage(version, sequence, flags, "20261217120000Z") ||
           bytes == sampleMessage(version, sequence, flags, "202612171200Z");
}

// The Save As dialog's answer: the path from the prompt script, under the rule chosen here.
class RuleSaveAs : public DocumentDialogs {
public:
    bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice) override {
        if (!DocumentDialogs::saveAs(parent, doc, pduTypes, choice))
            return false;
        choice->kind = 1;
        choice->rule = rule;
        choice->contentFlags = rule >= RuleXer ? Document::TextContent : Document::BinaryContent;
        if (choice->pduName.isEmpty())
            choice->pduName = QStringLiteral("Sample-Protocol.Message");
        return true;
    }
    int rule = RuleBer;
};

class EncodingSaveWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        start = std::make_unique<windowTest::TestApplication>(QStringLiteral("none"), QStringLiteral("sample"));
        folder = start->folder;
        for (const char* name : {"sample.asn", "sample-message.ber", "sample-values.asn"}) {
            QFile::copy(QStringLiteral(TESTDATA_DIR "/samples/") + name, folder + "/" + name);
            QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        original = readFile(folder + "/sample-message.ber");
        ASSERT_EQ(original.size(), 46);
    }
    void TearDown() override {
        DocumentDialogs::install(nullptr);
        window.reset();
        start.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The project S over sample.asn (and, with `values`, sample-values.asn, all modules root
    // modules) selecting the rules, with sample-message.ber as its encoding file, opened in a
    // shown window and compiled with F7.
    void openProject(const QStringList& rules, bool values = false) {
        QString settings;
        for (const QString& rule : rules)
            settings += QStringLiteral("        <Setting name=\"%1\"/>\n").arg(rule);
        if (values)
            settings += QStringLiteral("        <Setting name=\"-root\"/>\n");
        writeFile(folder + "/S.qlproj",
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<VyrGuiProject ProductType=\"0\">\n"
                                 "    <Asn1Files>\n        <File name=\"sample.asn\"/>\n%1"
                                 "    </Asn1Files>\n"
                                 "    <EncodingFiles>\n"
                                 "        <File name=\"sample-message.ber\" rule=\"ber\" "
                                 "pdu=\"Sample-Protocol.Message\" contentFlags=\"0\"/>\n"
                                 "    </EncodingFiles>\n"
                                 "    <Settings>\n%2    </Settings>\n"
                                 "</VyrGuiProject>\n")
                      .arg(values ? QStringLiteral("        <File name=\"sample-values.asn\"/>\n") : QString(),
                           settings)
                      .toUtf8());
        window = std::make_unique<MainWindow>();
        window->resize(1200, 850);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->openProject(folder + "/S.qlproj", QString(), true);
        project = window->activeProject();
        ASSERT_NE(project, nullptr);
        window->activateWindow();
        QTest::keyClick(window.get(), Qt::Key_F7);
        ASSERT_TRUE(project->isCompiled()) << diagnostics().join('\n').toStdString();
    }
    EncodingFile* message() const { return qobject_cast<EncodingFile*>(project->encodingFiles().value(0)); }
    ProjectTreeModel* treeModel() const { return static_cast<ProjectTreeModel*>(window->projectTreeModel()); }
    // Selects the document's item in the project pane, which takes the focus, and runs the
    // command as its menu does.
    void runOnItem(Document* doc, int command) {
        TreeItem* item = treeModel()->findDocumentItem(doc);
        ASSERT_NE(item, nullptr);
        ProjectPane* pane = window->projectPane();
        pane->selectionModel()->setCurrentIndex(treeModel()->indexOf(item, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pane->setFocus(Qt::OtherFocusReason);
        window->updateActionsAvailability();
        window->action(command)->trigger();
    }
    // The value cell of the row, edited as a user does: a click opens the cell editor, the text
    // replaces its contents and Return commits it.
    void editValue(ValueEditor* editor, const QModelIndex& row, const QString& text) {
        ValueTreeView* view = editor->treeView();
        view->scrollTo(row);
        const QRect cell = view->visualRect(row.sibling(row.row(), 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        auto* cellEditor = qobject_cast<CellEditor*>(view->indexWidget(row.sibling(row.row(), 1)));
        ASSERT_NE(cellEditor, nullptr);
        cellEditor->lineEdit()->selectAll();
        QTest::keyClicks(cellEditor->lineEdit(), text);
        QTest::keyClick(cellEditor->lineEdit(), Qt::Key_Return);
    }
    // The row of `sequence` in the header of the first message, its parents expanded.
    QModelIndex sequenceRow(ValueEditor* editor) {
        ValueTreeModel* model = editor->model();
        const auto opened = [&](const QModelIndex& index) {
            editor->treeView()->expand(index);
            if (model->canFetchMore(index))
                model->fetchMore(index);
            return index;
        };
        const QModelIndex pdu = opened(model->index(0, 0, model->index(0, 0)));
        const QModelIndex header = opened(model->index(0, 0, pdu));
        const QModelIndex row = model->index(1, 0, header);
        EXPECT_EQ(row.data().toString(), QStringLiteral("sequence"));
        return row;
    }
    void pressSave() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    QStringList diagnostics() const {
        QStringList lines;
        for (DiagnosticView* view : window->findChildren<DiagnosticView*>())
            lines << messageLines(view);
        return lines.join('\n').split('\n');
    }
    bool posted(const QString& text) const {
        for (const QString& line : diagnostics())
            if (line.contains(text))
                return true;
        return false;
    }
    QStringList askedTexts() const {
        QStringList texts;
        for (const PromptRecord& record : PromptService::asked())
            texts << record.text;
        return texts;
    }

    // asncheck's encoding of the value under the rule ("per", "der", ...) by the options.
    QByteArray asncheckEncoding(const QStringList& options, const QString& rule, const QByteArray& value) {
        const QString path = folder + "/asncheck.val";
        writeFile(path, value);
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(quilletTest::programPath("asncheck"),
                      options + QStringList{"--rules", rule, "--encode", path, folder + "/sample.asn"});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
        const QStringList lines = out.split('\n');
        static const QRegularExpression title(QStringLiteral("^.* encoding \\((\\d+) octets\\):$"));
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = title.match(lines.at(i));
            if (!match.hasMatch())
                continue;
            QByteArray digits;
            for (int k = i + 1; k < lines.size() && lines.at(k).startsWith("  "); ++k)
                digits += lines.at(k).toLatin1();
            const QByteArray bytes = QByteArray::fromHex(digits.replace(' ', ""));
            EXPECT_EQ(bytes.size(), match.captured(1).toInt()) << out.toStdString();
            return bytes;
        }
        ADD_FAILURE() << "no encoding in\n" << out.toStdString();
        return QByteArray();
    }
    // asncheck reads the value notation file and finds its encodings decode back to it.
    void expectAsncheckReadsBack(const QString& path) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(quilletTest::programPath("asncheck"),
                      {"-ber", "-root", "--rules", "ber", "--encode", path, folder + "/sample.asn", folder + "/sample-values.asn"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("Decoded back: equal to the value read")) << out.toStdString();
    }
    // The encoding of the value under the rule (BER in definite lengths).
    QByteArray encodingOf(ValueNode* value, int rule) {
        RuntimeCoder coder(&project->runtimeSession());
        coder.setEncodingRule(rule);
        coder.encodingRule = rule;
        coder.lengthForm = RuntimeCoder::DefiniteLengths;
        coder.openOutputBuffer();
        EXPECT_EQ(coder.encode(value), 0) << coder.errorText.toStdString();
        return coder.output;
    }
    // The run-time's value-notation reader of the project reads the text as a Message; the
    // value's encoding under the rule (DER: a value has only one, X.690 10) is given.
    QByteArray readBack(const QByteArray& notation, int rule) {
        RuntimeCoder reader(&project->runtimeSession());
        reader.encodingRule = RuleValueNotation;
        reader.pduType = project->runtimeSession().findType("Sample-Protocol.Message");
        ValueNode* read = nullptr;
        EXPECT_EQ(reader.decodeText(QString::fromLocal8Bit(notation), &read), 0) << reader.errorText.toStdString();
        std::unique_ptr<ValueNode> value(read);
        return value != nullptr ? encodingOf(value.get(), rule) : QByteArray();
    }

    std::unique_ptr<windowTest::TestApplication> start;
    std::unique_ptr<MainWindow> window;
    QString folder;
    QByteArray original;
    Asn1Project* project = nullptr;
};

// The header's version 0 breaks (1..255): the save asks, and until Yes the file on disk keeps
// every octet and the editor its change; No ends nothing but the save.
TEST_F(EncodingSaveWindowTest, SaveWithAViolationWritesNothingBeforeYes) {
    // The message of the report: version 0 in the header, the flags in two bits.
    const QByteArray violating =
        hex("302fa01a80010081012a820f32303236313231373132303030305a830102a111a10f8004542d3031810380ff2b820206c0");
    ASSERT_TRUE(isSampleMessage(violating, hex("00"), 0x2A, hex("06 C0")));
    writeFile(folder + "/sample-message.ber", violating);
    openProject({"-ber"});
    runOnItem(message(), EditFileInValueEditor);
    auto* editor = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(editor, nullptr) << diagnostics().join('\n').toStdString();
    editValue(editor, sequenceRow(editor), "43");
    ASSERT_TRUE(editor->isModified());
    ASSERT_EQ(sequenceRow(editor).sibling(sequenceRow(editor).row(), 1).data().toString(), QStringLiteral("43"));

    const QString question =
        "The message contains one or more values that violate constraints. Do you want to save it anyway?";
    QByteArray whileAsked;
    PromptService::onAsked([&](const PromptRecord& record) {
        if (record.text == question)
            whileAsked = readFile(folder + "/sample-message.ber");
    });
    PromptService::queueAnswer("No");
    pressSave();
    ASSERT_TRUE(askedTexts().contains(question)) << askedTexts().join('\n').toStdString();
    EXPECT_EQ(whileAsked, violating);
    EXPECT_EQ(readFile(folder + "/sample-message.ber"), violating);
    EXPECT_FALSE(QFile::exists(folder + "/sample-message.ber_tmpvyrgui"));
    // The program goes on, the editor as it was.
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentEditor(), editor);
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(sequenceRow(editor).sibling(sequenceRow(editor).row(), 1).data().toString(), QStringLiteral("43"));
    EXPECT_TRUE(posted("The '" + folder + "/sample-message.ber' file has not been saved."))
        << diagnostics().join('\n').toStdString();

    // Yes writes the change, in the definite lengths the message had. The flags, a named-bit
    // value, are written with the trailing zero bits that its SIZE (8) asks for (X.680 22.7).
    PromptService::clear();
    PromptService::queueAnswer("Yes");
    pressSave();
    EXPECT_TRUE(askedTexts().contains(question));
    const QByteArray saved = readFile(folder + "/sample-message.ber");
    EXPECT_TRUE(isSampleMessage(saved, hex("00"), 0x2B, hex("00 C0"))) << saved.toHex(' ').toStdString();
    EXPECT_FALSE(editor->isModified());
}

// A value changed in a captured message: the rest of it is written as it was read, in the
// definite form (46 octets, not the 52 of indefinite lengths).
TEST_F(EncodingSaveWindowTest, AnEditedBerMessageKeepsItsDefiniteLengths) {
    openProject({"-ber"});
    runOnItem(message(), EditFileInValueEditor);
    auto* editor = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(editor, nullptr) << diagnostics().join('\n').toStdString();
    editValue(editor, sequenceRow(editor), "43");
    pressSave();
    EXPECT_TRUE(PromptService::asked().isEmpty()) << askedTexts().join('\n').toStdString();
    const QByteArray saved = readFile(folder + "/sample-message.ber");
    EXPECT_TRUE(isSampleMessage(saved, QByteArray(), 0x2B, hex("00 C0"))) << saved.toHex(' ').toStdString();
    EXPECT_TRUE(hasOnlyDefiniteLengths(saved));
}

// The sample message with sequence 43, in value notation, as the tests give it to asncheck.
const QByteArray Sequence43 =
    "v Message ::= { header { sequence 43, sent \"20261217120000Z\", priority high },\n"
    "  body reading : { sensor \"T-01\", value { mantissa 43, base 2, exponent -1 }, flags { valid, calibrated } } }\n";

// The bytes a user typed in the hex editor go into the new file under another rule: the octets
// are those asncheck gives the same value; the editor goes on with the file it wrote.
TEST_F(EncodingSaveWindowTest, SaveAsConvertsTheUnsavedBytesOfAHexEditor) {
    openProject({"-ber", "-per"});
    runOnItem(message(), EditFileAsHex);
    auto* hexView = qobject_cast<HexEditor*>(window->currentEditor());
    ASSERT_NE(hexView, nullptr);
    // sequence's contents octet, 2A at offset 6, becomes 2B.
    hexView->setFocus();
    hexView->setCursorOffset(6);
    QTest::keyClicks(hexView, "2b");
    ASSERT_EQ(hexView->bytes().mid(4, 3), hex("81 01 2B"));
    ASSERT_TRUE(hexView->isModified());

    RuleSaveAs dialogs;
    dialogs.rule = RulePer;
    DocumentDialogs::install(&dialogs);
    PromptService::queueAnswer(folder + "/message.per");
    window->action(SaveAs)->trigger();
    const QByteArray expected = asncheckEncoding({"-ber", "-per"}, "per", Sequence43);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readFile(folder + "/message.per").toHex(' '), expected.toHex(' '))
        << diagnostics().join('\n').toStdString();
    EXPECT_EQ(readFile(folder + "/sample-message.ber"), original);
    EXPECT_TRUE(posted("The 'message.per' file has been saved successfully.")) << diagnostics().join('\n').toStdString();
    // The editor now edits the new file and shows its octets.
    ASSERT_EQ(window->currentEditor(), hexView);
    ASSERT_NE(hexView->document(), nullptr);
    EXPECT_EQ(hexView->document()->fileName(), QStringLiteral("message.per"));
    EXPECT_EQ(hexView->bytes(), expected);
    EXPECT_FALSE(hexView->isModified());
}

// Into value notation the hex editor cannot follow: the user is asked whether the new file opens
// in a value editor. The file reads back in the run-time and in asncheck as the value typed.
TEST_F(EncodingSaveWindowTest, SaveAsValueNotationFromTheHexEditorReadsBackAndOffersTheValueEditor) {
    openProject({"-ber", "-der"}, true);
    runOnItem(message(), EditFileAsHex);
    auto* hexView = qobject_cast<HexEditor*>(window->currentEditor());
    ASSERT_NE(hexView, nullptr);
    hexView->setFocus();
    hexView->setCursorOffset(6);
    QTest::keyClicks(hexView, "2b");

    RuleSaveAs dialogs;
    dialogs.rule = RuleValueNotation;
    DocumentDialogs::install(&dialogs);
    PromptService::queueAnswer(folder + "/message.asn1");
    PromptService::queueAnswer("Yes");
    window->action(SaveAs)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 2) << askedTexts().join('\n').toStdString();
    EXPECT_EQ(PromptService::asked()[1].title, QStringLiteral("Save As..."));
    EXPECT_EQ(PromptService::asked()[1].text,
              QStringLiteral("The new document 'message.asn1' cannot be opened in the Hex editor. Press 'Yes' to open "
                             "'message.asn1' in the Value editor, 'No' to continue editing 'sample-message.ber' in "
                             "the Hex editor."));
    const QByteArray written = readFile(folder + "/message.asn1");
    EXPECT_FALSE(written.contains("vyrUnknownExt")) << written.toStdString();
    EXPECT_EQ(readBack(written, RuleDer).toHex(' '), asncheckEncoding({"-ber", "-der"}, "der", Sequence43).toHex(' '))
        << written.toStdString();
    writeFile(folder + "/message.val", "v Message ::= " + written);
    expectAsncheckReadsBack(folder + "/message.val");
    // The hex editor goes on with its own file; a value editor shows the new one.
    EXPECT_EQ(hexView->document()->fileName(), QStringLiteral("sample-message.ber"));
    auto* valueView = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(valueView, nullptr);
    EXPECT_EQ(valueView->document()->fileName(), QStringLiteral("message.asn1"));
    EXPECT_EQ(valueView->pduValues().size(), 1);
}

// Data that do not decode are kept only when the user says so, then as they stand.
TEST_F(EncodingSaveWindowTest, SaveAsOfBytesThatDoNotDecodeAsksFirst) {
    openProject({"-ber", "-per"});
    runOnItem(message(), EditFileAsHex);
    auto* hexView = qobject_cast<HexEditor*>(window->currentEditor());
    ASSERT_NE(hexView, nullptr);
    // The outer length 2C becomes 7F: more octets than the file has.
    hexView->setFocus();
    hexView->setCursorOffset(1);
    QTest::keyClicks(hexView, "7f");
    const QByteArray broken = hexView->bytes();
    RuleSaveAs dialogs;
    dialogs.rule = RulePer;
    DocumentDialogs::install(&dialogs);
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        PromptService::clear();
        PromptService::queueAnswer(folder + "/broken.per");
        PromptService::queueAnswer(answer);
        window->action(SaveAs)->trigger();
        ASSERT_EQ(PromptService::asked().size(), 2) << askedTexts().join('\n').toStdString();
        const QString text = PromptService::asked()[1].text;
        EXPECT_TRUE(text.startsWith("Failed to decode the BER encoding in the editor. ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("\n\nDo you want to save it as Aligned PER encoding without re-encoding?"))
            << text.toStdString();
        if (QByteArray(answer) == "No") {
            EXPECT_FALSE(QFile::exists(folder + "/broken.per"));
            EXPECT_EQ(hexView->document()->fileName(), QStringLiteral("sample-message.ber"));
        } else {
            EXPECT_EQ(readFile(folder + "/broken.per"), broken);
            // Saved, but not converted: the line does not say "successfully".
            EXPECT_TRUE(posted("The 'broken.per' file has been saved.")) << diagnostics().join('\n').toStdString();
            EXPECT_FALSE(posted("The 'broken.per' file has been saved successfully."));
        }
    }
}

// A value-notation file edited in the text editor: into DER it is converted (the octets
// asncheck gives the edited text); kept as value notation, a value that breaks a constraint is
// asked about first.
TEST_F(EncodingSaveWindowTest, SaveAsOfAnEditedValueNotationText) {
    QFile::copy(QStringLiteral(TESTDATA_DIR "/samples/sample-value.asn1"), folder + "/sample-value.asn1");
    QFile::setPermissions(folder + "/sample-value.asn1", QFile::ReadOwner | QFile::WriteOwner);
    openProject({"-ber", "-der"});
    auto* notation = new EncodingFile(project, folder + "/sample-value.asn1", 6, RuleValueNotation,
                                      "Sample-Protocol.Message", QByteArray(), EncodingFile::EncodingFileOptions(),
                                      EncodingFile::SaveOptions());
    project->addProjectItem(notation, true, false);
    runOnItem(notation, EditFileAsText);
    auto* textView = qobject_cast<TextEditor*>(window->currentEditor());
    ASSERT_NE(textView, nullptr);
    // Selects the text and types over it.
    const auto replace = [&](const QString& from, const QString& to) {
        QPlainTextEdit* edit = textView->textEdit();
        QTextCursor found = edit->document()->find(from);
        ASSERT_FALSE(found.isNull()) << from.toStdString();
        edit->setTextCursor(found);
        edit->setFocus();
        QTest::keyClicks(edit, to);
    };
    replace("sequence 42", "sequence 43");
    RuleSaveAs dialogs;
    DocumentDialogs::install(&dialogs);
    dialogs.rule = RuleDer;
    PromptService::queueAnswer(folder + "/message.der");
    PromptService::queueAnswer("No");  // the text editor goes on with the text
    window->action(SaveAs)->trigger();
    const QByteArray edited = textView->textEdit()->toPlainText().toLocal8Bit();
    EXPECT_EQ(readFile(folder + "/message.der").toHex(' '),
              asncheckEncoding({"-ber", "-der"}, "der", edited).toHex(' '))
        << askedTexts().join('\n').toStdString() << diagnostics().join('\n').toStdString();
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_TRUE(PromptService::asked()[1].text.startsWith(
        "The new document 'message.der' cannot be opened in the Text editor."));
    EXPECT_EQ(textView->document(), notation);

    // version 0 breaks (1..255).
    replace("version 1", "version 0");
    dialogs.rule = RuleValueNotation;
    const QString question = "This ASN.1 value notation violates the current constraints. Do you want to save it anyway?";
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        PromptService::clear();
        PromptService::queueAnswer(folder + "/kept.asn1");
        PromptService::queueAnswer(answer);
        window->action(SaveAs)->trigger();
        EXPECT_EQ(askedTexts().mid(1), QStringList{question});
        if (QByteArray(answer) == "No")
            EXPECT_FALSE(QFile::exists(folder + "/kept.asn1"));
        else
            EXPECT_TRUE(readFile(folder + "/kept.asn1").contains("version 0"));
    }
}

// A value editor saved into another rule edits the new file from then on: its rule, its octets
// (asncheck's encoding of the message) and the positions of its Offset and Length columns.
TEST_F(EncodingSaveWindowTest, AValueEditorSavedIntoAnotherRuleShowsTheNewFile) {
    openProject({"-ber", "-per"});
    runOnItem(message(), EditFileInValueEditor);
    auto* editor = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->encodingViewer()->bytes(), original);
    RuleSaveAs dialogs;
    dialogs.rule = RulePer;
    DocumentDialogs::install(&dialogs);
    PromptService::queueAnswer(folder + "/message.per");
    editor->treeView()->setFocus();
    window->action(SaveAs)->trigger();
    QByteArray sequence42 = Sequence43;
    sequence42.replace("sequence 43", "sequence 42");
    const QByteArray expected = asncheckEncoding({"-ber", "-per"}, "per", sequence42);
    EXPECT_EQ(readFile(folder + "/message.per").toHex(' '), expected.toHex(' '));
    ASSERT_EQ(window->currentEditor(), editor);
    EXPECT_EQ(editor->document()->fileName(), QStringLiteral("message.per"));
    EXPECT_EQ(editor->viewerRule(), int(RulePer));
    EXPECT_EQ(editor->encodingViewer()->bytes(), expected);
    ValueTreeModel* model = editor->model();
    EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Aligned PER Encoding"));
    const QModelIndex pdu = model->index(0, 0, model->index(0, 0));
    EXPECT_EQ(pdu.sibling(pdu.row(), 7).data().toString(), QString::number(expected.size()));
    // sequence follows the header's preamble: one bit for version, which is absent, no longer
    // the octet 4 of the BER file.
    const QModelIndex row = sequenceRow(editor);
    EXPECT_NE(row.sibling(row.row(), 6).data().toString(), QStringLiteral("4"));
    EXPECT_TRUE(row.sibling(row.row(), 6).data().toString().startsWith("0")) << row.sibling(row.row(), 6).data().toString().toStdString();
}

// Runs `inside` in the next modal dialog of the class.
template <typename Dialog>
void whenShown(const std::function<void(Dialog*)>& inside) {
    QTimer::singleShot(0, [inside] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inside(dialog);
    });
}

// New Encoding from value notation, Create, Ctrl+S: the file holds no placeholder of unknown
// extensions and reads back, in the run-time and in asncheck, as the value of the editor. Print
// to Trace of a value reference writes an assignment that asncheck reads back the same way.
TEST_F(EncodingSaveWindowTest, WrittenValueNotationReadsBack) {
    openProject({"-ber"}, true);
    DocumentDialogs::install(nullptr);
    whenShown<AddEncodingFileDialog>([](AddEncodingFileDialog* dialog) {
        auto* pdus = dialog->findChild<QComboBox*>("pduNameComboBox");
        pdus->setCurrentIndex(pdus->findText("Message", Qt::MatchEndsWith));
        dialog->findChild<QComboBox*>("encodingRuleComboBox")->setCurrentText("ASN.1 Value Notation");
        dialog->findChild<QComboBox*>("openInComboBox")->setCurrentText("Value Editor");
        dialog->onCreate();
        if (dialog->isVisible())
            dialog->reject();
    });
    window->action(NewEncoding)->trigger();
    auto* editor = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(editor, nullptr) << diagnostics().join('\n').toStdString();
    ASSERT_EQ(editor->pduValues().size(), 1);
    PromptService::queueAnswer(folder + "/new.asn1");
    editor->treeView()->setFocus();
    pressSave();
    const QByteArray written = readFile(folder + "/new.asn1");
    ASSERT_NE(written, QByteArray("<missing>"))
        << diagnostics().join('\n').toStdString() << askedTexts().join('\n').toStdString()
        << window->action(Save)->isEnabled();
    EXPECT_FALSE(written.contains("vyrUnknownExt")) << written.toStdString();
    // The editor's value and the one read back encode alike (the initial time has no "Z",
    // which DER would ask for: BER it is).
    EXPECT_EQ(readBack(written, RuleBer).toHex(' '), encodingOf(editor->pduValues().first(), RuleBer).toHex(' '))
        << written.toStdString();
    writeFile(folder + "/new.val", "v Message ::= " + written);
    expectAsncheckReadsBack(folder + "/new.val");

    // Print to Trace of the value reference `message` (sample-values.asn).
    PduTreePane* pane = window->pduPane();
    auto* model = qobject_cast<TreeModel*>(pane->model());
    TreeItem* reference = nullptr;
    for (TreeItem* top : model->rootItem()->children())
        for (TreeItem* child : top->children())
            if (child->text(0) == QStringLiteral("message"))
                reference = child;
    ASSERT_NE(reference, nullptr);
    pane->selectionModel()->select(model->indexOf(reference), QItemSelectionModel::ClearAndSelect);
    window->action(PduTreePrintValue)->trigger();
    auto* trace = qobject_cast<QPlainTextEdit*>(window->traceStack()->currentWidget());
    ASSERT_NE(trace, nullptr);
    const QString text = trace->toPlainText();
    const int at = text.indexOf("message Message ::= ");
    ASSERT_GE(at, 0) << text.toStdString();
    const QString printed = text.mid(at);
    EXPECT_FALSE(printed.contains("vyrUnknownExt")) << printed.toStdString();
    writeFile(folder + "/printed.val", printed.toLocal8Bit());
    expectAsncheckReadsBack(folder + "/printed.val");
}

// A new encoding (from BER) closed with Yes to saving and given a name: the project holds one
// entry for the file written, which opens, and a click on every item of the tree ends nothing.
// The file gone, its entry opens with a message instead.
TEST_F(EncodingSaveWindowTest, SaveAsOfANewEncodingLeavesOneEntryForTheFileItWrote) {
    openProject({"-ber"});
    const int before = project->encodingFiles().size();
    whenShown<AddEncodingFileDialog>([](AddEncodingFileDialog* dialog) {
        auto* pdus = dialog->findChild<QComboBox*>("pduNameComboBox");
        pdus->setCurrentIndex(pdus->findText("Message", Qt::MatchEndsWith));
        dialog->findChild<QComboBox*>("encodingRuleComboBox")->setCurrentText("BER");
        dialog->findChild<QRadioButton*>("fromClipBoardRadioButton")->setChecked(true);
        dialog->findChild<QLineEdit*>("clipboardContentsLineEdit")
            ->setText("302ca01781012a820f32303236313231373132303030305a830102a111a10f8004542d3031810380ff2b820200c0");
        dialog->onCheck();
        EXPECT_EQ(dialog->checkState(), 1);
        dialog->findChild<QComboBox*>("openInComboBox")->setCurrentText("Value Editor");
        dialog->onCreate();
        if (dialog->isVisible())
            dialog->reject();
    });
    window->action(NewEncoding)->trigger();
    auto* editor = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(editor, nullptr) << diagnostics().join('\n').toStdString();
    ASSERT_EQ(project->encodingFiles().size(), before + 1);
    const QString created = editor->document()->fileName();

    // Close the tab, Yes to saving, a new name.
    DocumentDialogs::install(nullptr);
    PromptService::queueAnswer("Yes");
    PromptService::queueAnswer(folder + "/kept.ber");
    window->action(Close)->trigger();
    QCoreApplication::processEvents();
    // The message typed in, in its definite lengths.
    const QByteArray keptBytes = readFile(folder + "/kept.ber");
    EXPECT_TRUE(isSampleMessage(keptBytes, QByteArray(), 0x2A, hex("00 C0"))) << keptBytes.toHex(' ').toStdString();
    QStringList names;
    for (Document* doc : project->encodingFiles())
        names << doc->fileName();
    EXPECT_EQ(names, QStringList({"sample-message.ber", "kept.ber"})) << created.toStdString();

    // The tree shows them, and nothing else under Encoding Files.
    TreeItem* projectItem = treeModel()->rootItem()->child(0);
    ASSERT_NE(projectItem, nullptr);
    QStringList shown;
    std::function<void(TreeItem*)> walk = [&](TreeItem* item) {
        for (TreeItem* child : item->children()) {
            shown << child->text(0);
            walk(child);
        }
    };
    walk(projectItem);
    QStringList encodings = shown.filter(QRegularExpression("\\.ber$"));
    encodings.sort();
    EXPECT_EQ(encodings, QStringList({"kept.ber", "sample-message.ber"})) << shown.join(", ").toStdString();
    // A click on each item, and a double click on the new one, as the user goes through the tree.
    ProjectPane* pane = window->projectPane();
    pane->expandAll();
    QCoreApplication::processEvents();
    std::function<void(TreeItem*)> click = [&](TreeItem* item) {
        for (TreeItem* child : item->children()) {
            const QRect rect = pane->visualRect(treeModel()->indexOf(child, 0));
            if (rect.isValid())
                QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            click(child);
        }
    };
    click(treeModel()->rootItem());
    Document* kept = project->encodingFiles().value(1);
    ASSERT_NE(kept, nullptr);
    runOnItem(kept, EditFileInValueEditor);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    auto* reopened = qobject_cast<ValueEditor*>(window->currentEditor());
    ASSERT_NE(reopened, nullptr) << diagnostics().join('\n').toStdString();
    EXPECT_EQ(reopened->document(), kept);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "project_tree_after_save_as_of_a_new_encoding", &error))
        << error.toStdString();

    // The file removed behind the program's back: its entry says so when it is opened.
    window->closeEditor(reopened);
    ASSERT_TRUE(QFile::remove(folder + "/kept.ber"));
    PromptService::clear();
    runOnItem(kept, EditFileInValueEditor);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->editors().value(kept), nullptr);
    EXPECT_TRUE(posted("Failed to decode 'kept.ber' file: Failed to open the 'kept.ber' file:"))
        << diagnostics().join('\n').toStdString();
    TreeItem* keptItem = treeModel()->findDocumentItem(kept);
    ASSERT_NE(keptItem, nullptr);
    EXPECT_TRUE(keptItem->toolTip().startsWith(folder + "/kept.ber (not found)\n")) << keptItem->toolTip().toStdString();
}

// With constraint checking switched off in the project, a conversion whose encode fails is a
// failure like any other: nothing is written and nothing is reported as saved.
TEST_F(EncodingSaveWindowTest, AFailedEncodeWithoutConstraintCheckingIsNoSave) {
    openProject({"-ber", "NOCONSTRAIN"});
    ASSERT_NE(project->settingFlags(10) & 0x800, 0);
    RuleSaveAs dialogs;
    dialogs.rule = RulePer;  // not selected in this project: the encode cannot run
    DocumentDialogs::install(&dialogs);
    PromptService::queueAnswer(folder + "/message.per");
    EXPECT_EQ(window->saveDocumentAs(message()), nullptr);
    EXPECT_FALSE(QFile::exists(folder + "/message.per"));
    EXPECT_FALSE(posted("The 'message.per' file has been saved")) << diagnostics().join('\n').toStdString();
    EXPECT_TRUE(posted("The '" + folder + "/message.per' file has not been saved."))
        << diagnostics().join('\n').toStdString();
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_TRUE(PromptService::asked()[1].details.startsWith("Failed to encode ASN.1 values to the file 'message.per'."))
        << PromptService::asked()[1].details.toStdString();
}

}  // namespace

// The hex editor over small binary files: its cells and rows, the info panel's texts, typing,
// undo and save, Go to Offset, search and the clipboard; its encoding-viewer form over messages
// of the bridge's values.asn fixture decoded with their field positions (bytes worked out from
// X.690 and X.691).
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <memory>

#include "ide/app/find_request_data.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/tests/values_fixture.h"
#include "ide/editors/hex_editor.h"
#include "ide/app/environment_tables.h"
#include "ide/editors/view_factory.h"
#include "ide/project/document.h"
#include "runtime/core/positions.h"

namespace {

// Rec { a 1, c "x" } in BER: 30 06, a [0] 80 01 01, c [2] 82 01 78 (X.690 8.1, 8.3, 8.23).
const QByteArray recBer = QByteArray::fromHex("3006800101820178");

QString writeFixture(const QString& name, const QByteArray& bytes) {
    const QString path = quilletTest::testFolder() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readBack(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HexEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
    }
};

TEST_F(HexEditorTest, CharacterCellsAndRows) {
    struct Case {
        int byte;
        const char* cell;
    };
    const Case cases[] = {{32, " "}, {126, "~"}, {0, "."}, {31, "."}, {127, "."}, {128, "."}, {255, "."}, {65, "A"}};
    for (const Case& c : cases) {
        EXPECT_EQ(HexEditor::characterCell(quint8(c.byte)), QString(c.cell)) << c.byte;
        EXPECT_EQ(environmentTables::hexCharacterCells().at(c.byte), QString(c.cell)) << c.byte;
    }
    EXPECT_EQ(HexEditor::hexCell(0xAB), QString("AB"));
    EXPECT_EQ(HexEditor::hexCell(0x05), QString("05"));

    HexEditor editor;
    QByteArray bytes(17, 'a');
    bytes[0] = char(32);
    bytes[1] = char(126);
    bytes[2] = char(0);
    bytes[3] = char(127);
    bytes[4] = char(128);
    editor.setBytes(bytes);
    EXPECT_EQ(editor.rowCount(), 2);
    EXPECT_EQ(editor.rowText(0), QString("00000000  20 7E 00 7F 80 61 61 61 61 61 61 61 61 61 61 61   ~...aaaaaaaaaaa"));
    EXPECT_EQ(editor.rowText(1), QString("00000010  61") + QString(45, ' ') + "  a");
}

TEST_F(HexEditorTest, InfoPanelPlace) {
    HexEditor editor;
    editor.setBytes(QByteArray(300, '\0'));
    editor.setCursorOffset(255);
    EXPECT_EQ(editor.offsetText(), QString("Offset: 0x000000FF"));
    EXPECT_EQ(editor.lengthText(), QString("Length:  0"));
    editor.select(16, 3);
    EXPECT_EQ(editor.offsetText(), QString("Offset: 0x00000010"));
    EXPECT_EQ(editor.lengthText(), QString("Length:  3"));
    editor.select(0, 123);
    EXPECT_EQ(editor.lengthText(), QString("Length: 123"));
    // A selection made backwards starts at its lower end.
    editor.setCursorOffset(40);
    editor.setCursorOffset(30, true);
    EXPECT_EQ(editor.selectionStart(), 30);
    EXPECT_EQ(editor.selectionLength(), 10);
    editor.setCursorOffset(1000);  // clamped to the end
    EXPECT_EQ(editor.cursorOffset(), 300);
}

TEST_F(HexEditorTest, BerFileOpensTypesUndoesAndSaves) {
    const QString path = writeFixture("rec.ber", recBer);
    Document document(nullptr, path, 1, 0);
    ViewFactory factory;
    std::unique_ptr<DocumentView> view(factory.createView(&document, DocumentView::HexKind));
    auto* editor = dynamic_cast<HexEditor*>(view.get());
    ASSERT_NE(editor, nullptr);
    editor->load(&document);
    EXPECT_EQ(editor->bytes(), recBer);
    EXPECT_FALSE(editor->isModified());
    QSignalSpy changed(editor, &DocumentView::changed);

    // Two digits overwrite the first byte, high half first; the cursor then moves on.
    editor->setCursorOffset(0);
    QTest::keyClicks(editor, "7");
    EXPECT_EQ(quint8(editor->bytes().at(0)), 0x70);
    EXPECT_TRUE(editor->isAtLowNibble());
    EXPECT_EQ(editor->cursorOffset(), 0);
    QTest::keyClicks(editor, "a");
    EXPECT_EQ(quint8(editor->bytes().at(0)), 0x7A);
    EXPECT_EQ(editor->cursorOffset(), 1);
    EXPECT_TRUE(editor->isModified());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.first().at(0).toBool(), true);  // the tab gets its mark
    QTest::keyClicks(editor, "g");                    // not a hex digit: nothing changes
    EXPECT_EQ(editor->bytes().mid(0, 2), QByteArray::fromHex("7A06"));

    editor->undo();
    editor->undo();
    EXPECT_EQ(editor->bytes(), recBer);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(changed.last().at(0).toBool(), false);
    editor->redo();
    EXPECT_EQ(quint8(editor->bytes().at(0)), 0x70);

    // In the character column a character overwrites the byte.
    editor->setInCharacterColumn(true);
    editor->setCursorOffset(7);
    QTest::keyClicks(editor, "y");
    EXPECT_EQ(editor->bytes().at(7), 'y');
    QString error;
    ASSERT_TRUE(editor->save(error)) << error.toStdString();
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(readBack(path), QByteArray::fromHex("7006800101820179"));

    // Delete removes the byte at the cursor; Undo brings it back.
    editor->setCursorOffset(2);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->bytes(), QByteArray::fromHex("70060101820179"));
    editor->undo();
    EXPECT_EQ(editor->bytes(), QByteArray::fromHex("7006800101820179"));
}

TEST_F(HexEditorTest, ReadOnlyDocumentRefusesTyping) {
    const QString path = writeFixture("generated.ber", recBer);
    Document document(nullptr, path, 1, 2);  // a generated file
    HexEditor editor;
    editor.load(&document);
    ASSERT_TRUE(editor.isReadOnly());
    QTest::keyClicks(&editor, "ff");
    EXPECT_EQ(editor.bytes(), recBer);
    EXPECT_FALSE(editor.isModified());
}

TEST_F(HexEditorTest, GoToOffsetTakesDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        bool ok;
        int offset;
    };
    const Case cases[] = {{"255", true, 255}, {"0xFF", true, 255}, {"0X1f", true, 31},  {" 16 ", true, 16},
                          {"0", true, 0},     {"-1", false, 0},    {"0x", false, 0},    {"12a", false, 0},
                          {"ff", false, 0},   {"", false, 0},      {"0x-1", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int offset = -7;
        EXPECT_EQ(HexEditor::parseOffset(c.text, &offset), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(offset, c.offset) << c.text;
        }
    }
    HexEditor editor;
    editor.setBytes(QByteArray(64, 'x'));
    PromptService::queueAnswer("0x10");
    editor.showGoToOffsetDialog();
    EXPECT_EQ(editor.cursorOffset(), 16);
    ASSERT_FALSE(PromptService::asked().isEmpty());
    EXPECT_EQ(PromptService::asked().last().kind, PromptRecord::Text);
    EXPECT_EQ(PromptService::asked().last().title, QString("Go to Offset"));
    PromptService::queueAnswer("40");
    editor.showGoToOffsetDialog();
    EXPECT_EQ(editor.cursorOffset(), 40);
    PromptService::queueAnswer("nowhere");
    editor.showGoToOffsetDialog();
    EXPECT_EQ(editor.cursorOffset(), 40);
    EXPECT_EQ(PromptService::asked().last().kind, PromptRecord::Warning);
}

TEST_F(HexEditorTest, FindAndClipboard) {
    HexEditor editor;
    editor.setBytes(recBer);
    FindRequestData request;
    request.findText = "01 78";  // hexadecimal bytes
    ASSERT_TRUE(editor.find(&request));
    EXPECT_EQ(editor.selectionStart(), 6);
    EXPECT_EQ(editor.selectionLength(), 2);
    request.findText = "X";  // characters, case ignored
    ASSERT_TRUE(editor.find(&request));
    EXPECT_EQ(editor.selectionStart(), 7);
    request.caseSensitive = true;
    EXPECT_FALSE(editor.find(&request));
    request.findText = "01";  // upwards from byte 7, then from byte 3 wrapping to the last
    request.searchUp = true;
    ASSERT_TRUE(editor.find(&request));
    EXPECT_EQ(editor.selectionStart(), 6);
    ASSERT_TRUE(editor.find(&request));
    EXPECT_EQ(editor.selectionStart(), 4);

    editor.select(2, 3);
    ASSERT_TRUE(editor.canCopy());
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("80 01 01"));
    editor.cut();
    EXPECT_EQ(editor.bytes(), QByteArray::fromHex("3006820178"));
    editor.setCursorOffset(0);
    editor.paste();
    EXPECT_EQ(editor.bytes(), QByteArray::fromHex("8001013006820178"));
    QApplication::clipboard()->setText("0a 0B");
    editor.setCursorOffset(8);
    editor.paste();
    EXPECT_EQ(editor.bytes().right(2), QByteArray::fromHex("0A0B"));
    editor.selectAll();
    EXPECT_EQ(editor.selectionLength(), 10);
}

TEST_F(HexEditorTest, DetailsTextCutBelowTheLimitEndsWithTheNote) {
    QString listing;
    for (int i = 0; i < 100; ++i)
        listing += QString("line %1\n").arg(i, 3, 10, QLatin1Char('0'));
    const QString whole = HexEditor::detailsHtml(listing, listing.size());
    EXPECT_FALSE(whole.contains("truncated"));
    EXPECT_TRUE(whole.contains("line 099"));
    const QString cut = HexEditor::detailsHtml(listing, 100);  // 9 characters a line: 11 whole lines
    EXPECT_TRUE(cut.contains("line 010"));
    EXPECT_FALSE(cut.contains("line 011"));
    EXPECT_TRUE(cut.endsWith("<br>" + environmentTables::perDetailsTruncationNote().join("<br>"))) << cut.toStdString();
    EXPECT_EQ(environmentTables::perDetailsTruncationNote().size(), 3);
    EXPECT_GT(HexEditor::DetailsTextLimit, 100000);
}

class EncodingViewerTest : public bridgeTest::ValuesFixture {
protected:
    std::unique_ptr<Asn1Encoding> message(const char* pduName, int rule, const QByteArray& bytes,
                                          std::unique_ptr<ValueNode>& root) {
        EXPECT_EQ(vyrSetEncodingRules(world(), EncodingRules::runtimeId(rule)), 0);
        int32_t number = pdu(pduName);
        VyrBuf input{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        void* value = nullptr;
        VyrPositionRecord* positions = nullptr;
        EXPECT_EQ(vyrDecodeWithPositions(world(), &number, &input, &value, &positions), 0) << vyrGetErrorMsg(world());
        root = std::make_unique<ValueNode>(type(pduName), value);
        return std::make_unique<Asn1Encoding>(&session(), rule, input, root.get(), positions, 0);
    }
};

TEST_F(EncodingViewerTest, TlvPaneAndComponentBytesInTheirColours) {
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("Rec", RuleBer, recBer, root);
    HexEditor viewer(nullptr, true);
    EXPECT_TRUE(viewer.isEncodingViewer());
    viewer.setTlvPaneShown(true);
    viewer.setDetailsPaneShown(false);
    viewer.showDetails(record.get(), &project, RuleBer);
    EXPECT_EQ(viewer.bytes(), recBer);
    EXPECT_TRUE(viewer.isReadOnly());
    EXPECT_TRUE(viewer.isTlvPaneShown());
    EXPECT_FALSE(viewer.isDetailsPaneShown());
    EXPECT_EQ(viewer.tlvText(), QString("\n30 06\n  80 01 01\n  82 01 78"));
    EXPECT_FALSE(viewer.isPerDetailsMode(RulePer));

    QSignalSpy selection(&viewer, &DocumentView::documentSelectionChanged);
    ValueNode* c = root->children()[2];
    viewer.selectValueBytes(c);
    EXPECT_EQ(viewer.selectionStart(), 5);
    EXPECT_EQ(viewer.selectionLength(), 3);
    EXPECT_FALSE(selection.isEmpty());
    // Tag 82, length 01 and contents 78 each in the colour of its style.
    ASSERT_EQ(viewer.highlights().size(), 3);
    const int styles[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(viewer.highlights()[i].start, 5 + i) << i;
        EXPECT_EQ(viewer.highlights()[i].end, 6 + i) << i;
        EXPECT_EQ(viewer.highlights()[i].style, styles[i]) << i;
    }
    EXPECT_NE(HexEditor::styleColor(1), HexEditor::styleColor(2));
    EXPECT_NE(HexEditor::styleColor(2), HexEditor::styleColor(3));
    // By row path: the PDU row, then component a.
    viewer.selectFieldByPath(LevelPath(QVector<int>{0, 0}), false);
    EXPECT_EQ(viewer.selectionStart(), 2);
    EXPECT_EQ(viewer.selectionLength(), 3);
    viewer.selectFieldByPath(LevelPath(QVector<int>{0, 1}), true);  // b is absent
    EXPECT_EQ(viewer.selectionLength(), 0);
    EXPECT_TRUE(viewer.highlights().isEmpty());
    viewer.selectValueBytes(c);

    viewer.resize(900, 420);
    viewer.show();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&viewer, "hex-editor-tlv", &error)) << error.toStdString();

    // A double click on a byte names the field there; the details pane switched on says so.
    QSignalSpy clicked(&viewer, &HexEditor::encodingDoubleclicked);
    auto* area = viewer.findChild<QAbstractScrollArea*>("HexView");
    ASSERT_NE(area, nullptr);
    const QFontMetrics metrics(area->font());
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint((10 + 6 * 3) * metrics.horizontalAdvance('0') + 2, metrics.height() / 2));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(1).toInt(), 6);
    EXPECT_EQ(clicked.first().at(3).toString(), record->annotationFor(c)->key());
    QSignalSpy perMode(&viewer, &HexEditor::printPerModeChanged);
    viewer.setDetailsPaneShown(true);
    ASSERT_EQ(perMode.size(), 1);
    EXPECT_TRUE(perMode.first().at(0).toBool());
    EXPECT_EQ(viewer.detailsText(), QString("30 06\n  80 01 01\n  82 01 78"));  // the listing as shown
    EXPECT_FALSE(viewer.isPerDetailsMode(RuleBer));
    EXPECT_TRUE(viewer.isPerDetailsMode(RulePer));
}

TEST_F(EncodingViewerTest, PerMessageHasNoTlvPaneAndItsFieldListing) {
    // Opts { a 1, c 2 } in aligned PER (X.691 18.2, 12.2): preamble 101, padding, 01, 02.
    std::unique_ptr<ValueNode> root;
    std::unique_ptr<Asn1Encoding> record = message("Opts", RulePer, QByteArray::fromHex("A00102"), root);
    HexEditor viewer(nullptr, true);
    viewer.setTlvPaneShown(true);
    viewer.setDetailsPaneShown(true);
    viewer.showDetails(record.get(), &project, RulePer);
    EXPECT_FALSE(viewer.isTlvPaneShown());
    EXPECT_TRUE(viewer.isDetailsPaneShown());
    EXPECT_TRUE(viewer.isPerDetailsMode(RulePer));
    const QString listing = record->perDetailsText();
    ASSERT_FALSE(listing.isEmpty());
    EXPECT_EQ(viewer.detailsText().trimmed(), listing.trimmed());
    // Over the limit the listing is cut and the note closes it.
    const QString cut = HexEditor::detailsHtml(listing, listing.size() / 2);
    EXPECT_TRUE(cut.endsWith("<br>" + environmentTables::perDetailsTruncationNote().join("<br>")));
    QTextEdit shown;
    shown.setHtml(cut);
    const QStringList lines = shown.toPlainText().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({"The encoding in the PER Details format is very large and has been truncated.",
                           "To see the whole encoding in such format use Print to Trace operation in ",
                           "Projects Window for *.per/*.uper file."}));
    // The rule box reports the user's choice.
    QSignalSpy rule(&viewer, &HexEditor::encodingRuleChanged);
    auto* box = viewer.findChild<QComboBox*>("EncodingRule");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), EncodingRules::name(RulePer));
    box->activated(box->findData(int(RuleUper)));
    ASSERT_EQ(rule.size(), 1);
    EXPECT_EQ(rule.first().at(0).value<EncodingRule>(), RuleUper);
    viewer.showDetails(nullptr, &project, RuleBer);
    EXPECT_TRUE(viewer.bytes().isEmpty());
    EXPECT_TRUE(viewer.detailsText().isEmpty());
}

}  // namespace

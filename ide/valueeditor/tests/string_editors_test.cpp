// The cell editor of bit strings, octet strings and ANY values, alone and in the value editor
// over the fixtures of testdata/ide/valueeditor_strings (strings.asn, BER):
//   Oct ::= OCTET STRING                  oct.ber  04 01 00   ('00'H, X.690 8.7: one octet)
//   Bits ::= BIT STRING { b0(0), b9(9) }  bits.ber 03 01 00   (''B, X.690 8.6.2.3: no bits, 0 unused)
//   Holder ::= SEQUENCE { any ANY }       holder.ber 30 03 04 01 AB
//   Name ::= IA5String                    name.ber   16 03 61 62 63  ("abc", X.690 8.23)
// Committed through the dialog, 'A8'H is 04 01 A8; bit 9 alone is the ten bits 0000000001,
// two octets 00 40 with 6 unused bits: 03 03 06 00 40 (X.690 8.6.2).
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "ide/app/checkable_combo_box.h"
#include "ide/valueeditor/string_cell_editors.h"
#include "ide/valueeditor/tests/cell_editor_fixture.h"
#include "ide/valueeditor/time_cell_editors.h"
#include "ide/valueeditor/value_editor_undo_command.h"

namespace {

using namespace cellEditorTest;

class StringEditorTest : public ApplicationTest {
protected:
    static QString shown(StringExternalEditor& editor) { return editor.externalEditor()->textEdit()->toPlainText(); }
    static QString inlineText(StringExternalEditor& editor) { return editor.lineEdit()->text(); }
};

class StringCellTest : public ValueCellTest {};

TEST_F(StringEditorTest, ConversionTables) {
    struct Case {
        const char* hex;
        const char* bits;
    } cases[] = {
        {"", ""},
        {"A", "1010"},
        {"0123456789ABCDEF",
         "0000000100100011010001010110011110001001101010111100110111101111"},
        {"A8", "10101000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexToBits(QString::fromLatin1(c.hex)), QString::fromLatin1(c.bits)) << c.hex;
        EXPECT_EQ(bitsToHex(QString::fromLatin1(c.bits)), QString::fromLatin1(c.hex)) << c.bits;
    }
    // Lower-case digits read as upper case; anything else gives nothing.
    EXPECT_EQ(hexToBits(QStringLiteral("ab")), QStringLiteral("10101011"));
    EXPECT_EQ(hexToBits(QStringLiteral("x-1 G")), QStringLiteral("0001"));
    // A group holding other characters than bits gives no digit.
    EXPECT_EQ(bitsToHex(QStringLiteral("1111x0101010")), QStringLiteral("FA"));
    EXPECT_EQ(groupedText(QStringLiteral("0A1B2"), 2), QStringLiteral("0A 1B 2"));
    EXPECT_EQ(groupedText(QStringLiteral("0000000001"), 4), QStringLiteral("0000 0000 01"));
    EXPECT_EQ(groupedText(QStringLiteral("0000"), 4), QStringLiteral("0000"));
}

TEST_F(StringEditorTest, SwitchingBetweenHexadecimalAndBits) {
    StringExternalEditor editor(1, nullptr);
    StringEdit* edit = editor.externalEditor();
    EXPECT_TRUE(edit->hstringButton()->isChecked());
    EXPECT_EQ(edit->namedBitsComboBox(), nullptr);
    // Empty stays empty both ways.
    edit->bstringButton()->click();
    EXPECT_EQ(shown(editor), QString());
    edit->hstringButton()->click();
    EXPECT_EQ(shown(editor), QString());

    editor.setValue(QStringLiteral("'A'H"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("A"));
    edit->bstringButton()->click();
    EXPECT_EQ(shown(editor), QStringLiteral("1010"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("'1010'B"));
    EXPECT_EQ(editor.kind(), 2);

    editor.setValue(QStringLiteral("'10101'B"));
    EXPECT_EQ(shown(editor), QStringLiteral("1010 1"));
    edit->hstringButton()->click();
    EXPECT_EQ(shown(editor), QStringLiteral("A8"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("A8"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("'A8'H"));

    // Grouped in the dialog, without spaces in the cell.
    editor.setValue(QStringLiteral("'0A1B2'H"));
    EXPECT_EQ(shown(editor), QStringLiteral("0A 1B 2"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("0A1B2"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("'0A1B2'H"));
    // Typed in the dialog's grouped form, the cell gets the digits alone.
    edit->textEdit()->setPlainText(QStringLiteral("01 02 03"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("010203"));

    // Lower-case digits pasted into the cell survive a switch to bits.
    editor.lineEdit()->setText(QStringLiteral("ab"));
    edit->bstringButton()->click();
    EXPECT_EQ(inlineText(editor), QStringLiteral("10101011"));
    EXPECT_EQ(shown(editor), QStringLiteral("1010 1011"));
}

TEST_F(StringEditorTest, ValueSetterAndGetterByKind) {
    struct Case {
        int kind;
        const char* value;   // given to the setter
        const char* inside;  // the inline text
        const char* result;  // the getter
    } cases[] = {
        {1, "'0A'H", "0A", "'0A'H"},
        {1, "0A", "0A", "'0A'H"},  // no apostrophes: shown unchanged
        {2, "'101'B", "101", "'101'B"},
        {2, "'101'H", "'101'H", "''101'H'B"},
        {3, "OCTET STRING : '0401AB'H", "0401AB", "OCTET STRING : '0401AB'H"},
        {4, "\"x y\"", "x y", "x y"},
        {4, "3 bytes", "3 bytes", "3 bytes"},
        {0, "\"abc\"", "abc", "\"abc\""},
    };
    for (const Case& c : cases) {
        StringExternalEditor editor(c.kind, nullptr);
        editor.setValue(QString::fromLatin1(c.value));
        EXPECT_EQ(inlineText(editor), QString::fromLatin1(c.inside)) << c.kind << " " << c.value;
        EXPECT_EQ(editor.value().toString(), QString::fromLatin1(c.result)) << c.kind << " " << c.value;
    }
    // Kinds 0 and 4 have no radio buttons and take any character.
    for (int kind : {0, 4}) {
        StringExternalEditor editor(kind, nullptr);
        EXPECT_TRUE(editor.externalEditor()->radioGroup()->isHidden()) << kind;
        QTest::keyClicks(editor.lineEdit(), QStringLiteral("x- Z"));
        EXPECT_EQ(inlineText(editor), QStringLiteral("x- Z")) << kind;
        EXPECT_EQ(shown(editor), QStringLiteral("x- Z")) << kind;
    }
    // An ANY value keeps its own notation until the user switches the entry.
    StringExternalEditor any(3, nullptr);
    any.setValue(QStringLiteral("OCTET STRING : '0401AB'H"));
    EXPECT_EQ(shown(any), QStringLiteral("0401AB"));
    EXPECT_FALSE(any.externalEditor()->radioGroup()->isHidden());
    EXPECT_EQ(any.value().toString(), QStringLiteral("OCTET STRING : '0401AB'H"));
    any.externalEditor()->bstringButton()->click();
    EXPECT_EQ(any.value().toString(), QStringLiteral("'000001000000000110101011'B"));
    any.externalEditor()->hstringButton()->click();
    EXPECT_EQ(any.value().toString(), QStringLiteral("'0401AB'H"));
    // The help page follows the kind.
    EXPECT_EQ(any.property("HelpUrl").toString(), QStringLiteral("ValueEntries.html#Hex_or_Bit_String_Editor"));
    StringExternalEditor named(2, nullptr, {{QStringLiteral("b0"), 0}});
    EXPECT_EQ(named.property("HelpUrl").toString(),
              QStringLiteral("ValueEntries.html#Hex_or_Bit_String_with_NamedBits_Editor"));
    EXPECT_TRUE(named.dialog()->buttonBox()->button(QDialogButtonBox::Help) != nullptr);
    EXPECT_FALSE(StringExternalEditor(4, nullptr).property("HelpUrl").isValid());
}

TEST_F(StringEditorTest, KeysAcceptedByEntry) {
    StringExternalEditor editor(1, nullptr);
    QTextEdit* text = editor.externalEditor()->textEdit();
    // Hexadecimal entry: b is typed as B; x, a space and a minus sign are not typed.
    QTest::keyClicks(text, QStringLiteral("0b"));
    QTest::keyClicks(text, QStringLiteral("x -"));
    QTest::keyClicks(text, QStringLiteral("fC"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("0BFC"));
    // The cell's own line edit is filtered the same way.
    editor.lineEdit()->clear();
    QTest::keyClicks(editor.lineEdit(), QStringLiteral("a-x1"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("A1"));
    // Backspace and the arrow keys always work.
    QTest::keyClick(editor.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(inlineText(editor), QStringLiteral("A"));
    QTest::keyClick(editor.lineEdit(), Qt::Key_Left);
    QTest::keyClicks(editor.lineEdit(), QStringLiteral("e"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("EA"));
    QTest::keyClick(editor.lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(inlineText(editor), QStringLiteral("E"));

    // Bit entry: only 0 and 1.
    StringExternalEditor bits(2, nullptr);
    QTest::keyClicks(bits.externalEditor()->textEdit(), QStringLiteral("1a0 2-1"));
    EXPECT_EQ(inlineText(bits), QStringLiteral("101"));
    EXPECT_EQ(shown(bits), QStringLiteral("101"));
    QTest::keyClicks(bits.lineEdit(), QStringLiteral("B11"));
    EXPECT_EQ(inlineText(bits), QStringLiteral("10111"));
    EXPECT_EQ(shown(bits), QStringLiteral("1011 1"));
}

TEST_F(StringEditorTest, NamedBitsFollowTheTextAndSetIt) {
    const QList<NamedBit> named = {{QStringLiteral("b0"), 0}, {QStringLiteral("b9"), 9}};
    StringExternalEditor editor(2, nullptr, named);
    CheckableComboBox* combo = editor.externalEditor()->namedBitsComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("b0 (0)"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("b9 (9)"));
    EXPECT_EQ(combo->itemData(1).toLongLong(), 9);
    EXPECT_EQ(combo->lineEdit()->text(), QString());

    // Bit 9 of an empty BIT STRING: ten bits, grouped by four.
    combo->toggleCheckState(1);
    EXPECT_EQ(shown(editor), QStringLiteral("0000 0000 01"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("0000000001"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("'0000000001'B"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("b9 (9)"));
    // Cleared again, the bit is 0 and the text keeps its length.
    combo->toggleCheckState(1);
    EXPECT_EQ(inlineText(editor), QStringLiteral("0000000000"));

    // The ticks follow a typed text, in the cell or in the dialog.
    editor.lineEdit()->setText(QStringLiteral("1000000001"));
    EXPECT_EQ(combo->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(combo->itemData(1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("b0 (0),b9 (9)"));
    editor.externalEditor()->textEdit()->setPlainText(QStringLiteral("0"));
    EXPECT_EQ(combo->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(combo->itemData(1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // In hexadecimal entry: AB is 10101011; bit 9 makes 1010101101, made up to 101010110100.
    editor.externalEditor()->hstringButton()->click();
    editor.lineEdit()->setText(QStringLiteral("AB"));
    EXPECT_EQ(combo->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    combo->toggleCheckState(1);
    EXPECT_EQ(shown(editor), QStringLiteral("AB 4"));
    EXPECT_EQ(inlineText(editor), QStringLiteral("AB4"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("'AB4'H"));
    // Pasted lower-case digits count for the ticks as well.
    editor.lineEdit()->setText(QStringLiteral("00c0"));
    EXPECT_EQ(combo->itemData(1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(combo->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // A named bit beyond any text the editor can hold is not applied.
    StringExternalEditor huge(2, nullptr, {{QStringLiteral("far"), qint64(1) << 40}});
    huge.externalEditor()->namedBitsComboBox()->toggleCheckState(0);
    EXPECT_EQ(inlineText(huge), QString());
    EXPECT_EQ(huge.externalEditor()->namedBitsComboBox()->itemData(0, Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));
}

TEST_F(StringEditorTest, DialogOpensBelowTheCellAndCloses) {
    QWidget host;
    host.resize(400, 200);
    auto* editor = new StringExternalEditor(1, &host);
    editor->setGeometry(10, 10, 300, 22);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ExternalCellEditorDialog* dialog = editor->dialog();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("ExternalCellEditorDialog"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->externalEditor(), editor->externalEditor());
    EXPECT_EQ(editor->externalButton()->text(), QStringLiteral("..."));
    EXPECT_EQ(editor->externalButton()->width(), 18);
    EXPECT_TRUE(dialog->isHidden());
    QTest::mouseClick(editor->externalButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->pos(), editor->mapToGlobal(QPoint(0, editor->height() + 1)));
    // The cell stays editable while the dialog is open, and the dialog follows it.
    editor->lineEdit()->setText(QStringLiteral("0102"));
    EXPECT_EQ(shown(*editor), QStringLiteral("01 02"));
    // A second click closes it.
    QTest::mouseClick(editor->externalButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(inlineText(*editor), QStringLiteral("0102"));
}

TEST_F(StringEditorTest, CharacterStringsAreEditedWithoutTheirQuotes) {
    struct Case {
        const char* value;
        const char* inside;
        const char* result;
    } cases[] = {
        {"\"abc\"", "abc", "\"abc\""},
        {"\"\"", "", "\"\""},
        {"\"say \"\"hi\"\"\"", "say \"\"hi\"\"", "\"say \"\"hi\"\"\""},
        // Another notation of the value is edited as it stands.
        {"{ \"ab\", { 0, 0, 0, 10 } }", "{ \"ab\", { 0, 0, 0, 10 } }", "{ \"ab\", { 0, 0, 0, 10 } }"},
    };
    for (const Case& c : cases) {
        SimpleExternalEditor editor(0, nullptr);
        editor.setValue(QString::fromLatin1(c.value));
        EXPECT_EQ(editor.lineEdit()->text(), QString::fromLatin1(c.inside)) << c.value;
        EXPECT_EQ(editor.value().toString(), QString::fromLatin1(c.result)) << c.value;
    }
}

// ---- in the value editor ----------------------------------------------------------------------

TEST_F(StringCellTest, TheFactoryChoosesByType) {
    struct Case {
        const char* file;
        const char* pdu;
        QVector<int> rows;
        int kind;  // -1: a time editor
    } cases[] = {
        {"oct.ber", "Oct", {0}, 1},
        {"bits.ber", "Bits", {0}, 2},
        {"holder.ber", "Holder", {0, 0}, 3},
        {"gtime.ber", "GTime", {0}, -1},
        {"utime.ber", "UTime", {0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(open(QString::fromLatin1(c.file), QString::fromLatin1(c.pdu)));
        editor->treeView()->expandAll();
        auto* cell = openCell<AbstractCellEditor>(c.rows);
        ASSERT_NE(cell, nullptr);
        if (c.kind < 0) {
            EXPECT_NE(qobject_cast<TimeExternalCellEditor*>(cell), nullptr);
            continue;
        }
        auto* strings = qobject_cast<StringExternalEditor*>(cell);
        ASSERT_NE(strings, nullptr);
        EXPECT_EQ(strings->kind(), c.kind);
        EXPECT_EQ(strings->externalEditor()->namedBitsComboBox() != nullptr, c.kind == 2);
    }
    // The cell shows the value's inside; ANY in its own notation.
    ASSERT_TRUE(open(QStringLiteral("holder.ber"), QStringLiteral("Holder")));
    editor->treeView()->expandAll();
    auto* any = openCell<StringExternalEditor>({0, 0});
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->lineEdit()->text(), QStringLiteral("0401AB"));
    EXPECT_EQ(any->value().toString(), QStringLiteral("OCTET STRING : '0401AB'H"));

    // A character string keeps its editor; typed without quotes, it is committed as "abd".
    ASSERT_TRUE(open(QStringLiteral("name.ber"), QStringLiteral("Name")));
    auto* name = openCell<SimpleExternalEditor>({0});
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->lineEdit()->text(), QStringLiteral("abc"));
    name->lineEdit()->setFocus();
    name->lineEdit()->end(false);
    QTest::keyClick(name->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(name->lineEdit(), QStringLiteral("d"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(saved(), hex("16 03 61 62 64"));
}

TEST_F(StringCellTest, CommitsThroughTheDialogEncodeTheNewValue) {
    // 'A8'H typed into the dialog of an OCTET STRING.
    ASSERT_TRUE(open(QStringLiteral("oct.ber"), QStringLiteral("Oct")));
    EXPECT_EQ(saved(), hex("04 01 00"));
    auto* octets = openCell<StringExternalEditor>({0});
    ASSERT_NE(octets, nullptr);
    EXPECT_EQ(octets->lineEdit()->text(), QStringLiteral("00"));
    QTest::mouseClick(octets->externalButton(), Qt::LeftButton);
    ASSERT_TRUE(octets->dialog()->isVisible());
    QTextEdit* text = octets->externalEditor()->textEdit();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("a8"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("A8"));
    clickOk(octets->dialog()->buttonBox());
    EXPECT_FALSE(editor->treeView()->isEditing());
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(editor->undoStack()->text(0), QStringLiteral("ValueToValueCommand - Value: Oct ('00'H -> 'A8'H)"));
    EXPECT_EQ(saved(), hex("04 01 A8"));

    // Cancel leaves the value alone.
    auto* again = openCell<StringExternalEditor>({0});
    ASSERT_NE(again, nullptr);
    QTest::mouseClick(again->externalButton(), Qt::LeftButton);
    again->externalEditor()->textEdit()->setPlainText(QStringLiteral("FF"));
    QTest::mouseClick(again->dialog()->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(editor->treeView()->isEditing());
    EXPECT_EQ(editor->undoStack()->count(), 1);

    // Named bit 9 ticked in the dialog of an empty BIT STRING { b0(0), b9(9) }.
    ASSERT_TRUE(open(QStringLiteral("bits.ber"), QStringLiteral("Bits")));
    auto* bits = openCell<StringExternalEditor>({0});
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->lineEdit()->text(), QString());
    QTest::mouseClick(bits->externalButton(), Qt::LeftButton);
    ASSERT_TRUE(bits->dialog()->isVisible());
    bits->externalEditor()->namedBitsComboBox()->toggleCheckState(1);
    clickOk(bits->dialog()->buttonBox());
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(saved(), hex("03 03 06 00 40"));
    // Opened again the editor shows the bits with b9 ticked; OK without a change is no change,
    // and b0 ticked as well gives 1000000001, 80 40 with 6 unused bits.
    EXPECT_EQ(editor->model()->data(valueCell({0})).toString(), QStringLiteral("'0000000001'B"));
    bits = openCell<StringExternalEditor>({0});
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->lineEdit()->text(), QStringLiteral("0000000001"));
    CheckableComboBox* combo = bits->externalEditor()->namedBitsComboBox();
    EXPECT_EQ(combo->itemData(1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(bits->externalButton(), Qt::LeftButton);
    clickOk(bits->dialog()->buttonBox());
    EXPECT_EQ(editor->undoStack()->count(), 1);
    bits = openCell<StringExternalEditor>({0});
    ASSERT_NE(bits, nullptr);
    QTest::mouseClick(bits->externalButton(), Qt::LeftButton);
    bits->externalEditor()->namedBitsComboBox()->toggleCheckState(0);
    clickOk(bits->dialog()->buttonBox());
    ASSERT_EQ(editor->undoStack()->count(), 2);
    EXPECT_EQ(saved(), hex("03 03 06 80 40"));
    editor->undo();
    editor->undo();
    EXPECT_EQ(saved(), hex("03 01 00"));
}

}  // namespace

// The cell editor of bit strings, octet strings, ANY values and undecoded messages: the value
// in the cell's line edit and, in the "..." dialog, a `StringEdit` where the user switches
// between bit and hexadecimal entry, sees the digits grouped (fours of bits, pairs of hex
// digits) and ticks the named bits of a BIT STRING type. The line edit and the dialog show the
// same value at all times; the value goes to the tree as ASN.1 value notation.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "ide/valueeditor/external_cell_editor_dialog.h"

class CheckableComboBox;
class QGroupBox;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;

// A named bit of a BIT STRING type: its identifier and its number.
using NamedBit = QPair<QString, qint64>;

// Each hexadecimal digit (0-9, A-F, a-f) of `hex` as four bits, most significant first ("A"
// gives "1010"); other characters give nothing.
QString hexToBits(const QString& hex);
// Each group of four bits from the start of `bits` as one upper-case hexadecimal digit. A group
// that is not made of "0" and "1" gives nothing; the length is expected to be a multiple of 4.
QString bitsToHex(const QString& bits);
// The text with a space before every `group`-th character (groups of `group` characters from
// the start); no space ends the text.
QString groupedText(const QString& text, int group);

// The external editor: bstring/hstring choice, the grouped text, and the named bits.
class StringEdit : public QWidget {
    Q_OBJECT
public:
    explicit StringEdit(QWidget* parent = nullptr);

    // 0 and 4 any text (no radio buttons), 1 and 3 hexadecimal, 2 bits.
    void setMode(const int& mode);
    int mode() const { return mode_; }
    void setNamedBits(const QList<NamedBit>& namedBits);

    QTextEdit* textEdit() const { return textEdit_; }
    QRadioButton* bstringButton() const { return bstring_; }
    QRadioButton* hstringButton() const { return hstring_; }
    QGroupBox* radioGroup() const { return group_; }
    // Null until named bits are given.
    CheckableComboBox* namedBitsComboBox() const { return namedBits_; }

    // Key presses on the text edit and on the inline line edit: only what the mode accepts is
    // typed; a lower-case hexadecimal letter is typed as its upper-case form.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void textChanged();
    void modeChanged(int mode);

public Q_SLOTS:
    void onTextEditValueChanged();
    void onRadioButtonToggled(bool checked);
    void onComboValueChanged(int _state, int _index);

private:
    // The text without spaces as bits: converted from hexadecimal in mode 1.
    QString currentBits() const;

    QRadioButton* bstring_;
    QRadioButton* hstring_;
    QGroupBox* group_;
    QTextEdit* textEdit_;
    CheckableComboBox* namedBits_ = nullptr;
    QVBoxLayout* layout_;
    int mode_ = 1;
};

class StringExternalEditor : public ExternalDialogCellEditor<StringEdit> {
    Q_OBJECT
public:
    StringExternalEditor(const int& kind, QWidget* parent, const QList<NamedBit>& namedBits = {});

    int kind() const { return kind_; }
    QVariant value() const override;
    void setValue(const QVariant& value) override;

    // The captured inside of `text` when it fits the kind's notation; `text` itself otherwise.
    static QString insideOf(int kind, const QString& text);
    // The help page of the kind (with named bits or without).
    static QString helpUrl(int kind, bool namedBits);

public Q_SLOTS:
    void updateInlineEditor();
    void updateExternalEditor(QString _text);
    void onModeChanged(int _mode);

private:
    int kind_;
};

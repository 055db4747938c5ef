// The entry of a position in an encoding file: a number typed in hexadecimal or decimal, a line
// number for text files, or, for writing, "EOF" (the end of the existing file). A plain line
// edit or an editable combo box offering "EOF", followed by the mode selector "HEX" / "DEC"
// (and "Line" while line mode is on). The mode it reports is an option record's `offsetMode`.
#pragma once

#include <cstdint>

#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QString>
#include <QWidget>

class QLineEdit;

// A combo box whose drop-down list is as wide as its widest item text allows.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    // 1.2 times the widest item text.
    static int popupWidth(int widestText) { return int(widestText * 1.2); }
    void showPopup() override;
};

// The decimal offset validator: up to ten digits or "EOF", and never a number that does not fit
// an unsigned 32-bit offset.
class OffsetDecimalValidator : public QRegularExpressionValidator {
    Q_OBJECT
public:
    explicit OffsetDecimalValidator(QObject* parent);
    State validate(QString& input, int& pos) const override;
};

class OffsetLineEdit : public QWidget {
    Q_OBJECT
public:
    explicit OffsetLineEdit(QWidget* parent = nullptr);

    // False: the plain entry; true: the entry that also offers "EOF". Call before anything else.
    void setEofEntry(bool eof);
    void setLineModeEnabled(bool enabled);
    // Shows the value in the mode (0 hexadecimal, 1 decimal, 2 line number) without converting.
    void setValue(uint32_t value, int mode);
    // The current mode into mode; the entry's number into offset when it reads as one.
    void value(uint32_t& offset, int& mode) const;
    QString text() const;
    int mode() const { return mode_; }

    QLineEdit* currentEntry() const { return current_; }
    QLineEdit* plainEntry() const { return lineEdit_; }
    ComboBox* editableEntry() const { return editable_; }
    QComboBox* modeSelector() const { return selector_; }

    // Upper-case hexadecimal digits, an even number of them ("0F", "00").
    static QString hexText(uint32_t value);
    static QString offsetModeName(int mode);
    static bool offsetModeFromName(const QString& name, int& mode);

private slots:
    void onCurrentIndexChangedLeft(int _index);
    void onComboBoxLeftEdited(const QString& text);
    void onEditingFinished();
    void onCurrentIndexChangedRight(int _index);
    void onLineEditEdited(const QString& text);

private:
    void installValidator();
    void connectSelector(bool connect);

    QLineEdit* lineEdit_;
    ComboBox* editable_;
    QComboBox* selector_;
    QLineEdit* current_ = nullptr;
    int mode_ = 0;
    QString lastTypedOffset_;
    QString lastHexText_;
    QString lastDecText_;
    OffsetDecimalValidator* decimalValidator_;
    QRegularExpressionValidator* hexValidator_;
};

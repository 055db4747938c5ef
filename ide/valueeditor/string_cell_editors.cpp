#include "ide/valueeditor/string_cell_editors.h"

#include <array>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegExp>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ide/app/checkable_combo_box.h"
#include "ide/app/main_window_services.h"
#include "ide/bridge/type_node.h"
#include "ide/valueeditor/time_cell_editors.h"
#include "ide/valueeditor/value_tree_node.h"

namespace {

// The four bits of each hexadecimal digit, indexed by the digit's value.
const std::array<const char*, 16> DigitBits = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                                "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};

// The value 0-15 of a hexadecimal digit; -1 for any other character. Lower-case a-f count as
// their upper-case forms, so pasted lower-case digits survive a switch to bits.
int digitValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

// A named bit beyond this many bits is not applied: ticking it would make a text of that many
// characters (a named bit's number can be any 64-bit value).
constexpr qint64 MaxNamedBitLength = 1 << 20;

// The notation patterns of the kinds 0-4 (the inside is captured).
QString patternOf(int kind) {
    switch (kind) {
        case 0:
        case 4:
            return QStringLiteral("^\"(.*)\"$");
        case 1:
            return QStringLiteral("^\\'(.*)\\'H$");
        case 2:
            return QStringLiteral("^\\'(.*)\\'B$");
        case 3:
            return QStringLiteral("^OCTET STRING : \\'(.*)\\'H$");
        default:
            return QString();
    }
}

}  // namespace

QString hexToBits(const QString& hex) {
    QString bits;
    bits.reserve(hex.size() * 4);
    for (QChar c : hex) {
        const int value = digitValue(c);
        if (value >= 0)
            bits += QLatin1String(DigitBits[size_t(value)]);
    }
    return bits;
}

QString bitsToHex(const QString& bits) {
    static const char Digits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(bits.size() / 4 + 1);
    for (int at = 0; at + 4 <= bits.size(); at += 4) {
        int value = 0;
        bool isBits = true;
        for (int i = 0; i < 4 && isBits; ++i) {
            const QChar c = bits.at(at + i);
            isBits = c == QLatin1Char('0') || c == QLatin1Char('1');
            value = value * 2 + (c == QLatin1Char('1') ? 1 : 0);
        }
        if (isBits)
            hex += QLatin1Char(Digits[value]);
    }
    return hex;
}

QString groupedText(const QString& text, int group) {
    if (group <= 0)
        return text;
    QString grouped;
    grouped.reserve(text.size() + text.size() / group);
    for (int i = 0; i < text.size(); ++i) {
        if (i > 0 && i % group == 0)
            grouped += QLatin1Char(' ');
        grouped += text.at(i);
    }
    return grouped;
}

// ---- StringEdit ---------------------------------------------------------------------------------

StringEdit::StringEdit(QWidget* parent) : QWidget(parent) {
    bstring_ = new QRadioButton(QStringLiteral("bstring"));
    bstring_->setObjectName(QStringLiteral("bstring"));
    hstring_ = new QRadioButton(QStringLiteral("hstring"));
    hstring_->setObjectName(QStringLiteral("hstring"));
    group_ = new QGroupBox(this);
    auto* radios = new QHBoxLayout(group_);
    radios->addWidget(bstring_);
    radios->addWidget(hstring_);
    radios->addStretch();
    textEdit_ = new QTextEdit(this);
    textEdit_->setAcceptRichText(false);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(group_);
    layout_->addWidget(textEdit_);
    hstring_->setChecked(true);
    connect(bstring_, &QRadioButton::toggled, this, &StringEdit::onRadioButtonToggled);
    connect(hstring_, &QRadioButton::toggled, this, &StringEdit::onRadioButtonToggled);
    connect(textEdit_, &QTextEdit::textChanged, this, &StringEdit::textChanged);
    textEdit_->installEventFilter(this);
}

void StringEdit::setMode(const int& mode) {
    mode_ = mode;
    switch (mode) {
        case 0:
        case 4:
            group_->hide();
            break;
        case 1:
        case 3:
            hstring_->setChecked(true);
            break;
        case 2:
            bstring_->setChecked(true);
            break;
        default:
            break;
    }
}

void StringEdit::setNamedBits(const QList<NamedBit>& namedBits) {
    delete namedBits_;
    namedBits_ = new CheckableComboBox(this);
    namedBits_->setObjectName(QStringLiteral("NamedBitsComboBox"));
    namedBits_->setSeparator(QStringLiteral(","));
    for (const NamedBit& bit : namedBits)
        namedBits_->addItem(QStringLiteral("%1 (%2)").arg(bit.first).arg(bit.second), QVariant::fromValue(bit.second));
    namedBits_->setDefaultText(QString());
    namedBits_->updateLineEditText();
    connect(namedBits_, &CheckableComboBox::stateChanged, this, &StringEdit::onComboValueChanged);
    connect(textEdit_, &QTextEdit::textChanged, this, &StringEdit::onTextEditValueChanged, Qt::UniqueConnection);
    layout_->addWidget(namedBits_);
    onTextEditValueChanged();
}

QString StringEdit::currentBits() const {
    const QString plain = withoutSpaces(textEdit_->toPlainText());
    return mode_ == 1 ? hexToBits(plain) : plain;
}

void StringEdit::onRadioButtonToggled(bool checked) {
    if (!checked)
        return;
    const QString plain = withoutSpaces(textEdit_->toPlainText());
    if (sender() == bstring_) {
        mode_ = 2;
        textEdit_->setPlainText(groupedText(hexToBits(plain), 4));
        Q_EMIT modeChanged(2);
    } else if (sender() == hstring_) {
        mode_ = 1;
        QString bits = plain;
        if (bits.size() % 4 != 0)
            bits += QString(4 - bits.size() % 4, QLatin1Char('0'));
        textEdit_->setPlainText(groupedText(bitsToHex(bits), 2));
        Q_EMIT modeChanged(1);
    }
}

void StringEdit::onTextEditValueChanged() {
    if (namedBits_ == nullptr)
        return;
    const bool blocked = namedBits_->blockSignals(true);
    const QString bits = currentBits();
    for (int i = 0; i < namedBits_->count(); ++i) {
        const qint64 n = namedBits_->itemData(i).toLongLong();
        const bool set = n >= 0 && n < bits.size() && bits.at(int(n)) == QLatin1Char('1');
        namedBits_->setItemCheckState(i, set ? Qt::Checked : Qt::Unchecked);
    }
    namedBits_->blockSignals(blocked);
    // The edit field follows the ticks even while the combo box's own signals are held back.
    namedBits_->updateLineEditText();
}

void StringEdit::onComboValueChanged(int _state, int _index) {
    if (namedBits_ == nullptr || _index < 0 || _index >= namedBits_->count())
        return;
    const qint64 n = namedBits_->itemData(_index).toLongLong();
    if (n < 0 || n >= MaxNamedBitLength) {
        // A bit that the text cannot hold: the tick is taken back.
        namedBits_->setItemCheckState(_index, Qt::Unchecked);
        return;
    }
    disconnect(textEdit_, &QTextEdit::textChanged, this, &StringEdit::onTextEditValueChanged);
    QString bits = currentBits();
    if (n >= bits.size())
        bits += QString(int(n) + 1 - bits.size(), QLatin1Char('0'));
    bits[int(n)] = _state == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    if (mode_ == 1) {
        if (bits.size() % 4 != 0)
            bits += QString(4 - bits.size() % 4, QLatin1Char('0'));
        textEdit_->setPlainText(groupedText(bitsToHex(bits), 2));
    } else {
        textEdit_->setPlainText(groupedText(bits, 4));
    }
    connect(textEdit_, &QTextEdit::textChanged, this, &StringEdit::onTextEditValueChanged, Qt::UniqueConnection);
}

bool StringEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    const ushort u = c.unicode();
    switch (mode_) {
        case 2:
            return c != QLatin1Char('0') && c != QLatin1Char('1');
        case 1:
        case 3:
            if (c.isDigit() || (u >= 'A' && u <= 'F'))
                return false;
            if (u >= 'a' && u <= 'f') {
                QKeyEvent upper(QEvent::KeyPress, key->key(), Qt::ShiftModifier, text.left(1).toUpper());
                QApplication::sendEvent(watched, &upper);
            }
            return true;
        default:
            return false;
    }
}

// ---- StringExternalEditor -----------------------------------------------------------------------

StringExternalEditor::StringExternalEditor(const int& kind, QWidget* parent, const QList<NamedBit>& namedBits)
    : ExternalDialogCellEditor<StringEdit>(parent), kind_(kind) {
    setShowsValueList(true);
    StringEdit* edit = externalEditor();
    connect(lineEdit(), &QLineEdit::textChanged, this, &AbstractCellEditor::changed);
    connect(edit, &StringEdit::textChanged, this, &StringExternalEditor::updateInlineEditor);
    connect(lineEdit(), &QLineEdit::textChanged, this, &StringExternalEditor::updateExternalEditor);
    edit->setMode(kind);
    if (!namedBits.isEmpty())
        edit->setNamedBits(namedBits);
    connect(edit, &StringEdit::modeChanged, this, &StringExternalEditor::onModeChanged);
    lineEdit()->installEventFilter(edit);
    lineEdit()->setMaxLength(2147483647);
    if (QPushButton* help = dialog()->buttonBox()->addButton(QDialogButtonBox::Help)) {
        help->setObjectName(QStringLiteral("HelpButton"));
        if (MainWindowServices* services = MainWindowServices::instance())
            services->registerHelpButton(help);
    }
    const QString url = helpUrl(kind, !namedBits.isEmpty());
    if (!url.isEmpty())
        setProperty("HelpUrl", url);
}

QString StringExternalEditor::helpUrl(int kind, bool namedBits) {
    switch (kind) {
        case 0:
            return QStringLiteral("ValueEntries.html#Character_String_Editor");
        case 1:
        case 3:
            return QStringLiteral("ValueEntries.html#Hex_or_Bit_String_Editor");
        case 2:
            return namedBits ? QStringLiteral("ValueEntries.html#Hex_or_Bit_String_with_NamedBits_Editor")
                             : QStringLiteral("ValueEntries.html#Hex_or_Bit_String_Editor");
        default:
            return QString();
    }
}

QString StringExternalEditor::insideOf(int kind, const QString& text) {
    const QString pattern = patternOf(kind);
    if (pattern.isEmpty())
        return text;
    QRegExp expression(pattern);
    return expression.exactMatch(text) ? expression.cap(1) : text;
}

QVariant StringExternalEditor::value() const {
    const QString text = lineEdit()->text();
    switch (kind_) {
        case 1:
            return QStringLiteral("'%1'H").arg(text);
        case 2:
            return QStringLiteral("'%1'B").arg(text);
        case 3:
            return QStringLiteral("OCTET STRING : '%1'H").arg(text);
        case 4:
            return text;
        default:
            return QStringLiteral("\"%1\"").arg(text);
    }
}

void StringExternalEditor::setValue(const QVariant& value) {
    lineEdit()->setText(insideOf(kind_, value.toString()));
}

void StringExternalEditor::updateInlineEditor() {
    disconnect(lineEdit(), &QLineEdit::textChanged, this, &StringExternalEditor::updateExternalEditor);
    QString text = externalEditor()->textEdit()->toPlainText();
    if (kind_ >= 1 && kind_ <= 3)
        text = withoutSpaces(text);
    lineEdit()->setText(text);
    connect(lineEdit(), &QLineEdit::textChanged, this, &StringExternalEditor::updateExternalEditor);
}

void StringExternalEditor::updateExternalEditor(QString _text) {
    StringEdit* edit = externalEditor();
    disconnect(edit, &StringEdit::textChanged, this, &StringExternalEditor::updateInlineEditor);
    const int group = kind_ == 2 ? 4 : kind_ == 1 ? 2 : 0;
    edit->textEdit()->setPlainText(groupedText(_text, group));
    if (CheckableComboBox* bits = edit->namedBitsComboBox()) {
        const QString plain = withoutSpaces(_text);
        const QString bitText = edit->mode() == 1 ? hexToBits(plain) : plain;
        const bool blocked = bits->blockSignals(true);
        for (int i = 0; i < bits->count(); ++i) {
            const qint64 n = bits->itemData(i).toLongLong();
            const bool set = n >= 0 && n < bitText.size() && bitText.at(int(n)) == QLatin1Char('1');
            bits->setItemCheckState(i, set ? Qt::Checked : Qt::Unchecked);
        }
        bits->blockSignals(blocked);
        bits->updateLineEditText();
    }
    connect(edit, &StringEdit::textChanged, this, &StringExternalEditor::updateInlineEditor);
}

void StringExternalEditor::onModeChanged(int _mode) { kind_ = _mode; }

// ---- SimpleExternalEditor's value ---------------------------------------------------------------

QVariant SimpleExternalEditor::value() const {
    const QString text = lineEdit()->text();
    return unquoted_ ? text : QStringLiteral("\"%1\"").arg(text);
}

void SimpleExternalEditor::setValue(const QVariant& value) {
    const QString text = value.toString();
    const QString inside = StringExternalEditor::insideOf(kind_, text);
    // A text in another notation (a character-string list, say) is edited as it stands.
    unquoted_ = inside == text && !text.isEmpty();
    lineEdit()->setText(inside);
}

// ---- the factory's choice -----------------------------------------------------------------------

AbstractCellEditor* Node::createStringOrTimeCellEditor(QWidget* parent) const {
    if (type_ == nullptr)
        return nullptr;
    const QString kindName = type_->kindName();
    if (kindName == QLatin1String("OCTET STRING"))
        return new StringExternalEditor(1, parent);
    if (kindName == QLatin1String("ANY"))
        return new StringExternalEditor(3, parent);
    if (type_->kind() == TypeNode::KindBitString) {
        QList<NamedBit> bits;
        for (const NamedNumber* number : type_->namedNumbers())
            bits.append({number->identifier, number->value});
        return new StringExternalEditor(2, parent, bits);
    }
    if (kindName == QLatin1String("GeneralizedTime"))
        return new TimeExternalCellEditor(parent, false);
    if (kindName == QLatin1String("UTCTime"))
        return new TimeExternalCellEditor(parent, true);
    return nullptr;
}

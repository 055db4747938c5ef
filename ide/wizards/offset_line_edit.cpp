#include "ide/wizards/offset_line_edit.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>

void ComboBox::showPopup() {
    int widest = 0;
    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i < count(); ++i) widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
    view()->setFixedWidth(popupWidth(widest));
    QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------------

OffsetDecimalValidator::OffsetDecimalValidator(QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(EOF|[0-9]{1,10})$")), parent) {}

QValidator::State OffsetDecimalValidator::validate(QString& input, int& pos) const {
    const State state = QRegularExpressionValidator::validate(input, pos);
    if (state == Invalid || input.isEmpty() || !input.at(0).isDigit()) return state;
    // Ten digits may exceed the 32-bit offset: such a number would not be taken.
    bool ok = false;
    const qulonglong number = input.toULongLong(&ok, 10);
    return ok && number <= 0xFFFFFFFFull ? state : Invalid;
}

// ---------------------------------------------------------------------------------------------

OffsetLineEdit::OffsetLineEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OffsetComboBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    lineEdit_ = new QLineEdit(this);
    lineEdit_->setObjectName(QStringLiteral("lineEdit"));
    lineEdit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(lineEdit_);

    editable_ = new ComboBox(this);
    editable_->setObjectName(QStringLiteral("editableComboBox"));
    editable_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editable_->setEditable(true);
    editable_->addItem(tr("<type offset>"));
    editable_->setItemData(0, QColor(Qt::darkGray), Qt::ForegroundRole);
    editable_->addItem(QStringLiteral("EOF"));
    editable_->setMaxCount(2);
    editable_->setInsertPolicy(QComboBox::NoInsert);
    editable_->setMinimumContentsLength(4);
    editable_->setCompleter(nullptr);
    editable_->lineEdit()->clear();
    layout->addWidget(editable_);

    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("comboBox"));
    selector_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    selector_->addItem(QStringLiteral("HEX"));
    selector_->addItem(QStringLiteral("DEC"));
    layout->addWidget(selector_);

    decimalValidator_ = new OffsetDecimalValidator(this);
    hexValidator_ =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(EOF|[0-9A-F]{1,8})$")), this);

    connect(editable_, QOverload<int>::of(&QComboBox::activated), this, &OffsetLineEdit::onCurrentIndexChangedLeft);
    connect(editable_->lineEdit(), &QLineEdit::textEdited, this, &OffsetLineEdit::onComboBoxLeftEdited);
    connect(editable_->lineEdit(), &QLineEdit::editingFinished, this, &OffsetLineEdit::onEditingFinished);
    connectSelector(true);
    connect(lineEdit_, &QLineEdit::textEdited, this, &OffsetLineEdit::onLineEditEdited);
}

void OffsetLineEdit::connectSelector(bool on) {
    if (on) {
        connect(selector_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &OffsetLineEdit::onCurrentIndexChangedRight);
    } else {
        disconnect(selector_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &OffsetLineEdit::onCurrentIndexChangedRight);
    }
}

void OffsetLineEdit::setEofEntry(bool eof) {
    lineEdit_->setVisible(!eof);
    editable_->setVisible(eof);
    current_ = eof ? editable_->lineEdit() : lineEdit_;
    installValidator();
}

void OffsetLineEdit::setLineModeEnabled(bool enabled) {
    if (enabled) {
        if (selector_->count() < 3) selector_->addItem(QStringLiteral("Line"));
    } else if (selector_->count() > 2) {
        selector_->removeItem(2);
    }
}

void OffsetLineEdit::installValidator() {
    if (current_ == nullptr) return;
    current_->setValidator(mode_ == 0 ? static_cast<QValidator*>(hexValidator_) : decimalValidator_);
}

void OffsetLineEdit::setValue(uint32_t value, int mode) {
    mode_ = mode;
    installValidator();
    if (current_ != nullptr) current_->setText(mode == 0 ? hexText(value) : QString::number(value));
    connectSelector(false);
    selector_->setCurrentIndex(mode);
    connectSelector(true);
}

void OffsetLineEdit::value(uint32_t& offset, int& mode) const {
    mode = mode_;
    if (current_ == nullptr) return;
    bool ok = false;
    const qulonglong number = current_->text().toULongLong(&ok, mode_ == 0 ? 16 : 10);
    if (ok && number <= 0xFFFFFFFFull) offset = uint32_t(number);
}

QString OffsetLineEdit::text() const { return current_ != nullptr ? current_->text() : QString(); }

QString OffsetLineEdit::hexText(uint32_t value) {
    QString text = QString::number(value, 16).toUpper();
    if (text.size() % 2 != 0) text.prepend(QLatin1Char('0'));
    return text;
}

QString OffsetLineEdit::offsetModeName(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("Hex");
    case 1:
        return QStringLiteral("Dec");
    case 2:
        return QStringLiteral("Line");
    default:
        return QString();
    }
}

bool OffsetLineEdit::offsetModeFromName(const QString& name, int& mode) {
    for (int i = 0; i < 3; ++i) {
        if (name == offsetModeName(i)) {
            mode = i;
            return true;
        }
    }
    return false;
}

void OffsetLineEdit::onCurrentIndexChangedLeft(int _index) {
    selector_->setEnabled(_index == 0);
    if (_index == 0) {
        editable_->lineEdit()->setText(lastTypedOffset_);
        editable_->lineEdit()->selectAll();
    }
}

void OffsetLineEdit::onComboBoxLeftEdited(const QString& text) {
    selector_->setEnabled(text != QLatin1String("EOF"));
}

void OffsetLineEdit::onEditingFinished() {
    const QString text = editable_->lineEdit()->text();
    if (text != QLatin1String("EOF")) lastTypedOffset_ = text;
}

void OffsetLineEdit::onCurrentIndexChangedRight(int _index) {
    if (current_ != nullptr) {
        bool ok = false;
        if (_index == 0) {
            const qulonglong number = current_->text().toULongLong(&ok, 10);
            if (ok && number <= 0xFFFFFFFFull) {
                current_->setValidator(hexValidator_);
                current_->setText(hexText(uint32_t(number)));
                lastHexText_ = current_->text();
            } else {
                current_->setValidator(hexValidator_);
                current_->setText(QStringLiteral("00"));
            }
        } else if (mode_ == 0) {
            const qulonglong number = current_->text().toULongLong(&ok, 16);
            current_->setValidator(decimalValidator_);
            if (ok) {
                current_->setText(QString::number(number));
                lastDecText_ = current_->text();
            } else {
                current_->setText(QStringLiteral("0"));
            }
        }
    }
    mode_ = _index;
    installValidator();
}

void OffsetLineEdit::onLineEditEdited(const QString& text) {
    const QValidator* validator = current_ != nullptr ? current_->validator() : nullptr;
    QString* last = nullptr;
    if (mode_ == 0 && validator == hexValidator_) {
        last = &lastHexText_;
    } else if (mode_ == 1 && validator == decimalValidator_) {
        last = &lastDecText_;
    }
    if (last == nullptr) return;
    QString probe = text;
    int pos = probe.size();
    if (validator->validate(probe, pos) != QValidator::Invalid) {
        *last = text;
    } else {
        current_->setText(*last);
    }
}

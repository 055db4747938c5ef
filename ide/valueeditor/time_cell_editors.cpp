#include "ide/valueeditor/time_cell_editors.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTime>
#include <QTimeEdit>

#include "ide/app/main_window_services.h"

namespace {

constexpr int MinimumInputHeight = 23;

// Reads fixed-width decimal fields from a value text, left to right.
class FieldReader {
public:
    explicit FieldReader(const QString& text) : text_(text) {}
    // The next `width` characters as a number, moving past them; false, without moving, when
    // fewer remain or one of them is not a decimal digit.
    bool read(int width, int* value) {
        if (pos_ + width > text_.size())
            return false;
        int number = 0;
        for (int i = 0; i < width; ++i) {
            const ushort c = text_.at(pos_ + i).unicode();
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        pos_ += width;
        *value = number;
        return true;
    }
    int pos() const { return pos_; }
    void setPos(int pos) { pos_ = pos; }
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }

private:
    const QString& text_;
    int pos_ = 0;
};

bool isDigits(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return !text.isEmpty();
}

}  // namespace

// ---- TimeCellEditor -----------------------------------------------------------------------------

TimeCellEditor::TimeCellEditor(QWidget* parent) : QGroupBox(parent) {
    setupUi();
    connect(dateFormatComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TimeCellEditor::onDateFormatChanged);
    connect(dateDateEdit, &QDateEdit::dateChanged, this, &TimeCellEditor::onTextChanged);
    connect(dateLineEdit, &QLineEdit::textChanged, this, &TimeCellEditor::onTextChanged);
    connect(dateLineEdit, &QLineEdit::textEdited, this, &TimeCellEditor::onAnyDateChanged);
    connect(localFormatComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TimeCellEditor::onLocalFormatChanged);
    connect(localTimeEdit, &QTimeEdit::timeChanged, this, &TimeCellEditor::onTextChanged);
    connect(fractionSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &TimeCellEditor::onFractionChanged);
    connect(precisionSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TimeCellEditor::onPrecisionChanged);
    connect(utcFormatComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TimeCellEditor::onUtcFormatChanged);
    connect(utcTimeEdit, &QTimeEdit::timeChanged, this, &TimeCellEditor::onTextChanged);
    connect(plusMinusPushButton, &QPushButton::clicked, this, &TimeCellEditor::onPlusMinusButtonClicked);
    plusMinusPushButton->setEnabled(false);
    utcTimeEdit->setEnabled(false);
}

void TimeCellEditor::setupUi() {
    setObjectName(QStringLiteral("TimeCellEditorGroupBox"));
    resize(409, 223);
    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    auto input = [](QWidget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        widget->setMinimumHeight(MinimumInputHeight);
    };

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 0, 0);
    dateFormatComboBox = new QComboBox(this);
    input(dateFormatComboBox, "dateFormatComboBox");
    gridLayout_2->addWidget(dateFormatComboBox, 0, 2, 1, 3);

    dateLabel = new QLabel(this);
    dateLabel->setObjectName(QStringLiteral("dateLabel"));
    gridLayout_2->addWidget(dateLabel, 1, 0);
    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    horizontalLayout = new QHBoxLayout(page);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    dateDateEdit = new QDateEdit(page);
    input(dateDateEdit, "dateDateEdit");
    dateDateEdit->setCalendarPopup(true);
    dateDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    horizontalLayout->addWidget(dateDateEdit);
    stackedWidget->addWidget(page);
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    horizontalLayout_2 = new QHBoxLayout(page_2);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    dateLineEdit = new QLineEdit(page_2);
    input(dateLineEdit, "dateLineEdit");
    horizontalLayout_2->addWidget(dateLineEdit);
    stackedWidget->addWidget(page_2);
    stackedWidget->setCurrentIndex(0);
    gridLayout_2->addWidget(stackedWidget, 1, 2);
    gridLayout_2->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout_2->addWidget(line, 3, 0, 1, 5);
    gridLayout_2->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);

    timeFormatLabel = new QLabel(this);
    timeFormatLabel->setObjectName(QStringLiteral("timeFormatLabel"));
    gridLayout_2->addWidget(timeFormatLabel, 5, 0);
    localFormatComboBox = new QComboBox(this);
    input(localFormatComboBox, "localFormatComboBox");
    gridLayout_2->addWidget(localFormatComboBox, 5, 2);
    utcFormatComboBox = new QComboBox(this);
    input(utcFormatComboBox, "utcFormatComboBox");
    utcFormatComboBox->setLayoutDirection(Qt::LeftToRight);
    gridLayout_2->addWidget(utcFormatComboBox, 5, 3, 1, 2);

    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    gridLayout_2->addWidget(timeLabel, 6, 0);
    localTimeEdit = new QTimeEdit(this);
    input(localTimeEdit, "localTimeEdit");
    localTimeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    localTimeEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout_2->addWidget(localTimeEdit, 6, 2);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    plusMinusPushButton = new QPushButton(this);
    plusMinusPushButton->setObjectName(QStringLiteral("plusMinusPushButton"));
    plusMinusPushButton->setFixedSize(20, 20);
    plusMinusPushButton->setCheckable(true);
    plusMinusPushButton->setChecked(true);
    plusMinusPushButton->setStyleSheet(
            QStringLiteral("background-color: rgb(255, 255, 255);\nborder-left-color: rgb(0, 0, 0);"));
    gridLayout->addWidget(plusMinusPushButton, 0, 0);
    utcTimeEdit = new QTimeEdit(this);
    input(utcTimeEdit, "utcTimeEdit");
    utcTimeEdit->setDisplayFormat(QStringLiteral("hh:mm"));
    utcTimeEdit->setAlignment(Qt::AlignLeft);
    gridLayout->addWidget(utcTimeEdit, 0, 1);
    gridLayout_2->addLayout(gridLayout, 6, 3, 1, 2);

    fractionLabel = new QLabel(this);
    fractionLabel->setObjectName(QStringLiteral("fractionLabel"));
    gridLayout_2->addWidget(fractionLabel, 7, 0);
    fractionSpinBox = new QSpinBox(this);
    input(fractionSpinBox, "fractionSpinBox");
    fractionSpinBox->setRange(0, 2147483647);
    fractionSpinBox->setValue(0);
    gridLayout_2->addWidget(fractionSpinBox, 7, 2);
    precisionSpinBox = new QSpinBox(this);
    input(precisionSpinBox, "precisionSpinBox");
    gridLayout_2->addWidget(precisionSpinBox, 7, 4);
    // The gap between the labels and the inputs, and the cell left of the precision.
    gridLayout_2->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    gridLayout_2->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 7, 3);
    retranslateUi();
}

void TimeCellEditor::retranslateUi() {
    setWindowTitle(tr("GroupBox"));
    label->setText(tr("Date format: "));
    dateFormatComboBox->clear();
    dateFormatComboBox->addItem(tr("Enter a date using the calendar"));
    dateFormatComboBox->addItem(tr("Enter any date manually"));
    dateFormatComboBox->setToolTip(
            tr("<html><head/><body><p>The Calendar control can be used to select a year between 1752 and "
               "7999.</p></body></html>"));
    dateLabel->setText(tr("Date value:"));
    dateDateEdit->setToolTip(
            tr("<html><head/><body><p>Click the arrow button to open the Calendar. To quickly change the year or "
               "the month, click the year or the name of the month at the top of the calendar and make your "
               "selection. Note that centuries are ignored for UTCTime types.</p></body></html>"));
    timeFormatLabel->setText(tr("Time format:"));
    timeLabel->setText(tr("Time value: "));
    plusMinusPushButton->setText(tr("+"));
    fractionLabel->setText(tr("Fraction/Precision:"));
    precisionSpinBox->setToolTip(tr("number of digits in fraction"));
}

void TimeCellEditor::init(bool isUtc) {
    isUtcTime_ = isUtc;
    const bool wasLoading = loading_;
    loading_ = true;
    const int digits = isUtc ? 2 : 4;
    dateLineEdit->setInputMask(isUtc ? QStringLiteral("99-99-99") : QStringLiteral("9999-99-99"));
    dateLineEdit->setValidator(
            new QRegExpValidator(QRegExp(QStringLiteral("(\\d{%1}-([0-1]\\d)-([0-3]\\d))").arg(digits)), this));
    dateLineEdit->setText(isUtc ? QStringLiteral("000101") : QStringLiteral("00000101"));
    stackedWidget->setCurrentIndex(0);
    dateDateEdit->setDisplayFormat(isUtc ? QStringLiteral("yy-MM-dd") : QStringLiteral("yyyy-MM-dd"));
    if (isUtc)
        dateDateEdit->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    localFormatComboBox->clear();
    utcFormatComboBox->clear();
    if (isUtc) {
        localFormatComboBox->addItems({tr("hh:mm:ss"), tr("hh:mm")});
        utcFormatComboBox->addItems({tr("Z (UTC)"), tr("+/-hh:mm")});
    } else {
        localFormatComboBox->addItems({tr("hh:mm:ss"), tr("hh:mm"), tr("hh")});
        utcFormatComboBox->addItems({tr("Local"), tr("Z (UTC)"), tr("+/-hh:mm"), tr("+/-hh")});
    }
    localTimeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    if (isUtc) {
        fractionLabel->hide();
        fractionSpinBox->hide();
        precisionSpinBox->hide();
    } else {
        fractionSpinBox->setMaximum(999);
        precisionSpinBox->setMaximum(3);
    }
    gridLayout_2->setSizeConstraint(QLayout::SetFixedSize);
    loading_ = wasLoading;
}

void TimeCellEditor::emitUnlessLoading() {
    if (!loading_)
        Q_EMIT textChanged();
}

void TimeCellEditor::onTextChanged() { emitUnlessLoading(); }

void TimeCellEditor::onDateFormatChanged(int _index) {
    if (_index >= 0 && _index < stackedWidget->count())
        stackedWidget->setCurrentIndex(_index);
    manualDate_ = _index != 0;
    emitUnlessLoading();
}

void TimeCellEditor::onLocalFormatChanged(int _index) {
    localTimeEdit->setDisplayFormat(localFormatComboBox->itemText(_index));
    emitUnlessLoading();
}

void TimeCellEditor::onUtcFormatChanged(int _index) {
    const QString text = utcFormatComboBox->itemText(_index);
    const bool offset = text.contains(QLatin1String("hh"));
    plusMinusPushButton->setEnabled(offset);
    utcTimeEdit->setEnabled(offset);
    if (offset)
        utcTimeEdit->setDisplayFormat(QString(text).remove(QLatin1String("+/-")));
    emitUnlessLoading();
}

void TimeCellEditor::onPlusMinusButtonClicked(bool checked) {
    Q_UNUSED(checked);
    plusMinusPushButton->setText(plusMinusPushButton->isChecked() ? tr("+") : tr("-"));
    emitUnlessLoading();
}

void TimeCellEditor::onFractionChanged(int _value) {
    precisionSpinBox->setMinimum(QString::number(_value).size());
    if (!loading_)
        keptFraction_.clear();
    emitUnlessLoading();
}

void TimeCellEditor::onPrecisionChanged(int _value) {
    Q_UNUSED(_value);
    if (!loading_)
        keptFraction_.clear();
    emitUnlessLoading();
}

void TimeCellEditor::onAnyDateChanged(QString _text) { fixManualDate(_text); }

bool TimeCellEditor::fixManualDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return false;
    const int cursor = dateLineEdit->cursorPosition();
    auto clamp = [](const QString& part, int high) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || number < 1)
            return QStringLiteral("01");
        if (number > high)
            return QString::number(high);
        return part;
    };
    const QString fixed =
            QStringLiteral("%1-%2-%3").arg(parts.at(0), clamp(parts.at(1), 12), clamp(parts.at(2), 31));
    if (fixed != text) {
        dateLineEdit->setText(fixed);
        dateLineEdit->setCursorPosition(qMin(cursor, isUtcTime_ ? 7 : 9));
    }
    return true;
}

void TimeCellEditor::setText(const QString& valueText) {
    loading_ = true;
    const QString t = QString(valueText).remove(QLatin1Char('"'));
    FieldReader reader(t);

    // Date.
    int year = 0;
    int month = 0;
    int day = 0;
    reader.read(isUtcTime_ ? 2 : 4, &year);
    const int yearRead = year;
    if (isUtcTime_)
        year += 2000;
    reader.read(2, &month);
    reader.read(2, &day);
    const QDate date(year, month, day);
    const bool suitable = date.isValid() && date >= QDate(1752, 9, 14) && date <= QDate(7999, 12, 31);
    manualDate_ = !suitable;
    if (suitable) {
        dateDateEdit->setDate(date);
        dateLineEdit->setText(date.toString(isUtcTime_ ? QStringLiteral("yy-MM-dd") : QStringLiteral("yyyy-MM-dd")));
        dateFormatComboBox->setCurrentIndex(0);
    } else {
        const QString manual = QStringLiteral("%1-%2-%3")
                                       .arg(yearRead, isUtcTime_ ? 2 : 4, 10, QLatin1Char('0'))
                                       .arg(month, 2, 10, QLatin1Char('0'))
                                       .arg(day, 2, 10, QLatin1Char('0'));
        dateFormatComboBox->setCurrentIndex(1);
        dateLineEdit->setText(manual);
        const int calendarYear = isUtcTime_ ? year : qBound(1752, year, 7999);
        const int calendarDay = day > 28 ? (month == 2 ? 28 : 30) : day;
        const QDate calendar(calendarYear, month, calendarDay);
        if (calendar.isValid())
            dateDateEdit->setDate(calendar);
    }
    // onDateFormatChanged runs only when the index changes; the flag follows the date either way.
    stackedWidget->setCurrentIndex(manualDate_ ? 1 : 0);
    manualDate_ = !suitable;

    // Time.
    int hour = 0;
    int minutes = 0;
    int seconds = 0;
    const bool hourRead = reader.read(2, &hour);
    const bool minutesRead = hourRead && reader.read(2, &minutes);
    const bool secondsRead = minutesRead && reader.read(2, &seconds);
    int format = 0;
    if (secondsRead)
        format = 0;
    else if (minutesRead)
        format = 1;
    else if (hourRead)
        format = isUtcTime_ ? 1 : 2;
    localFormatComboBox->setCurrentIndex(format);
    localTimeEdit->setDisplayFormat(localFormatComboBox->itemText(format));
    localTimeEdit->setTime(hourRead ? QTime(hour, minutes, seconds) : QTime(0, 0, 0));

    // Fraction and zone.
    int zone = 0;
    int fraction = 0;
    int precision = 0;
    keptFraction_.clear();
    if (hourRead) {
        bool fractionIsNumber = true;
        if (reader.peek() == QLatin1Char('.') || reader.peek() == QLatin1Char(','))
            reader.setPos(reader.pos() + 1);
        int end = t.indexOf(QLatin1Char('+'));
        if (end < 0)
            end = t.indexOf(QLatin1Char('-'));
        if (end < 0)
            end = t.endsWith(QLatin1Char('Z')) ? t.size() - 1 : t.size();
        const QString digits = end > reader.pos() ? t.mid(reader.pos(), end - reader.pos()) : QString();
        if (!digits.isEmpty()) {
            fractionIsNumber = isDigits(digits);
            if (fractionIsNumber) {
                // The value as far as the spin box goes: a longer fraction stops at 999.
                fraction = digits.size() > 3 ? 999 : digits.toInt();
                precision = qMin(int(digits.size()), 3);
                if (digits.size() > 3 && !isUtcTime_)
                    keptFraction_ = digits;
                reader.setPos(end);
            }
        }
        if (fractionIsNumber && !reader.atEnd()) {
            const QChar c = reader.peek();
            if (c == QLatin1Char('Z')) {
                zone = 1;
            } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
                plusMinusPushButton->setChecked(c == QLatin1Char('+'));
                plusMinusPushButton->setText(c == QLatin1Char('+') ? tr("+") : tr("-"));
                reader.setPos(reader.pos() + 1);
                int offsetHours = 0;
                int offsetMinutes = 0;
                if (reader.read(2, &offsetHours)) {
                    zone = reader.read(2, &offsetMinutes) ? 2 : 3;
                } else {
                    zone = 2;
                }
                utcTimeEdit->setTime(QTime(offsetHours, offsetMinutes));
            }
        }
    }
    if (!isUtcTime_) {
        fractionSpinBox->setValue(qMin(fraction, fractionSpinBox->maximum()));
        // A loaded precision may be below the digits of the fraction shown; the user's change
        // of the fraction raises the minimum again.
        precisionSpinBox->setMinimum(0);
        precisionSpinBox->setValue(qMin(precision, precisionSpinBox->maximum()));
    }
    // In UTCTime mode the list starts at "Z (UTC)"; a zone it has no entry for (none, or an
    // offset of hours only) leaves no entry selected.
    int item = isUtcTime_ ? zone - 1 : zone;
    if (item >= utcFormatComboBox->count())
        item = -1;
    utcFormatComboBox->setCurrentIndex(item);
    onUtcFormatChanged(item);
    loading_ = false;
}

int TimeCellEditor::zoneNumber() const {
    const int index = utcFormatComboBox->currentIndex();
    return isUtcTime_ ? (index < 0 ? 0 : index + 1) : qMax(index, 0);
}

QString TimeCellEditor::text() const {
    QString date = manualDate_ ? dateLineEdit->text() : dateDateEdit->text();
    date.remove(QLatin1Char('-'));
    const QString time = localTimeEdit->text();
    const int zone = zoneNumber();
    const QString sign = zone == 1 ? QStringLiteral("Z") : zone == 0 ? QString() : plusMinusPushButton->text();
    const QString offset = zone > 1 ? utcTimeEdit->text() : QString();
    QString text;
    const int precision = precisionSpinBox->value();
    if (!isUtcTime_ && !keptFraction_.isEmpty()) {
        text = QStringLiteral("%1%2.%3%4%5").arg(date, time, keptFraction_, sign, offset);
    } else if (!isUtcTime_ && precision > 0) {
        text = QStringLiteral("%1%2.%3%4%5")
                       .arg(date, time, QStringLiteral("%1").arg(fractionSpinBox->value(), precision, 10,
                                                                 QLatin1Char('0')),
                            sign, offset);
    } else {
        text = QStringLiteral("%1%2%3%4").arg(date, time, sign, offset);
    }
    return text.remove(QLatin1Char(':'));
}

// ---- TimeExternalCellEditor ---------------------------------------------------------------------

TimeExternalCellEditor::TimeExternalCellEditor(QWidget* parent, bool isUtc)
    : ExternalDialogCellEditor<TimeCellEditor>(parent) {
    externalEditor()->init(isUtc);
    connect(externalEditor(), &TimeCellEditor::textChanged, this, &TimeExternalCellEditor::updateInlineEditor);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TimeExternalCellEditor::updateExternalEditor);
    if (QPushButton* help = dialog()->buttonBox()->addButton(QDialogButtonBox::Help)) {
        help->setObjectName(QStringLiteral("HelpButton"));
        if (MainWindowServices* services = MainWindowServices::instance())
            services->registerHelpButton(help);
    }
    setProperty("HelpUrl", isUtc ? QStringLiteral("ValueEntries.html#UTCTime_Value_Editor")
                                 : QStringLiteral("ValueEntries.html#GeneralizedTime_Value_Editor"));
}

QVariant TimeExternalCellEditor::value() const { return QStringLiteral("\"%1\"").arg(lineEdit()->text()); }

void TimeExternalCellEditor::setValue(const QVariant& value) {
    const QString text = value.toString();
    lineEdit()->setText(text.size() > 2 ? text.mid(1, text.size() - 2) : QString());
}

void TimeExternalCellEditor::updateInlineEditor() {
    disconnect(lineEdit(), &QLineEdit::textChanged, this, &TimeExternalCellEditor::updateExternalEditor);
    lineEdit()->setText(externalEditor()->text());
    connect(lineEdit(), &QLineEdit::textChanged, this, &TimeExternalCellEditor::updateExternalEditor);
}

void TimeExternalCellEditor::updateExternalEditor(QString _text) {
    TimeCellEditor* form = externalEditor();
    if (_text == form->text())
        return;
    disconnect(form, &TimeCellEditor::textChanged, this, &TimeExternalCellEditor::updateInlineEditor);
    form->setText(_text);
    connect(form, &TimeCellEditor::textChanged, this, &TimeExternalCellEditor::updateInlineEditor);
}

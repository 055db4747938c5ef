// The cell editor of UTCTime and GeneralizedTime values: the value text (without its quotes)
// in the cell's line edit and, in the "..." dialog, a form that edits it field by field: the
// date by calendar or typed by hand, the time and how many of its fields are written, the
// fraction of a second (GeneralizedTime) and the zone designator. Each change of the form
// rewrites the cell's text; each change of the cell's text is loaded into the form.
#pragma once

#include <QGroupBox>
#include <QString>

#include "ide/valueeditor/external_cell_editor_dialog.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

class TimeCellEditor : public QGroupBox {
    Q_OBJECT
public:
    explicit TimeCellEditor(QWidget* parent = nullptr);

    // Prepares the form for UTCTime (true) or GeneralizedTime (false); called once.
    void init(bool isUtc);
    // Loads a value text (quotes are ignored) into the form; emits nothing.
    void setText(const QString& text);
    // The value text the form describes, without quotes.
    QString text() const;
    // Corrects the month (01-12) and the day (01-31) of the manual date field's text; false when
    // the text is not three parts joined by "-".
    bool fixManualDate(const QString& text);

    bool isUtcTime() const { return isUtcTime_; }
    bool isManualDate() const { return manualDate_; }

    // The form's widgets, by the names the form gives them.
    QLabel* label;
    QComboBox* dateFormatComboBox;
    QLabel* dateLabel;
    QStackedWidget* stackedWidget;
    QWidget* page;
    QHBoxLayout* horizontalLayout;
    QDateEdit* dateDateEdit;
    QWidget* page_2;
    QHBoxLayout* horizontalLayout_2;
    QLineEdit* dateLineEdit;
    QFrame* line;
    QLabel* timeFormatLabel;
    QComboBox* localFormatComboBox;
    QComboBox* utcFormatComboBox;
    QLabel* timeLabel;
    QTimeEdit* localTimeEdit;
    QGridLayout* gridLayout;
    QPushButton* plusMinusPushButton;
    QTimeEdit* utcTimeEdit;
    QLabel* fractionLabel;
    QSpinBox* fractionSpinBox;
    QSpinBox* precisionSpinBox;
    QGridLayout* gridLayout_2;

Q_SIGNALS:
    void textChanged();

public Q_SLOTS:
    void onTextChanged();
    void onAnyDateChanged(QString _text);
    void onDateFormatChanged(int _index);
    void onLocalFormatChanged(int _index);
    void onUtcFormatChanged(int _index);
    void onPlusMinusButtonClicked(bool checked = false);
    void onFractionChanged(int _value);

private Q_SLOTS:
    void onPrecisionChanged(int _value);

private:
    void setupUi();
    void retranslateUi();
    // The zone choice 0 Local, 1 Z, 2 offset hh:mm, 3 offset hh.
    int zoneNumber() const;
    void emitUnlessLoading();

    bool isUtcTime_ = false;
    bool loading_ = false;
    bool manualDate_ = false;
    // The digits of a loaded fraction longer than the spin boxes can show; written back as
    // they stand until the user edits the fraction or the precision.
    QString keptFraction_;
};

class TimeExternalCellEditor : public ExternalDialogCellEditor<TimeCellEditor> {
    Q_OBJECT
public:
    TimeExternalCellEditor(QWidget* parent, bool isUtc);

    // The line edit's text between double quotes.
    QVariant value() const override;
    // The text without its first and its last character.
    void setValue(const QVariant& value) override;

public Q_SLOTS:
    void updateInlineEditor();
    void updateExternalEditor(QString _text);
};

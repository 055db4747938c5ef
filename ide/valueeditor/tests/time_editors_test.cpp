// The time cell editors, alone and in the value editor over testdata/ide/valueeditor_strings:
//   GTime ::= GeneralizedTime  gtime.ber         18 0F "20240101000000Z"
//                              gtime-offset.ber  18 17 "20240305143015.005-0500"
//   UTime ::= UTCTime          utime.ber         17 0B "2403051430Z"
// (X.690 8.25 and 8.26: the characters of the time as a VisibleString, primitive, with
// universal tags 24 and 23.) The 23 characters 20240305143015.005-0500 give 18 17 followed by
// 32 30 32 34 30 33 30 35 31 34 33 30 31 35 2E 30 30 35 2D 30 35 30 30.
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "ide/valueeditor/tests/cell_editor_fixture.h"
#include "ide/valueeditor/time_cell_editors.h"
#include "ide/valueeditor/value_editor_undo_command.h"

namespace {

using namespace cellEditorTest;

const char* const OffsetTimeBytes =
        "18 17 32 30 32 34 30 33 30 35 31 34 33 30 31 35 2E 30 30 35 2D 30 35 30 30";

class TimeEditorTest : public ApplicationTest {
protected:
    // A form of the mode with `text` loaded.
    static std::unique_ptr<TimeCellEditor> form(bool utc, const QString& text) {
        auto editor = std::make_unique<TimeCellEditor>();
        editor->init(utc);
        editor->setText(text);
        return editor;
    }
};

class TimeCellTest : public ValueCellTest {};

TEST_F(TimeEditorTest, LoadingReadsEveryField) {
    auto f = form(false, QStringLiteral("\"20240305143015.005-0500\""));
    EXPECT_FALSE(f->isManualDate());
    EXPECT_EQ(f->dateFormatComboBox->currentIndex(), 0);
    EXPECT_EQ(f->stackedWidget->currentIndex(), 0);
    EXPECT_EQ(f->dateDateEdit->date(), QDate(2024, 3, 5));
    EXPECT_EQ(f->localFormatComboBox->currentText(), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(f->localTimeEdit->time(), QTime(14, 30, 15));
    EXPECT_EQ(f->fractionSpinBox->value(), 5);
    EXPECT_EQ(f->precisionSpinBox->value(), 3);
    EXPECT_EQ(f->utcFormatComboBox->currentText(), QStringLiteral("+/-hh:mm"));
    EXPECT_FALSE(f->plusMinusPushButton->isChecked());
    EXPECT_EQ(f->plusMinusPushButton->text(), QStringLiteral("-"));
    EXPECT_TRUE(f->plusMinusPushButton->isEnabled());
    EXPECT_TRUE(f->utcTimeEdit->isEnabled());
    EXPECT_EQ(f->utcTimeEdit->time(), QTime(5, 0));
    EXPECT_EQ(f->utcTimeEdit->displayFormat(), QStringLiteral("hh:mm"));
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.005-0500"));

    // Texts that come back as they are, with the formats and zones they select.
    struct Case {
        bool utc;
        const char* text;
        const char* timeFormat;
        const char* zone;  // "" when no zone entry is selected
    } cases[] = {
        {true, "2403051430Z", "hh:mm", "Z (UTC)"},
        {true, "240305143000+0130", "hh:mm:ss", "+/-hh:mm"},
        {false, "2024030514Z", "hh", "Z (UTC)"},
        {false, "202403051430", "hh:mm", "Local"},
        {false, "20240305143015.5+01", "hh:mm:ss", "+/-hh"},
        {false, "20240305143015.050Z", "hh:mm:ss", "Z (UTC)"},
        {false, "20240305143015,12Z", "hh:mm:ss", "Z (UTC)"},
    };
    for (const Case& c : cases) {
        auto loaded = form(c.utc, QString::fromLatin1(c.text));
        EXPECT_EQ(loaded->localFormatComboBox->currentText(), QString::fromLatin1(c.timeFormat)) << c.text;
        EXPECT_EQ(loaded->utcFormatComboBox->currentText(), QString::fromLatin1(c.zone)) << c.text;
        const QString back = QString::fromLatin1(c.text).replace(QLatin1Char(','), QLatin1Char('.'));
        EXPECT_EQ(loaded->text(), back) << c.text;
    }
    // The offset of hours only shows hh as its format.
    EXPECT_EQ(form(false, QStringLiteral("20240305143015.5+01"))->utcTimeEdit->displayFormat(), QStringLiteral("hh"));
    // A UTCTime form has no fraction fields; the calendar covers 2000 to 2099.
    auto utc = form(true, QStringLiteral("2403051430Z"));
    EXPECT_TRUE(utc->fractionSpinBox->isHidden());
    EXPECT_TRUE(utc->precisionSpinBox->isHidden());
    EXPECT_TRUE(utc->fractionLabel->isHidden());
    EXPECT_EQ(utc->dateDateEdit->date(), QDate(2024, 3, 5));
    EXPECT_EQ(utc->dateDateEdit->displayFormat(), QStringLiteral("yy-MM-dd"));
    EXPECT_EQ(utc->localFormatComboBox->count(), 2);
    EXPECT_EQ(utc->utcFormatComboBox->count(), 2);
}

TEST_F(TimeEditorTest, DatesTheCalendarCannotShowAreEnteredByHand) {
    auto early = form(false, QStringLiteral("16000305120000Z"));
    EXPECT_TRUE(early->isManualDate());
    EXPECT_EQ(early->dateFormatComboBox->currentIndex(), 1);
    EXPECT_EQ(early->stackedWidget->currentIndex(), 1);
    EXPECT_EQ(early->dateLineEdit->text(), QStringLiteral("1600-03-05"));
    EXPECT_EQ(early->text(), QStringLiteral("16000305120000Z"));

    auto impossible = form(false, QStringLiteral("20230230120000Z"));
    EXPECT_TRUE(impossible->isManualDate());
    EXPECT_EQ(impossible->dateLineEdit->text(), QStringLiteral("2023-02-30"));
    EXPECT_EQ(impossible->dateDateEdit->date(), QDate(2023, 2, 28));
    EXPECT_EQ(impossible->text(), QStringLiteral("20230230120000Z"));
    // A later text the calendar can show goes back to it.
    impossible->setText(QStringLiteral("20230228120000Z"));
    EXPECT_FALSE(impossible->isManualDate());
    EXPECT_EQ(impossible->stackedWidget->currentIndex(), 0);
    EXPECT_EQ(impossible->text(), QStringLiteral("20230228120000Z"));

    // Typed by hand: a month above 12 becomes 12, a day 00 becomes 01.
    QLineEdit* manual = early->dateLineEdit;
    manual->setFocus();
    manual->setCursorPosition(5);
    QTest::keyClicks(manual, QStringLiteral("13"));
    EXPECT_EQ(manual->text(), QStringLiteral("1600-12-05"));
    manual->setCursorPosition(8);
    QTest::keyClicks(manual, QStringLiteral("00"));
    EXPECT_EQ(manual->text(), QStringLiteral("1600-12-01"));
    EXPECT_EQ(early->text(), QStringLiteral("16001201120000Z"));
    EXPECT_FALSE(early->fixManualDate(QStringLiteral("1600-12")));
    EXPECT_TRUE(early->fixManualDate(QStringLiteral("1600-12-01")));
}

TEST_F(TimeEditorTest, FractionsAndZonesWhileEditing) {
    auto f = form(false, QStringLiteral("20240305143015Z"));
    EXPECT_EQ(f->precisionSpinBox->value(), 0);
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015Z"));
    // The fraction stops at 999; its change raises the precision to its digit count.
    f->fractionSpinBox->setValue(1234);
    EXPECT_EQ(f->fractionSpinBox->value(), 999);
    EXPECT_EQ(f->precisionSpinBox->minimum(), 3);
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.999Z"));
    f->fractionSpinBox->setValue(0);
    EXPECT_EQ(f->precisionSpinBox->minimum(), 1);
    f->precisionSpinBox->setValue(1);
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.0Z"));

    // A loaded fraction of four digits is shown as 999 with precision 3 and written back as it
    // stands when another field changes; an edit of the fraction writes what the fields say.
    auto longer = form(false, QStringLiteral("20240305143015.1234Z"));
    EXPECT_EQ(longer->fractionSpinBox->value(), 999);
    EXPECT_EQ(longer->precisionSpinBox->value(), 3);
    EXPECT_EQ(longer->text(), QStringLiteral("20240305143015.1234Z"));
    longer->localTimeEdit->setTime(QTime(16, 30, 15));
    EXPECT_EQ(longer->text(), QStringLiteral("20240305163015.1234Z"));
    longer->fractionSpinBox->setValue(5);
    EXPECT_EQ(longer->text(), QStringLiteral("20240305163015.005Z"));

    // Zone and sign.
    f->utcFormatComboBox->setCurrentIndex(0);
    EXPECT_FALSE(f->plusMinusPushButton->isEnabled());
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.0"));
    f->utcFormatComboBox->setCurrentIndex(3);
    EXPECT_TRUE(f->plusMinusPushButton->isEnabled());
    EXPECT_EQ(f->utcTimeEdit->displayFormat(), QStringLiteral("hh"));
    f->utcTimeEdit->setTime(QTime(7, 0));
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.0+07"));
    QTest::mouseClick(f->plusMinusPushButton, Qt::LeftButton);
    EXPECT_EQ(f->plusMinusPushButton->text(), QStringLiteral("-"));
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.0-07"));
    f->localFormatComboBox->setCurrentIndex(2);
    EXPECT_EQ(f->text(), QStringLiteral("2024030514.0-07"));

    // A UTCTime offset of hours only has no entry in the zone list: none is selected and
    // nothing is written back while the form is only loaded.
    auto utc = form(true, QStringLiteral("2403051430+05"));
    EXPECT_EQ(utc->utcFormatComboBox->currentIndex(), -1);
    EXPECT_FALSE(utc->plusMinusPushButton->isEnabled());
    auto none = form(true, QStringLiteral("2403051430"));
    EXPECT_EQ(none->utcFormatComboBox->currentIndex(), -1);
    EXPECT_EQ(none->text(), QStringLiteral("2403051430"));

    // Texts that cannot be read field by field leave the fields at their first values.
    auto bad = form(false, QStringLiteral("2024xx"));
    EXPECT_TRUE(bad->isManualDate());
    EXPECT_EQ(bad->dateLineEdit->text(), QStringLiteral("2024-00-00"));
    EXPECT_EQ(bad->localTimeEdit->time(), QTime(0, 0, 0));
    EXPECT_EQ(bad->utcFormatComboBox->currentText(), QStringLiteral("Local"));
    auto junk = form(false, QStringLiteral("2024030514xyz"));
    EXPECT_EQ(junk->localFormatComboBox->currentText(), QStringLiteral("hh"));
    EXPECT_EQ(junk->utcFormatComboBox->currentText(), QStringLiteral("Local"));
    EXPECT_EQ(form(false, QString())->text(), QStringLiteral("00000000000000"));
}

TEST_F(TimeEditorTest, TheCellAndTheFormStayInStep) {
    TimeExternalCellEditor editor(nullptr, false);
    TimeCellEditor* f = editor.externalEditor();
    EXPECT_EQ(editor.property("HelpUrl").toString(), QStringLiteral("ValueEntries.html#GeneralizedTime_Value_Editor"));
    EXPECT_EQ(TimeExternalCellEditor(nullptr, true).property("HelpUrl").toString(),
              QStringLiteral("ValueEntries.html#UTCTime_Value_Editor"));
    EXPECT_NE(editor.dialog()->buttonBox()->button(QDialogButtonBox::Help), nullptr);
    // The setter drops the first and the last character; the getter quotes the line.
    editor.setValue(QStringLiteral("\"20240305143015.1234Z\""));
    EXPECT_EQ(editor.lineEdit()->text(), QStringLiteral("20240305143015.1234Z"));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("\"20240305143015.1234Z\""));
    EXPECT_EQ(f->localTimeEdit->time(), QTime(14, 30, 15));
    editor.setValue(QStringLiteral("x"));
    EXPECT_EQ(editor.lineEdit()->text(), QString());

    // Loading leaves the cell's text alone, even where the form would write it otherwise.
    editor.lineEdit()->setText(QStringLiteral("20240305143015,5Z"));
    EXPECT_EQ(f->fractionSpinBox->value(), 5);
    EXPECT_EQ(editor.lineEdit()->text(), QStringLiteral("20240305143015,5Z"));
    // Text typed into the cell reaches the form.
    editor.lineEdit()->clear();
    QTest::keyClicks(editor.lineEdit(), QStringLiteral("1999123123Z"));
    EXPECT_EQ(f->dateDateEdit->date(), QDate(1999, 12, 31));
    EXPECT_EQ(f->localTimeEdit->time(), QTime(23, 0, 0));
    EXPECT_EQ(f->localFormatComboBox->currentText(), QStringLiteral("hh"));
    EXPECT_EQ(editor.lineEdit()->text(), QStringLiteral("1999123123Z"));
    // A change of the form replaces the cell's text.
    f->localFormatComboBox->setCurrentIndex(0);
    EXPECT_EQ(editor.lineEdit()->text(), QStringLiteral("19991231230000Z"));
    f->dateDateEdit->setDate(QDate(2000, 1, 2));
    EXPECT_EQ(editor.value().toString(), QStringLiteral("\"20000102230000Z\""));
}

// Records the Help buttons handed to the main window.
class HelpButtons : public Window {
public:
    void registerHelpButton(QAbstractButton* button) override { buttons << button; }
    QList<QAbstractButton*> buttons;
};

// The help page the main window finds for a button: the first HelpUrl up its parents.
QString helpPageOf(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget->property("HelpUrl").isValid())
            return widget->property("HelpUrl").toString();
    return QString();
}

TEST_F(TimeEditorTest, HelpContextMenusAndAnOffsetOfHoursOnly) {
    HelpButtons window;
    TimeExternalCellEditor utc(nullptr, true);
    ASSERT_EQ(window.buttons.size(), 1);
    EXPECT_EQ(window.buttons.first(), utc.dialog()->buttonBox()->button(QDialogButtonBox::Help));
    EXPECT_EQ(helpPageOf(window.buttons.first()), QStringLiteral("ValueEntries.html#UTCTime_Value_Editor"));
    // The form's text fields offer their own context menus.
    EXPECT_EQ(utc.externalEditor()->dateLineEdit->contextMenuPolicy(), Qt::CustomContextMenu);
    // An offset of hours only selects no zone entry, and the cell keeps its text.
    utc.lineEdit()->setText(QStringLiteral("2403051430+05"));
    EXPECT_EQ(utc.externalEditor()->utcFormatComboBox->currentIndex(), -1);
    EXPECT_EQ(utc.externalEditor()->localTimeEdit->time(), QTime(14, 30));
    EXPECT_EQ(utc.lineEdit()->text(), QStringLiteral("2403051430+05"));
}

// ---- in the value editor ----------------------------------------------------------------------

TEST_F(TimeCellTest, AnUnchangedValueComesBackAsItWas) {
    ASSERT_TRUE(open(QStringLiteral("gtime-offset.ber"), QStringLiteral("GTime")));
    EXPECT_EQ(saved(), hex(OffsetTimeBytes));
    auto* cell = openCell<TimeExternalCellEditor>({0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lineEdit()->text(), QStringLiteral("20240305143015.005-0500"));
    QTest::mouseClick(cell->externalButton(), Qt::LeftButton);
    ASSERT_TRUE(cell->dialog()->isVisible());
    TimeCellEditor* f = cell->externalEditor();
    EXPECT_EQ(f->dateDateEdit->date(), QDate(2024, 3, 5));
    EXPECT_EQ(f->utcFormatComboBox->currentText(), QStringLiteral("+/-hh:mm"));
    EXPECT_EQ(f->text(), QStringLiteral("20240305143015.005-0500"));
    clickOk(cell->dialog()->buttonBox());
    EXPECT_FALSE(editor->treeView()->isEditing());
    EXPECT_EQ(editor->undoStack()->count(), 0);
    EXPECT_EQ(saved(), hex(OffsetTimeBytes));
}

TEST_F(TimeCellTest, AValueSetFieldByFieldIsCommittedAndEncoded) {
    ASSERT_TRUE(open(QStringLiteral("gtime.ber"), QStringLiteral("GTime")));
    const QString before = editor->model()->data(valueCell({0})).toString();
    auto* cell = openCell<TimeExternalCellEditor>({0});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->externalButton(), Qt::LeftButton);
    ASSERT_TRUE(cell->dialog()->isVisible());
    TimeCellEditor* f = cell->externalEditor();
    f->dateDateEdit->setDate(QDate(2024, 3, 5));
    f->localTimeEdit->setTime(QTime(14, 30, 15));
    f->fractionSpinBox->setValue(5);
    f->precisionSpinBox->setValue(3);
    f->utcFormatComboBox->setCurrentIndex(2);
    QTest::mouseClick(f->plusMinusPushButton, Qt::LeftButton);
    f->utcTimeEdit->setTime(QTime(5, 0));
    EXPECT_EQ(cell->lineEdit()->text(), QStringLiteral("20240305143015.005-0500"));
    clickOk(cell->dialog()->buttonBox());
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(saved(), hex(OffsetTimeBytes));
    editor->undo();
    EXPECT_EQ(editor->model()->data(valueCell({0})).toString(), before);

    // A UTCTime: minutes only, in UTC, written back as 2403051430Z (17 0B and 11 characters).
    ASSERT_TRUE(open(QStringLiteral("utime.ber"), QStringLiteral("UTime")));
    EXPECT_EQ(saved(), hex("17 0B 32 34 30 33 30 35 31 34 33 30 5A"));
    cell = openCell<TimeExternalCellEditor>({0});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->externalButton(), Qt::LeftButton);
    cell->externalEditor()->localTimeEdit->setTime(QTime(9, 45, 0));
    cell->externalEditor()->localFormatComboBox->setCurrentIndex(1);
    EXPECT_EQ(cell->lineEdit()->text(), QStringLiteral("2403050945Z"));
    clickOk(cell->dialog()->buttonBox());
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(saved(), hex("17 0B 32 34 30 33 30 35 30 39 34 35 5A"));
}

TEST_F(TimeCellTest, Screenshot) {
    ASSERT_TRUE(open(QStringLiteral("gtime-offset.ber"), QStringLiteral("GTime")));
    editor->treeView()->header()->resizeSection(0, 160);
    editor->treeView()->header()->resizeSection(1, 260);
    auto* cell = openCell<TimeExternalCellEditor>({0});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->externalButton(), Qt::LeftButton);
    ExternalCellEditorDialog* dialog = cell->dialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::processEvents();
    // The form is a window of its own just below the cell: the picture puts the top of the
    // value editor, with the open cell and its text, above the dialog, as the user sees them.
    const QPoint below = cell->mapTo(editor.get(), QPoint(0, cell->height() + 1));
    const QPixmap tree = editor->grab(QRect(0, 0, editor->width(), below.y()));
    const QPixmap form = dialog->grab();
    const int left = qMax(0, qMin(below.x(), editor->width() - form.width()));
    QPixmap picture(qMax(tree.width(), left + form.width()), tree.height() + form.height());
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, tree);
        painter.drawPixmap(left, tree.height(), form);
    }
    QLabel shot;
    shot.setPixmap(picture);
    shot.resize(picture.size());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&shot, QStringLiteral("time-editor"), &error)) << error.toStdString();
}

}  // namespace

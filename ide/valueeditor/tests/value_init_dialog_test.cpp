// The value initialisation dialog: its rows over the 39-entry option vector, the record that
// vector stands for, the stored expanded rows, the two spin boxes; and the initial values that
// the run-time builds from the application's record for the fixture's Msg, compiled by the
// compiler:
//   Msg ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL, s SEQUENCE OF INTEGER }
// With the built-in options a new Msg is { a 0, s { 0 } } (no OPTIONAL b, one element):
//   30 08 | 02 01 00 | 30 03 02 01 00                            (X.690 8.3, 8.10)
// With OPTIONAL fields included and two elements it is { a 0, b FALSE, s { 0, 0 } }:
//   30 0E | 02 01 00 | 01 01 00 | 30 06 02 01 00 02 01 00        (X.690 8.2: FALSE is 00)
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/setting.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_init_dialog.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/tests/project_fixture.h"
#include "runtime/api/initial_values.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The built-in record, word by word in order 0 to 25.
const int32_t kBuiltInWords[26] = {0, 1, 48, 1, 0, 1, 0, 1, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 2000, 1, 1, 0, 0, 0, 1};

// The record as its 26 words.
QVector<int32_t> wordsOf(const VyrValueInitOptions& record) {
    QVector<int32_t> words(26);
    std::memcpy(words.data(), &record, sizeof record);
    return words;
}

QVector<int32_t> builtInWords() { return QVector<int32_t>(std::begin(kBuiltInWords), std::end(kBuiltInWords)); }

// The record an option vector stands for.
VyrValueInitOptions recordOf(const QVector<int>& values) {
    VyrValueInitOptions record = vyr_default_init_options;
    valueInitOptionsFromList(QList<int>(values.begin(), values.end()), record);
    return record;
}

QSpinBox* spin(ValueInitDialog& d, int row) { return qobject_cast<QSpinBox*>(d.editor(row)); }
QComboBox* combo(ValueInitDialog& d, int row) { return qobject_cast<QComboBox*>(d.editor(row)); }

class ValueInitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        store = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/init.ini");
    }
    std::unique_ptr<ValueInitDialog> make() {
        auto dialog = std::make_unique<ValueInitDialog>(nullptr, store.get());
        QVector<int> values;
        dialog->setValues(values, false);
        return dialog;
    }
    QList<int> expandedRows(ValueInitDialog& d) {
        QList<int> rows;
        for (int number = 0; number < ValueInitDialog::RowCount; ++number)
            if (d.row(number)->isExpanded()) rows << number;
        return rows;
    }
    std::unique_ptr<ApplicationSettings> store;
};

TEST_F(ValueInitDialogTest, NoStoredOptionsShowAndGiveTheBuiltInRecord) {
    ASSERT_EQ(wordsOf(vyr_default_init_options), builtInWords());
    auto d = make();
    EXPECT_EQ(d->windowTitle(), QString("Value Initialization"));
    QTreeWidget* tree = d->treeWidget();
    EXPECT_EQ(tree->headerItem()->text(0), QString("ASN.1 Type Property"));
    EXPECT_EQ(tree->headerItem()->text(1), QString("Value                     "));
    EXPECT_EQ(tree->topLevelItemCount(), 14);
    EXPECT_EQ(d->row(21)->text(0), QString("Root arcs of the OID tree"));
    EXPECT_EQ(d->row(21)->toolTip(0), QString("Root arcs of the OID tree"));
    EXPECT_TRUE(d->row(20)->toolTip(0).isEmpty());  // a top-level group
    EXPECT_EQ(d->row(13)->type(), 10);
    EXPECT_EQ(d->row(43)->type(), 8);

    // What the user sees: the defaults of the table.
    EXPECT_EQ(combo(*d, 1)->currentText(), QString("FALSE"));
    for (int row : {4, 24, 45, 37, 31})
        EXPECT_EQ(spin(*d, row)->value(), 1) << row;
    EXPECT_EQ(spin(*d, 8)->value(), 0);
    EXPECT_EQ(combo(*d, 16)->currentText(), QString("{0 0}"));
    EXPECT_EQ(combo(*d, 21)->currentText(), QString("/ISO/Registration-Authority"));
    EXPECT_EQ(combo(*d, 21)->toolTip(), QString("/ISO/Registration-Authority"));
    EXPECT_EQ(qobject_cast<QDateEdit*>(d->editor(39))->text(), QString("01/01/2000"));
    EXPECT_EQ(qobject_cast<QTimeEdit*>(d->editor(40))->text(), QString("00:00:00"));
    EXPECT_EQ(spin(*d, 43)->text(), QString("0"));
    EXPECT_EQ(spin(*d, 44)->text(), QString("0"));
    EXPECT_EQ(spin(*d, 23)->text(), QString("00"));
    EXPECT_EQ(d->row(14)->checkState(0), Qt::Checked);  // named numbers used: bit 3 clear
    EXPECT_TRUE(spin(*d, 14)->isEnabled());
    EXPECT_EQ(d->row(13)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(spin(*d, 13)->isEnabled());
    EXPECT_TRUE(d->row(18)->isHidden());  // random arcs off
    EXPECT_EQ(expandedRows(*d), (QList<int>{0, 2, 11, 22, 32, 36, 38, 41}));

    // Read back, the vector is the built-in record word for word.
    QVector<int> values;
    d->values(values);
    ASSERT_EQ(values.size(), 39);
    EXPECT_EQ(values[0], 1);  // something was written into the empty vector
    EXPECT_EQ(wordsOf(recordOf(values)), builtInWords());
}

TEST_F(ValueInitDialogTest, EveryRowReadsAndWritesItsEntry) {
    // Row, entry and a value that is none of the defaults.
    struct Value {
        int row;
        int entry;
        int value;
    } rows[] = {
        {1, 26, 1},     {3, 27, 1},     {4, 1, 17},      {5, 33, 1},      {6, 28, 1},   {8, 6, 3},
        {10, 12, 4},    {12, 9, 100},   {13, 10, -20},   {14, 11, 5},     {16, 15, 11}, {17, 37, 1},
        {18, 16, 900},  {19, 17, 12},   {21, 18, 12},    {23, 4, 0xAB},   {24, 5, 6},   {25, 36, 1},
        {27, 13, 314},  {28, 14, 2},    {29, 38, 1},     {31, 25, 4},     {33, 30, 1},  {34, 31, 1},
        {35, 32, 1},    {37, 7, 65535}, {43, 8, '7'},    {44, 2, 'x'},    {45, 3, 9},   {46, 35, 1},
    };
    QVector<int> in(39, 0);
    for (const Value& r : rows)
        in[r.entry] = r.value;
    in[34] = 1;  // lower bound checked
    in[29] = 1;  // named numbers not used
    in[19] = 2024;
    in[20] = 2;
    in[21] = 29;
    in[22] = 23;
    in[23] = 59;
    in[24] = 58;
    auto d = make();
    d->setValues(in, false);
    for (const Value& r : rows) {
        SCOPED_TRACE(r.row);
        if (QSpinBox* box = spin(*d, r.row)) {
            EXPECT_EQ(box->value(), r.value);
        } else if (QComboBox* list = combo(*d, r.row)) {
            EXPECT_EQ(list->currentIndex(), r.value);
        } else {
            EXPECT_EQ(d->row(r.row)->checkState(0), Qt::Checked);
        }
    }
    EXPECT_EQ(d->row(13)->checkState(0), Qt::Checked);
    EXPECT_TRUE(spin(*d, 13)->isEnabled());
    EXPECT_EQ(d->row(14)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(spin(*d, 14)->isEnabled());
    EXPECT_FALSE(d->row(18)->isHidden());  // random arcs on
    EXPECT_EQ(qobject_cast<QDateEdit*>(d->editor(39))->text(), QString("02/29/2024"));
    EXPECT_EQ(qobject_cast<QTimeEdit*>(d->editor(40))->text(), QString("23:59:58"));
    EXPECT_EQ(spin(*d, 23)->text(), QString("AB"));
    EXPECT_EQ(spin(*d, 44)->text(), QString("x"));

    QVector<int> out;
    d->values(out);
    QVector<int> expected = in;
    expected[0] = 1;
    EXPECT_EQ(out, expected);
    // Every flag entry lands on its bit: 0 to 12 all set but bit 3, which is set because the
    // named numbers are off (so all 13 bits).
    const VyrValueInitOptions record = recordOf(out);
    EXPECT_EQ(record.flags, 0x1FFFu);
    EXPECT_EQ(record.integer_value, 100);
    EXPECT_EQ(record.integer_minimum, -20);
    EXPECT_EQ(record.oid_iri_index, 12);
    EXPECT_EQ(record.octet_fill, 0xAB);
    EXPECT_EQ(record.year, 2024);
    EXPECT_EQ(record.seconds, 58);
    EXPECT_EQ(record.char_fill, 'x');
    EXPECT_EQ(record.numeric_fill, '7');
    EXPECT_EQ(record.recursion_limit, 4);

    // The named-number row alone: checked is bit 3 clear, unchecked bit 3 set.
    for (bool checked : {true, false}) {
        d->row(14)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(spin(*d, 14)->isEnabled(), checked);
        QVector<int> v;
        d->values(v);
        EXPECT_EQ((recordOf(v).flags & INIT_NO_NAMED_NUMBERS) != 0, !checked);
    }
    // Values reading the same as the entries leave the change marker alone.
    QVector<int> same = out;
    same[0] = 0;
    d->setValues(same, false);
    d->values(same);
    EXPECT_EQ(same[0], 0);
    // Out-of-range entries are held to the editors' ranges.
    QVector<int> wild(39, -7);
    wild[19] = 0;  // no such date: the date stays
    d->setValues(wild, false);
    EXPECT_EQ(combo(*d, 16)->currentIndex(), 0);
    EXPECT_EQ(spin(*d, 37)->value(), 0);
    EXPECT_EQ(qobject_cast<QDateEdit*>(d->editor(39))->text(), QString("02/29/2024"));
}

TEST_F(ValueInitDialogTest, IntegerValueCapsTheLowerBoundAndRandomArcsShowTheirRows) {
    auto d = make();
    d->row(13)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(spin(*d, 13)->isEnabled());
    spin(*d, 13)->setValue(3);
    spin(*d, 12)->setValue(-5);
    EXPECT_EQ(spin(*d, 13)->maximum(), -5);
    EXPECT_EQ(spin(*d, 13)->value(), -5);
    spin(*d, 13)->setValue(10);
    EXPECT_EQ(spin(*d, 13)->value(), -5);
    spin(*d, 12)->setValue(50);
    spin(*d, 13)->setValue(10);
    EXPECT_EQ(spin(*d, 13)->value(), 10);

    QTreeWidgetItem* arcs = d->row(17);
    EXPECT_TRUE(d->row(18)->isHidden());
    EXPECT_TRUE(d->row(19)->isHidden());
    arcs->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(d->row(18)->isHidden());
    EXPECT_FALSE(d->row(19)->isHidden());
    EXPECT_TRUE(arcs->isExpanded());
    arcs->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(d->row(18)->isHidden());
    EXPECT_TRUE(d->row(19)->isHidden());
}

TEST_F(ValueInitDialogTest, ExpandedRowsAreStoredWithMinusOneForNone) {
    {
        auto d = make();
        EXPECT_EQ(d->treeWidget()->header()->defaultSectionSize(), d->initialSectionSize());
        d->row(20)->setExpanded(true);  // OID-IRI: column 1 fits the longest IRI
        const QFont iriFont = combo(*d, 21)->font();
        EXPECT_EQ(iriFont.pointSizeF(), d->treeWidget()->font().pointSizeF() - 1);
        EXPECT_EQ(d->wideSectionSize(),
                  QFontMetrics(iriFont).horizontalAdvance("/ITU-T/Identified-Organization") + 15);
        EXPECT_GT(d->wideSectionSize(), d->initialSectionSize());
        EXPECT_EQ(d->treeWidget()->header()->defaultSectionSize(), d->wideSectionSize());
        d->row(20)->setExpanded(false);
        EXPECT_EQ(d->treeWidget()->header()->defaultSectionSize(), d->initialSectionSize());
        d->treeWidget()->collapseAll();
        d->resize(600, 700);
        d->buttonBox()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(d->result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(store->value("InitValuesDialog/ExpandedTreeItems").toStringList(), QStringList{"-1"});
    EXPECT_FALSE(store->value("InitValuesDialog/Geometry").toByteArray().isEmpty());
    {
        auto d = make();
        EXPECT_TRUE(expandedRows(*d).isEmpty());
        EXPECT_EQ(d->size(), QSize(600, 700));  // the stored geometry
        d->row(15)->setExpanded(true);
        d->row(20)->setExpanded(true);
        d->buttonBox()->button(QDialogButtonBox::Cancel)->click();  // Cancel stores them too
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(store->value("InitValuesDialog/ExpandedTreeItems").toStringList(), (QStringList{"15", "20"}));
    {
        auto d = make();
        EXPECT_EQ(expandedRows(*d), (QList<int>{15, 20}));
        // Loaded while OID-IRI is open, column 1 is wide at once.
        EXPECT_EQ(d->treeWidget()->header()->defaultSectionSize(), d->wideSectionSize());
    }
    store->remove("InitValuesDialog/ExpandedTreeItems");
    auto d = make();
    EXPECT_EQ(expandedRows(*d), (QList<int>{0, 2, 11, 22, 32, 36, 38, 41}));
}

TEST_F(ValueInitDialogTest, RestoreDefaultsEscapeAndTheSpinBoxes) {
    // Restore Defaults loads the built-in record whatever was passed in.
    QVector<int> values(39, 0);
    values[1] = 40;
    values[26] = 1;
    auto d = std::make_unique<ValueInitDialog>(nullptr, store.get());
    d->setValues(values, false);
    EXPECT_EQ(spin(*d, 4)->value(), 40);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    d->buttonBox()->button(QDialogButtonBox::RestoreDefaults)->click();
    EXPECT_TRUE(d->isVisible());
    QVector<int> shown;
    d->values(shown);
    EXPECT_EQ(wordsOf(recordOf(shown)), builtInWords());
    // Escape, on the dialog or on a focused editor, does not close it.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    spin(*d, 4)->setFocus();
    QTest::keyClick(spin(*d, 4), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    d->close();  // closing the window stores the rows as well
    EXPECT_TRUE(store->contains("InitValuesDialog/ExpandedTreeItems"));

    HexSpinBox octet;
    octet.setValue(10);
    EXPECT_EQ(octet.text(), QString("0A"));
    EXPECT_EQ(octet.valueFromText("ff"), 255);
    struct Check {
        const char* text;
        QValidator::State state;
    } checks[] = {{"ff", QValidator::Acceptable}, {"0A", QValidator::Acceptable}, {"f", QValidator::Intermediate},
                  {"fg", QValidator::Invalid},    {"123", QValidator::Invalid}};
    for (const Check& c : checks) {
        QString text = c.text;
        int pos = text.size();
        EXPECT_EQ(octet.validate(text, pos), c.state) << c.text;
    }
    octet.selectAll();
    QTest::keyClicks(&octet, "ff");
    octet.interpretText();
    EXPECT_EQ(octet.value(), 255);

    SingleCharSpinBox digit(nullptr, '0', '9');
    EXPECT_EQ(digit.minimum(), 48);
    EXPECT_EQ(digit.maximum(), 57);
    QStringList seen;
    for (int step = 0; step < 12; ++step) {
        seen << digit.text();
        digit.stepUp();
    }
    EXPECT_EQ(seen.join(""), QString("012345678999"));
    EXPECT_EQ(digit.valueFromText("5"), 53);
    EXPECT_EQ(digit.valueFromText(""), 48);
    QString two = "55";
    int pos = 2;
    EXPECT_EQ(digit.validate(two, pos), QValidator::Invalid);
}

TEST_F(ValueInitDialogTest, ResetButtonsToolTipsAndTexts) {
    auto d = make();
    combo(*d, 21)->setCurrentIndex(4);
    EXPECT_EQ(combo(*d, 21)->toolTip(), QString("/ITU-T/Identified-Organization"));
    struct Reset {
        int row;
        const char* toolTip;
    } resets[] = {{39, "Reset to the current date"}, {40, "Reset to the current time of day"}};
    for (const Reset& r : resets) {
        QWidget* cell = d->treeWidget()->itemWidget(d->row(r.row), 1);
        ASSERT_NE(cell, nullptr);
        auto* button = cell->findChild<QToolButton*>("ResetButton");
        ASSERT_NE(button, nullptr) << r.row;
        EXPECT_EQ(button->toolTip(), QString(r.toolTip));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->width(), 10);
        button->click();
    }
    EXPECT_EQ(qobject_cast<QDateEdit*>(d->editor(39))->date(), QDate::currentDate());
    EXPECT_LE(std::abs(qobject_cast<QTimeEdit*>(d->editor(40))->time().secsTo(QTime::currentTime())), 2);
    // A language change puts the form's texts back.
    d->row(5)->setText(0, "changed");
    d->setWindowTitle("changed");
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(d.get(), &change);
    EXPECT_EQ(d->row(5)->text(0), QString("Generate a random number of bits, less than 'length'"));
    EXPECT_EQ(d->windowTitle(), QString("Value Initialization"));
    EXPECT_EQ(d->property("HelpUrl").toString(), QString("Dialogs.html#Value_Initialization_Dialog"));
}

TEST_F(ValueInitDialogTest, Screenshot) {
    auto d = make();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    QTest::qWait(50);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(d.get(), "value-init-dialog", &error)) << error.toStdString();
}

// ---------------------------------------------------------------------------------------------
// New values from the application's record

class InitialValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/valueeditor";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor"), folder, QStringLiteral("V.qlproj"), true, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        encoding.reset();
        project.reset();
        application.reset();
        PromptService::clear();
    }
    void open() {
        encoding = std::make_unique<EncodingFile>(project.get(), folder + "/one.ber", 0, RuleBer, "Msg", QByteArray(),
                                                  EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        editor = std::make_unique<ValueEditor>();
        editor->load(encoding.get());
    }
    // The bytes of the PDU that New After appends behind the first.
    QByteArray newPdu() {
        const QModelIndex top = editor->model()->index(0, 0);
        editor->setCurrentIndex(editor->model()->index(0, 0, top));
        const int count = editor->model()->rowCount(top);
        editor->onInsertNewBelow();
        EXPECT_EQ(editor->model()->rowCount(top), count + 1);
        QString error;
        EXPECT_TRUE(editor->save(error)) << error.toStdString();
        QFile file(folder + "/one.ber");
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        editor->undo();
        EXPECT_TRUE(editor->save(error));
        return bytes.mid(16);  // behind the first PDU, 30 0E ... (16 bytes)
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Asn1Project> project;
    std::unique_ptr<EncodingFile> encoding;
    std::unique_ptr<ValueEditor> editor;
    QString folder;
};

TEST_F(InitialValuesTest, NewPdusFollowTheApplicationsRecord) {
    ApplicationSettings* store = QuilletApplication::settings();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->contains("InitValuesDialog/StubValues"));
    EXPECT_EQ(wordsOf(application->valueInitOptions()), builtInWords());
    EXPECT_EQ(applicationValueInitOptions(), &application->valueInitOptions());
    ASSERT_NO_THROW(open());
    EXPECT_EQ(newPdu(), hex("30 08 02 01 00 30 03 02 01 00"));

    // "Include values of OPTIONAL fields" and two components, chosen in the dialog; storing
    // the vector updates the record that every run-time context of the session reads.
    ValueInitDialog dialog(nullptr, store);
    QVector<int> values;
    dialog.setValues(values, false);
    dialog.row(33)->setCheckState(0, Qt::Checked);
    qobject_cast<QSpinBox*>(dialog.editor(37))->setValue(2);
    QVector<int> chosen;
    dialog.values(chosen);
    store->setStubValues(QList<int>(chosen.begin(), chosen.end()));
    EXPECT_EQ(application->valueInitOptions().flags, uint32_t(INIT_OPTIONAL_COMPONENTS));
    EXPECT_EQ(application->valueInitOptions().list_count, 2);
    EXPECT_EQ(store->value("InitValuesDialog/StubValues").toStringList().mid(0, 8),
              (QStringList{"16", "1", "48", "1", "0", "1", "0", "2"}));
    EXPECT_EQ(newPdu(), hex("30 0E 02 01 00 01 01 00 30 06 02 01 00 02 01 00"));
}

}  // namespace

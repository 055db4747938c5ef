#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/checkable_combo_box.h"
#include "ide/app/testing/test_support.h"

namespace {

struct ApplicationFirst {
    ApplicationFirst() { quilletTest::ensureApplication(); }
};

struct ComboFixture : ApplicationFirst {
    CheckableComboBox combo;
    ComboFixture() {
        combo.addItems({"a", "b", "c"});
        combo.setDefaultText("(none)");
    }
};

TEST(CheckableComboBoxTest, EditTextListsTheCheckedItemsOrTheDefaultText) {
    quilletTest::ensureApplication();
    struct Row {
        const char* what;
        QList<int> checked;
        QString separator;
        QString text;
    };
    const Row rows[] = {
        {"a and c", {0, 2}, ",", "a,c"},
        {"none", {}, ",", "(none)"},
        {"only b", {1}, ",", "b"},
        {"checked out of order", {2, 0}, ",", "a,c"},
        {"another separator", {0, 1, 2}, " | ", "a | b | c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ComboFixture f;
        f.combo.setSeparator(row.separator);
        for (int index : row.checked)
            f.combo.setItemCheckState(index, Qt::Checked);
        EXPECT_EQ(f.combo.lineEdit()->text(), row.text);
        EXPECT_TRUE(f.combo.lineEdit()->isReadOnly());
    }
    ComboFixture f;
    f.combo.setItemCheckState(0, Qt::Checked);
    f.combo.setItemCheckState(2, Qt::Checked);
    EXPECT_EQ(f.combo.checkedItems(), (QStringList{"a", "c"}));
    f.combo.setItemCheckState(0, Qt::Unchecked);
    f.combo.setItemCheckState(2, Qt::Unchecked);
    EXPECT_TRUE(f.combo.checkedItems().isEmpty());
    EXPECT_EQ(f.combo.lineEdit()->text(), QString("(none)"));
    f.combo.setDefaultText("nothing");
    EXPECT_EQ(f.combo.lineEdit()->text(), QString("nothing"));
}

TEST(CheckableComboBoxTest, ModelAnswersUncheckedAndAnnouncesChanges) {
    quilletTest::ensureApplication();
    ComboFixture f;
    auto* model = qobject_cast<CheckableComboBoxModel*>(f.combo.model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->columnCount(), 1);
    const QModelIndex b = model->index(1, 0);
    EXPECT_EQ(model->data(b, Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    EXPECT_FALSE(model->data(QModelIndex(), Qt::CheckStateRole).isValid());
    QSignalSpy announced(model, &CheckableComboBoxModel::checkStateChanged);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->setData(b, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_GE(changed.count(), 1);
    model->setData(b, "bee", Qt::DisplayRole);
    EXPECT_EQ(announced.count(), 1);
}

TEST(CheckableComboBoxTest, ToggleFlipsTheStateAndTellsIt) {
    quilletTest::ensureApplication();
    ComboFixture f;
    QSignalSpy spy(&f.combo, &CheckableComboBox::stateChanged);
    f.combo.toggleCheckState(1);
    f.combo.toggleCheckState(1);
    f.combo.setItemCheckState(2, Qt::PartiallyChecked);
    f.combo.toggleCheckState(2);
    f.combo.toggleCheckState(7);  // no such item: nothing
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0), (QList<QVariant>{int(Qt::Checked), 1}));
    EXPECT_EQ(spy.at(1), (QList<QVariant>{int(Qt::Unchecked), 1}));
    EXPECT_EQ(spy.at(2), (QList<QVariant>{int(Qt::Unchecked), 2}));
}

TEST(CheckableComboBoxTest, ClickingAnItemTogglesItAndKeepsThePopupOpen) {
    quilletTest::ensureApplication();
    ComboFixture f;
    f.combo.resize(160, 26);
    f.combo.show();
    QApplication::setActiveWindow(&f.combo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.combo));
    f.combo.setItemCheckState(0, Qt::Checked);
    f.combo.showPopup();
    QAbstractItemView* list = f.combo.view();
    ASSERT_TRUE(list->isVisible());

    const QPoint c = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(f.combo.lineEdit()->text(), QString("a,c"));

    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(list->window(), "checkable-combo-popup", &error)) << error.toStdString();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(f.combo.lineEdit()->text(), QString("a"));

    QTest::keyClick(list->window(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(f.combo.lineEdit()->text(), QString("a"));
}

TEST(CheckableComboBoxTest, APressOnThePopupOutsideTheItemsClosesIt) {
    quilletTest::ensureApplication();
    ComboFixture f;
    f.combo.show();
    f.combo.showPopup();
    QWidget* popup = f.combo.view()->window();
    ASSERT_TRUE(popup->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(0, 0), popup->mapToGlobal(QPoint(0, 0)) + QPoint(400, 400),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    EXPECT_FALSE(popup->isVisible());
}

TEST(CheckableComboBoxTest, KeysAndPressesInTheEditFieldOpenThePopup) {
    quilletTest::ensureApplication();
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "press");
        ComboFixture f;
        f.combo.show();
        ASSERT_FALSE(f.combo.view()->isVisible());
        if (byKey)
            QTest::keyClick(f.combo.lineEdit(), Qt::Key_Space);
        else
            QTest::mousePress(f.combo.lineEdit(), Qt::LeftButton);
        EXPECT_TRUE(f.combo.view()->isVisible());
        QTest::keyClick(f.combo.view()->window(), Qt::Key_Escape);
        EXPECT_FALSE(f.combo.view()->isVisible());
    }
}

}  // namespace

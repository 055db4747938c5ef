// The offset entry: conversions between the modes, "EOF" and the last typed offset, what can be
// typed, the mode names and the width of the drop-down list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include "ide/app/testing/test_support.h"
#include "ide/wizards/offset_line_edit.h"

namespace {

class OffsetLineEditTest : public ::testing::Test {
protected:
    void SetUp() override { quilletTest::ensureApplication(); }
};

TEST_F(OffsetLineEditTest, ModeConversions) {
    struct Step {
        int index;
        const char* text;
    };
    struct Row {
        uint32_t value;
        int mode;
        const char* shown;
        Step steps[2];
    };
    const Row rows[] = {
        {255, 1, "255", {{0, "FF"}, {1, "255"}}},
        {10, 0, "0A", {{2, "10"}, {1, "10"}}},
        {4096, 0, "1000", {{1, "4096"}, {0, "1000"}}},
        {1, 0, "01", {{1, "1"}, {0, "01"}}},
    };
    for (const Row& row : rows) {
        OffsetLineEdit edit;
        edit.setEofEntry(false);
        edit.setLineModeEnabled(true);
        edit.setValue(row.value, row.mode);
        EXPECT_EQ(edit.text(), QString(row.shown)) << row.value;
        EXPECT_EQ(edit.modeSelector()->currentIndex(), row.mode);
        for (const Step& step : row.steps) {
            edit.modeSelector()->setCurrentIndex(step.index);
            EXPECT_EQ(edit.text(), QString(step.text)) << row.value << " step " << step.index;
            uint32_t offset = 99;
            int mode = -1;
            edit.value(offset, mode);
            EXPECT_EQ(mode, step.index);
            EXPECT_EQ(offset, row.value);
        }
    }
}

TEST_F(OffsetLineEditTest, EofEntryAndTheLastTypedOffset) {
    OffsetLineEdit edit;
    edit.setEofEntry(true);
    edit.setValue(0, 1);
    edit.show();
    EXPECT_TRUE(edit.plainEntry()->isHidden());
    EXPECT_EQ(edit.currentEntry(), edit.editableEntry()->lineEdit());
    EXPECT_EQ(edit.editableEntry()->count(), 2);
    EXPECT_EQ(edit.editableEntry()->itemText(0), "<type offset>");

    QLineEdit* entry = edit.currentEntry();
    entry->clear();
    QTest::keyClicks(entry, "123");
    emit entry->editingFinished();
    // Choosing "EOF" in the list disables the selector, and value() leaves the caller's offset.
    edit.editableEntry()->setCurrentIndex(1);
    emit edit.editableEntry()->activated(1);
    EXPECT_EQ(edit.text(), "EOF");
    EXPECT_FALSE(edit.modeSelector()->isEnabled());
    uint32_t offset = 77;
    int mode = -1;
    edit.value(offset, mode);
    EXPECT_EQ(offset, 77u);
    EXPECT_EQ(mode, 1);
    // "<type offset>" brings the selector and the typed offset back.
    edit.editableEntry()->setCurrentIndex(0);
    emit edit.editableEntry()->activated(0);
    EXPECT_TRUE(edit.modeSelector()->isEnabled());
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(entry->selectedText(), "123");
    // Typing "EOF" disables the selector as well.
    entry->clear();
    QTest::keyClicks(entry, "EOF");
    EXPECT_FALSE(edit.modeSelector()->isEnabled());
}

TEST_F(OffsetLineEditTest, WhatCanBeTyped) {
    struct Row {
        int mode;
        const char* start;
        const char* typed;
        const char* result;
    };
    const Row rows[] = {
        {1, "429496729", "5", "4294967295"},
        {1, "429496729", "6", "429496729"},  // 4294967296 does not fit the offset
        {1, "999999999", "9", "999999999"},
        {1, "12", "a", "12"},
        {0, "0A", "f", "0A"},  // lower-case digits are not accepted while typing
        {0, "0A", "F", "0AF"},
        {0, "FFFFFFFF", "0", "FFFFFFFF"},
    };
    for (const Row& row : rows) {
        OffsetLineEdit edit;
        edit.setEofEntry(false);
        edit.setValue(0, row.mode);
        edit.currentEntry()->setText(row.start);
        edit.currentEntry()->end(false);
        QTest::keyClicks(edit.currentEntry(), row.typed);
        EXPECT_EQ(edit.text(), QString(row.result)) << row.start << " + " << row.typed;
    }
    // Typed decimal text is converted when the mode turns to hexadecimal, and the hexadecimal
    // validator then holds.
    OffsetLineEdit edit;
    edit.setEofEntry(false);
    edit.setValue(0, 1);
    edit.currentEntry()->clear();
    QTest::keyClicks(edit.currentEntry(), "42");
    edit.modeSelector()->setCurrentIndex(0);
    EXPECT_EQ(edit.text(), "2A");
    QTest::keyClicks(edit.currentEntry(), "G");
    EXPECT_EQ(edit.text(), "2A");
}

TEST_F(OffsetLineEditTest, LineModeNamesAndHexText) {
    OffsetLineEdit edit;
    edit.setEofEntry(false);
    edit.setLineModeEnabled(true);
    edit.setLineModeEnabled(true);
    EXPECT_EQ(edit.modeSelector()->count(), 3);
    edit.setLineModeEnabled(false);
    EXPECT_EQ(edit.modeSelector()->count(), 2);

    EXPECT_EQ(OffsetLineEdit::hexText(15), "0F");
    EXPECT_EQ(OffsetLineEdit::hexText(0), "00");
    EXPECT_EQ(OffsetLineEdit::hexText(0xABCDE), "0ABCDE");
    const char* names[] = {"Hex", "Dec", "Line"};
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(OffsetLineEdit::offsetModeName(mode), QString(names[mode]));
        int back = -1;
        EXPECT_TRUE(OffsetLineEdit::offsetModeFromName(names[mode], back));
        EXPECT_EQ(back, mode);
    }
    EXPECT_EQ(OffsetLineEdit::offsetModeName(3), QString());
    int unchanged = 7;
    EXPECT_FALSE(OffsetLineEdit::offsetModeFromName("hex", unchanged));
    EXPECT_EQ(unchanged, 7);
    // From hexadecimal, unreadable text becomes "0"; into it, "00".
    edit.setValue(0, 0);
    edit.currentEntry()->setText(QString());
    edit.modeSelector()->setCurrentIndex(1);
    EXPECT_EQ(edit.text(), "0");
    edit.currentEntry()->setText(QString());
    edit.modeSelector()->setCurrentIndex(0);
    EXPECT_EQ(edit.text(), "00");
}

TEST_F(OffsetLineEditTest, DropDownIsWideEnoughForTheWidestItem) {
    EXPECT_EQ(ComboBox::popupWidth(100), 120);
    EXPECT_EQ(ComboBox::popupWidth(33), 39);
    ComboBox combo;
    combo.addItem("x");
    combo.addItem("a much longer item text");
    combo.show();
    combo.showPopup();
    const int widest = combo.fontMetrics().horizontalAdvance("a much longer item text");
    EXPECT_EQ(combo.view()->width(), int(widest * 1.2));
    combo.hidePopup();
}

}  // namespace

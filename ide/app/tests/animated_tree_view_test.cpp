// The animated tree view's deletion and paste animations and the custom tree view's column
// menu, header order and saved header state, over a small item model whose one top row is the
// hidden root.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>

#include "ide/app/animated_tree_view.h"
#include "ide/app/testing/test_support.h"

namespace {

constexpr int HideableRole = Qt::UserRole + 100;
constexpr int HiddenRole = Qt::UserRole + 101;

// root > a (a1, a2), b (b1, b2); four columns, column 3 not hideable and hidden at first.
class AnimatedTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        model.setColumnCount(4);
        auto* root = new QStandardItem("root");
        model.appendRow(root);
        for (const char* name : {"a", "b"}) {
            auto* item = new QStandardItem(name);
            item->appendRow(new QStandardItem(QString(name) + "1"));
            item->appendRow(new QStandardItem(QString(name) + "2"));
            item->setColumnCount(4);
            root->appendRow(item);
        }
        root->setColumnCount(4);
        const char* titles[] = {"Name", "Value", "Type", "Fixed"};
        for (int c = 0; c < 4; ++c) {
            model.setHeaderData(c, Qt::Horizontal, titles[c]);
            model.setHeaderData(c, Qt::Horizontal, c != 3, HideableRole);
            model.setHeaderData(c, Qt::Horizontal, c == 3, HiddenRole);
        }
    }
    QModelIndex row(const char* name) {
        const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, name, 1,
                                                  Qt::MatchRecursive | Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    QStandardItemModel model;
};

TEST_F(AnimatedTreeViewTest, DeletionAnimatesOnlyRowsThatAreShown) {
    CustomTreeView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.rootIndex(), model.index(0, 0));
    // The rows below a collapsed row, or below a row without children: nothing runs.
    view.animateDeletion(row("a"), false);
    EXPECT_FALSE(view.isAnimating());
    ASSERT_NE(view.animation(), nullptr);
    EXPECT_FALSE(view.animation()->isValid());
    view.expand(row("a"));
    view.animateDeletion(row("a1"), false);
    EXPECT_FALSE(view.isAnimating());
    // The children of the expanded row: from below it to the top of b.
    view.animateDeletion(row("a"), false);
    ASSERT_TRUE(view.isAnimating());
    auto* deletion = qobject_cast<AnimatedDeletion*>(view.animation());
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->top(), view.visualRect(row("a")).bottom() + 1);
    EXPECT_EQ(deletion->bottom(), view.visualRect(row("b")).top());
    // The last row has no next sibling: down to the bottom of its last shown descendant.
    view.expand(row("b"));
    QPointer<AnimatedOperation> previous = view.animation();
    view.animateDeletion(row("b"), true);
    EXPECT_TRUE(previous.isNull());  // the running one was stopped and deleted
    deletion = qobject_cast<AnimatedDeletion*>(view.animation());
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->top(), view.visualRect(row("b")).top());
    EXPECT_EQ(deletion->bottom(), view.visualRect(row("b2")).bottom());
    // A paste animation replaces the deletion.
    previous = view.animation();
    view.animatePaste(row("a1"), true);
    EXPECT_TRUE(previous.isNull());
    EXPECT_NE(qobject_cast<AnimatedPasteOk*>(view.animation()), nullptr);
    view.endAnimation();
    EXPECT_EQ(view.animation(), nullptr);
    EXPECT_FALSE(view.isAnimating());
}

TEST_F(AnimatedTreeViewTest, FailedPasteFlashLeavesTheHighlightAsItWas) {
    AnimatedTreeView view;
    view.setModel(&model);
    view.show();
    QPalette palette = view.palette();
    const QColor before(12, 34, 56);
    palette.setColor(QPalette::Active, QPalette::Highlight, before);
    view.setPalette(palette);
    view.animatePaste(row("a"), false);
    ASSERT_TRUE(view.isAnimating());
    view.animation()->setCurrentTime(100);  // part of the way from red
    EXPECT_NE(view.palette().color(QPalette::Active, QPalette::Highlight), before);
    view.endAnimation();
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Highlight), before);
}

TEST_F(AnimatedTreeViewTest, ColumnZeroStaysFirstAndShown) {
    CustomTreeView view;
    view.setModel(&model);
    const QList<QAction*> actions = view.columnMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->text(), QString("Value"));
    const bool enabled[] = {true, true, true, false};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(actions[c]->isEnabled(), enabled[c]) << c;
        EXPECT_TRUE(actions[c]->isChecked()) << c;
        EXPECT_EQ(actions[c]->data().toInt(), c);
    }
    // Unchecking column 0 in the menu changes nothing; column 2 goes and comes back.
    actions[0]->setChecked(false);
    view.applyColumnChoice(actions[0]);
    EXPECT_FALSE(view.header()->isSectionHidden(0));
    EXPECT_TRUE(actions[0]->isChecked());
    actions[2]->setChecked(false);
    view.applyColumnChoice(actions[2]);
    EXPECT_TRUE(view.header()->isSectionHidden(2));
    actions[2]->setChecked(true);
    view.applyColumnChoice(actions[2]);
    EXPECT_FALSE(view.header()->isSectionHidden(2));

    // Moving another column in front of column 0 leaves column 0 first.
    view.header()->moveSection(2, 0);
    EXPECT_EQ(view.header()->logicalIndex(0), 0);
    EXPECT_EQ(view.header()->logicalIndex(1), 2);
    view.header()->moveSection(3, 1);
    EXPECT_EQ(view.header()->logicalIndex(0), 0);
}

TEST_F(AnimatedTreeViewTest, SavedHeaderNeverHidesAColumnThatCannotBeShown) {
    CustomTreeView view;
    view.setModel(&model);
    view.header()->setSectionHidden(1, true);
    view.header()->setSectionHidden(3, true);  // not hideable
    const QByteArray state = view.saveHeaderState();
    EXPECT_FALSE(view.header()->isSectionHidden(3));

    CustomTreeView again;
    again.setModel(&model);
    again.restoreHeaderState(state);
    EXPECT_TRUE(again.header()->isSectionHidden(1));
    // Column 3 is hidden by its model and cannot be hidden by the user: it stays hidden.
    EXPECT_TRUE(again.header()->isSectionHidden(3));
    EXPECT_FALSE(again.columnMenu()->actions()[1]->isChecked());
    EXPECT_TRUE(again.columnMenu()->actions()[2]->isChecked());
}

}  // namespace

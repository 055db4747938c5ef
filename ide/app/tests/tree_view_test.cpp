// The tree view over a tree model: the root's children as the top level, expanded states kept
// in the items and restored from level paths, and the search that the Find dialog starts,
// driven as a user would, by clicking the start row.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/app/tests/tree_test_items.h"
#include "ide/app/tree_model.h"
#include "ide/app/tree_view.h"

using treeTest::Group;
using treeTest::Leaf;

namespace {

// A view that counts its beeps instead of sounding them.
class CountingView : public TreeView {
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

ColumnLayout oneColumn() {
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo("Files", ""));
    return layout;
}

// root: Types (Alpha, Beta), Values (gamma, delta), Other.
SolutionTreeItem* sampleTree() {
    auto* root = new SolutionTreeItem;
    auto* types = new Group("Types");
    root->appendChild(types);
    types->appendChild(new Leaf("Alpha"));
    types->appendChild(new Leaf("Beta"));
    auto* values = new Group("Values");
    root->appendChild(values);
    values->appendChild(new Leaf("gamma"));
    values->appendChild(new Leaf("delta"));
    root->appendChild(new Leaf("Other"));
    return root;
}

struct Shown {
    Shown() : model(oneColumn()) {
        model.setRootItem(sampleTree());
        view.setModel(&model);
        view.setHeaderHidden(false);
        view.resize(320, 240);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QModelIndex at(const LevelPath& path) { return model.indexFromPath(path); }
    // Clicks the row, as a user picks where a search starts.
    void click(const QModelIndex& index) {
        view.ensureVisible(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(index).center());
        ASSERT_TRUE(view.selectionModel()->isSelected(index)) << index.data().toString().toStdString();
    }
    QString selected() {
        QStringList texts;
        for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
            texts << index.data().toString();
        return texts.join(',');
    }
    treeTest::Application application;
    TreeModel model;
    CountingView view;
};

TEST(TreeViewTest, ShowsTheRootsChildrenAsTheTopLevel) {
    quilletTest::ensureApplication();
    TreeModel empty(oneColumn());
    empty.setRootItem(new SolutionTreeItem);
    TreeView plain;
    plain.setModel(&empty);
    EXPECT_EQ(plain.rootIndex(), empty.index(0, 0));
    EXPECT_EQ(empty.rowCount(plain.rootIndex()), 0);  // an empty tree

    Shown s;
    EXPECT_EQ(s.view.rootIndex(), s.model.index(0, 0));
    EXPECT_EQ(s.model.rowCount(s.view.rootIndex()), 3);
    EXPECT_EQ(s.view.indexAt(s.view.visualRect(s.at(LevelPath({0, 0}))).center()).data().toString(), "Types");
    s.view.reset();
    EXPECT_EQ(s.view.rootIndex(), s.model.index(0, 0));
    s.model.setRootItem(sampleTree());  // a model reset keeps the root row hidden as well
    EXPECT_EQ(s.view.rootIndex(), s.model.index(0, 0));
}

TEST(TreeViewTest, ExpandedStatesLiveInTheItemsAndComeBackFromPaths) {
    Shown s;
    const QModelIndex types = s.at(LevelPath({0, 0}));
    s.click(types);
    QTest::keyClick(&s.view, Qt::Key_Right);
    EXPECT_TRUE(s.model.itemFromIndex(types)->isExpanded());
    QTest::keyClick(&s.view, Qt::Key_Left);
    EXPECT_FALSE(s.model.itemFromIndex(types)->isExpanded());

    s.click(s.at(LevelPath({0, 1})));
    QTest::keyClick(&s.view, Qt::Key_Right);
    s.view.expand(types);
    const QList<LevelPath> saved = s.view.expandedPaths();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].rows(), (QVector<int>{-1, 0}));
    EXPECT_EQ(saved[1].rows(), (QVector<int>{-1, 1}));

    // The tree is rebuilt: new items, nothing expanded, until the paths are expanded again.
    s.model.setRootItem(sampleTree());
    EXPECT_TRUE(s.view.expandedPaths().isEmpty());
    s.view.expandPaths(saved + QList<LevelPath>{LevelPath({0, 9})});
    EXPECT_TRUE(s.view.isExpanded(s.at(LevelPath({0, 0}))));
    EXPECT_TRUE(s.view.isExpanded(s.at(LevelPath({0, 1}))));
    EXPECT_EQ(s.view.expandedPaths().size(), 2);
}

TEST(TreeViewTest, FindSearchesFromTheSelectionAndWrapsOnceWithABeep) {
    struct Case {
        const char* name;
        QVector<int> start;  // empty: nothing selected
        const char* text;
        bool up;
        bool wholeWords;
        bool caseSensitive;
        bool found;
        const char* selectedAfter;
        int beeps;
    };
    const Case cases[] = {
        {"down into a collapsed group", {0, 0, 1}, "gam", false, false, false, true, "gamma", 0},
        {"down from the last item wraps to the first", {0, 2}, "alpha", false, false, false, true, "Alpha", 1},
        {"up from the first item wraps to the last", {0, 0}, "other", true, false, false, true, "Other", 1},
        {"up to an earlier row", {0, 1, 1}, "beta", true, false, false, true, "Beta", 0},
        {"the start itself is found last", {0, 1}, "Values", false, false, false, true, "Values", 1},
        {"no match", {0, 0, 1}, "zzz", false, false, false, false, "Beta", 1},
        {"no match upward", {0, 1, 0}, "zzz", true, false, false, false, "gamma", 1},
        {"nothing selected starts at the top", {}, "Types", false, false, false, true, "Types", 0},
        {"the hidden root never matches", {}, "root item", false, false, false, false, "", 1},
        {"whole words", {0, 0}, "Alph", false, true, false, false, "Types", 1},
        {"a whole word", {0, 0}, "alpha", false, true, false, true, "Alpha", 0},
        {"case", {0, 0}, "alpha", false, false, true, false, "Types", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        if (!c.start.isEmpty())
            s.click(s.at(LevelPath(c.start)));
        FindRequestData request;
        request.findText = c.text;
        request.searchUp = c.up;
        request.wholeWords = c.wholeWords;
        request.caseSensitive = c.caseSensitive;
        EXPECT_EQ(s.view.find(&request), c.found);
        EXPECT_EQ(s.selected(), c.selectedAfter);
        EXPECT_EQ(s.view.beeps, c.beeps);
        if (!c.found) {
            EXPECT_TRUE(request.foundRect.isNull());
            continue;
        }
        const QModelIndex found = s.view.selectionModel()->currentIndex();
        EXPECT_EQ(found.data().toString(), c.selectedAfter);
        const QRect shown = s.view.visualRect(found);
        EXPECT_TRUE(shown.isValid());  // its group was expanded and it was scrolled into view
        EXPECT_EQ(request.foundRect, QRect(s.view.viewport()->mapToGlobal(shown.topLeft()),
                                           s.view.viewport()->mapToGlobal(shown.bottomRight())));
    }
}

TEST(TreeViewTest, ScreenshotOfAFoundItem) {
    Shown s;
    s.click(s.at(LevelPath({0, 0})));
    FindRequestData request;
    request.findText = "delta";
    ASSERT_TRUE(s.view.find(&request));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&s.view, "app-tree-view-find", &error)) << error.toStdString();
}

}  // namespace

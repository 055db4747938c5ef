// The tree model over the test items: the hidden root as the one top-level row, data and
// header roles, immediate and deferred changes with the notifications the views get, level
// paths, the pre-order walk and matching, and Qt's model checker over a run of changes.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/app/tests/tree_test_items.h"
#include "ide/app/tree_model.h"

using treeTest::childList;
using treeTest::Group;
using treeTest::Leaf;

namespace {

ColumnLayout twoColumns() {
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo("Name", "The item's name"));
    layout.columns.insert(1, ColumnInfo("Kind", "", false, true));
    layout.dropActions = Qt::MoveAction;
    layout.mimeTypes = QStringList{"kept/for-derived-models"};
    return layout;
}

// root: G1 (g1a, g1b), L2, G3 (empty).
struct Tree {
    Tree() : model(twoColumns()) {
        root = new SolutionTreeItem;
        model.setRootItem(root);
        g1 = new Group("G1");
        root->appendChild(g1);
        g1->appendChild(g1a = new Leaf("g1a"));
        g1->appendChild(g1b = new Leaf("g1b"));
        root->appendChild(l2 = new Leaf("L2"));
        root->appendChild(g3 = new Group("G3"));
    }
    QModelIndex rootIndex() { return model.index(0, 0); }
    treeTest::Application application;
    TreeModel model;
    SolutionTreeItem* root;
    Group* g1;
    Leaf* g1a;
    Leaf* g1b;
    Leaf* l2;
    Group* g3;
};

QString textOf(const QModelIndex& index) {
    return index.isValid() ? index.data().toString() : QString("invalid");
}

TEST(TreeModelTest, TheRootIsTheOneTopLevelRow) {
    quilletTest::ensureApplication();
    TreeModel empty(twoColumns());
    EXPECT_EQ(empty.rowCount(), 0);  // no root installed yet
    empty.setRootItem(new SolutionTreeItem);
    EXPECT_EQ(empty.rowCount(), 1);  // the root row, though the root has no children
    EXPECT_EQ(empty.rowCount(empty.index(0, 0)), 0);

    Tree t;
    const QModelIndex root = t.rootIndex();
    EXPECT_EQ(t.model.itemFromIndex(root), t.root);
    EXPECT_EQ(t.model.columnCount(), 2);
    EXPECT_FALSE(t.model.parent(root).isValid());
    EXPECT_FALSE(t.model.indexOf(t.root).isValid());
    EXPECT_FALSE(t.model.index(-1, 0).isValid());
    EXPECT_FALSE(t.model.index(0, -1).isValid());
    EXPECT_EQ(t.model.rowCount(root), 3);
    const QModelIndex g1 = t.model.index(0, 0, root);
    EXPECT_EQ(t.model.parent(g1), root);
    EXPECT_EQ(t.model.indexOf(t.g1), g1);
    EXPECT_EQ(t.model.indexOf(t.g1b, 1), t.model.index(1, 1, g1));
    EXPECT_FALSE(t.model.index(2, 0, g1).isValid());
    EXPECT_EQ(t.model.parent(t.model.index(1, 1, g1)), g1);
    EXPECT_EQ(t.l2->childCount(), -1);
    EXPECT_EQ(t.model.rowCount(t.model.indexOf(t.l2)), 0);  // a leaf has no rows, not -1
    EXPECT_EQ(t.model.rowCount(t.model.indexOf(t.g1, 1)), 0);  // only column 0 has children
    EXPECT_EQ(t.model.rowCount(t.model.indexOf(t.g3)), 0);
    Leaf detached("detached");
    EXPECT_FALSE(t.model.indexOf(&detached).isValid());
}

TEST(TreeModelTest, DataAndHeaderRoles) {
    Tree t;
    QAction action("Open", nullptr);
    t.g1->actions = {&action};
    QFont bold;
    bold.setBold(true);
    t.g1->setFont(bold);
    const QModelIndex g1 = t.model.indexOf(t.g1);
    struct Case {
        const char* name;
        QModelIndex index;
        int role;
        QVariant expected;
    };
    const Case cases[] = {
        {"display", g1, Qt::DisplayRole, QString("G1")},
        {"display of column 1", t.model.indexOf(t.g1, 1), Qt::DisplayRole, QString("G1.1")},
        {"tool tip", g1, Qt::ToolTipRole, QString()},
        {"font", g1, Qt::FontRole, bold},
        {"edit role", g1, Qt::EditRole, QVariant()},
        {"column outside the layout", t.model.indexOf(t.g1, 2), Qt::DisplayRole, QVariant()},
        {"invalid index", QModelIndex(), Qt::DisplayRole, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.model.data(c.index, c.role), c.expected);
    }
    EXPECT_EQ(t.model.data(g1, Qt::UserRole + 1).value<QList<QAction*>>(), QList<QAction*>{&action});

    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    QFont italic;
    italic.setItalic(true);
    EXPECT_TRUE(t.model.setData(g1, italic, Qt::FontRole));
    EXPECT_TRUE(t.g1->font().italic());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), g1);
    EXPECT_EQ(changed[0][1].toModelIndex(), g1);
    EXPECT_FALSE(t.model.setData(g1, 12, Qt::FontRole));
    EXPECT_FALSE(t.model.setData(g1, italic, Qt::DisplayRole));
    EXPECT_FALSE(t.model.setData(t.model.indexOf(t.g1, 2), italic, Qt::FontRole));
    EXPECT_EQ(changed.size(), 1);

    struct Header {
        int section;
        int role;
        QVariant expected;
    };
    const Header headers[] = {
        {0, Qt::DisplayRole, QString("Name")},
        {0, Qt::ToolTipRole, QString("The item's name")},
        {1, Qt::DisplayRole, QString("Kind")},
        {5, Qt::DisplayRole, QVariant()},
        {5, Qt::ToolTipRole, QVariant()},
        {0, Qt::TextAlignmentRole, 0x81},
        {7, Qt::TextAlignmentRole, 0x81},
        {0, Qt::FontRole, QVariant()},
    };
    for (const Header& h : headers) {
        SCOPED_TRACE(h.section * 1000 + h.role);
        EXPECT_EQ(t.model.headerData(h.section, Qt::Horizontal, h.role), h.expected);
        EXPECT_EQ(t.model.headerData(h.section, Qt::Vertical, h.role), h.expected);
    }
    EXPECT_EQ(t.model.mimeTypes(), QStringList{"quillet/asn1file"});
    EXPECT_EQ(t.model.supportedDropActions(), Qt::MoveAction);
    EXPECT_EQ(t.model.columnLayout().columns.value(1).hidden, true);
    EXPECT_EQ(ColumnInfo().hideable, true);  // the description of a missing column
    EXPECT_EQ(ColumnInfo().hidden, false);
}

// Each insertion under G1 (two children): where the new row lands and what the views are told.
TEST(TreeModelTest, InsertionsAnnounceTheRowTheyTake) {
    struct Case {
        const char* name;
        int row;
        bool silent;
        QString children;
        int announced;  // -1: nothing announced
    };
    const Case cases[] = {
        {"row 5 appends as row 2", 5, false, "g1a:0 g1b:1 new:2", 2},
        {"row -1 appends", -1, false, "g1a:0 g1b:1 new:2", 2},
        {"row 0", 0, false, "new:0 g1a:1 g1b:2", 0},
        {"row 1", 1, false, "g1a:0 new:1 g1b:2", 1},
        {"row 2 (the child count) appends", 2, false, "g1a:0 g1b:1 new:2", 2},
        {"silent: nothing until the commit", 0, true, "g1a:0 g1b:1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        QSignalSpy inserted(&t.model, &QAbstractItemModel::rowsInserted);
        Leaf* item = new Leaf("new");
        t.model.insertItem(item, t.g1, c.row, c.silent);
        EXPECT_EQ(childList(t.g1), c.children);
        if (c.announced < 0) {
            EXPECT_EQ(inserted.size(), 0);
            EXPECT_EQ(t.model.rowCount(t.model.indexOf(t.g1)), 2);
            t.model.commitPendingChanges(t.g1);
            EXPECT_EQ(childList(t.g1), "g1a:0 g1b:1 new:2");
            ASSERT_EQ(inserted.size(), 1);
            EXPECT_EQ(inserted[0][1].toInt(), 2);
            EXPECT_EQ(inserted[0][2].toInt(), 2);
            continue;
        }
        ASSERT_EQ(inserted.size(), 1);
        EXPECT_EQ(inserted[0][0].toModelIndex(), t.model.indexOf(t.g1));
        EXPECT_EQ(inserted[0][1].toInt(), c.announced);
        EXPECT_EQ(inserted[0][2].toInt(), c.announced);
    }

    // Refused insertions change nothing and announce nothing.
    Tree t;
    QSignalSpy inserted(&t.model, &QAbstractItemModel::rowsInserted);
    Leaf loose("loose");
    t.model.insertItem(t.g1a, t.g1, -1);  // already a child
    t.model.insertItem(&loose, t.l2, -1);  // a leaf takes no children
    t.model.insertItem(t.g1, t.g1, -1);
    t.model.insertItem(t.root, t.g1, -1);  // would make a loop
    t.model.insertItem(nullptr, t.g1, -1);
    t.model.insertItem(&loose, nullptr, -1);
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(childList(t.g1), "g1a:0 g1b:1");
    // Under the root the parent index is the root row.
    t.model.insertItem(new Leaf("top"), t.root, 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][0].toModelIndex(), t.rootIndex());
    EXPECT_EQ(childList(t.root), "G1:0 top:1 L2:2 G3:3");
}

TEST(TreeModelTest, RemovalsAndClearingDeleteWhatWasAsked) {
    Tree t;
    QSignalSpy removed(&t.model, &QAbstractItemModel::rowsRemoved);
    treeTest::deletedLog().clear();
    t.model.removeItem(t.g1a, true);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toModelIndex(), t.model.indexOf(t.g1));
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(treeTest::deletedLog(), QStringList{"g1a"});
    EXPECT_EQ(childList(t.g1), "g1b:0");

    t.model.removeItem(t.l2, false);  // taken out, kept by the caller
    EXPECT_EQ(t.l2->row(), -1);
    EXPECT_EQ(childList(t.root), "G1:0 G3:1");
    delete t.l2;

    t.model.removeItem(t.root, true);  // the model keeps its root
    EXPECT_EQ(t.model.rootItem(), t.root);

    removed.clear();
    treeTest::deletedLog().clear();
    t.model.clearItem(t.root);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toModelIndex(), t.rootIndex());
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    QStringList deleted = treeTest::deletedLog();
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{"G1", "G3", "g1b"}));
    t.model.clearItem(t.root);  // no children: nothing
    EXPECT_EQ(removed.size(), 1);
}

// Queued removals of rows 0 and 2 of four: the views see the two moved behind the others (the
// persistent indexes follow their items) and then the last two rows go.
TEST(TreeModelTest, CommittedRemovalsMoveTheRowsToTheEndAndRemoveThem) {
    Tree t;
    Leaf* r2 = new Leaf("r2");
    Leaf* r3 = new Leaf("r3");
    t.g1->appendChild(r2);
    t.g1->appendChild(r3);
    const QPersistentModelIndex keptB = t.model.indexOf(t.g1b, 1);
    const QPersistentModelIndex keptR3 = t.model.indexOf(r3);
    const QPersistentModelIndex goneA = t.model.indexOf(t.g1a);
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    QSignalSpy layout(&t.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&t.model, &QAbstractItemModel::rowsAboutToBeRemoved);

    t.model.removeItem(t.g1a, true, true);
    t.model.removeItem(r2, false, true);
    EXPECT_EQ(childList(t.g1), "g1a:0 g1b:1 r2:2 r3:3");  // nothing before the commit
    EXPECT_EQ(removed.size(), 0);

    treeTest::deletedLog().clear();
    QList<TreeItem*> gone;
    TreeItem* current = r2;
    t.model.commitPendingChanges(t.g1, &gone, &current);
    EXPECT_EQ(childList(t.g1), "g1b:0 r3:1");
    EXPECT_EQ(layout.size(), 1);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(removed[0][2].toInt(), 3);
    EXPECT_EQ(keptB.row(), 0);
    EXPECT_EQ(keptB.column(), 1);
    EXPECT_EQ(keptR3.row(), 1);
    EXPECT_EQ(keptR3.data().toString(), "r3");
    EXPECT_FALSE(goneA.isValid());
    EXPECT_EQ(gone, (QList<TreeItem*>{t.g1a, r2}));
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(treeTest::deletedLog(), QStringList{"g1a"});
    EXPECT_EQ(r2->row(), -1);
    delete r2;

    // Sorting through the model moves the persistent indexes too.
    t.model.insertItem(new Group("a-group"), t.g1);
    const QPersistentModelIndex group = t.model.index(2, 0, t.model.indexOf(t.g1));
    t.model.sortChildren(t.g1);
    EXPECT_EQ(childList(t.g1), "a-group:0 g1b:1 r3:2");
    EXPECT_EQ(group.row(), 0);
    EXPECT_EQ(keptB.row(), 1);
}

TEST(TreeModelTest, LevelPathsAddressRowsFromTheRoot) {
    Tree t;
    struct Case {
        QVector<int> path;
        bool bestEffort;
        QString found;
    };
    const Case cases[] = {
        {{}, false, "invalid"},
        {{0}, false, "<invisible root item>"},
        {{-1}, false, "<invisible root item>"},  // the first entry is not read
        {{0, 0}, false, "G1"},
        {{0, 0, 1}, false, "g1b"},
        {{-1, 0, 1}, false, "g1b"},
        {{0, 3}, false, "invalid"},
        {{0, 3}, true, "<invisible root item>"},
        {{0, 0, 5}, true, "G1"},
        {{0, 1, 0}, false, "invalid"},  // L2 is a leaf
        {{0, 1, 0}, true, "L2"},
        {{0, -1}, true, "invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(QStringList([&] {
                                                  QStringList rows;
                                                  for (int r : c.path) rows << QString::number(r);
                                                  return rows;
                                              }())
                                                  .join(','))
                         .arg(c.bestEffort)
                         .toStdString());
        EXPECT_EQ(textOf(t.model.indexFromPath(LevelPath(c.path), c.bestEffort)), c.found);
    }
    EXPECT_EQ(t.model.itemFromPath(LevelPath({0, 0, 1})), t.g1b);
    EXPECT_EQ(t.model.itemFromPath(LevelPath({0, 3})), nullptr);

    EXPECT_EQ(LevelPath(t.model.indexOf(t.g1b)).rows(), (QVector<int>{0, 0, 1}));
    EXPECT_EQ(LevelPath(t.g1b).rows(), (QVector<int>{-1, 0, 1}));
    EXPECT_TRUE(LevelPath(QModelIndex()).isEmpty());
    EXPECT_TRUE(LevelPath(static_cast<TreeItem*>(nullptr)).isEmpty());
    EXPECT_EQ(maxLevelPath({LevelPath({0, 1}), LevelPath({0, 2}), LevelPath({0, 1, 7})}).rows(),
              (QVector<int>{0, 2}));
    EXPECT_EQ(maxLevelPath({LevelPath({0, 1}), LevelPath({0, 1, 0})}).rows(), (QVector<int>{0, 1, 0}));
    EXPECT_TRUE(maxLevelPath({}).isEmpty());

    t.g3->setExpanded(true);
    t.g1->setExpanded(true);
    EXPECT_EQ(t.model.expandedItems(), (QList<TreeItem*>{t.g1, t.g3}));
    const QList<LevelPath> expanded = t.model.expandedPaths();
    ASSERT_EQ(expanded.size(), 2);
    EXPECT_EQ(expanded[0].rows(), (QVector<int>{-1, 0}));
    EXPECT_EQ(expanded[1].rows(), (QVector<int>{-1, 2}));
}

TEST(TreeModelTest, ThePreOrderWalkVisitsEveryCellOnceEachWay) {
    Tree t;
    const QStringList order = {"<invisible root item>", "<invisible root item>", "G1", "G1.1", "g1a", "g1a.1",
                               "g1b", "g1b.1", "L2", "L2.1", "G3", "G3.1"};
    QStringList forward;
    for (QModelIndex at = t.rootIndex(); at.isValid(); at = t.model.nextIndex(at, true, true))
        forward << textOf(at);
    EXPECT_EQ(forward, order);

    QStringList backward;
    for (QModelIndex at = t.model.lastIndex(); at.isValid(); at = t.model.previousIndex(at, true, true))
        backward.prepend(textOf(at));
    EXPECT_EQ(backward, order);

    const QModelIndex g1 = t.model.indexOf(t.g1);
    const QModelIndex l2 = t.model.indexOf(t.l2);
    struct Case {
        const char* name;
        QModelIndex found;
        QString expected;
    };
    const Case cases[] = {
        {"next without descending skips the children", t.model.nextIndex(g1, false, false), "L2"},
        {"next by rows descends into column 0", t.model.nextIndex(g1, false, true), "g1a"},
        {"next of the last child climbs", t.model.nextIndex(t.model.indexOf(t.g1b), false, true), "L2"},
        {"next past the end", t.model.nextIndex(t.model.indexOf(t.g3, 1), true, true), "invalid"},
        {"previous descends to the last child", t.model.previousIndex(l2, false, true), "g1b"},
        {"previous by columns ends in the last column", t.model.previousIndex(l2, true, true), "g1b.1"},
        {"previous without descending", t.model.previousIndex(l2, false, false), "G1"},
        {"previous of a first child is its parent", t.model.previousIndex(t.model.indexOf(t.g1a), false, true),
         "G1"},
        {"previous of the root row", t.model.previousIndex(t.rootIndex(), true, true), "invalid"},
        {"last", t.model.lastIndex(), "G3.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(c.found), c.expected);
    }
}

TEST(TreeModelTest, MatchingPlainOrWholeWords) {
    quilletTest::ensureApplication();
    TreeModel model(twoColumns());
    auto* root = new SolutionTreeItem;
    model.setRootItem(root);
    struct Case {
        const char* shown;
        const char* text;
        Qt::MatchFlags flags;
        bool matches;
    };
    const Qt::MatchFlags word = Qt::MatchFixedString;
    const Qt::MatchFlags plain = Qt::MatchContains;
    const Case cases[] = {
        {"MyType-1", "type", plain, true},
        {"MyType-1", "type", plain | Qt::MatchCaseSensitive, false},
        {"MyType-1", "Type", plain | Qt::MatchCaseSensitive, true},
        {"MyType-1", "type", word, false},  // inside a word
        {"my type here", "TYPE", word, true},
        {"my type here", "TYPE", word | Qt::MatchCaseSensitive, false},
        {"value-ref", "value", word, true},  // '-' ends a word
        {"a.b(c)", ".b(", word, true},  // punctuation taken literally, no boundary needed
        {"axb(c)", ".b(", word, false},  // '.' is not any character
        {"x[1]", "[1]", word, true},
        {"cost 5$", "5$", word, true},
        {"typed", "type", word, false},
        {"MyType-1", "type", Qt::MatchStartsWith, false},  // no other flag matches
        {"MyType-1", "MyType-1", Qt::MatchExactly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " / " + c.text);
        auto* item = new Leaf(c.shown);
        model.insertItem(item, root);
        EXPECT_EQ(model.matches(model.indexOf(item), c.text, c.flags), c.matches);
    }
    EXPECT_FALSE(model.matches(QModelIndex(), "x", plain));
}

// Qt's own checker watches the model through a run of immediate and deferred changes; each
// complaint it logs fails the test.
QStringList& checkerComplaints() {
    static QStringList complaints;
    return complaints;
}

void collectComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && context.category && QByteArray(context.category) == "qt.modeltest")
        checkerComplaints().append(message);
}

TEST(TreeModelTest, QtsModelCheckerFindsNothingWrongThroughChanges) {
    Tree t;
    checkerComplaints().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectComplaints);
    {
        QAbstractItemModelTester checker(&t.model, QAbstractItemModelTester::FailureReportingMode::Warning);
        t.model.insertItem(new Leaf("n0"), t.g1, 0);
        t.model.insertItem(new Group("n5"), t.g1, 5);
        t.model.insertItem(new Leaf("deep"), t.g3);
        t.model.removeItem(t.g1a, true);
        t.model.removeItem(t.l2, true);
        for (int i = 0; i < 4; ++i)
            t.model.insertItem(new Leaf(QString("q%1").arg(i)), t.g1, -1, true);
        t.model.removeItem(t.g1b, true, true);
        t.model.commitPendingChanges(t.g1);
        t.model.sortChildren(t.g1);
        t.model.clearItem(t.g3);
        t.model.setRootItem(new SolutionTreeItem);
        t.model.insertItem(new Leaf("after reset"), t.model.rootItem());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(checkerComplaints().isEmpty()) << checkerComplaints().join("\n").toStdString();
}

}  // namespace

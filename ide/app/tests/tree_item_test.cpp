// The item classes alone: immediate changes keep every child's parent and row right, refusals
// change nothing, and the deferred changes append, take and delete what was queued.
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "ide/app/level_path.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tests/tree_test_items.h"

using treeTest::childList;
using treeTest::Group;
using treeTest::Leaf;

namespace {

// A group "g" with children a, b, c under a parent "top", a detached leaf x and a group
// "other" that holds y.
struct Fixture {
    Fixture() {
        top.appendChild(g);
        for (TreeItem* item : {a, b, c})
            g->appendChild(item);
        other.appendChild(y);
    }
    Group top{"top"};
    Group* g = new Group("g");
    Leaf* a = new Leaf("a");
    Leaf* b = new Leaf("b");
    Leaf* c = new Leaf("c");
    std::unique_ptr<Leaf> x = std::make_unique<Leaf>("x");
    Group other{"other"};
    Leaf* y = new Leaf("y");
};

QString describe(const TreeItem* item) {
    if (!item)
        return "null";
    return item->text(0) + " row=" + QString::number(item->row()) + (item->parent() ? " attached" : " detached");
}

TEST(TreeItemTest, ImmediateChangesKeepRowsAndRefuseWhatDoesNotFit) {
    quilletTest::ensureApplication();
    struct Case {
        const char* name;
        std::function<QString(Fixture&)> op;
        QString result;
        QString children;
    };
    const QString abc = "a:0 b:1 c:2";
    const Case cases[] = {
        {"append a child again", [](Fixture& f) { return QString::number(f.g->appendChild(f.a)); }, "-1", abc},
        {"append null", [](Fixture& f) { return QString::number(f.g->appendChild(nullptr)); }, "-1", abc},
        {"append new", [](Fixture& f) { return QString::number(f.g->appendChild(f.x.release())); }, "3",
         "a:0 b:1 c:2 x:3"},
        {"append itself", [](Fixture& f) { return QString::number(f.g->appendChild(f.g)); }, "-1", abc},
        {"append an ancestor", [](Fixture& f) { return QString::number(f.g->appendChild(&f.top)); }, "-1", abc},
        {"append another group's child", [](Fixture& f) { return QString::number(f.g->appendChild(f.y)); }, "-1",
         abc},
        // Cleared children keep their old parent and row, yet are children no more.
        {"append children again after the list was cleared",
         [](Fixture& f) {
             f.g->clearChildren();
             QStringList rows;
             for (TreeItem* item : {static_cast<TreeItem*>(f.c), static_cast<TreeItem*>(f.a), static_cast<TreeItem*>(f.c)})
                 rows << QString::number(f.g->appendChild(item));
             delete f.b;
             return rows.join(' ');
         },
         "0 1 -1", "c:0 a:1"},
        {"append a child again after the rows moved",
         [](Fixture& f) {
             f.g->insertChild(f.x.release(), 0);
             const int first = f.g->appendChild(f.a);
             return QString::number(first) + " " + QString::number(f.g->appendChild(f.c));
         },
         "-1 -1", "x:0 a:1 b:2 c:3"},
        {"insert at childCount", [](Fixture& f) { f.g->insertChild(f.x.get(), 3); return QString(); }, "", abc},
        {"insert at -1", [](Fixture& f) { f.g->insertChild(f.x.get(), -1); return QString(); }, "", abc},
        {"insert at 1", [](Fixture& f) { f.g->insertChild(f.x.release(), 1); return QString(); }, "",
         "a:0 x:1 b:2 c:3"},
        {"insert a child that sits before the row", [](Fixture& f) { f.g->insertChild(f.a, 2); return QString(); },
         "", abc},
        {"insert a child that sits after the row", [](Fixture& f) { f.g->insertChild(f.c, 1); return QString(); },
         "", abc},
        {"insert null", [](Fixture& f) { f.g->insertChild(nullptr, 1); return QString(); }, "", abc},
        {"take row 0 of three",
         [](Fixture& f) {
             std::unique_ptr<TreeItem> taken(f.g->takeChild(0));
             return describe(taken.get());
         },
         "a row=-1 detached", "b:0 c:1"},
        {"take row 3", [](Fixture& f) { return describe(f.g->takeChild(3)); }, "null", abc},
        {"take row -1", [](Fixture& f) { return describe(f.g->takeChild(-1)); }, "null", abc},
        {"take 0 children at 1", [](Fixture& f) { return QString::number(f.g->takeChildren(1, 0)); }, "1", abc},
        {"take 2 children at 1",
         [](Fixture& f) {
             const bool done = f.g->takeChildren(1, 2);
             const QString out = QString::number(done) + " " + describe(f.b) + ", " + describe(f.c);
             delete f.b;
             delete f.c;
             return out;
         },
         "1 b row=-1 detached, c row=-1 detached", "a:0"},
        {"take children beyond the end", [](Fixture& f) { return QString::number(f.g->takeChildren(2, 2)); }, "0",
         abc},
        {"take children at childCount", [](Fixture& f) { return QString::number(f.g->takeChildren(3, 0)); }, "0",
         abc},
        {"take a negative count", [](Fixture& f) { return QString::number(f.g->takeChildren(0, -1)); }, "0", abc},
        {"child out of range",
         [](Fixture& f) { return describe(f.g->child(-1)) + " " + describe(f.g->child(3)); }, "null null", abc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(c.op(f), c.result);
        EXPECT_EQ(childList(f.g), c.children);
        EXPECT_EQ(childList(&f.other), "y:0");
    }
}

TEST(TreeItemTest, LeavesAndEmptyGroupsHaveNothingToChange) {
    quilletTest::ensureApplication();
    Leaf leaf("leaf");
    Leaf other("other");
    EXPECT_EQ(leaf.childCount(), -1);
    EXPECT_EQ(leaf.child(0), nullptr);
    EXPECT_EQ(leaf.appendChild(&other), -1);
    EXPECT_FALSE(leaf.takeChildren(0, 0));
    EXPECT_EQ(other.parent(), nullptr);

    Group empty("empty");
    Leaf* item = new Leaf("item", &empty);  // the constructor does not make it a child
    EXPECT_EQ(empty.childCount(), 0);
    EXPECT_EQ(item->row(), -1);
    empty.insertChild(item, 0);  // row 0 of an empty group: nothing
    EXPECT_EQ(empty.childCount(), 0);
    EXPECT_EQ(empty.appendChild(item), 0);
    EXPECT_EQ(childList(&empty), "item:0");

    SolutionTreeItem root;
    EXPECT_EQ(root.text(0), "<invisible root item>");
    EXPECT_EQ(root.text(3), "<invisible root item>");
    EXPECT_TRUE(root.contextActions().isEmpty());
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_TRUE(LevelPath().isEmpty());
}

TEST(TreeItemTest, SortPutsGroupsFirstThenOrdersByTextWithoutCase) {
    quilletTest::ensureApplication();
    struct Case {
        QList<QPair<const char*, bool>> children;  // (text, is a group)
        QString sorted;
    };
    const Case cases[] = {
        {{{"beta", true}, {"Alpha", false}, {"alpha2", true}}, "alpha2:0 beta:1 Alpha:2"},
        {{{"a", false}, {"b", true}}, "b:0 a:1"},
        {{{"zed", false}, {"Mid", false}, {"end", false}}, "end:0 Mid:1 zed:2"},
    };
    for (const Case& c : cases) {
        Group parent("parent");
        for (const auto& child : c.children)
            parent.appendChild(child.second ? static_cast<TreeItem*>(new Group(child.first))
                                            : new Leaf(child.first));
        parent.sortChildren();
        EXPECT_EQ(childList(&parent), c.sorted);
    }
}

TEST(TreeItemTest, QueuedInsertionsAppendOnlyNewItemsOnce) {
    quilletTest::ensureApplication();
    Fixture f;
    Leaf* x = f.x.release();
    f.g->queueInsert(x);
    f.g->queueInsert(f.a);     // already a child
    f.g->queueInsert(x);       // queued twice
    f.g->queueInsert(nullptr);
    f.g->queueInsert(f.y);     // another group's child
    EXPECT_EQ(f.g->pendingInsertCount(false), 5);
    EXPECT_EQ(f.g->pendingInsertCount(true), 1);
    EXPECT_EQ(childList(f.g), "a:0 b:1 c:2");  // nothing changes before the commit
    f.g->commitInserts(1);
    EXPECT_EQ(childList(f.g), "a:0 b:1 c:2 x:3");
    EXPECT_EQ(f.g->pendingInsertCount(false), 0);
    EXPECT_EQ(childList(&f.other), "y:0");

    // A queue of items that are all children already commits nothing and is emptied.
    f.g->queueInsert(f.b);
    EXPECT_EQ(f.g->pendingInsertCount(true), 0);
    f.g->commitInserts(0);
    EXPECT_EQ(f.g->pendingInsertCount(false), 0);
    EXPECT_EQ(childList(f.g), "a:0 b:1 c:2 x:3");
}

TEST(TreeItemTest, QueuedRemovalsTakeListAndDeleteWhatWasAsked) {
    quilletTest::ensureApplication();
    Fixture f;
    Leaf* d = new Leaf("d");
    f.g->appendChild(d);
    QPointer<QObject> heldByB = new QObject;
    QPointer<QObject> heldByD = new QObject;
    f.b->setData(QVariant::fromValue(heldByB.data()));
    d->setData(QVariant::fromValue(heldByD.data()));

    f.g->queueRemove(f.b, false);
    f.g->queueRemove(d, true);
    f.g->queueRemove(f.y, true);  // another group's child: left alone
    EXPECT_EQ(f.g->pendingRemoveCount(), 3);
    EXPECT_EQ(childList(f.g), "a:0 b:1 c:2 d:3");

    // Taking the queued children leaves the queue for the commit.
    EXPECT_EQ(f.g->takeQueuedChildren(), 2);
    EXPECT_EQ(childList(f.g), "a:0 c:1");
    EXPECT_EQ(f.g->pendingRemoveCount(), 3);

    treeTest::deletedLog().clear();
    QList<TreeItem*> removed;
    TreeItem* current = d;
    f.g->commitRemoves(3, removed, current);
    EXPECT_EQ(childList(f.g), "a:0 c:1");
    EXPECT_EQ(f.g->pendingRemoveCount(), 0);
    EXPECT_EQ(removed, (QList<TreeItem*>{f.b, d}));
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(treeTest::deletedLog(), QStringList{"d"});
    EXPECT_TRUE(heldByD.isNull());  // the object that d's data held went with d
    EXPECT_FALSE(heldByB.isNull());
    EXPECT_EQ(describe(f.b), "b row=-1 detached");
    EXPECT_EQ(childList(&f.other), "y:0");
    delete f.b;
    delete heldByB.data();

    // Still children at the commit, one of them queued twice: deleted once.
    treeTest::deletedLog().clear();
    f.g->queueRemove(f.a, false);
    f.g->queueRemove(f.a, true);
    f.g->queueRemove(f.c, false);
    removed.clear();
    current = f.c;
    TreeItem* c = f.c;
    f.g->commitRemoves(3, removed, current);
    EXPECT_EQ(f.g->childCount(), 0);
    EXPECT_EQ(treeTest::deletedLog(), QStringList{"a"});
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(current, nullptr);
    delete c;
}

TEST(TreeItemTest, AGroupDeletesItsSubtreeButNotWhatIsOnlyQueued) {
    quilletTest::ensureApplication();
    auto queued = std::make_unique<Leaf>("queued");
    {
        Group outer("outer");
        Group* inner = new Group("inner");
        outer.appendChild(inner);
        inner->appendChild(new Leaf("deep"));
        outer.appendChild(new Leaf("near"));
        outer.queueInsert(queued.get());
        treeTest::deletedLog().clear();
    }
    QStringList deleted = treeTest::deletedLog();
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{"deep", "inner", "near", "outer"}));
}

}  // namespace

// The items behind every tree of the environment (project pane, PDU types, references, the
// value editor's tree). `TreeItem` is the leaf base, `GroupTreeItem` the item with children,
// which also keeps queues of deferred insertions and removals so that a model can change many
// rows and tell its views in a few notifications, and `SolutionTreeItem` the hidden root.
// Items are plain objects owned by their parent item; a model owns its root. They live on the
// GUI thread and take no locks.
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class QAction;

class TreeItem {
public:
    // Stores the parent without joining its children: the item is detached (row -1) until a
    // group adopts it.
    explicit TreeItem(TreeItem* parent = nullptr);
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;
    virtual ~TreeItem();

    // -1 for an item that cannot have children (a leaf); a group answers its number of children.
    virtual int childCount() const;
    // The child at the row; null out of range and always null for a leaf.
    virtual TreeItem* child(int row) const;
    // Adds the item as the last child; its row, or -1 when it is refused.
    virtual int appendChild(TreeItem* item);
    // Puts the item before the child at the row; only for 0 <= row < childCount.
    virtual void insertChild(TreeItem* item, int row);
    // Detaches and returns the child at the row (not deleted); null out of range.
    virtual TreeItem* takeChild(int row);
    // Detaches count children from the row on (not deleted); false when the range does not fit.
    virtual bool takeChildren(int row, int count);
    // Empties the child list without deleting the children or touching their parent and row:
    // the caller has taken a copy and deletes them.
    virtual void clearChildren();
    // The deferred changes: queued here, carried out at commit (see TreeModel).
    virtual void queueInsert(TreeItem* item);
    virtual void queueRemove(TreeItem* item, bool deleteItem);
    virtual int pendingInsertCount(bool newOnly) const;
    virtual int pendingRemoveCount() const;
    virtual void commitInserts(int count);
    virtual int takeQueuedChildren();
    virtual void commitRemoves(int count, QList<TreeItem*>& removed, TreeItem*& current);
    virtual void sortChildren();
    // A copy of the child list.
    virtual QVector<TreeItem*> children() const;
    virtual bool isExpanded() const;
    virtual void setExpanded(bool expanded);
    virtual QString text(int column) const = 0;
    virtual QIcon icon() const = 0;
    virtual QString toolTip() const;
    virtual QFont font() const;
    // The actions of the item's context menu.
    virtual QList<QAction*> contextActions() const = 0;
    virtual QVariant data() const;
    virtual void setData(const QVariant& data);
    virtual bool isDragEnabled() const;
    virtual bool isDropEnabled() const;
    virtual void setFont(const QFont& font);

    TreeItem* parent() const { return parent_; }
    // Position in the parent's child list; -1 while the item is detached (and for a root).
    int row() const { return row_; }

private:
    friend class GroupTreeItem;

    TreeItem* parent_;  // Not owned.
    int row_ = -1;
    QFont font_;
    QVariant data_;
};

class GroupTreeItem : public TreeItem {
public:
    explicit GroupTreeItem(TreeItem* parent = nullptr);
    // Deletes every child (whole subtrees); items still queued are not deleted.
    ~GroupTreeItem() override;

    int childCount() const override;
    TreeItem* child(int row) const override;
    int appendChild(TreeItem* item) override;
    void insertChild(TreeItem* item, int row) override;
    TreeItem* takeChild(int row) override;
    bool takeChildren(int row, int count) override;
    void clearChildren() override;
    void queueInsert(TreeItem* item) override;
    void queueRemove(TreeItem* item, bool deleteItem) override;
    // The number of queued insertions; with newOnly, the number of distinct queued items that
    // commitInserts would append.
    int pendingInsertCount(bool newOnly) const override;
    int pendingRemoveCount() const override;
    // Appends each queued item that is not null and not a child yet, in queue order, then
    // empties the queue (also when count is 0: nothing is new then, and a queue left behind
    // would keep pointers to items that may be deleted before the next commit).
    void commitInserts(int count) override;
    // Takes every child queued for removal out of the child list (the others keep their order
    // and are renumbered) and returns how many; the queue and the taken items stay as they are.
    int takeQueuedChildren() override;
    // Carries out the queued removals: the queued children leave the child list and are added
    // to `removed`, `current` is cleared when it is one of them, and those queued with deletion
    // are deleted (first the object their data holds, when it holds one). Pointers in
    // `removed` to deleted items only serve to be compared. Empties the queue.
    void commitRemoves(int count, QList<TreeItem*>& removed, TreeItem*& current) override;
    // Group items before other items, each kind by the text of column 0 without regard to
    // case; items with equal texts keep their order.
    void sortChildren() override;
    QVector<TreeItem*> children() const override;
    bool isExpanded() const override;
    void setExpanded(bool expanded) override;

    // Whether the item may become a child: not null, not this item or one of its ancestors
    // (that would close a loop), not a child of this item already and not placed in another
    // group. Every operation that adds children refuses the others.
    bool canAdopt(const TreeItem* item) const;

private:
    // The item is one of the children (at its own row).
    bool isChild(const TreeItem* item) const;
    void adopt(TreeItem* item, int row);
    void renumber(int from);

    bool expanded_ = false;
    QVector<TreeItem*> children_;                  // Owned.
    QList<TreeItem*> pendingInserts_;              // Not owned.
    QList<QPair<TreeItem*, bool>> pendingRemoves_;  // (item, delete it); not owned.
};

// The hidden root of a model: the views make the model's first top-level index their root
// index, so its children are the top level.
class SolutionTreeItem : public GroupTreeItem {
    Q_DECLARE_TR_FUNCTIONS(SolutionTreeItem)

public:
    SolutionTreeItem() = default;

    QString text(int column) const override;
    QIcon icon() const override;
    QList<QAction*> contextActions() const override;
};

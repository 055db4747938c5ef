// The item model under every tree of the environment. The model shows its root item as the
// one row of the invisible top level (row 0, column 0), so that a view which makes that row
// its root index shows the root's children as its top level. Items are addressed by model
// index, by item or by `LevelPath`; changes are made through the model, either at once with
// the views told, or queued in the group items ("silent") and committed later a group at a
// time in a few notifications.
#pragma once

#include <algorithm>

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include "ide/app/column_layout.h"
#include "ide/app/level_path.h"

class TreeItem;

class TreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    TreeModel(const ColumnLayout& layout, QObject* parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    // 1 for the invisible top level (the root row); the number of children of a group's
    // column-0 index; 0 for a leaf and for indexes of other columns, which have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the font role with a value convertible to QFont has an effect.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    // Removes and deletes every child of the item.
    virtual void clearItem(TreeItem* item);

    // The root item (owned); null until the derived model installs one. Installing a new root
    // deletes the old one and resets the model.
    TreeItem* rootItem() const { return root_; }
    void setRootItem(TreeItem* root);
    const ColumnLayout& columnLayout() const { return layout_; }
    // The item of an index of this model; null for an invalid index or one of another model.
    TreeItem* itemFromIndex(const QModelIndex& index) const;

    // Inserts the item under the parent at the row (a row outside the children appends).
    // Silent: only queues the insertion in the parent; commitPendingChanges tells the views.
    void insertItem(TreeItem* item, TreeItem* parent, int row = -1, bool silent = false);
    // Takes the item out of its parent and deletes it when asked. Silent: only queues the
    // removal in the parent, and the deletion happens at commit.
    void removeItem(TreeItem* item, bool deleteItem, bool silent = false);
    // Carries out the insertions and removals queued in the group: new rows are announced at
    // the end, the children to remove are first moved behind the others (a layout change that
    // moves the views' persistent indexes along) and then announced as the last rows. The
    // removed children go into `removed` and `current` is cleared when it is one of them (both
    // optional).
    void commitPendingChanges(TreeItem* group, QList<TreeItem*>* removed = nullptr, TreeItem** current = nullptr);
    // Sorts the children of the group (groups first, then by text) as a layout change.
    void sortChildren(TreeItem* group);

    // The index of the item at the column; invalid for null and for an item whose row is -1
    // (the root).
    QModelIndex indexOf(TreeItem* item, int column = 0) const;
    // The index that the path names (its first entry is not read). A row that does not exist
    // gives the invalid index, or with bestEffort the last index reached; a negative row
    // always gives the invalid index.
    QModelIndex indexFromPath(const LevelPath& path, bool bestEffort = false);
    TreeItem* itemFromPath(const LevelPath& path);
    // The expanded items in pre-order, and their paths.
    QList<TreeItem*> expandedItems() const;
    QList<LevelPath> expandedPaths() const;

    // Pre-order successor and predecessor. By columns: every column of a row in turn before
    // the next row. Descend: go into the children of a row. Invalid past either end.
    QModelIndex nextIndex(const QModelIndex& index, bool byColumns, bool descend);
    QModelIndex previousIndex(const QModelIndex& index, bool byColumns, bool descend);
    // The last row in pre-order, in the last column.
    QModelIndex lastIndex();
    // Whether the display text of the index holds the text: Qt::MatchContains for a plain
    // search, Qt::MatchFixedString for a whole word, Qt::MatchCaseSensitive to respect case.
    bool matches(const QModelIndex& index, const QString& text, Qt::MatchFlags flags) const;

protected:
    ColumnLayout layout_;

private:
    // The column-0 index of an item that belongs to this model's tree (the root: row 0);
    // invalid for an item outside the tree.
    QModelIndex treeIndex(const TreeItem* item) const;
    // The last descendant of the index, in the last column when by columns.
    QModelIndex lastDescendant(QModelIndex index, bool byColumns);
    int lastColumn() const { return std::max(columnCount() - 1, 0); }
    // Fetches the rows of `parent` until `row` is among them (-1: every row).
    void fetchUpTo(const QModelIndex& parent, int row);
    // Moves the views' persistent indexes of the group's children from their old to their new
    // rows.
    void movePersistentRows(const TreeItem* group, const QVector<TreeItem*>& before);

    TreeItem* root_ = nullptr;  // Owned.
};

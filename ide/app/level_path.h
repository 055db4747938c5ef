// The address of a row in one of the environment's trees: the row numbers from the top level
// down to the row. The first entry stands for the hidden root item (0 when the path is made
// from a model index, the root's own row -1 when it is made from an item); whoever resolves a
// path skips it, so both forms address the same row. Paths outlive the items they name: they
// are what is saved before a tree is rebuilt and used again afterwards.
#pragma once

#include <QList>
#include <QVector>

class QModelIndex;
class TreeItem;

class LevelPath {
public:
    LevelPath() = default;
    explicit LevelPath(const QVector<int>& rows) : rows_(rows) {}
    // The rows of the index and of each of its ancestors, top level first; empty for an
    // invalid index.
    explicit LevelPath(const QModelIndex& index);
    // The rows of the item and of each of its ancestors, the root's own row first; empty for
    // no item.
    explicit LevelPath(const TreeItem* item);

    const QVector<int>& rows() const { return rows_; }
    bool isEmpty() const { return rows_.isEmpty(); }
    int size() const { return rows_.size(); }
    int at(int i) const { return rows_.at(i); }

    bool operator==(const LevelPath& other) const { return rows_ == other.rows_; }
    bool operator!=(const LevelPath& other) const { return rows_ != other.rows_; }
    // Paths are ordered as their row lists, entry by entry; a path comes before the paths
    // that extend it.
    bool operator<(const LevelPath& other) const { return rows_ < other.rows_; }

private:
    QVector<int> rows_;
};

// The greatest path of the list; the empty path for an empty list.
LevelPath maxLevelPath(const QList<LevelPath>& paths);

#include "ide/app/tree_model.h"

#include <QAction>
#include <QFont>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include "ide/app/tree_item.h"

namespace {

// The role under which an item's context-menu actions are read.
constexpr int contextActionsRole = Qt::UserRole + 1;

}  // namespace

TreeModel::TreeModel(const ColumnLayout& layout, QObject* parent) : QAbstractItemModel(parent), layout_(layout) {}

TreeModel::~TreeModel() { delete root_; }

void TreeModel::setRootItem(TreeItem* root) {
    if (root == root_)
        return;
    beginResetModel();
    delete root_;
    root_ = root;
    endResetModel();
}

TreeItem* TreeModel::itemFromIndex(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TreeItem*>(index.internalPointer());
}

QModelIndex TreeModel::treeIndex(const TreeItem* item) const {
    if (!item || !root_)
        return QModelIndex();
    if (item == root_)
        return createIndex(0, 0, root_);
    for (const TreeItem* at = item; at != root_; at = at->parent()) {
        const TreeItem* up = at->parent();
        if (!up || at->row() < 0 || up->child(at->row()) != at)
            return QModelIndex();
    }
    return createIndex(item->row(), 0, const_cast<TreeItem*>(item));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0)
        return QModelIndex();
    if (!parent.isValid())
        return root_ ? createIndex(row, column, root_) : QModelIndex();
    TreeItem* owner = itemFromIndex(parent);
    TreeItem* child = owner ? owner->child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& index) const {
    TreeItem* item = itemFromIndex(index);
    if (!item || item == root_ || !item->parent())
        return QModelIndex();
    TreeItem* up = item->parent();
    return createIndex(std::max(up->row(), 0), 0, up);
}

// A leaf answers -1 children; a model must not, so it has 0 rows. Only column-0 indexes have
// children: an index of another column would give children whose parent is the column-0 index.
int TreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return root_ ? 1 : 0;
    if (parent.column() > 0)
        return 0;
    TreeItem* item = itemFromIndex(parent);
    return item ? std::max(item->childCount(), 0) : 0;
}

int TreeModel::columnCount(const QModelIndex&) const { return layout_.columns.size(); }

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    TreeItem* item = itemFromIndex(index);
    if (!item || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->text(index.column());
    case Qt::DecorationRole:
        return item->icon();
    case Qt::ToolTipRole:
        return item->toolTip();
    case Qt::FontRole:
        return item->font();
    case contextActionsRole:
        return QVariant::fromValue(item->contextActions());
    default:
        return QVariant();
    }
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TreeItem* item = itemFromIndex(index);
    if (!item || index.column() >= columnCount() || role != Qt::FontRole || !value.canConvert<QFont>())
        return false;
    item->setFont(value.value<QFont>());
    emit dataChanged(index, index, {Qt::FontRole});
    return true;
}

QVariant TreeModel::headerData(int section, Qt::Orientation, int role) const {
    auto column = layout_.columns.constFind(section);
    switch (role) {
    case Qt::DisplayRole:
        return column != layout_.columns.constEnd() ? QVariant(column->title) : QVariant();
    case Qt::ToolTipRole:
        return column != layout_.columns.constEnd() ? QVariant(column->toolTip) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QStringList TreeModel::mimeTypes() const { return QStringList{QStringLiteral("quillet/asn1file")}; }

Qt::DropActions TreeModel::supportedDropActions() const { return layout_.dropActions; }

// An item outside this model's tree changes without notifications: no view shows it.
void TreeModel::clearItem(TreeItem* item) {
    if (!item || item->childCount() <= 0)
        return;
    const QModelIndex at = treeIndex(item);
    if (at.isValid())
        beginRemoveRows(at, 0, item->childCount() - 1);
    const QVector<TreeItem*> former = item->children();
    item->clearChildren();
    qDeleteAll(former);
    if (at.isValid())
        endRemoveRows();
}

// Refused, with nothing announced: an item the parent cannot take (a leaf parent; an item
// already a child, placed in another group, or an ancestor of the parent).
void TreeModel::insertItem(TreeItem* item, TreeItem* parent, int row, bool silent) {
    if (!item || !parent || item == parent)
        return;
    if (silent) {
        parent->queueInsert(item);
        return;
    }
    const int count = parent->childCount();
    auto* group = dynamic_cast<GroupTreeItem*>(parent);
    if (count < 0 || (group && !group->canAdopt(item)))
        return;
    const int at = row >= 0 && row < count ? row : count;
    const QModelIndex parentIndex = treeIndex(parent);
    if (parentIndex.isValid())
        beginInsertRows(parentIndex, at, at);
    if (at < count)
        parent->insertChild(item, at);
    else
        parent->appendChild(item);
    if (parentIndex.isValid())
        endInsertRows();
}

// The root is not removed: the model owns it and would be left with a deleted item.
void TreeModel::removeItem(TreeItem* item, bool deleteItem, bool silent) {
    if (!item || item == root_)
        return;
    TreeItem* parent = item->parent();
    if (parent && parent != item) {
        if (silent) {
            parent->queueRemove(item, deleteItem);
            return;
        }
        const int row = item->row();
        if (row != -1 && parent->child(row) == item) {
            const QModelIndex parentIndex = treeIndex(parent);
            if (parentIndex.isValid())
                beginRemoveRows(parentIndex, row, row);
            parent->takeChild(row);
            if (parentIndex.isValid())
                endRemoveRows();
        }
    }
    if (deleteItem)
        delete item;
}

void TreeModel::movePersistentRows(const TreeItem* group, const QVector<TreeItem*>& before) {
    QModelIndexList from, to;
    for (int oldRow = 0; oldRow < before.size(); ++oldRow) {
        TreeItem* item = before.at(oldRow);
        const int newRow = group->child(item->row()) == item ? item->row() : -1;
        if (newRow == oldRow)
            continue;
        for (int column = 0; column < columnCount(); ++column) {
            from.append(createIndex(oldRow, column, item));
            to.append(newRow < 0 ? QModelIndex() : createIndex(newRow, column, item));
        }
    }
    changePersistentIndexList(from, to);
}

void TreeModel::commitPendingChanges(TreeItem* group, QList<TreeItem*>* removed, TreeItem** current) {
    if (!group)
        return;
    const QModelIndex groupIndex = treeIndex(group);
    const bool shown = groupIndex.isValid();

    const int inserts = group->pendingInsertCount(true);
    if (group->pendingInsertCount(false) > 0) {
        const int count = group->childCount();
        if (shown && inserts > 0)
            beginInsertRows(groupIndex, count, count + inserts - 1);
        group->commitInserts(inserts);
        if (shown && inserts > 0)
            endInsertRows();
    }

    const int removals = group->pendingRemoveCount();
    if (removals == 0)
        return;
    // Move the children to remove behind the others, both keeping their order, so that one
    // block of rows at the end can be announced as removed.
    if (shown)
        emit layoutAboutToBeChanged({QPersistentModelIndex(groupIndex)});
    const QVector<TreeItem*> before = group->children();
    const int taken = group->takeQueuedChildren();
    if (taken > 0) {
        const QVector<TreeItem*> kept = group->children();
        const QSet<TreeItem*> keptSet(kept.begin(), kept.end());
        for (TreeItem* item : before)
            if (!keptSet.contains(item))
                group->appendChild(item);
    }
    if (shown) {
        movePersistentRows(group, before);
        emit layoutChanged({QPersistentModelIndex(groupIndex)});
    }
    const int count = group->childCount();
    if (shown && taken > 0)
        beginRemoveRows(groupIndex, count - taken, count - 1);
    QList<TreeItem*> ownRemoved;
    TreeItem* ownCurrent = nullptr;
    group->commitRemoves(removals, removed ? *removed : ownRemoved, current ? *current : ownCurrent);
    if (shown && taken > 0)
        endRemoveRows();
}

void TreeModel::sortChildren(TreeItem* group) {
    if (!group || group->childCount() <= 0)
        return;
    const QModelIndex groupIndex = treeIndex(group);
    if (groupIndex.isValid())
        emit layoutAboutToBeChanged({QPersistentModelIndex(groupIndex)}, QAbstractItemModel::VerticalSortHint);
    const QVector<TreeItem*> before = group->children();
    group->sortChildren();
    if (groupIndex.isValid()) {
        movePersistentRows(group, before);
        emit layoutChanged({QPersistentModelIndex(groupIndex)}, QAbstractItemModel::VerticalSortHint);
    }
}

QModelIndex TreeModel::indexOf(TreeItem* item, int column) const {
    if (!item || item->row() == -1 || !treeIndex(item).isValid())
        return QModelIndex();
    return createIndex(item->row(), column, item);
}

QModelIndex TreeModel::indexFromPath(const LevelPath& path, bool bestEffort) {
    if (path.isEmpty())
        return QModelIndex();
    QModelIndex at = index(0, 0);
    if (!at.isValid())
        return QModelIndex();
    for (int i = 1; i < path.size(); ++i) {
        if (path.at(i) < 0)
            return QModelIndex();
        fetchUpTo(at, path.at(i));
        const QModelIndex child = index(path.at(i), 0, at);
        if (!child.isValid())
            return bestEffort ? at : QModelIndex();
        at = child;
    }
    return at;
}

TreeItem* TreeModel::itemFromPath(const LevelPath& path) { return itemFromIndex(indexFromPath(path, false)); }

// A model may give the rows of an item in batches (a long list): fetched until the row is there
// (-1: all of them) or nothing more comes.
void TreeModel::fetchUpTo(const QModelIndex& parent, int row) {
    while (canFetchMore(parent) && (row < 0 || rowCount(parent) <= row)) {
        const int before = rowCount(parent);
        fetchMore(parent);
        if (rowCount(parent) == before && canFetchMore(parent))
            break;
    }
}

// Walked with a stack of its own: value trees can be deep.
QList<TreeItem*> TreeModel::expandedItems() const {
    QList<TreeItem*> expanded;
    QVector<TreeItem*> stack;
    if (root_)
        stack.append(root_);
    while (!stack.isEmpty()) {
        TreeItem* item = stack.takeLast();
        if (item->isExpanded())
            expanded.append(item);
        const QVector<TreeItem*> children = item->children();
        for (int i = children.size() - 1; i >= 0; --i)
            if (children.at(i))
                stack.append(children.at(i));
    }
    return expanded;
}

QList<LevelPath> TreeModel::expandedPaths() const {
    QList<LevelPath> paths;
    for (const TreeItem* item : expandedItems())
        paths.append(LevelPath(item));
    return paths;
}

QModelIndex TreeModel::nextIndex(const QModelIndex& index, bool byColumns, bool descend) {
    TreeItem* item = itemFromIndex(index);
    if (!item)
        return QModelIndex();
    if (byColumns && index.column() < lastColumn())
        return index.sibling(index.row(), index.column() + 1);
    const QModelIndex rowIndex = index.sibling(index.row(), 0);
    if (descend) {
        if (canFetchMore(rowIndex))
            fetchMore(rowIndex);
        if (item->childCount() > 0)
            return this->index(0, 0, rowIndex);
    }
    for (QModelIndex at = rowIndex; at.isValid(); at = at.parent()) {
        const QModelIndex up = at.parent();
        fetchUpTo(up, at.row() + 1);
        if (at.row() < rowCount(up) - 1)
            return this->index(at.row() + 1, 0, up);
    }
    return QModelIndex();
}

QModelIndex TreeModel::lastDescendant(QModelIndex at, bool byColumns) {
    for (;;) {
        const QModelIndex rowIndex = at.sibling(at.row(), 0);
        fetchUpTo(rowIndex, -1);
        TreeItem* item = itemFromIndex(rowIndex);
        const int children = item ? item->childCount() : 0;
        if (children <= 0)
            return at;
        at = index(children - 1, byColumns ? lastColumn() : 0, rowIndex);
    }
}

QModelIndex TreeModel::previousIndex(const QModelIndex& index, bool byColumns, bool descend) {
    if (!itemFromIndex(index))
        return QModelIndex();
    if (byColumns && index.column() > 0)
        return index.sibling(index.row(), index.column() - 1);
    if (index.row() > 0) {
        const QModelIndex sibling = index.sibling(index.row() - 1, byColumns ? lastColumn() : 0);
        return descend ? lastDescendant(sibling, byColumns) : sibling;
    }
    const QModelIndex up = index.parent();
    if (!up.isValid())
        return QModelIndex();
    return byColumns ? up.sibling(up.row(), lastColumn()) : up;
}

QModelIndex TreeModel::lastIndex() {
    const QModelIndex top = index(0, 0);
    return top.isValid() ? lastDescendant(top, true) : QModelIndex();
}

bool TreeModel::matches(const QModelIndex& index, const QString& text, Qt::MatchFlags flags) const {
    if (!itemFromIndex(index))
        return false;
    const QString shown = data(index, Qt::DisplayRole).toString();
    const Qt::CaseSensitivity sensitivity = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (flags & Qt::MatchContains)
        return shown.contains(text, sensitivity);
    if (!(flags & Qt::MatchFixedString) || !shown.contains(text, sensitivity))
        return false;
    // A whole word: the text as a literal, bounded by word boundaries where it begins or ends
    // with a letter or digit.
    static const QString special = QStringLiteral("\\.+*?^$[](){}|/'#");
    auto wordChar = [](QChar c) { return c.isLetter() || c.isDigit(); };
    QString pattern;
    pattern += !text.isEmpty() && wordChar(text.front()) ? QStringLiteral("\\b") : QStringLiteral(".*");
    for (QChar c : text) {
        if (special.contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += !text.isEmpty() && wordChar(text.back()) ? QStringLiteral("\\b") : QStringLiteral(".*");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (sensitivity == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options).match(shown).hasMatch();
}

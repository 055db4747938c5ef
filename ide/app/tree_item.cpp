#include "ide/app/tree_item.h"

#include <algorithm>
#include <vector>

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QSet>

// ---- TreeItem: the leaf behaviour -------------------------------------------------------

TreeItem::TreeItem(TreeItem* parent) : parent_(parent), font_(QFont()) {}

TreeItem::~TreeItem() = default;

int TreeItem::childCount() const { return -1; }
TreeItem* TreeItem::child(int) const { return nullptr; }
int TreeItem::appendChild(TreeItem*) { return -1; }
void TreeItem::insertChild(TreeItem*, int) {}
TreeItem* TreeItem::takeChild(int) { return nullptr; }
bool TreeItem::takeChildren(int, int) { return false; }
void TreeItem::clearChildren() {}
void TreeItem::queueInsert(TreeItem*) {}
void TreeItem::queueRemove(TreeItem*, bool) {}
int TreeItem::pendingInsertCount(bool) const { return 0; }
int TreeItem::pendingRemoveCount() const { return 0; }
void TreeItem::commitInserts(int) {}
int TreeItem::takeQueuedChildren() { return 0; }
void TreeItem::commitRemoves(int, QList<TreeItem*>&, TreeItem*&) {}
void TreeItem::sortChildren() {}
QVector<TreeItem*> TreeItem::children() const { return {}; }
bool TreeItem::isExpanded() const { return false; }
void TreeItem::setExpanded(bool) {}
QString TreeItem::toolTip() const { return QString(); }
QFont TreeItem::font() const { return font_; }
QVariant TreeItem::data() const { return data_; }
void TreeItem::setData(const QVariant& data) { data_ = data; }
bool TreeItem::isDragEnabled() const { return false; }
bool TreeItem::isDropEnabled() const { return false; }
void TreeItem::setFont(const QFont& font) { font_ = font; }

// ---- GroupTreeItem ----------------------------------------------------------------------

GroupTreeItem::GroupTreeItem(TreeItem* parent) : TreeItem(parent) {}

GroupTreeItem::~GroupTreeItem() {
    const QVector<TreeItem*> owned = children_;
    children_.clear();
    qDeleteAll(owned);
}

int GroupTreeItem::childCount() const { return children_.size(); }

TreeItem* GroupTreeItem::child(int row) const {
    return row < 0 || row >= children_.size() ? nullptr : children_.at(row);
}

bool GroupTreeItem::isChild(const TreeItem* item) const {
    return item->parent_ == this && item->row_ >= 0 && item->row_ < children_.size() && children_.at(item->row_) == item;
}

// Constant in the number of children: every child sits at its own row (the rows are kept
// renumbered), so an item is a child exactly when the child at its row is the item itself. A
// list of a million files or list elements is built one append at a time.
bool GroupTreeItem::canAdopt(const TreeItem* item) const {
    if (!item)
        return false;
    for (const TreeItem* up = this; up; up = up->parent_)
        if (up == item)
            return false;
    if (isChild(item))
        return false;
    const TreeItem* owner = item->parent_;
    return !(owner && owner != this && item->row_ >= 0 && owner->child(item->row_) == item);
}

void GroupTreeItem::adopt(TreeItem* item, int row) {
    item->parent_ = this;
    item->row_ = row;
}

void GroupTreeItem::renumber(int from) {
    for (int i = std::max(from, 0); i < children_.size(); ++i)
        children_[i]->row_ = i;
}

int GroupTreeItem::appendChild(TreeItem* item) {
    if (!canAdopt(item))
        return -1;
    children_.append(item);
    adopt(item, children_.size() - 1);
    return item->row_;
}

// An item that is already a child, wherever it sits, is left alone: inserting it again would
// list it twice.
void GroupTreeItem::insertChild(TreeItem* item, int row) {
    if (row < 0 || row >= children_.size() || !canAdopt(item))
        return;
    children_.insert(row, item);
    adopt(item, row);
    renumber(row + 1);
}

TreeItem* GroupTreeItem::takeChild(int row) {
    if (row < 0 || row >= children_.size())
        return nullptr;
    TreeItem* item = children_.takeAt(row);
    item->row_ = -1;
    item->parent_ = nullptr;
    renumber(row);
    return item;
}

bool GroupTreeItem::takeChildren(int row, int count) {
    if (row < 0 || row >= children_.size() || count < 0 || count > children_.size() - row)
        return false;
    for (int i = row; i < row + count; ++i) {
        children_[i]->row_ = -1;
        children_[i]->parent_ = nullptr;
    }
    children_.remove(row, count);
    renumber(row);
    return true;
}

void GroupTreeItem::clearChildren() {
    if (!children_.isEmpty())
        children_.clear();
}

void GroupTreeItem::queueInsert(TreeItem* item) { pendingInserts_.append(item); }

void GroupTreeItem::queueRemove(TreeItem* item, bool deleteItem) { pendingRemoves_.append(qMakePair(item, deleteItem)); }

int GroupTreeItem::pendingInsertCount(bool newOnly) const {
    if (!newOnly)
        return pendingInserts_.size();
    QSet<const TreeItem*> counted;
    for (const TreeItem* item : pendingInserts_)
        if (!counted.contains(item) && canAdopt(item))
            counted.insert(item);
    return counted.size();
}

int GroupTreeItem::pendingRemoveCount() const { return pendingRemoves_.size(); }

void GroupTreeItem::commitInserts(int count) {
    if (count != 0)
        for (TreeItem* item : pendingInserts_)
            appendChild(item);
    pendingInserts_.clear();
}

int GroupTreeItem::takeQueuedChildren() {
    QSet<const TreeItem*> queued;
    for (const auto& entry : pendingRemoves_)
        queued.insert(entry.first);
    const int before = children_.size();
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [&](const TreeItem* child) { return queued.contains(child); }),
                    children_.end());
    renumber(0);
    return before - children_.size();
}

// The items handled are this group's: its children, and items whose parent is still this
// group after takeQueuedChildren took them out. A queued item that belongs elsewhere is left
// alone, and an item queued twice is handled once (deleted when either entry asks for it).
void GroupTreeItem::commitRemoves(int, QList<TreeItem*>& removed, TreeItem*& current) {
    QList<TreeItem*> order;
    QHash<TreeItem*, bool> deleteIt;
    for (const auto& entry : pendingRemoves_) {
        if (!entry.first)
            continue;
        if (!deleteIt.contains(entry.first))
            order.append(entry.first);
        deleteIt[entry.first] = deleteIt.value(entry.first) || entry.second;
    }
    GroupTreeItem::takeQueuedChildren();
    pendingRemoves_.clear();
    for (TreeItem* item : order) {
        if (item->parent_ != this)
            continue;
        item->parent_ = nullptr;
        item->row_ = -1;
        removed.append(item);
        if (current == item)
            current = nullptr;
        if (!deleteIt.value(item))
            continue;
        pendingInserts_.removeAll(item);
        const QVariant held = item->data();
        if (QMetaType::typeFlags(held.userType()) & QMetaType::PointerToQObject)
            delete *static_cast<QObject* const*>(held.constData());
        delete item;
    }
}

// Each child's kind and text are read once, the text folded to one case character by
// character (as a comparison without regard to case folds it), not at every comparison: a
// folder of a million files sorts in n log n plain comparisons of texts.
void GroupTreeItem::sortChildren() {
    struct Key {
        bool group;
        QString text;
        TreeItem* item;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(children_.size()));
    for (TreeItem* child : qAsConst(children_)) {
        QString text = child->text(0);
        for (QChar& c : text)
            c = c.toCaseFolded();
        keys.push_back({dynamic_cast<const GroupTreeItem*>(child) != nullptr, text, child});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.group != b.group)
            return a.group;
        return a.text < b.text;
    });
    for (int i = 0; i < children_.size(); ++i)
        children_[i] = keys[size_t(i)].item;
    renumber(0);
}

QVector<TreeItem*> GroupTreeItem::children() const { return children_; }
bool GroupTreeItem::isExpanded() const { return expanded_; }
void GroupTreeItem::setExpanded(bool expanded) { expanded_ = expanded; }

// ---- SolutionTreeItem -------------------------------------------------------------------

QString SolutionTreeItem::text(int) const { return tr("<invisible root item>"); }

QIcon SolutionTreeItem::icon() const { return QIcon(":/images/images/project.png"); }

QList<QAction*> SolutionTreeItem::contextActions() const { return {}; }

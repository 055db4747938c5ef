#include "ide/app/tree_view.h"

#include <QApplication>
#include <QItemSelectionModel>

#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"

TreeView::TreeView(QWidget* parent) : QTreeView(parent) {
    connect(this, &QTreeView::expanded, this, &TreeView::onExpanded);
    connect(this, &QTreeView::collapsed, this, &TreeView::onCollapsed);
}

TreeModel* TreeView::treeModel() const { return qobject_cast<TreeModel*>(model()); }

void TreeView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    if (model)
        setRootIndex(model->index(0, 0));
}

void TreeView::reset() {
    QTreeView::reset();
    if (model())
        setRootIndex(model()->index(0, 0));
}

void TreeView::onExpanded(QModelIndex _index) {
    if (TreeModel* tree = treeModel())
        if (TreeItem* item = tree->itemFromIndex(_index))
            item->setExpanded(true);
}

void TreeView::onCollapsed(QModelIndex _index) {
    if (TreeModel* tree = treeModel())
        if (TreeItem* item = tree->itemFromIndex(_index))
            item->setExpanded(false);
}

QList<LevelPath> TreeView::expandedPaths() const {
    TreeModel* tree = treeModel();
    return tree ? tree->expandedPaths() : QList<LevelPath>();
}

void TreeView::expandPaths(const QList<LevelPath>& paths) {
    TreeModel* tree = treeModel();
    if (!tree)
        return;
    for (const LevelPath& path : paths) {
        const QModelIndex index = tree->indexFromPath(path, false);
        if (index.isValid())
            expand(index);
    }
}

void TreeView::ensureVisible(const QModelIndex& index) {
    if (!index.isValid())
        return;
    if (!visualRect(index).isValid())
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            expand(up);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TreeView::beep() { QApplication::beep(); }

// The hidden root row is never a match: the user cannot see it. The walk wraps at most once,
// so it ends even when the start is not met again.
bool TreeView::find(FindRequestData* _findRequestData) {
    TreeModel* tree = treeModel();
    if (!_findRequestData || !tree || !selectionModel())
        return false;
    Qt::MatchFlags flags = _findRequestData->wholeWords ? Qt::MatchFixedString : Qt::MatchContains;
    if (_findRequestData->caseSensitive)
        flags |= Qt::MatchCaseSensitive;
    const bool upward = _findRequestData->searchUp;

    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const QModelIndex start = selected.isEmpty() ? rootIndex() : selected.first();
    if (!start.isValid())
        return false;
    QModelIndex current = start;
    bool wrapped = false;
    for (;;) {
        QModelIndex candidate = upward ? tree->previousIndex(current, true, true) : tree->nextIndex(current, true, true);
        if (!candidate.isValid()) {
            if (wrapped)
                return false;
            wrapped = true;
            beep();
            if (upward)
                candidate = tree->lastIndex();
            else
                candidate = start == rootIndex() ? rootIndex() : tree->nextIndex(rootIndex(), true, true);
        }
        if (candidate.isValid() && tree->itemFromIndex(candidate) != tree->rootItem() &&
            tree->matches(candidate, _findRequestData->findText, flags)) {
            selectionModel()->setCurrentIndex(candidate, QItemSelectionModel::ClearAndSelect);
            ensureVisible(candidate);
            const QRect rect = visualRect(candidate);
            _findRequestData->foundRect =
                QRect(viewport()->mapToGlobal(rect.topLeft()), viewport()->mapToGlobal(rect.bottomRight()));
            return true;
        }
        if (!candidate.isValid() || candidate == start)
            return false;
        current = candidate;
    }
}

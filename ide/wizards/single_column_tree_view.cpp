#include "ide/wizards/single_column_tree_view.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"

SingleColumnTreeView::SingleColumnTreeView(QWidget* parent) : TreeView(parent) {}

void SingleColumnTreeView::setModel(QAbstractItemModel* model) {
    // By name, so that a subclass's override of the slot receives the calls.
    if (selectionModel() != nullptr)
        disconnect(selectionModel(), SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
                   SLOT(onSelectionChanged(QItemSelection, QItemSelection)));
    TreeView::setModel(model);
    if (selectionModel() != nullptr)
        connect(selectionModel(), SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
                SLOT(onSelectionChanged(QItemSelection, QItemSelection)));
}

void SingleColumnTreeView::onSelectionChanged(QItemSelection, QItemSelection) {}

void SingleColumnTreeView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectionModel() != nullptr) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        auto* tree = qobject_cast<TreeModel*>(model());
        TreeItem* item = selected.size() == 1 && tree != nullptr ? tree->itemFromIndex(selected.first()) : nullptr;
        if (item != nullptr && item->childCount() > 0)
            setExpanded(selected.first(), !isExpanded(selected.first()));
    }
    TreeView::keyPressEvent(event);
}

void SingleColumnTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !indexAt(event->pos()).isValid() && selectionModel() != nullptr)
        selectionModel()->clear();
    TreeView::mousePressEvent(event);
}

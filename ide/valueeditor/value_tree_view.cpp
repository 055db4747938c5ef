#include "ide/valueeditor/value_tree_view.h"

#include <QMouseEvent>

#include "ide/valueeditor/drag_state.h"

ValueTreeView::ValueTreeView(QWidget* parent) : TreeView(parent) {
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropMode(QAbstractItemView::InternalMove);
}

ValueTreeView::~ValueTreeView() { releaseDragState(); }

void ValueTreeView::closeCellEditor(bool commit) {
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr)
        editor = focusWidget() != this ? focusWidget() : nullptr;
    QModelIndex index = currentIndex().sibling(currentIndex().row(), 1);
    if (QWidget* open = indexWidget(index))
        editor = open;
    if (editor == nullptr || !isEditing())
        return;
    if (commit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ValueTreeView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    pressPosition_ = event->pos();
    TreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 1 &&
        (model()->flags(index) & Qt::ItemIsEditable) != 0 && !isEditing())
        edit(index);
}

void ValueTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.column() != 1) {
        const QModelIndex row = index.sibling(index.row(), 0);
        if (model()->hasChildren(row)) {
            setExpanded(row, !isExpanded(row));
            return;
        }
    }
    TreeView::mouseDoubleClickEvent(event);
}

QModelIndex ValueTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (isEditing() && (action == MoveUp || action == MoveDown))
        return currentIndex();
    return TreeView::moveCursor(action, modifiers);
}

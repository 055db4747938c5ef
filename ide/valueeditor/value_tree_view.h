// The value editor's tree view: a click on a Value cell opens its cell editor, a double click
// on a row with children expands or collapses it, and the cursor keys do not leave an open
// cell editor.
#pragma once

#include <memory>

#include "ide/app/tree_view.h"

struct DragState;
class ValueTreeModel;

class ValueTreeView : public TreeView {
    Q_OBJECT
public:
    explicit ValueTreeView(QWidget* parent = nullptr);
    ~ValueTreeView() override;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Closes the open cell editor, handing its value to the model first when commit is set.
    void closeCellEditor(bool commit);

    // Drag and drop
    void setModel(QAbstractItemModel* model) override;
    DragState* dragState() const { return dragState_.get(); }
    const QString& dragText() const { return dragText_; }
    // A fresh drag state, handed to the model as well (the first step of a drag).
    DragState* beginDragState();
    void releaseDragState();
    // The row under the pointer becomes the drag's target (the root over the empty area): its
    // drop permission and the feedback text follow.
    void setDragTarget(const QModelIndex& index);
    QModelIndexList draggableIndexes() const;
    QPixmap renderToPixmap(const QModelIndexList& indexes, const QStyleOptionViewItem* options = nullptr) const;
    void drawDragFeedback(QPainter* painter);

public Q_SLOTS:
    void onDropActionChanged(Qt::DropAction _action);

protected:
    // Drag and drop
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QModelIndexList selectedIndexes() const override;
    void paintEvent(QPaintEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // Drag and drop
    ValueTreeModel* valueModel() const;
    std::unique_ptr<DragState> dragState_;
    QString dragText_;
    QPoint pressPosition_;
    bool inDragMove_ = false;
};

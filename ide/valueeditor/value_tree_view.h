// The value editor's tree view. Clicks and keys open the cell editor of a row's Value column:
// a click on the Value cell, a second click on the current row, Return, F2 or typing; a double
// click on a row with children expands or collapses it instead. The first column grows with the
// expanded depth (when "ValueEditor/AutoAdjustColumnSize" is on), whole subtrees expand and
// collapse at once, the context menu offers the editing actions of the value editor, and the
// rows are dragged and dropped (value_tree_drag.cpp). The header's context menu shows and hides
// columns, and deleted and pasted rows are animated (the CustomTreeView base).
#pragma once

#include <memory>

#include <QPersistentModelIndex>

#include "ide/app/animated_tree_view.h"

struct DragState;
class QHeaderView;
class TreeItem;
class ValueEditor;
class ValueTreeModel;

class ValueTreeView : public CustomTreeView {
    Q_OBJECT
public:
    // The parent is the value editor the view belongs to.
    explicit ValueTreeView(QWidget* parent = nullptr);
    ~ValueTreeView() override;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Opens the cell editor of an editable cell (it becomes current). With an editor open
    // already none opens: true then when the index has no children. False for a cell that is
    // not editable.
    bool startEditing(const QModelIndex& index);
    // Closes the open cell editor, handing its value to the model first when commit is set.
    void closeCellEditor(bool commit);
    // Expands (fetching every row on the way) or collapses the index and every row below it.
    void setExpandedRecursively(const QModelIndex& index, bool expand);

    // ---- First column width ----
    // The width that the header's section would take when sized to its contents.
    int contentsWidth(int section, QHeaderView* header);
    // The depth of the expanded rows below the item: 0 for an item neither expanded nor the
    // model's root.
    int expandedDepth(TreeItem* item) const;
    // Room for the expanded depth and twenty digits of name.
    int firstColumnMinimumWidth() const;
    // Widens the first column up to what its contents need (never narrows it).
    void fitFirstColumnAfterExpand();
    // Keeps the minimum width, then narrows the column to its contents.
    void fitFirstColumnAfterCollapse();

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
    void onIndexClicked(const QModelIndex& index);
    void expandCurrent();
    void collapseCurrent();
    void onNodeExpanded();
    void onNodeCollapsed();
    // Reads "ValueEditor/AutoAdjustColumnSize" and follows it.
    void init();
    void onSectionDoubleClicked(int section);
    void onDropActionChanged(Qt::DropAction _action);

protected:
    // Drag and drop
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QModelIndexList selectedIndexes() const override;
    void paintEvent(QPaintEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    ValueTreeModel* valueModel() const;
    ValueEditor* editor() const;
    // The Value cell of the index's row.
    static QModelIndex valueCell(const QModelIndex& index);
    void stopTimer(int& timer);

    bool editArmed_ = false;
    Qt::MouseButton lastButton_ = Qt::NoButton;
    int editTimer_ = -1;
    QPersistentModelIndex pendingEditIndex_;
    int expandTimer_ = -1;
    int collapseTimer_ = -1;
    QMetaObject::Connection expandedLink_;
    QMetaObject::Connection collapsedLink_;

    // Drag and drop
    std::unique_ptr<DragState> dragState_;
    QString dragText_;
    QPoint pressPosition_;
    bool inDragMove_ = false;
};

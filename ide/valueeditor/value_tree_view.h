// The value editor's tree view: a click on a Value cell opens its cell editor, a double click
// on a row with children expands or collapses it, and the cursor keys do not leave an open
// cell editor.
#pragma once

#include "ide/app/tree_view.h"

class ValueTreeView : public TreeView {
    Q_OBJECT
public:
    explicit ValueTreeView(QWidget* parent = nullptr);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Closes the open cell editor, handing its value to the model first when commit is set.
    void closeCellEditor(bool commit);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

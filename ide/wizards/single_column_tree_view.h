// A one-column tree view that keeps the list of its selected tree items, re-wires its
// selection tracking whenever the model changes, opens or closes a group row on Enter or
// Return, and clears the selection on a right click into empty space. The base of the project
// pane and of the PDU tree pane, which fill the list in their own selection slot.
#pragma once

#include <QItemSelection>
#include <QList>

#include "ide/app/tree_view.h"

class TreeItem;

class SingleColumnTreeView : public TreeView {
    Q_OBJECT
public:
    explicit SingleColumnTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QList<TreeItem*> selectedItems() const { return selectedItems_; }

Q_SIGNALS:
    void selectionChanged();

protected Q_SLOTS:
    // Called for every change of the selection model's selection; empty here.
    virtual void onSelectionChanged(QItemSelection selected, QItemSelection deselected);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    QList<TreeItem*> selectedItems_;
};

// What one drag in the value tree knows: the dragged row, the row under the pointer at the last
// move and whether a drop there is accepted, the pointer's place and the drop action. The tree
// view owns it from the start of the drag until the drop; its model refers to it meanwhile.
#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QString>

class Node;
class TreeItem;

struct DragState {
    Q_DECLARE_TR_FUNCTIONS(DragState)
public:
    Node* draggedNode = nullptr;
    TreeItem* targetItem = nullptr;
    QPoint position;
    bool dropAllowed = false;
    int action = 0;  // Qt::DropAction: 1 copy, 2 move, 0 until the drag reports one

    // The position a drop on the target gives the dragged row: the last place among the
    // target's children when the target is the dragged row's parent, the target's own row when
    // it is a sibling, else -1.
    int dropPosition() const;
    // "Move to position #N" ("Copy ..." for a copy); empty over the dragged row itself.
    QString feedbackText() const;
};

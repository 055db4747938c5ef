// The base of the environment's tree views. It shows the children of its model's root item
// as the top level, keeps each item's expanded state in the item (so that it survives model
// resets and can be saved as level paths) and searches its items for the Find dialog.
#pragma once

#include <QList>
#include <QTreeView>

#include "ide/app/find_request_data.h"
#include "ide/app/level_path.h"

class TreeModel;

class TreeView : public QTreeView {
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);

    // With a model, the model's root row becomes the view's root index.
    void setModel(QAbstractItemModel* model) override;

    // The paths of the expanded items of the model (empty without a tree model), and
    // expanding the items of such paths again after a rebuild.
    QList<LevelPath> expandedPaths() const;
    void expandPaths(const QList<LevelPath>& paths);
    // Expands the index's ancestors when it is hidden and scrolls it to the centre.
    void ensureVisible(const QModelIndex& index);

public Q_SLOTS:
    void reset() override;
    // Searches the items from the selection on (or from the top when nothing is selected), a
    // column at a time, wrapping once at the end with a beep. The found item becomes the
    // current and only selected one and its screen rectangle goes into the request. False
    // when nothing matches; the selection is then unchanged.
    bool find(FindRequestData* _findRequestData);
    void onExpanded(QModelIndex _index);
    void onCollapsed(QModelIndex _index);

protected:
    // The signal given when a search wraps around the end of the tree.
    virtual void beep();

private:
    TreeModel* treeModel() const;
};

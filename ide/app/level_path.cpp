#include "ide/app/level_path.h"

#include <QModelIndex>

#include "ide/app/tree_item.h"

LevelPath::LevelPath(const QModelIndex& index) {
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        rows_.prepend(at.row());
}

LevelPath::LevelPath(const TreeItem* item) {
    for (const TreeItem* at = item; at; at = at->parent())
        rows_.prepend(at->row());
}

LevelPath maxLevelPath(const QList<LevelPath>& paths) {
    LevelPath greatest;
    for (const LevelPath& path : paths)
        if (greatest < path)
            greatest = path;
    return greatest;
}

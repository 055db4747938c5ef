#include "ide/wizards/project_tree_model.h"

#include <algorithm>

#include <QDataStream>
#include <QDir>
#include <QMimeData>

#include "ide/app/tree_item.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/directory_tree_item.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_pane_host.h"
#include "ide/wizards/project_tree_item.h"

namespace {

const char kMimeType[] = "quillet/asn1file";

ProjectPane* hostPane() {
    ProjectPaneHost* host = ProjectPaneHost::instance();
    return host != nullptr ? host->projectPane() : nullptr;
}

// Connects a project signal to the main window's slot of the same meaning, when the window
// has that slot.
void connectToWindow(Asn1Project* project, const char* signal, const char* slot) {
    ProjectPane* pane = hostPane();
    QObject* window = pane != nullptr ? pane->window() : nullptr;
    if (window == nullptr)
        return;
    const QByteArray slotSignature = QMetaObject::normalizedSignature(slot + 1);
    if (window->metaObject()->indexOfSlot(slotSignature.constData()) < 0)
        return;
    QObject::connect(project, signal, window, slot);
}

}  // namespace

ProjectTreeModel::ProjectTreeModel(const ColumnLayout& layout, QObject* parent) : TreeModel(layout, parent) {
    setRootItem(new SolutionTreeItem);
}

ProjectTreeItem* ProjectTreeModel::addProject(Asn1Project* project) {
    if (project == nullptr)
        return nullptr;
    auto* item = new ProjectTreeItem(project->projectName(), project, rootItem());
    insertItem(item, rootItem(), -1, false);
    connect(project, &Asn1Project::projectItemAdded, this, &ProjectTreeModel::addProjectItem);
    connect(project, &Asn1Project::projectItemRemoved, this, &ProjectTreeModel::removeProjectItem);
    connectToWindow(project, SIGNAL(generatedFilesUpdateStarted(Asn1Project*, QString)),
                    SLOT(on_GeneratedFilesUpdateStarted(Asn1Project*, QString)));
    connectToWindow(project, SIGNAL(generatedFilesUpdateProgress(int)), SLOT(on_GeneratedFilesUpdateProgress(int)));
    connectToWindow(project, SIGNAL(generatedFileAdded(Document*)), SLOT(on_GeneratedFileAdded(Document*)));
    connectToWindow(project, SIGNAL(generatedFileToBeRemoved(Document*)),
                    SLOT(on_GeneratedFileToBeRemoved(Document*)));
    connectToWindow(project, SIGNAL(generatedFilesChanged(Asn1Project*)),
                    SLOT(on_GeneratedFilesChanged(Asn1Project*)));
    connectToWindow(project, SIGNAL(generatedFilesUpdateDone()), SLOT(on_GeneratedFilesUpdateDone()));
    connectToWindow(project, SIGNAL(generatedFilesStatusChanged(Asn1Project*)),
                    SLOT(on_GeneratedFilesStatusChanged(Asn1Project*)));
    sortGroup(item->encodingFolder());
    return item;
}

ProjectTreeItem* ProjectTreeModel::findProjectItem(Asn1Project* project) const {
    if (rootItem() == nullptr)
        return nullptr;
    for (TreeItem* child : rootItem()->children()) {
        auto* item = dynamic_cast<ProjectTreeItem*>(child);
        if (item != nullptr && item->project() == project)
            return item;
    }
    return nullptr;
}

TreeItem* ProjectTreeModel::findDocumentItem(Document* doc) const {
    if (doc == nullptr)
        return nullptr;
    ProjectTreeItem* project = findProjectItem(doc->project());
    FolderTreeItem* folder = project != nullptr ? project->folderFor(doc) : nullptr;
    if (folder == nullptr)
        return nullptr;
    for (TreeItem* child : folder->children())
        if (documentOfItem(child) == doc)
            return child;
    return nullptr;
}

void ProjectTreeModel::addProjectItem(Document* doc, bool addSorted, bool selectItem) {
    ProjectTreeItem* project = doc != nullptr ? findProjectItem(doc->project()) : nullptr;
    if (project == nullptr)
        return;
    TreeItem* item = nullptr;
    GroupTreeItem* parent = nullptr;
    bool generated = false;
    if (auto* file = qobject_cast<Asn1File*>(doc)) {
        parent = project->asn1Folder();
        if (parent != nullptr)
            item = new Asn1FileTreeItem(file, parent);
    } else if (auto* file = qobject_cast<EncodingFile*>(doc)) {
        parent = project->encodingFolder();
        if (parent != nullptr)
            item = new EncodingFileTreeItem(file, parent);
    } else if (auto* file = qobject_cast<UserFile*>(doc)) {
        parent = project->userFolder();
        if (parent != nullptr)
            item = new UserFileTreeItem(file, parent);
    } else if (auto* file = qobject_cast<GeneratedFile*>(doc)) {
        const ProductType type = doc->project()->productType();
        parent = type == ProductC || type == ProductCpp ? project->generatedFolder() : generatedFileParent(file);
        if (parent != nullptr)
            item = new GeneratedFileTreeItem(file, parent);
        generated = true;
    }
    if (item == nullptr)
        return;
    int row = -1;
    if (!generated && addSorted) {
        row = parent->childCount();
        const QString text = item->text(0);
        for (int i = 0; i < parent->childCount(); ++i)
            if (text < parent->child(i)->text(0)) {
                row = i;
                break;
            }
    }
    insertItem(item, parent, row, generated);
    const QModelIndex parentIndex = indexFromPath(LevelPath(parent));
    ProjectPane* pane = hostPane();
    if (qobject_cast<EncodingFile*>(doc) != nullptr) {
        if (pane != nullptr)
            pane->clearSelection();
        sortGroup(parent);
    }
    if (pane != nullptr && pane->model() == this) {
        if (!pane->isExpanded(parentIndex))
            pane->expand(parentIndex);
        if (selectItem)
            pane->setCurrentIndex(indexOf(item, 0));
    }
}

void ProjectTreeModel::removeProjectItem(Document* doc) {
    TreeItem* item = findDocumentItem(doc);
    if (item != nullptr && dynamic_cast<GeneratedFileTreeItem*>(item) == nullptr)
        removeItem(item, true, false);
}

void ProjectTreeModel::removeProject(Asn1Project* project) {
    // A later project at the same address starts without this one's save folder.
    forgetSaveAsDirectory(project);
    if (ProjectTreeItem* item = findProjectItem(project)) {
        disconnect(project, nullptr, this, nullptr);
        removeItem(item, true, false);
    }
}

void ProjectTreeModel::sortGroup(GroupTreeItem* group) {
    if (group == nullptr)
        return;
    emit layoutAboutToBeChanged();
    // Only the persistent indexes of the group's rows move: the views hold a few of them, where
    // the group may hold a million rows.
    QModelIndexList from;
    for (const QModelIndex& index : persistentIndexList())
        if (index.isValid() && static_cast<TreeItem*>(index.internalPointer())->parent() == group)
            from << index;
    group->sortChildren();
    QModelIndexList to;
    for (const QModelIndex& old : from)
        to << createIndex(static_cast<TreeItem*>(old.internalPointer())->row(), old.column(), old.internalPointer());
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

GroupTreeItem* ProjectTreeModel::generatedFileParent(GeneratedFile* doc) {
    ProjectTreeItem* project = findProjectItem(doc->project());
    if (project == nullptr)
        return nullptr;
    GroupTreeItem* folder = project->generatedFolder();
    if (folder == nullptr)
        return nullptr;
    const QString outputDir = doc->project()->outputDirectory(true);
    const QDir base(outputDir);
    const QString path = QDir::cleanPath(doc->filePath().filePath());
    QString rel = base.relativeFilePath(path);
    if (rel == path || rel.startsWith(QLatin1String("..")))
        return folder;
    rel = QDir::fromNativeSeparators(rel);
    GroupTreeItem* current = folder;
    for (int slash = rel.indexOf(QLatin1Char('/'), 1); slash > 0; slash = rel.indexOf(QLatin1Char('/'), slash + 1)) {
        const QDir dir(outputDir + QLatin1Char('/') + rel.left(slash));
        GroupTreeItem* found = nullptr;
        for (TreeItem* child : current->children()) {
            auto* directory = dynamic_cast<DirectoryTreeItem*>(child);
            if (directory != nullptr && directory->dir() == dir) {
                found = directory;
                break;
            }
        }
        if (found == nullptr) {
            auto* directory = new DirectoryTreeItem(dir, current);
            int row = current->childCount();
            for (int i = 0; i < current->childCount(); ++i) {
                TreeItem* child = current->child(i);
                if (dynamic_cast<DirectoryTreeItem*>(child) == nullptr || directory->text(0) < child->text(0)) {
                    row = i;
                    break;
                }
            }
            insertItem(directory, current, row, false);
            found = directory;
        }
        current = found;
    }
    return current;
}

void ProjectTreeModel::commitGeneratedFiles(Asn1Project* project, QSet<TreeItem*>* selection, TreeItem** current) {
    ProjectTreeItem* item = project != nullptr ? findProjectItem(project) : nullptr;
    if (item != nullptr)
        commitGroupChanges(item->generatedFolder(), selection, current);
}

void ProjectTreeModel::commitGroupChanges(GroupTreeItem* group, QSet<TreeItem*>* selection, TreeItem** current) {
    if (group == nullptr)
        return;
    // Directories stand before the files: commit each, and let an emptied one go.
    for (int row = 0; row < group->childCount(); ++row) {
        auto* child = dynamic_cast<GroupTreeItem*>(group->child(row));
        if (child == nullptr)
            break;
        commitGroupChanges(child, selection, current);
        if (child->childCount() == 0) {
            if (selection != nullptr)
                selection->remove(child);
            if (current != nullptr && *current == child)
                *current = nullptr;
            removeItem(child, true, true);
        }
    }
    if (group->pendingInsertCount(true) == 0 && group->pendingRemoveCount() == 0) {
        group->commitInserts(0);
        return;
    }
    QList<TreeItem*> removed;
    TreeItem* ownCurrent = current != nullptr ? *current : nullptr;
    commitPendingChanges(group, &removed, &ownCurrent);
    if (current != nullptr)
        *current = ownCurrent;
    if (selection != nullptr)
        for (TreeItem* item : removed)
            selection->remove(item);
    sortGroup(group);
}

void ProjectTreeModel::updateProject(Asn1Project* project) {
    ProjectTreeItem* item = findProjectItem(project);
    if (item == nullptr)
        return;
    item->setName(project->projectName());
    const QModelIndex projectIndex = indexOf(item, 0);
    if (project->productType() == ProductNone) {
        for (TreeItem* folder : {static_cast<TreeItem*>(item->generatedFolder()),
                                 static_cast<TreeItem*>(item->userFolder())})
            if (folder != nullptr && folder->row() >= 0)
                removeRows(folder->row(), 1, projectIndex);
        emit layoutChanged();
        item->updateFolders();
    } else if (item->generatedFolder() == nullptr || item->userFolder() == nullptr) {
        item->updateFolders();
        if (item->generatedFolder() != nullptr && item->userFolder() != nullptr) {
            const int encodings = item->encodingFolder()->row();
            beginInsertRows(projectIndex, encodings + 1, encodings + 2);
            item->appendChild(item->generatedFolder());
            item->appendChild(item->userFolder());
            endInsertRows();
        }
        emit layoutChanged();
    }
    emit dataChanged(projectIndex, projectIndex);
}

void ProjectTreeModel::updateGeneratedFolder(Asn1Project* project) {
    ProjectTreeItem* item = findProjectItem(project);
    if (item == nullptr || item->generatedFolder() == nullptr)
        return;
    const QModelIndex folder = indexOf(item->generatedFolder(), 0);
    emit dataChanged(folder, folder);
}

TreeItem* ProjectTreeModel::topmostItem(const QList<TreeItem*>& items) const {
    TreeItem* best = nullptr;
    LevelPath bestPath;
    for (TreeItem* item : items) {
        const LevelPath path(item);
        if (best == nullptr || path < bestPath) {
            best = item;
            bestPath = path;
        }
    }
    return best;
}

TreeItem* ProjectTreeModel::itemAbove(const LevelPath& path) {
    if (path.isEmpty())
        return nullptr;
    QVector<int> rows = path.rows();
    if (rows.last() >= 1)
        rows.last() -= 1;
    else
        rows.removeLast();
    return itemFromPath(LevelPath(rows));
}

TreeItem* ProjectTreeModel::itemToSelectAfterRemoval(const QList<TreeItem*>& items) {
    TreeItem* top = topmostItem(items);
    if (top == nullptr)
        return nullptr;
    if (dynamic_cast<FolderTreeItem*>(top) != nullptr)
        return top;
    TreeItem* above = itemAbove(LevelPath(top));
    if (dynamic_cast<ProjectTreeItem*>(top) == nullptr || above != rootItem())
        return above;
    // The first project goes: the next project that stays.
    for (int row = top->row() + 1; row < rootItem()->childCount(); ++row) {
        TreeItem* next = rootItem()->child(row);
        if (dynamic_cast<ProjectTreeItem*>(next) != nullptr && !items.contains(next))
            return next;
    }
    return nullptr;
}

TreeItem* ProjectTreeModel::commonAncestor(const QList<TreeItem*>& items) {
    if (items.isEmpty())
        return nullptr;
    QVector<int> common;
    bool first = true;
    for (TreeItem* item : items) {
        const QModelIndex index = indexOf(item, 0);
        if (!index.isValid() && item != rootItem())
            return nullptr;
        const QVector<int> rows = LevelPath(item).rows();
        if (first) {
            common = rows;
            first = false;
            continue;
        }
        int same = 0;
        while (same < common.size() && same < rows.size() && common.at(same) == rows.at(same))
            ++same;
        common.resize(same);
    }
    return common.isEmpty() ? nullptr : itemFromPath(LevelPath(common));
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    TreeItem* item = itemFromIndex(index);
    if (item == nullptr)
        return flags;
    if (item->isDragEnabled())
        flags |= Qt::ItemIsDragEnabled;
    if (item->isDropEnabled())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QMimeData* ProjectTreeModel::mimeData(const QModelIndexList& indexes) const {
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        TreeItem* item = itemFromIndex(index);
        if (item == nullptr)
            continue;
        stream << qint32(item->row()) << data(index, Qt::DisplayRole).toString() << item->text(0);
    }
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), payload);
    madeData_.removeAll(QPointer<QMimeData>());
    madeData_ << QPointer<QMimeData>(mime);
    return mime;
}

bool ProjectTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) {
    if (action == Qt::IgnoreAction)
        return true;
    if (column > 0 || data == nullptr || !data->hasFormat(QLatin1String(kMimeType)))
        return false;
    if (!madeData_.contains(QPointer<QMimeData>(const_cast<QMimeData*>(data))))
        return false;
    // The target: a project's ASN.1 Files folder, or one of its files (the drop lands before it).
    TreeItem* target = itemFromIndex(parent);
    auto* folder = dynamic_cast<FolderTreeItem*>(target);
    int dropRow = row;
    if (folder == nullptr && target != nullptr && isFileTreeItem(target)) {
        folder = dynamic_cast<FolderTreeItem*>(target->parent());
        dropRow = target->row();
    }
    auto* project = folder != nullptr ? dynamic_cast<ProjectTreeItem*>(folder->parent()) : nullptr;
    if (project == nullptr || folder != project->asn1Folder())
        return false;
    if (dropRow < 0 || dropRow > folder->childCount())
        dropRow = folder->childCount();
    // Every record must name a file of that folder, at its row and with its text.
    QByteArray payload = data->data(QLatin1String(kMimeType));
    QDataStream stream(&payload, QIODevice::ReadOnly);
    QList<TreeItem*> dragged;
    while (!stream.atEnd()) {
        qint32 at = -1;
        QString display, text;
        stream >> at >> display >> text;
        if (stream.status() != QDataStream::Ok)
            return false;
        TreeItem* item = folder->child(at);
        if (item == nullptr || item->text(0) != text || !isFileTreeItem(item))
            return false;
        if (!dragged.contains(item))
            dragged << item;
    }
    if (dragged.isEmpty())
        return false;
    const DocumentList& files = project->project()->asn1Files();
    for (int i = 0; i < folder->childCount(); ++i)
        if (i >= files.size() || documentOfItem(folder->child(i)) != files.at(i))
            return false;
    // The new order: the other files before the drop row, the dragged ones, the rest.
    QList<TreeItem*> order;
    for (TreeItem* child : folder->children())
        if (!dragged.contains(child) && child->row() < dropRow)
            order << child;
    order << dragged;
    for (TreeItem* child : folder->children())
        if (!dragged.contains(child) && child->row() >= dropRow)
            order << child;
    for (int target = 0; target < order.size(); ++target)
        if (order.at(target)->row() != target)
            moveAsn1Row(project, order.at(target)->row(), target);
    return true;
}

void ProjectTreeModel::moveAsn1Row(ProjectTreeItem* project, int from, int to) {
    FolderTreeItem* folder = project->asn1Folder();
    const QModelIndex folderIndex = indexOf(folder, 0);
    beginMoveRows(folderIndex, from, from, folderIndex, to > from ? to + 1 : to);
    TreeItem* item = folder->takeChild(from);
    if (to < folder->childCount())
        folder->insertChild(item, to);
    else
        folder->appendChild(item);
    project->project()->moveAsn1File(from, to);
    endMoveRows();
}

bool ProjectTreeModel::removeRows(int row, int count, const QModelIndex& parent) {
    TreeItem* group = itemFromIndex(parent);
    if (group == nullptr)
        group = rootItem();
    if (group == nullptr || row < 0 || count <= 0 || row + count > group->childCount())
        return false;
    // Rows of the root are announced under the root's own index, where the views show them.
    const QModelIndex announced = group == rootItem() ? index(0, 0) : parent;
    beginRemoveRows(announced, row, row + count - 1);
    const bool removed = group->takeChildren(row, count);
    endRemoveRows();
    return removed;
}

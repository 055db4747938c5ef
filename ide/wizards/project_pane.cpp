#include "ide/wizards/project_pane.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

#include "ide/app/main_window_services.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/context_actions.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/project_pane_host.h"
#include "ide/wizards/project_tree_item.h"

namespace {

enum { NewProjectId = 1, OpenProjectId = 4, AddFileId = 28, RemoveId = 30, EditId = 40, ViewId = 41,
       EditAsHexId = 42, EditAsTextId = 44 };
constexpr int kActionsRole = Qt::UserRole + 1;
const char kDisabledHint[] = QT_TRANSLATE_NOOP("ProjectPane", "Save this document to enable disabled commands.");

QList<QAction*> noSelectionActions() {
    QList<QAction*> list;
    appendMainWindowAction(list, NewProjectId);
    appendMainWindowAction(list, OpenProjectId);
    return list;
}

// The actions of `list` that `other` also holds, in the order of `other`.
QList<QAction*> commonActions(const QList<QAction*>& other, const QList<QAction*>& list) {
    QList<QAction*> common;
    for (QAction* action : other)
        if (list.contains(action))
            common << action;
    return common;
}

QString helpUrlOf(const TreeItem* item) {
    if (item == nullptr || dynamic_cast<const ProjectTreeItem*>(item) != nullptr)
        return QStringLiteral("Reference.html#Project_operations");
    if (dynamic_cast<const EncodingFileTreeItem*>(item) != nullptr)
        return QStringLiteral("Reference.html#Operations_for_files_in_Encodings_folder");
    if (dynamic_cast<const Asn1FileTreeItem*>(item) != nullptr)
        return QStringLiteral("Reference.html#Operations_for_files_in_ASN.1_Files_folder");
    if (dynamic_cast<const GeneratedFileTreeItem*>(item) != nullptr)
        return QStringLiteral("Reference.html#Operations_for_files_in_Generated_Files_folder:");
    if (dynamic_cast<const UserFileTreeItem*>(item) != nullptr)
        return QStringLiteral("Reference.html#Operations_for_files_in_User_Files_folder:");
    return QStringLiteral("Reference.html#Folder_operations");
}

}  // namespace

ProjectPane::ProjectPane(QWidget* parent) : SingleColumnTreeView(parent) {
    setObjectName(QStringLiteral("Projects"));
    setWindowTitle(tr("Projects"));
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QAbstractItemView::activated, this, &ProjectPane::onItemActivated);
}

TreeItem* ProjectPane::itemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : nullptr;
}

void ProjectPane::onSelectionChanged(QItemSelection selected, QItemSelection deselected) {
    for (const QModelIndex& index : selected.indexes()) {
        TreeItem* item = itemOf(index);
        if (item == nullptr)
            continue;
        selectedItems_ << item;
        if (isFileTreeItem(item)) {
            if (Document* doc = documentOfItem(item))
                selectedDocuments_ << doc;
        } else if (auto* project = dynamic_cast<ProjectTreeItem*>(item)) {
            selectedProjects_ << project->project();
        }
    }
    for (const QModelIndex& index : deselected.indexes()) {
        TreeItem* item = itemOf(index);
        if (item == nullptr)
            continue;
        selectedItems_.removeOne(item);
        if (isFileTreeItem(item))
            selectedDocuments_.removeOne(documentOfItem(item));
        else if (auto* project = dynamic_cast<ProjectTreeItem*>(item))
            selectedProjects_.removeOne(project->project());
    }
    emit selectionChanged();
}

Asn1Project* ProjectPane::projectOf(const TreeItem* item) {
    if (item == nullptr)
        return nullptr;
    while (item->parent() != nullptr && item->parent()->parent() != nullptr)
        item = item->parent();
    const auto* project = dynamic_cast<const ProjectTreeItem*>(item);
    return project != nullptr ? project->data().value<Asn1Project*>() : nullptr;
}

Asn1Project* ProjectPane::activeProject() {
    if (selectedProjects_.size() > 1)
        return nullptr;
    QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr || model() == nullptr)
        return nullptr;
    if (!selection->currentIndex().isValid()) {
        const QModelIndex first = model()->index(0, 0, rootIndex());
        if (first.isValid())
            selection->setCurrentIndex(first, QItemSelectionModel::Current);
    }
    if (selectedItems_.isEmpty())
        return projectOf(itemOf(selection->currentIndex()));
    Asn1Project* project = projectOf(selectedItems_.first());
    for (TreeItem* item : selectedItems_)
        if (projectOf(item) != project)
            return nullptr;
    return project;
}

void ProjectPane::clearSelection() {
    if (selectionModel() != nullptr)
        selectionModel()->clearSelection();
    selectedItems_.clear();
    selectedDocuments_.clear();
    selectedProjects_.clear();
}

void ProjectPane::rowsRemoved(const QModelIndex& _parent, int _start, int _end) {
    QTreeView::rowsRemoved(_parent, _start, _end);
    TreeItem* item = itemOf(_parent);
    if (item != nullptr && item->childCount() == 0 && item->isExpanded())
        item->setExpanded(false);
}

void ProjectPane::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete)
        if (ProjectPaneHost* host = ProjectPaneHost::instance())
            host->removeSelectedItems();
    SingleColumnTreeView::keyPressEvent(event);
}

void ProjectPane::onItemActivated(const QModelIndex& index) {
    TreeItem* item = itemOf(index);
    if (item == nullptr || item->childCount() != -1)
        return;
    const QList<QAction*> actions = item->contextActions();
    releaseSeparatorActions();
    QAction* edit = mainWindowAction(EditId);
    QAction* view = mainWindowAction(ViewId);
    if (edit != nullptr && actions.contains(edit))
        edit->activate(QAction::Trigger);
    else if (view != nullptr && actions.contains(view))
        view->activate(QAction::Trigger);
}

QList<QAction*> ProjectPane::contextMenuActions(QString* helpUrl, QAction** defaultAction) {
    if (defaultAction != nullptr)
        *defaultAction = nullptr;
    QItemSelectionModel* selection = selectionModel();
    const QModelIndexList selected = selection != nullptr ? selection->selectedIndexes() : QModelIndexList();
    const int n = selected.size();
    auto actionsOf = [this](const QModelIndex& index) {
        return model()->data(index, kActionsRole).value<QList<QAction*>>();
    };
    QList<QAction*> list;
    bool wantsDefault = false;
    if (n == 0) {
        list = noSelectionActions();
    } else if (n == 1) {
        list = actionsOf(selected.first());
        if (list.isEmpty())
            list = noSelectionActions();
        else
            wantsDefault = itemOf(selected.first()) != nullptr && itemOf(selected.first())->childCount() == -1;
    } else {
        list = commonActions(actionsOf(selected.at(0)), actionsOf(selected.at(1)));
        for (int i = 2; i < n; ++i)
            list = commonActions(actionsOf(selected.at(i)), list);
        const int projects = selectedProjects_.size();
        if (projects == n) {
            list.clear();
        } else if (n - selectedDocuments_.size() > 1) {
            // Projects, folders and directories together: adding a file has no one target.
            list.removeAll(mainWindowAction(AddFileId));
        }
        for (int i = list.size() - 1; i >= 0; --i)
            if (!list.at(i)->isEnabled())
                list.removeAt(i);
        if (list.isEmpty()) {
            bool anyProject = false, anyGenerated = false;
            for (const QModelIndex& index : selected) {
                anyProject = anyProject || dynamic_cast<ProjectTreeItem*>(itemOf(index)) != nullptr;
                anyGenerated = anyGenerated || dynamic_cast<GeneratedFileTreeItem*>(itemOf(index)) != nullptr;
            }
            if (anyProject || !anyGenerated)
                appendMainWindowAction(list, RemoveId);
        }
    }
    if (helpUrl != nullptr)
        *helpUrl = n <= 1 ? helpUrlOf(selectedItems_.isEmpty() ? nullptr : selectedItems_.first()) : QString();
    if (wantsDefault && defaultAction != nullptr) {
        QAction* remove = mainWindowAction(RemoveId);
        for (QAction* action : list)
            if (action->isEnabled() && !action->isSeparator() && action != remove) {
                *defaultAction = action;
                break;
            }
    }
    return list;
}

void ProjectPane::contextMenuEvent(QContextMenuEvent* event) {
    if (model() == nullptr)
        return;
    QString helpUrl;
    QAction* defaultAction = nullptr;
    const QList<QAction*> list = contextMenuActions(&helpUrl, &defaultAction);
    if (list.isEmpty()) {
        releaseSeparatorActions();
        return;
    }
    auto* menu = new QMenu(QStringLiteral("ProjectPaneContextMenu"), this);
    if (!helpUrl.isEmpty())
        menu->setProperty("HelpUrl", helpUrl);
    menu->addActions(list);
    const int n = selectionModel()->selectedIndexes().size();
    if (n == 1 && dynamic_cast<EncodingFileTreeItem*>(selectedItems_.value(0)) != nullptr) {
        ProjectPaneHost* host = ProjectPaneHost::instance();
        QMenu* compareTo = host != nullptr ? host->compareToMenu() : nullptr;
        if (compareTo != nullptr) {
            refillCompareToMenu(compareTo, this, host->comparedEncodingPath());
            QAction* after = nullptr;
            if (list.contains(mainWindowAction(EditAsHexId)))
                after = mainWindowAction(EditAsHexId);
            else if (list.contains(mainWindowAction(EditAsTextId)))
                after = mainWindowAction(EditAsTextId);
            const int at = after != nullptr ? list.indexOf(after) + 1 : 0;
            QAction* before = at < list.size() ? list.at(at) : nullptr;
            menu->insertMenu(before, compareTo);
        }
    }
    if (defaultAction != nullptr)
        menu->setDefaultAction(defaultAction);
    ++contextMenuDepth_;
    const bool hint = selectedDocuments_.size() == 1 && selectedDocuments_.first()->hasRelativePath();
    MainWindowServices* services = MainWindowServices::instance();
    if (hint) {
        for (QAction* action : list)
            if (!action->isEnabled())
                action->setStatusTip(tr(kDisabledHint));
        if (services != nullptr)
            services->showStatusMessage(tr(kDisabledHint), 0);
    }
    emit contextMenuAboutToShow(menu);
    menu->exec(viewport()->mapToGlobal(event->pos()));
    if (hint) {
        for (QAction* action : list)
            if (!action->isEnabled())
                action->setStatusTip(QString());
        if (services != nullptr)
            services->clearStatusMessage();
    }
    --contextMenuDepth_;
    delete menu;
    releaseSeparatorActions();
}

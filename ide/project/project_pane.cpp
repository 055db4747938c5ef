#include "ide/project/project_pane.h"

#include <QItemSelectionModel>

#include "ide/project/project_tree_model.h"

ProjectPane::ProjectPane(QWidget* parent) : TreeView(parent) {
    setObjectName(QStringLiteral("Projects"));
    setWindowTitle(tr("Projects"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ProjectPane::setModel(QAbstractItemModel* model) {
    TreeView::setModel(model);
    if (selectionModel() != nullptr)
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ProjectPane::selectionChanged);
}

QList<Asn1Project*> ProjectPane::selectedProjects() const {
    QList<Asn1Project*> projects;
    auto* model = qobject_cast<TreeModel*>(this->model());
    if (model == nullptr || selectionModel() == nullptr)
        return projects;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        Asn1Project* project = ProjectTreeModel::projectOf(model->itemFromIndex(index));
        if (project != nullptr && !projects.contains(project))
            projects << project;
    }
    return projects;
}

Asn1Project* ProjectPane::activeProject() const {
    const QList<Asn1Project*> projects = selectedProjects();
    return projects.size() == 1 ? projects.first() : nullptr;
}

QList<Document*> ProjectPane::selectedDocuments() const {
    QList<Document*> documents;
    auto* model = qobject_cast<TreeModel*>(this->model());
    if (model == nullptr || selectionModel() == nullptr)
        return documents;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (auto* file = dynamic_cast<FileTreeItem*>(model->itemFromIndex(index)))
            documents << file->document();
    return documents;
}

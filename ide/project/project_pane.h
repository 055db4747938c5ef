// The Projects pane: the tree of the open projects. The active project is the project of the
// selected items, as long as they all belong to one.
#pragma once

#include <QList>

#include "ide/app/tree_view.h"

class Asn1Project;
class Document;

class ProjectPane : public TreeView {
    Q_OBJECT
public:
    explicit ProjectPane(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The project of the selection; null when nothing is selected or the selection spans
    // several projects.
    Asn1Project* activeProject() const;
    QList<Asn1Project*> selectedProjects() const;
    QList<Document*> selectedDocuments() const;

Q_SIGNALS:
    void selectionChanged();
};

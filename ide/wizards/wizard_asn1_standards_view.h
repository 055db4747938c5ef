// The folder tree of the installation's ASN.1 standards on the new-project wizard's name page.
// Only a standard folder (one that itself holds a file with the suffix "asn") can be settled
// on: clicks and the Up and Down keys that would land on another folder are steered to the
// nearest standard folder. The chosen standard is reported with the project name it suggests.
#pragma once

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QString>
#include <QTreeView>

class QDirModel;

class WizardAsn1StandardsView : public QTreeView {
    Q_OBJECT
public:
    // The parent must have a grid layout already.
    explicit WizardAsn1StandardsView(QWidget* parent);

    // "<parent folder>_<folder without dots>" of the chosen standard; null without one.
    QString proposedProjectName() const;
    // The full path of the selected standard folder; null without one.
    QString selectedDirectory() const;
    // Whether the entry is a folder holding a file with the suffix "asn" (letter case counts).
    bool isStandardFolder(const QModelIndex& index) const;

signals:
    void asn1DirSelectionChanged(QString _dirName);

public slots:
    void onSetEnabled(bool _enable);

private slots:
    void onSelectionChanged(QItemSelection _selected, QItemSelection _deselected);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Along the chain of first (or last) children, expanding the folders passed.
    QModelIndex searchDown(const QModelIndex& from, bool firstChild);
    QModelIndex searchUp(const QModelIndex& from);

    QDirModel* model_ = nullptr;
    bool mousePressed_ = false;
    QPersistentModelIndex savedCurrent_;
};

// The rows of one file list of the new-project wizard (ASN.1 files, encoding files, user files)
// before the project exists: a path per row and, for the encoding list, the file's encoding
// rules and file format, kept consistent when the rules change. The delegate offers the rules
// and the formats that go with them in drop-down lists that commit on the first pick.
#pragma once

#include <QAbstractTableModel>
#include <QItemDelegate>
#include <QList>
#include <QString>

#include "ide/wizards/file_kind.h"

class WizardFileListView;

// One row: the full path, the rule's display name (or empty) and the file format ("Binary" or
// "Hex" for the binary rules, "AUTO", "Text" or "UTF-8" for CSV, else empty).
struct WizardFileEntry {
    QString path;
    QString encodingRules;
    QString fileFormat;
};

class WizardFileListModel : public QAbstractTableModel {
public:
    WizardFileListModel(WizardFileListView* view, int columnCount, FileKind kind);
    ~WizardFileListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Sorts by the column, then the file name, then the path, ignoring letter case; rows of
    // equal keys keep their order, and every row stays.
    void sort(int column, Qt::SortOrder order) override;

    FileKind kind() const { return kind_; }
    const WizardFileEntry* entry(int row) const { return rows_.value(row); }
    // The key a row sorts by for the column.
    QString sortKey(int row, int column) const;

private:
    WizardFileListView* view_;
    int columnCount_;
    QList<WizardFileEntry*> rows_;
    FileKind kind_;
};

class WizardComboBoxDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit WizardComboBoxDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

public slots:
    void commitAndCloseEditor(int _index);
};

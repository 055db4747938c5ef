// The modal dialog that lists the installations a search found and lets the user tick which
// to add and which one becomes the default. It edits the caller's records in place and stores
// nothing itself; the caller reads the records (and the search-on-startup box) after exec().
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QStyledItemDelegate>

#include "ide/toolchains/product_search.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QTableView;

// Columns "Add", "Make Default", "Version", "Path" over the caller's list. Only the two flags
// change, and only through setData: at most one record is the default, and the default is
// always added.
class ProductSearchTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ProductSearchTableModel(QList<FoundProductVersion>* versions, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<FoundProductVersion>* versions_;
};

// Draws a cell's bool as a centred check box alone and toggles it on a left click released
// inside the box, or on Space or Select.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect checkBoxRect(const QRect& cell);
};

class ProductSearchDialog : public QDialog {
    Q_OBJECT

public:
    ProductSearchDialog(QWidget* parent, const QString& productTitle, QList<FoundProductVersion>* versions,
                        bool showSearchOnStartup);

    bool searchOnStartup() const;
    QTableView* tableView() const { return verTableView_; }
    QCheckBox* searchOnStartupCheckBox() const { return searchOnStartupCheckBox_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* verLabel_ = nullptr;
    QTableView* verTableView_ = nullptr;
    QCheckBox* searchOnStartupCheckBox_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    bool columnsSized_ = false;
};

// The item delegate of the project pane: after the name of a C or C++ project with an rad1aviv
// file it draws " - " and the target platform in grey, and after the Generated Files folder of
// a project with sample code it draws " with Sample Code".
#pragma once

#include <QStyledItemDelegate>

class RichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

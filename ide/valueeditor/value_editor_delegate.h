// The item delegate of the value tree: opens the row's cell editor in the Value column, fills
// it with the row's value text and turns a changed text into an undo command (a value, a
// default's own value, an element count or a CHOICE alternative). Nothing is pushed when the
// text did not change or does not name a change.
#pragma once

#include <QStyledItemDelegate>

class ValueEditor;
class ValueEditorUndoCommand;
class Node;

class ValueEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ValueEditorDelegate(ValueEditor* editor);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The command that the text makes of the row's value; null when it makes none.
    ValueEditorUndoCommand* commandFor(const QModelIndex& index, const QString& text) const;

private:
    ValueEditor* editor_;
};

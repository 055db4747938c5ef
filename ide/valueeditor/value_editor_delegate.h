// The item delegate of the value tree: opens the row's cell editor in the Value column, fills
// it with the row's value text and turns what the user typed or chose into one undo command (a
// value, a default's own value, a return to the default, an element count or a CHOICE
// alternative). It drives the cell editors' "Reset to Default" button, commits an editor on
// Return, Tab and when the focus leaves it, and paints the Value text of a selected row whose
// value violates its constraints in a colour of its own.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include "ide/valueeditor/cell_editors.h"

class Node;
class ValueEditor;
class ValueEditorUndoCommand;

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
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The command that the text makes of the row's value; null when it makes none. The reset
    // request of the open editor takes part.
    ValueEditorUndoCommand* commandFor(const QModelIndex& index, const QString& text) const;
    // The cell editor open now; null when none.
    AbstractCellEditor* currentEditor() const { return currentEditor_.data(); }
    // Hands the open editor's value to the model (with commit) and closes it; nothing when
    // `editor` is not the open one.
    void finishEditing(AbstractCellEditor* editor, bool commit, QAbstractItemDelegate::EndEditHint hint);
    // The colour of the Value text of a selected row whose value violates its constraints.
    static QColor invalidSelectedTextColor();

public Q_SLOTS:
    void resetToDefault();
    void onEditorChanged();
    void onCloseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private Q_SLOTS:
    void onFocusLeft();

private:
    Node* editedNode() const;
    // The widget lies in the open cell editor, also in one of its own dialogs.
    bool insideCurrentEditor(const QWidget* widget) const;

    ValueEditor* editor_;
    mutable QPersistentModelIndex editedIndex_;
    mutable bool resetRequested_ = false;
    mutable QPointer<AbstractCellEditor> currentEditor_;
    // Started when the focus leaves the open editor; the editor is committed when it has not
    // come back when it fires.
    QTimer focusTimer_;
};

// The cell editors whose value can also be edited in a widget of its own: the inline line edit
// of the cell, a "..." button right after it, and a frameless dialog that the button opens just
// below the cell. The dialog is not modal: the user can keep typing in the cell, and the cell
// editor keeps the two texts in step. OK in the dialog hands the value to the tree (the value
// editor commits and closes the cell editor), Cancel closes the cell editor without a change.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

#include "ide/valueeditor/cell_editors.h"

class AbstractCellEditor;
class QDialogButtonBox;
class QFrame;
class QLineEdit;
class QVBoxLayout;

// The frameless dialog of an external editor: a panel frame holding the editor widget above a
// row of OK and Cancel.
class ExternalCellEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Takes ownership of `editor`.
    ExternalCellEditorDialog(QWidget* editor, QWidget* parent);
    QWidget* externalEditor() const { return editor_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }

private:
    QFrame* frame_;
    QWidget* editor_;
    QDialogButtonBox* buttons_;
};

// What the "..." button and the dialog's end do; a QObject apart from the cell editor, whose
// external-editor part is a template.
class ExternalCellEditorHelper : public QObject {
    Q_OBJECT
public:
    ExternalCellEditorHelper(AbstractCellEditor* cell, QLineEdit* inlineEditor, ExternalCellEditorDialog* dialog);

public Q_SLOTS:
    // Opens the dialog one pixel below the cell editor's bottom-left corner; when it is open
    // already, closes it as accepted without reporting that, and gives the focus back to the
    // inline editor.
    void showExtEditor();
    // Hands the dialog's result (1 OK, 0 Cancel) to the value editor of the cell editor, which
    // commits (OK) and closes the cell editor.
    void onFinished(int result);
    // The standard context menu of the line or text edit that asked for it.
    void onCustomContextMenuRequested(const QPoint& pos);

private:
    AbstractCellEditor* cell_;         // Not owned.
    QLineEdit* inline_;                // Not owned.
    ExternalCellEditorDialog* dialog_;  // Not owned (a child of the cell editor).
};

// A `CellEditor` with a "..." button and an external editor of type `Editor` in its dialog.
// `Editor` is a QWidget made with its parent as only argument.
template <class Editor>
class ExternalDialogCellEditor : public CellEditor {
public:
    explicit ExternalDialogCellEditor(QWidget* parent) : CellEditor(parent) {
        button_ = new QPushButton(QStringLiteral("..."), this);
        button_->setObjectName(QStringLiteral("ShowExternalEditorButton"));
        button_->setFixedWidth(18);
        button_->setFocusPolicy(Qt::NoFocus);
        horizontalLayout()->insertWidget(horizontalLayout()->indexOf(lineEdit()) + 1, button_);
        editor_ = new Editor(nullptr);
        dialog_ = new ExternalCellEditorDialog(editor_, this);
        helper_ = new ExternalCellEditorHelper(this, lineEdit(), dialog_);
        QObject::connect(button_, &QPushButton::clicked, helper_, &ExternalCellEditorHelper::showExtEditor);
        QObject::connect(dialog_, &QDialog::finished, helper_, &ExternalCellEditorHelper::onFinished);
    }

    Editor* externalEditor() const { return editor_; }
    ExternalCellEditorDialog* dialog() const { return dialog_; }
    ExternalCellEditorHelper* helper() const { return helper_; }
    QPushButton* externalButton() const { return button_; }

private:
    QPushButton* button_;
    Editor* editor_;                    // Owned by the dialog.
    ExternalCellEditorDialog* dialog_;  // Owned (child).
    ExternalCellEditorHelper* helper_;  // Owned (child).
};

#include "ide/valueeditor/external_cell_editor_dialog.h"

#include <memory>

#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ide/valueeditor/value_editor.h"

ExternalCellEditorDialog::ExternalCellEditorDialog(QWidget* editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), editor_(editor) {
    setObjectName(QStringLiteral("ExternalCellEditorDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new QFrame(this);
    frame_->setFrameShape(QFrame::Panel);
    frame_->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame_);
    auto* layout = new QVBoxLayout(frame_);
    layout->setObjectName(QStringLiteral("ExternalCellEditorDialog::VerticalLayout"));
    layout->setContentsMargins(3, 3, 3, 3);
    editor_->setParent(frame_);
    editor_->setObjectName(QStringLiteral("ExternalCellEditorDialog::ExternalEditor"));
    layout->addWidget(editor_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, frame_);
    buttons_->setObjectName(QStringLiteral("ExternalCellEditorDialog::ButtonBox"));
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ExternalCellEditorHelper::ExternalCellEditorHelper(AbstractCellEditor* cell, QLineEdit* inlineEditor,
                                                   ExternalCellEditorDialog* dialog)
    : QObject(cell), cell_(cell), inline_(inlineEditor), dialog_(dialog) {
    const auto edits = dialog->findChildren<QWidget*>();
    for (QWidget* edit : edits) {
        if (qobject_cast<QLineEdit*>(edit) == nullptr && qobject_cast<QTextEdit*>(edit) == nullptr &&
            qobject_cast<QPlainTextEdit*>(edit) == nullptr)
            continue;
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                &ExternalCellEditorHelper::onCustomContextMenuRequested);
    }
}

void ExternalCellEditorHelper::showExtEditor() {
    if (dialog_->isHidden()) {
        dialog_->move(cell_->mapToGlobal(QPoint(0, cell_->height() + 1)));
        dialog_->show();
        return;
    }
    disconnect(dialog_, &QDialog::finished, this, &ExternalCellEditorHelper::onFinished);
    dialog_->accept();
    connect(dialog_, &QDialog::finished, this, &ExternalCellEditorHelper::onFinished);
    inline_->setFocus(Qt::OtherFocusReason);
}

void ExternalCellEditorHelper::onFinished(int result) {
    if (ValueEditor* editor = cell_->valueEditor())
        editor->commitCellEditor(result);
}

void ExternalCellEditorHelper::onCustomContextMenuRequested(const QPoint& pos) {
    auto* widget = qobject_cast<QWidget*>(sender());
    if (widget == nullptr)
        return;
    std::unique_ptr<QMenu> menu;
    QPoint at = widget->mapToGlobal(pos);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        menu.reset(line->createStandardContextMenu());
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        menu.reset(text->createStandardContextMenu(pos));
        at = text->viewport()->mapToGlobal(pos);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        menu.reset(plain->createStandardContextMenu(pos));
        at = plain->viewport()->mapToGlobal(pos);
    }
    if (menu != nullptr)
        menu->exec(at);
}

#include "ide/valueeditor/value_editor_delegate.h"

#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"

ValueEditorDelegate::ValueEditorDelegate(ValueEditor* editor) : QStyledItemDelegate(editor), editor_(editor) {}

QWidget* ValueEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    Node* node = editor_->model()->nodeFromIndex(index);
    if (node == nullptr || index.column() != 1 || node->isValueReadOnly())
        return QStyledItemDelegate::createEditor(parent, option, index);
    AbstractCellEditor* cell = node->createCellEditor(parent);
    cell->setValueEditor(editor_);
    // The keys reach the cell editor's line, not the widget the view filters.
    auto* self = const_cast<ValueEditorDelegate*>(this);
    connect(cell, &AbstractCellEditor::editingFinished, self, [self, cell] {
        Q_EMIT self->commitData(cell);
        Q_EMIT self->closeEditor(cell, QAbstractItemDelegate::NoHint);
    });
    return cell;
}

void ValueEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* cell = qobject_cast<AbstractCellEditor*>(editor);
    Node* node = editor_->model()->nodeFromIndex(index);
    if (cell == nullptr || node == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    cell->setValue(node->valueText());
}

ValueEditorUndoCommand* ValueEditorDelegate::commandFor(const QModelIndex& index, const QString& rawText) const {
    Node* node = editor_->model()->nodeFromIndex(index);
    if (node == nullptr || node->typeNode() == nullptr)
        return nullptr;
    const QString text = rawText.trimmed();
    const QString current = node->valueText();
    if (text.isEmpty() || text == current)
        return nullptr;
    const LevelPath path(index.sibling(index.row(), 0));
    ValueTreeModel* model = editor_->model();
    TypeNode* type = node->typeNode();
    using C = ValueEditorUndoCommand;
    if (type->isList()) {
        bool ok = false;
        const int count = text.toInt(&ok);
        if (!ok || count < 0 || count == current.toInt())
            return nullptr;
        return new C(model, node->text(0), path, C::SetChildCountCommand, node->valueNotation(), text);
    }
    if (type->kind() == TypeNode::KindChoice) {
        const QList<TypeComponent*>& components = type->components();
        for (TypeComponent* component : components)
            if (component->identifier() == text)
                return new C(model, node->text(0), path, C::SetChoiceCommand, node->valueNotation(),
                             QString::number(component->index()));
        return nullptr;
    }
    if (node->showsDefaultValue())
        return new C(model, node->text(0), path, C::DefaultToValueCommand, QString(), text);
    return new C(model, node->text(0), path, C::ValueToValueCommand, current, text);
}

void ValueEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* cell = qobject_cast<AbstractCellEditor*>(editor);
    if (cell == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (ValueEditorUndoCommand* command = commandFor(index, cell->value().toString()))
        editor_->pushCommand(command);
}

void ValueEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}

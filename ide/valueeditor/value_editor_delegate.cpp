#include "ide/valueeditor/value_editor_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

// How long the focus may stay away from an open cell editor before it is committed: long
// enough for the focus to come back from a button or a dialog of the editor itself.
constexpr int FocusLeftMs = 100;

bool isStructure(TypeNode* type) {
    return type != nullptr && (type->kind() == TypeNode::KindSequence || type->kind() == TypeNode::KindSet);
}

}  // namespace

ValueEditorDelegate::ValueEditorDelegate(ValueEditor* editor) : QStyledItemDelegate(editor), editor_(editor) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, &ValueEditorDelegate::onCloseEditor);
    focusTimer_.setSingleShot(true);
    focusTimer_.setInterval(FocusLeftMs);
    connect(&focusTimer_, &QTimer::timeout, this, &ValueEditorDelegate::onFocusLeft);
}

QColor ValueEditorDelegate::invalidSelectedTextColor() { return QColor(250, 191, 143, 255); }

Node* ValueEditorDelegate::editedNode() const { return editor_->model()->nodeFromIndex(editedIndex_); }

QWidget* ValueEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    Node* node = editor_->model()->nodeFromIndex(index);
    AbstractCellEditor* cell =
        node != nullptr && index.column() == ValueTreeModel::ValueColumn ? node->createCellEditor(parent) : nullptr;
    if (cell == nullptr)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* self = const_cast<ValueEditorDelegate*>(this);
    currentEditor_ = cell;
    editedIndex_ = index;
    resetRequested_ = false;
    cell->setValueEditor(editor_);
    if (QToolButton* reset = cell->resetButton())
        connect(reset, &QToolButton::clicked, self, &ValueEditorDelegate::resetToDefault);
    // A cell editor asks for its own commit (a value chosen from its list, contents read from
    // a file).
    connect(cell, &AbstractCellEditor::editingFinished, self,
            [self, cell] { self->finishEditing(cell, true, QAbstractItemDelegate::NoHint); });
    // The keys and the focus reach the editor's inline fields, not the widget the view
    // filters: the delegate watches those too (not the widgets of the editor's dialogs).
    for (QWidget* field : cell->findChildren<QWidget*>())
        if (field->window() == cell->window() &&
            (qobject_cast<QLineEdit*>(field) != nullptr || qobject_cast<QComboBox*>(field) != nullptr))
            field->installEventFilter(self);
    return cell;
}

void ValueEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* cell = qobject_cast<AbstractCellEditor*>(editor);
    Node* node = editor_->model()->nodeFromIndex(index);
    if (cell == nullptr || node == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    TypeNode* type = node->typeNode();
    // Lists show their element count and a CHOICE its alternative, as the cell does.
    if (type != nullptr && (type->isList() || type->kind() == TypeNode::KindChoice))
        cell->setValue(node->text(ValueTreeModel::ValueColumn));
    else
        cell->setValue(node->valueNotation().simplified());
}

ValueEditorUndoCommand* ValueEditorDelegate::commandFor(const QModelIndex& index, const QString& rawText) const {
    Node* node = editor_->model()->nodeFromIndex(index);
    if (node == nullptr || node->typeNode() == nullptr)
        return nullptr;
    const QString text = rawText.trimmed();
    const QString old = node->valueNotation().simplified();
    const LevelPath path(index.sibling(index.row(), 0));
    ValueTreeModel* model = editor_->model();
    TypeNode* type = node->typeNode();
    ValueNode* own = node->valueNode();
    using C = ValueEditorUndoCommand;
    const auto make = [&](int kind, const QString& from, const QString& to) {
        return new C(model, node->text(0), path, C::CommandType(kind), from, to);
    };
    // A value held as the bytes that did not decode is written as given, changed or not.
    if (own != nullptr && own->hasEncoding())
        return make(C::ValueToValueCommand, old, text);
    if (text.isEmpty())
        return nullptr;
    if (type->isList()) {
        bool ok = false;
        const int count = text.toInt(&ok);
        if (!ok || count < 0)
            return nullptr;
        if (own != nullptr ? count == own->childCount() : resetRequested_)
            return nullptr;
        return make(C::SetChildCountCommand, old, QString::number(count));
    }
    // A SET or SEQUENCE changes through its components (or its reset button) only.
    if (isStructure(type))
        return nullptr;
    if (own != nullptr && resetRequested_)
        return make(C::ValueToDefaultCommand, old, QString());
    if (own != nullptr && type->kind() == TypeNode::KindChoice) {
        // The alternative is chosen by its identifier (or its number).
        const QString oldAlternative = node->text(ValueTreeModel::ValueColumn).section(QLatin1Char(' '), 0, 0);
        const QList<TypeComponent*>& components = type->components();
        TypeComponent* before = nullptr;
        QString chosen;
        for (TypeComponent* component : components) {
            if (component->identifier() == oldAlternative)
                before = component;
            if (component->identifier() == text || QString::number(component->index()) == text)
                chosen = QString::number(component->index());
        }
        if (before == nullptr || chosen.isEmpty() || QString::number(before->index()) == chosen)
            return nullptr;
        return make(C::SetChoiceCommand, old, chosen);
    }
    if (own != nullptr)
        return old == text ? nullptr : make(C::ValueToValueCommand, old, text);
    if (node->defaultValueNode() != nullptr && !resetRequested_)
        return old == text ? nullptr : make(C::DefaultToValueCommand, QString(), text);
    return nullptr;
}

void ValueEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* cell = qobject_cast<AbstractCellEditor*>(editor);
    if (cell == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    ValueEditorUndoCommand* command = commandFor(index, cell->value().toString());
    // The request is used up by the commit it applied to.
    resetRequested_ = false;
    if (command != nullptr)
        editor_->pushCommand(command);
}

void ValueEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}

void ValueEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem shown = option;
    // No focus rectangle in any cell.
    shown.state &= ~QStyle::State_HasFocus;
    Node* node = index.column() == ValueTreeModel::ValueColumn ? editor_->model()->nodeFromIndex(index) : nullptr;
    if (node != nullptr && !node->isValid)
        shown.palette.setColor(QPalette::All, QPalette::HighlightedText, invalidSelectedTextColor());
    QStyledItemDelegate::paint(painter, shown, index);
}

void ValueEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == currentEditor_.data()) {
        currentEditor_ = nullptr;
        const_cast<QTimer&>(focusTimer_).stop();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void ValueEditorDelegate::finishEditing(AbstractCellEditor* editor, bool commit,
                                        QAbstractItemDelegate::EndEditHint hint) {
    if (editor == nullptr || editor != currentEditor_.data())
        return;
    focusTimer_.stop();
    // The commit rebuilds the rows, which may close the editor on the way.
    QPointer<AbstractCellEditor> kept(editor);
    if (commit)
        Q_EMIT commitData(editor);
    if (kept != nullptr && kept.data() == currentEditor_.data())
        Q_EMIT closeEditor(editor, hint);
}

void ValueEditorDelegate::resetToDefault() {
    resetRequested_ = true;
    auto* button = qobject_cast<QWidget*>(sender());
    auto* cell = button != nullptr ? qobject_cast<AbstractCellEditor*>(button->parentWidget()) : nullptr;
    Node* node = editedNode();
    if (cell == nullptr || node == nullptr)
        return;
    TypeNode* type = node->typeNode();
    if (type != nullptr && type->isConstructed()) {
        using C = ValueEditorUndoCommand;
        editor_->pushCommand(new C(editor_->model(), node->text(0), LevelPath(static_cast<TreeItem*>(node)),
                                   C::ValueToDefaultCommand, node->valueNotation(), QString()));
        return;
    }
    if (ValueNode* defaultValue = node->defaultValueNode()) {
        cell->setValue(Node::notationOf(defaultValue).simplified());
        connect(cell, &AbstractCellEditor::changed, this, &ValueEditorDelegate::onEditorChanged,
                Qt::UniqueConnection);
    }
}

void ValueEditorDelegate::onEditorChanged() {
    if (auto* cell = qobject_cast<AbstractCellEditor*>(sender()))
        disconnect(cell, &AbstractCellEditor::changed, this, &ValueEditorDelegate::onEditorChanged);
    resetRequested_ = false;
}

void ValueEditorDelegate::onCloseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    Q_UNUSED(hint);
    if (editor == currentEditor_.data()) {
        currentEditor_ = nullptr;
        focusTimer_.stop();
    }
}

bool ValueEditorDelegate::insideCurrentEditor(const QWidget* widget) const {
    const AbstractCellEditor* open = currentEditor_.data();
    // Across window boundaries too: the editor's dialogs are its children.
    for (const QWidget* up = widget; up != nullptr && open != nullptr; up = up->parentWidget())
        if (up == open)
            return true;
    return false;
}

bool ValueEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    AbstractCellEditor* open = currentEditor_.data();
    auto* widget = qobject_cast<QWidget*>(object);
    if (open == nullptr || widget == nullptr || !insideCurrentEditor(widget))
        return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool other = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                    if (other)
                        break;
                    // Handled here, at once: the view's own handling would close the editor
                    // later through a pointer that the commit may have left behind.
                    finishEditing(open, true, QAbstractItemDelegate::NoHint);
                    return true;
                case Qt::Key_Escape:
                    finishEditing(open, false, QAbstractItemDelegate::RevertModelCache);
                    return true;
                default:
                    break;
            }
            break;
        }
        case QEvent::FocusOut:
            // A popup (a list, a context menu) keeps the editor open.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                focusTimer_.start();
            return false;
        case QEvent::FocusIn:
            focusTimer_.stop();
            return false;
        default:
            break;
    }
    return widget == open ? QStyledItemDelegate::eventFilter(object, event) : false;
}

void ValueEditorDelegate::onFocusLeft() {
    AbstractCellEditor* open = currentEditor_.data();
    if (open == nullptr || !editor_->treeView()->isEditing())
        return;
    // Back in the editor, in one of its dialogs, or busy in a popup or a modal dialog.
    if (insideCurrentEditor(QApplication::focusWidget()) || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return;
    finishEditing(open, true, QAbstractItemDelegate::NoHint);
}

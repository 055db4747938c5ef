#include "ide/valueeditor/value_editor_undo_command.h"

#include "ide/app/exception.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"

ValueEditorUndoCommand::ValueEditorUndoCommand(ValueTreeModel* model, const QString& name, const LevelPath& path,
                                               CommandType type, const QString& oldValue, const QString& newValue)
    : model_(model), name_(name), path_(path), type_(type), oldValue_(oldValue), newValue_(newValue) {
    switch (type_) {
        case ValueToDefaultCommand:
        case ValueToNullCommand:
            newValue_ = QString();
            break;
        case DefaultToValueCommand:
        case NullToValueCommand:
            oldValue_ = QString();
            break;
        case InsertChildCommand:
        case AppendPDUCommand:
            oldValue_ = newValue_;
            break;
        default:
            break;
    }
    setText(QStringLiteral("%1 - Value: %2 (%3 -> %4)")
                .arg(typeName(type_), name_, valueDisplayText(oldValue_), valueDisplayText(newValue_)));
    Node* node = dynamic_cast<Node*>(model_->itemFromPath(path_));
    if (node == nullptr)
        return;
    if (type_ == DeleteCommand) {
        bool ok = false;
        const int row = newValue_.toInt(&ok);
        node = ok ? node->childNode(row) : nullptr;
        if (node == nullptr)
            return;
    }
    Node* ancestor = node->outermostDefaultAncestor();
    if (ancestor != nullptr) {
        subPath_ = path_;
        subNewValue_ = newValue_;
        subType_ = type_;
        path_ = LevelPath(model_->indexOf(ancestor));
        type_ = DefaultToValueCommand;
        oldValue_ = QString();
        newValue_ = Node::notationOf(ancestor->defaultValueNode());
    }
}

QString ValueEditorUndoCommand::typeName(int type) {
    switch (type) {
        case ValueToValueCommand: return QStringLiteral("ValueToValueCommand");
        case ValueToDefaultCommand: return QStringLiteral("ValueToDefaultCommand");
        case DefaultToValueCommand: return QStringLiteral("DefaultToValueCommand");
        case ValueToNullCommand: return QStringLiteral("ValueToNullCommand");
        case NullToValueCommand: return QStringLiteral("NullToValueCommand");
        case SetChildCountCommand: return QStringLiteral("SetChildCountCommand");
        case SetChoiceCommand: return QStringLiteral("SetChoiceCommand");
        case DeleteCommand: return QStringLiteral("DeleteCommand");
        case InsertChildCommand: return QStringLiteral("InsertChildCommand");
        case InsertChildWithValueCommand: return QStringLiteral("InsertChildWithValueCommand");
        case AppendPDUCommand: return QStringLiteral("AppendPDUCommand");
        case Move: return QStringLiteral("Move");
        default: return QStringLiteral("UnknownCommand");
    }
}

QString ValueEditorUndoCommand::valueDisplayText(const QString& value) const {
    if (!value.isNull())
        return value;
    if (type_ == ValueToDefaultCommand || type_ == DefaultToValueCommand)
        return QStringLiteral("Default");
    if (type_ == ValueToNullCommand || type_ == NullToValueCommand)
        return QStringLiteral("Optional");
    return value;
}

int ValueEditorUndoCommand::inverseType(int type) {
    switch (type) {
        case ValueToValueCommand: return ValueToValueCommand;
        case ValueToDefaultCommand: return DefaultToValueCommand;
        case DefaultToValueCommand: return ValueToDefaultCommand;
        case ValueToNullCommand: return NullToValueCommand;
        case NullToValueCommand: return ValueToNullCommand;
        case SetChildCountCommand: return ValueToValueCommand;
        case SetChoiceCommand: return ValueToValueCommand;
        case DeleteCommand: return InsertChildWithValueCommand;
        case InsertChildCommand: return DeleteCommand;
        case InsertChildWithValueCommand: return DeleteCommand;
        case AppendPDUCommand: return DeleteCommand;
        case Move: return Move;
        default: return -1;
    }
}

void ValueEditorUndoCommand::redo() {
    Node* node = dynamic_cast<Node*>(model_->itemFromPath(path_));
    if (node == nullptr)
        return;
    QVariant data;
    if (type_ == InsertChildWithValueCommand)
        data = QVariant::fromValue(ChildWithValueCommandState{oldValue_.toInt(), newValue_});
    else if (type_ == Move)
        data = QStringList{oldValue_, newValue_};
    else
        data = newValue_;
    model_->rebuild(node, type_, data, newSnapshot_);
    if (subType_ != -1)
        if (Node* sub = dynamic_cast<Node*>(model_->itemFromPath(subPath_)))
            model_->rebuild(sub, subType_, subNewValue_, QStringList());
}

void ValueEditorUndoCommand::undo() {
    Node* node = dynamic_cast<Node*>(model_->itemFromPath(path_));
    if (node == nullptr)
        throw Exception(tr("Invalid node."));
    QVariant data;
    if (type_ == DeleteCommand)
        data = QVariant::fromValue(ChildWithValueCommandState{newValue_.toInt(), oldValue_});
    else if (type_ == Move)
        data = QStringList{newValue_, oldValue_};
    else
        data = oldValue_;
    model_->rebuild(node, inverseType(type_), data, oldSnapshot_);
}

#include "ide/valueeditor/contents_cell_editors.h"

#include <memory>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "ide/app/prompt_service.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/wizards/open_encoding.h"

bool ContentsGroupEditor::holdsContents(TypeNode* type) {
    return type != nullptr && (type->kind() == TypeNode::KindOpenType || type->isContaining());
}

QString ContentsGroupEditor::contentsNotation(ValueNode* value) {
    if (value == nullptr || value->type() == nullptr || !holdsContents(value->type()) || value->value() == nullptr)
        return QString();
    return Node::notationOf(value).simplified();
}

ContentsGroupEditor::ContentsGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent)
    : CellEditor(parent), type_(type), value_(value) {
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("OpenEncodingButton"));
    button_->setText(QStringLiteral("..."));
    button_->setToolTip(tr("Read the contents from an encoding file"));
    button_->setFixedWidth(18);
    horizontalLayout()->insertWidget(1, button_);
    connect(button_, &QToolButton::clicked, this, &ContentsGroupEditor::openEncodingFile);
}

void ContentsGroupEditor::openEncodingFile() {
    error_.clear();
    ValueEditor* editor = valueEditor();
    Document* document = editor != nullptr ? editor->document() : nullptr;
    if (type_ == nullptr || document == nullptr)
        return;
    // The file is read into a copy: the row's value changes only through the command that
    // the delegate makes of the new text.
    std::unique_ptr<ValueNode> copy(new ValueNode(type_->session(), type_));
    if (value_ != nullptr && value_->value() != nullptr)
        copy->setValueCopy(value_->value());
    else
        copy->createEmptyValue();
    copy->children();
    QPointer<ContentsGroupEditor> self(this);
    QString error;
    const bool read = openEncodingIntoValue(document, copy.get(), editor, error);
    if (self == nullptr)
        return;  // the row went away while the dialog was open
    if (!read) {
        error_ = error;
        if (!error.isEmpty())
            PromptService::warning(editor, tr("Open Encoding File"), error);
        return;
    }
    // A node of its own over the result: its contained child is built from the new contents.
    std::unique_ptr<ValueNode> result(new ValueNode(type_->session(), type_));
    result->setValueCopy(copy->value());
    const QString text = contentsNotation(result.get());
    if (text.isEmpty())
        return;
    lineEdit()->setText(text);
    Q_EMIT changed();
    Q_EMIT editingFinished();
}

OpenTypeGroupEditor::OpenTypeGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent)
    : ContentsGroupEditor(type, value, parent) {
    setObjectName(QStringLiteral("OpenTypeGroupEditor"));
}

ContainedTypeGroupEditor::ContainedTypeGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent)
    : ContentsGroupEditor(type, value, parent) {
    setObjectName(QStringLiteral("ContainedTypeGroupEditor"));
}

#include "ide/valueeditor/value_tree_node.h"

#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"

Node::Node() : isRoot_(true), name_(QStringLiteral("<root>")), isPdu_(true) { isFetched = true; }

Node::Node(TypeComponent* component, TypeNode* type, ValueNode* value, const QString& name, int pduIndex,
           bool isPdu)
    : component_(component),
      type_(type),
      value_(value),
      name_(name),
      pduIndex_(pduIndex),
      componentIndex_(component != nullptr ? component->index() : -1),
      isPdu_(isPdu) {}

Node::~Node() { releaseEncoding(); }

void Node::setEncodingRecord(Asn1Encoding* record) {
    if (record == record_)
        return;
    delete record_;
    record_ = record;
    encodingText = QString();
}

void Node::releaseEncoding() {
    delete record_;
    record_ = nullptr;
    encodingText = QString();
}

Node* Node::outermostDefaultAncestor() const {
    Node* found = nullptr;
    for (Node* node = parentNode(); node != nullptr && !node->isRoot(); node = node->parentNode())
        if (node->showsDefaultValue())
            found = node;
    return found;
}

bool Node::isValueReadOnly() const {
    if (isRoot_ || type_ == nullptr || isUnknownExtension)
        return true;
    if (value_ == nullptr && defaultValue_ == nullptr)
        return true;
    if (outermostDefaultAncestor() != nullptr)
        return false;
    const int kind = type_->kind();
    return kind == TypeNode::KindSequence || kind == TypeNode::KindSet;
}

int Node::allowedOperations() const {
    if (isRoot_ || type_ == nullptr)
        return 0;
    int operations = 0;
    if (!isValueReadOnly())
        operations |= 1 | 2;
    Node* parent = parentNode();
    const bool element = isPdu_ || (parent != nullptr && parent->typeNode() != nullptr && parent->typeNode()->isList());
    if (element)
        operations |= 4 | 16 | 64;
    else if (isOptional || defaultValue_ != nullptr)
        operations |= 16;
    return operations;
}

QString Node::notationOf(ValueNode* value) {
    if (value == nullptr || value->value() == nullptr || value->type() == nullptr)
        return QString();
    RuntimeCoder coder(value->session());
    coder.encodingRule = RuleValueNotation;
    QString text;
    if (coder.encodeToText(text, value) != 0)
        return QString();
    return text.trimmed();
}

QString Node::valueNotation() const { return notationOf(value_ != nullptr ? value_ : defaultValue_); }

QString Node::valueText() const {
    ValueNode* value = value_ != nullptr ? value_ : defaultValue_;
    if (type_ == nullptr || value == nullptr)
        return QString();
    const int kind = type_->kind();
    if (type_->isList())
        return QString::number(value->children().size());
    if (kind == TypeNode::KindChoice) {
        const PtrList<ValueNode>& children = value->children();
        if (!children.isEmpty() && children.at(0) != nullptr && children.at(0)->component() != nullptr)
            return children.at(0)->component()->identifier();
        return QString();
    }
    if (kind == TypeNode::KindSequence || kind == TypeNode::KindSet)
        return QString();
    const QString text = notationOf(value);
    if (text.isNull())
        return isValid ? QString() : tr("<invalid>");
    return text.simplified();
}

QString Node::text(int column) const {
    if (column == 0)
        return name_;
    if (isUnknownExtension)
        return QString();
    if (column == 1 && showsInvalidMark()) {
        const QString shown = type_ != nullptr ? valueText() : QString();
        return shown.isEmpty() ? tr("<invalid>") : shown;
    }
    if (type_ == nullptr)
        return QString();
    switch (column) {
        case 1:
            return valueText();
        case 2:
            return type_->name().isEmpty() || type_->name().at(0).isDigit() ? QString() : type_->name();
        case 3:
            return type_->kindName();
        case 4:
            return defaultValue_ != nullptr ? notationOf(defaultValue_).simplified() : QString();
        case 5:
            return type_->constraintText();
        default:
            return QString();
    }
}

QIcon Node::icon() const { return QIcon(); }

#include "ide/valueeditor/value_tree_node.h"

#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"

namespace {

// The type code of OCTET STRING (the codes of `TypeNode::kind`).
constexpr int OctetStringKind = 24;

}  // namespace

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
    if (isRoot_ || type_ == nullptr || isUnknownExtension || checkState_ == 0)
        return true;
    // Nothing to edit: a message that did not decode is kept by its file, not by the row.
    if (value_ == nullptr && defaultValue_ == nullptr)
        return true;
    const int kind = type_->kind();
    // A SET or SEQUENCE changes through its components, unless it has a DEFAULT to go back
    // to or holds bytes that did not decode.
    if ((kind == TypeNode::KindSequence || kind == TypeNode::KindSet) && defaultValue_ == nullptr &&
        (value_ == nullptr || !value_->hasEncoding()))
        return true;
    return type_->kindName() == QLatin1String("NULL");
}

int Node::allowedOperations() const {
    if (isRoot_ || type_ == nullptr)
        return 0;
    Node* parent = parentNode();
    // A PDU row and a list element: they can be cut, dragged, inserted before and deleted.
    const bool top = isPdu_ || (parent != nullptr && parent->typeNode() != nullptr && parent->typeNode()->isList());
    int operations = 0;
    if (!(isPdu_ && value_ == nullptr))
        operations |= 128;
    if (top)
        operations |= 1 | 4 | 8 | 16 | 64;
    if (!isUnknownExtension)
        operations |= 2;
    if (type_->isList())
        operations |= 32;
    if (isOptional) {
        operations |= 8;
        if (checkState_ == 2)
            operations |= 16 | 1;
    } else if (!top && defaultValue_ != nullptr && outermostDefaultAncestor() == nullptr) {
        operations |= 8;
        if (value_ != nullptr)
            operations |= 16;
    }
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
        return QString::number(value->childCount());
    if (kind == TypeNode::KindChoice) {
        const PtrList<ValueNode>& children = value->children();
        if (!children.isEmpty() && children.at(0) != nullptr && children.at(0)->component() != nullptr)
            return children.at(0)->component()->identifier();
        return QString();
    }
    if (kind == TypeNode::KindSequence || kind == TypeNode::KindSet)
        return QString();
    // A long string is shown by its start, taken from its display text, instead of printing
    // the whole value (a signature of millions of bits) for every look at the cell.
    qint64 whole = 0;
    const QString start = value->displayPrefix(ValueTextLimit, &whole);
    if (!start.isNull() && whole > ValueTextLimit) {
        if (kind == TypeNode::KindBitString) {
            QString grouped = QStringLiteral("'");
            for (int i = 0; i < start.size(); i += 8)
                grouped += (i > 0 ? QStringLiteral(" ") : QString()) + start.mid(i, 8);
            return grouped + QStringLiteral(" ...");
        }
        return (kind == OctetStringKind ? QStringLiteral("'") : QString()) + start + QStringLiteral(" ...");
    }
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

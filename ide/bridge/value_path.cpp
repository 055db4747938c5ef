// Paths of value nodes: the text elements that name a node inside its PDU value in the five
// path forms (0-4), the search of a node by a form-3 path, and the component indexes from a
// start type down to a node with the constraints the value API collects along them.
#include <QStringList>

#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/api/initial_values.h"
#include "runtime/core/api_frame.h"

namespace {

// The component-index path that fits the path-constraint record's argument.
constexpr int MaxIndexPath = 21;

int pduNumberOf(RuntimeSession* session, const TypeNode* type) {
    VyrGlobal* world = session != nullptr ? session->context() : nullptr;
    return world != nullptr && type != nullptr ? vyrIaGetPduNumber(world, type->handle()) : 0;
}

}  // namespace

void ValueNode::pathElements(QStringList& path, int form) {
    if (parent_ == nullptr) {
        if (form == 4)
            path.append(type_ != nullptr ? type_->name() : QStringLiteral("<Unknown>"));
        else
            path.append(QString::number(pduNumberOf(session_, type_)));
        return;
    }
    TypeNode* parentType = parent_->type_;
    if (parentType == nullptr || parent_->children_.isEmpty())
        return;
    parent_->pathElements(path, form);

    const bool choice = parentType->kind() == TypeNode::KindChoice;
    const bool openType = parentType->kind() == TypeNode::KindOpenType;
    const bool containing = parentType->isContaining();
    const QString position = QString::number(index_ + 1);
    switch (form) {
    case 0:
        if (containing)
            path.append(QStringLiteral("2"));
        else if (choice)
            path.append(QStringLiteral("1"));
        else if (!openType)
            path.append(position);
        break;
    case 1:
        path.append(choice || openType || containing ? QStringLiteral("1") : position);
        break;
    case 2:
        if (containing)
            path.append(QStringLiteral("2"));
        else if (!openType)
            path.append(position);
        break;
    case 3:
        if (openType || containing) {
            TypeNode* actual = parent_->resolvedActualType();
            const int pdu = actual != nullptr ? pduNumberOf(session_, actual) : 0;
            if (pdu > 0)
                path.append(QString::number(pdu));
        } else if (type_ != nullptr && type_->isUnknownPlaceholder()) {
            path.append(choice ? QStringLiteral("+%1").arg(index_ + 1) : QStringLiteral("+1"));
        } else {
            path.append(position);
        }
        break;
    case 4:
        if (openType || containing) {
            path.append(type_ != nullptr ? type_->name() : QStringLiteral("<Unknown>"));
        } else if (parentType->isList()) {
            path.append(position);
        } else {
            const QList<TypeComponent*>& components = parentType->components();
            if (index_ >= 0 && index_ < components.size())
                path.append(components[index_]->identifier());
        }
        break;
    default:
        break;
    }
}

ValueNode* ValueNode::findNode(const QStringList& path, int form, int position) {
    if (position < 0 || position >= path.size())
        return nullptr;
    const QString& element = path[position];
    // An unknown extension has no number of its own: the search ends at it.
    if (element.startsWith(QLatin1Char('+')))
        return type_ != nullptr && type_->isUnknownPlaceholder() ? this : nullptr;
    bool ok = false;
    int number = element.toInt(&ok);
    if (!ok)
        number = 0;
    bool matches = false;
    if (parent_ == nullptr) {
        matches = number == pduNumberOf(session_, type_);
    } else if (parent_->type_ != nullptr) {
        const TypeNode* parentType = parent_->type_;
        if (parentType->kind() == TypeNode::KindOpenType || parentType->isContaining())
            matches = number == pduNumberOf(session_, type_);
        else
            matches = index_ != -1 && number == index_ + 1;
    }
    if (!matches)
        return nullptr;
    if (position == path.size() - 1)
        return this;
    // An element of a list is found at its position: the elements before it are built, not
    // those after.
    if (type_ != nullptr && type_->isList() && value_ != nullptr) {
        bool numbered = false;
        const int next = path[position + 1].toInt(&numbered);
        ValueNode* element = numbered ? childAt(next - 1) : nullptr;
        return element != nullptr ? element->findNode(path, form, position + 1) : nullptr;
    }
    for (ValueNode* child : children())
        if (child != nullptr)
            if (ValueNode* found = child->findNode(path, form, position + 1))
                return found;
    return nullptr;
}

TypeNode* ValueNode::indexPath(QVector<int>& indexes) {
    if (parent_ == nullptr || parent_->type_ == nullptr || parent_->children_.isEmpty())
        return type_;
    TypeNode* start = parent_->indexPath(indexes);
    TypeNode* parentType = parent_->type_;
    if (parentType->kind() != TypeNode::KindOpenType && !parentType->isContaining()) {
        indexes.append(index_);
        return start != nullptr ? start : parentType;
    }
    // The contents of an open type or CONTAINING value start again at their own type.
    if (parentType->kind() == TypeNode::KindOpenType)
        parent_->updateEncoding();
    indexes.clear();
    TypeNode* actual = parent_->actualType_;
    return actual != nullptr && pduNumberOf(session_, actual) >= 1 ? actual : nullptr;
}

void ValueNode::collectPathConstraints(void* record) {
    auto* constraints = static_cast<VyrConstraintPath*>(record);
    constraints->count = 0;
    constraints->lists[0] = IA_NO_LIST;
    QVector<int> indexes;
    TypeNode* start = indexPath(indexes);
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    // A place deeper than the record can describe gets no constraints.
    if (start == nullptr || world == nullptr || indexes.size() > MaxIndexPath)
        return;
    int32_t path[MaxIndexPath + 1] = {};
    path[0] = indexes.size();
    for (int i = 0; i < indexes.size(); ++i)
        path[i + 1] = indexes[i];
    vyrIaCollectPathConstraints(world, start->handle(), 0, path, constraints);
}

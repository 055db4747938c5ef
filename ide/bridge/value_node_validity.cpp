// Checking a node's value: against its own type, against the whole PDU (relating the
// checker's diagnostic path to the node), and for open types left without contents.
#include <QObject>

#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_options.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

// An ancestor with more elements than this skips the whole-PDU check of nodes that depend on
// no relation, so that a long list is not checked once per element.
constexpr int LongListLimit = 500;
constexpr int PresenceViolated = 70;
constexpr int AbsenceViolated = 71;

QString constraintViolation() { return QObject::tr("Constraint violation occurred."); }

}  // namespace

bool ValueNode::isValid() {
    QString ignored;
    return isValid(ignored, false);
}

bool ValueNode::allValid(const QList<ValueNode*>& nodes) {
    for (ValueNode* node : nodes)
        if (node != nullptr && !node->isValid())
            return false;
    return true;
}

bool ValueNode::isValid(QString& message, bool wantMessage) {
    if (hasEncoding_ || type_ == nullptr) {
        if (wantMessage)
            message = encodingMessage_;
        return false;
    }
    if (wantMessage)
        message.clear();
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        return false;
    // The value API answers 1 for a value that meets its constraints.
    if (value_ != nullptr && vyrIaCheckConstraints(world, type_->handle(), value_) != 1) {
        if (wantMessage) {
            const char* text = vyrIaGetLastErrorText(world);
            QString last = text != nullptr ? QString::fromLocal8Bit(text) : QString();
            if (last.startsWith(QLatin1String("IA074E: ")))
                last = last.mid(8);
            message = last.isEmpty() ? constraintViolation() : last;
        }
        const char* diagnostic = vyrGetErrorMsg(world);
        const QString path = diagnostic != nullptr ? QString::fromLocal8Bit(diagnostic) : QString();
        if (!path.isEmpty() && path.count(QLatin1Char('.')) < 2)
            constraintMark_ = true;
        return false;
    }
    if (parent_ != nullptr && !checkPduConstraints(message, -1, wantMessage))
        return false;
    if (hasUninitializedOpenType(message, wantMessage))
        return false;
    constraintMark_ = false;
    return true;
}

bool ValueNode::checkPduConstraints(QString& message, int element, bool wantMessage) {
    if (hasEncoding_ || type_ == nullptr) {
        if (wantMessage)
            message = encodingMessage_;
        return false;
    }
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        return false;
    ValueNode* top = this;
    bool longList = false;
    for (ValueNode* up = parent_; up != nullptr; up = up->parent_) {
        top = up;
        if (up->childCount() > LongListLimit)
            longList = true;
    }
    if (longList) {
        const bool includeExtensible = (vyrGetFlags(world) & VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT) == 0;
        if (!dependsOnRelations(includeExtensible))
            return true;
    }
    if (top->type_ == nullptr)
        return true;
    const int code = VyrCheckConstraints(world, vyrIaGetPduNumber(world, top->type_->handle()), top->value_);
    if (code == 0)
        return true;
    QStringList elements;
    pathElements(elements, 2);
    if (element != -1)
        elements.append(QString::number(element + 1));
    const QString path = elements.join(QLatin1Char('.'));
    const char* diagnostic = vyrGetErrorMsg(world);
    const QString reported = diagnostic != nullptr ? QString::fromLocal8Bit(diagnostic) : QString();
    // A violation elsewhere in the PDU leaves this node valid, and without a message.
    if (!diagnosticConcerns(reported, path))
        return true;
    if ((code == PresenceViolated || code == AbsenceViolated) && reported == path && parent_ != nullptr &&
        parent_->type_ != nullptr &&
        (parent_->type_->kind() == TypeNode::KindOpenType || parent_->type_->isContaining()))
        return true;
    if (wantMessage) {
        const char* text = vyrReturnCodeText(world, code);
        const QString codeText = text != nullptr ? QString::fromLocal8Bit(text) : QString();
        message = codeText.isEmpty() ? constraintViolation() : codeText;
    }
    return false;
}

bool ValueNode::hasUninitializedOpenType(QString& message, bool wantMessage) {
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    // A type that holds no open type anywhere needs no walk over the value.
    if (type_ == nullptr || world == nullptr || !type_->mayHoldOpenType() ||
        !containsUninitializedOpenType(world, type_->handle(), value_))
        return false;
    if (wantMessage)
        message = type_->kind() == TypeNode::KindOpenType && actualType_ == nullptr && encoding_.isEmpty()
                      ? QObject::tr("OpenType value is not initialized.")
                      : QObject::tr("Contains uninitialized OpenType value.");
    return true;
}

bool ValueNode::containsUninitializedOpenType(VyrGlobal* world, const void* type, const void* value) {
    if (world == nullptr || type == nullptr || value == nullptr)
        return false;
    void* held = const_cast<void*>(value);
    switch (vyrIaGetAsn1Type(world, type)) {
    case 5:
    case 6:
    case 11:
    case 31:
    case 33: {
        const uint32_t count = vyrIaGetComponentCount(world, type);
        for (uint32_t i = 0; i < count; ++i) {
            if (!vyrIaIsComponentPresent(world, type, i, held))
                continue;
            void* component = nullptr;
            if (vyrIaGetComponentValue(world, type, held, i, &component) != 0)
                continue;
            if (containsUninitializedOpenType(world, vyrIaGetComponentType(world, type, i), component))
                return true;
        }
        return false;
    }
    case 26: {
        int32_t pdu = 0;
        void* decoded = nullptr;
        VyrBuf encoding{0, nullptr};
        if (vyrIaGetOpenTypeValue(world, type, value, &pdu, &decoded, &encoding) != 0)
            return false;
        if (pdu == 0)
            return encoding.length == 0;
        if (decoded == nullptr)
            return false;
        return containsUninitializedOpenType(world, vyrIaGetTypeHandle(world, uint32_t(pdu)), decoded);
    }
    case 32:
    case 34: {
        const void* elementType = vyrIaGetComponentType(world, type, 0);
        if (vyrIaIsLinkedList(world, type)) {
            uintptr_t cursor = 0;
            for (uint32_t i = 0;; ++i) {
                void* element = nullptr;
                if (vyrIaNextElementValue(world, type, held, i, &element, &cursor) != 0 || element == nullptr)
                    return false;
                if (containsUninitializedOpenType(world, elementType, element))
                    return true;
            }
        }
        const uint32_t length = vyrIaGetValueLength(world, type, held);
        for (uint32_t i = 0; i < length; ++i) {
            void* element = nullptr;
            if (vyrIaGetComponentValue(world, type, held, i, &element) == 0 &&
                containsUninitializedOpenType(world, elementType, element))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool ValueNode::dependsOnRelations(bool includeExtensible) {
    if (type_ == nullptr)
        return false;
    if (type_->kind() == TypeNode::KindOpenType)
        return true;
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (component_ != nullptr && world != nullptr) {
        const void* owner = component_->ownerHandle();
        const uint32_t index = uint32_t(component_->index());
        if (vyrIaHasRelationConstraint(world, owner, index) || vyrIaHasTableConstraint(world, owner, index))
            if (!component_->isObjectSetExtensible() || includeExtensible)
                return true;
    }
    if (type_->isConstructed() || type_->isContaining())
        for (ValueNode* child : children())
            if (child != nullptr && child->dependsOnRelations(includeExtensible))
                return true;
    return false;
}

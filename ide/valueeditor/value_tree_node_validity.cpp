// The constraint check of one row of the value tree and the invalid mark it gives the row.
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/valueeditor/value_tree_node.h"

void Node::checkValidity(bool constraintCheckingDisabled, ValueNode* parentValue) {
    validationMessage.clear();
    ownViolation = false;
    isValid = true;
    if (isRoot() || constraintCheckingDisabled)
        return;
    ValueNode* value = valueNode() != nullptr ? valueNode() : defaultValueNode();
    if (value != nullptr) {
        isValid = value->isValid(validationMessage, true);
        ownViolation = !isValid && value->constraintMark();
        return;
    }
    if (isPduNode()) {
        // A message that did not decode has no value to show.
        isValid = false;
        ownViolation = true;
        return;
    }
    if (parentValue != nullptr && parentValue->type() != nullptr && componentIndex() >= 0 &&
        !parentValue->type()->isList()) {
        // An absent component: only the parent's constraints can concern it (presence).
        isValid = parentValue->checkPduConstraints(validationMessage, componentIndex(), true);
        ownViolation = !isValid;
    }
}

void Node::refreshValue(bool constraintCheckingDisabled) {
    Node* parent = parentNode();
    checkValidity(constraintCheckingDisabled, parent != nullptr ? parent->valueNode() : nullptr);
}

bool Node::showsInvalidMark() const {
    if (isValid)
        return false;
    if (typeNode() != nullptr && typeNode()->isConstructed())
        return ownViolation;
    return isOptional && checkState() == 0;
}

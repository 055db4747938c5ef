// Whether a value holds contents that the run-time keeps decoded inside a contents-constrained
// value.
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/values/whole_values.h"

bool ValueNode::hasAutoEncodedContents() {
    if (value_ == nullptr || type_ == nullptr || session_ == nullptr)
        return false;
    VyrGlobal* world = session_->context();
    if (world == nullptr)
        return false;
    if (type_->isContaining()) {
        // Asked of the run-time value itself: the node's contained child may not be built yet,
        // and building it would make an empty value where there is none.
        void* decoded = nullptr;
        VyrBuf encoded{0, nullptr};
        return vyrIaGetContainedValue(world, type_->handle(), value_, &decoded, &encoded) == 0 && decoded != nullptr;
    }
    if (!type_->isConstructed())
        return false;
    for (ValueNode* child : children())
        if (child != nullptr && child->hasAutoEncodedContents())
            return true;
    return false;
}

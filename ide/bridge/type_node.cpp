#include "ide/bridge/type_node.h"

#include "ide/bridge/runtime_session.h"
#include "runtime/core/api_frame.h"
#include "runtime/values/type_queries.h"

namespace {

QString typeNameOf(VyrGlobal* world, const void* handle) {
    const char* name = world != nullptr && handle != nullptr ? vyrIaGetTypeName(world, handle) : nullptr;
    return name != nullptr ? QString::fromLocal8Bit(name) : QString();
}

}  // namespace

TypeNode::TypeNode(RuntimeSession* session, const QString& name) : session_(session), name_(name), lookupName_(name) {
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        return;
    const QByteArray local = name.toLocal8Bit();
    handle_ = vyrIaFindPduByName(world, local.constData());
    kind_ = int(vyrIaGetAsn1Type(world, handle_));
}

TypeNode::TypeNode(RuntimeSession* session, const void* handle, const QString& name, int kind,
                   const QString& lookupName)
    : session_(session), handle_(handle), name_(name), kind_(kind), lookupName_(lookupName) {}

TypeNode::TypeNode(RuntimeSession* session, int pdu) : session_(session) {
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        return;
    handle_ = vyrIaGetTypeHandle(world, uint32_t(pdu));
    name_ = typeNameOf(world, handle_);
    lookupName_ = name_.isEmpty() ? QString::number(pdu) : session_->pduName(pdu, name_);
    kind_ = int(vyrIaGetAsn1Type(world, handle_));
}

// The components, named numbers and their caches are built by the operations that read them;
// the nodes made here own none yet.
TypeNode::~TypeNode() = default;

#include "ide/bridge/encoded_message.h"

#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/value_node.h"
#include "runtime/core/positions.h"

Asn1Encoding::Asn1Encoding(RuntimeSession* session, int rule, const VyrBuf& bytes, ValueNode* node,
                           VyrPositionRecord* positions, int offset)
    : session_(session), positions_(positions), encodingRule_(rule), offset_(offset), rootNode_(node) {
    if (bytes.value != nullptr && bytes.length > 0)
        bytes_ = QByteArray(reinterpret_cast<const char*>(bytes.value), bytes.length);
    if (node != nullptr)
        pduNumber_ = typePduNumber(node->type());
}

Asn1Encoding::Asn1Encoding(RuntimeSession* session, int rule, const QByteArray& bytes, ValueNode* node,
                           VyrPositionRecord* positions, int offset)
    : session_(session), positions_(positions), encodingRule_(rule), offset_(offset), bytes_(bytes),
      rootNode_(node) {
    if (node != nullptr)
        pduNumber_ = typePduNumber(node->type());
}

Asn1Encoding::~Asn1Encoding() {
    if (positions_ != nullptr && session_ != nullptr) {
        VyrGlobal* world = session_->context();
        if (world != nullptr)
            vyrFreePositionTree(world, positions_);
    }
}

ValueNode* Asn1Encoding::takeRootNode() {
    ValueNode* node = rootNode_;
    rootNode_ = nullptr;
    return node;
}

void Asn1Encoding::appendBytes(const QByteArray& bytes) {
    if (positions_ == nullptr)
        bytes_.append(bytes);
}

void Asn1Encoding::appendFill(char byte, int count) {
    if (positions_ == nullptr && count > 0)
        bytes_.append(QByteArray(count, byte));
}

#include "ide/bridge/encoding_probes.h"

#include <memory>

#include <QObject>

#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/values/whole_values.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/values/value_editing.h"

int cdrRecordHeaderLength(const QByteArray& data, int* fileHeaderLength) {
    cdr_header_info info{};
    info.flags = CDR_DETECT_ONLY;
    const bool found = detectCdrHeader(data, &info);
    if (fileHeaderLength != nullptr) *fileHeaderLength = found ? info.file_header_length : 0;
    return found ? info.record_header_length : 0;
}

QByteArray emptyValueNotation(RuntimeSession* session, const QString& pduName) {
    if (session == nullptr || pduName.isEmpty()) return QByteArray();
    TypeNode* type = session->findType(pduName);
    VyrGlobal* world = session->context();
    if (type == nullptr || type->handle() == nullptr || world == nullptr) return QByteArray();
    void* value = nullptr;
    if (vyrIaNewValue(world, type->handle(), &value) != 0 || value == nullptr) return QByteArray();
    QByteArray notation;
    ReadableNotation readable(world);
    if (char* text = vyrIaValueToNotationText(world, type->handle(), value)) {
        notation = QByteArray(text);
        vyrIaFreeText(world, text);
    }
    vyrIaFreeValue(world, type->handle(), value);
    return notation;
}

int setDecodedContents(ValueNode* node, TypeNode* type, int rule, const QByteArray& bytes, QString& error) {
    if (node == nullptr || node->type() == nullptr || type == nullptr || node->session() == nullptr) {
        error = QObject::tr("The value cannot hold decoded contents.");
        return -1;
    }
    RuntimeSession* session = node->session();
    RuntimeCoder coder(session);
    coder.pduType = type;
    coder.setEncodingRule(rule);
    ValueNode* decodedNode = nullptr;
    int code = coder.decodeBytes(bytes, &decodedNode);
    std::unique_ptr<ValueNode> decoded(decodedNode);
    if (code != 0 || decoded == nullptr || decoded->value() == nullptr) {
        error = coder.errorText.isEmpty() ? QObject::tr("The contents could not be decoded.") : coder.errorText;
        return code != 0 ? code : -1;
    }
    VyrGlobal* world = session->context();
    void* value = node->value();
    // The decoded value is stored as it is handed over: the node gets a copy of its own.
    void* copy = nullptr;
    code = vyrIaCopyValue(world, type->handle(), decoded->value(), &copy);
    // The contained value held before is the caller's to free once it is replaced.
    void* previous = nullptr;
    if (code == 0 && node->type()->isContaining() && value != nullptr) {
        VyrBuf held{0, nullptr};
        if (vyrIaGetContainedValue(world, node->type()->handle(), value, &previous, &held) != 0) previous = nullptr;
    }
    if (code == 0) {
        code = node->type()->isContaining()
                   ? vyrIaSetContainedValue(world, node->type()->handle(), copy, &value)
                   : vyrIaSetEncodedContents(world, node->type()->handle(), vyrIaGetPduNumber(world, type->handle()),
                                             copy, &value);
    }
    if (code != 0 && copy != nullptr) vyrIaFreeValue(world, type->handle(), copy);
    if (code == 0 && previous != nullptr && previous != copy) vyrIaFreeValue(world, type->handle(), previous);
    if (code != 0) {
        error = QObject::tr("The decoded contents were refused (code %1).").arg(code);
        return code;
    }
    if (value != node->value()) node->setValue(value);
    node->refreshChildValues();
    return 0;
}

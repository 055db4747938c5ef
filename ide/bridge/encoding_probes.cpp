#include "ide/bridge/encoding_probes.h"

#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/values/whole_values.h"
#include "runtime/tlv/tlv_listing.h"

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
    if (char* text = vyrIaValueToNotationText(world, type->handle(), value)) {
        notation = QByteArray(text);
        vyrIaFreeText(world, text);
    }
    vyrIaFreeValue(world, type->handle(), value);
    return notation;
}

#include "ide/bridge/cdr_probe.h"

#include "ide/bridge/runtime_print.h"
#include "runtime/tlv/tlv_listing.h"

int cdrRecordHeaderLength(const QByteArray& data, int* fileHeaderLength) {
    cdr_header_info info{};
    info.flags = CDR_DETECT_ONLY;
    const bool found = detectCdrHeader(data, &info);
    if (fileHeaderLength != nullptr) *fileHeaderLength = found ? info.file_header_length : 0;
    return found ? info.record_header_length : 0;
}

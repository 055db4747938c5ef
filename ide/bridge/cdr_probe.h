// The lengths of CDR framing in front of BER records: the header before each record and the
// file header before the first one.
#pragma once

#include <QByteArray>

// The length of the header in front of each record (4 or 5 octets) with the length of the file
// header in front of the first record in `fileHeaderLength`; both 0 when the data are not
// framed as CDR records. Any thread.
int cdrRecordHeaderLength(const QByteArray& data, int* fileHeaderLength);

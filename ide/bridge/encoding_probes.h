// What the dialogs that make encoding files learn from the run-time without decoding a file:
// the lengths of CDR framing in front of BER records, and the value notation of a new empty
// value of a PDU type.
#pragma once

#include <QByteArray>
#include <QString>

class RuntimeSession;

// The length of the header in front of each record (4 or 5 octets) with the length of the file
// header in front of the first record in `fileHeaderLength`; both 0 when the data are not
// framed as CDR records. Any thread.
int cdrRecordHeaderLength(const QByteArray& data, int* fileHeaderLength);

// The ASN.1 value notation of a new value of the PDU type with the application's initial
// values; empty when the session has no such type or cannot make the value.
QByteArray emptyValueNotation(RuntimeSession* session, const QString& pduName);

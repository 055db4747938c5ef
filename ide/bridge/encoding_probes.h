// What the dialogs that make encoding files learn from the run-time without decoding a file:
// the lengths of CDR framing in front of BER records, and the value notation of a new empty
// value of a PDU type.
#pragma once

#include <QByteArray>
#include <QString>

class RuntimeSession;
class TypeNode;
class ValueNode;

// The length of the header in front of each record (4 or 5 octets) with the length of the file
// header in front of the first record in `fileHeaderLength`; both 0 when the data are not
// framed as CDR records. Any thread.
int cdrRecordHeaderLength(const QByteArray& data, int* fileHeaderLength);

// The ASN.1 value notation of a new value of the PDU type with the application's initial
// values; empty when the session has no such type or cannot make the value.
QByteArray emptyValueNotation(RuntimeSession* session, const QString& pduName);

// Decodes the bytes under the rule as a value of `type` and makes that the decoded contents of
// the node, a contained value (its own contained type) or an open-type value (of `type`); the
// node's octets are expected to hold the bytes already. 0, or a non-zero code with the reason
// in `error`.
int setDecodedContents(ValueNode* node, TypeNode* type, int rule, const QByteArray& bytes, QString& error);

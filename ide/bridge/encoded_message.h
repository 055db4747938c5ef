// The record of one encoded message: a copy of its bytes, the rule they are in, the PDU of its
// value, where it starts in its file, the value node it was decoded into or encoded from, and
// the run-time's tree of where each field of the value lies in the bytes (owned, freed with
// the record). The run-time coder makes these records; the encoding file keeps its messages
// as a list of them.
#pragma once

#include <QByteArray>

#include "runtime/core/world.h"

class RuntimeSession;
class ValueNode;
struct VyrPositionRecord;

class Asn1Encoding {
public:
    // `node` is not owned; `positions` (may be null) is taken over. The PDU number is the one
    // of the node's type (0 without a node or when the type is no PDU).
    Asn1Encoding(RuntimeSession* session, int rule, const VyrBuf& bytes, ValueNode* node,
                 VyrPositionRecord* positions, int offset);
    Asn1Encoding(RuntimeSession* session, int rule, const QByteArray& bytes, ValueNode* node,
                 VyrPositionRecord* positions, int offset);
    ~Asn1Encoding();
    Asn1Encoding(const Asn1Encoding&) = delete;
    Asn1Encoding& operator=(const Asn1Encoding&) = delete;

    RuntimeSession* session() const { return session_; }
    VyrPositionRecord* positions() const { return positions_; }
    int encodingRule() const { return encodingRule_; }
    int pduNumber() const { return pduNumber_; }
    int offset() const { return offset_; }
    const QByteArray& bytes() const { return bytes_; }
    ValueNode* rootNode() const { return rootNode_; }
    // Hands the value node over to the caller; the record keeps pointing at no node.
    ValueNode* takeRootNode();

    // For a record without position tree: the bytes (or `count` copies of `byte`) are added
    // at the end.
    void appendBytes(const QByteArray& bytes);
    void appendFill(char byte, int count);

private:
    RuntimeSession* session_;
    VyrPositionRecord* positions_;
    int encodingRule_;
    int pduNumber_ = 0;
    int offset_;
    QByteArray bytes_;
    ValueNode* rootNode_;
};

// One encoded message as the environment keeps it (`Asn1Encoding`): its bytes, their rule, the
// PDU, its offset in its input and, when the run-time recorded where each field lies, the
// encoded-field position tree with the annotations of the fields made from it on demand. A
// `FieldAnnotation` says where one field of the value sits in the bytes and breaks that
// stretch into `EncodingPart`s (tag, length and value of BER; preambles, lengths, contents and
// padding of PER; tags and contents of XML; octets of OER) for the editors.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "runtime/core/world.h"

class FieldAnnotation;
class RuntimeSession;
class ValueNode;
struct VyrPositionRecord;

// True for aligned and unaligned PER.
bool isPerFamily(int rule);

class EncodingPart {
public:
    // The label of a part kind 0-35 (empty for 0 and for kinds outside the table).
    static QString kindLabel(int kind);
    // The display style that a kind implies.
    static int kindStyle(int kind, const FieldAnnotation* owner);

    int bitLength() const;
    // The explicit rule of the part, else the rule family its kind implies (-1: the record's).
    int rule() const;
    QString bits(int flags) const;
    // The part's octets in hexadecimal (XML text for the XML rules); with a limit, about that
    // many characters at most, *cut telling whether more would have followed.
    QString hexText(int limit = -1, bool* cut = nullptr) const;
    QString tagText() const;
    // The BER length at the part's start: -1 indefinite, -2 no length readable there.
    int lengthValue() const;
    // The text of the hex editor's details pane: flags 1 labels and values, 2 bits, 4 bits
    // aligned to the window of `width` bytes from `firstByte`, 0x10 long contents in full.
    QString detailsText(int flags, int firstByte, int width) const;

    // The bits of bytes [start, end) as "0101 1100" text: outside bits as `placeholder` when
    // `showOutside`, else left out; a blank after every `groupSize` bits of a byte.
    static QString bitString(const QByteArray& bytes, int groupSize, bool showOutside, int startByte, int startBit,
                             int endByte, int endBit, QChar placeholder);

    FieldAnnotation* owner = nullptr;
    int style = 0;
    int kind = 0;
    int groupIndex = 0;
    int rule_ = -1;
    int startByte = 0;
    quint8 startBit = 0;
    int endByte = 0;
    quint8 endBit = 0;
    QList<EncodingPart> children;
};

class Asn1Encoding {
public:
    // Copies the bytes; with a node, takes the PDU from the node's type and registers the root
    // annotation. The position tree is taken over.
    Asn1Encoding(RuntimeSession* session, int rule, const VyrBuf& buffer, ValueNode* node,
                 VyrPositionRecord* positions, int offset);
    // The same over bytes shared with the caller (no copy is made).
    Asn1Encoding(RuntimeSession* session, int rule, const QByteArray& bytes, ValueNode* node,
                 VyrPositionRecord* positions, int offset);
    ~Asn1Encoding();
    Asn1Encoding(const Asn1Encoding&) = delete;
    Asn1Encoding& operator=(const Asn1Encoding&) = delete;

    FieldAnnotation* annotationFor(ValueNode* node);
    FieldAnnotation* annotationAt(int byte, int bit);
    ValueNode* rootNode() const;
    void addAnnotation(FieldAnnotation* annotation);
    void appendBytes(const QByteArray& bytes);
    void appendFill(char byte, int count);
    // The whole message as a TLV listing (BER family) or a PER field listing; empty otherwise.
    QString perDetailsText() const;

    // A record of a decoded message made without positions gets its position tree when a field
    // is first looked up (or `positions` is asked): a file of many messages keeps the trees of
    // the messages that are shown only.
    void deferPositions();
    // The position tree; made first when it was deferred. Null when there is none.
    VyrPositionRecord* positions();

    RuntimeSession* session() const { return session_; }
    int encodingRule() const { return encodingRule_; }
    int pduNumber() const { return pduNumber_; }
    int offset() const { return offset_; }
    const QByteArray& bytes() const { return bytes_; }
    const QHash<QString, FieldAnnotation*>& annotations() const { return annotations_; }

    // The most elements of one SET OF or SEQUENCE OF whose fields a deferred tree records.
    static constexpr uint32_t ElementRecordLimit = 100000;

    // The verdict of the message's constraint check, made where the message was decoded (the
    // worker thread of a file's decode task), so that the window need not check every message
    // again when it builds the messages' rows. It is taken once: a later check sees the value
    // as it is then.
    void setCheckedValidity(bool valid, const QString& message);
    bool takeCheckedValidity(bool* valid, QString* message);

private:
    void ensurePositions();

    RuntimeSession* session_;
    VyrPositionRecord* positions_;
    bool positionsPending_ = false;
    int encodingRule_;
    int pduNumber_ = 0;
    int offset_;
    // 0: not checked; 1: valid; 2: invalid, with checkMessage_ saying why.
    int checked_ = 0;
    QString checkMessage_;
    QByteArray bytes_;
    QHash<QString, FieldAnnotation*> annotations_;
};

class FieldAnnotation {
public:
    enum Flag {
        Absent = 1,
        InPieces = 2,
        PositionFlag80000 = 4,
        UnknownExtensions = 8,
        PositionFlag40000000 = 16,
        PositionFlag80000000 = 32,
    };

    // Over a position record (none: the whole message), with its stretch, or all zeros to take
    // the record's own.
    FieldAnnotation(Asn1Encoding* record, VyrPositionRecord* positionRecord, const QString& key, ValueNode* node,
                    int startByte, int startBit, int endByte, int endBit);
    // An absent field: a zero-length point at (byte, bit) inside `parent`.
    FieldAnnotation(Asn1Encoding* record, FieldAnnotation* parent, const QString& key, ValueNode* node, int byte,
                    int bit);
    FieldAnnotation(const FieldAnnotation&) = delete;
    FieldAnnotation& operator=(const FieldAnnotation&) = delete;

    void encodedLength(int* bytes, int* bits) const;
    // The field's octets as the parts' texts (joined by " ... " for a field in pieces); with a
    // limit, about that many characters at most, *cut telling whether more would have followed.
    QString hexText(int limit = -1, bool* cut = nullptr) const;
    int ruleFamily() const;
    FieldAnnotation* parentAnnotation();
    // The names of the bits of a preamble part of kind 4, 5 or 13.
    QStringList preambleBitNames(int kind, int groupIndex) const;

    Asn1Encoding* record() const { return record_; }
    VyrPositionRecord* positionRecord() const { return positionRecord_; }
    ValueNode* node() const { return node_; }
    const QString& key() const { return key_; }
    const QString& text() const { return text_; }
    int flags() const { return flags_; }
    const EncodingPart& rootPart() const { return rootPart_; }

private:
    friend class Asn1Encoding;
    // Places the annotation over the position record (none: the whole message) with its
    // stretch, or all zeros to take the record's own; the parts are made again.
    void place(VyrPositionRecord* positionRecord, int startByte, int startBit, int endByte, int endBit);
    void buildParts();
    void collectUnknownExtensions();

    Asn1Encoding* record_;
    VyrPositionRecord* positionRecord_ = nullptr;
    FieldAnnotation* parentAnnotation_ = nullptr;
    bool parentLooked_ = false;
    ValueNode* node_;
    QString key_;
    QString text_;
    int flags_ = 0;
    EncodingPart rootPart_;
};

// The environment's one object for turning bytes into values and values into bytes under any of
// the twelve encoding forms: the binary rules go through the run-time's decoders and encoders,
// CSV through the value API's CSV conversion, ASN.1 value notation through the value-notation
// loader. A coder belongs to one project's run-time session and always uses the context that
// the session gives the calling thread. It holds one input or one output at a time (bytes in
// memory, a file read by the run-time, bytes collected in memory, a file written by the
// run-time), finds message boundaries, skips offsets and padding, keeps the input position, and
// can leave an `Asn1Encoding` record of each message.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

#include "runtime/core/world.h"

class Asn1Encoding;
class Document;
class QDataStream;
class RuntimeSession;
class TypeNode;
class ValueNode;
struct VyrPositionRecord;

// BER, DER and CER.
bool isBerFamily(int rule);
// XER, CXER and E-XER.
bool isXmlEncodingRule(int rule);
// The PDU number of the type in the calling thread's context of its session; 0 when the type
// is no PDU (or there is no context).
int typePduNumber(const TypeNode* type);

// Whether the data are framed as CDR records.
bool hasCdrFraming(const QByteArray& data);

// Whether a BER encoding reads as whole TLVs whose lengths, nested ones included, are all in
// the definite form. False for an indefinite length anywhere and for bytes that end inside a
// TLV or nest deeper than 256 levels.
bool hasOnlyDefiniteLengths(const QByteArray& bytes);

// The CSV options of an encoding file as the coder passes them to the value API.
struct CsvFileOptions {
    uint32_t csvFlags = 0;
    char columnSeparator = ',';
    char headerSeparator = '_';
    int maxSofComps = 0;
    int minLevel = 0;
    int maxLevel = 0;
};

class RuntimeCoder {
public:
    enum CoderState { Idle = 0, InputBuffer = 1, InputFile = 2, OutputFile = 3, OutputBuffer = 4 };
    // The length form of BER encodings (the run-time's encoder flags of the two forms); the
    // session's choice, when it names one, wins over the coder's.
    enum LengthForm { SessionLengthForm = 0, DefiniteLengths = 0x10, IndefiniteLengths = 0x20 };

    explicit RuntimeCoder(RuntimeSession* session);
    // Copies the session, the PDU type, the rule, the length form and the notation form only.
    RuntimeCoder(const RuntimeCoder& other);
    RuntimeCoder& operator=(const RuntimeCoder&) = delete;
    ~RuntimeCoder();

    void reset();
    void close();

    // ---- input ----
    int setInputBuffer(const QByteArray& bytes);
    int openInputFile(const QString& path);
    void setCsvHeader(const QByteArray& text);
    void setCsvOptions(const CsvFileOptions& options);
    void csvOptions(CsvFileOptions& options);
    void skipInput(unsigned count = 0);
    int skipPadding(int* pad, int* count, bool learn);
    int berMessageLength(unsigned offset, unsigned char* buffer = nullptr, unsigned* size = nullptr);
    int berMessageLength() { return berMessageLength(position); }
    int readMessage(QByteArray& out, unsigned offset, unsigned length);
    int readNextMessage(QByteArray& out);
    int decodeNext(ValueNode** out);
    int decode(VyrBuf* input, ValueNode** out);
    // `decode` over the bytes (kept alive by the caller).
    int decodeBytes(const QByteArray& bytes, ValueNode** out);
    int decodeRaw(VyrBuf* input, void** value, VyrPositionRecord** positions);
    int decodeStream(QDataStream& stream, bool textDevice, ValueNode** out);
    int decodeText(const QString& text, ValueNode** out);

    // ---- output ----
    int openOutputBuffer();
    int openOutputFile(const QString& path);
    int encode(ValueNode* node);
    int encodeValue(VyrBuf* out, ValueNode* node);
    int encodePdu(VyrBuf* out, int pdu, void* value);
    int encodeToText(QString& text, ValueNode* node);
    int encodeToRecord(ValueNode* node, Asn1Encoding** out);
    int encodedLength(ValueNode* node);
    int writeData(const QByteArray& bytes, int offset = 0, int length = 0);
    int writeFill(char byte, int count);
    void clearOutput() {
        if (!output.isEmpty()) output.clear();
    }
    void suppressCsvHeader();

    // ---- printing and settings ----
    void printEncoding(Document* document);
    void printTlv(Document* document);
    void dumpFile();
    void printToTrace(const QString& text);
    void prepareForValueCoding();
    void setConstrain(bool on);
    static void skipComments(const QByteArray& text, int* position);
    bool setEncodingRule(int rule);
    void setEncodingRecord(Asn1Encoding* record);
    Asn1Encoding* takeEncoding();
    Asn1Encoding* encodingRecord() const { return encoding; }
    CoderState currentState() const { return state; }

    // Read directly by callers after an operation; the settings are set before one.
    RuntimeSession* const session;
    TypeNode* pduType = nullptr;
    int encodingRule = 0;
    QString errorText;
    int lastCode = 0;
    bool withPositions = false;
    // With withPositions: a decode leaves a record whose position tree is made when it is first
    // needed (`Asn1Encoding::deferPositions`) instead of building it with the value.
    bool deferPositions = false;
    // The most elements of one SET OF or SEQUENCE OF that a position tree gives records of
    // their own; 0 for all.
    uint32_t elementRecordLimit = 0;
    bool positionsOnly = false;
    // The length form BER encodes use while the session's settings ask for neither form.
    int lengthForm = SessionLengthForm;
    // Value notation for a reader (a file, the trace): printed as `ReadableNotation` says, so
    // that it reads back as the same value. Off, the text keeps the placeholders of unknown
    // extensions that the value editor's own edits need.
    bool readableNotation = false;
    int lastRule = 0;
    int pendingLength = 0;
    unsigned remaining = 0;
    unsigned position = 0;
    int csvOutputLength = 0;
    QByteArray csvHeader;
    QByteArray output;

private:
    VyrGlobal* world() const;
    bool decoderStateValid() const;
    bool encoderStateValid() const;
    void clearCounters();
    int setRules(VyrGlobal* world);
    int openFile(const QString& path, bool forOutput);
    void replaceRecord(Asn1Encoding* record);

    CoderState state = Idle;
    QByteArray inputBuffer;  // InputBuffer: the bytes (shared with the caller's array)
    uintptr_t input = 0; // InputBuffer: the bytes' address; InputFile/OutputFile: the file's handle
    QByteArray fileName;
    FILE* file = nullptr;
    Asn1Encoding* encoding = nullptr;
};

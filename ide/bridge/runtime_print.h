// Run-time services that need no project: printing encodings as TLV text into a string,
// recognising CDR framing and turning escape sequences into UTF-8 (all on one shared run-time
// context over the control table built into the run-time, guarded by `printMutex`); capturing
// what a context prints into a string for one call (`PrintCapture`); printing value notation
// that reads back as the same value (`ReadableNotation`); switching a project's
// constraint checking off for a scope (`NoConstrainGuard`); and small text helpers of the
// bridge (type-code names, the decimal text of a big INTEGER, the type named by a value
// assignment).
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <thread>

struct VyrGlobal;
struct cdr_header_info;
class Asn1Project;

// The thread that ran the program's static initialisation: the GUI thread.
extern const std::thread::id guiThreadId;

// Guards every use of the shared run-time context.
extern QMutex printMutex;

// The shared run-time context over the built-in control table (BER only), made on the first
// call and ended at program exit; null when it could not be set up. The caller holds
// `printMutex`.
VyrGlobal* sharedRuntimeContext();

// Captures what `world` prints, from construction to destruction, into `target` (appended).
// Each capture writes into a stream of its own; captures may nest. The capture and the calls
// whose output it takes run on one thread, and the world is not used by another thread
// meanwhile.
class PrintCapture {
public:
    PrintCapture(VyrGlobal* world, QString* target);
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

private:
    using PrintFunction = void (*)(VyrGlobal*, const char*);
    static void capturePrint(VyrGlobal* world, const char* text);

    VyrGlobal* world_;
    PrintFunction savedFunction_ = nullptr;
    QTextStream stream_;
    PrintCapture* outer_;
};

// While it lives, `world` prints value notation that a reader takes back as the same value:
// structures without the placeholder components that keep unknown extensions and unknown
// alternatives (value notation has no form for them, and a reader refuses them), and REAL
// values in their { mantissa, base, exponent } form, which keeps a binary REAL binary. The
// environment shows the placeholders and decimal REAL texts in its value tree; what it writes
// as value notation for files and the trace takes this form.
class ReadableNotation {
public:
    explicit ReadableNotation(VyrGlobal* world);
    ~ReadableNotation();
    ReadableNotation(const ReadableNotation&) = delete;
    ReadableNotation& operator=(const ReadableNotation&) = delete;

private:
    VyrGlobal* world_;
    uint32_t savedExtended_ = 0;
    uint32_t savedApi_ = 0;
};

// The TLV listing of the encoding with the TLV print flags (0x68 for message annotations,
// 0x28 for the hex editor's pane); empty for empty input. Any thread.
QString printToString(const QByteArray& encoding, int flags);

// True when the data is framed as CDR records; fills `info`. Any thread.
bool detectCdrHeader(const QByteArray& data, cdr_header_info* info);

// Appends the text with its escape sequences replaced by their UTF-8 octets to `output`, with
// a UTF-8 byte-order mark in front unless `withoutBom`. False, and nothing appended, for an
// empty text, a text without escapes or a failed conversion. Any thread.
bool unescapeToUtf8(const QByteArray& text, QByteArray& output, bool withoutBom);

// The name of a value-API type code 0-43 ("Unknown type" for any other).
const QString& typeKindName(int code);

// Switches the project's constraint checking off from `enable` until the guard ends; a guard
// that was never enabled changes nothing.
class NoConstrainGuard {
public:
    explicit NoConstrainGuard(Asn1Project* project) : project_(project) {}
    ~NoConstrainGuard();
    NoConstrainGuard(const NoConstrainGuard&) = delete;
    NoConstrainGuard& operator=(const NoConstrainGuard&) = delete;

    void enable();

private:
    bool active_ = false;
    Asn1Project* project_;
};

// The decimal text of an INTEGER held as big-endian two's-complement octets; empty for no
// octets and for a value of more than 4096 octets (after redundant sign octets are dropped).
QString hugeIntegerText(const unsigned char* octets, int length);

// The type reference (optionally qualified by one module name) of the value assignment that
// the text begins with ("val Mod.Msg ::= ..."); empty when it begins with none.
QString valueNotationTypeName(const QByteArray& text);

// Whether `a` sorts before `b` when both are taken in lower case.
bool lessThanIgnoringCase(const QString& a, const QString& b);

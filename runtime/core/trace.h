// Trace output: the lines that describe every field an encode or decode visits when the
// caller sets DEBUGPDU. A codec fills the current item of the world, lets a text formatter
// put the value into the trace record within the world's chopLength, and finishes the record;
// the printer of its rules turns the record into lines. The BER encoder, which writes
// definite-length encodings from the end backwards, chains its records and prints them at
// the end of the call in encoding order. The report sections frame the trace, the input and
// the output of one encode or decode; trace_output_write is where all run-time output leaves.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/core/world.h"

// One tag-and-length pair of a BER field line.
struct trace_pair {
    int32_t length;
    uint16_t tag;                   // bits 15-14 class, 13-0 number
    uint32_t flags;                 // TRACE_DEFINITE
};
constexpr uint32_t TRACE_DEFINITE = 0x1;

// Record kinds.
enum : int32_t { TRACE_EOC = 0, TRACE_FIELD = 1, TRACE_SKIPPED_FIELD = 2, TRACE_TEXT = 3 };

// Item kinds of the PER, XER, E-XER, OER and JSON lines.
enum : int32_t {
    TI_FIELD_COUNT = 0, TI_COUNT = 1, TI_INDEX = 2, TI_NOT_ENCODED = 3, TI_LENGTH = 4, TI_TOTAL_LENGTH = 5,
    TI_ENCODED_LENGTH = 6, TI_USER_FORMATTED = 7,
};

// The value of a count, length or index on which the codec failed, and "no fragment".
constexpr int32_t TRACE_FAILED = -1;
constexpr int32_t TRACE_NO_FRAGMENT = -1;

// The record of one trace line. Its text follows it directly (trace_text).
struct trace_record {
    int32_t kind;                   // TRACE_*; negative kinds print nothing
    trace_record* next;             // the next record of the BER deferred chain
    const char* identifier;         // the component's name, or null
    const char* typeName;           // the type's name, or null
    const char* kindName;           // the type's ASN.1 name, or null
    int32_t pairCount;              // BER: tag-and-length pairs; TRACE_EOC: markers
    void* pairs;                    // trace_pair[pairCount], or int32_t levels of the markers
    int32_t itemKind;               // TI_*
    uint8_t encoded;                // 0: a count or length that is not in the encoding
    int32_t value;                  // count, length (PER: in bits) or index; TRACE_FAILED
    int32_t fragment;               // PER length fragment, or TRACE_NO_FRAGMENT
    int32_t numberHidden;           // non-zero: the component number is not printed
    int32_t componentNumber;
    int32_t level;                  // indentation level (2 columns each)
    uint32_t flags;                 // bit 0: primitive (BER), or a field count that is not the root's (PER)
    int32_t implicit;               // BER: the last outer tag is shown as IMPLICIT
};
constexpr size_t TRACE_RECORD_HEADER = sizeof(trace_record);
// The smallest text area, which the record inside the world has.
constexpr uint32_t TRACE_MIN_TEXT = 40;
static_assert(TRACE_RECORD_HEADER + TRACE_MIN_TEXT == VYR_TRACE_AREA_SIZE,
              "the world's trace area holds a record with a text of 40");

inline char* trace_text(trace_record* record) { return reinterpret_cast<char*>(record) + TRACE_RECORD_HEADER; }

// internalFlags bit: the current BER record holds one pair more than its outer tags.
constexpr uint32_t IF_TRACE_EXTRA_PAIR = 0x1;
// containedValueBits: bits 2-7 announce the length of a suffix that the BER decoder appends
// to the value text; bit 0x10000 keeps a nested decode's trace at the outer level.
constexpr uint32_t CV_TRACE_SUFFIX_MASK = 0xFC;
constexpr uint32_t CV_TRACE_SAME_LEVEL = 0x10000;
// reportState bit: a report section turned DEBUGPDU on and removes it again.
constexpr uint32_t RS_DEBUGPDU_ADDED = 0x8000;

// --- Output ---

// Routes formatted output: nothing (0) without a print stream; with a control table, to the
// user print function or else the print hook (each given the finished text); otherwise to a
// print function that the caller installed in place of the initial one (given "%s" and the
// finished text); otherwise to the print stream, which is flushed. Returns what the print call
// returned (the text's length for the user print function).
// Every text is formatted in the "C" locale, whatever locale the process has set.
int trace_output_write(VyrGlobal* world, const char* format, ...) __attribute__((format(printf, 2, 3)));
int trace_output_vwrite(VyrGlobal* world, const char* format, va_list arguments);
// Writes formatted output to a stream in the "C" locale and flushes it; returns what the C
// library's formatted print returns.
int trace_output_stream(FILE* stream, const char* format, va_list arguments);

// --- Printer slots, filled by rule linking ---

using VyrTracePrinter = int (*)(VyrGlobal* world, const trace_record* record);
enum : int32_t {
    TRACE_SLOT_BER = 0, TRACE_SLOT_PER = 1, TRACE_SLOT_XER = 2, TRACE_SLOT_EXER = 3, TRACE_SLOT_OER = 4,
    TRACE_SLOT_JSON = 5, TRACE_SLOT_COUNT = 6,
};
extern VyrTracePrinter trace_printer_slots[TRACE_SLOT_COUNT];

// --- Record life cycle ---

// Starts the trace of a call: text capacity from chopLength and vyrblock, the level (one
// deeper in a nested decode), the item cleared, the record zeroed. ber_trace_start also drops
// the pairs block and the pending pairs.
void trace_reset(VyrGlobal* world);
void ber_trace_start(VyrGlobal* world);
// Sets and reads the first three item fields.
void trace_set_item(VyrGlobal* world, const char* identifier, int32_t number, int32_t hidden);
void trace_get_item(VyrGlobal* world, const char** identifier, int32_t* number, int32_t* hidden);
// Finishes the current record from the item and prints it when records print at once; then
// clears the item's identifier, number and type.
void trace_field_done(VyrGlobal* world);
// BER: opens the record of one value (modes 0 and 1: a field line of pair_count + mode pairs;
// mode 2 and above: end-of-contents markers), finishes it (printing it or chaining it), prints
// the deferred chain in encoding order, and releases the chain and the trace blocks.
void ber_trace_begin(VyrGlobal* world, int32_t pair_count, int32_t mode);
void ber_trace_end(VyrGlobal* world);
void ber_trace_flush(VyrGlobal* world);
void release_temp_block(VyrGlobal* world);
// The record that the world holds now.
trace_record* trace_current_record(VyrGlobal* world);
// Asks for room for `count` octets of value text (its terminator included). False when the
// text area has them (with vyrblock 0 the record moves into a block large enough); true when
// the area cannot grow and the formatter must cut its text to the capacity it has.
bool trace_text_room(VyrGlobal* world, uint64_t count);

// --- Printing records ---

// Prints one record with the printer of the world's rules; raises row 62 when none is linked.
int trace_print_record(VyrGlobal* world, const trace_record* record);
int ber_trace_print(VyrGlobal* world, const trace_record* record);
int per_trace_print(VyrGlobal* world, const trace_record* record);
int xer_oer_trace_print(VyrGlobal* world, const trace_record* record);
int json_trace_print(VyrGlobal* world, const trace_record* record);

// --- Text formatters: each writes the value text into the current record and returns it ---

// "0x" and lower-case hex digits; cut to chopLength with " ..."; "<no content>" when empty.
const char* trace_fmt_hex(VyrGlobal* world, const unsigned char* data, uint32_t length);
// The same, with `leading` (when not 0) the complement of an octet shown first.
const char* ber_trace_fmt_hex(VyrGlobal* world, const unsigned char* data, uint32_t length, uint32_t leading);
// A quoted text, non-printable characters as '?', cut to chopLength with " ...".
const char* trace_fmt_string(VyrGlobal* world, const unsigned char* data, uint32_t length);
const char* ber_trace_fmt_string(VyrGlobal* world, const unsigned char* data, uint32_t length);
// 16- or 32-bit characters as "0x" and 4 or 8 hex digits each.
const char* trace_fmt_wide_string(VyrGlobal* world, const void* data, uint32_t count, uint32_t unit_size);
const char* ber_trace_fmt_wide_string(VyrGlobal* world, const void* data, uint32_t count, uint32_t unit_size);
// Unsigned integers of `element_size` octets, one every `stride` octets, in braces; at most 20.
const char* trace_fmt_arcs(VyrGlobal* world, const void* data, uint32_t element_size, uint32_t stride,
                           uint32_t count);
const char* ber_trace_fmt_arcs(VyrGlobal* world, const void* data, uint32_t element_size, uint32_t stride,
                               uint32_t count);
// A fixed text as it stands (a value whose octets the trace does not show, "<OBJECT HANDLE>").
const char* trace_fmt_text(VyrGlobal* world, const char* text);
// OBJECT IDENTIFIER and RELATIVE-OID contents as value notation in braces (hex when damaged).
const char* ber_trace_fmt_objid(VyrGlobal* world, const unsigned char* data, uint32_t length);
const char* ber_trace_fmt_reloid(VyrGlobal* world, const unsigned char* data, uint32_t length);

// --- Report sections (installed by the report-flag call) ---

using VyrPrintPduHook = int32_t (*)(VyrGlobal* world, int32_t pdu, void* value);
using VyrHexDumpHook = void (*)(VyrGlobal* world, const unsigned char* data, int32_t length);
using VyrTextDumpHook = void (*)(VyrGlobal* world, const unsigned char* data, int32_t length, uint8_t formatted);

void report_encoder_begin(VyrGlobal* world, int32_t pdu, void* value, uint32_t* flags, const unsigned char* output,
                          int32_t output_length);
void report_encoder_end(VyrGlobal* world, int32_t code, const unsigned char* encoding, int32_t length);
void report_decoder_begin(VyrGlobal* world, const unsigned char* encoding, int32_t length, uint32_t* flags);
void report_decoder_end(VyrGlobal* world, int32_t code, int32_t pdu, void* value);

// The TLV listing: prints BER, CER and DER encodings (and any data laid out as BER
// tag-length-value triples) without knowing their ASN.1 types, in three forms:
//   - hexadecimal: each TLV's identifier, length and contents octets in hexadecimal, indented
//     by nesting;
//   - decomposed: a table with the columns Type, Length and Contents, the contents shown as a
//     value of the universal type;
//   - syntax: one line per TLV with offset, depth, header length, length, constructed or
//     primitive, type name and contents.
// Around the walk it handles what files of call records carry: CDR file and record headers,
// padding between records, several records one after another, and the repair mode of the TLV
// print utility (a long-form length octet 00 written where 81 was meant).
//
// Everything is printed through vyrPrint; failures go through the value API's error exit
// (api_raise_error) with the API codes 1, 17, 32, 35-38, 45-49 and 73.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/core/world.h"

// The input of vyrIaPrintTlv: a buffer of octets, a text of hexadecimal digits, or the handle
// of a marked input file.
struct tlv_input {
    // Octets (binary) or characters (text) to show; for a marked input file the octets or
    // hexadecimal digits to read, 0 = up to the end of the file. On return: the number of
    // octets that were walked.
    int32_t length;
    // The octets, the text, or the marked-object handle of an input file.
    const void* value;
    // For a buffer: where the data starts after `value`; for a file: the position to start at,
    // in octets (binary) or hexadecimal digits (text).
    int32_t offset;
};
static_assert(sizeof(tlv_input) == 24 && offsetof(tlv_input, value) == 8 && offsetof(tlv_input, offset) == 16);

// The TLV flag word: the value API's flag word while a listing runs.
enum : uint32_t {
    TLV_SYNTAX_FORM = 0x1,          // syntax form (wins over 0x2)
    TLV_DECOMPOSED_FORM = 0x2,      // decomposed form
    TLV_HEX_TEXT_INPUT = 0x4,       // the input is text of hexadecimal digits
    TLV_NO_SHORTENING = 0x8,        // contents printed whole
    TLV_NO_HEX_ADDITION = 0x10,     // no hexadecimal after INTEGER and REAL contents
    TLV_NO_TITLES = 0x20,           // no column titles in the decomposed form
    TLV_NO_CDR_DETECTION = 0x40,    // no CDR header detection
    TLV_PAD_BYTES = 0x80,           // skip the world's pad byte; jumping codes leave the call
    TLV_QUIET = 0x100,              // set while nested TLVs are skipped or probed
    TLV_CONTENTS_FALLBACK = 0x200,  // the contents text fell back to hexadecimal (misencoded)
    TLV_REPAIR = 0x800000,          // repair mode of the TLV print utility
};

// The most long-form length repairs of one run of the repair driver.
constexpr uint32_t TLV_MAX_REPAIRS = 1000;

// What vyrIaDetectCdrHeader finds, and the framing it is told about.
struct cdr_header_info {
    int32_t file_length;            // in/out: the length a file header must announce; 0 any (stored back)
    int32_t file_header_length;     // out: 0 when there is no file header
    int32_t record_header_length;   // out: 4 or 5
    uint32_t file_header_field;     // out: octets 18-21 of the file header (not with flag bit 0)
    uint8_t record_header_tail[3];  // out: the first record header's tail (not with flag bit 0)
    uint8_t pad_byte;               // in: the byte that fills blocks after each record
    int32_t block_size;             // in: record header + record + padding; 0 not blocked
    uint32_t flags;                 // bit 0 in: detect only; bit 1 out: a pad run longer than its record
};
static_assert(sizeof(cdr_header_info) == 28 && offsetof(cdr_header_info, record_header_tail) == 16 &&
              offsetof(cdr_header_info, pad_byte) == 19 && offsetof(cdr_header_info, block_size) == 20);

enum : uint32_t { CDR_DETECT_ONLY = 0x1, CDR_LONG_PADDING = 0x2 };

// Prints the listing of the input in the form the flag word selects, with the flag word
// installed as the API flag word for the walk (the previous word is restored). Failures go
// through the API error exit: 17 no data, 32 a marked object that is no file, 45-48 file
// errors, 49 a character that is no hexadecimal digit (the octets before it are still
// printed), 1 no memory. Stores the number of octets walked into input->length.
void vyrIaPrintTlv(VyrGlobal* world, uint32_t flags, tlv_input* input);

// The three forms over octets in memory, with the API flag word as their flag word. In repair
// mode tlv_print_hex may shorten buffer->length to the octets it walked; the repairs change
// the octets in place.
void tlv_print_hex(VyrGlobal* world, VyrBuf* buffer);
void tlv_print_decomposed(VyrGlobal* world, VyrBuf* buffer);
void tlv_print_syntax(VyrGlobal* world, VyrBuf* buffer);

// Loads an encoding from an open file into a new block (freed with vyrFreeMemory) for the TLV
// print utility. Binary input (API flag 0x4 clear): the octets from file position `offset`
// on, at most `count` of them (0: to the end), followed by `data->length` zeroed spare octets
// (the length on entry), which the returned length counts. Text input: `offset` and `count`
// count non-white-space characters (the first `offset` skipped, exactly `count` taken, 0 all)
// and the text is converted as hexadecimal digits. Returns 0, 1 no memory, 46 an empty file or
// a failed seek or read, 47 an offset at or past the end (binary) or not reached (text), 48
// fewer characters than `count`, 49 a character that is no hexadecimal digit (with the octets
// converted before it, or none). Nothing is reported.
int32_t tlv_load_input(VyrGlobal* world, std::FILE* file, uint32_t offset, uint32_t count, VyrBuf* data);

// The listing of vyrIaToText's operation 5: the encoding in `buffer` with the current API flag
// word as its options (the buffer itself is left as it is, apart from repairs).
void tlv_print_listing(VyrGlobal* world, const VyrBuf* buffer);

// True when the data is framed as CDR records (with or without a file header); fills `info`.
bool vyrIaDetectCdrHeader(VyrGlobal* world, const VyrBuf* buffer, cdr_header_info* info);

// The text of a TLV's contents as a value of its universal type ("TRUE", "5 (0x05)",
// "{ 1 2 840 }", a string, a time), decoded with the run-time's BER decoder over the built-in
// table of universal types; the contents octets in hexadecimal for other tags, or when the
// contents cannot be decoded (then API flag 0x200 is set as well). A new block that the caller
// frees with vyrIaFreeText, or null (code 17 for no data, 1 for no memory). `remaining`
// counts the octets from the TLV to the end of the data.
char* tlv_contents_text(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining);

// A copy of a NUL-terminated text in a new block of the world's memory in *out: 0, or 1 when
// no block could be allocated (*out null).
int32_t tlv_copy_text(VyrGlobal* world, char** out, const char* text);

// The unsigned big-endian number of `count` octets (0 for a count below 1; at most 8 count).
uint64_t be_read_uint(const unsigned char* octets, int32_t count);

// The E-XER decoder (X.693 extended XML encoding rules, rule id 8): the entry exer_decode,
// which reads the document with the family's own XML reader (exer_reader.h), finds the PDU by
// its number or by the qualified name of the root element, and hands the root element to the
// per-kind decoders; the frame that every per-kind decoder receives; the content helpers they
// share.
//
// A per-kind decoder is called with the reader on the value's start tag (or empty-element tag,
// `empty`); it reads the element's content and leaves the reader on the element's end tag
// (an empty-element tag stays current). It writes the value at `place` and fails only through
// exer_error, which never returns.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/codecs/xer/exer_reader.h"
#include "runtime/core/control_table.h"
#include "runtime/core/exer_instructions.h"

struct VyrGlobal;
struct VyrBuf;

// The run-time message rows of the decoder beside the reader's.
enum : int32_t {
    EXER_ROW_NOT_IMPLEMENTED = 2,
    EXER_ROW_PDU_NOT_IN_RANGE = 3,
    EXER_ROW_TABLE_VERSION = 5,
    EXER_ROW_START_TAG = 154,
    EXER_ROW_PDU_NAME_MISMATCH = 156,
    EXER_ROW_PDU_UNKNOWN = 157,
    EXER_ROW_END_TAG_NAME = 158,
    EXER_ROW_END_TAG = 159,
    EXER_ROW_VALUE_EXPECTED = 160,
    EXER_ROW_BOOLEAN = 214,
    EXER_ROW_PLUS_SIGN = 216,
    EXER_ROW_MINUS_ZERO = 217,
    EXER_ROW_LEADING_ZEROS = 218,
    EXER_ROW_ILLEGAL_IN_ENCODING = 248,
};

struct exer_frame {
    exer_frame* parent = nullptr;
    VyrGlobal* world = nullptr;
    exer_reader* reader = nullptr;
    const ct_type_entry* type = nullptr;
    const exer_enc_record* record = nullptr;
    const exer_instruction_record* set = nullptr;
    unsigned char* place = nullptr; // where the value goes (a pointer slot for pointer-held types)
    bool empty = false;             // the element is an empty-element tag
    const char* type_name = nullptr; // the type's name in messages
};

using exer_dec_fn = void (*)(exer_frame*);

// The decoder of a type kind (the unsupported decoder for kinds without one).
exer_dec_fn exer_dec_for_kind(uint32_t kind);
void exer_dec_unsupported(exer_frame* frame);
void exer_dec_null(exer_frame* frame);
void exer_dec_boolean(exer_frame* frame);
void exer_dec_integer(exer_frame* frame);
void exer_dec_enumerated(exer_frame* frame);
// Strings, octets and bits (exer_dec_strings.cpp, exer_dec_octets.cpp).
void exer_dec_char_string(exer_frame* frame);
void exer_dec_wide_string(exer_frame* frame);
void exer_dec_octet_string(exer_frame* frame);
void exer_dec_bit_string(exer_frame* frame);
// REAL, time records and huge INTEGER (exer_dec_real_time.cpp); object identifiers
// (exer_dec_oid_open.cpp).
void exer_dec_real(exer_frame* frame);
void exer_dec_time_record(exer_frame* frame);
void exer_dec_huge_integer(exer_frame* frame);
void exer_dec_oid(exer_frame* frame);
void exer_dec_encoded_oid(exer_frame* frame);
void exer_dec_any(exer_frame* frame);
void exer_dec_contents(exer_frame* frame);

// Decodes the value the frame describes through its kind's decoder.
void exer_decode_value(exer_frame* frame);

// The element's character content up to the next tag, which becomes the current token; an
// empty-element tag has none. A child element raises row 160 (a value of the type expected).
std::string exer_read_text(exer_frame* frame);
// Skips whitespace content from the current token on; the reader stands on the next token that
// is no whitespace.
void exer_skip_content_space(exer_frame* frame);
// The reader must stand on the end tag that closes the frame's element.
void exer_expect_end(exer_frame* frame);
// The address of the value's storage, allocating the block of a pointer-held type.
unsigned char* exer_value_place(exer_frame* frame);

int32_t exer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);

// The E-XER record of a type (an empty record for a type without one).
const exer_enc_record* exer_dec_record_of(VyrGlobal* world, const ct_type_entry* type);

// The forms behind the display texts (display_text.cpp dispatches to them by type kind): the
// state of one display call, bits, character strings with and without non-printable
// characters, decimal REAL texts and the CSV-mode forms of BOOLEAN, GeneralizedTime and
// OCTET STRING values. Each form appends to a text_block and returns an API code (0 success).
#pragma once

#include <cstdint>

#include "runtime/csv/csv_options.h"
#include "runtime/notation/display_text.h"

// What one display call reads besides the value.
struct display_state {
    VyrGlobal* world;
    const control_table* table;
    bool csv;               // CSV mode (bit 0 of the second API flag word)
    csv_options options;    // the CSV options in force (defaults without a CSV context)
};

// How the characters of a string value are read.
enum class char_reading {
    octets,     // one octet per character (8-bit strings)
    utf8,       // UTF-8 sequences (UTF8String, OID-IRI, RELATIVE-OID-IRI kept as octets)
    units16,    // 16-bit units in machine order (kind 53)
    units32,    // 32-bit units in machine order (kind 54)
};

// Appends "0"/"1" for the first `bits` bits of `octets`, most significant bit of octet 0 first.
void bits_to_text(text_block* text, const unsigned char* octets, uint64_t bits);

// The text of an 8-bit character string of `length` octets (kinds 22 to 25): the list form of
// char_string_list_text for the types whose `datum` is IA5String, TeletexString,
// VideotexString, GeneralString, GraphicString, UTF8String, OID-IRI or RELATIVE-OID-IRI;
// otherwise the characters up to the first NUL in double quotes, double quotes doubled.
int32_t char_string_text(const display_state& state, const ct_type_entry* type, const unsigned char* data,
                         uint64_t length, text_block* text);
// True when the `datum` (universal tag number) of an 8-bit string type asks for the list form.
bool char_list_datum(uint32_t datum, bool with_iri);
// The text of a string that may hold non-printable characters: quoted when all characters are
// printable; otherwise (ordinary mode) a list of quoted runs, {c,r} tuples (8-bit octets) or
// {g,p,r,c} quadruples, in braces unless it is one lone non-printable character; in CSV mode
// the quoted text with "\x" escapes. `length` counts octets for UTF-8 and units otherwise.
int32_t char_string_list_text(const display_state& state, char_reading reading, const unsigned char* data,
                              uint64_t length, text_block* text);
// The reading of the characters of an 8-bit string type: UTF-8 for UTF8String, OID-IRI and
// RELATIVE-OID-IRI, octets otherwise.
char_reading octet_string_reading(const ct_type_entry* type);

// The text of a decimal REAL kept as text (kinds 59 and 60 with selector 1): 0, 6 (a text that
// is no decimal REAL, or one in braces) or 71 (a text of 112 characters or more).
int32_t real_decimal_text(VyrGlobal* world, const char* real, text_block* text);

// CSV forms.
void csv_boolean_text(const display_state& state, bool value, text_block* text);
bool csv_enum_as_number(const display_state& state);
// The CSV time stamp of a GeneralizedTime record; false (nothing appended) when `time_form` is 0.
bool csv_time_stamp_text(const display_state& state, const VyrTimeRecord* record, text_block* text);
// The CSV text of `count` octets (count above 0) of an OCTET STRING type: its own print-as
// format, else `octet_string_form`; the hexadecimal text when neither gives another form.
int32_t csv_octet_print_text(const display_state& state, const ct_type_entry* type, const unsigned char* octets,
                             uint64_t count, text_block* text);
// The time-stamp style bits (0x2000, 0x4000 or 0) of the extended option word for a CSV form.
uint32_t set_octet_time_stamp_format(uint32_t form);

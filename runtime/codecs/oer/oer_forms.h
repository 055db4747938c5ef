// The octet forms of the Octet Encoding Rules (ITU-T X.696) that need neither a value nor a
// call: tags, ENUMERATED values, the readers of length determinants and tags over any source
// of octets, the contents of binary REAL values, the texts of UTCTime and GeneralizedTime
// records and the subidentifiers of OBJECT IDENTIFIER and RELATIVE-OID contents. The
// per-kind encoders and decoders of the OER family build on them; each function answers a
// row of the run-time message table (0 for none) and leaves raising it to its caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/value_layout.h"

// Message rows that these forms answer.
enum : int32_t {
    OER_MSG_TIME_NOT_UTC = 8,           // canonical time without "Z"
    OER_MSG_TIME_DIGITS = 72,           // a time field does not fit its digits
    OER_MSG_MONTH = 73,                 // 73-78: month, day, hour, minute, second, millisecond
    OER_MSG_TAG_NEEDLESSLY_LONG = 91,
    OER_MSG_TAG_TOO_LONG = 92,
    OER_MSG_EXPONENT_NEEDLESSLY_LONG = 93,
    OER_MSG_EXPONENT_TOO_LONG = 94,
    OER_MSG_NEEDLESSLY_LONG = 95,       // a length or number not in its shortest form
    OER_MSG_SUBID_TOO_LONG = 97,
    OER_MSG_MISENCODED = 106,
    OER_MSG_REAL_ZERO_WITH_CONTENTS = 112,
    OER_MSG_REAL_TOO_LARGE = 128,
    OER_MSG_BAD_OID = 180,
};

// ---- Tags -----------------------------------------------------------------------------------

// The largest tag: the first octet and two octets of the number.
constexpr uint32_t OER_TAG_MAX = 3;
// Writes the tag of a control-table tag word (class in bits 15-14, number in bits 13-0) at
// `out`: the class in bits 8-7 and the number in the six low bits up to 62, else 63 there
// and the number in base 128 in one or two further octets. Returns the octet count.
uint32_t oer_tag_form(uint16_t tag_word, unsigned char* out);

// Reads a tag through `next` (a callable that answers the next octet). Without `relaxed` a
// number below 63 in the long form and a first number octet 0x80 answer row 91; with it the
// number is taken as it is and one 0x80 octet is skipped. A number that needs a third octet
// answers row 92. On success *tag receives the tag word and *raw the octets read (the first
// in the highest place; a skipped 0x80 is not among them).
template <class Next>
int32_t oer_read_tag(Next&& next, bool relaxed, uint16_t* tag, uint32_t* raw) {
    uint32_t b = next();
    uint32_t octets = b;
    uint16_t tag_class = uint16_t((b >> 6) << 14);
    uint32_t number = b & 0x3F;
    if (number == 63) {
        uint32_t c = next();
        if (c < 63 || c == 0x80) {
            if (!relaxed)
                return OER_MSG_TAG_NEEDLESSLY_LONG;
            if (c == 0x80)
                c = next();
        }
        octets = (octets << 8) | c;
        if (c < 0x80) {
            number = c;
        } else {
            uint32_t d = next();
            if (d & 0x80)
                return OER_MSG_TAG_TOO_LONG;
            octets = (octets << 8) | d;
            number = ((c & 0x7F) << 7) | d;
        }
    }
    *tag = uint16_t(tag_class | number);
    *raw = octets;
    return 0;
}

// ---- Length determinants --------------------------------------------------------------------

// Reads a length determinant through `next`. The octet 0x80 answers row 106; under the
// canonical rules a long form whose first one or two octets give a value below 128 answers
// row 95. Leading zero octets are accepted otherwise, but from the octet where the value
// reaches 128 on at most four octets may follow in all (a length beyond 32 bits answers row
// 106). On success *length receives the length.
template <class Next>
int32_t oer_read_length(Next&& next, bool canonical, uint32_t* length) {
    uint32_t b = next();
    if (b < 0x80) {
        *length = b;
        return 0;
    }
    uint32_t n = b & 0x7F;
    if (n == 0)
        return OER_MSG_MISENCODED;
    uint64_t v = next();
    if (n == 1) {
        if (canonical && v < 0x80)
            return OER_MSG_NEEDLESSLY_LONG;
        *length = uint32_t(v);
        return 0;
    }
    v = (v << 8) | next();
    uint32_t unread = n - 2;
    if (canonical && v < 0x80)
        return OER_MSG_NEEDLESSLY_LONG;
    while (v < 0x80 && unread > 0) {
        v = (v << 8) | next();
        --unread;
    }
    if (unread > 2)
        return OER_MSG_MISENCODED;
    while (unread > 0) {
        v = (v << 8) | next();
        --unread;
    }
    *length = uint32_t(v);
    return 0;
}

// ---- ENUMERATED -------------------------------------------------------------------------------

// The largest ENUMERATED encoding: the length octet, a zero octet and eight value octets.
constexpr uint32_t OER_ENUMERATED_MAX = 10;
// Writes an ENUMERATED value: 0-127 as one octet; otherwise 0x80 | n and the n octets of the
// value. A signed value (`is_unsigned` false) is taken as 32 bits and written in its shortest
// two's-complement form; an unsigned one in its shortest unsigned form, after a zero octet
// when the first octet has its top bit set. Returns the octet count.
uint32_t oer_enumerated_form(int64_t value, bool is_unsigned, unsigned char* out);

// ---- REAL -------------------------------------------------------------------------------------

// A binary REAL read from its contents octets.
struct oer_real_binary {
    bool negative;
    int64_t exponent;
    const unsigned char* mantissa;      // the mantissa octets inside the contents
    uint32_t mantissa_count;
    uint32_t exponent_octets;
    double value;
};
// Reads the binary form (X.690 8.5.7) whose first contents octet is `first` and whose other
// `count` contents octets are at `rest`: base 2 and no scale factor (else row 106), an
// exponent of 1-4 octets (a length octet of 0 or an exponent that leaves no room answers 106,
// one above 4 answers 94); unless `relaxed` a needlessly long exponent answers 93 and a
// mantissa with a leading zero octet or an even last octet 106. An exponent above 1024
// answers 128, a value that comes out as zero 112.
int32_t oer_read_real_binary(unsigned char first, const unsigned char* rest, uint32_t count, bool relaxed,
                             oer_real_binary* out);

// Checks decimal REAL characters (ISO 6093, "." or "," as the decimal mark) and gives their
// value in the "C" locale: the text is parsed, written back in the canonical form and read as
// a double, so that "1,5E0" is 1.5. Answers 107 (no mantissa digits), 108 (no exponent
// digits), 94 (exponent beyond 32 bits) or 83 (anything else wrong).
int32_t oer_decimal_real_value(const char* text, double* value);

// ---- UTCTime and GeneralizedTime ------------------------------------------------------------

// Room for the longest text of a time record: "YYYYMMDDhhmmss.fff+hhmm" and a NUL.
constexpr uint32_t OER_TIME_TEXT_MAX = 32;
// Checks the fields of a time record before it is written: month 1-12 (row 73), day 1-31
// (74), hour 0-23 (75), minute 0-59 (76), second 0-59 (77), millisecond 0-999 for
// GeneralizedTime and 0 for UTCTime (78), in that order. *value receives the failing field.
int32_t oer_time_record_check(const VyrTimeRecord& record, bool generalized, int64_t* value);
// Writes the text of a time record: UTCTime the year modulo 100 in two digits, GeneralizedTime
// the year in four and a fraction of milliseconds without trailing zeros; then the zone ("Z"
// with the UTC flag, else "+hhmm"/"-hhmm" for a non-zero difference; nothing for a
// GeneralizedTime in local time, "Z" for a UTCTime without difference). The basic rules leave
// out the zero seconds (and minutes) that no fraction follows where the record's form says the
// text it was read from had none; `canonical` keeps them and answers row 8 for a record that is
// neither UTC nor without difference. A field that does not fit its digits
// answers row 72. *length receives the text's length.
int32_t oer_time_text(const VyrTimeRecord& record, bool generalized, bool canonical, char* out, uint32_t* length);
// Reads a UTCTime (`generalized` false) or GeneralizedTime text into a cleared record: the
// year, then two-digit fields month to second (at least up to the minute for UTCTime, up to
// the day for GeneralizedTime), a fraction of the last field in milliseconds (GeneralizedTime,
// after "." or ","), and the zone ("Z"/"z", "+hh[mm]", "-hh[mm]", or nothing for a
// GeneralizedTime in local time); the form notes the elements the text left out. Returns 0,
// or 1 when the text is malformed.
int32_t oer_parse_time_text(const char* text, VyrTimeRecord* record, bool generalized);
// The checks of a decoded time record: month, day, hour, minute and second as in
// oer_time_record_check (rows 73-77); the millisecond is not checked.
int32_t oer_time_fields_range(const VyrTimeRecord& record, int64_t* value);

// ---- OBJECT IDENTIFIER and RELATIVE-OID -----------------------------------------------------

// The arcs of `count` (at least 1) contents octets of an OBJECT IDENTIFIER: 2 plus the
// subidentifiers that end before the last octet.
uint32_t oid_arc_count(const unsigned char* contents, uint32_t count);
// Reads one subidentifier at *cursor, at most *left octets, and advances both. A subidentifier
// that the contents end inside answers row 106, one above 32 bits row 97 (*value then holds
// its low 32 bits).
int32_t oid_get_subid(const unsigned char** cursor, uint32_t* left, uint32_t* value);
// The largest subidentifier of 32 bits: five octets.
constexpr uint32_t OID_SUBID_MAX = 5;
// Writes `value` in base 128, the top bit set on every octet but the last; returns the count.
uint32_t oid_subid_form(uint32_t value, unsigned char* out);
// Checks arc `index` (0-2) of an OBJECT IDENTIFIER: the first arc at most 2, the second below
// 40 under a first arc 0 or 1, the third 1-26 under the arcs 0.0. `state` keeps the first
// arcs between the calls (start it at 0). Answers row 180 when the arc is bad.
int32_t oid_first_arcs_check(uint32_t index, uint64_t arc, uint64_t* state);

// ---- UTF-8 -------------------------------------------------------------------------------------

// The octets of the UTF-8 form of a character (1-6), or 0 for one that has none: the
// surrogates 0xD800-0xDFFF, 0xFFFE, 0xFFFF and values above 0x7FFFFFFF.
uint32_t oer_utf8_length(uint32_t code);

// ---- BIT STRING -------------------------------------------------------------------------------

// The bits up to and including the last 1 bit among the first `count` bits at `bits` (first
// bit the top bit of the first octet); 0 when none is set.
uint64_t bit_string_trimmed_length(const unsigned char* bits, uint64_t count);

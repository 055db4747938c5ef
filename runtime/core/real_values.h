// REAL values: the three C representations (binary float or double, kind 7; decimal text,
// kind 59; the MixedReal record of a selector and a double or text, kind 60), the four special
// values and how each representation carries them, the split of a double into an odd integer
// mantissa and a power of two, the store of a decoded double into a field of its own width,
// and the REAL comparison and bound check that the constraint checker and the value
// comparison use. The codecs are in real_ber.cpp and real_per.cpp, decimal texts in
// real_decimal.cpp, printed and traced forms in real_text.cpp.
//
// A binary field holds the special values as IEEE 754 does: PLUS-INFINITY and MINUS-INFINITY
// are the infinities of the field's width, so that the largest finite values stay ordinary
// numbers that every rule writes and reads back as themselves; NOT-A-NUMBER is the quiet NaN
// with the sign bit set and minus zero the negative zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// Special-value codes; 64-67 are also the X.690 contents octets of the special values.
enum : int32_t {
    REAL_ORDINARY = -1,             // a finite nonzero value
    REAL_ZERO = 0,
    REAL_PLUS_INFINITY = 64,
    REAL_MINUS_INFINITY = 65,
    REAL_NOT_A_NUMBER = 66,
    REAL_MINUS_ZERO = 67,
};

// Message rows of the REAL code.
enum : int32_t {
    MSG_REAL_NOT_LINKED = 61,
    MSG_NULL_IN_INPUT = 71,
    MSG_INVALID_DECIMAL_REAL = 83,
    MSG_INVALID_MIXED_REAL = 84,
    MSG_EXPONENT_NEEDLESSLY_LONG = 93,
    MSG_EXPONENT_TOO_LONG = 94,
    MSG_EXPECTED_MANTISSA_DIGITS = 107,
    MSG_EXPECTED_EXPONENT_DIGITS = 108,
    MSG_INVALID_NR1 = 109,          // 110 NR2, 111 NR3
    MSG_REAL_ZERO_WITH_CONTENTS = 112,
    MSG_RESERVED_REAL_ENCODING = 113,
    MSG_PRIMITIVE_INDEFINITE_LENGTH = 119,
    MSG_EXPECTED_PRIMITIVE = 121,
    MSG_REAL_TOO_LARGE = 128,
};

// `behaviourFlags` bits of the REAL code.
constexpr uint32_t BF_BRACED_DISPLAY = 0x100;       // display texts as {mantissa, base 10, exponent}
constexpr uint32_t BF_KEEP_DECIMAL_TEXT = 0x400;    // decimal texts are sent as they stand

// The stored words of the special values (kinds 59 and 60) and the words shown to people.
extern const char REAL_WORD_PLUS_INFINITY[];      // "PLUS_INFINITY"
extern const char REAL_WORD_MINUS_INFINITY[];     // "MINUS_INFINITY"
extern const char REAL_WORD_NOT_A_NUMBER[];       // "NOT_A_NUMBER"

// The value of a float (size 4) or a double (any other size) at `address`, as a double.
double real_read_binary(const void* address, uint32_t size);

// The classification of a float (size 4) or double (any other size) at `address`: 66 for a
// NaN, 67 for minus zero, 0 for zero, 64 for the positive infinity (PLUS-INFINITY), 65 for the
// negative one, -1 for any finite nonzero value, the largest finite ones included.
int32_t real_special_kind(const void* address, uint32_t size);
bool real_is_special(const void* address, uint32_t size, int32_t code);
// Writes the bit pattern of special value `code` (64-67) into a double (size 8 or more) or a
// float; false, with nothing written, for any other code.
bool real_set_special(void* address, uint32_t size, int32_t code);
// Stores the IEEE infinity of a double (size 8) or a float (size 4), negative when
// `negative`: PLUS-INFINITY and MINUS-INFINITY. Other sizes store nothing.
void real_set_extreme(void* address, uint32_t size, bool negative);
// The word of a code: for 64-66 the stored (underscore) or the shown (hyphen) form, "-0" for
// 67, "0" for 0; null for any other code.
const char* real_special_name(int32_t code, bool underscore);
const char* real_value_special_name(const void* address, uint32_t size, bool underscore);
// The special code of a stored or shown word (the whole text), or -1.
int32_t real_word_code(const char* text);
// True when the finite number `v` can be held in a float (size 4) or a double (any other size)
// as a finite number: for a float, when it does not round beyond the largest float. False for
// an infinity and for a number that would become one; where such a number enters (value
// notation, CSV, decoders) it is refused, never stored as an infinity.
bool real_finite_storable(double v, uint32_t size);

// Splits |v| (finite, nonzero) into an odd integer N of `*count` big-endian octets (1-8) and
// an exponent E with |v| = N x 2^E: the X.690 canonical binary form.
void real_split_binary(double v, int32_t* exponent, uint32_t* count, unsigned char octets[8]);
// The number of two's-complement octets of an exponent (1-4).
uint32_t real_exponent_octet_count(int32_t exponent);

// N x 2^exponent for the unsigned big-endian mantissa N of `count` octets.
double real_mantissa_value(const unsigned char* octets, uint32_t count, int64_t exponent);
// The contents octets of the binary value at `field` (a float for size 4, else a double) in the
// canonical form, into `contents` (16 octets): one octet for a special value, none for zero.
// Writes the trace text. Returns the octet count.
uint32_t real_binary_encoding(VyrGlobal* world, const void* field, uint32_t size, unsigned char* contents);
// The canonical binary contents of a finite nonzero double: at most 14 octets into `out`.
uint32_t real_binary_contents(double v, unsigned char* out, int32_t* exponent, uint32_t* mantissa_count);

// Stores a decoded double into a field of `size` octets: a 4-byte field takes the value
// rounded to a float (an infinity stays one), and raises row 128 when a finite value rounds
// beyond the largest float; 8 bytes take it
// as it is; another size raises row 101.
void real_store_local(VyrGlobal* world, void* field, uint32_t size, double v);

// The width (4 or 8) of the binary REAL of a type entry: its `aux_word` when that is 4 or 8,
// else 4 for a `c_size` below 5 and 8 otherwise.
uint32_t real_binary_width(const ct_type_entry* type);

// The REAL bound check of the constraint checker: compares the value at `value` (kind 7: a
// float or double; kind 59: the text itself; kind 60: a MixedReal record) with one bound
// (flags bit 0 clear) or a range (bit 0 set) at `bound` (kind 59: text pointers, the upper one
// at the bound type's `aux_word`). Returns 0 when the value matches or
// lies in the range, 1 when not, 4 when a text cannot be read. Bit 1 of the flags records the
// tested value for the caller's diagnostic (memoryErrorCode, errorValuePointer).
int32_t real_bound_check(VyrGlobal* world, const void* value, const void* bound, const ct_type_entry* value_type,
                         const ct_type_entry* bound_type, uint32_t flags);

// Reads a text as a number (C locale), or one of the three stored words; false when it is
// neither (also for hexadecimal forms and for characters after the number other than spaces).
bool real_text_to_double(VyrGlobal* world, const char* text, double* out);

// -1, 0 or 1: NaN above every number and equal to NaN; minus zero below plus zero.
int32_t real_compare_double(double a, double b);
int32_t real_compare_float(float a, float b);

// True while the call in progress writes trace lines (and the tracer does not suppress them).
bool real_tracing(const VyrGlobal* world);
// Puts a text into the trace record's value text (in double quotes with `quoted`), cut to the
// room the text area has.
void real_trace_text(VyrGlobal* world, const char* text, bool quoted);
void real_trace_text_n(VyrGlobal* world, const char* text, size_t length, bool quoted);

// A new text of the decoded value (memory manager's value allocation) holding `length`
// characters of `text` and a NUL.
char* real_alloc_text(VyrGlobal* world, const char* text, size_t length);

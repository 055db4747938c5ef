// The PER codec's bit layer, length determinants, whole numbers and PER-visible constraints
// (ALIGNED and UNALIGNED variants). Every PER type codec writes and reads its fields through
// these operations only:
//   - per_bits.cpp: the bit writer (per_put_bits) that appends fields to the encoder's output
//     block by block, the readers that take bits, octets and fields from the decoder's input
//     (reading a fragmented content as if it were contiguous), and a few operations on bit
//     strings in memory;
//   - per_numbers.cpp: length determinants (with fragmentation), constrained, normally small,
//     semi-constrained and unconstrained whole numbers, fragmented octet contents;
//   - per_visible.cpp: the summary bounds of a PER-visible range and the root test of an
//     extensible constraint.
//
// The state lives in the world: the reader and the writer go through the codecs' bit windows
// (runtime/codecs/common/bit_window.h) over `world->codecs.input` and `world->codecs.output`,
// `world->codecs.per` (VyrPerCodecFields, world.h) holds PER's own words and `internalFlags`
// the variant and reader switches below. A PER
// field is written and read most significant bit first; bit position p (0-7) counts the bits
// already used in the current octet from its top bit.
//
// Errors leave through raise_error (a VyrError exception) with a row of the run-time message
// table; the memory manager raises the end of input and a full caller's buffer the same way.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/codecs/common/bit_window.h"
#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

struct VyrPositionRecord;

// --- Switches of the running call ---

// `internalFlags` bits of a PER call (IF_RELAXED, 0x400, is the relaxed decoding switch and
// IF_TRACING, 0x8, the trace switch of every codec).
enum : uint32_t {
    IF_PER_ALIGNED = 0x80,          // the call uses the ALIGNED variant (rules id 1)
    IF_PER_FRAG_READING = 0x10000,  // a fragmented content is open: the readers go through fragStack
    // An encode that pushes no error-context frames and names no components: the entry sets it
    // for a first attempt that nothing can observe but its output, and encodes again with
    // frames (the same message and path) when that attempt raises.
    IF_PER_ENC_NO_FRAMES = 0x400000,
    // A decode that pushes no error-context frames and names no components on its lean road:
    // the entry sets it for a first attempt that nothing can observe but its value, and decodes
    // again with frames (the same message and path) when that attempt fails.
    IF_PER_DEC_NO_FRAMES = 0x800000,
};
// `VyrPerCodecFields::stateBits`.
enum : uint32_t {
    // set by per_dec_length, cleared by per_dec_align: a padding error met by the next
    // alignment names the length encoding
    PER_STATE_AFTER_LENGTH = 0x1000,
};

// The PER fields of a world.
inline VyrPerCodecFields& per_state(VyrGlobal* world) { return world->codecs.per; }
// The decoder's input window and the encoder's output window: the block, the octet index in
// it (`pos`), its length in octets and the bits used of the current octet (`bitPos`). The
// encoder writes into a block of known size that is not the memory manager's (a wrapped
// content gathered before it is written in fragments) as a bounded window: running past its
// end is refused rather than handed to the memory manager.
inline VyrCodecWindow& per_input(VyrGlobal* world) { return world->codecs.input; }
inline const VyrCodecWindow& per_input(const VyrGlobal* world) { return world->codecs.input; }
inline VyrCodecWindow& per_output(VyrGlobal* world) { return world->codecs.output; }
inline const VyrCodecWindow& per_output(const VyrGlobal* world) { return world->codecs.output; }
inline bool per_is_aligned(const VyrGlobal* world) { return (world->internalFlags & IF_PER_ALIGNED) != 0; }

// --- Fragmented contents (decoder) ---

// A content whose length a length determinant gave and that further fragments may continue
// (an open type, an unknown extension addition, the container of a contents constraint). The
// codec that meets one reads its first length determinant, fills a record on its own stack
// and pushes it with per_frag_push; while it is open the readers below take their bits from
// the fragments as if they were contiguous, consuming the fragment headers on the way. The
// codec pops it with per_frag_pop when the content is finished.
struct frag_reader {
    frag_reader* outer;             // the record that was on top before this one, or null
    frag_reader* inner;             // the record opened inside this one while it is open
    uint8_t lastFragment;           // the determinant of the current fragment said none follows
    int32_t bitsLeft;               // bits of the current fragment not yet taken
    uint32_t units;                 // octets of the latest fragment header (strict checks)
    VyrPositionRecord* position;    // position item of the content (positions recorded)
};

// Fills `reader` from the first length determinant of a content (`count` octets, `kind` as
// per_dec_length stores it) and pushes it. Sets IF_PER_FRAG_READING. The current position
// record (the content's, when positions are recorded) receives the later fragment headers.
void per_frag_push(VyrGlobal* world, frag_reader* reader, uint32_t count, uint16_t kind);
// Pops the innermost record: fragStack goes back to its outer record (whose inner link is
// cleared), or, when there is none, IF_PER_FRAG_READING is cleared.
void per_frag_pop(VyrGlobal* world);

// --- Writer (encoder) ---

// Puts the top n (1-8) bits of `field`, whose lower bits are zero, into the output window at
// its position; the octet after the current one must lie in the block and the window must be
// writing. The window's words are read once and moved on before the octets are stored (a
// store through an octet pointer could otherwise alias them and have them read again); the
// octet after the current one is written only when the field runs into it.
inline void per_put_clean_bits(VyrCodecWindow& w, uint8_t field, uint32_t n) {
    const uint32_t p = w.bitPos;
    const uint32_t pos = w.pos;
    unsigned char* o = w.block + pos;
    const uint32_t total = p + n;
    w.pos = pos + (total >> 3);
    w.bitPos = total & 7;
    o[0] = uint8_t((o[0] & ~(0xFFu >> p)) | (field >> p));
    if (total > 8)
        o[1] = uint8_t(field << (8 - p));
}

// per_put_bits's general path (an alignment to make, counting, a field of more than 16 bits,
// the end of a block, a bounded output).
void per_put_bits_general(VyrGlobal* world, const unsigned char* data, uint64_t nbits, int align);
// Appends the first `nbits` bits of `data` (most significant bit of data[0] first). With
// `align` 1 in the ALIGNED variant the position first moves to the next octet boundary (the
// rest of the partial octet stays zero). nbits 0 does nothing, not even the alignment. The
// unused bits of a partial current octet are always zero. Under DETERMINE_ENC_LENGTH only
// the output window's count and bit position move. A full block is handed to the memory manager, which
// may raise "Output buffer too small".
// Inline: the encoders' most frequent call, a field of one to sixteen bits whose octets (after
// the alignment) lie in the current block, costs no call.
inline void per_put_bits(VyrGlobal* world, const unsigned char* data, uint64_t nbits, int align) {
    if (nbits == 0)
        return;
    VyrCodecWindow& w = world->codecs.output;
    if (nbits - 1 < 16 && w.mode != WINDOW_COUNT && w.block) {
        // The alignment, when one is to be made, passes the rest of the partial octet (its
        // unused bits are already zero).
        const uint32_t step = align && w.bitPos && (world->internalFlags & IF_PER_ALIGNED) ? 1 : 0;
        if (w.pos + step + 2 >= w.length) {
            per_put_bits_general(world, data, nbits, align);
            return;
        }
        if (step) {
            w.pos += 1;
            w.bitPos = 0;
        }
        const uint32_t n = uint32_t(nbits);
        if (n <= 8) {
            per_put_clean_bits(w, uint8_t(data[0] & (0xFF00u >> n)), n);
            return;
        }
        const uint8_t second = uint8_t(data[1] & (0xFF00u >> (n - 8)));
        per_put_clean_bits(w, data[0], 8);
        per_put_clean_bits(w, second, n - 8);
        return;
    }
    per_put_bits_general(world, data, nbits, align);
}
// per_put_low_bits's general path (counting, the end of a block, a bounded output).
void per_put_low_bits_general(VyrGlobal* world, uint32_t v, uint32_t n);
// Appends the low n bits (1-8) of v, never aligned. Inline: bits whose octets lie in the
// current block are put here (as bit_output::put_low does) without a window object.
inline void per_put_low_bits(VyrGlobal* world, uint32_t v, uint32_t n) {
    VyrCodecWindow& w = world->codecs.output;
    if (w.mode != WINDOW_COUNT && w.block && w.pos + 1 < w.length) {
        per_put_clean_bits(w, uint8_t(v << (8 - n)), n);
        return;
    }
    per_put_low_bits_general(world, v, n);
}

// per_put_top_bits's general path (counting, near the end of a block, a caller's buffer).
void per_put_top_bits_general(VyrGlobal* world, uint64_t bits, uint32_t n);
// Appends the top n (0-57) bits of `bits`, whose lower bits are zero, never aligned. Inline:
// with eight octets of room in a block of the memory manager the current octet's used bits and
// the field are stored as one eight-octet word (the octets past the field's end receive zeros,
// which later fields overwrite; a caller's buffer, which keeps what lies past the encoding,
// goes the general way).
inline void per_put_top_bits(VyrGlobal* world, uint64_t bits, uint32_t n) {
    VyrCodecWindow& w = world->codecs.output;
    if (w.mode != WINDOW_COUNT && w.block && uint64_t(w.pos) + 8 <= w.length &&
        !(world->encodingFlags & BUFFER_PROVIDED)) {
        const uint32_t p = w.bitPos;
        unsigned char* o = w.block + w.pos;
        uint64_t word = (uint64_t(o[0] & ~(0xFFu >> p) & 0xFFu) << 56) | (bits >> p);
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
            word = __builtin_bswap64(word);
        const uint32_t total = p + n;
        w.pos += total >> 3;
        w.bitPos = total & 7;
        std::memcpy(o, &word, 8);
        return;
    }
    per_put_top_bits_general(world, bits, n);
}

// --- Readers (decoder) ---
// `align` nonzero asks for per_dec_align before the read (which acts only in the ALIGNED
// variant, off an octet boundary).

// Moves to the next octet boundary; under STRICT_ENCODING_DECODING_RULES the skipped bits must
// be zero ("0263E: The padding bits [after the length encoding] are not zero").
void per_dec_align(VyrGlobal* world, int align);
// The short read under per_dec_bit and per_dec_field_number: a field of nbits bits (1-56) as
// a number when it lies in the current input block outside fragmented contents; false
// (nothing taken) when the general readers must take it.
inline __attribute__((always_inline)) bool per_dec_short_field(VyrGlobal* world, uint64_t nbits, uint64_t* value) {
    if ((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack)
        return false;
    return bit_input(world).take_field(nbits, value);
}
// per_dec_short_field for a field whose number must lie below `limit`: false, with nothing
// taken, also when the number is not below it. A structure's extension bit read together with
// what follows it as one field this way: a number below the limit has the bit 0.
inline __attribute__((always_inline)) bool per_dec_short_field_below(VyrGlobal* world, uint64_t nbits,
                                                                     uint64_t limit, uint64_t* value) {
    if ((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack)
        return false;
    return bit_input(world).take_field_below(nbits, limit, value);
}
// per_dec_bit's general path (an alignment to make, a fragmented content, the end of a block).
int per_dec_bit_general(VyrGlobal* world, int align);
// One bit, 0 or 1. Inline: a bit that needs no alignment and lies in the current block is read
// here, after what per_dec_align does without an alignment to make.
inline __attribute__((always_inline)) int per_dec_bit(VyrGlobal* world, int align) {
    if (!align || !per_is_aligned(world) || per_input(world).bitPos == 0) {
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        uint64_t bit = 0;
        if (per_dec_short_field(world, 1, &bit))
            return int(bit);
    }
    return per_dec_bit_general(world, align);
}
// The next n bits (0-8) right-aligned in an octet; never aligns.
uint8_t per_dec_bits(VyrGlobal* world, uint32_t n);
// The next 8 bits.
uint8_t per_dec_octet(VyrGlobal* world, int align);
// The next 8n bits into out[0..n-1]; n 0 reads nothing and does not align.
void per_dec_octets(VyrGlobal* world, unsigned char* out, uint64_t n, int align);
// An nbits-bit field as a big-endian number: the first nbits mod 8 bits right-aligned in
// out[0], then nbits / 8 whole octets. `out` holds (nbits + 7) / 8 octets.
void per_dec_bit_field(VyrGlobal* world, unsigned char* out, uint64_t nbits, int align);
// per_dec_field_number's general path: the field's bits through the general reader.
uint64_t per_dec_field_number_general(VyrGlobal* world, uint32_t nbits);
// The same field of 1-64 bits as a number (never aligned). Inline: a field in the current
// block is read here, after what per_dec_align does without an alignment to make.
inline uint64_t per_dec_field_number(VyrGlobal* world, uint32_t nbits) {
    per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
    uint64_t bits = 0;
    if (per_dec_short_field(world, nbits, &bits))
        return bits;
    return per_dec_field_number_general(world, nbits);
}
// Move the position forward by nbits bits or n octets without storing anything.
void per_dec_skip_bits(VyrGlobal* world, uint64_t nbits);
void per_dec_skip_octets(VyrGlobal* world, uint64_t n);
// One subidentifier of an OBJECT IDENTIFIER or RELATIVE-OID contents of `max_octets` octets
// left. arc_index 0: the first subidentifier, split into the first arc (*out_arc) and the
// second (*pending_arc); 1: the pending second arc is stored and nothing is read; 2 or more:
// the subidentifier is the arc. Returns the octets read. Above 32 bits: "0025E: Sub-identifier
// too long: " with the bit size; not ended within max_octets: "0037E".
uint32_t per_dec_subidentifier(VyrGlobal* world, uint32_t arc_index, uint32_t max_octets, uint32_t* out_arc,
                               uint32_t* pending_arc);
// The absolute octet position of the reader (earlier blocks and the current octet index).
uint64_t per_dec_position(const VyrGlobal* world);

// --- Operations on memory ---

// The signed value of n big-endian two's-complement octets; 0 for n not positive.
int64_t read_signed_be(const unsigned char* octets, int32_t n);
// Shifts an n-octet bit string (n at least 1) left by `shift` bits (0-7), zeros coming in.
void shift_bits_left(unsigned char* octets, uint32_t n, uint32_t shift);
// The number of 0 bits among the first n bits of a bit string.
uint64_t count_zero_bits(const unsigned char* octets, uint64_t n);

// --- Length determinants and whole numbers ---

// Kinds of a decoded length determinant.
enum : uint16_t { PER_LENGTH_FRAGMENT = 0, PER_LENGTH_COMPLETE = 4 };
// The unit count of one fragment step (16K) and the most steps of one fragment header.
constexpr uint32_t PER_FRAGMENT_UNIT = 16384;
constexpr uint32_t PER_FRAGMENT_MAX_STEPS = 4;
// Role of a constrained whole number for position recording: a length determinant.
constexpr int PER_ROLE_LENGTH = 2;

// The number of significant bits of v; 1 for 0 and 1.
uint32_t bit_length(uint32_t v);
// The number of bits that hold range - 1 for a range of 2-255 (1 for 2, 2 for 3-4, ... 8 for
// 129-255); 0 outside 2-255.
uint32_t bits_for_range(uint64_t range);
// The minimum number of octets (at least 1) that hold v as an unsigned number, and v as a
// two's-complement number.
inline uint32_t per_unsigned_octets(uint64_t v) { return v ? (71 - uint32_t(__builtin_clzll(v))) / 8 : 1; }
uint32_t per_signed_octets(int64_t v);

// Writes a length determinant of count n (not negative) with bounds lb..ub (lb 1 and ub 0, or
// any lb above ub: no upper bound). ub below 65536: a constrained whole number. Otherwise one
// octet up to 127, two octets up to 16383, and for more a fragment header of m x 16K
// (m = min(n / 16K, 4)) that the caller follows with those units before it calls again for the
// rest. Returns the units this determinant covers (n, or m x 16K for a fragment header).
uint32_t per_enc_length(VyrGlobal* world, int32_t n, int64_t lb, int64_t ub);
// Writes value (lb <= value <= ub, checked by the caller) as a constrained whole number;
// `octets` (the minimum unsigned octets of value - lb, at least 1) serves the ALIGNED
// length-prefixed form of a range above 64K. A range of 0 (ub - lb + 1 wrapping) is the full
// 64-bit range.
void per_enc_constrained_whole_number_general(VyrGlobal* world, int64_t value, uint32_t octets, int64_t lb,
                                              int64_t ub, int trace);
// Inline: a range of 2-255, the same bit field in both variants (choice indexes, enumerations,
// small integers), is written here.
inline void per_enc_constrained_whole_number(VyrGlobal* world, int64_t value, uint32_t octets, int64_t lb, int64_t ub,
                                             int trace) {
    uint64_t range = uint64_t(ub) - uint64_t(lb) + 1;
    if (range - 2 < 254) {
        uint32_t width = 64 - uint32_t(__builtin_clzll(range - 1));
        per_put_low_bits(world, uint32_t(uint64_t(value) - uint64_t(lb)), width);
        if (trace && (world->internalFlags & IF_TRACING)) {
            world->codecs.per.traceBits = width;
            world->codecs.per.traceHasLength = 0;
        }
        return;
    }
    per_enc_constrained_whole_number_general(world, value, octets, lb, ub, trace);
}
// For a range of 2-255: *width = bits_for_range(range) and the value's low width bits
// left-aligned in *field.
void per_small_range_field(uint64_t range, uint64_t value, unsigned char* field, uint32_t* width);
// A normally small non-negative whole number: 0 and 6 bits up to 63, else a 1 bit and a
// semi-constrained number with lower bound 0.
void per_enc_normally_small_number(VyrGlobal* world, uint64_t value, int trace);
// Octet-counted numbers: a length determinant with no upper bound for `octets`, then the low
// `octets` octets of (value - lb) or of value, most significant first, octet-aligned.
void per_enc_semiconstrained_number(VyrGlobal* world, int64_t value, uint32_t octets, int64_t lb, int trace);
void per_enc_semiconstrained_unsigned(VyrGlobal* world, uint64_t value, uint32_t octets, uint64_t lb, int trace);
void per_enc_counted_octets(VyrGlobal* world, int64_t value, uint32_t octets, int trace);
// n octets as a fragmented content: length determinants and parts of at most 64K,
// octet-aligned, ending with a 0 determinant after a whole last fragment (an empty content is
// the 0 determinant alone). Under DETERMINE_ENC_LENGTH `data` may be null: only the length is
// counted.
void per_enc_fragmented_octets(VyrGlobal* world, const unsigned char* data, uint64_t n);

// Reads a length determinant with bounds lb..ub (lb above ub: no upper bound) into *count
// and its kind (PER_LENGTH_COMPLETE, or PER_LENGTH_FRAGMENT for a fragment header) into
// *kind. Sets PER_STATE_AFTER_LENGTH.
void per_dec_length(VyrGlobal* world, uint32_t* count, uint32_t lb, uint32_t ub, uint16_t* kind);
// Reads a constrained whole number of `range` values (0: the full 64-bit range) from lb.
void per_dec_constrained_whole_number_general(VyrGlobal* world, int64_t* out, uint64_t range, int64_t lb, int trace,
                                              int role);
// Inline: a range of 2-255 that is no length determinant, the same bit field in both variants
// (choice indexes, enumerations, small integers), read from the current block here.
inline void per_dec_constrained_whole_number(VyrGlobal* world, int64_t* out, uint64_t range, int64_t lb, int trace,
                                             int role) {
    if (range - 2 < 254 && role != PER_ROLE_LENGTH) {
        uint32_t width = 64 - uint32_t(__builtin_clzll(range - 1));
        uint64_t field = 0;
        // The UNALIGNED variant reads the field as a field number, which ends the state of
        // a length just read; the ALIGNED one reads it as bits, which leave that state.
        if (per_dec_short_field(world, width, &field)) {
            if (!per_is_aligned(world))
                per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
            if (trace && (world->internalFlags & IF_TRACING)) {
                world->codecs.per.traceBits = width;
                world->codecs.per.traceHasLength = 0;
            }
            *out = int64_t(field + uint64_t(lb));
            return;
        }
    }
    per_dec_constrained_whole_number_general(world, out, range, lb, trace, role);
}
void per_dec_normally_small_number(VyrGlobal* world, uint64_t* out, int trace);
// lb plus the decoded unsigned offset, modulo 2^64 (the bit pattern of a signed result).
void per_dec_semiconstrained_number(VyrGlobal* world, uint64_t* out, int64_t lb, int trace);
void per_dec_unconstrained_number(VyrGlobal* world, int64_t* out, int trace);

// --- PER-visible constraints ---

// Answers of the summary-bound readers.
enum : int { PER_BOUNDS_NONE = 0, PER_BOUNDS_BOTH = 1, PER_BOUNDS_LOWER = 2 };
// Reads the summary entry at constraint index `index` (kind 14: both bounds, answer 1; kind
// 15: the lower bound, the upper becomes the largest value, answer 2) with bounds of `width`
// octets (1, 2, 4 or 8), zero-extended (unsigned form) or sign-extended (signed form). Any
// other entry gives answer 0 with the widest bounds.
int per_constraint_bounds(VyrGlobal* world, uint32_t index, uint64_t* lower, uint64_t* upper, uint32_t width);
int per_constraint_bounds_signed(VyrGlobal* world, uint32_t index, int64_t* lower, int64_t* upper, uint32_t width);
// Whether the constraint list at `index` of `table` (or a list nested in it) holds an extension
// marker, as the INTEGER codecs find their extension bit; `too_deep` is the answer for a list
// nested more than 16 levels down (the codecs take it as none).
bool per_constraint_list_extensible(const control_table* table, uint32_t index, bool too_deep);
// The root test of an extensible constraint: 1 when the value (an INTEGER value of kind 0 as
// a signed number, of kind 55 unsigned; for other kinds a size or count) lies in the
// extension root, 0 when it does not, -1 when no PER-visible entry applied (callers treat
// it as inside).
int per_visible_constraint(VyrGlobal* world, const ct_type_entry* type, uint64_t value);
// The same for a huge INTEGER (kind 62) of `length` big-endian octets (unsigned when the
// type's upper_bound is 0, else two's complement).
int per_visible_constraint_huge(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                                const unsigned char* octets);
// True for the known-multiplier character string types (universal tags 18, 19, 22, 26, 28, 30).
bool is_known_multiplier_string(uint32_t tag);

// The helpers of the PER string-like codecs: OBJECT IDENTIFIER arcs and subidentifiers, the
// text of UTCTime and GeneralizedTime values, the character writer and reader that turn
// characters into fields by their value or by their index in the permitted alphabet, and the
// UTF-8 form of 16- and 32-bit characters. The per-kind codecs themselves are declared in
// per_dispatch.h (per_oid_time.cpp, per_bit_octet.cpp, per_char_strings.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/core/control_table.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// The octets a string decoder gathers before it stores the value: held in place up to 64
// octets (most values), in a heap block beyond. The operations are those of a vector of
// octets that the decoders use; new octets are set to `fill`.
class per_octet_buffer {
public:
    size_t size() const { return size_; }
    unsigned char* data() { return heap_.empty() ? local_ : heap_.data(); }
    unsigned char& operator[](size_t i) { return data()[i]; }
    void resize(size_t n, unsigned char fill = 0) {
        if (heap_.empty() && n <= sizeof local_) {
            if (n > size_)
                std::memset(local_ + size_, fill, n - size_);
        } else {
            if (heap_.empty())
                heap_.assign(local_, local_ + size_);
            heap_.resize(n, fill);
        }
        size_ = n;
    }

private:
    unsigned char local_[64];
    std::vector<unsigned char> heap_;
    size_t size_ = 0;
};

// --- Behaviour switches ---

// The world's compatibility word, shared by every codec (the BER decoder keeps it).
inline uint32_t per_compat_flags(const VyrGlobal* world) { return world->codecs.berDecoder.compatFlags; }

// Compatibility bits that the string codecs read.
enum : uint32_t {
    PER_COMPAT_TIME_AS_OCTETS_11_22 = 0x01,  // times: length 11..22 and 8-bit characters; wide
                                             // strings: always the alphabet index
    PER_COMPAT_GEN_NO_ZERO_SECONDS = 0x02,   // GeneralizedTime leaves out zero seconds
    PER_COMPAT_UTC_NO_ZERO_SECONDS = 0x04,   // UTCTime leaves out zero seconds
    PER_COMPAT_ALL_KNOWN_MULTIPLIER = 0x08,  // every character string is known-multiplier
    PER_COMPAT_BASE_NOT_ADDED = 0x40,        // the wide alphabet's largest character lacks its base
    PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH = 0x1000, // a value outside the root is sent without alphabet
    PER_COMPAT_TIME_OCTETS = 0x2000,         // UTCTime and GeneralizedTime characters as octets
    PER_COMPAT_KEEP_TRAILING_ZEROS = 0x20000, // named-bit BIT STRING without size keeps zero bits
    PER_COMPAT_EXACT_BLOCKS = 0x100000,      // capacity always checked, blocks of the exact size
};

// The "no upper bound" mark of a size range.
constexpr uint64_t PER_NO_UPPER_BOUND = 0x7FFFFFFFFFFFFFFFull;

// --- OBJECT IDENTIFIER ---

// The contents octets of the subidentifier that arc position `position` produces: 0 for the
// first arc (it is remembered in *first), the base-128 octets of 40 x first + arc for the
// second, of the arc itself for later ones (at least 1).
uint32_t per_oid_arc_octets(uint32_t position, uint32_t arc, uint64_t* first);
// Writes `number` as base-128 octets, most significant group first, bit 0x80 in all but the
// last; each octet aligned in the ALIGNED variant. Returns the octet count.
uint32_t per_put_subidentifier(VyrGlobal* world, uint64_t number);
// Checks arc `arc` at `position` and writes its subidentifier, if any (row 70 on a bad arc).
void per_enc_oid_arc(VyrGlobal* world, uint32_t position, uint32_t arc, uint64_t* first);

// --- UTCTime and GeneralizedTime ---

// The longest time text that the decoder accepts (one below it).
constexpr uint32_t PER_TIME_TEXT_LIMIT = 32;

// (The text of a time record and its field checks are the codecs' common value forms:
// time_record_to_text and time_record_check.)
// Fills the time record (cleared first) from a NUL-terminated text; true on a malformed text
// or one with characters after the zone.
bool per_parse_time_text(const char* text, VyrTimeRecord* record, const ct_type_entry* type);

// --- Characters ---

// Big-endian image of a 2-, 3- or 4-octet integer field (read signed) in buffer[0..size-1];
// other sizes write nothing. Returns the buffer.
unsigned char* sized_int_to_be(unsigned char* buffer, const void* field, uint32_t size);
// The UTF-8 octets of the 2- or 4-octet unit at `field` (`unit` octets) in buffer (null: only
// count); the count goes to *count too. Surrogates, 0xFFFE and 0xFFFF give 0 octets.
uint32_t utf8_encode_unit(unsigned char* buffer, const void* field, uint32_t unit, uint32_t* count);
// Writes the characters held in the n octets at `data` (units of 1, 2 or 4 octets by the
// kind) by value or by alphabet index; `align` applies to the first character only. With
// `full_width` (a value outside the extension root under PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH)
// the alphabet is not used.
void per_enc_alphabet_char(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint64_t n,
                           int align, bool full_width = false);
// Reads characters into the n octets at `data` (units of 1, 2 or 4 octets by the kind).
void per_dec_alphabet_chars(VyrGlobal* world, const ct_type_entry* type, unsigned char* data, uint64_t n, int align,
                            bool full_width = false);
// The UNALIGNED bits per character of a known-multiplier string: the control table's count
// word, or, when the table leaves it 0, the bits that index the effective permitted alphabet
// (the type's alphabet record, else the alphabet of its string type; 16 and 32 for BMPString
// and UniversalString without one).
uint32_t per_unaligned_char_bits(const VyrGlobal* world, const ct_type_entry* type);
// The ALIGNED form of b bits per character (X.691 30.5.3): 0, 1 and 2 stay, then the next
// power of two (4, 8, 16, 32).
uint32_t per_aligned_char_bits(uint32_t b);
// The bits per character of a string type under the running variant, with its alphabet's
// rules (8 for 8-bit kinds and the unit's bits for wide kinds without an alphabet record;
// 7 or 8 for time texts; 8 for octet types).
uint32_t per_string_char_bits(const VyrGlobal* world, const ct_type_entry* type);
// UTF8String values held in 16- or 32-bit units (kinds 53, 54 with universal tag 12): the
// UTF-8 octets behind an unconstrained octet length (X.691 30.6).
void per_enc_utf8_units(VyrGlobal* world, const ct_type_entry* type);
void per_dec_utf8_units(VyrGlobal* world, const ct_type_entry* type);
// True when the string type's characters travel with a known multiplier (X.691 30): the
// known-multiplier tags, or every string under PER_COMPAT_ALL_KNOWN_MULTIPLIER.
bool per_known_multiplier(const VyrGlobal* world, const ct_type_entry* type);

// --- Sizes, length determinants and fragments ---

// True when the type's PER-visible size constraint has an extension marker: the extension bit
// is written and read exactly then. (The type flag 0x0004 marks any size or value range, so
// the constraint list itself tells.)
// Inline once the type's record holds the answer; worked out (and kept) out of line.
bool per_size_extensible_worked_out(VyrGlobal* world, const ct_type_entry* type);
inline bool per_size_extensible(VyrGlobal* world, const ct_type_entry* type) {
    if ((type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0) return false;
    const type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_SIZE_MARKER)) return facts->sizeExtensible != 0;
    return per_size_extensible_worked_out(world, type);
}

// The size range that one value is coded with: lb..ub units (ub PER_NO_UPPER_BOUND when
// there is none), and the alignment of the units in the fixed-size case (lb = ub below 64K)
// and after a length determinant.
struct per_size_plan {
    uint64_t lb = 0;
    uint64_t ub = PER_NO_UPPER_BOUND;
    int fixed_align = 0;
    int length_align = 1;
};

// Writes `count` units from unit `first` on, the first of them aligned as `align` says.
using per_unit_writer = std::function<void(uint64_t first, uint64_t count, int align)>;
// Reads `count` units to unit `first` on; the caller has room for them.
using per_unit_reader = std::function<void(uint64_t first, uint64_t count, int align)>;
// Told the running total after every length determinant (before its units are read).
using per_total_check = std::function<void(uint64_t total)>;
// Told each field written or read: its first unit, its units, whether a length determinant
// came first, its fragment number (from 1; TRACE_NO_FRAGMENT for an unfragmented value) and
// whether it is the value's last field.
using per_field_report =
    std::function<void(uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last)>;

// Writes n units by the size cases of X.691 (16.8-16.11, 17.5-17.8, 30.5.6-30.5.8): nothing
// when ub is 0; the units alone when lb = ub below 64K; otherwise length determinants and the
// units, in fragments of m x 16K when n is 16K or more and ub is 64K or more. A fixed size
// that n does not meet raises row 27.
void per_put_sized(VyrGlobal* world, uint64_t n, const per_size_plan& plan, const per_unit_writer& put,
                   const per_field_report& report = nullptr);
// Reads one value by the same cases and returns its units; `check` sees the running total
// before every read, `get` reads. Under STRICT_ENCODING_DECODING_RULES a fragment header after
// a fragment of fewer than 64K units raises row 255; `single_fragment` raises row 259 for any
// fragment header (time texts).
uint64_t per_get_sized(VyrGlobal* world, const per_size_plan& plan, const per_total_check& check,
                       const per_unit_reader& get, const per_field_report& report = nullptr,
                       bool single_fragment = false);
// --- What the string decoders do around reading their units ---
// The PER decoders and the tracer's bit-level walkers read the units differently (the walker
// records every run of bits) but check and store a value alike; these are those common steps.
// `extensible` and `bit` are the size constraint's extensibility and the extension bit read.

// The running-total checks of a BIT STRING (kinds 1 to 4): room of the storage, size bound.
void per_dec_bits_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                             uint64_t total);
// Checks the size lower bound and stores `total` bits (in `bits`, which it pads) in the value.
void per_dec_store_bits(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                        per_octet_buffer& bits, uint64_t total);
// The running-total checks of an OCTET STRING, encoded OBJECT IDENTIFIER, huge INTEGER,
// BMPString or UniversalString.
void per_dec_octets_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                               uint64_t total);
// Checks the whole value (size, a huge INTEGER's minimal form, an empty OID), turns wide
// characters to native order and stores it; returns the units stored (a huge INTEGER's
// redundant leading octets are dropped).
uint64_t per_dec_store_octets(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                              bool full_width, per_octet_buffer& octets, uint64_t total);
// The running-total checks of an 8-bit character string (kinds 22 to 25).
void per_dec_chars_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                              uint64_t total);
// Checks the size lower bound and the text (UTF-8, time, OID-IRI) and stores the characters.
void per_dec_store_chars(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                         per_octet_buffer& text, uint64_t total);

// The size bounds of the type's PER-visible size constraint (flag TF_BOUND_ENTRY), else none.
// Inline once the type's record holds the bounds; worked out (and kept) out of line.
void per_size_bounds_worked_out(VyrGlobal* world, const ct_type_entry* type, uint64_t* lb, uint64_t* ub);
inline void per_size_bounds(VyrGlobal* world, const ct_type_entry* type, uint64_t* lb, uint64_t* ub) {
    *lb = 0;
    *ub = PER_NO_UPPER_BOUND;
    if (!(type->type_flags & TF_BOUND_ENTRY)) return;
    const type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_PER_SIZE_BOUNDS)) {
        *lb = facts->sizeLower;
        *ub = facts->sizeUpper;
        return;
    }
    per_size_bounds_worked_out(world, type, lb, ub);
}
// Raises row `row` with a 64-bit number; never returns.
[[noreturn]] void per_raise_number(VyrGlobal* world, int32_t row, int64_t number);
// True while the call traces its fields.
inline bool per_tracing(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) != 0; }
// Sets the trace item of one string field of `bits` bits (the value text is set) and, with
// `finish`, prints its line.
void per_trace_string_field(VyrGlobal* world, uint64_t bits, bool has_length, int32_t fragment, bool finish);
// Whether the codec prints the line of a field itself: every field but the last of a kind
// whose line the value dispatcher closes (encoding: 20, 22, 53, 54; decoding: 53, 54).
bool per_string_finishes_field(uint32_t kind, bool decoding, bool last);

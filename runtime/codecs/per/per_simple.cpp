// PER (X.691, ALIGNED and UNALIGNED) codecs of the simple kinds: INTEGER in a C integer (kinds
// 0 and 55) and as huge octets (62), ENUMERATED (6, 58), BOOLEAN (8) and ANY (9, 10). Each
// works on the value at the PER value cursor and writes or reads its fields through the bit
// layer and the number routines of per_codec.h; errors leave through raise_error.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_enc_leaves.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/constraints/check_compare.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/typed_contents.h"
#include "runtime/core/value_layout.h"

namespace {

// Message rows raised here.
enum : int32_t {
    MSG_INTEGER_TOO_LONG = 10,
    MSG_UNSIGNED_TOO_LONG = 11,
    MSG_RANGE = 22,
    MSG_RANGE_UNSIGNED = 23,
    MSG_RANGE_HUGE = 25,
    MSG_SIZE_VIOLATED = 27,
    MSG_NOT_ENUMERATED = 36,
    MSG_NULL_INPUT = 71,
    MSG_EMPTY_ANY = 81,
    MSG_SIZE_TOO_LONG = 99,
    MSG_HUGE_TOO_LONG = 148,
    MSG_FRAGMENT_GROUPING = 255,
};
// The longest huge INTEGER, in octets.
constexpr uint32_t HUGE_MAX_OCTETS = 4096;
// The fragment size from which strict decoding expects further fragments to follow.
constexpr uint32_t FULL_FRAGMENT = 4 * PER_FRAGMENT_UNIT;

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row, const void* argument = nullptr) {
    raise_error(world, row, argument);
}
[[noreturn]] void raise_signed(VyrGlobal* world, int32_t row, int64_t value) { raise_row(world, row, &value); }
[[noreturn]] void raise_unsigned(VyrGlobal* world, int32_t row, uint64_t value) { raise_row(world, row, &value); }

bool tracing(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) != 0; }
bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }
// The type has a PER-visible value range (summary entry at constraint_index).
bool ranged(const ct_type_entry* type) { return (type->type_flags & TF_BOUND_ENTRY) != 0; }
// Whether the constraint list at `index` (or a list nested in it) holds an extension marker;
// `too_deep` for a list nested more than 16 levels down.
bool list_extensible(const control_table* table, uint32_t index, int depth, bool too_deep) {
    if (depth > 16)
        return too_deep;
    for (uint32_t i = index;; ++i) {
        const ct_constraint_entry& e = table->constraint_table[i];
        if (e.ckind == CK_EXTENSIBLE)
            return true;
        if (e.ckind == CK_NESTED_SET && e.value != 0 &&
            list_extensible(table, uint32_t(e.value), depth + 1, too_deep))
            return true;
        if (e.link == CL_LAST)
            return false;
    }
}

// The PER-visible value range is extensible: an extension bit precedes the value. The table
// marks every ranged type alike (TF_LOWER_LIMIT); the extension marker is in its list, which
// follows the summary entry.
bool range_extensible(const VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!(type->type_flags & TF_LOWER_LIMIT) || !table || !table->constraint_table)
        return false;
    return list_extensible(table, type->constraint_index, 0, false);
}

// range_extensible, worked out once per type into the world's record `facts` (null: each time).
inline bool extensible_fact(const VyrGlobal* world, const ct_type_entry* type, type_facts* facts) {
    if (!facts)
        return range_extensible(world, type);
    if (!(facts->known & TYF_PER_EXTENSIBLE)) {
        facts->perExtensible = range_extensible(world, type) ? 1 : 0;
        facts->known |= TYF_PER_EXTENSIBLE;
    }
    return facts->perExtensible != 0;
}

bool extensible(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_LOWER_LIMIT))
        return false;
    return extensible_fact(world, type, type_facts_of(world, type));
}

void trace_value(VyrGlobal* world, const char* text, uint32_t bits) { per_trace_value(world, text, bits); }

// The address of the value at the cursor; a null cursor is "Unexpected NULL pointer in input".
unsigned char* value_or_raise(VyrGlobal* world) {
    unsigned char* p = per_value_address(world);
    if (!p)
        raise_row(world, MSG_NULL_INPUT);
    return p;
}

// Writes one bit.
void put_bit(VyrGlobal* world, int bit) {
    unsigned char octet = bit ? 0x80 : 0x00;
    per_put_bits(world, &octet, 1, 0);
}

// ---- INTEGER in a C integer -------------------------------------------------------------------

// The PER-visible bounds of an INTEGER type in 64-bit form: `answer` PER_BOUNDS_BOTH,
// PER_BOUNDS_LOWER or PER_BOUNDS_NONE (then the widest bounds of the form). Unsigned bounds are
// kept as their bit patterns.
struct integer_bounds {
    int answer = PER_BOUNDS_NONE;
    uint64_t lower = 0;
    uint64_t upper = 0;
};

integer_bounds bounds_of(VyrGlobal* world, const ct_type_entry* type, bool is_unsigned) {
    integer_bounds b;
    if (!ranged(type)) {
        b.lower = is_unsigned ? 0 : uint64_t(std::numeric_limits<int64_t>::min());
        b.upper = is_unsigned ? std::numeric_limits<uint64_t>::max() : uint64_t(std::numeric_limits<int64_t>::max());
        return b;
    }
    if (is_unsigned) {
        b.answer = per_constraint_bounds(world, type->constraint_index, &b.lower, &b.upper, type->aux_word);
    } else {
        int64_t lo = 0, hi = 0;
        b.answer = per_constraint_bounds_signed(world, type->constraint_index, &lo, &hi, type->aux_word);
        b.lower = uint64_t(lo);
        b.upper = uint64_t(hi);
    }
    return b;
}

// bounds_of for a type whose signedness is its kind's (K_INTEGER_UNSIGNED unsigned), worked out
// once per type into the world's record `facts` (null: each time).
integer_bounds bounds_fact(VyrGlobal* world, const ct_type_entry* type, bool is_unsigned, type_facts* facts) {
    if (!facts)
        return bounds_of(world, type, is_unsigned);
    if (!(facts->known & TYF_PER_BOUNDS)) {
        integer_bounds b = bounds_of(world, type, is_unsigned);
        facts->integerAnswer = int8_t(b.answer);
        facts->integerLower = b.lower;
        facts->integerUpper = b.upper;
        facts->known |= TYF_PER_BOUNDS;
        return b;
    }
    integer_bounds b;
    b.answer = facts->integerAnswer;
    b.lower = facts->integerLower;
    b.upper = facts->integerUpper;
    return b;
}

// Whether value v lies within the bounds (signed or unsigned comparison).
bool within(const integer_bounds& b, uint64_t v, bool is_unsigned) {
    if (is_unsigned)
        return v >= b.lower && (b.answer != PER_BOUNDS_BOTH || v <= b.upper);
    return int64_t(v) >= int64_t(b.lower) && (b.answer != PER_BOUNDS_BOTH || int64_t(v) <= int64_t(b.upper));
}

[[noreturn]] void raise_range(VyrGlobal* world, uint64_t v, bool is_unsigned) {
    if (is_unsigned)
        raise_unsigned(world, MSG_RANGE_UNSIGNED, v);
    raise_signed(world, MSG_RANGE, int64_t(v));
}

void trace_integer(VyrGlobal* world, uint64_t v, bool is_unsigned) {
    if (!tracing(world))
        return;
    char text[24];
    if (is_unsigned)
        std::snprintf(text, sizeof text, "%" PRIu64, v);
    else
        std::snprintf(text, sizeof text, "%" PRId64, int64_t(v));
    trace_value(world, text, per_state(world).traceBits);
}

// ---- ENUMERATED ---------------------------------------------------------------------------------

// The enumeration block of a type: root values (in the table's order), extension values in
// extension-index order. Values are 32-bit words, read signed for kind 6 and unsigned for 58.
//
// The table of an extensible enumeration also lists, among the extensions, the enumerator that
// stands for a value unknown to this type (the first negative number that no enumerator uses,
// named "vyr-unknown-enumerator", found by unknown_enumerator_position); it has no extension
// index, so it is left out of the extension positions here.
struct enumeration {
    uint32_t rootCount = 0;
    const unsigned char* roots = nullptr;
    uint32_t extensionCount = 0;       // listed extensions, the unknown enumerator included
    const unsigned char* extensions = nullptr;
    int64_t unknown = -1;              // table position of the unknown enumerator, -1 none
    bool isUnsigned = false;
    int8_t order = -1;                 // roots strictly ascending: 1, not: 0, not looked at: -1

    int64_t word(const unsigned char* array, uint32_t i) const {
        uint32_t w;
        std::memcpy(&w, array + size_t(i) * 4, 4);
        return isUnsigned ? int64_t(w) : int64_t(int32_t(w));
    }
    int64_t root(uint32_t i) const { return word(roots, i); }
    // The number of extension enumerators (the X.691 extension indexes 0 to count - 1).
    uint32_t extensions_count() const { return extensionCount - (unknown >= 0 ? 1 : 0); }
    // The extension enumerator of extension index i.
    int64_t extension(uint32_t i) const {
        return word(extensions, unknown >= 0 && int64_t(i) >= unknown ? i + 1 : i);
    }
    bool is_root(int64_t v) const {
        for (uint32_t i = 0; i < rootCount; ++i)
            if (root(i) == v)
                return true;
        return false;
    }
};

enumeration enumeration_of(const VyrGlobal* world, uint32_t block_index, uint16_t type_flags, bool is_unsigned) {
    enumeration e;
    e.isUnsigned = is_unsigned;
    const control_table* table = world->controlTable;
    if (!table || !table->aux_table || block_index == 0)
        return e;
    const ct_aux_word* block = table->aux_table + block_index;
    e.rootCount = uint32_t(block[0] & 0xFFFF);
    e.roots = reinterpret_cast<const unsigned char*>(block[1]);
    if (!e.roots)
        e.rootCount = 0;
    // The extension words follow the root names when the table keeps names; they exist only
    // for a type with extension enumerators.
    if (type_flags & TF_EXTENSIBLE) {
        uint32_t names = (table->flags & CT_NAMES_PRESENT) ? e.rootCount : 0;
        e.extensionCount = uint32_t(block[2 + names]);
        e.extensions = reinterpret_cast<const unsigned char*>(block[3 + names]);
        if (!e.extensions)
            e.extensionCount = 0;
        e.unknown = e.extensionCount == 0 ? -1
                                          : unknown_enumerator_position(block, (table->flags & CT_NAMES_PRESENT) != 0,
                                                                        is_unsigned, enumerations_in_value_order(table));
    }
    return e;
}

// The root index of a root value: its rank among the root values in ascending order (X.691
// 14.1), whatever order the table keeps them in.
uint32_t root_rank(const enumeration& e, int64_t value) {
    uint32_t rank = 0;
    for (uint32_t i = 0; i < e.rootCount; ++i)
        if (e.root(i) < value)
            ++rank;
    return rank;
}

// Whether the `count` 32-bit words at `words`, read as T, ascend strictly.
template <typename T>
bool words_ascending(const unsigned char* words, uint32_t count) {
    T previous{};
    for (uint32_t i = 0; i < count; ++i) {
        T next;
        std::memcpy(&next, words + size_t(i) * 4, 4);
        if (i > 0 && next <= previous)
            return false;
        previous = next;
    }
    return true;
}

// Whether the roots ascend strictly (the order the enumeration already holds, if any).
bool roots_ascending(const enumeration& e) {
    if (e.order >= 0)
        return e.order == 1;
    return e.isUnsigned ? words_ascending<uint32_t>(e.roots, e.rootCount) : words_ascending<int32_t>(e.roots, e.rootCount);
}

// The enumeration of an ENUMERATED type worked out from its block, kept in the type's record
// `facts` (null: not kept).
[[gnu::noinline]] enumeration enumeration_worked_out(VyrGlobal* world, const ct_type_entry* type, type_facts* facts) {
    enumeration e = enumeration_of(world, type->first_index, type->type_flags, type->kind == K_ENUMERATED_UNSIGNED);
    e.order = roots_ascending(e) ? 1 : 0;
    // Positions are 32-bit table indexes; one that does not fit is worked out each time.
    if (facts && e.unknown >= -1 && e.unknown <= INT32_MAX) {
        facts->enumRootCount = e.rootCount;
        facts->enumRoots = e.roots;
        facts->enumExtensionCount = e.extensionCount;
        facts->enumExtensions = e.extensions;
        facts->unknownEnumerator = int32_t(e.unknown);
        facts->rootsAscending = uint8_t(e.order);
        facts->known |= TYF_ENUM_ORDER;
    }
    return e;
}

// The enumeration of an ENUMERATED type (its own block), with the unknown enumerator's position
// and the order of the roots worked out once per type into the world's record.
inline enumeration type_enumeration(VyrGlobal* world, const ct_type_entry* type) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_ENUM_ORDER))
        return enumeration_worked_out(world, type, facts);
    enumeration e;
    e.isUnsigned = type->kind == K_ENUMERATED_UNSIGNED;
    e.rootCount = facts->enumRootCount;
    e.roots = facts->enumRoots;
    e.extensionCount = facts->enumExtensionCount;
    e.extensions = facts->enumExtensions;
    e.unknown = facts->unknownEnumerator;
    e.order = int8_t(facts->rootsAscending);
    return e;
}

// The root value of rank `index` (index below rootCount).
int64_t root_of_rank(const enumeration& e, uint32_t index) {
    // Roots listed in ascending order (the usual case): the rank is the position.
    if (roots_ascending(e))
        return e.root(index);
    // Otherwise the value of that rank is selected from a copy (on the stack for short lists).
    int64_t small[64];
    std::vector<int64_t> large;
    int64_t* values = small;
    if (e.rootCount > 64) {
        large.resize(e.rootCount);
        values = large.data();
    }
    for (uint32_t i = 0; i < e.rootCount; ++i)
        values[i] = e.root(i);
    std::nth_element(values, values + index, values + e.rootCount);
    return values[index];
}

// The enumerator value of the value at the cursor, compared by its low 32 bits.
int64_t enumerated_value(const unsigned char* p, const ct_type_entry* type) {
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    uint64_t raw = is_unsigned ? get_uint_sized(p, type->aux_word) : uint64_t(get_int_sized(p, type->aux_word));
    return is_unsigned ? int64_t(uint32_t(raw)) : int64_t(int32_t(uint32_t(raw)));
}

// ---- Huge INTEGER -------------------------------------------------------------------------------

bool huge_unsigned(const ct_type_entry* type) { return type->upper_bound == 0; }

// A huge integer value: length and octets.
struct huge {
    uint32_t length = 0;
    const unsigned char* data = nullptr;
};

// The bounds of a huge INTEGER type (absent bounds have no data).
struct huge_bounds {
    huge lower;
    huge upper;
};

huge_bounds huge_bounds_of(VyrGlobal* world, const ct_type_entry* type) {
    huge_bounds b;
    ctl_integer_bounds(world, type, &b.lower.length, &b.lower.data, &b.upper.length, &b.upper.data);
    if (b.lower.data)
        hugeint_skip_redundant(&b.lower.length, &b.lower.data, huge_unsigned(type));
    if (b.upper.data)
        hugeint_skip_redundant(&b.upper.length, &b.upper.data, huge_unsigned(type));
    return b;
}

bool huge_within(const huge_bounds& b, const huge& v, bool is_unsigned) {
    if (b.lower.data && hugeint_compare(v.length, v.data, b.lower.length, b.lower.data, is_unsigned) < 0)
        return false;
    if (b.upper.data && hugeint_compare(v.length, v.data, b.upper.length, b.upper.data, is_unsigned) > 0)
        return false;
    return true;
}

[[noreturn]] void raise_huge_range(VyrGlobal* world, const huge& v, bool is_unsigned) {
    char* text = hugeint_to_hex_text(world, v.length, v.data, is_unsigned);
    raise_row(world, MSG_RANGE_HUGE, text);
}

void check_huge_length(VyrGlobal* world, uint32_t length) {
    if (length > HUGE_MAX_OCTETS) {
        int64_t n = length;
        raise_row(world, MSG_HUGE_TOO_LONG, &n);
    }
}

// The width in bits of the offsets of a both-bounded huge range: the significant bits of
// upper - lower, 0 for a single value, and the marker 256 for a range of exactly 256 values
// (whose offsets take one whole octet in the ALIGNED variant). Worked out from the bounds,
// which both variants read alike.
uint32_t range_bits(VyrGlobal* world, const huge_bounds& b, bool is_unsigned) {
    std::vector<unsigned char> buffer(std::max(b.upper.length, b.lower.length) + 2);
    VyrHugeIntWork work{b.lower.length, b.lower.data, buffer.data(), uint32_t(buffer.size()), 0, is_unsigned};
    const unsigned char* d = hugeint_sub(b.upper.length, b.upper.data, &work);
    if (!d)
        raise_row(world, MSG_MISENCODED);
    uint32_t n = work.resultLength;
    while (n > 1 && d[0] == 0) {
        ++d;
        --n;
    }
    if (n == 1 && d[0] == 0)
        return 0;
    if (n == 1 && d[0] == 0xFF)
        return 256;
    uint32_t top = 0;
    for (unsigned char c = d[0]; c; c >>= 1)
        ++top;
    return 8 * (n - 1) + top;
}

// The octet count of the field of a both-bounded huge range: ceil(bits / 8) (1 for the marker
// 256, which is 8 bits).
uint32_t field_octets(uint32_t bits) { return bits >= 256 ? 1 : (bits + 7) / 8; }

// Reads an unconstrained length determinant for huge INTEGER octets (1 to 4096).
uint32_t read_huge_length(VyrGlobal* world) {
    uint32_t n = 0;
    uint16_t kind = 0;
    per_dec_length(world, &n, 1, 0, &kind);
    if (n < 1)
        raise_row(world, MSG_MISENCODED);
    check_huge_length(world, n);
    if (kind == PER_LENGTH_FRAGMENT)
        check_huge_length(world, HUGE_MAX_OCTETS + 1);
    return n;
}

void trace_hex(VyrGlobal* world, const unsigned char* data, uint32_t length, uint32_t bits) {
    if (!tracing(world))
        return;
    trace_fmt_hex(world, data, length);
    world->trace.encodedBits = bits;
}

} // namespace

bool per_constraint_list_extensible(const control_table* table, uint32_t index, bool too_deep) {
    return list_extensible(table, index, 0, too_deep);
}

// ---- INTEGER ----------------------------------------------------------------------------------

namespace {

// The record of an INTEGER type whose PER-visible range has both bounds and no extension
// marker, when the record already holds those facts and nothing traces: what the short paths of
// the INTEGER encoder and decoder read. Null sends the value the general way.
inline const type_facts* fixed_range_facts(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_BOUND_ENTRY) || tracing(world))
        return nullptr;
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_PER_BOUNDS) || facts->integerAnswer != PER_BOUNDS_BOTH)
        return nullptr;
    // Without TF_LOWER_LIMIT no marker is looked for; with it the record must say there is none.
    if ((type->type_flags & TF_LOWER_LIMIT) && (!(facts->known & TYF_PER_EXTENSIBLE) || facts->perExtensible))
        return nullptr;
    return facts;
}

// per_dec_integer for a range of both bounds without extension marker whose facts the type's
// record already holds, outside a trace: the constrained number, the range test and the store.
// False (nothing read) for any other INTEGER.
inline bool dec_known_range(VyrGlobal* world, const ct_type_entry* type, unsigned char* p, bool is_unsigned) {
    const type_facts* facts = fixed_range_facts(world, type);
    if (!facts)
        return false;
    integer_bounds b;
    b.answer = PER_BOUNDS_BOTH;
    b.lower = facts->integerLower;
    b.upper = facts->integerUpper;
    uint64_t v = b.lower;
    const uint64_t range = b.upper - b.lower + 1;
    if (range - 256 < 65536 - 255 && !per_is_aligned(world)) {
        // UNALIGNED, 256 to 64K values: the offset in the fewest bits that hold range - 1.
        v = b.lower + per_dec_field_number(world, 64 - uint32_t(__builtin_clzll(range - 1)));
    } else if (range - 256 < 65536 - 255 && !((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack) &&
               !per_pos_possible(world) && !(world->decodingFlags & STRICT_ENCODING_DECODING_RULES)) {
        // ALIGNED, 256 to 64K values: the offset in one or two octets from the next octet
        // boundary, when the block holds them (else the general reader, which finds the boundary
        // passed, reads them).
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        bit_input in(world);
        in.finish_octet();
        uint64_t field = 0;
        if (in.take_field(range == 256 ? 8 : 16, &field)) {
            v = b.lower + field;
        } else {
            int64_t out = 0;
            per_dec_constrained_whole_number_general(world, &out, range, int64_t(b.lower), 0, 0);
            v = uint64_t(out);
        }
    } else if (b.lower != b.upper) {
        int64_t out = 0;
        per_dec_constrained_whole_number(world, &out, range, int64_t(b.lower), 0, 0);
        v = uint64_t(out);
    }
    if (!within(b, v, is_unsigned))
        raise_range(world, v, is_unsigned);
    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, v, MSG_UNSIGNED_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, int64_t(v), MSG_INTEGER_TOO_LONG);
    return true;
}

} // namespace

namespace {

// per_dec_integer for any value (out of line, so that the common case pays for no saved
// registers or stack of its own).
[[gnu::noinline]] void dec_integer_general(VyrGlobal* world, const ct_type_entry* type, unsigned char* p);

} // namespace

void per_dec_integer(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    if (dec_known_range(world, type, p, type->kind == K_INTEGER_UNSIGNED))
        return;
    dec_integer_general(world, type, p);
}

namespace {

void dec_integer_general(VyrGlobal* world, const ct_type_entry* type, unsigned char* p) {
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    int trace = tracing(world) ? 1 : 0;
    type_facts* facts = (type->type_flags & (TF_BOUND_ENTRY | TF_LOWER_LIMIT)) ? type_facts_of(world, type) : nullptr;
    bool range_has_marker = (type->type_flags & TF_LOWER_LIMIT) && extensible_fact(world, type, facts);
    int extension = range_has_marker ? per_dec_extension_bit(world) : 0;
    if (extension)
        per_mark_unproved(world);

    uint64_t v = 0;
    integer_bounds b;
    bool constrained = false;
    if (ranged(type) && !extension) {
        b = bounds_fact(world, type, is_unsigned, facts);
        if (b.answer == PER_BOUNDS_BOTH) {
            constrained = true;
            if (b.lower == b.upper) {
                v = b.lower;
            } else {
                int64_t out = 0;
                per_dec_constrained_whole_number(world, &out, b.upper - b.lower + 1, int64_t(b.lower), trace, 0);
                v = uint64_t(out);
            }
        } else if (b.answer == PER_BOUNDS_LOWER) {
            constrained = true;
            per_dec_semiconstrained_number(world, &v, int64_t(b.lower), trace);
            // The offset is unsigned: a sum that wrapped lies below the lower bound.
            if (is_unsigned ? v < b.lower : int64_t(v) < int64_t(b.lower))
                raise_range(world, v, is_unsigned);
        }
    }
    if (!constrained) {
        int64_t s = 0;
        per_dec_unconstrained_number(world, &s, trace);
        // An unsigned field cannot hold a negative number.
        if (is_unsigned && s < 0)
            raise_signed(world, MSG_INTEGER_TOO_LONG, s);
        v = uint64_t(s);
    }
    if (constrained && !within(b, v, is_unsigned))
        raise_range(world, v, is_unsigned);

    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, v, MSG_UNSIGNED_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, int64_t(v), MSG_INTEGER_TOO_LONG);

    if (strict(world) && range_has_marker) {
        bool in_root = per_visible_constraint(world, type, v) != 0;
        if (extension == int(in_root))
            raise_range(world, v, is_unsigned);
    }
    trace_integer(world, v, is_unsigned);
}

} // namespace

namespace {

// per_enc_integer's common case, outside a trace: a value in the PER-visible range of two or
// more values of an INTEGER type that is not extensible, whose bounds the type's record already
// holds: the offset from the lower bound as one bit field (below 256 values), as bit fields in
// the UNALIGNED variant, or by the constrained whole number's writer. False (nothing written)
// for anything else, which the general path then encodes.
inline bool enc_small_range_integer(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_BOUND_ENTRY) || tracing(world))
        return false;
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !per_enc_range_known(type, *facts))
        return false;
    const unsigned char* p = per_value_address(world);
    if (!p)
        return false;
    if (per_enc_small_range(world, type, *facts, p))
        return true;
    uint64_t range = facts->integerUpper - facts->integerLower + 1;
    // (A range of one value writes nothing and the full 64-bit range wraps to 0: both go the
    // general way.)
    if (range < 256)
        return false;
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    uint64_t v = is_unsigned ? get_uint_sized(p, type->aux_word) : uint64_t(get_int_sized(p, type->aux_word));
    bool inside = is_unsigned ? v >= facts->integerLower && v <= facts->integerUpper
                              : int64_t(v) >= int64_t(facts->integerLower) && int64_t(v) <= int64_t(facts->integerUpper);
    if (!inside)
        return false;
    uint64_t offset = v - facts->integerLower;
    uint32_t octets = per_unsigned_octets(offset);
    if (octets > type->aux_word)
        return false;
    if (!per_is_aligned(world)) {
        // UNALIGNED: the offset in the fewest bits that hold range - 1, most significant
        // first, as a short first field and whole octets.
        uint32_t k = 64 - uint32_t(__builtin_clzll(range - 1));
        uint32_t left = k - ((k - 1) % 8 + 1);
        per_put_low_bits(world, uint32_t(offset >> left), k - left);
        for (; left; left -= 8)
            per_put_low_bits(world, uint32_t(offset >> (left - 8)) & 0xFF, 8);
        return true;
    }
    per_enc_constrained_whole_number_general(world, int64_t(v), octets, int64_t(facts->integerLower),
                                             int64_t(facts->integerUpper), 0);
    return true;
}

// per_enc_integer for any value (out of line, so that the common case above pays for no
// saved registers or stack of its own).
__attribute__((noinline)) void enc_integer_general(VyrGlobal* world, const ct_type_entry* type);

} // namespace

void per_enc_integer(VyrGlobal* world, const ct_type_entry* type) {
    if (enc_small_range_integer(world, type))
        return;
    enc_integer_general(world, type);
}

namespace {

void enc_integer_general(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    int trace = tracing(world) ? 1 : 0;
    uint32_t width = type->aux_word;
    uint64_t v = is_unsigned ? get_uint_sized(p, width) : uint64_t(get_int_sized(p, width));

    type_facts* facts = (type->type_flags & (TF_BOUND_ENTRY | TF_LOWER_LIMIT)) ? type_facts_of(world, type) : nullptr;
    integer_bounds b = bounds_fact(world, type, is_unsigned, facts);
    bool outside_root = false;
    if ((type->type_flags & TF_LOWER_LIMIT) && extensible_fact(world, type, facts)) {
        // A value that the root test places in the root but that lies outside the summary
        // bounds cannot be written as a root value either: it travels as an extension.
        outside_root = per_visible_constraint(world, type, v) == 0 || (ranged(type) && !within(b, v, is_unsigned));
        uint64_t range = b.upper - b.lower + 1;
        if (!outside_root && !trace && ranged(type) && b.answer == PER_BOUNDS_BOTH && range - 2 < 127) {
            // The extension bit 0 and a root value of 2-128 values: one field of up to eight
            // bits (the offset from the lower bound needs no more octets than the value has).
            per_put_low_bits(world, uint32_t(v - b.lower), 65 - uint32_t(__builtin_clzll(range - 1)));
            return;
        }
        put_bit(world, outside_root ? 1 : 0);
    } else if (ranged(type) && !within(b, v, is_unsigned)) {
        raise_range(world, v, is_unsigned);
    }

    if (ranged(type) && !outside_root && b.answer == PER_BOUNDS_BOTH) {
        uint32_t octets = per_unsigned_octets(v - b.lower);
        if (octets > width)
            raise_signed(world, MSG_SIZE_VIOLATED, octets);
        per_enc_constrained_whole_number(world, int64_t(v), octets, int64_t(b.lower), int64_t(b.upper), trace);
    } else if (ranged(type) && !outside_root && b.answer == PER_BOUNDS_LOWER) {
        uint32_t octets = per_unsigned_octets(v - b.lower);
        if (octets > width)
            raise_signed(world, MSG_SIZE_VIOLATED, octets);
        if (is_unsigned)
            per_enc_semiconstrained_unsigned(world, v, octets, b.lower, trace);
        else
            per_enc_semiconstrained_number(world, int64_t(v), octets, int64_t(b.lower), trace);
    } else {
        // Two's complement: an unsigned value above the signed range needs one octet more
        // than 8 and cannot be written.
        uint32_t octets = is_unsigned && v > uint64_t(std::numeric_limits<int64_t>::max())
                              ? 9
                              : per_signed_octets(int64_t(v));
        if (octets > width)
            raise_signed(world, MSG_SIZE_VIOLATED, octets);
        per_enc_counted_octets(world, int64_t(v), octets, trace);
    }
    trace_integer(world, v, is_unsigned);
}

} // namespace

// ---- Huge INTEGER -------------------------------------------------------------------------------

void per_dec_huge_integer(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = huge_unsigned(type);
    bool aligned = per_is_aligned(world);
    std::vector<unsigned char> octets;
    huge v;
    int extension = extensible(world, type) ? per_dec_extension_bit(world) : 0;
    huge_bounds b;
    bool bounded = false;

    // Reads `n` octets, aligned, into `octets` behind one leading 0x00 (a non-negative offset).
    auto read_offset = [&](uint32_t n, bool align) {
        octets.assign(size_t(n) + 1, 0);
        per_dec_octets(world, octets.data() + 1, n, align ? 1 : 0);
    };
    // The value lower bound + offset.
    auto add_lower = [&]() {
        uint32_t room = uint32_t(std::max<size_t>(octets.size(), b.lower.length)) + 2;
        std::vector<unsigned char> sum(room);
        uint32_t length = room;
        unsigned char* start = hugeint_add(b.lower.length, b.lower.data, uint32_t(octets.size()), octets.data(),
                                           &length, sum.data(), is_unsigned);
        if (!start)
            raise_row(world, MSG_MISENCODED);
        octets.assign(start, start + length);
    };

    if (!extension && ranged(type)) {
        b = huge_bounds_of(world, type);
        bounded = true;
    }
    if (!bounded || !b.lower.data) {
        // Unconstrained (no PER-visible range, or outside the root): the octets are the value.
        uint32_t n = read_huge_length(world);
        octets.assign(n, 0);
        per_dec_octets(world, octets.data(), n, 1);
        if (is_unsigned && (octets[0] & 0x80)) {
            // A negative number is no value of a non-negative type.
            huge negative{n, octets.data()};
            raise_huge_range(world, negative, false);
        }
    } else if (!b.upper.data) {
        read_offset(read_huge_length(world), true);
        add_lower();
    } else if (range_bits(world, b, is_unsigned) == 0) {
        octets.assign(b.lower.data, b.lower.data + b.lower.length);
    } else {
        uint32_t bits = range_bits(world, b, is_unsigned);
        if (aligned && bits <= 8) {
            octets.assign(2, 0);
            per_dec_bit_field(world, octets.data() + 1, bits, 0);
        } else if (aligned && bits == 256) {
            read_offset(1, true);
        } else if (aligned && bits <= 16) {
            read_offset(2, true);
        } else if (aligned) {
            uint32_t n = 0;
            uint16_t kind = 0;
            per_dec_length(world, &n, 1, (bits + 7) / 8, &kind);
            if (n < 1)
                raise_row(world, MSG_MISENCODED);
            read_offset(n, true);
        } else {
            uint32_t width = bits == 256 ? 8 : bits;
            octets.assign(size_t(field_octets(bits)) + 1, 0);
            per_dec_bit_field(world, octets.data() + 1, width, 0);
        }
        add_lower();
    }

    v.length = uint32_t(octets.size());
    v.data = octets.data();
    hugeint_skip_redundant(&v.length, &v.data, is_unsigned);
    check_huge_length(world, v.length);
    if (bounded && !huge_within(b, v, is_unsigned))
        raise_huge_range(world, v, is_unsigned);

    const VyrMemoryManager* mm = world->memoryManager;
    auto* block = static_cast<unsigned char*>(mm->mm_alloc_value(world, v.length, 0));
    std::memcpy(block, v.data, v.length);
    store_pointer(p + type->optional_count, block);
    store_uint_sized(world, p, type->aux_word, v.length, MSG_SIZE_TOO_LONG);

    if (strict(world) && extensible(world, type)) {
        bool in_root = per_visible_constraint_huge(world, type, v.length, v.data) != 0;
        if (extension == int(in_root))
            raise_huge_range(world, v, is_unsigned);
    }
    trace_hex(world, v.data, v.length, v.length * 8);
}

void per_enc_huge_integer(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = huge_unsigned(type);
    bool aligned = per_is_aligned(world);
    huge v;
    v.length = uint32_t(get_uint_sized(p, type->aux_word));
    if (v.length == 0)
        raise_row(world, MSG_MISENCODED);
    v.data = static_cast<const unsigned char*>(load_pointer(p + type->optional_count));
    if (!v.data)
        raise_row(world, MSG_NULL_INPUT);
    v.data = static_cast<const unsigned char*>(world->memoryManager->mm_map_value(world, const_cast<unsigned char*>(v.data), v.length));
    hugeint_skip_redundant(&v.length, &v.data, is_unsigned);
    check_huge_length(world, v.length);

    huge_bounds b;
    if (ranged(type))
        b = huge_bounds_of(world, type);
    bool outside_root = false;
    if (extensible(world, type)) {
        outside_root = per_visible_constraint_huge(world, type, v.length, v.data) == 0 ||
                       (ranged(type) && !huge_within(b, v, is_unsigned));
        put_bit(world, outside_root ? 1 : 0);
    } else if (ranged(type) && !huge_within(b, v, is_unsigned)) {
        raise_huge_range(world, v, is_unsigned);
    }

    if (!ranged(type) || outside_root || !b.lower.data) {
        // The unconstrained form: two's-complement octets, so an unsigned value whose top bit
        // is set gets a leading 0x00.
        unsigned char zero = 0;
        bool lead = is_unsigned && (v.data[0] & 0x80);
        per_enc_length(world, int32_t(v.length + (lead ? 1 : 0)), 1, 0);
        if (lead)
            per_put_bits(world, &zero, 8, 1);
        per_put_bits(world, v.data, uint64_t(v.length) * 8, 1);
        trace_hex(world, v.data, v.length, v.length * 8);
        return;
    }

    // The offset value - lower bound as minimal unsigned octets.
    std::vector<unsigned char> buffer(std::max(v.length, b.lower.length) + 2);
    VyrHugeIntWork work{b.lower.length, b.lower.data, buffer.data(), uint32_t(buffer.size()), 0, is_unsigned};
    const unsigned char* offset = hugeint_sub(v.length, v.data, &work);
    if (!offset)
        raise_huge_range(world, v, is_unsigned);
    uint32_t n = work.resultLength;
    while (n > 1 && offset[0] == 0) {
        ++offset;
        --n;
    }

    if (!b.upper.data) {
        per_enc_length(world, int32_t(n), 1, 0);
        per_put_bits(world, offset, uint64_t(n) * 8, 1);
    } else if (uint32_t bits = range_bits(world, b, is_unsigned); bits != 0) {
        uint32_t k = field_octets(bits);
        std::vector<unsigned char> field(std::max(k, n), 0);
        std::memcpy(field.data() + field.size() - n, offset, n);
        const unsigned char* f = field.data() + field.size() - k;
        if (n > k && std::any_of(field.begin(), field.end() - k, [](unsigned char c) { return c != 0; }))
            raise_huge_range(world, v, is_unsigned);
        if (aligned && bits <= 8) {
            unsigned char top = uint8_t(f[0] << (8 - bits));
            per_put_bits(world, &top, bits, 0);
        } else if (aligned && bits == 256) {
            per_put_bits(world, f, 8, 1);
        } else if (aligned && bits <= 16) {
            per_put_bits(world, f, 16, 1);
        } else if (aligned) {
            per_enc_length(world, int32_t(n), 1, (bits + 7) / 8);
            per_put_bits(world, offset, uint64_t(n) * 8, 1);
        } else {
            uint32_t width = bits == 256 ? 8 : bits;
            std::vector<unsigned char> shifted(f, f + k);
            shift_bits_left(shifted.data(), k, (8 - width % 8) % 8);
            per_put_bits(world, shifted.data(), width, 0);
        }
    }
    trace_hex(world, v.data, v.length, 0);
}

// ---- ENUMERATED -------------------------------------------------------------------------------

namespace {

// The index of an enumerator value: see per_enum_index.
bool find_index(const enumeration& e, int64_t value, uint16_t type_flags, int64_t* index) {
    if (e.order == 1) {
        // Strictly ascending roots: the rank is the position, found by halving (enumerators
        // numbered 0, 1, 2, ... hold each number at its own place, found at the first step).
        uint32_t low = 0;
        uint32_t high = e.rootCount;
        if (value >= 0 && value < int64_t(high) && e.root(uint32_t(value)) == value) {
            *index = value;
            return true;
        }
        while (low < high) {
            uint32_t middle = low + (high - low) / 2;
            int64_t at = e.root(middle);
            if (at == value) {
                *index = middle;
                return true;
            }
            if (at < value)
                low = middle + 1;
            else
                high = middle;
        }
    } else {
        for (uint32_t i = 0; i < e.rootCount; ++i)
            if (e.root(i) == value) {
                *index = int64_t(root_rank(e, value));
                return true;
            }
    }
    *index = -1;
    uint32_t count = e.extensions_count();
    if (!(type_flags & TF_EXTENSIBLE) || count == 0)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (e.extension(i) == value) {
            *index = i;
            return false;
        }
    // A value that is no enumerator of this type travels as an index beyond the listed
    // extensions, counted down from the last one; a value that gives no such index (above the
    // last extension value, or landing on a listed extension's index) cannot be sent.
    int64_t beyond = e.extension(count - 1) - value;
    if (beyond >= int64_t(count))
        *index = beyond;
    return false;
}

} // namespace

bool per_enum_index(VyrGlobal* world, uint32_t block, int64_t value, int64_t* index, uint32_t* n_root,
                    uint16_t type_flags) {
    enumeration e = enumeration_of(world, block, type_flags, false);
    *n_root = e.rootCount;
    return find_index(e, value, type_flags, index);
}

namespace {

// per_enc_enumerated's common case, outside a trace: a root enumerator of a type whose record
// holds ascending roots numbered from 0 (each at its own index), 1-255 of them: the index, after
// the extension bit 0 of an extensible type, as one field of up to eight bits (nothing for the
// one root of a type without extension marker). False (nothing written) for anything else,
// which the general path then encodes.
inline bool enc_numbered_root(VyrGlobal* world, const ct_type_entry* type) {
    if (tracing(world))
        return false;
    const type_facts* facts = type_facts_of(world, type);
    if (!facts)
        return false;
    const unsigned char* p = per_value_address(world);
    return p && per_enc_numbered_root(world, type, *facts, p);
}

// per_enc_enumerated for any value, out of line like enc_integer_general.
__attribute__((noinline)) void enc_enumerated_general(VyrGlobal* world, const ct_type_entry* type);

} // namespace

void per_enc_enumerated(VyrGlobal* world, const ct_type_entry* type) {
    if (enc_numbered_root(world, type))
        return;
    enc_enumerated_general(world, type);
}

namespace {

void enc_enumerated_general(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    int64_t value = enumerated_value(p, type);
    enumeration e = type_enumeration(world, type);
    int64_t index = -1;
    bool root = find_index(e, value, type->type_flags, &index);
    bool ext = (type->type_flags & TF_EXTENSIBLE) != 0;
    // A value that is neither a root enumerator nor sendable as an extension index is
    // refused: no encoding could carry it back.
    if (!root && (index < 0 || !ext))
        raise_signed(world, MSG_NOT_ENUMERATED, value);
    int trace = tracing(world) ? 1 : 0;
    if (root && !trace && uint64_t(e.rootCount) - 2 < 254) {
        // A root index of 2-255 values, after the extension bit 0 of an extensible type: one
        // field of up to eight bits.
        uint32_t width = 64 - uint32_t(__builtin_clzll(uint64_t(e.rootCount) - 1)) + (ext ? 1 : 0);
        if (width <= 8) {
            per_put_low_bits(world, uint32_t(index), width);
            return;
        }
    }
    if (ext)
        put_bit(world, root ? 0 : 1);
    if (root)
        per_enc_constrained_whole_number(world, index, 1, 0, int64_t(e.rootCount) - 1, trace);
    else
        per_enc_normally_small_number(world, uint64_t(index), trace);
    if (tracing(world)) {
        char text[24];
        std::snprintf(text, sizeof text, is_unsigned ? "%" PRIu64 : "%" PRId64, value);
        trace_value(world, text, per_state(world).traceBits);
    }
}

} // namespace

namespace {

// per_dec_enumerated for an enumeration without extension marker whose roots the type's record
// holds in ascending order, outside a trace: the root index, its test and the store of the
// value. False (nothing read) for any other ENUMERATED.
inline bool dec_known_enumeration(VyrGlobal* world, const ct_type_entry* type, unsigned char* p, bool is_unsigned) {
    if ((type->type_flags & TF_EXTENSIBLE) || tracing(world))
        return false;
    const type_facts* facts = type_facts_of(world, type);
    if (!facts || !(facts->known & TYF_ENUM_ORDER) || facts->rootsAscending != 1 || facts->enumRootCount == 0)
        return false;
    const uint32_t roots = facts->enumRootCount;
    // An enumeration of one root has no bits to read.
    int64_t index = 0;
    if (roots > 1)
        per_dec_constrained_whole_number(world, &index, roots, 0, 0, 0);
    if (index < 0 || uint64_t(index) >= roots)
        raise_signed(world, MSG_NOT_ENUMERATED, index);
    uint32_t word;
    std::memcpy(&word, facts->enumRoots + size_t(index) * 4, 4);
    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, word, MSG_INTEGER_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, int64_t(int32_t(word)), MSG_INTEGER_TOO_LONG);
    return true;
}

// per_dec_enumerated for any value (out of line, so that the common case pays for no saved
// registers or stack of its own).
[[gnu::noinline]] void dec_enumerated_general(VyrGlobal* world, const ct_type_entry* type, unsigned char* p,
                                              bool is_unsigned);

} // namespace

void per_dec_enumerated(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    if (dec_known_enumeration(world, type, p, is_unsigned))
        return;
    dec_enumerated_general(world, type, p, is_unsigned);
}

namespace {

void dec_enumerated_general(VyrGlobal* world, const ct_type_entry* type, unsigned char* p, bool is_unsigned) {
    enumeration e = type_enumeration(world, type);
    bool ext = (type->type_flags & TF_EXTENSIBLE) != 0;
    int trace = tracing(world) ? 1 : 0;
    int extension = ext ? per_dec_extension_bit(world) : 0;
    if (extension)
        per_mark_unproved(world);
    int64_t value = 0;
    if (!extension) {
        int64_t index = 0;
        if (e.rootCount == 0)
            raise_signed(world, MSG_NOT_ENUMERATED, 0);
        per_dec_constrained_whole_number(world, &index, e.rootCount, 0, trace, 0);
        if (index < 0 || uint64_t(index) >= e.rootCount)
            raise_signed(world, MSG_NOT_ENUMERATED, index);
        value = e.order == 1 ? e.root(uint32_t(index)) : root_of_rank(e, uint32_t(index));
    } else {
        uint64_t index = 0;
        per_dec_normally_small_number(world, &index, trace);
        uint32_t count = e.extensions_count();
        if (index < count) {
            value = e.extension(uint32_t(index));
        } else {
            per_mark_unproved(world);
            // Beyond the listed extensions: counted down from the last extension value. A type
            // without extension enumerators has none to count from, and the count must stay
            // within the 32-bit enumerator values.
            if (count == 0 || index > uint64_t(INT32_MAX) * 2)
                raise_signed(world, MSG_NOT_ENUMERATED, int64_t(std::min<uint64_t>(index, INT64_MAX)));
            value = e.extension(count - 1) - int64_t(index);
        }
    }
    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, uint32_t(value), MSG_INTEGER_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, value, MSG_INTEGER_TOO_LONG);
    if (tracing(world)) {
        char text[24];
        std::snprintf(text, sizeof text, "%" PRId64, value);
        trace_value(world, text, per_state(world).traceBits);
    }
}

} // namespace

// ---- BOOLEAN ------------------------------------------------------------------------------------

namespace {

// per_enc_boolean for a missing value or a trace, out of line.
__attribute__((noinline)) void enc_boolean_general(VyrGlobal* world) {
    unsigned char* p = value_or_raise(world);
    put_bit(world, *p != 0);
    if (tracing(world))
        trace_value(world, *p ? "TRUE" : "FALSE", 1);
}

} // namespace

void per_enc_boolean(VyrGlobal* world, const ct_type_entry*) {
    // Outside a trace: the one bit, and nothing more.
    const unsigned char* p = per_value_address(world);
    if (p && !tracing(world)) {
        per_put_low_bits(world, *p != 0 ? 1 : 0, 1);
        return;
    }
    enc_boolean_general(world);
}

void per_dec_boolean(VyrGlobal* world, const ct_type_entry*) {
    unsigned char* p = value_or_raise(world);
    *p = uint8_t(per_dec_bit(world, 0));
    if (tracing(world))
        trace_value(world, *p ? "TRUE" : "FALSE", 1);
}

// ---- ANY ----------------------------------------------------------------------------------------

namespace {

// The inline ANY (kind 9) keeps its length in a field of `aux_word` octets in front of the
// octets at `optional_count`; its capacity is what the value has behind them.
bool inline_any_has_length(const ct_type_entry* type) {
    uint32_t w = type->aux_word;
    return (w == 1 || w == 2 || w == 4 || w == 8) && type->optional_count >= w && type->c_size > type->optional_count;
}
uint32_t inline_any_capacity(const ct_type_entry* type) { return type->c_size - type->optional_count; }

} // namespace

void per_enc_any(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = per_value_address(world);
    if (!p) {
        per_enc_length(world, 0, 1, 0);
        return;
    }
    if (type->kind == K_ANY_INLINE && (!inline_any_has_length(type) || (type->type_flags & TF_POINTER)))
        raise_row(world, MSG_NOT_IMPLEMENTED);
    uint64_t length = get_uint_sized(p, type->aux_word);
    if (length == 0)
        raise_row(world, MSG_EMPTY_ANY);
    const unsigned char* data;
    if (type->kind == K_ANY_INLINE) {
        if (length > inline_any_capacity(type))
            raise_signed(world, MSG_SIZE_VIOLATED, int64_t(length));
        data = p + type->optional_count;
    } else {
        void* pointer = load_pointer(p + type->optional_count);
        if (!pointer)
            raise_row(world, MSG_NULL_INPUT);
        data = static_cast<const unsigned char*>(world->memoryManager->mm_map_value(world, pointer, length));
    }
    // Octets of other rules that stand for a typed value: the value's complete PER encoding.
    typed_contents_octets typed(world);
    if (type->kind == K_ANY_POINTER && typed.take(data, length)) {
        data = typed.data();
        length = typed.length();
    }
    per_enc_fragmented_octets(world, data, length);
    trace_hex(world, data, uint32_t(std::min<uint64_t>(length, UINT32_MAX)), uint32_t(length * 8));
}

void per_dec_any(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool inline_form = type->kind == K_ANY_INLINE;
    if (inline_form && (type->type_flags & TF_POINTER))
        raise_row(world, MSG_NOT_IMPLEMENTED);
    uint64_t capacity = inline_form ? (type->c_size > type->optional_count ? inline_any_capacity(type) : 0)
                                    : std::numeric_limits<uint64_t>::max();
    std::vector<unsigned char> octets;
    uint32_t n = 0;
    uint16_t kind = 0;
    per_dec_length(world, &n, 1, 0, &kind);
    if (n == 0 && kind == PER_LENGTH_COMPLETE && strict(world))
        raise_row(world, MSG_EMPTY_ANY);
    for (;;) {
        // The octets go through a buffer bounded by the value's capacity.
        if (octets.size() + n > capacity)
            raise_signed(world, MSG_SIZE_VIOLATED, int64_t(octets.size() + n));
        size_t at = octets.size();
        octets.resize(at + n);
        per_dec_octets(world, octets.data() + at, n, 1);
        if (kind != PER_LENGTH_FRAGMENT)
            break;
        uint32_t previous = n;
        per_dec_length(world, &n, 1, 0, &kind);
        if (strict(world) && kind == PER_LENGTH_FRAGMENT && previous < FULL_FRAGMENT)
            raise_row(world, MSG_FRAGMENT_GROUPING);
    }
    if (octets.size() > UINT32_MAX)
        raise_signed(world, MSG_SIZE_TOO_LONG, int64_t(octets.size()));
    uint32_t total = uint32_t(octets.size());
    if (inline_form) {
        if (total)
            std::memcpy(p + type->optional_count, octets.data(), total);
        if (inline_any_has_length(type))
            store_uint_sized(world, p, type->aux_word, total, MSG_SIZE_TOO_LONG);
    } else if (total) {
        auto* block = static_cast<unsigned char*>(world->memoryManager->mm_alloc_value(world, total, 0));
        std::memcpy(block, octets.data(), total);
        store_pointer(p + type->optional_count, block);
        store_uint_sized(world, p, type->aux_word, total, MSG_SIZE_TOO_LONG);
    }
    trace_hex(world, octets.data(), total, total * 8);
}

// ---- Readings shared with the encoding-details tracer -------------------------------------------

bool per_integer_extensible(const VyrGlobal* world, const ct_type_entry* type) { return range_extensible(world, type); }

int64_t per_enum_value(VyrGlobal* world, const ct_type_entry* type, uint64_t index, int extension) {
    enumeration e = type_enumeration(world, type);
    if (!extension) {
        if (index >= e.rootCount)
            raise_signed(world, MSG_NOT_ENUMERATED, int64_t(std::min<uint64_t>(index, INT64_MAX)));
        return root_of_rank(e, uint32_t(index));
    }
    uint32_t count = e.extensions_count();
    if (index < count)
        return e.extension(uint32_t(index));
    if (count == 0 || index > uint64_t(INT32_MAX) * 2)
        raise_signed(world, MSG_NOT_ENUMERATED, int64_t(std::min<uint64_t>(index, INT64_MAX)));
    return e.extension(count - 1) - int64_t(index);
}

uint32_t per_enum_root_count(const VyrGlobal* world, const ct_type_entry* type) {
    return enumeration_of(world, type->first_index, type->type_flags, type->kind == K_ENUMERATED_UNSIGNED).rootCount;
}

uint32_t per_huge_range_bits(VyrGlobal* world, const ct_type_entry* type) {
    huge_bounds b = huge_bounds_of(world, type);
    if (!b.lower.data || !b.upper.data)
        return 0;
    return range_bits(world, b, huge_unsigned(type));
}

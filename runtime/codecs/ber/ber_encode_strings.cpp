// The BER, CER and DER encoder of the string kinds (X.690 8.6 BIT STRING, 8.7 OCTET STRING,
// 8.23 restricted character strings) and of the other kinds whose contents are a run of stored
// octets: the huge INTEGER (8.3) and OBJECT IDENTIFIER and RELATIVE-OID kept in encoded form.
//
// Every storage form is first read into a list of pieces (runs of contents octets in memory,
// in encoding order) with, for bit strings, the number of unused bits of the last octet; what
// must be adjusted (the unused bits cleared, wide characters turned into octets, a huge
// INTEGER's sign octet) goes into a copy owned by the pieces, so the value is never changed.
// One writer then puts the pieces out in the form the call needs: primitive (definite length
// forward, contents only backward), one segment per list node (BER forward), or CER segments of
// 1000 contents octets (X.690 9.2).
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/ber/ber_encode_canonical.h"   // ber_enc_check_size
#include "runtime/codecs/ber/ber_encode_strings.h"
#include "runtime/codecs/ber/ber_string_tags.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/char_string_conversions.h"

namespace {

constexpr uint32_t CER_SEGMENT_OCTETS = 1000;     // contents octets of one CER segment
constexpr uint32_t CER_SEGMENT_BIT_OCTETS = 999;  // data octets of one BIT STRING segment (7992 bits)
constexpr uint32_t HUGE_INTEGER_LIMIT = 4096;     // contents octets of a huge INTEGER

// One run of contents octets: in memory at `data`, or, with a `handle`, octets of a marked
// object of the memory manager from `handle_offset` on.
struct piece {
    const unsigned char* data;
    uint32_t n;
    const void* handle = nullptr;
    uint32_t handle_offset = 0;
};

// The contents of one string value, ready to be written.
struct string_parts {
    std::vector<piece> pieces;          // the contents octets in encoding order
    std::vector<uint64_t> nodes;        // octets of each list node (segment-list kinds)
    uint64_t total = 0;                 // octets in the pieces
    bool bits = false;                  // a bit string: an unused-bits octet leads the contents
    uint8_t unused = 0;                 // unused bits of the last octet
    unsigned char last = 0;             // the last octet of a bit string, its unused bits cleared
    std::vector<unsigned char> owned;   // octets made here (converted characters, sign octet)
    bool marked = false;                // the data are a marked object (no segments allowed)

    string_parts() = default;
    string_parts(const string_parts&) = delete;             // pieces may point at `last`
    string_parts& operator=(const string_parts&) = delete;

    void add(const unsigned char* data, uint64_t n) {
        if (n == 0) return;
        pieces.push_back(piece{data, uint32_t(n)});
        total += n;
    }
    void add_marked(const void* handle, uint32_t offset, uint64_t n) {
        if (n == 0) return;
        pieces.push_back(piece{nullptr, uint32_t(n), handle, offset});
        total += n;
        marked = true;
    }
    // Ends a bit string of `bit_count` bits whose octets are in the pieces: the unused bits of
    // the last octet are written as 0 whatever the stored value holds (X.690 8.6.2.3).
    void finish_bits(uint64_t bit_count) {
        bits = true;
        unused = uint8_t((8 - bit_count % 8) % 8);
        if (unused == 0 || pieces.empty()) return;
        piece& tail = pieces.back();
        last = uint8_t(tail.data[tail.n - 1] & (0xFF << unused));
        if (--tail.n == 0) pieces.pop_back();
        pieces.push_back(piece{&last, 1});
    }
};

bool has_bound(const ct_type_entry* type) { return (type->type_flags & TF_UPPER_BOUND) != 0; }
bool held_by_pointer(const ct_type_entry* type) { return (type->type_flags & TF_POINTER) != 0; }
bool tracing_strings(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) && world->inner != nullptr; }

[[noreturn]] void raise_null(VyrGlobal* world) {
    raise_error(world, MSG_ENC_NULL_POINTER, nullptr);
    throw VyrError{11};   // raise_error never returns while encoding
}

// An array inside the value never yields more octets than it has room for, whatever its count
// says: a count beyond the room is refused as a size violation instead of being read past.
void check_room(VyrGlobal* world, const ct_type_entry* type, uint64_t octets, uint64_t length) {
    if (held_by_pointer(type)) return;
    uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
    if (octets > room) ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, int64_t(length));
}

// The data pointer of a length-and-pointer form; null only for an empty value (a value
// decoded empty keeps no block), else row 71.
const unsigned char* data_pointer(VyrGlobal* world, const unsigned char* value, const ct_type_entry* type,
                                  uint64_t length) {
    auto* data = static_cast<const unsigned char*>(load_pointer(value + type->optional_count));
    if (data == nullptr && length > 0) raise_null(world);
    return data;
}

// The value's length field (a form without one has a width of 0 and no length field).
uint64_t length_field(const unsigned char* value, const ct_type_entry* type) {
    return type->aux_word != 0 ? get_uint_sized(value, type->aux_word) : 0;
}

// --- Writers -------------------------------------------------------------------------------------

// Writes octets [from, from + count) of the pieces so that they read in order in both
// directions. Returns the octets written.
uint32_t put_range(VyrGlobal* world, const string_parts& p, uint64_t from, uint64_t count) {
    std::vector<piece> run;
    uint64_t at = 0;
    for (const piece& s : p.pieces) {
        uint64_t begin = std::max(at, from);
        uint64_t end = std::min(at + s.n, from + count);
        if (begin < end)
            run.push_back(s.handle ? piece{nullptr, uint32_t(end - begin), s.handle, uint32_t(s.handle_offset + (begin - at))}
                                   : piece{s.data + (begin - at), uint32_t(end - begin)});
        at += s.n;
        if (at >= from + count) break;
    }
    auto put = [world](const piece& r) {
        return r.handle ? ber_put_marked(world, r.handle, r.handle_offset, r.n) : ber_put_bytes(world, r.n, r.data);
    };
    uint32_t written = 0;
    if (ber_enc_forward(world)) {
        for (const piece& r : run) written += put(r);
    } else {
        for (auto r = run.rbegin(); r != run.rend(); ++r) written += put(*r);
    }
    return written;
}

// The primitive encoding: forward, the definite length first; then, for bits, the unused-bits
// octet and the contents. Backward writes the same octets from the end (the frame adds the
// length and the identifier).
uint32_t put_primitive(VyrGlobal* world, const string_parts& p) {
    uint32_t n = 0;
    if (ber_enc_forward(world)) {
        n += uint32_t(ber_put_length(world, uint32_t(p.total + (p.bits ? 1 : 0))));
        if (p.bits) n += uint32_t(ber_put_byte(world, p.unused));
        n += put_range(world, p, 0, p.total);
    } else {
        n += put_range(world, p, 0, p.total);
        if (p.bits) n += uint32_t(ber_put_byte(world, p.unused));
    }
    return n;
}

// One primitive segment of a constructed string (forward only): universal 3 with its own
// unused-bits octet for bits, universal 4 for everything else, also for character strings.
uint32_t put_segment(VyrGlobal* world, const string_parts& p, uint64_t from, uint64_t count, uint8_t unused) {
    uint32_t n = ber_put_tag(world, p.bits ? SEGMENT_TAG_BITS : SEGMENT_TAG_OCTETS, false);
    n += uint32_t(ber_put_length(world, uint32_t(count + (p.bits ? 1 : 0))));
    if (p.bits) n += uint32_t(ber_put_byte(world, unused));
    return n + put_range(world, p, from, count);
}

// CER segments (X.690 9.2): 1000 contents octets each (999 data octets and an unused-bits octet
// of 0 for bits), the last one holding the rest; they run across list-node boundaries.
uint32_t put_cer_segments(VyrGlobal* world, const string_parts& p) {
    uint64_t step = p.bits ? CER_SEGMENT_BIT_OCTETS : CER_SEGMENT_OCTETS;
    uint32_t n = 0;
    for (uint64_t from = 0; from < p.total; from += step) {
        uint64_t count = std::min(step, p.total - from);
        n += put_segment(world, p, from, count, from + count == p.total ? p.unused : 0);
    }
    return n;
}

// One segment per list node, in list order (BER forward writing of the segment-list kinds).
uint32_t put_node_segments(VyrGlobal* world, const string_parts& p) {
    if (p.nodes.empty()) return put_segment(world, p, 0, p.total, p.unused);
    uint32_t n = 0;
    uint64_t from = 0;
    for (size_t i = 0; i < p.nodes.size(); ++i) {
        bool last = i + 1 == p.nodes.size();
        n += put_segment(world, p, from, p.nodes[i], last ? p.unused : 0);
        from += p.nodes[i];
    }
    return n;
}

// Writes the parts in the form of the call: backward always primitive (the list forms too);
// forward as the frame settled it, or, when the encoder settles it (CER), primitive for at most
// 1000 contents octets and constructed in segments above, with the leading identifier octets
// written here.
uint32_t write_parts(const ber_enc_kind_call& call, const string_parts& p) {
    VyrGlobal* world = call.context->world;
    if (!ber_enc_forward(world)) {
        *call.form = BER_FORM_PRIMITIVE;
        return put_primitive(world, p);
    }
    if (*call.form == BER_FORM_PER_VALUE) {
        uint64_t contents = p.total + (p.bits ? 1 : 0);
        *call.form = contents <= CER_SEGMENT_OCTETS ? BER_FORM_PRIMITIVE : BER_FORM_CONSTRUCTED;
        if (*call.form == BER_FORM_CONSTRUCTED && p.marked)
            raise_error(world, MSG_ENC_OBJHANDLE_FRAGMENTED, nullptr);
        uint32_t n = ber_put_leading_tags(world, call.type, call.levels, *call.form, false);
        return n + (*call.form == BER_FORM_PRIMITIVE ? put_primitive(world, p) : put_cer_segments(world, p));
    }
    if (*call.form == BER_FORM_CONSTRUCTED) return put_node_segments(world, p);
    return put_primitive(world, p);
}

// --- Checks and trace ------------------------------------------------------------------------------

bool is_character_kind(uint32_t kind) {
    return kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER;
}

// The checks of a character text (unless NOCONSTRAIN): a UTCTime or GeneralizedTime kept as
// text must be one, an OID-IRI or RELATIVE-OID-IRI text must be valid (also when empty), a
// non-empty UTF8String of 8-bit characters must be well-formed UTF-8 (row 135).
void check_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* text, uint64_t n) {
    if (ber_enc_no_checks(world)) return;
    static const unsigned char empty = 0;
    const char* chars = reinterpret_cast<const char*>(text ? text : &empty);
    uint32_t datum = type->kind_datum;
    if (type->kind == K_CHAR_STRING_NULLTERM &&
        (datum == DATUM_UTC_TIME || datum == DATUM_GENERALIZED_TIME)) {
        parse_utc_gen_time(world, chars, size_t(n), datum == DATUM_UTC_TIME ? 1 : 0);
    } else if (datum == DATUM_OID_IRI || datum == DATUM_RELATIVE_OID_IRI) {
        oid_iri_check(world, chars, size_t(n), datum == DATUM_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
    } else if (datum == DATUM_UTF8 && n > 0 && utf8_char_count(text, size_t(n)) == 0) {
        raise_error(world, MSG_ENC_BAD_UTF8, nullptr);
    }
}

// While tracing: the contents as the trace shows them (hexadecimal for bits and octets after
// the unused-bits octet, text for character strings, arcs for encoded object identifiers).
void trace_parts(VyrGlobal* world, const ct_type_entry* type, const string_parts& p) {
    if (!tracing_strings(world)) return;
    std::vector<unsigned char> joined;
    joined.reserve(size_t(p.total));
    for (const piece& s : p.pieces) joined.insert(joined.end(), s.data, s.data + s.n);
    uint32_t n = uint32_t(joined.size());
    const unsigned char* data = joined.data();
    uint32_t kind = type->kind;
    if (kind == K_OID_ENCODED)
        ber_trace_fmt_objid(world, data, n);
    else if (kind == K_RELATIVE_OID_ENCODED)
        ber_trace_fmt_reloid(world, data, n);
    else if (is_character_kind(kind) ||
             (kind >= K_CHAR_STRING_LINKED_INLINE && kind <= K_CHAR_STRING_LINKED_POINTER) ||
             (kind >= K_CHAR_STRING_DLINKED_INLINE && kind <= K_CHAR_STRING_DLINKED_POINTER))
        ber_trace_fmt_string(world, data, n);
    else
        ber_trace_fmt_hex(world, data, n, 0);
}

// --- Readers of the storage forms --------------------------------------------------------------

// BIT STRING kinds 1-4 (X.690 8.6, 11.2).
void read_bits(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value, string_parts& p,
               unsigned char* number_octets) {
    uint32_t kind = type->kind;
    uint64_t bit_count = 0;
    const unsigned char* data = nullptr;
    uint64_t room_bits = 0;
    switch (kind) {
    case K_BIT_STRING_WORD: {
        // An unsigned integer of c_size octets whose most significant bit is bit 0.
        uint32_t width = std::min<uint32_t>(type->c_size, 8);
        uint64_t number = get_uint_sized(value, width);
        for (uint32_t i = 0; i < width; ++i) number_octets[i] = uint8_t(number >> (8 * (width - 1 - i)));
        data = number_octets;
        bit_count = type->upper_bound;
        room_bits = 8ull * width;
        break;
    }
    case K_BIT_STRING_ARRAY:
        data = value;
        bit_count = type->upper_bound;
        room_bits = 8ull * type->c_size;
        break;
    case K_BIT_STRING_POINTER:
        bit_count = length_field(value, type);
        ber_enc_check_size(world, type, bit_count, false, false);
        data = data_pointer(world, value, type, bit_count);
        room_bits = bit_count;
        break;
    default: // K_BIT_STRING_INLINE
        bit_count = length_field(value, type);
        ber_enc_check_size(world, type, bit_count, true, false);
        check_room(world, type, (bit_count + 7) / 8, bit_count);
        data = value + type->optional_count;
        room_bits = bit_count;
        break;
    }
    // A fixed form never reads past its storage.
    bit_count = std::min(bit_count, room_bits);
    // Named bits in canonical mode: trailing 0 bits are dropped (X.690 11.2.2).
    if (type->first_index != 0 && ber_enc_canonical(world)) {
        bit_count = bits_used_length(data, bit_count);
    }
    p.add(data, (bit_count + 7) / 8);
    p.finish_bits(bit_count);
}

// Wide characters (kinds 53, 54): two or four octets each, most significant first (X.690
// 8.23.8), or, for a UTF8String held as 16- or 32-bit characters, UTF-8 (row 87 with the
// 0-based index of a character that has no UTF-8 form).
void read_wide(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value, string_parts& p) {
    uint32_t width = type->kind == K_BMP_STRING ? 2 : 4;
    uint64_t count = length_field(value, type);
    ber_enc_check_size(world, type, count, false, false);
    const unsigned char* data = data_pointer(world, value, type, count);
    bool utf8 = type->kind_datum == DATUM_UTF8;
    p.owned.reserve(size_t(count * (utf8 ? 3 : width)));
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t code = 0;
        if (width == 2) {
            uint16_t unit;
            std::memcpy(&unit, data + 2 * i, 2);
            code = unit;
        } else {
            std::memcpy(&code, data + 4 * i, 4);
        }
        if (!utf8) {
            for (uint32_t k = width; k-- > 0;) p.owned.push_back(uint8_t(code >> (8 * k)));
            continue;
        }
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x7FFFFFFF)
            ber_enc_raise(world, MSG_ENC_UTF8_CONVERSION, int64_t(i));
        unsigned char octets[6];
        unsigned char* cursor = octets;
        utf8_encode(&cursor, code);
        p.owned.insert(p.owned.end(), octets, cursor);
    }
    p.add(p.owned.data(), p.owned.size());
    if (tracing_strings(world) && data != nullptr) ber_trace_fmt_wide_string(world, data, uint32_t(count), width);
}

// Huge INTEGER (kind 62; X.690 8.3): the stored two's complement octets without redundant
// leading octets; an unsigned type (bound 0) whose first octet has bit 8 set gets a 0x00 octet
// in front.
void read_huge_integer(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value, string_parts& p) {
    uint64_t n = length_field(value, type);
    if (n == 0) raise_error(world, MSG_ENC_MISENCODED, nullptr);
    const unsigned char* d = data_pointer(world, value, type, n);
    if (!(d[0] & 0x80)) {
        while (n > 1 && d[0] == 0x00 && !(d[1] & 0x80)) ++d, --n;
    } else if (type->upper_bound == 0) {
        p.owned.push_back(0x00);
        p.owned.insert(p.owned.end(), d, d + n);
        d = p.owned.data();
        n = p.owned.size();
    } else {
        while (n > 1 && d[0] == 0xFF && (d[1] & 0x80)) ++d, --n;
    }
    if (n > HUGE_INTEGER_LIMIT) ber_enc_raise(world, MSG_ENC_INTEGER_TOO_LONG, int64_t(n));
    p.add(d, n);
}

// The number of characters of a fixed character array (kind 22): up to the last character
// that is neither a space nor NUL, at least one.
uint64_t fixed_text_length(const unsigned char* text, uint32_t size) {
    uint64_t n = size;
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
    return std::max<uint64_t>(n, size > 0 ? 1 : 0);
}

// Reads a whole value of one of the string kinds into `p`.
void read_value(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value, string_parts& p,
                unsigned char* number_octets) {
    uint32_t kind = type->kind;
    switch (kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        read_bits(world, type, value, p, number_octets);
        return;
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        read_wide(world, type, value, p);
        return;
    case K_HUGE_INTEGER:
        read_huge_integer(world, type, value, p);
        return;
    case K_OCTET_STRING_ARRAY:
        check_room(world, type, type->upper_bound, type->upper_bound);
        p.add(value + type->optional_count, type->upper_bound);
        return;
    case K_CHAR_STRING_PADDED: {
        uint64_t n = fixed_text_length(value, type->c_size);
        check_text(world, type, value, n);
        p.add(value, n);
        return;
    }
    case K_CHAR_STRING_NULLTERM: {
        const unsigned char* text = value + type->optional_count;
        // An array inside the value holds at most its bound, terminator included.
        bool in_value = !held_by_pointer(type) && has_bound(type);
        uint64_t n = in_value ? strnlen(reinterpret_cast<const char*>(text), type->upper_bound)
                              : std::strlen(reinterpret_cast<const char*>(text));
        bool time_text = type->kind_datum == DATUM_UTC_TIME || type->kind_datum == DATUM_GENERALIZED_TIME;
        if (!time_text) ber_enc_check_size(world, type, n, false, true);
        check_text(world, type, text, n);
        p.add(text, n);
        return;
    }
    case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER: {
        uint64_t n = length_field(value, type);
        ber_enc_check_size(world, type, n, false, false);
        const unsigned char* data = data_pointer(world, value, type, n);
        if (kind == K_CHAR_STRING_POINTER) check_text(world, type, data, n);
        p.add(data, n);
        return;
    }
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: {
        uint64_t n = length_field(value, type);
        if (has_bound(type)) {
            check_room(world, type, n, n);
            p.add(value + type->optional_count, n);
        } else {
            p.add(data_pointer(world, value, type, n), n);
        }
        return;
    }
    default: { // K_OCTET_STRING_INLINE, K_CHAR_STRING_INLINE: count and inline array
        uint64_t n = length_field(value, type);
        ber_enc_check_size(world, type, n, true, false);
        check_room(world, type, n, n);
        if (kind == K_CHAR_STRING_INLINE) check_text(world, type, value + type->optional_count, n);
        p.add(value + type->optional_count, n);
        return;
    }
    }
}

// --- Segment lists (kinds 31-44) -------------------------------------------------------------------

// The storage kind of the nodes of a segment-list kind: 31, 38 octets by pointer; 32, 39
// inline; 33, 40 bits by pointer; 34, 41 inline; 35, 42 characters inline; 36, 43
// NUL-terminated; 37, 44 by pointer.
uint32_t node_kind(uint32_t kind) {
    static const uint32_t bases[7] = {K_OCTET_STRING_POINTER, K_OCTET_STRING_INLINE, K_BIT_STRING_POINTER,
                                      K_BIT_STRING_INLINE,    K_CHAR_STRING_INLINE,  K_CHAR_STRING_NULLTERM,
                                      K_CHAR_STRING_POINTER};
    return bases[(kind - K_OCTET_STRING_LINKED_POINTER) % 7];
}

// Kinds whose nodes keep their data in an array of the node itself.
bool inline_node_kind(uint32_t kind) {
    uint32_t base = node_kind(kind);
    return base == K_OCTET_STRING_INLINE || base == K_BIT_STRING_INLINE || base == K_CHAR_STRING_INLINE;
}

// Encodes a segment-list value: every node but the last of a bit string holds a multiple of 8
// bits (row 185 with the node: forward its 1-based number, backward, where the nodes are taken
// last first, the 0-based index of the last such node); the nodes' contents make one string.
uint32_t encode_segment_list(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    uint32_t base = node_kind(type->kind);
    bool bits = base == K_BIT_STRING_POINTER || base == K_BIT_STRING_INLINE;
    bool nul = base == K_CHAR_STRING_NULLTERM;
    bool by_pointer =
        base == K_OCTET_STRING_POINTER || base == K_BIT_STRING_POINTER || base == K_CHAR_STRING_POINTER;
    uint32_t links = list_link_size(world, type);

    string_parts p;
    std::vector<uint64_t> node_bits;
    uint64_t units = 0;
    auto* node = static_cast<const unsigned char*>(load_pointer(ber_enc_address(context)));
    for (; node != nullptr; node = static_cast<const unsigned char*>(load_pointer(node))) {
        const unsigned char* at = node + type->optional_count;
        uint64_t n = nul ? std::strlen(reinterpret_cast<const char*>(at)) : length_field(node + links, type);
        const unsigned char* data = by_pointer ? static_cast<const unsigned char*>(load_pointer(at)) : at;
        uint64_t octets = bits ? (n + 7) / 8 : n;
        if (data == nullptr && octets > 0) raise_null(world);
        if (bits) node_bits.push_back(n);
        p.add(data, octets);
        p.nodes.push_back(octets);
        units += n;
    }
    if (bits && node_bits.size() > 1) {
        size_t last = node_bits.size() - 1;
        if (ber_enc_forward(world)) {
            for (size_t i = 0; i < last; ++i)
                if (node_bits[i] % 8) ber_enc_raise(world, MSG_ENC_BITS_NOT_OCTETS, int64_t(i + 1));
        } else {
            for (size_t i = last; i-- > 0;)
                if (node_bits[i] % 8) ber_enc_raise(world, MSG_ENC_BITS_NOT_OCTETS, int64_t(i));
        }
    }
    ber_enc_check_size(world, type, units, inline_node_kind(type->kind), false);
    if (bits) p.finish_bits(units);
    trace_parts(world, type, p);
    return write_parts(call, p);
}

// Kinds whose value keeps its data as a marked object when the type says so: those whose data
// are the contents octets as they stand (the compiler gives the directive to no BMPString,
// UniversalString or INTEGER, whose data the encoder converts; the decoder keeps them in
// memory too).
bool marked_object_kind(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return !has_bound(type);
    default:
        return false;
    }
}

// The contents of a value whose data are a marked object (a file of the memory manager): the
// octets are copied from it into the output by the memory manager, never read into memory;
// only what the encoder must look at is read, octet by octet: the last octet of a bit string,
// whose unused bits go out as 0 (X.690 8.6.2.3), and, for named bits in canonical mode, the
// trailing octets whose 0 bits are dropped (X.690 11.2.2). The text checks do not apply. The
// trace shows "<OBJECT HANDLE>"; a value that CER would segment raises row 153.
uint32_t encode_marked(const ber_enc_kind_call& call, const ct_type_entry* type, const unsigned char* value,
                       const void* handle) {
    VyrGlobal* world = call.context->world;
    const VyrMemoryManager* mm = world->memoryManager;
    string_parts p;
    p.marked = true;
    uint64_t length = length_field(value, type);
    if (type->kind == K_BIT_STRING_POINTER) {
        ber_enc_check_size(world, type, length, false, false);
        auto octet = [&](uint64_t i) { return uint8_t(mm->mm_byte_at(world, handle, uint32_t(i))); };
        uint64_t bit_count = length;
        if (type->first_index != 0 && ber_enc_canonical(world)) {
            while (bit_count > 0) {
                uint64_t i = (bit_count - 1) / 8;
                uint8_t valid = uint8_t(octet(i) & (0xFF << (7 - (bit_count - 1) % 8)));
                if (valid) {
                    bit_count = i * 8 + 8 - uint64_t(__builtin_ctz(valid));
                    break;
                }
                bit_count = i * 8;
            }
        }
        uint64_t octets = (bit_count + 7) / 8;
        p.bits = true;
        p.unused = uint8_t((8 - bit_count % 8) % 8);
        if (p.unused == 0) {
            p.add_marked(handle, 0, octets);
        } else {
            p.add_marked(handle, 0, octets - 1);
            p.last = uint8_t(octet(octets - 1) & (0xFF << p.unused));
            p.add(&p.last, 1);
        }
    } else {
        if (type->kind != K_OID_ENCODED && type->kind != K_RELATIVE_OID_ENCODED)
            ber_enc_check_size(world, type, length, false, false);
        p.add_marked(handle, 0, length);
    }
    if (tracing_strings(world)) trace_fmt_text(world, "<OBJECT HANDLE>");
    return write_parts(call, p);
}

} // namespace

uint32_t ber_enc_string_as(const ber_enc_kind_call& call, const ct_type_entry* string_type,
                           ber_enc_context* string_context) {
    VyrGlobal* world = call.context->world;
    if ((string_type->type_flags & TF_MARKED_OBJECTS) && marked_object_kind(string_type)) {
        // The data word is a marked object's handle, or the address of data in memory (a value
        // decoded within the memory manager's size limit, or built in memory).
        const unsigned char* value = ber_enc_address(string_context);
        const void* data = load_pointer(value + string_type->optional_count);
        if (ber_enc_marked_kind(world, data) != 0)
            return encode_marked(call, string_type, value, data);
    }
    string_parts p;
    unsigned char number_octets[8] = {};
    read_value(world, string_type, ber_enc_address(string_context), p, number_octets);
    if (string_type->kind != K_BMP_STRING && string_type->kind != K_UNIVERSAL_STRING)
        trace_parts(world, string_type, p);
    return write_parts(call, p);
}

uint32_t ber_enc_string_kind(const ber_enc_kind_call& call) {
    uint32_t kind = call.type->kind;
    if (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_CHAR_STRING_DLINKED_POINTER)
        return encode_segment_list(call);
    return ber_enc_string_as(call, call.type, call.context);
}

// The JSON decoders of BIT STRING (a hexadecimal string for a type of one fixed size, else the
// object {"value", "length"} with its members in either order), OCTET STRING (a hexadecimal
// string), the character strings in their storage forms (8-bit strings one octet a character,
// UTF8String as UTF-8, BMPString and UniversalString as code points), UTCTime and
// GeneralizedTime held as time records, and OBJECT IDENTIFIER and RELATIVE-OID in their arc
// and encoded forms.
//
// A value held in place is written into its slot, whose C size is the room there is; a value
// held by pointer gets its block first. Sizes above an enforced bound are refused with row 27
// while the string is read, so a long string never makes the decoder allocate for more than
// the bound allows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint32_t NO_MAXIMUM = 0x7FFFFFFF;
// The octets that OCTET STRING names in the hexadecimal reader's messages.
constexpr int32_t NAMES_OCTET_STRING = -8;

bool checking(const VyrGlobal* world) { return !(world->operationFlags & CONSTRAIN); }
bool strict_rules(const VyrGlobal* world) { return (world->operationFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

uint64_t bytes_of(uint64_t bits) { return (bits + 7) / 8; }

// The octets a value held in place has after its data offset.
uint32_t inline_room(const ct_type_entry* type) {
    return type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
}

// The enforced maximum of a string type (in its own units), or NO_MAXIMUM: the SIZE bound when
// the type has one that is not extensible and the call checks constraints.
uint32_t effective_maximum(VyrGlobal* world, const ct_type_entry* type) {
    size_bounds b = bounds_of(world, type);
    if (b.extensible || b.upper == 0xFFFFFFFFu || !checking(world))
        return NO_MAXIMUM;
    return b.upper;
}

// The current token must open a string.
void need_string(json_input* in) {
    if (in->token != JT_STRING)
        json_token_error(in, JT_STRING);
}

// A new block of the decoded value of `size` octets (zero-filled), its address.
unsigned char* new_string_block(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, mm->mm_alloc_value(world, size ? size : 1, 0)));
    std::memset(at, 0, size ? size : 1);
    return at;
}

// The place of a value whose held-by-pointer block has `size` octets: the slot itself, or a new
// block whose address the slot receives.
unsigned char* place_of(json_dec_frame& frame, size_t size) {
    if (!(frame.type->type_flags & TF_POINTER))
        return frame.slot;
    unsigned char* block = new_string_block(frame.in->world, std::max<size_t>(size, frame.type->c_size));
    store_pointer(frame.slot, block);
    return block;
}

// The lower SIZE bound of a BIT STRING with named bits (padded up to on decoding), 0 when the
// constraint is extensible or there is none.
uint32_t named_lower_bound(VyrGlobal* world, const ct_type_entry* type) {
    size_bounds b = bounds_of(world, type);
    return b.extensible ? 0 : b.lower;
}

// ---- BIT STRING ---------------------------------------------------------------------------------

// What the object form of a BIT STRING gave.
struct bit_object {
    uint64_t length = 0;            // "length"
    bool value_first = false;       // "value" came before "length"
    uint32_t count = 0;             // octets of "value" (with the padding of named bits)
    uint32_t total = 0;             // octets of "value" including "00" pairs dropped
    unsigned char* block = nullptr; // the octets' own block, when the reader made one
};

// Where and how the octets of "value" are read: into `area` at `offset`, or into a new block,
// with `capacity` octets stored and `required` octets padded to (negative: none).
struct bit_target {
    unsigned char* area;
    uint32_t offset;
    uint32_t capacity;
    int32_t required;
};

// Reads the octets of a "value" member (its opening quote current).
void read_bit_octets(json_input* in, const bit_target& t, bit_object& got) {
    need_string(in);
    int32_t expected = t.required;
    uint32_t maximum = t.capacity;
    unsigned char* block = json_read_hex_octets(in, t.area, &expected, &maximum, t.offset);
    got.block = block ? block : (t.offset == 0 ? t.area : nullptr);
    got.count = uint32_t(expected < 0 ? 0 : expected);
    if (t.required < 0) {
        // Without padding the count read is the count stored.
        got.count = maximum;
    }
    got.total = maximum;
}

// Reads the object form of a BIT STRING: `target` tells, once the length is known or not, where
// "value" goes; `length_limit` refuses a "length" given first above it (row 316).
template <typename Target>
bit_object read_bit_object(json_input* in, uint64_t length_limit, Target target) {
    VyrGlobal* world = in->world;
    if (in->token != JT_BEGIN_OBJECT)
        json_token_error(in, JT_BEGIN_OBJECT);
    bit_object got;
    bool has_length = false, has_value = false;
    json_next_token(in);
    if (in->token != JT_STRING)
        json_raise_text(world, 316, "BIT STRING");
    for (int member = 0; member < 2; ++member) {
        if (json_read_short_string(in) != 0)
            json_raise_text(world, 314, reinterpret_cast<const char*>(in->name));
        const char* name = reinterpret_cast<const char*>(in->name);
        bool is_length = std::strcmp(name, "length") == 0;
        if (!is_length && std::strcmp(name, "value") != 0)
            json_raise_text(world, 314, name);
        if (is_length ? has_length : has_value)
            json_raise_text(world, 316, "BIT STRING");
        if (json_next_token(in) != JT_COLON)
            json_token_error(in, JT_COLON);
        json_next_token(in);
        if (is_length) {
            has_length = true;
            got.length = json_read_uint(in);
            if (!has_value && got.length > length_limit)
                json_raise_text(world, 316, "BIT STRING");
        } else {
            has_value = true;
            got.value_first = !has_length;
            read_bit_octets(in, target(has_length, got.length), got);
        }
        json_next_token(in);
        if (member == 1 || in->token != JT_COMMA)
            break;
        if (json_next_token(in) != JT_STRING)
            break;
    }
    if (!has_length || !has_value)
        json_raise_text(world, 316, "BIT STRING");
    if (in->token != JT_END_OBJECT)
        json_token_error(in, JT_END_OBJECT);
    if (got.value_first && got.count != bytes_of(got.length))
        json_raise_text(world, 316, "BIT STRING");
    if (got.length > 0xFFFFFFFFull)
        json_raise(world, 11, int64_t(got.length));
    return got;
}

// Under the strict rules the bits of the last octet beyond the length must be 0 (row 260).
void check_padding(VyrGlobal* world, const unsigned char* octets, uint32_t count, uint64_t bits) {
    if (!strict_rules(world) || count == 0 || !octets || bits % 8 == 0 || bytes_of(bits) > count)
        return;
    unsigned char last = octets[bytes_of(bits) - 1];
    if (last & (0xFF >> (bits % 8)))
        json_raise(world, 260, 0);
}

// Reads the fixed-size form: a plain hexadecimal string of bytes(bound) octets into `area` at
// `offset`. Without named bits fewer octets raise row 27 with the bits read.
uint32_t read_fixed_bits(json_input* in, unsigned char* area, uint32_t offset, uint64_t bits, bool named) {
    need_string(in);
    uint32_t n = uint32_t(bytes_of(bits));
    int32_t expected = named ? int32_t(n) : -1;
    uint32_t maximum = n;
    json_read_hex_octets(in, area, &expected, &maximum, offset);
    uint32_t read = named ? uint32_t(expected) : maximum;
    if (!named && read < n)
        json_raise(in->world, 27, int64_t(read) * 8);
    return read;
}

} // namespace

void json_dec_bits_fixed(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    unsigned char* place = place_of(frame, type->c_size);
    size_bounds b = bounds_of(world, type);
    bool named = has_named_bits(world, type);
    // The storage holds at most its C size of octets.
    uint64_t room_bits = 8ull * type->c_size;
    uint64_t bound = b.upper != 0xFFFFFFFFu && b.upper < room_bits ? b.upper : room_bits;
    std::vector<unsigned char> octets(type->c_size ? type->c_size : 1, 0);
    uint64_t length = bound;
    uint32_t count;
    if (b.fixed()) {
        count = read_fixed_bits(in, octets.data(), 0, bound, named);
    } else {
        uint32_t capacity = uint32_t(bytes_of(bound));
        bit_object got = read_bit_object(in, bound, [&](bool known, uint64_t n) {
            uint32_t c = known ? uint32_t(std::min<uint64_t>(bytes_of(n), capacity)) : capacity;
            return bit_target{octets.data(), 0, c, named ? int32_t(c) : -1};
        });
        length = got.length;
        count = got.count;
        if (length > bound)
            json_raise_text(world, 316, "BIT STRING");
    }
    check_padding(world, octets.data(), count, length);
    std::memset(place, 0, type->c_size);
    if (type->kind == K_BIT_STRING_WORD && type->c_size >= 2 && type->c_size <= 8) {
        uint64_t v = 0;
        for (uint32_t i = 0; i < type->c_size; ++i)
            v = (v << 8) | octets[i];
        store_uint_sized(world, place, type->c_size, v, 99);
    } else {
        std::memcpy(place, octets.data(), type->c_size);
    }
}

void json_dec_bits(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    bool inline_bits = type->kind == K_BIT_STRING_INLINE;
    size_bounds b = bounds_of(world, type);
    bool named = has_named_bits(world, type);
    uint32_t maximum_bits = effective_maximum(world, type);
    // In place (also in a block of its own) the room of the record bounds the octets.
    uint64_t max_octets = maximum_bits == NO_MAXIMUM ? NO_MAXIMUM : bytes_of(maximum_bits);
    if (inline_bits)
        max_octets = std::min<uint64_t>(max_octets, inline_room(type));
    unsigned char* record = place_of(frame, type->c_size);
    uint64_t length;
    uint32_t count;
    unsigned char* octets = nullptr;
    uint64_t available = 0;     // octets of storage the value has
    if (b.fixed()) {
        length = b.upper;
        uint64_t n = bytes_of(length);
        if (n > max_octets)
            json_raise(world, 27, int64_t(length));
        if (inline_bits) {
            octets = record + type->optional_count;
            count = read_fixed_bits(in, record, type->optional_count, length, named);
        } else {
            octets = n ? new_string_block(world, size_t(n)) : nullptr;
            count = read_fixed_bits(in, octets, 0, length, named);
        }
        available = n;
    } else {
        uint32_t lower = named ? named_lower_bound(world, type) : 0;
        int32_t required = named ? int32_t(bytes_of(lower)) : -1;
        uint64_t limit = named ? ~0ull : maximum_bits;
        bit_object got = read_bit_object(in, limit, [&](bool known, uint64_t n) {
            uint64_t capacity = known ? std::min<uint64_t>(bytes_of(n), max_octets) : max_octets;
            if (inline_bits) {
                available = inline_room(type);
                return bit_target{record, type->optional_count, uint32_t(capacity), required};
            }
            if (!known)
                return bit_target{nullptr, 0, uint32_t(capacity), required};
            // The length known, the octets go into a block of their own size.
            available = std::max<uint64_t>(capacity, required > 0 ? uint64_t(required) : 0);
            octets = available ? new_string_block(world, size_t(available)) : nullptr;
            return bit_target{octets, 0, uint32_t(capacity), required};
        });
        length = got.length;
        count = got.count;
        if (inline_bits) {
            octets = record + type->optional_count;
        } else if (got.value_first) {
            octets = got.block;
            available = octets ? count : 0;
        }
        if (named) {
            if (got.total > got.count)
                length = std::min<uint64_t>(length, maximum_bits);
            else if (length < lower)
                length = lower;
        }
        if (!named && length > maximum_bits)
            json_raise_text(world, 316, "BIT STRING");
        // A length beyond the octets the value has would read past them.
        if (bytes_of(length) > available)
            json_raise_text(world, 316, "BIT STRING");
        // Bits of the last octet beyond the length are no part of the value.
        if (octets && length % 8)
            octets[bytes_of(length) - 1] &= uint8_t(0xFF << (8 - length % 8));
    }
    check_padding(world, octets, count, length);
    store_uint_sized(world, record, type->aux_word, length, 99);
    if (!inline_bits)
        store_pointer(record + type->optional_count, length ? octets : nullptr);
}

void json_dec_octets(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    need_string(in);
    uint32_t maximum = effective_maximum(world, type);
    unsigned char* record = place_of(frame, type->c_size);
    int32_t expected = NAMES_OCTET_STRING;
    if (type->kind == K_OCTET_STRING_INLINE) {
        // In place: the record's room bounds the octets.
        uint32_t count = std::min<uint32_t>(maximum, inline_room(type));
        json_read_hex_octets(in, record, &expected, &count, type->optional_count);
        store_uint_sized(world, record, type->aux_word, count, 99);
        return;
    }
    uint32_t count = maximum;
    unsigned char* octets = json_read_hex_octets(in, nullptr, &expected, &count, 0);
    store_uint_sized(world, record, type->aux_word, count, 99);
    store_pointer(record + type->optional_count, count ? octets : nullptr);
}

void json_dec_octets_fixed(json_dec_frame& frame) {
    json_input* in = frame.in;
    const ct_type_entry* type = frame.type;
    need_string(in);
    uint32_t bound = std::min<uint32_t>(type->upper_bound, type->c_size);
    unsigned char* place = place_of(frame, type->c_size);
    int32_t expected = NAMES_OCTET_STRING;
    uint32_t count = bound;
    json_read_hex_octets(in, place, &expected, &count, 0);
    if (count != bound)
        json_raise(in->world, 27, int64_t(count));
}

// ---- Character strings ------------------------------------------------------------------------------

namespace {

bool utf8_string(const ct_type_entry* type) {
    return type->kind_datum == DATUM_UTF8;
}

// The checks of a text of K_CHAR_STRING_NULLTERM, K_CHAR_STRING_POINTER and K_TIME: time texts
// and IRIs, unless the call does not check.
void check_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* text, uint32_t length, bool times) {
    if (!checking(world))
        return;
    const char* chars = text ? reinterpret_cast<const char*>(text) : "";
    switch (type->kind_datum) {
    case DATUM_UTC_TIME:
    case DATUM_GENERALIZED_TIME:
        if (times)
            parse_utc_gen_time(world, chars, length, type->kind_datum == DATUM_UTC_TIME);
        return;
    case DATUM_OID_IRI:
    case DATUM_RELATIVE_OID_IRI:
        oid_iri_check(world, chars, length, type->kind_datum == DATUM_OID_IRI ? uint32_t(IRI_ABSOLUTE) : uint32_t(IRI_RELATIVE));
        return;
    default:
        return;
    }
}

// The mode bits of json_read_string for a type.
uint32_t string_mode(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t mode = utf8_string(type) ? uint32_t(JSON_STRING_UTF8) : 0u;
    if (size_constraint_extensible(world, type))
        mode |= JSON_STRING_SKIP_EXCESS;
    return mode;
}

// The enforced maximum of a character string in octets: a UTF8String's SIZE counts characters,
// which the constraint checker counts; its octets are bounded only by the room of its slot.
uint32_t char_maximum(VyrGlobal* world, const ct_type_entry* type) {
    if (utf8_string(type) || size_constraint_extensible(world, type))
        return NO_MAXIMUM;
    return effective_maximum(world, type);
}

} // namespace

void json_dec_padded_string(json_dec_frame& frame) {
    json_input* in = frame.in;
    const ct_type_entry* type = frame.type;
    need_string(in);
    unsigned char* place = place_of(frame, type->c_size);
    uint32_t count = std::min<uint32_t>(type->upper_bound, type->c_size);
    json_read_string(in, place, &count, 0, JSON_STRING_PADDED | string_mode(in->world, type));
}

void json_dec_string(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    need_string(in);
    bool counted = type->kind == K_CHAR_STRING_INLINE;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    uint32_t mode = string_mode(world, type);
    uint32_t maximum = char_maximum(world, type);
    if (counted) {
        unsigned char* record = place_of(frame, type->c_size);
        uint32_t count = std::min<uint32_t>(maximum, inline_room(type));
        json_read_string(in, record, &count, type->optional_count, mode);
        store_uint_sized(world, record, type->aux_word, count, 99);
        return;
    }
    // NUL-terminated text (K_CHAR_STRING_NULLTERM and K_TIME): in place within the slot, or a
    // block of its own.
    mode |= JSON_STRING_NUL_TERMINATED;
    uint32_t count;
    const unsigned char* text;
    if (!pointer) {
        uint32_t room = type->c_size > 0 ? type->c_size - 1 : 0;
        count = maximum == NO_MAXIMUM ? room : std::min<uint32_t>(room, maximum > 0 ? maximum : 0);
        json_read_string(in, frame.slot, &count, 0, mode);
        text = frame.slot;
    } else {
        count = maximum;
        unsigned char* block = json_read_string(in, nullptr, &count, 0, mode);
        store_pointer(frame.slot, block);
        text = block;
    }
    check_text(world, type, text, count, true);
}

void json_dec_string_pointer(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    need_string(in);
    uint32_t mode = string_mode(world, type);
    if (type->kind_datum == DATUM_OID_IRI || type->kind_datum == DATUM_RELATIVE_OID_IRI)
        mode |= JSON_STRING_UTF8;
    uint32_t count = char_maximum(world, type);
    unsigned char* text = json_read_string(in, nullptr, &count, 0, mode);
    unsigned char* record = place_of(frame, type->c_size);
    store_uint_sized(world, record, type->aux_word, count, 99);
    store_pointer(record + type->optional_count, count ? text : nullptr);
    check_text(world, type, text, count, false);
}

void json_dec_time(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    need_string(in);
    bool utc = type->kind == K_UTC_TIME;
    const char* name = utc ? "UTCTime" : "GeneralizedTime";
    if (json_read_short_string(in) != 0)
        json_raise_text(world, 316, name);
    auto* record = reinterpret_cast<VyrTimeRecord*>(place_of(frame, type->c_size));
    if (type->c_size < sizeof(VyrTimeRecord))
        json_raise(world, 39, 0);
    int32_t consumed = 0;
    VyrTimeRecord parsed{};
    int32_t rc = time_text_fields(reinterpret_cast<const char*>(in->name), &parsed, type, &consumed, false, true);
    if (rc != 0 || uint32_t(consumed) != in->nameLength)
        json_raise_text(world, 316, name);
    if (checking(world)) {
        if (parsed.month < 1 || parsed.month > 12)
            json_raise(world, 73, parsed.month);
        if (parsed.day < 1 || parsed.day > 31)
            json_raise(world, 74, parsed.day);
        if (parsed.hour < 0 || parsed.hour > 23)
            json_raise(world, 75, parsed.hour);
        if (parsed.minute < 0 || parsed.minute > 59)
            json_raise(world, 76, parsed.minute);
        if (parsed.second < 0 || parsed.second > 59)
            json_raise(world, 77, parsed.second);
    }
    std::memcpy(record, &parsed, sizeof parsed);
}

void json_dec_wide_string(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    need_string(in);
    bool bmp = type->kind == K_BMP_STRING;
    uint32_t width = bmp ? 2 : 4;
    uint32_t limit = bmp ? 0xFFFF : 0xFFFFFFFF;
    uint32_t maximum = effective_maximum(world, type);
    bool extensible = size_constraint_extensible(world, type);
    std::vector<uint32_t> chars;
    for (;;) {
        int32_t c = json_get_char(in);
        if (c < 0)
            json_raise(world, 45, 0);
        if (c == '"')
            break;
        json_string_octet_check(in, c);
        uint32_t code;
        if (c == '\\') {
            code = json_read_escape(in);
        } else if (c >= 0x80) {
            unsigned char octets[4];
            json_read_utf8(in, c, octets, &code);
        } else {
            code = uint32_t(c);
        }
        if (chars.size() >= maximum) {
            // The rest of the string is passed over; beyond the bound only an extensible size
            // lets the characters go.
            json_skip_string(in);
            if (!extensible)
                json_raise(world, 27, int64_t(maximum));
            break;
        }
        if (code > limit)
            json_raise(world, 258, int64_t(code));
        chars.push_back(code);
    }
    in->token = JT_STRING;
    unsigned char* record = place_of(frame, type->c_size);
    store_uint_sized(world, record, type->aux_word, chars.size(), 99);
    if (chars.empty())
        return;
    unsigned char* block = new_string_block(world, chars.size() * width);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (bmp) {
            uint16_t unit = uint16_t(chars[i]);
            std::memcpy(block + i * 2, &unit, 2);
        } else {
            std::memcpy(block + i * 4, &chars[i], 4);
        }
    }
    store_pointer(record + type->optional_count, block);
}

// ---- OBJECT IDENTIFIER and RELATIVE-OID ----------------------------------------------------------

namespace {

// Reads the arcs of a dotted string (its opening quote current) and consumes the closing
// quote. `relative`: every arc at the position of a later arc. `maximum` refuses more arcs
// (row 27 with the count).
std::vector<uint64_t> read_arcs(json_input* in, bool relative, uint64_t maximum) {
    need_string(in);
    std::vector<uint64_t> arcs;
    arcs.reserve(16);  // room for the arcs of every usual identifier, in one allocation
    int32_t position = relative ? 4 : 0;
    for (;;) {
        uint64_t arc = json_read_oid_arc(in, position);
        arcs.push_back(arc);
        if (arcs.size() > maximum)
            json_raise(in->world, 27, int64_t(arcs.size()));
        bool more = in->name[0] == '.';
        if (!relative) {
            if (arcs.size() == 1)
                position = arc == 0 ? 1 : arc == 1 ? 2 : 4;
            else if (arcs.size() == 2)
                position = arcs[0] == 0 && arcs[1] == 0 ? 3 : 4;
            else
                position = 4;
        }
        if (!more)
            break;
    }
    if (json_next_token(in) != JT_STRING)
        json_token_error(in, JT_STRING);
    return arcs;
}

// The arc forms' bound: the number of arcs the type holds at most, or none.
uint64_t arc_maximum(const ct_type_entry* type) {
    return (type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu ? type->upper_bound : ~0ull;
}

// The distance between two arcs of K_OID_ARCS and K_OID_ARCS_POINTER.
uint32_t arc_stride(const ct_type_entry* type) { return type->count ? type->count : type->aux_word; }

// Appends the base-128 subidentifier of `value` to `out`.
void put_subidentifier(std::vector<unsigned char>& out, uint64_t value) {
    unsigned char groups[10];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n-- > 0)
        out.push_back(uint8_t(groups[n] | (n ? 0x80 : 0)));
}

} // namespace

void json_dec_oid_arcs(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    std::vector<uint64_t> arcs = read_arcs(in, false, arc_maximum(type));
    if (arcs.size() < 2)
        json_raise(world, 180, int64_t(arcs.size()) - 1);
    uint32_t width = type->aux_word;
    // Each arc must fit its width (row 97).
    unsigned char probe[8];
    for (uint64_t arc : arcs)
        store_uint_sized(world, probe, width, arc, 97);
    switch (type->kind) {
    case K_OID_ARCS: {
        uint32_t stride = arc_stride(type);
        uint64_t need = uint64_t(type->optional_count) + arcs.size() * stride;
        if (need > type->c_size)
            json_raise(world, 27, int64_t(arcs.size()));
        unsigned char* record = place_of(frame, type->c_size);
        if (need > type->c_size)
            json_raise(world, 27, int64_t(arcs.size()));
        store_uint_sized(world, record, 2, arcs.size(), 99);
        for (size_t i = 0; i < arcs.size(); ++i)
            store_uint_sized(world, record + type->optional_count + i * stride, width, arcs[i], 97);
        return;
    }
    case K_OID_LINKED: {
        unsigned char* head = place_of(frame, type->c_size);
        store_pointer(head, nullptr);
        unsigned char* link = head;
        uint32_t node_size = type->optional_count + std::max<uint32_t>(type->count, width);
        for (uint64_t arc : arcs) {
            unsigned char* node = new_string_block(world, node_size);
            store_uint_sized(world, node + type->optional_count, width, arc, 97);
            store_pointer(link, node);
            link = node;
        }
        return;
    }
    default: {
        unsigned char* record = place_of(frame, type->c_size);
        uint32_t stride = arc_stride(type);
        store_uint_sized(world, record, 2, arcs.size(), 99);
        unsigned char* array = new_string_block(world, arcs.size() * stride);
        for (size_t i = 0; i < arcs.size(); ++i)
            store_uint_sized(world, array + i * stride, width, arcs[i], 97);
        store_pointer(record + type->optional_count, array);
        return;
    }
    }
}

void json_dec_encoded_oid(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    std::vector<uint64_t> arcs = read_arcs(in, relative, ~0ull);
    std::vector<unsigned char> contents;
    if (relative) {
        for (uint64_t arc : arcs)
            put_subidentifier(contents, arc);
    } else {
        if (arcs.size() < 2)
            json_raise(world, 180, 1);
        if (arcs[1] > ~0ull - 80)
            json_raise(world, 97, int64_t(arcs[1]));
        put_subidentifier(contents, arcs[0] * 40 + arcs[1]);
        for (size_t i = 2; i < arcs.size(); ++i)
            put_subidentifier(contents, arcs[i]);
    }
    bool inline_contents = encoded_oid_is_inline(type);
    if (inline_contents) {
        uint64_t room = std::min<uint64_t>(type->upper_bound, inline_room(type));
        if (contents.size() > room)
            json_raise(world, 27, int64_t(contents.size()));
    }
    unsigned char* record = place_of(frame, type->c_size);
    store_uint_sized(world, record, type->aux_word, contents.size(), 99);
    if (inline_contents) {
        std::memcpy(record + type->optional_count, contents.data(), contents.size());
    } else {
        unsigned char* block = new_string_block(world, contents.size());
        std::memcpy(block, contents.data(), contents.size());
        store_pointer(record + type->optional_count, block);
    }
}

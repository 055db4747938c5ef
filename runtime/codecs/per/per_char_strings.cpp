// The PER codec (ALIGNED and UNALIGNED) of the restricted character strings held as 8-bit
// characters (type kinds 22 to 25), the character writer and reader that the octet codec
// also uses for BMPString and UniversalString (X.691 30), and UTF8String values held in 16-
// or 32-bit units.
//
// A known-multiplier string (NumericString, PrintableString, IA5String, VisibleString,
// BMPString, UniversalString) sends each character in b bits, b from its effective permitted
// alphabet (rounded up to a power of two in the ALIGNED variant), as the character's own
// value when the largest character fits b bits and as its index in the alphabet otherwise;
// its size constraint is PER-visible. Every other string sends octets behind an octet count.
// UTCTime and GeneralizedTime held as text travel as VisibleString: 7 or 8 bits by value.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/permitted_alphabet.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_CHAR_TOO_LONG = 11,
    ROW_SIZE = 27,
    ROW_BAD_CHARACTER = 29,
    ROW_NULL_VALUE = 71,
    ROW_NO_UTF8_FORM = 87,
    ROW_COUNT_TOO_LONG = 99,
    ROW_BAD_UTF8 = 135,
};

// Universal tags that the codec tells apart.
enum : uint32_t {
    TAG_UTF8 = 12, TAG_NUMERIC = 18, TAG_PRINTABLE = 19, TAG_IA5 = 22, TAG_UTC = 23, TAG_GENERALIZED = 24,
    TAG_VISIBLE = 26, TAG_UNIVERSAL = 28, TAG_BMP = 30, TAG_OID_IRI = 35, TAG_RELATIVE_OID_IRI = 36,
};

// The aux size word of an alphabet that spans several 256-character rows (a packed table).
constexpr uintptr_t SEVERAL_ROWS = 0x1000;
constexpr uint8_t OUTSIDE = 0xFF;

bool time_tag(uint32_t tag) { return tag == TAG_UTC || tag == TAG_GENERALIZED; }
// Strings whose characters travel as the octets they are (X.691 30.6).
bool octet_tag(uint32_t tag) {
    switch (tag) {
    case 7: case TAG_UTF8: case 20: case 21: case 25: case 27: case TAG_OID_IRI: case TAG_RELATIVE_OID_IRI:
        return true;
    default:
        return false;
    }
}
bool wide_kind(uint32_t kind) { return kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING; }
uint32_t unit_of(uint32_t kind) { return kind == K_BMP_STRING ? 2 : (kind == K_UNIVERSAL_STRING ? 4 : 1); }
bool unchecked(const VyrGlobal* world) { return (world->operationFlags & CONSTRAIN) != 0; }
bool strict(const VyrGlobal* world) { return (world->operationFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

// The effective permitted alphabet of a string type.
struct alphabet {
    enum { none, table, packed } form = none;
    uint32_t count = 0;             // characters
    const uint8_t* characters = nullptr; // table: the low octets in ascending order
    const uint8_t* map = nullptr;   // table: index of each low octet, OUTSIDE when absent
    uint32_t map_size = 0;          // entries of the map that may be read
    uint32_t base = 0;              // table of a wide string: the first character of the row
    const uint32_t* tree = nullptr; // packed: the range tree
    uint32_t largest = 0;

    bool contains(uint32_t c) const {
        if (form == packed) return palpha_contains(tree, c);
        if (c < base || c - base >= map_size) return false;
        uint8_t i = map[c - base];
        return i != OUTSIDE || count == 256;
    }
    uint32_t index_of(uint32_t c) const {
        if (form == packed) return uint32_t(palpha_index_of(tree, c));
        return map[c - base];
    }
    // The character at an index, or PALPHA_NO_CHARACTER.
    uint32_t at(uint32_t i) const {
        if (form == packed) return palpha_char_at(tree, i);
        return i < count ? base + characters[i] : PALPHA_NO_CHARACTER;
    }
};

// The alphabets of the known-multiplier types that carry no alphabet record: NumericString,
// PrintableString, VisibleString and IA5String (X.680 41).
struct builtin_alphabet {
    uint8_t characters[128];
    uint8_t map[128];
    uint32_t count;
};
builtin_alphabet make_builtin(bool (*in)(uint32_t)) {
    builtin_alphabet a{};
    std::memset(a.map, OUTSIDE, sizeof a.map);
    for (uint32_t c = 0; c < 128; ++c)
        if (in(c)) {
            a.map[c] = uint8_t(a.count);
            a.characters[a.count++] = uint8_t(c);
        }
    return a;
}
const builtin_alphabet* builtin_of(uint32_t tag) {
    static const builtin_alphabet numeric = make_builtin([](uint32_t c) { return c == ' ' || (c >= '0' && c <= '9'); });
    static const builtin_alphabet printable = make_builtin([](uint32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::strchr(" '()+,-./:=?", int(c)) != nullptr;
    });
    static const builtin_alphabet visible = make_builtin([](uint32_t c) { return c >= 0x20 && c <= 0x7E; });
    static const builtin_alphabet ia5 = make_builtin([](uint32_t) { return true; });
    switch (tag) {
    case TAG_NUMERIC: return &numeric;
    case TAG_PRINTABLE: return &printable;
    case TAG_VISIBLE: return &visible;
    case TAG_IA5: return &ia5;
    default: return nullptr;
    }
}

alphabet alphabet_of(const VyrGlobal* world, const ct_type_entry* type) {
    alphabet a;
    bool wide = wide_kind(type->kind);
    const control_table* table = world->controlTable;
    if (type->first_index != 0 && table != nullptr && table->aux_table != nullptr) {
        const ct_aux_word* words = table->aux_table + type->first_index;
        if (words[0] & SEVERAL_ROWS) {
            a.form = alphabet::packed;
            a.tree = reinterpret_cast<const uint32_t*>(words[1]);
            a.count = palpha_char_count(a.tree);
            if (!palpha_last_char(&a.largest, a.tree)) a.largest = 0;
            return a;
        }
        a.form = alphabet::table;
        a.count = uint32_t(words[0] & 0xFFFF);
        a.characters = reinterpret_cast<const uint8_t*>(words[1]);
        const uint8_t* area = reinterpret_cast<const uint8_t*>(words[2]);
        if (wide) {
            uint32_t row = 0;
            std::memcpy(&row, area, sizeof row);
            a.base = row << 8;
            a.map = area + 4;
            a.map_size = 256;
        } else {
            a.map = area;
            a.map_size = 128;
        }
        if (a.count > 0) {
            a.largest = a.characters[a.count - 1];
            if (wide && !(per_compat_flags(world) & PER_COMPAT_BASE_NOT_ADDED)) a.largest += a.base;
        }
        return a;
    }
    if (const builtin_alphabet* b = wide ? nullptr : builtin_of(type->kind_datum)) {
        a.form = alphabet::table;
        a.count = b->count;
        a.characters = b->characters;
        a.map = b->map;
        a.map_size = 128;
        a.largest = b->characters[b->count - 1];
    }
    return a;
}

// The bits that hold the indexes of n characters (0 for one character).
uint32_t index_bits(uint32_t n) {
    uint32_t b = 0;
    while (b < 32 && (uint64_t(1) << b) < n)
        ++b;
    return b;
}

// The UNALIGNED bits per character: the control table's count, else from the alphabet.
uint32_t unaligned_bits(const VyrGlobal* world, const ct_type_entry* type) {
    if (type->count != 0) return type->count;
    if (wide_kind(type->kind) && type->first_index == 0) return 8 * unit_of(type->kind);
    alphabet a = alphabet_of(world, type);
    if (a.form == alphabet::none) return 8;
    return index_bits(a.count);
}

// Whether characters go out by value: the largest character fits b bits (X.691 30.5.4).
bool by_value(const VyrGlobal* world, const ct_type_entry* type, const alphabet& a, uint32_t b) {
    if (a.form == alphabet::none) return true;
    if (wide_kind(type->kind)) {
        if (a.form == alphabet::packed && b >= 32) return false;
        if (a.form == alphabet::table && (per_compat_flags(world) & PER_COMPAT_TIME_AS_OCTETS_11_22)) return false;
    }
    return b >= 32 || a.largest <= (uint64_t(1) << b) - 1;
}

// Appends fields of up to 32 bits to a bit string.
struct field_bits {
    std::vector<uint8_t> octets;
    uint64_t bits = 0;
    void add(uint32_t value, uint32_t width) {
        for (uint32_t i = width; i-- > 0;) {
            if (bits % 8 == 0) octets.push_back(0);
            if ((value >> i) & 1) octets.back() |= uint8_t(0x80 >> (bits % 8));
            ++bits;
        }
    }
};

// Reads one field of b bits (0 to 32) as a number.
uint32_t read_field(VyrGlobal* world, uint32_t b, int align) {
    if (b == 0) return 0;
    if (b <= 8) {
        per_dec_align(world, align);
        return per_dec_bits(world, b);
    }
    unsigned char field[4] = {};
    per_dec_bit_field(world, field, b, align);
    uint32_t v = 0;
    for (uint32_t i = 0; i < (b + 7) / 8; ++i)
        v = v << 8 | field[i];
    return v;
}

[[noreturn]] void bad_character(VyrGlobal* world, uint64_t c) {
    raise_error(world, ROW_BAD_CHARACTER, &c);
}

} // namespace

// --- Bits per character ---------------------------------------------------------------------

bool per_known_multiplier(const VyrGlobal* world, const ct_type_entry* type) {
    return is_known_multiplier_string(type->kind_datum) || (per_compat_flags(world) & PER_COMPAT_ALL_KNOWN_MULTIPLIER);
}

uint32_t per_unaligned_char_bits(const VyrGlobal* world, const ct_type_entry* type) {
    return unaligned_bits(world, type);
}

uint32_t per_aligned_char_bits(uint32_t b) {
    if (b <= 2) return b;
    if (b <= 4) return 4;
    if (b <= 8) return 8;
    if (b <= 16) return 16;
    return 32;
}

uint32_t per_string_char_bits(const VyrGlobal* world, const ct_type_entry* type) {
    uint32_t tag = type->kind_datum;
    if (time_tag(tag)) return per_is_aligned(world) || (per_compat_flags(world) & PER_COMPAT_TIME_OCTETS) ? 8 : 7;
    if (octet_tag(tag) && !wide_kind(type->kind)) return 8;
    uint32_t b = unaligned_bits(world, type);
    return per_is_aligned(world) ? per_aligned_char_bits(b) : b;
}

// --- Characters -----------------------------------------------------------------------------

void per_enc_alphabet_char(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint64_t n,
                           int align, bool full_width) {
    if (n == 0) return;
    uint32_t tag = type->kind_datum;
    uint32_t unit = unit_of(type->kind);
    bool wide = unit > 1;
    if (!wide && (octet_tag(tag) || (time_tag(tag) && (per_compat_flags(world) & PER_COMPAT_TIME_OCTETS)) ||
                  full_width)) {
        per_put_bits(world, data, 8 * n, 1);
        return;
    }
    if (wide && full_width) {
        field_bits sink;
        for (uint64_t i = 0; i < n; i += unit)
            sink.add(uint32_t(get_uint_sized(data + i, unit)), 8 * unit);
        per_put_bits(world, sink.octets.data(), sink.bits, align);
        return;
    }
    uint32_t b = per_string_char_bits(world, type);
    alphabet a = time_tag(tag) ? alphabet{} : alphabet_of(world, type);
    bool value_form = time_tag(tag) || by_value(world, type, a, b);
    field_bits sink;
    for (uint64_t i = 0; i < n; i += unit) {
        uint32_t c = wide ? uint32_t(get_uint_sized(data + i, unit)) : data[i];
        if (!time_tag(tag) && a.form != alphabet::none) {
            if ((!wide && c >= 0x80) || !a.contains(c)) bad_character(world, c);
        }
        sink.add(value_form ? c : a.index_of(c), b);
    }
    per_put_bits(world, sink.octets.data(), sink.bits, align);
}

void per_dec_alphabet_chars(VyrGlobal* world, const ct_type_entry* type, unsigned char* data, uint64_t n, int align,
                            bool full_width) {
    if (n == 0) return;
    uint32_t tag = type->kind_datum;
    uint32_t unit = unit_of(type->kind);
    bool wide = unit > 1;
    alphabet a = time_tag(tag) ? alphabet{} : alphabet_of(world, type);
    // Octets as they come: the octet types, time texts sent as octets, a value outside the
    // root at full width, and wide strings without an alphabet (the caller turns their units
    // into native order).
    if ((!wide && (octet_tag(tag) || (time_tag(tag) && (per_compat_flags(world) & PER_COMPAT_TIME_OCTETS)))) ||
        full_width) {
        per_dec_octets(world, data, n, 1);
        return;
    }
    // Wide characters without an alphabet keep the alignment of their size case, as the
    // writer does: none for a fixed size of at most 16 bits (X.691 30.5.6).
    if (wide && a.form == alphabet::none) {
        per_dec_octets(world, data, n, align);
        return;
    }
    uint32_t b = per_string_char_bits(world, type);
    bool value_form = time_tag(tag) || by_value(world, type, a, b);
    if (!wide && b == 8 && value_form) {
        per_dec_octets(world, data, n, align);
        if (!time_tag(tag) && a.form != alphabet::none)
            for (uint64_t i = 0; i < n; ++i)
                if (data[i] >= 0x80 || !a.contains(data[i])) bad_character(world, data[i]);
        return;
    }
    for (uint64_t i = 0; i < n; i += unit) {
        uint32_t field = read_field(world, b, i == 0 ? align : 0);
        uint32_t c = field;
        if (!value_form) {
            c = a.at(field);
            if (c == PALPHA_NO_CHARACTER) bad_character(world, '?');
        } else if (wide && a.form == alphabet::table && (per_compat_flags(world) & PER_COMPAT_BASE_NOT_ADDED)) {
            c = a.base + (field & 0xFF);
        } else if (!time_tag(tag) && a.form != alphabet::none) {
            if (!a.contains(c) || (!wide && c >= 0x80)) bad_character(world, wide ? '?' : c);
        }
        if (wide)
            store_uint_sized(world, data + i, unit, c, ROW_CHAR_TOO_LONG);
        else
            data[i] = uint8_t(c);
    }
}

uint32_t utf8_encode_unit(unsigned char* buffer, const void* field, uint32_t unit, uint32_t* count) {
    uint32_t c = uint32_t(get_uint_sized(field, unit));
    uint32_t n;
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x7FFFFFFF)
        n = 0;
    else if (c <= 0x7F)
        n = 1;
    else if (c <= 0x7FF)
        n = 2;
    else if (c <= 0xFFFF)
        n = 3;
    else if (c <= 0x1FFFFF)
        n = 4;
    else if (c <= 0x3FFFFFF)
        n = 5;
    else
        n = 6;
    if (buffer != nullptr && n > 0) {
        if (n == 1) {
            buffer[0] = uint8_t(c);
        } else {
            for (uint32_t i = n; i-- > 1;) {
                buffer[i] = uint8_t(0x80 | (c & 0x3F));
                c >>= 6;
            }
            buffer[0] = uint8_t((0xFF00 >> n) | c);
        }
    }
    if (count != nullptr) *count = n;
    return n;
}

// --- UTF8String in 16- or 32-bit units -------------------------------------------------------

void per_enc_utf8_units(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* value = per_value_address(world);
    if (value == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    uint32_t unit = unit_of(type->kind);
    uint64_t n = get_uint_sized(value, type->aux_word);
    const auto* units = codec_memory_data(world, type, load_pointer(value + type->optional_count));
    if (units == nullptr && n != 0) raise_error(world, ROW_NULL_VALUE, nullptr);
    std::vector<unsigned char> octets;
    for (uint64_t i = 0; i < n; ++i) {
        unsigned char sequence[6];
        uint32_t length = utf8_encode_unit(sequence, units + i * unit, unit, nullptr);
        if (length == 0) per_raise_number(world, ROW_NO_UTF8_FORM, int64_t(i));
        octets.insert(octets.end(), sequence, sequence + length);
    }
    per_size_plan plan;
    auto put = [&](uint64_t first, uint64_t count, int align) {
        per_put_bits(world, octets.data() + first, 8 * count, align);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (!per_tracing(world)) return;
        trace_fmt_hex(world, octets.data() + first, uint32_t(count));
        per_trace_string_field(world, 8 * count, has_length, fragment,
                               per_string_finishes_field(type->kind, false, last));
    };
    // The callbacks go by reference: the function wrappers then hold no copy on the heap.
    per_put_sized(world, octets.size(), plan, std::cref(put), std::cref(report));
}

void per_dec_utf8_units(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t unit = unit_of(type->kind);
    std::vector<unsigned char> octets;
    per_size_plan plan;
    per_get_sized(
        world, plan, [](uint64_t) {},
        [&](uint64_t first, uint64_t count, int align) {
            octets.resize(first + count);
            per_dec_octets(world, octets.data() + first, count, align);
        },
        [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
            if (!per_tracing(world)) return;
            trace_fmt_hex(world, octets.data() + first, uint32_t(count));
            per_trace_string_field(world, 8 * count, has_length, fragment,
                                   per_string_finishes_field(type->kind, true, last));
        });
    std::vector<unsigned char> units;
    uint64_t count = 0;
    for (size_t at = 0; at < octets.size();) {
        units.resize((count + 1) * unit);
        uint32_t length = 0;
        if (!rt_utf8_decode_char(world, units.data() + count * unit, octets.data() + at, octets.size() - at, unit,
                                 &length) ||
            length == 0)
            raise_error(world, ROW_BAD_UTF8, nullptr);
        at += length;
        ++count;
    }
    if ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound)
        per_raise_number(world, ROW_SIZE, int64_t(count));
    unsigned char* record = per_value_address(world);
    void* block = nullptr;
    if (count > 0) {
        unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(count * unit), true, true);
        std::memcpy(place, units.data(), count * unit);
    }
    store_pointer(record + type->optional_count, block);
    store_uint_sized(world, record, type->aux_word, count, ROW_COUNT_TOO_LONG);
}

// --- Character strings of 8-bit characters (kinds 22 to 25) --------------------------------

namespace {

// The text checks of a decoded or encoded value (skipped under CONSTRAIN): UTF-8 well
// formed, UTCTime and GeneralizedTime text, OID-IRI and RELATIVE-OID-IRI text.
void check_text(VyrGlobal* world, uint32_t tag, const unsigned char* text, uint64_t n) {
    if (unchecked(world)) return;
    if (tag == TAG_UTF8 && n > 0 && utf8_char_count(text, n) == 0) raise_error(world, ROW_BAD_UTF8, nullptr);
    if (time_tag(tag)) parse_utc_gen_time(world, reinterpret_cast<const char*>(text), n, tag == TAG_UTC ? 1 : 0);
    if (tag == TAG_OID_IRI || tag == TAG_RELATIVE_OID_IRI)
        oid_iri_check(world, reinterpret_cast<const char*>(text), n, tag == TAG_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
}

// The value's place in the record being decoded (ROW_NULL_VALUE when there is none).
unsigned char* value_place(VyrGlobal* world) {
    unsigned char* place = per_value_address(world);
    if (!place) raise_error(world, ROW_NULL_VALUE, nullptr);
    return place;
}

// The alignment of the characters: none for a fixed size of at most 16 bits (X.691 30.5.6),
// none after a length when ub and ub x b are below 16 (30.5.7).
void char_alignment(per_size_plan* plan, uint32_t b) {
    plan->fixed_align = plan->ub * b > 16 ? 1 : 0;
    plan->length_align = plan->ub < 16 && plan->ub * b < 16 ? 0 : 1;
}

void trace_text_field(VyrGlobal* world, uint32_t tag, const unsigned char* text, uint64_t count, uint32_t b,
                      bool has_length, int32_t fragment, bool finish) {
    if (tag == TAG_UTF8)
        trace_fmt_hex(world, text, uint32_t(count));
    else
        trace_fmt_string(world, text, uint32_t(count));
    per_trace_string_field(world, b * count, has_length, fragment, finish);
}

} // namespace

void per_enc_char_string(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* value = per_value_address(world);
    if (value == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    uint32_t kind = type->kind;
    uint32_t tag = type->kind_datum;
    uint16_t flags = type->type_flags;
    bool pointer = (flags & TF_POINTER) != 0;
    uint64_t n = 0;
    const unsigned char* data = value;
    switch (kind) {
    case K_CHAR_STRING_PADDED:
        n = std::min<uint64_t>(type->upper_bound, type->c_size);
        break;
    case K_CHAR_STRING_INLINE:
        n = get_uint_sized(value, type->aux_word);
        data = value + type->optional_count;
        if (!pointer && n > (type->c_size > type->optional_count ? type->c_size - type->optional_count : 0))
            per_raise_number(world, ROW_SIZE, int64_t(n));
        break;
    case K_CHAR_STRING_NULLTERM:
        n = pointer ? std::strlen(reinterpret_cast<const char*>(value))
                    : strnlen(reinterpret_cast<const char*>(value), type->c_size);
        break;
    default:
        n = get_uint_sized(value, type->aux_word);
        data = codec_memory_data(world, type, load_pointer(value + type->optional_count));
        if (data == nullptr && n != 0) raise_error(world, ROW_NULL_VALUE, nullptr);
        break;
    }
    if (time_tag(tag) && (kind == K_CHAR_STRING_PADDED || kind == K_CHAR_STRING_NULLTERM) &&
        !unchecked(world))
        parse_utc_gen_time(world, reinterpret_cast<const char*>(data), n, tag == TAG_UTC ? 1 : 0);

    bool known = per_known_multiplier(world, type);
    per_size_plan plan;
    if (known) per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = known && per_size_extensible(world, type);
    bool iri = tag == TAG_OID_IRI || tag == TAG_RELATIVE_OID_IRI;
    if (flags & TF_UPPER_BOUND) {
        bool open_ended = !iri && extensible &&
                          (kind == K_CHAR_STRING_POINTER ||
                           ((kind == K_CHAR_STRING_NULLTERM || kind == K_CHAR_STRING_INLINE) && pointer));
        if (!open_ended && !(kind == K_CHAR_STRING_NULLTERM && time_tag(tag))) {
            if (n > type->upper_bound) per_raise_number(world, ROW_SIZE, int64_t(n));
            if (!extensible && n < plan.lb) per_raise_number(world, ROW_SIZE, int64_t(n));
        }
    }
    int bit = 0;
    if (extensible) {
        bit = (type->type_flags & TF_BOUND_ENTRY) && per_visible_constraint(world, type, n) == 0 ? 1 : 0;
        unsigned char octet = uint8_t(bit << 7);
        per_put_bits(world, &octet, 1, 0);
        if (bit) {
            plan.lb = 0;
            plan.ub = PER_NO_UPPER_BOUND;
        }
    }
    if (tag == TAG_UTF8 || iri) check_text(world, tag, data, n);
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = full_width ? 8 : per_string_char_bits(world, type);
    char_alignment(&plan, b);
    auto put = [&](uint64_t first, uint64_t count, int align) {
        per_enc_alphabet_char(world, type, data + first, count, align, full_width);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (per_tracing(world)) trace_text_field(world, tag, data + first, count, b, has_length, fragment,
                                                per_string_finishes_field(kind, false, last));
    };
    // The callbacks go by reference: the function wrappers then hold no copy on the heap.
    per_put_sized(world, n, plan, std::cref(put), std::cref(report));
}

void per_dec_chars_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                              uint64_t total) {
    uint32_t kind = type->kind;
    uint32_t tag = type->kind_datum;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    bool iri = tag == TAG_OID_IRI || tag == TAG_RELATIVE_OID_IRI;
    bool in_place = kind != K_CHAR_STRING_POINTER && !pointer && (bounded || kind != K_CHAR_STRING_INLINE);
    bool open_ended =
        !iri && extensible && (kind == K_CHAR_STRING_POINTER || (kind == K_CHAR_STRING_NULLTERM && pointer));
    // Characters that the value itself can take (kind 24 keeps room for its NUL).
    uint64_t room = UINT64_MAX;
    if (in_place) {
        if (kind == K_CHAR_STRING_INLINE)
            room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
        else
            room = type->c_size > 0 ? type->c_size - (kind == K_CHAR_STRING_NULLTERM ? 1 : 0) : 0;
    }
    if (total > room) per_raise_number(world, ROW_SIZE, int64_t(total));
    if (!bounded) return;
    uint64_t needed = total + (kind == K_CHAR_STRING_NULLTERM && in_place ? 1 : 0);
    if (needed <= type->upper_bound) return;
    if (open_ended && bit == 1) return;
    if (!in_place) {
        if (kind == K_CHAR_STRING_NULLTERM && time_tag(tag)) return;
        if (kind == K_CHAR_STRING_INLINE && unchecked(world) &&
            !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS))
            return;
    }
    per_raise_number(world, ROW_SIZE, int64_t(total));
}

void per_dec_store_chars(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                         per_octet_buffer& text, uint64_t total) {
    uint32_t kind = type->kind;
    uint32_t tag = type->kind_datum;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    bool in_place = kind != K_CHAR_STRING_POINTER && !pointer && (bounded || kind != K_CHAR_STRING_INLINE);
    if (bounded && total < plan.lb && bit == 0) per_raise_number(world, ROW_SIZE, int64_t(total));
    check_text(world, tag, text.data(), total);

    switch (kind) {
    case K_CHAR_STRING_POINTER: {
        unsigned char* record = value_place(world);
        void* block = nullptr;
        if (total > 0) {
            unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(total), true, true);
            std::memcpy(place, text.data(), total);
        }
        store_pointer(record + type->optional_count, block);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    case K_CHAR_STRING_INLINE: {
        unsigned char* record;
        if (in_place) {
            record = value_place(world);
        } else {
            uint64_t size = type->optional_count + std::max<uint64_t>(total, 1);
            if (plan.ub != PER_NO_UPPER_BOUND && !unchecked(world) && !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS))
                size = std::max<uint64_t>(size, type->optional_count + plan.ub);
            record = per_dec_get_block(world, nullptr, nullptr, uint32_t(size), true, false);
        }
        if (total) std::memcpy(record + type->optional_count, text.data(), total);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    default: {
        // Kind 24 ends with a NUL; kind 22 fills its array of upper_bound characters with
        // blanks after the characters (and ends with a NUL where there is room).
        uint64_t width = total;
        if (kind == K_CHAR_STRING_PADDED && type->upper_bound != 0xFFFFFFFFu)
            width = std::max<uint64_t>(total, type->upper_bound);
        uint64_t capacity = width + 1;
        unsigned char* place;
        if (in_place) {
            place = value_place(world);
            capacity = type->c_size;
            width = std::min<uint64_t>(width, capacity);
        } else {
            place = per_dec_get_block(world, nullptr, nullptr, uint32_t(capacity), true, false);
        }
        if (total) std::memcpy(place, text.data(), total);
        std::memset(place + total, ' ', width - total);
        if (width < capacity) place[width] = 0;
        break;
    }
    }
}

void per_dec_char_string(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t kind = type->kind;
    uint32_t tag = type->kind_datum;
    uint16_t flags = type->type_flags;
    bool known = per_known_multiplier(world, type);
    per_size_plan plan;
    if (known) per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = known && per_size_extensible(world, type);
    int bit = 0;
    if (extensible) {
        bit = per_dec_extension_bit(world);
        if (bit) {
            plan.lb = 0;
            plan.ub = PER_NO_UPPER_BOUND;
        }
    }
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = full_width ? 8 : per_string_char_bits(world, type);
    char_alignment(&plan, b);

    auto check = [&](uint64_t total) { per_dec_chars_size_check(world, type, extensible, bit, total); };
    per_octet_buffer text;
    auto get = [&](uint64_t first, uint64_t count, int align) {
        text.resize(first + count);
        per_dec_alphabet_chars(world, type, text.data() + first, count, align, full_width);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (per_tracing(world))
            trace_text_field(world, tag, text.data() + first, count, b, has_length, fragment,
                             per_string_finishes_field(kind, true, last));
    };
    // The callbacks go by reference: the function wrappers then hold no copy on the heap.
    uint64_t total = per_get_sized(world, plan, std::cref(check), std::cref(get), std::cref(report), time_tag(tag));
    per_dec_store_chars(world, type, plan, bit, text, total);
    if (extensible && strict(world) && (flags & TF_BOUND_ENTRY)) {
        bool inside = per_visible_constraint(world, type, total) != 0;
        if (inside == (bit == 1)) per_raise_number(world, ROW_SIZE, int64_t(total));
    }
}

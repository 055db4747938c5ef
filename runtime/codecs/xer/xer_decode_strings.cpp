// The XER decoders of character strings (fixed arrays, inline and NUL-terminated texts, texts
// behind a pointer, BMPString and UniversalString units), of REAL held as its decimal text, of
// OBJECT IDENTIFIER and RELATIVE-OID (dotted arcs in number, name or name-and-number form; the
// arcs in place, in a list or an array, or the encoded contents), of UTCTime and
// GeneralizedTime held as time records, and of open types kept as the text of their element.
//
// Characters: X.693 writes "&", "<" and ">" as entity references, control characters as empty
// elements named after them (<bel/>) and, under basic XER, any character as a character
// reference. The octets of 8-bit strings are the characters' codes (a UTF-8 pair C2/C3 xx gives
// a character from 0x80 to 0xFF); UTF8String keeps its UTF-8 octets; the wide strings keep
// each character in a 16- or 32-bit unit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/common/value_frames.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/constraints/canonical_time.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// Copies the first `count` octets of `from` to `to` (nothing for none: an empty vector has no
// data to hand to memcpy).
inline void copy_octets(unsigned char* to, const std::vector<unsigned char>& from, uint64_t count) {
    if (count > 0)
        std::memcpy(to, from.data(), size_t(count));
}

enum : int32_t {
    ROW_EMBEDDED_NUL = 114,
    ROW_BAD_UTF8 = 135,
    ROW_ILLEGAL_CHARACTER = 174,
    ROW_BAD_OID = 180,
    ROW_SUBIDENTIFIER = 97,
    ROW_EMPTY_ANY = 81,
    ROW_EMPTY_OPEN_TYPE = 82,
};

// How the characters of a string are kept.
enum class storage { octets, utf8, wide16, wide32 };

[[noreturn]] void illegal_character(VyrGlobal* world, uint64_t code) {
    raise_error(world, ROW_ILLEGAL_CHARACTER, &code);
    throw VyrError{runtime_message_table[ROW_ILLEGAL_CHARACTER].code};
}

void put_utf8(std::vector<unsigned char>& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(uint8_t(code));
    } else if (code < 0x800) {
        out.push_back(uint8_t(0xC0 | (code >> 6)));
        out.push_back(uint8_t(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(uint8_t(0xE0 | (code >> 12)));
        out.push_back(uint8_t(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(uint8_t(0x80 | (code & 0x3F)));
    } else {
        out.push_back(uint8_t(0xF0 | (code >> 18)));
        out.push_back(uint8_t(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(uint8_t(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(uint8_t(0x80 | (code & 0x3F)));
    }
}

// The characters of a string element, read up to the item that ends them (normally the end
// tag). `capacity` is the most characters (octets for the octet forms) kept; *all receives
// the number read. Octet forms fill `octets`, the wide forms `units`.
void read_characters(xer_dec_frame* frame, storage mode, uint64_t capacity, std::vector<unsigned char>& octets,
                     std::vector<uint32_t>& units, uint64_t* all) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    *all = 0;
    if (r->tagKind == XER_TAG_EMPTY)
        return;
    bool start = r->tagKind == XER_TAG_START;
    xer_read_tag(r, XER_READ_CONTENT);
    for (;;) {
        uint32_t code;
        unsigned char sequence[8];
        uint32_t sequence_length = 0;
        if (r->tagKind == XER_TAG_NONE) {
            uint8_t c = r->current;
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                illegal_character(world, c);
            if (c == '&') {
                code = xer_read_reference(r);
            } else if (c >= 0x80) {
                sequence_length = xer_read_utf8_tail(r, sequence, &code);
                if (mode == storage::octets && (sequence_length != 2 || sequence[0] > 0xC3))
                    xer_dec_raise_plain(world, ROW_BAD_UTF8);
            } else {
                code = c;
            }
        } else if (r->tagKind == XER_TAG_EMPTY && xer_control_char_code(r->name) >= 0) {
            code = uint32_t(xer_control_char_code(r->name));
        } else {
            break;
        }
        bool keep = *all < capacity;
        switch (mode) {
        case storage::octets:
            if (code > 0xFF)
                illegal_character(world, code);
            if (keep)
                octets.push_back(uint8_t(code));
            ++*all;
            break;
        case storage::utf8: {
            size_t before = octets.size();
            if (sequence_length > 0)
                octets.insert(octets.end(), sequence, sequence + sequence_length);
            else
                put_utf8(octets, code);
            uint64_t n = octets.size() - before;
            if (*all + n > capacity)
                octets.resize(before);
            *all += n;
            break;
        }
        case storage::wide16:
        case storage::wide32:
            if (mode == storage::wide16 && code > 0xFFFF)
                illegal_character(world, code);
            if (keep)
                units.push_back(code);
            ++*all;
            break;
        }
        xer_read_tag(r, XER_READ_CONTENT);
    }
    if (start && *all == 0 && r->tagKind == XER_TAG_END && r->canonical)
        xer_cxer_violation(world, cxer_reason::empty_element);
}

bool is_utf8_datum(const ct_type_entry* type) {
    return type->kind_datum == DATUM_UTF8 || type->kind_datum == DATUM_OID_IRI ||
           type->kind_datum == DATUM_RELATIVE_OID_IRI;
}

// The most characters a string of the frame's type keeps, and whether more are refused (else
// cut): `room` is the bound that the storage sets (0 for none).
uint64_t string_capacity(xer_dec_frame* frame, uint64_t room, bool* refuse) {
    const ct_type_entry* type = frame->type;
    VyrGlobal* world = frame->world;
    bool extensible = size_constraint_extensible(world, type);
    *refuse = !extensible;
    uint64_t capacity = UINT64_MAX;
    const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
    if ((type->type_flags & bounded) == bounded && !extensible && !xer_dec_unchecked(frame) &&
        type->upper_bound != 0xFFFFFFFFu)
        capacity = type->upper_bound;
    if (room != 0 && room < capacity) {
        capacity = room;
        *refuse = !extensible || (type->type_flags & TF_POINTER);
    }
    return capacity;
}

// Refuses a string of `all` characters that passed `capacity` (row 27), unless it may be cut.
void check_capacity(VyrGlobal* world, uint64_t all, uint64_t capacity, bool refuse) {
    if (all > capacity && refuse)
        xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, all);
}

// The checks of a decoded text by its universal tag, unless the call does not check.
void check_text(xer_dec_frame* frame, const unsigned char* text, uint64_t length) {
    if (xer_dec_unchecked(frame))
        return;
    uint32_t datum = frame->type->kind_datum;
    if (datum == DATUM_UTC_TIME || datum == DATUM_GENERALIZED_TIME)
        parse_utc_gen_time(frame->world, reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>("")),
                           size_t(length), datum == DATUM_UTC_TIME);
}

} // namespace

void xer_dec_string_fixed(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint64_t n = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (n > type->c_size)
        table_fault(world);
    unsigned char* at = xer_fixed_storage(frame);
    std::vector<unsigned char> octets;
    std::vector<uint32_t> units;
    uint64_t all = 0;
    read_characters(frame, type->kind_datum == DATUM_UTF8 ? storage::utf8 : storage::octets, n, octets, units, &all);
    at = xer_slot(frame);
    check_capacity(world, all, n, !size_constraint_extensible(world, type));
    copy_octets(at, octets, octets.size());
    if (octets.size() < n)
        std::memset(at + octets.size(), ' ', size_t(n - octets.size()));
}

void xer_dec_string_nul(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool text = type->kind != K_CHAR_STRING_INLINE;
    const bool in_place = frame->block && !(type->type_flags & TF_POINTER);
    uint64_t room = 0;
    if (in_place)
        room = type->c_size > type->optional_count + (text ? 1u : 0u)
                   ? type->c_size - type->optional_count - (text ? 1 : 0)
                   : 0;
    bool refuse = true;
    uint64_t capacity = string_capacity(frame, room, &refuse);
    if (in_place && room == 0)
        capacity = 0;
    std::vector<unsigned char> octets;
    std::vector<uint32_t> units;
    uint64_t all = 0;
    read_characters(frame, is_utf8_datum(type) ? storage::utf8 : storage::octets, capacity, octets, units, &all);
    check_capacity(world, all, capacity, refuse);
    if (text && !octets.empty() && std::memchr(octets.data(), 0, octets.size()))
        xer_dec_raise_plain(world, ROW_EMBEDDED_NUL);
    uint64_t length = octets.size();
    uint64_t lead = text ? 0 : type->optional_count;
    uint64_t size = lead + length + (text ? 1 : 0);
    if (!text && !in_place && (type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu &&
        !(world->valueApi.optionBits & API_EXACT_SIZE))
        size = std::max<uint64_t>(size, lead + type->upper_bound);
    if (in_place)
        size = std::max<uint64_t>(size, type->c_size);
    unsigned char* value = xer_sized_storage(frame, size, length);
    copy_octets(value + lead, octets, size_t(length));
    if (text)
        value[length] = 0;
    else
        store_uint_sized(world, value, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
    check_text(frame, value + lead, length);
    // A TIME value under CXER must be in its canonical form, whatever the flags say.
    if (type->kind == K_TIME && frame->reader->canonical)
        check_time_canonical(world, reinterpret_cast<const char*>(value));
}

void xer_dec_string_ptr(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    unsigned char* record = xer_fixed_storage(frame);
    bool refuse = true;
    uint64_t capacity = string_capacity(frame, 0, &refuse);
    std::vector<unsigned char> octets;
    std::vector<uint32_t> units;
    uint64_t all = 0;
    read_characters(frame, is_utf8_datum(type) ? storage::utf8 : storage::octets, capacity, octets, units, &all);
    check_capacity(world, all, capacity, refuse);
    record = xer_slot(frame);
    store_uint_sized(world, record, type->aux_word, octets.size(), XER_ROW_SIZE_TOO_LONG);
    if (!octets.empty()) {
        unsigned char* block = xer_new_value_block(frame, octets.size());
        copy_octets(block, octets, octets.size());
        store_pointer(record + type->optional_count, block);
    }
    check_text(frame, record ? static_cast<const unsigned char*>(load_pointer(record + type->optional_count)) : nullptr,
               octets.size());
}

void xer_dec_wide_string(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool bmp = type->kind == K_BMP_STRING;
    unsigned char* record = xer_fixed_storage(frame);
    bool refuse = true;
    uint64_t capacity = string_capacity(frame, 0, &refuse);
    std::vector<unsigned char> octets;
    std::vector<uint32_t> units;
    uint64_t all = 0;
    read_characters(frame, bmp ? storage::wide16 : storage::wide32, capacity, octets, units, &all);
    check_capacity(world, all, capacity, refuse);
    record = xer_slot(frame);
    store_uint_sized(world, record, type->aux_word, units.size(), XER_ROW_SIZE_TOO_LONG);
    if (!units.empty()) {
        uint32_t width = bmp ? 2 : 4;
        unsigned char* block = xer_new_value_block(frame, units.size() * width);
        for (size_t i = 0; i < units.size(); ++i) {
            if (bmp) {
                uint16_t u = uint16_t(units[i]);
                std::memcpy(block + i * 2, &u, 2);
            } else {
                std::memcpy(block + i * 4, &units[i], 4);
            }
        }
        store_pointer(record + type->optional_count, block);
    }
}

// ---- REAL as text -------------------------------------------------------------------------------

namespace {

// The text of a REAL content: the special values by their names with "_", else the number text.
const char* real_content_text(xer_dec_frame* frame, const xer_real_content& content) {
    switch (content.kind) {
    case XER_REAL_PLUS_INFINITY: return "PLUS_INFINITY";
    case XER_REAL_MINUS_INFINITY: return "MINUS_INFINITY";
    case XER_REAL_NAN: return "NOT_A_NUMBER";
    case XER_REAL_TEXT: return content.text;
    default: xer_value_expected(frame);
    }
}

} // namespace

void xer_dec_real_text(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    if (frame->reader->tagKind != XER_TAG_START)
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    xer_real_content content;
    xer_read_real(frame, &content);
    const char* text = real_content_text(frame, content);
    size_t length = std::strlen(text);
    unsigned char* value = xer_sized_storage(frame, length + 1, length);
    std::memcpy(value, text, length + 1);
}

void xer_dec_real_mixed(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    unsigned char* value = xer_fixed_storage(frame);
    if (frame->reader->tagKind != XER_TAG_START)
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    xer_real_content content;
    xer_read_real(frame, &content);
    const char* text = real_content_text(frame, content);
    value = xer_slot(frame);
    std::memset(value, 0, type->c_size);
    // Only the text "0" is kept as the binary 0.0; every other content as its text.
    if (content.kind == XER_REAL_TEXT && std::strcmp(text, "0") == 0) {
        store_uint_sized(world, value, type->aux_word, 0, XER_ROW_SIZE_TOO_LONG);
        xer_real_to_binary(frame, &content, value + type->optional_count, 8);
        return;
    }
    store_uint_sized(world, value, type->aux_word, 1, XER_ROW_SIZE_TOO_LONG);
    size_t length = std::strlen(text);
    unsigned char* block = xer_new_value_block(frame, length + 1);
    std::memcpy(block, text, length + 1);
    store_pointer(xer_slot(frame) + type->optional_count, block);
}

// ---- Huge INTEGER ---------------------------------------------------------------------------------

void xer_dec_huge_integer(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const bool is_signed = type->upper_bound != 0;
    constexpr size_t LIMIT = 4096;
    unsigned char* record = xer_fixed_storage(frame);
    if (r->tagKind != XER_TAG_START)
        xer_value_expected(frame);
    xer_read_tag(r, XER_READ_SKIP);
    bool negative = false;
    if (r->tagKind == XER_TAG_NONE && r->current == '-') {
        negative = true;
        xer_read_tag(r, XER_READ_CONTENT);
    }
    // The magnitude, least significant octet first while it is built.
    std::vector<unsigned char> magnitude;
    uint32_t digits = 0;
    while (r->tagKind == XER_TAG_NONE && r->current >= '0' && r->current <= '9') {
        uint32_t carry = uint32_t(r->current - '0');
        for (unsigned char& octet : magnitude) {
            uint32_t v = uint32_t(octet) * 10 + carry;
            octet = uint8_t(v & 0xFF);
            carry = v >> 8;
        }
        if (carry != 0 || magnitude.empty()) {
            if (magnitude.size() >= LIMIT)
                xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, magnitude.size() + 1);
            magnitude.push_back(uint8_t(carry));
        }
        ++digits;
        xer_read_tag(r, XER_READ_CHARACTER);
    }
    if (digits == 0)
        xer_value_expected(frame);
    // Leading zero octets of "007" are none of the number's.
    while (magnitude.size() > 1 && magnitude.back() == 0)
        magnitude.pop_back();
    std::vector<unsigned char> octets(magnitude.rbegin(), magnitude.rend());
    if (is_signed && (octets[0] & 0x80)) {
        if (octets.size() >= LIMIT)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, octets.size() + 1);
        octets.insert(octets.begin(), 0);
    }
    if (negative) {
        if (!is_signed)
            xer_dec_raise_plain(world, XER_ROW_NEGATIVE_UNSIGNED);
        uint32_t carry = 1;
        for (size_t i = octets.size(); i-- > 0;) {
            uint32_t v = uint32_t(uint8_t(~octets[i])) + carry;
            octets[i] = uint8_t(v & 0xFF);
            carry = v >> 8;
        }
        // Negated, a magnitude that needed no sign octet keeps its sign: -128 is FF 80.
        if (!(octets[0] & 0x80) && !(octets.size() == 1 && octets[0] == 0))
            octets.insert(octets.begin(), 0xFF);
        // Minus zero is zero.
        bool zero = true;
        for (unsigned char o : octets)
            zero = zero && o == 0;
        if (zero)
            octets.assign(1, 0);
    }
    if (r->tagKind == XER_TAG_NONE && (r->current == ' ' || r->current == '\t' || r->current == '\n' ||
                                       r->current == '\r')) {
        if (r->canonical)
            xer_cxer_violation(world, cxer_reason::whitespace);
        r->pushedBack = r->current;
        xer_read_tag(r, XER_READ_SKIP);
    }
    record = xer_slot(frame);
    store_uint_sized(world, record, type->aux_word, octets.size(), XER_ROW_SIZE_TOO_LONG);
    unsigned char* block = xer_new_value_block(frame, octets.size());
    copy_octets(block, octets, octets.size());
    store_pointer(xer_slot(frame) + type->optional_count, block);
}

// ---- OBJECT IDENTIFIER and RELATIVE-OID -----------------------------------------------------------

namespace {

// Reads the dotted arcs of the element whose tag is current; the closing tag is current after.
std::vector<uint64_t> read_arcs(xer_dec_frame* frame, bool relative) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    std::vector<uint64_t> arcs;
    if (r->tagKind != XER_TAG_START)
        xer_value_expected(frame);
    xer_read_tag(r, XER_READ_SKIP);
    if (r->tagKind != XER_TAG_NONE)
        xer_value_expected(frame);
    xer_decode_context context{r, frame->type};
    for (;;) {
        int32_t k = OID_ARC_OTHER;
        if (!relative) {
            if (arcs.empty())
                k = OID_ARC_FIRST;
            else if (arcs.size() == 1)
                k = arcs[0] == 0 ? OID_ARC_UNDER_ITU_T : arcs[0] == 1 ? OID_ARC_UNDER_ISO : OID_ARC_OTHER;
            else if (arcs.size() == 2 && arcs[0] == 0 && arcs[1] == 0)
                k = OID_ARC_RECOMMENDATION;
        }
        if (arcs.size() > 0xFFFF)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, arcs.size());
        arcs.push_back(xer_decode_oid(&context, k));
        if (r->ended || r->current != '.')
            break;
        xer_read_tag(r, XER_READ_CHARACTER);
        if (r->ended)
            xer_value_expected(frame);
    }
    if (!r->ended) {
        uint8_t c = r->current;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (r->canonical)
                xer_cxer_violation(world, cxer_reason::whitespace);
            r->pushedBack = c;
            xer_read_tag(r, XER_READ_SKIP);
        }
        if (r->tagKind == XER_TAG_NONE)
            xer_value_expected(frame);
    }
    if (!relative && arcs.size() < 2) {
        int64_t which = frame->type->kind == K_OID_ENCODED ? 1 : 0;
        xer_dec_raise(world, ROW_BAD_OID, which);
    }
    return arcs;
}

// The contents octets (X.690 8.19) of the arcs; the first two arcs of an OBJECT IDENTIFIER
// make one subidentifier.
std::vector<unsigned char> encode_arcs(const std::vector<uint64_t>& arcs, bool relative) {
    std::vector<unsigned char> out;
    auto put = [&](uint64_t v) {
        unsigned char tmp[10];
        int n = 0;
        do {
            tmp[n++] = uint8_t(v & 0x7F);
            v >>= 7;
        } while (v);
        while (n > 1)
            out.push_back(uint8_t(tmp[--n] | 0x80));
        out.push_back(tmp[0]);
    };
    size_t i = 0;
    if (!relative) {
        put(arcs[0] * 40 + arcs[1]);
        i = 2;
    }
    for (; i < arcs.size(); ++i)
        put(arcs[i]);
    return out;
}

uint32_t arc_stride(const ct_type_entry* type) {
    return type->count != 0 ? type->count : type->aux_word;
}

} // namespace

void xer_dec_oid(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    (void)mm;
    std::vector<uint64_t> arcs = read_arcs(frame, false);
    const uint64_t n = arcs.size();
    for (uint64_t a : arcs)
        if (type->aux_word < 8 && a >= (uint64_t(1) << (8 * type->aux_word)))
            xer_dec_raise_unsigned(world, ROW_SUBIDENTIFIER, a);
    uint32_t stride = arc_stride(type);
    switch (type->kind) {
    case K_OID_ARCS: {
        uint64_t room = type->c_size > type->optional_count && stride ? (type->c_size - type->optional_count) / stride : 0;
        bool in_place = frame->block && !(type->type_flags & TF_POINTER);
        uint64_t bound = (type->type_flags & TF_UPPER_BOUND) ? type->upper_bound : in_place ? room : UINT64_MAX;
        if (n > bound || (in_place && n > room))
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, n);
        unsigned char* record = xer_sized_storage(frame, std::max<uint64_t>(type->optional_count + stride * n,
                                                                             in_place ? type->c_size : 0), n);
        store_uint_sized(world, record, 2, n, XER_ROW_SIZE_TOO_LONG);
        for (uint64_t i = 0; i < n; ++i)
            store_uint_sized(world, record + type->optional_count + i * stride, type->aux_word, arcs[i], ROW_SUBIDENTIFIER);
        return;
    }
    case K_OID_LINKED: {
        unsigned char* link = xer_fixed_storage(frame);
        store_pointer(link, nullptr);
        for (uint64_t i = 0; i < n; ++i) {
            unsigned char* node = xer_new_value_block(frame, uint64_t(type->optional_count) +
                                                                 std::max<uint32_t>(type->count, type->aux_word));
            store_pointer(link, node);
            store_uint_sized(world, node + type->optional_count, type->aux_word, arcs[i], ROW_SUBIDENTIFIER);
            link = node;
        }
        return;
    }
    case K_OID_ARCS_POINTER: {
        if ((type->type_flags & TF_UPPER_BOUND) && n > type->upper_bound)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, n);
        unsigned char* record = xer_fixed_storage(frame);
        store_uint_sized(world, record, 2, n, XER_ROW_SIZE_TOO_LONG);
        unsigned char* array = xer_new_value_block(frame, uint64_t(stride) * n);
        store_pointer(xer_slot(frame) + type->optional_count, array);
        for (uint64_t i = 0; i < n; ++i)
            store_uint_sized(world, array + i * stride, type->aux_word, arcs[i], ROW_SUBIDENTIFIER);
        return;
    }
    default:
        break;
    }
}

void xer_dec_encoded_oid(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    std::vector<uint64_t> arcs = read_arcs(frame, relative);
    if (!relative && arcs[0] < 2 && arcs[1] > 39)
        xer_dec_raise(world, ROW_BAD_OID, 1);
    std::vector<unsigned char> contents = encode_arcs(arcs, relative);
    uint64_t length = contents.size();
    if (type->type_flags & TF_UPPER_BOUND) {
        if (length > type->upper_bound)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, length);
        bool in_place = frame->block && !(type->type_flags & TF_POINTER);
        uint64_t size = type->optional_count + length;
        if (in_place)
            size = std::max<uint64_t>(size, type->c_size);
        unsigned char* record = xer_sized_storage(frame, size, length);
        store_uint_sized(world, record, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
        copy_octets(record + type->optional_count, contents, size_t(length));
        return;
    }
    unsigned char* record = xer_fixed_storage(frame);
    store_uint_sized(world, record, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
    unsigned char* block = xer_new_value_block(frame, length);
    copy_octets(block, contents, size_t(length));
    store_pointer(xer_slot(frame) + type->optional_count, block);
}

// ---- UTCTime and GeneralizedTime ------------------------------------------------------------------

void xer_dec_time_record(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const bool utc = type->kind == K_UTC_TIME;
    unsigned char* at = xer_fixed_storage(frame);
    if (r->tagKind != XER_TAG_START)
        xer_value_expected(frame);
    xer_read_tag(r, XER_READ_SKIP);
    char text[40];
    uint32_t n = 0;
    while (r->tagKind == XER_TAG_NONE) {
        uint8_t c = r->current;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (r->canonical)
                xer_cxer_violation(world, cxer_reason::whitespace);
            r->pushedBack = c;
            xer_read_tag(r, XER_READ_SKIP);
            if (r->tagKind == XER_TAG_NONE)
                xer_value_expected(frame);
            break;
        }
        if (n + 1 >= sizeof text)
            xer_value_expected(frame);
        text[n++] = char(c);
        xer_read_tag(r, XER_READ_CHARACTER);
    }
    text[n] = '\0';
    if (n == 0)
        xer_value_expected(frame);
    if (r->canonical) {
        static const char* const reasons[] = {
            nullptr, "number form of OBJECT IDENTIFIER should have been used", "time type value must end with Z",
            "seconds should have been present", "invalid representation for midnight",
            "decimal point should have been used to separate fractional portions of seconds",
            "seconds fraction should not contain trailing zeroes", nullptr, "illegal character in XML value",
            "seconds fraction should be of definite length"};
        int32_t code = utc ? cxer_utc_time_check(text, n) : cxer_generalized_time_check(text, n);
        if (code >= CXER_NUMBER_FORM_OID && code <= CXER_FRACTION_EMPTY && reasons[code - 14])
            xer_cxer_violation(world, reasons[code - 14]);
        if (code != 0)
            xer_value_expected(frame);
    }
    VyrTimeRecord record{};
    int32_t position = 0;
    if (time_text_fields(text, &record, type, &position, false, false) != 0)
        xer_value_expected(frame);
    if (!xer_dec_unchecked(frame))
        time_record_check(world, record, utc);
    std::memcpy(at, &record, std::min<size_t>(sizeof record, type->c_size));
}

// ---- Open types and ANY kept as text or octets ----------------------------------------------------

namespace {

bool is_hex_digit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
uint32_t hex_value(uint8_t c) {
    return c <= '9' ? uint32_t(c - '0') : c <= 'F' ? uint32_t(c - 'A' + 10) : uint32_t(c - 'a' + 10);
}

// The content of an ANY or open-type element whose start tag is current: the text of the one
// element it holds, or (basic XER) the octets that hexadecimal digits give. Leaves the
// element's end tag current. *length receives the count (0 for empty content).
unsigned char* read_open_content(xer_dec_frame* frame, bool any, uint64_t* length) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    *length = 0;
    xer_read_tag(r, XER_READ_SKIP);
    if (r->tagKind == XER_TAG_NONE && is_hex_digit(r->current)) {
        if (r->canonical)
            xer_cxer_violation(world, "OpenTypes in HEX are not allowed");
        std::vector<unsigned char> octets;
        uint64_t digits = 0;
        while (r->tagKind == XER_TAG_NONE) {
            uint8_t c = r->current;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                xer_read_tag(r, XER_READ_SKIP);
                continue;
            }
            if (!is_hex_digit(c))
                xer_dec_raise_text(world, XER_ROW_VALUE_EXPECTED, "OCTET STRING");
            if (digits % 2 == 0)
                octets.push_back(uint8_t(hex_value(c) << 4));
            else
                octets.back() |= uint8_t(hex_value(c));
            ++digits;
            xer_read_tag(r, XER_READ_SKIP);
        }
        *length = octets.size();
        if (octets.empty())
            return nullptr;
        unsigned char* block = xer_new_value_block(frame, octets.size());
        copy_octets(block, octets, octets.size());
        return block;
    }
    if (r->tagKind == XER_TAG_END) {
        // Content without an element.
        if (r->canonical)
            xer_value_expected(frame);
        if (r->flags & STRICT_ENCODING_DECODING_RULES)
            xer_dec_raise_plain(world, any ? ROW_EMPTY_ANY : ROW_EMPTY_OPEN_TYPE);
        if (!any && (r->flags & AUTOMATIC_ENCDEC))
            xer_dec_raise_plain(world, ROW_EMPTY_OPEN_TYPE);
        return nullptr;
    }
    if (r->tagKind != XER_TAG_START && r->tagKind != XER_TAG_EMPTY)
        xer_value_expected(frame);
    unsigned char* text = nullptr;
    uint64_t text_start = xer_dec_reader_of(r)->tagStart;
    *length = xer_capture_element(r, &text);
    xer_read_tag(r, XER_READ_SKIP);
    // A component relation may give an open type's type after the PDU: its value's records then
    // go below the open type's record (the current one), at the element's place in the text.
    if (!any && *length > 0 && (r->flags & AUTOMATIC_ENCDEC) && frame->type->kind == K_OPEN_TYPE) {
        VyrPositionContext* positions = position_context_of(frame->world);
        position_note_pending_open_type(frame->world, positions, xer_slot(frame), position_current_record(positions),
                                        uint32_t(text_start), 0);
    }
    return text;
}

// An empty-element ANY or open type: no encoding, refused under the strict rules (and an open
// type under AUTOMATIC_ENCDEC, which has nothing to decode).
void check_empty_open(xer_dec_frame* frame, bool any) {
    uint32_t flags = frame->reader->flags;
    if (flags & STRICT_ENCODING_DECODING_RULES)
        xer_dec_raise_plain(frame->world, any ? ROW_EMPTY_ANY : ROW_EMPTY_OPEN_TYPE);
    if (!any && (flags & AUTOMATIC_ENCDEC))
        xer_dec_raise_plain(frame->world, ROW_EMPTY_OPEN_TYPE);
}

} // namespace

void xer_dec_any(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* record = xer_fixed_storage(frame);
    uint64_t length = 0;
    unsigned char* data = nullptr;
    if (r->tagKind == XER_TAG_EMPTY)
        check_empty_open(frame, true);
    else
        data = read_open_content(frame, true, &length);
    record = xer_slot(frame);
    store_uint_sized(world, record, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
    store_pointer(record + type->optional_count, data);
}

namespace {

// Under AUTOMATIC_ENCDEC, an open type whose component relation names its PDU now is decoded in
// place: its element must be that PDU's. True when it was (the open type's end tag is current
// then); false when the relation names none now (no relation, no object with the key, or a key
// that comes later: the open type is then left pending and its text kept).
bool decode_related(xer_dec_frame* frame, uint32_t pair_at) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    auto* relation = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = relation ? relation->pending : nullptr;
    relation_open_type* record = relation_resolve_open_type(world, type, frame->block, frame->offset);
    if (!record) {
        if (relation && relation == world->relationFrames && relation->pending != pending_before)
            relation_save_context(world);
        return false;
    }
    int32_t pdu = relation_find_info_object(world, record);
    relation_free_frame_items(world, record);
    if (pdu <= 0)
        return false;
    const ct_type_entry* actual = codec_pdu_type(world, pdu);
    if (!actual)
        xer_dec_raise(world, XER_ROW_PDU_NOT_FOUND, pdu);
    xer_read_tag(r, XER_READ_SKIP);
    if (r->tagKind != XER_TAG_START && r->tagKind != XER_TAG_EMPTY)
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    const char* name = xer_type_element_name(world, actual);
    if (!name || std::strcmp(name, r->name) != 0)
        xer_dec_raise_text(world, XER_ROW_PDU_NAME, r->name);
    bool start = r->tagKind == XER_TAG_START;
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t size = (actual->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : (actual->c_size ? actual->c_size : 1);
    void* block = mm->mm_alloc_value(world, size, 0);
    std::memset(mm->mm_block_address(world, block), 0, size);
    xer_dec_frame child;
    xer_child_frame(frame, &child, actual, block, 0);
    child.marker = XER_DEC_CONTAINED;
    int32_t outer = world->pduNumber;
    xer_decode_value(&child);
    world->pduNumber = outer;
    if (start) {
        if (r->tagKind != XER_TAG_END)
            xer_dec_raise_plain(world, XER_ROW_END_TAG);
        if (std::strcmp(r->name, name) != 0)
            xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, r->name);
    }
    unsigned char* value = xer_slot(frame);
    uint32_t pdu_width = type->count == 0 ? uint32_t(sizeof(int32_t)) : (type->count & 0xFF);
    uint32_t decoded_at = type->count == 0 ? uint32_t(offsetof(VyrOpenType, decoded)) : (type->count >> 16) & 0xFF;
    (void)pair_at;
    if (pdu_width)
        store_int_sized(world, value, pdu_width, pdu, XER_ROW_INTEGER_TOO_LONG_UNSIGNED);
    store_pointer(value + decoded_at, mm->mm_block_address(world, block));
    xer_read_tag(r, XER_READ_SKIP);
    return true;
}

} // namespace

void xer_dec_open_type(xer_dec_frame* frame) {
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* value = xer_fixed_storage(frame);
    uint32_t pair_at = type->count == 0 ? uint32_t(offsetof(VyrOpenType, encoded)) : (type->count >> 8) & 0xFF;
    uint64_t length = 0;
    unsigned char* data = nullptr;
    if (r->tagKind != XER_TAG_EMPTY && (r->flags & AUTOMATIC_ENCDEC) && decode_related(frame, pair_at))
        return;
    if (r->tagKind == XER_TAG_EMPTY)
        check_empty_open(frame, false);
    else
        data = read_open_content(frame, false, &length);
    if (length > 0x7FFFFFFF)
        xer_dec_raise_unsigned(frame->world, XER_ROW_SIZE_TOO_LONG, length);
    value = xer_slot(frame);
    int32_t n = int32_t(length);
    std::memcpy(value + pair_at, &n, sizeof n);
    store_pointer(value + pair_at + offsetof(VyrBuf, value), data);
}

// ---- Open types with deferred decoding ------------------------------------------------------------

const ct_type_entry* xer_deferred_named_type(VyrGlobal* world, const ct_type_entry* type) {
    const ct_type_entry* named = codec_pdu_type(world, int32_t(type->first_index));
    if (!named)
        xer_dec_raise(world, XER_ROW_PDU_NOT_FOUND, int64_t(type->first_index));
    return named;
}

namespace {

bool name_char(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Makes the end tag at `text` (its "</") the reader's current tag, as the tag reader would
// have read it: a name of letters, digits, "-" and "_" that begins with a letter, at most
// XER_NAME_LIMIT long and not ending in "-", white space after it only under XER, then ">".
void end_tag_from_text(xer_reader* r, const unsigned char* text, size_t length) {
    VyrGlobal* world = r->world;
    size_t i = 2;
    if (length < 3 || text[0] != '<' || text[1] != '/')
        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
    uint8_t first = text[i];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        xer_dec_raise_plain(world, XER_ROW_TAG_NAME_EXPECTED);
    uint32_t n = 0;
    while (i < length && name_char(text[i])) {
        if (n == XER_NAME_LIMIT)
            xer_dec_raise(world, XER_ROW_TAG_NAME_TOO_LONG, XER_NAME_LIMIT);
        r->name[n++] = char(text[i++]);
    }
    r->name[n] = '\0';
    r->nameLength = n;
    if (r->name[n - 1] == '-')
        xer_dec_raise_text(world, XER_ROW_TAG_NAME_INVALID, r->name);
    while (!r->canonical && i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i + 1 != length || text[i] != '>')
        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
    r->tagKind = XER_TAG_END;
    // The tag was the last thing read.
    xer_dec_reader* own = xer_dec_reader_of(r);
    own->previousTagStart = own->tagStart;
    own->previousTagEnd = own->tagEnd;
    own->tagEnd = byte_input(world).position();
    own->tagStart = own->tagEnd >= length ? own->tagEnd - length : 0;
}

// The stored text of a deferred value: the named type's element (named `name`) around
// `content`, or its empty element when there is no content.
unsigned char* wrap_in_element(xer_dec_frame* frame, const char* name, const unsigned char* content,
                               size_t length, uint64_t* stored) {
    std::string text = "<";
    text += name;
    if (length == 0) {
        text += "/>";
    } else {
        text += ">";
        text.append(reinterpret_cast<const char*>(content), length);
        text += "</";
        text += name;
        text += ">";
    }
    unsigned char* block = xer_new_value_block(frame, text.size());
    std::memcpy(block, text.data(), text.size());
    *stored = text.size();
    return block;
}

} // namespace

void xer_dec_deferred_open_type(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const ct_type_entry* named = xer_deferred_named_type(world, type);
    const open_type_layout layout = open_type_layout_of(type);
    unsigned char* record = xer_fixed_storage(frame);

    if (r->flags & IGNORE_DEFER_DECODING) {
        // The value is decoded at once as the named type into a block of its own, which the
        // record's decoded pointer addresses as a PDU of that type is held (a type held by
        // pointer through a pointer cell); the record gets the type's PDU number.
        if (layout.pdu_width)
            store_int_sized(world, record, layout.pdu_width, int64_t(type->first_index),
                            XER_ROW_INTEGER_TOO_LONG_UNSIGNED);
        ct_type_entry copy = *named;
        void* block = frame->block;
        uint32_t offset = frame->offset + layout.decoded_at;
        if (named->type_flags & TF_POINTER) {
            block = alloc_pointed_value(world, block, offset, uint32_t(sizeof(void*)));
            offset = 0;
        } else {
            copy.type_flags |= TF_POINTER;
        }
        xer_dec_frame child;
        xer_child_frame(frame, &child, &copy, block, offset);
        child.listItem = frame->listItem;
        child.elementName = frame->elementName;
        xer_decode_value(&child);
        return;
    }

    // The value is kept as the named type's complete XER encoding: the element's content inside
    // an element of the named type's name, ready to be decoded as that type later.
    const char* name = xer_type_element_name(world, named);
    const bool value_list_item = frame->listItem && xer_kind_class(named->kind) == 1;
    uint64_t stored = 0;
    unsigned char* text = nullptr;
    if (value_list_item) {
        // The item itself (<true/>, or a CHOICE's alternative) is the content.
        std::string item = xer_capture_element_text(r);
        text = wrap_in_element(frame, name, reinterpret_cast<const unsigned char*>(item.data()), item.size(), &stored);
        xer_read_tag(r, XER_READ_SKIP);
    } else if (r->tagKind == XER_TAG_EMPTY) {
        text = wrap_in_element(frame, name, nullptr, 0, &stored);
    } else {
        // The whole element, then its own tags cut off; its end tag becomes current.
        const size_t open_length = std::strlen(r->name) + 2;
        const std::string captured = xer_capture_element_text(r);
        const auto* element = reinterpret_cast<const unsigned char*>(captured.data());
        const size_t n = captured.size();
        size_t close_at = n;
        while (close_at > open_length && element[close_at - 1] != '<')
            --close_at;
        if (close_at <= open_length)
            xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
        --close_at;
        text = wrap_in_element(frame, name, element + open_length, close_at - open_length, &stored);
        end_tag_from_text(r, element + close_at, n - close_at);
    }
    if (stored > 0x7FFFFFFF)
        xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, stored);
    record = xer_slot(frame);
    int32_t length = int32_t(stored);
    std::memcpy(record + layout.encoding_at + offsetof(VyrBuf, length), &length, sizeof length);
    store_pointer(record + layout.encoding_at + offsetof(VyrBuf, value), text);
}

// ---- Contents constraints -------------------------------------------------------------------------

namespace {

// The second option word's bit that keeps contained values undecoded: octets given as the
// container's text are not decoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

// Decodes the contained value from the octets (or bits) that the container of the value at
// `record` holds, through the contained PDU's own rules (the ENCODED BY rules), and stores it
// in the value field; the container is then cleared, as after a contained decode in
// every family. The contained encoding's positions lie in the container's octets, not in this
// text: none are recorded while it is decoded. The outer input window is put back afterwards,
// so the reader goes on where it stood.
void decode_from_container(xer_dec_frame* frame, unsigned char* record) {
    VyrGlobal* world = frame->world;
    ct_type_entry copy;
    const ct_type_entry* descriptor = contained_decode_descriptor(world, frame->type, &copy);
    if (!descriptor)
        return;
    struct root_aside {
        VyrPositionContext* context;
        VyrPositionRecord* root;
        ~root_aside() {
            if (context)
                context->root = root;
        }
    } aside{world->inner->positionContext, world->inner->positionContext ? world->inner->positionContext->root : nullptr};
    if (aside.context)
        aside.context->root = nullptr;
    VyrCodecWindow window = world->codecs.input;
    uint32_t offset = world->inputOffset;
    unsigned char* data = window.block;
    uint32_t position = window.pos;
    int32_t remaining = int32_t(window.length - window.pos);
    VyrDecoderInput input{&data, &position, &remaining};
    decode_contained_value(world, descriptor, input, record, 0, 0, 0);
    world->codecs.input = window;
    world->inputOffset = offset;
}

} // namespace

void xer_dec_contents(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const control_table* table = world->controlTable;
    xer_fixed_storage(frame);
    const ct_field_entry* string_field = contained_encoded_field(table, type);
    if (!string_field)
        table_fault(world);
    const ct_field_entry* value_field = contained_decoded_field(table, type);
    const bool fixed = type->upper_bound != 0xFFFFFFFFu;    // the ENCODED BY rules give the octets
    if (r->tagKind == XER_TAG_START && value_field && !fixed) {
        xer_read_tag(r, XER_READ_SKIP);
        if (r->tagKind == XER_TAG_START || r->tagKind == XER_TAG_EMPTY) {
            // The contained value as an element of its own.
            const ct_type_entry* contained = table_field_type(world, value_field);
            xer_dec_frame child;
            if (contained->type_flags & TF_POINTER) {
                xer_child_frame(frame, &child, contained, frame->block, frame->offset + value_field->offset);
            } else {
                void* node = alloc_pointed_value(world, frame->block, frame->offset + value_field->offset,
                                                 contained->c_size ? contained->c_size : 1);
                xer_child_frame(frame, &child, contained, node, 0);
            }
            child.marker = XER_DEC_CONTAINED;
            if (!child.elementName || std::strcmp(r->name, child.elementName) != 0)
                xer_dec_raise_text(world, XER_ROW_PDU_NAME, r->name);
            bool start = r->tagKind == XER_TAG_START;
            uint32_t contents_start = uint32_t(xer_dec_reader_of(r)->tagStart);
            xer_decode_value(&child);
            // The contained value's element is a child of the container's record, in the text.
            if (VyrPositionContext* positions = position_context_of(world); positions && positions->containedCallback)
                if (VyrPositionRecord* contained =
                        position_last_child(positions, position_current_record(positions)))
                    positions->containedCallback(world, contained, contents_start);
            if (start) {
                if (r->tagKind != XER_TAG_END)
                    xer_dec_raise_plain(world, XER_ROW_END_TAG);
                if (std::strcmp(r->name, child.elementName) != 0)
                    xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, r->name);
            }
            xer_read_tag(r, XER_READ_SKIP);
            return;
        }
        // Hexadecimal or bit content: the container's octets as given.
        if (r->canonical)
            xer_cxer_violation(world, "XML encoding for contained type should have been used");
        r->contentRead = 1;
    }
    xer_dec_frame container;
    xer_child_frame(frame, &container, table_field_type(world, string_field), frame->block,
                    frame->offset + string_field->offset);
    container.elementName = frame->elementName;
    xer_decode_value(&container);
    r->contentRead = 0;
    // Under ENCODED BY rules the octets are the contained value's encoding in those rules,
    // which is how the encoder writes a contained value held decoded: it is decoded from them
    // as in every family, unless the option word keeps contained values undecoded. (Without
    // ENCODED BY the contained value is written as its element; octets given in its place are
    // kept as they stand.)
    if (fixed && value_field && type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED))
        decode_from_container(frame, xer_slot(frame));
}

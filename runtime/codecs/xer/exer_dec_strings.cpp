// The E-XER decoders of character strings: the 8-bit forms (a fixed array padded with spaces,
// {length, inline characters}, NUL-terminated characters inline or behind a pointer, and
// {length, pointer}; TIME texts too) and BMPString and UniversalString units, each as escaped
// XML text or, under BASE64, as the BASE64 of the characters' UTF-8 octets.
//
// Text: whitespace follows the type's WHITESPACE instruction (COLLAPSE drops the runs at either
// end too); control characters come as the empty elements X.693 names them by (<bel/>). An
// 8-bit string other than a UTF8String holds one octet per character, so a character above 255
// is refused (0175E); a UTF8String keeps its UTF-8 octets. UTCTime and GeneralizedTime texts
// and TIME values take whitespace around the text only and are checked as times.
//
// Bounds: a hard, non-extensible SIZE bound (unless the checks are off) and the room of storage
// held in place; a longer value gives 0063S with its length, or is cut to the bound when the
// size is extensible.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

namespace {

bool is_utf8_type(const ct_type_entry* type) {
    return type->kind_datum == DATUM_UTF8 || type->kind_datum == DATUM_OID_IRI ||
           type->kind_datum == DATUM_RELATIVE_OID_IRI;
}

bool is_time_text(const ct_type_entry* type) {
    return type->kind == K_TIME ||
           ((type->kind == K_CHAR_STRING_INLINE || type->kind == K_CHAR_STRING_NULLTERM) &&
            (type->kind_datum == DATUM_UTC_TIME || type->kind_datum == DATUM_GENERALIZED_TIME));
}

bool base64_form(const exer_frame* frame) {
    uint32_t i = frame->record->instructions;
    return (i & EXER_BASE64) && !(i & EXER_ANY_ELEMENT);
}

// The octets the string's characters are kept in: for a UTF8String its UTF-8, else one octet
// per character (0175E above 255).
std::string string_octets(exer_frame* frame, const exer_content& c) {
    if (is_utf8_type(frame->type))
        return c.utf8;
    std::string out;
    out.reserve(c.codes.size());
    for (uint32_t code : c.codes) {
        if (code > 0xFF)
            exer_error_code(frame->reader, EXER_ROW_STRING_CHARACTER, int64_t(code));
        out.push_back(char(code));
    }
    return out;
}

// The characters that BASE64 octets stand for: a UTF8String keeps valid UTF-8 as it is; other
// strings take one octet below 128 or a two-octet sequence led by C0-C3 per character.
std::string base64_string_octets(exer_frame* frame, const std::vector<unsigned char>& in) {
    std::string out;
    bool utf8 = is_utf8_type(frame->type);
    for (size_t i = 0; i < in.size();) {
        unsigned char lead = in[i];
        uint32_t code = 0;
        size_t n = utf8_sequence_decode(in.data() + i, in.size() - i, &code);
        if (n == 0)
            exer_error(frame->reader, EXER_ROW_BAD_UTF8_OCTETS);
        if (utf8) {
            out.append(reinterpret_cast<const char*>(in.data() + i), n);
        } else {
            if (n > 2 || (n == 2 && lead > 0xC3))
                exer_error(frame->reader, EXER_ROW_BAD_UTF8_OCTETS);
            out.push_back(char(n == 1 ? lead : ((lead & 0x03) << 6) | (in[i + 1] & 0x3F)));
        }
        i += n;
    }
    return out;
}

// The number of characters of a string's octets (UTF-8 characters for a UTF8String).
uint64_t character_count(const ct_type_entry* type, const std::string& s) {
    if (!is_utf8_type(type))
        return s.size();
    uint64_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Cuts a string's octets to at most `room` octets and `chars` characters, at a character end.
void cut_string(const ct_type_entry* type, std::string* s, uint64_t room, uint64_t chars) {
    size_t end = 0, count = 0;
    bool utf8 = is_utf8_type(type);
    while (end < s->size() && count < chars) {
        size_t next = end + 1;
        if (utf8)
            while (next < s->size() && (static_cast<unsigned char>((*s)[next]) & 0xC0) == 0x80)
                ++next;
        if (next > room)
            break;
        end = next;
        ++count;
    }
    s->resize(end);
}

// The room of a string kept in place, in octets: the array of a fixed or inline form, the
// array less its NUL for a NUL-terminated one; UINT64_MAX for storage of its own size.
uint64_t string_room(const exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED:
        return std::min<uint64_t>(type->upper_bound, type->c_size);
    case K_CHAR_STRING_INLINE:
        if (type->type_flags & TF_POINTER)
            return UINT64_MAX;
        return type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
    case K_CHAR_STRING_NULLTERM:
    case K_TIME:
        if (type->type_flags & TF_POINTER)
            return UINT64_MAX;
        return type->c_size > 0 ? type->c_size - 1 : 0;
    default:
        return UINT64_MAX;
    }
}

// The DEFAULT-FOR-EMPTY text of an 8-bit string in its own storage form.
bool default_string(const exer_frame* frame, std::string* out) {
    const unsigned char* v = exer_default_value(frame);
    if (!v)
        return false;
    const ct_type_entry* type = frame->type;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED:
        out->assign(reinterpret_cast<const char*>(v), std::min<uint64_t>(type->upper_bound, type->c_size));
        return true;
    case K_CHAR_STRING_INLINE:
        out->assign(reinterpret_cast<const char*>(v) + type->optional_count,
                    size_t(get_uint_sized(v, type->aux_word)));
        return true;
    case K_CHAR_STRING_POINTER: {
        const char* text = static_cast<const char*>(load_pointer(v + type->optional_count));
        size_t n = size_t(get_uint_sized(v, type->aux_word));
        out->assign(text ? text : "", text ? n : 0);
        return true;
    }
    default:
        out->assign(reinterpret_cast<const char*>(v));
        return true;
    }
}

// Stores an 8-bit string's octets (already within its room) in the type's storage form.
void store_string(exer_frame* frame, const std::string& s) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const uint64_t n = s.size();
    switch (type->kind) {
    case K_CHAR_STRING_PADDED: {
        unsigned char* at = exer_value_place(frame);
        uint64_t size = std::min<uint64_t>(type->upper_bound, type->c_size);
        std::memset(at, ' ', size_t(size));
        if (n)
            std::memcpy(at, s.data(), size_t(std::min(n, size)));
        return;
    }
    case K_CHAR_STRING_INLINE: {
        uint64_t size = uint64_t(type->optional_count) + n;
        if (type->type_flags & TF_POINTER) {
            if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu &&
                !(world->valueApi.optionBits & API_EXACT_SIZE))
                size = std::max<uint64_t>(size, uint64_t(type->optional_count) + type->upper_bound);
        }
        unsigned char* record = exer_sized_place(frame, size);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        if (n)
            std::memcpy(record + type->optional_count, s.data(), size_t(n));
        return;
    }
    case K_CHAR_STRING_NULLTERM:
    case K_TIME: {
        unsigned char* at = exer_sized_place(frame, n + 1);
        if (n)
            std::memcpy(at, s.data(), size_t(n));
        at[n] = 0;
        return;
    }
    default: { // {length, pointer}
        unsigned char* record = exer_value_place(frame);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n) {
            unsigned char* block = exer_new_value_block(frame, n);
            std::memcpy(block, s.data(), size_t(n));
            store_pointer(record + type->optional_count, block);
        }
        return;
    }
    }
}

// The time text of a content: whitespace only around it.
std::string time_text(exer_frame* frame, const exer_content& c) {
    size_t first = 0;
    while (first < c.codes.size() && exer_is_space(c.codes[first]))
        ++first;
    size_t last = first;
    while (last < c.codes.size() && !exer_is_space(c.codes[last]))
        ++last;
    if (last == first)
        exer_error(frame->reader, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    for (size_t i = last; i < c.codes.size(); ++i)
        if (!exer_is_space(c.codes[i]))
            exer_error(frame->reader, EXER_ROW_END_TAG);
    std::string out;
    for (size_t i = first; i < last; ++i) {
        if (c.codes[i] > 0x7F)
            exer_error_code(frame->reader, EXER_ROW_STRING_CHARACTER, int64_t(c.codes[i]));
        out.push_back(char(c.codes[i]));
    }
    return out;
}

} // namespace

void exer_dec_char_string(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    const bool base64 = base64_form(frame);
    const bool time = is_time_text(type);
    std::string s;
    if (frame->record->instructions & EXER_ANY_ELEMENT) {
        // The value is the element itself, kept as its XML text.
        s = exer_element_text(frame);
        uint64_t room = string_room(frame);
        if (s.size() > exer_constraint_bound(frame) || s.size() > room)
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(s.size()));
        store_string(frame, s);
        return;
    }
    exer_content c = exer_read_content(frame, base64 || time ? uint16_t(EXER_WSM_PRESERVE) : exer_string_ws_mode(frame));
    if (!c.had_char && default_string(frame, &s)) {
        store_string(frame, s);
        return;
    }
    if (base64) {
        s = base64_string_octets(frame, exer_base64_octets(frame, c));
    } else if (time) {
        s = time_text(frame, c);
    } else {
        if (exer_string_ws_mode(frame) == EXER_WSM_COLLAPSE)
            exer_trim_collapsed(&c);
        s = string_octets(frame, c);
    }
    if (type->kind == K_CHAR_STRING_NULLTERM || type->kind == K_TIME)
        if (std::memchr(s.data(), 0, s.size()))
            exer_error(frame->reader, 114);
    uint64_t chars = character_count(type, s);
    uint64_t bound = exer_constraint_bound(frame); // in characters
    uint64_t room = string_room(frame);            // in octets
    if (chars > bound || s.size() > room) {
        if (!exer_size_extensible(frame))
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(chars));
        cut_string(type, &s, room, bound);
    }
    if (time && !exer_unchecked(frame) && type->kind != K_TIME)
        parse_utc_gen_time(frame->world, s.c_str(), s.size(), type->kind_datum == DATUM_UTC_TIME);
    store_string(frame, s);
}

// ---- BMPString and UniversalString ------------------------------------------------------------

namespace {

// Decodes the UTF-8 of BASE64 octets into code points, stopping once `bound` are kept; the
// octets not kept are counted in *left.
std::vector<uint32_t> utf8_units(exer_frame* frame, const std::vector<unsigned char>& in, uint64_t bound,
                                 uint64_t* left) {
    std::vector<uint32_t> out;
    *left = 0;
    for (size_t i = 0; i < in.size();) {
        if (out.size() >= bound) {
            *left = in.size() - i;
            break;
        }
        uint32_t code = 0;
        uint32_t n = utf8_sequence_decode(in.data() + i, in.size() - i, &code);
        if (n == 0)
            exer_error(frame->reader, EXER_ROW_BAD_UTF8_OCTETS);
        out.push_back(code);
        i += n;
    }
    return out;
}

} // namespace

void exer_dec_wide_string(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool bmp = type->kind == K_BMP_STRING;
    const bool base64 = (frame->record->instructions & EXER_BASE64) != 0;
    const uint64_t bound = exer_constraint_bound(frame);
    exer_content c = exer_read_content(frame, base64 ? uint16_t(EXER_WSM_PRESERVE) : exer_string_ws_mode(frame));
    unsigned char* record = exer_value_place(frame);
    const unsigned char* fallback = exer_default_value(frame);
    if (!c.had_char && fallback) {
        uint64_t n = get_uint_sized(fallback, type->aux_word);
        const void* units = load_pointer(fallback + type->optional_count);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n && units) {
            unsigned char* block = exer_new_value_block(frame, n * (bmp ? 2 : 4));
            std::memcpy(block, units, size_t(n * (bmp ? 2 : 4)));
            store_pointer(record + type->optional_count, block);
        }
        return;
    }
    std::vector<uint32_t> codes;
    if (base64) {
        uint64_t left = 0;
        codes = utf8_units(frame, exer_base64_octets(frame, c), bound, &left);
        if (left && exer_check_bound(frame, codes.size() + left, bound))
            codes.resize(size_t(bound));
    } else {
        if (exer_string_ws_mode(frame) == EXER_WSM_COLLAPSE)
            exer_trim_collapsed(&c);
        codes = c.codes;
        if (exer_check_bound(frame, codes.size(), bound))
            codes.resize(size_t(bound));
    }
    for (uint32_t code : codes)
        if ((bmp && code > 0xFFFF) || code > 0x7FFFFFFF)
            exer_error_code(frame->reader, EXER_ROW_STRING_CHARACTER, int64_t(code));
    const uint32_t width = bmp ? 2 : 4;
    store_uint_sized(world, record, type->aux_word, codes.size(), EXER_ROW_SIZE_TOO_LONG);
    store_pointer(record + type->optional_count, nullptr);
    if (!codes.empty()) {
        unsigned char* block = exer_new_value_block(frame, uint64_t(codes.size()) * width);
        for (size_t i = 0; i < codes.size(); ++i) {
            if (bmp) {
                uint16_t u = uint16_t(codes[i]);
                std::memcpy(block + i * 2, &u, 2);
            } else {
                std::memcpy(block + i * 4, &codes[i], 4);
            }
        }
        store_pointer(record + type->optional_count, block);
    }
}

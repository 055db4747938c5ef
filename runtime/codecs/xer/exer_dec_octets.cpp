// The E-XER decoders of OCTET STRING (hexadecimal digits, or BASE64 under the BASE64
// instruction) in its three storage forms ({length, pointer}, {length, inline octets}, a fixed
// array of exactly its size) and of BIT STRING ("0" and "1" digits, or the names of its named
// bits as empty elements, or as text under TEXT or MODIFIED-ENCODINGS) in its four forms.
//
// Hexadecimal digits may be broken by whitespace anywhere; under MODIFIED-ENCODINGS whitespace
// ends them, and what follows must be the end tag. An odd number of digits is 0037E. Octets or
// bits past the bound give 0063S with the count read, or are cut when the size is extensible;
// storage in place is never written past its own size.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"
#include "runtime/values/type_queries.h"

namespace {

int hex_value(uint32_t c) {
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'A' && c <= 'F')
        return int(c - 'A') + 10;
    if (c >= 'a' && c <= 'f')
        return int(c - 'a') + 10;
    return -1;
}

// The hexadecimal octets of a content, the digits past `bound` octets counted only.
std::vector<unsigned char> hex_octets(exer_frame* frame, const exer_content& c, uint64_t bound, uint64_t* count) {
    std::vector<unsigned char> out;
    const bool spaces_end = exer_modified(frame);
    size_t i = 0;
    while (i < c.codes.size() && exer_is_space(c.codes[i]))
        ++i;
    uint64_t digits = 0;
    bool ended_at_space = false;
    for (; i < c.codes.size(); ++i) {
        uint32_t code = c.codes[i];
        if (exer_is_space(code)) {
            if (spaces_end) {
                ended_at_space = true;
                break;
            }
            continue;
        }
        int v = hex_value(code);
        if (v < 0)
            break;
        if (digits < bound * 2) {
            if (digits % 2 == 0)
                out.push_back(uint8_t(v << 4));
            else
                out.back() = uint8_t(out.back() | v);
        }
        ++digits;
    }
    if (digits % 2 != 0)
        exer_error(frame->reader, EXER_ROW_MISENCODED);
    if (ended_at_space) {
        // The digits ended at whitespace: only whitespace may stand before the end tag.
        for (size_t k = i; k < c.codes.size(); ++k)
            if (!exer_is_space(c.codes[k]))
                exer_error(frame->reader, EXER_ROW_END_TAG);
    }
    exer_trailing_check(frame, c, i);
    *count = digits / 2;
    return out;
}

// The room of octets kept in place: the fixed array, or the inline array of a value not held
// by pointer; UINT64_MAX otherwise.
uint64_t octet_room(const exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    if (type->kind == K_OCTET_STRING_ARRAY)
        return std::min<uint64_t>(type->upper_bound, type->c_size);
    if (type->kind == K_OCTET_STRING_INLINE && !(type->type_flags & TF_POINTER))
        return type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
    return UINT64_MAX;
}

void store_octets(exer_frame* frame, const unsigned char* data, uint64_t n) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    switch (type->kind) {
    case K_OCTET_STRING_ARRAY: {
        unsigned char* at = exer_value_place(frame);
        uint64_t size = octet_room(frame);
        std::memset(at, 0, size_t(size));
        if (n)
            std::memcpy(at, data, size_t(std::min(n, size)));
        return;
    }
    case K_OCTET_STRING_INLINE: {
        uint64_t size = uint64_t(type->optional_count) + n;
        if ((type->type_flags & TF_POINTER) && (type->type_flags & TF_UPPER_BOUND) &&
            type->upper_bound != 0xFFFFFFFFu && !(world->valueApi.optionBits & API_EXACT_SIZE))
            size = std::max<uint64_t>(size, uint64_t(type->optional_count) + type->upper_bound);
        unsigned char* record = exer_sized_place(frame, size);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        if (n)
            std::memcpy(record + type->optional_count, data, size_t(n));
        return;
    }
    default: {
        unsigned char* record = exer_value_place(frame);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n) {
            unsigned char* block = exer_new_value_block(frame, n);
            std::memcpy(block, data, size_t(n));
            store_pointer(record + type->optional_count, block);
        }
        return;
    }
    }
}

} // namespace

void exer_dec_octet_string(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    exer_content c = exer_read_content(frame, EXER_WSM_PRESERVE);
    const unsigned char* fallback = exer_default_value(frame);
    if (!c.had_char && fallback) {
        switch (type->kind) {
        case K_OCTET_STRING_ARRAY:
            store_octets(frame, fallback, octet_room(frame));
            break;
        case K_OCTET_STRING_INLINE:
            store_octets(frame, fallback + type->optional_count, get_uint_sized(fallback, type->aux_word));
            break;
        default:
            store_octets(frame, static_cast<const unsigned char*>(load_pointer(fallback + type->optional_count)),
                         get_uint_sized(fallback, type->aux_word));
            break;
        }
        return;
    }
    const uint64_t room = octet_room(frame);
    const uint64_t bound = std::min(exer_constraint_bound(frame), room);
    std::vector<unsigned char> octets;
    uint64_t count = 0;
    if (frame->record->instructions & EXER_BASE64) {
        octets = exer_base64_octets(frame, c);
        count = octets.size();
    } else {
        octets = hex_octets(frame, c, bound, &count);
    }
    if (exer_check_bound(frame, count, bound))
        count = bound;
    if (type->kind == K_OCTET_STRING_ARRAY && count != room && !exer_size_extensible(frame))
        exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(count));
    store_octets(frame, octets.data(), std::min<uint64_t>(count, octets.size()));
}

// ---- BIT STRING ---------------------------------------------------------------------------------

namespace {

// The lower size bound of a BIT STRING with named bits, which its length never goes below.
uint64_t named_bits_lower(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_BOUND_ENTRY))
        return 0;
    const control_table* table = world->controlTable;
    if (!table->constraint_table)
        return 0;
    const ct_constraint_entry& e = table->constraint_table[type->constraint_index];
    if (e.ckind != CK_BOUNDS_LOWER_UPPER && e.ckind != CK_BOUND_LOWER)
        return 0;
    const void* at = reinterpret_cast<const void*>(e.value);
    if (!at || type->aux_word == 0 || type->aux_word > 8)
        return 0;
    return get_uint_sized(at, type->aux_word);
}

// The bit number of a named bit, or -1.
int64_t named_bit(VyrGlobal* world, const ct_type_entry* type, const std::string& name) {
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const char* n = iaapi_named_item_name(world, type, i);
        int64_t value = 0;
        if (n && name == n && iaapi_named_number_value(world, type, i, &value))
            return value;
    }
    return -1;
}

// The names of named bits given as empty elements (or start and end tags) up to the end tag.
std::vector<std::string> bit_elements(exer_frame* frame) {
    exer_reader* r = frame->reader;
    std::vector<std::string> names;
    for (;;) {
        if (r->token.kind == EXER_TOKEN_CHAR) {
            if (!exer_is_space(r->token.code))
                exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
            exer_next_token(r);
            continue;
        }
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END)
            return names;
        std::string name(r->tag.name.local());
        if (r->tag.kind == EXER_TAG_START) {
            exer_next_token(r);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
            if (std::string(r->tag.name.local()) != name)
                exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
        }
        names.push_back(name);
        exer_next_token(r);
    }
}

} // namespace

void exer_dec_bit_string(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const uint32_t kind = type->kind;
    const bool named = type->first_index != 0 && bit_string_has_named_bits(world, type->first_index);
    const bool extensible = exer_size_extensible(frame);
    const bool text_names = named && ((frame->record->instructions & EXER_MODIFIED_ENCODING) ||
                                      (frame->record->properties & EXER_TEXT_ENCODING));

    // The bound in bits: the SIZE bound, unless the storage grows and the bound is soft; never
    // more than the room of storage held in place.
    uint64_t bound = UINT64_MAX;
    const bool grows = kind == K_BIT_STRING_POINTER || (kind == K_BIT_STRING_INLINE && (type->type_flags & TF_POINTER));
    if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu &&
        !(grows && (extensible || exer_unchecked(frame) || !(type->type_flags & TF_CONSTRAINT_RUN))))
        bound = type->upper_bound;
    if (kind == K_BIT_STRING_WORD || kind == K_BIT_STRING_ARRAY)
        bound = std::min<uint64_t>(bound, uint64_t(type->c_size) * 8);
    if (kind == K_BIT_STRING_INLINE && !(type->type_flags & TF_POINTER))
        bound = std::min<uint64_t>(bound, type->c_size > type->optional_count
                                              ? uint64_t(type->c_size - type->optional_count) * 8 : 0);

    std::vector<unsigned char> data;
    uint64_t length = 0;
    bool had_char = false;
    if (!frame->empty) {
        exer_next_token(r);
        had_char = r->token.kind == EXER_TOKEN_CHAR;
        while (r->token.kind == EXER_TOKEN_CHAR && exer_is_space(r->token.code))
            exer_next_token(r);
        std::vector<std::string> names;
        if (r->token.kind == EXER_TOKEN_CHAR && (r->token.code == '0' || r->token.code == '1' || !text_names)) {
            // Digits, whitespace between them skipped.
            exer_content c;
            while (r->token.kind == EXER_TOKEN_CHAR) {
                c.codes.push_back(r->token.code);
                exer_next_token(r);
            }
            size_t i = 0;
            uint64_t digits = 0;
            bool one_past = false;
            for (; i < c.codes.size(); ++i) {
                uint32_t code = c.codes[i];
                if (exer_is_space(code))
                    continue;
                if (code != '0' && code != '1')
                    break;
                if (digits < bound) {
                    if (digits / 8 >= data.size())
                        data.push_back(0);
                    if (code == '1')
                        data[digits / 8] = uint8_t(data[digits / 8] | (0x80u >> (digits % 8)));
                } else if (code == '1') {
                    one_past = true;
                }
                ++digits;
            }
            exer_trailing_check(frame, c, i);
            length = digits;
            if (digits > bound) {
                if (!extensible && (!named || one_past))
                    exer_error_code(r, EXER_ROW_SIZE_VIOLATED, int64_t(digits));
                length = bound;
            }
        } else if (r->token.kind == EXER_TOKEN_CHAR) {
            // Identifiers of named bits as text.
            std::string text;
            while (r->token.kind == EXER_TOKEN_CHAR) {
                text.append(r->token.bytes, r->token.length);
                exer_next_token(r);
            }
            size_t at = 0;
            while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
                size_t end = text.find_first_of(" \t\r\n", at);
                names.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
                at = end;
            }
        } else if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END) {
            if (!named)
                exer_error(r, EXER_ROW_NAMED_VALUE_FORBIDDEN, r->tag.name.text.c_str());
            names = bit_elements(frame);
        }
        if (!names.empty()) {
            int64_t highest = -1;
            std::vector<int64_t> bits;
            for (const std::string& name : names) {
                int64_t bit = named_bit(world, type, name);
                if (bit < 0)
                    exer_error(r, EXER_ROW_NAMED_VALUE, name.c_str());
                bits.push_back(bit);
                highest = std::max(highest, bit);
            }
            length = std::max<uint64_t>(uint64_t(highest) + 1, named_bits_lower(world, type));
            if (uint64_t(highest) >= bound) {
                if (!extensible)
                    exer_error_code(r, EXER_ROW_SIZE_VIOLATED, int64_t(highest) + 1);
                length = bound;
            }
            data.assign(size_t((length + 7) / 8), 0);
            for (int64_t bit : bits)
                if (uint64_t(bit) < length)
                    data[size_t(bit / 8)] = uint8_t(data[size_t(bit / 8)] | (0x80u >> (bit % 8)));
        }
        if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    }
    const unsigned char* fallback = exer_default_value(frame);
    if (length == 0 && !had_char && fallback) {
        switch (kind) {
        case K_BIT_STRING_WORD:
        case K_BIT_STRING_ARRAY:
            std::memcpy(exer_value_place(frame), fallback, type->c_size);
            return;
        case K_BIT_STRING_INLINE:
            length = get_uint_sized(fallback, type->aux_word);
            data.assign(fallback + type->optional_count, fallback + type->optional_count + (length + 7) / 8);
            break;
        default: {
            length = get_uint_sized(fallback, type->aux_word);
            auto* bits = static_cast<const unsigned char*>(load_pointer(fallback + type->optional_count));
            if (bits)
                data.assign(bits, bits + (length + 7) / 8);
            else
                length = 0;
            break;
        }
        }
    } else if (named && length < named_bits_lower(world, type)) {
        length = std::min<uint64_t>(named_bits_lower(world, type), bound);
    }
    uint64_t count = (length + 7) / 8;
    data.resize(size_t(count), 0);

    switch (kind) {
    case K_BIT_STRING_WORD: {
        unsigned char* at = exer_value_place(frame);
        uint64_t v = 0;
        for (uint32_t i = 0; i < type->c_size && i < 8; ++i)
            v = (v << 8) | (i < data.size() ? data[i] : 0);
        store_uint_sized(world, at, type->c_size, v, EXER_ROW_SIZE_TOO_LONG);
        return;
    }
    case K_BIT_STRING_ARRAY: {
        unsigned char* at = exer_value_place(frame);
        std::memset(at, 0, type->c_size);
        if (count)
            std::memcpy(at, data.data(), size_t(std::min<uint64_t>(count, type->c_size)));
        return;
    }
    case K_BIT_STRING_POINTER: {
        unsigned char* record = exer_value_place(frame);
        store_uint_sized(world, record, type->aux_word, length, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (count) {
            unsigned char* block = exer_new_value_block(frame, count);
            std::memcpy(block, data.data(), size_t(count));
            store_pointer(record + type->optional_count, block);
        }
        return;
    }
    default: { // {length in bits, inline octets}
        uint64_t size = uint64_t(type->optional_count) + count;
        if ((type->type_flags & TF_POINTER) && bound != UINT64_MAX && !(world->valueApi.optionBits & API_EXACT_SIZE))
            size = std::max<uint64_t>(size, uint64_t(type->optional_count) + (bound + 7) / 8);
        unsigned char* record = exer_sized_place(frame, size);
        store_uint_sized(world, record, type->aux_word, length, EXER_ROW_SIZE_TOO_LONG);
        if (count)
            std::memcpy(record + type->optional_count, data.data(), size_t(count));
        return;
    }
    }
}

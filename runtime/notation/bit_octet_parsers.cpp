// Value-notation parsers of BIT STRING and OCTET STRING values in every storage form (an
// integer, fixed arrays, {length, pointer}, inline data, segment lists), of ANY values and of
// open types held as their encoding, with the literal operations they share ('...'B, '...'H
// and bare digit runs).
#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// White space between digits: blanks and tabs only under CSV rules.
bool digit_gap(VyrGlobal* world, char c) {
    return vn_csv_rules(world) ? (c == ' ' || c == '\t') : cc_is_space(c);
}

// Counts digits accepted by `is_digit` with gaps skipped; the end is after the last digit.
template <class Digit>
void count_digits(VyrGlobal* world, const char* text, uint32_t* count, const char** end, Digit is_digit) {
    uint32_t n = 0;
    const char* p = text;
    const char* after = text;
    for (;;) {
        while (digit_gap(world, *p))
            ++p;
        if (!is_digit(*p))
            break;
        ++n;
        after = ++p;
    }
    *count = n;
    *end = after;
}

// The form of a literal or bare digit run read by the bit and octet parsers.
struct digit_run {
    bool hex;              // hexadecimal digits, else binary
    bool named;            // a "{...}" list of named bits
    const char* digits;    // first digit
    uint32_t count;        // digits, or bits for named bits
    const char* after;     // the position after the value
};

// Reads the form at *cursor: a quoted literal ('...'B or '...'H, `default_hex` choosing when
// the kind letter is missing), bare digits of that default, or named bits when allowed.
int32_t read_digit_run(VyrGlobal* world, const ct_type_entry* type, const char* p, bool default_hex, bool named_ok,
                       int32_t bad_code, digit_run* out);

// The highest named bit + 1 of a "{a, b}" list at `p` (after the brace); 11 for unknown names.
int32_t named_bit_count(VyrGlobal* world, const ct_type_entry* type, const char* p, bool trailing_comma_ok,
                        uint32_t* bits, const char** after, uint64_t* mask_out, unsigned char* octets,
                        uint32_t octet_room) {
    uint32_t highest = 0;
    bool any = false;
    bool last_was_comma = false;
    for (;;) {
        vn_skip_blanks(&p);
        if (*p == '}') {
            if (last_was_comma && !trailing_comma_ok)
                return VN_BAD_NAMED_BITS;
            ++p;
            break;
        }
        const char* name = p;
        if (vn_scan_name(&p, true) == 0)
            return VN_BAD_NAMED_BITS;
        int32_t index = vn_named_number_index(world, type, name, size_t(p - name));
        if (index < 0)
            return VN_BAD_NAMED_BITS;
        int64_t bit = vyrIaGetNamedNumberValue(world, type, uint32_t(index));
        if (bit < 0 || bit > 0xFFFFFF)
            return VN_BAD_NAMED_BITS;
        any = true;
        if (uint32_t(bit) + 1 > highest)
            highest = uint32_t(bit) + 1;
        if (mask_out && bit < 64)
            *mask_out |= uint64_t(1) << bit;
        if (octets && uint32_t(bit) / 8 < octet_room)
            octets[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
        last_was_comma = vn_skip_comma(&p);
    }
    *bits = any ? highest : 0;
    *after = p;
    return 0;
}

int32_t read_digit_run(VyrGlobal* world, const ct_type_entry* type, const char* p, bool default_hex, bool named_ok,
                       int32_t bad_code, digit_run* out) {
    *out = {default_hex, false, p, 0, p};
    if (*p == '{') {
        if (!named_ok)
            return bad_code;
        out->named = true;
        return named_bit_count(world, type, p + 1, true, &out->count, &out->after, nullptr, nullptr, 0);
    }
    if (*p == '\'') {
        int32_t literal = vn_literal_kind(p + 1, default_hex ? 1 : 0);
        out->hex = literal == 1;
        out->digits = p + 1;
        const char* end = nullptr;
        if (out->hex)
            vn_count_hex(world, p + 1, &out->count, &end);
        else
            vn_count_bits(world, p + 1, &out->count, &end);
        while (digit_gap(world, *end))
            ++end;
        if (end[0] != '\'' || end[1] != (out->hex ? 'H' : 'B'))
            return bad_code;
        out->after = end + 2;
        return 0;
    }
    if (world->valueApi.optionBits & IA_LOADING_NOTATION)
        return bad_code;
    if (out->hex)
        vn_count_hex(world, p, &out->count, &out->after);
    else
        vn_count_bits(world, p, &out->count, &out->after);
    return 0;
}

// The data of a run (not named bits) written into `destination` (zeroed, room for its octets).
void write_run(VyrGlobal* world, const digit_run& run, unsigned char* destination) {
    const char* end = nullptr;
    if (run.hex)
        vn_hex_to_octets(world, destination, run.digits, run.count, &end);
    else
        vn_bits_to_octets(world, destination, run.digits, run.count, &end);
}

// Octets and bits of a run.
uint64_t run_octets(const digit_run& run) {
    return run.hex ? (uint64_t(run.count) + 1) / 2 : (uint64_t(run.count) + 7) / 8;
}
uint64_t run_bits(const digit_run& run) {
    return run.hex ? uint64_t(run.count) * 4 : run.count;
}

// True for the BIT STRING kinds.
bool is_bit_kind(uint32_t kind) {
    return (kind >= K_BIT_STRING_WORD && kind <= K_BIT_STRING_INLINE) ||
           (kind >= K_BIT_STRING_LINKED_POINTER && kind <= K_BIT_STRING_LINKED_INLINE) ||
           (kind >= K_BIT_STRING_DLINKED_POINTER && kind <= K_BIT_STRING_DLINKED_INLINE);
}

} // namespace

// ---- Literal operations ---------------------------------------------------------------------------

void vn_count_hex(VyrGlobal* world, const char* text, uint32_t* count, const char** end) {
    count_digits(world, text, count, end, [](char c) { return hex_digit_value(c) >= 0; });
}

void vn_count_bits(VyrGlobal* world, const char* text, uint32_t* count, const char** end) {
    count_digits(world, text, count, end, [](char c) { return c == '0' || c == '1'; });
}

void vn_hex_to_octets(VyrGlobal* world, unsigned char* destination, const char* text, uint32_t count,
                      const char** end) {
    const char* p = text;
    for (uint32_t i = 0; i < count; ++i) {
        while (digit_gap(world, *p))
            ++p;
        int v = hex_digit_value(*p);
        if (v < 0)
            break;
        ++p;
        destination[i / 2] |= static_cast<unsigned char>(i % 2 ? v : v << 4);
    }
    *end = p;
}

void vn_bits_to_octets(VyrGlobal* world, unsigned char* destination, const char* text, uint32_t count,
                       const char** end) {
    const char* p = text;
    for (uint32_t i = 0; i < count; ++i) {
        while (digit_gap(world, *p))
            ++p;
        if (*p != '0' && *p != '1')
            break;
        if (*p++ == '1')
            destination[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
    }
    *end = p;
}

int32_t vn_hex_octets(VyrGlobal* world, const char* text, uint32_t count, vn_octets* out) {
    *out = {0, nullptr};
    if (count == 0)
        return VN_EMPTY_RUN;
    uint32_t length = (count + 1) / 2;
    unsigned char* data = vn_zeroed_block(world, length);
    if (!data)
        return VN_NO_MEMORY;
    const char* end = nullptr;
    vn_hex_to_octets(world, data, text, count, &end);
    *out = {length, data};
    return 0;
}

int32_t vn_bit_octets(VyrGlobal* world, const char* text, uint32_t count, vn_octets* out) {
    *out = {0, nullptr};
    if (count == 0)
        return VN_EMPTY_RUN;
    uint32_t length = (count + 7) / 8;
    unsigned char* data = vn_zeroed_block(world, length);
    if (!data)
        return VN_NO_MEMORY;
    const char* end = nullptr;
    vn_bits_to_octets(world, data, text, count, &end);
    *out = {length, data};
    return 0;
}

// Skips the literal's digits and white space to its closing quote and reads the letter.
int32_t vn_literal_kind(const char* text, int32_t fallback) {
    const char* p = text;
    while (*p && *p != '\'')
        ++p;
    if (p[0] == '\'' && p[1] == 'B')
        return 0;
    if (p[0] == '\'' && p[1] == 'H')
        return 1;
    return fallback;
}

// ---- BIT STRING in an integer (kind 1) -----------------------------------------------------------

int32_t vn_parse_fixed_bits(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    uint32_t width = type->c_size;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return VN_WRONG_TYPE;
    uint32_t width_bits = width * 8;
    const char* p = *cursor;
    uint64_t pattern = 0;   // bit 0 of the value is the integer's most significant bit
    if (*p == '{') {
        uint64_t mask = 0;
        uint32_t bits = 0;
        const char* after = nullptr;
        int32_t rc = named_bit_count(world, type, p + 1, false, &bits, &after, &mask, nullptr, 0);
        if (rc != 0)
            return rc;
        for (uint32_t bit = 0; bit < width_bits && bit < 64; ++bit)
            if (mask & (uint64_t(1) << bit))
                pattern |= uint64_t(1) << (width_bits - 1 - bit);
        *cursor = after;
    } else {
        digit_run run{};
        int32_t rc = read_digit_run(world, type, p, false, false, VN_BAD_BITS, &run);
        if (rc != 0)
            return rc;
        uint64_t limit = vn_size_limit(world, type);
        if (limit != IA_NO_SIZE_BOUND && run_bits(run) > limit)
            return VN_TOO_LONG;
        unsigned char octets[8] = {};
        // Digits beyond the integer's width are ignored.
        digit_run kept = run;
        uint32_t room = run.hex ? width_bits / 4 : width_bits;
        if (kept.count > room)
            kept.count = room;
        write_run(world, kept, octets);
        for (uint32_t i = 0; i < width; ++i)
            pattern = pattern << 8 | octets[i];
        *cursor = run.after;
    }
    auto* block = vn_zeroed_block(world, width);
    if (!block)
        return VN_NO_MEMORY;
    // The integer in machine order, as the sized accessors read it.
    switch (width) {
    case 1: { uint8_t v = uint8_t(pattern); std::memcpy(block, &v, 1); break; }
    case 2: { uint16_t v = uint16_t(pattern); std::memcpy(block, &v, 2); break; }
    case 4: { uint32_t v = uint32_t(pattern); std::memcpy(block, &v, 4); break; }
    default: std::memcpy(block, &pattern, 8); break;
    }
    *value = block;
    return 0;
}

// ---- BIT STRING kinds 2-4, OCTET STRING kinds 20, 21, 68 ------------------------------------------

int32_t vn_parse_bits_octets(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    bool bits_kind = is_bit_kind(type->kind);
    digit_run run{};
    int32_t rc = read_digit_run(world, type, *cursor, !bits_kind, bits_kind, VN_BAD_BITS, &run);
    if (rc != 0)
        return rc;
    uint64_t bits = run.named ? run.count : run_bits(run);
    uint64_t octets = run.named ? (uint64_t(run.count) + 7) / 8 : run_octets(run);
    uint64_t limit = vn_size_limit(world, type);
    if (limit != IA_NO_SIZE_BOUND) {
        uint64_t measured = bits_kind ? bits : (run.hex ? octets : (run.count + 7) / 8);
        if (measured > limit) {
            *cursor = run.after;
            return VN_TOO_LONG;
        }
    }
    unsigned char* block = nullptr;
    unsigned char* data = nullptr;
    uint64_t room = octets;
    switch (type->kind) {
    case K_BIT_STRING_ARRAY: case K_OCTET_STRING_ARRAY:
        room = type->c_size;
        if (octets > room)
            return VN_TOO_LONG;
        block = data = vn_zeroed_block(world, type->c_size);
        break;
    case K_BIT_STRING_POINTER: case K_OCTET_STRING_POINTER:
        if (type->optional_count + sizeof(void*) > type->c_size)
            return VN_WRONG_TYPE;
        block = vn_zeroed_block(world, type->c_size);
        if (block && octets) {
            data = vn_zeroed_block(world, octets);
            if (!data) {
                vyrFreeMemory(world, block);
                return VN_NO_MEMORY;
            }
            store_pointer(block + type->optional_count, data);
        }
        break;
    case K_BIT_STRING_INLINE: case K_OCTET_STRING_INLINE: {
        // Never smaller than the type's own record, which readers of the form may take whole.
        size_t size = type->optional_count + octets;
        block = vn_zeroed_block(world, size > type->c_size ? size : type->c_size);
        data = block ? block + type->optional_count : nullptr;
        break;
    }
    default:
        return VN_WRONG_TYPE;
    }
    if (!block)
        return VN_NO_MEMORY;
    if (run.named) {
        uint32_t ignored = 0;
        const char* after = nullptr;
        named_bit_count(world, type, *cursor + 1, true, &ignored, &after, nullptr, data, uint32_t(room));
    } else if (data) {
        write_run(world, run, data);
    }
    if (type->kind == K_BIT_STRING_POINTER || type->kind == K_BIT_STRING_INLINE ||
        type->kind == K_OCTET_STRING_POINTER || type->kind == K_OCTET_STRING_INLINE) {
        uint64_t length = bits_kind ? bits : octets;
        if (length > 0xFFFFFFFFu || !write_length_field(type, block, uint32_t(length))) {
            vn_release_value(world, type, block);
            *cursor = run.after;
            return VN_TOO_LONG;
        }
    }
    *cursor = run.after;
    *value = block;
    return 0;
}

// ---- Segment lists of bits, octets and ANY ------------------------------------------------------

namespace {

// Cuts `octets` (of `length` octets, `bits` bits when `bit_lengths`) into segment nodes of the
// type and stores the first node in a new 4-byte cell (pointer-sized).
int32_t build_segments(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets, uint64_t length,
                       uint64_t bits, bool bit_lengths, void** value) {
    const segment_kind_row* row = segment_kind(type->kind);
    if (!row)
        return VN_WRONG_TYPE;
    uint64_t piece = world->values.segmentSize >= 1 ? uint64_t(world->values.segmentSize) : 0;
    if (piece == 0 || piece > length)
        piece = length;
    auto* cell = static_cast<unsigned char*>(vn_zeroed_block(world, sizeof(void*)));
    if (!cell)
        return VN_NO_MEMORY;
    void* first = nullptr;
    void* last = nullptr;
    uint64_t at = 0;
    do {
        uint64_t n = length - at < piece ? length - at : piece;
        uint64_t piece_length = n;
        if (bit_lengths)
            piece_length = at + n >= length ? bits - at * 8 : n * 8;
        size_t node_size = row->data_by_pointer ? type->optional_count + sizeof(void*) : type->optional_count + n;
        auto* node = vn_zeroed_block(world, node_size);
        bool ok = node != nullptr;
        if (ok && row->data_by_pointer && n) {
            auto* data = static_cast<unsigned char*>(vyrGetMemory(world, n));
            ok = data != nullptr;
            if (ok) {
                std::memcpy(data, octets + at, n);
                store_pointer(node + type->optional_count, data);
            }
        } else if (ok && n) {
            std::memcpy(node + type->optional_count, octets + at, n);
        }
        if (ok)
            ok = write_length_field(type, node + list_link_size(world, type), uint32_t(piece_length));
        if (!ok) {
            if (node) {
                if (row->data_by_pointer)
                    vyrFreeMemory(world, load_pointer(node + type->optional_count));
                vyrFreeMemory(world, node);
            }
            free_segment_list(world, type, first);
            vyrFreeMemory(world, cell);
            return VN_NO_MEMORY;
        }
        vn_link_segment(type, last, node);
        if (!first)
            first = node;
        last = node;
        at += n;
    } while (at < length);
    store_pointer(cell, first);
    *value = cell;
    return 0;
}

// The octets of a hexadecimal-only run for ANY and open types: a '...'H literal (9 for "'B"
// or no closing "'H") or bare hexadecimal digits, which the loader accepts here too.
int32_t read_hex_octets(VyrGlobal* world, const ct_type_entry* type, const char** cursor, vn_octets* out) {
    *out = {0, nullptr};
    digit_run run{};
    const char* p = *cursor;
    if (*p == '\'') {
        if (vn_literal_kind(p + 1, -1) != 1)
            return VN_BAD_ENCODED;
        int32_t rc = read_digit_run(world, type, p, true, false, VN_BAD_ENCODED, &run);
        if (rc != 0)
            return rc;
    } else {
        run = {true, false, p, 0, p};
        vn_count_hex(world, p, &run.count, &run.after);
    }
    if (run.count) {
        int32_t rc = vn_hex_octets(world, run.digits, run.count, out);
        if (rc != 0)
            return rc;
    }
    *cursor = run.after;
    return 0;
}

} // namespace

int32_t vn_parse_segmented_bits(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    bool bits_kind = is_bit_kind(type->kind);
    digit_run run{};
    int32_t rc = read_digit_run(world, type, *cursor, !bits_kind, false, VN_BAD_BITS, &run);
    if (rc != 0)
        return rc;
    uint64_t limit = vn_size_limit(world, type);
    uint64_t octets = run_octets(run);
    if (limit != IA_NO_SIZE_BOUND && (bits_kind ? run_bits(run) : octets) > limit)
        return VN_TOO_LONG;
    unsigned char* data = vn_zeroed_block(world, octets);
    if (!data)
        return VN_NO_MEMORY;
    write_run(world, run, data);
    rc = build_segments(world, type, data, octets, run_bits(run), bits_kind, value);
    vyrFreeMemory(world, data);
    if (rc == 0)
        *cursor = run.after;
    return rc;
}

int32_t vn_parse_any(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    vn_octets octets{};
    int32_t rc = read_hex_octets(world, type, &p, &octets);
    if (rc != 0)
        return rc;
    unsigned char* block = nullptr;
    if (type->kind == K_ANY_INLINE) {
        size_t size = type->optional_count + size_t(octets.length);
        block = vn_zeroed_block(world, size > type->c_size ? size : type->c_size);
        if (block && octets.length)
            std::memcpy(block + type->optional_count, octets.data, octets.length);
        vyrFreeMemory(world, octets.data);
    } else {
        block = type->optional_count + sizeof(void*) <= type->c_size ? vn_zeroed_block(world, type->c_size) : nullptr;
        if (block)
            store_pointer(block + type->optional_count, octets.data);
        else
            vyrFreeMemory(world, octets.data);
    }
    if (!block)
        return VN_NO_MEMORY;
    write_length_field(type, block, octets.length);
    *cursor = p;
    *value = block;
    return 0;
}

int32_t vn_parse_segmented_any(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    vn_octets octets{};
    int32_t rc = read_hex_octets(world, type, &p, &octets);
    if (rc != 0)
        return rc;
    rc = build_segments(world, type, octets.data, octets.length, 0, false, value);
    vyrFreeMemory(world, octets.data);
    if (rc == 0)
        *cursor = p;
    return rc;
}

int32_t vn_parse_open_hex(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    if (type->kind != K_OPEN_TYPE && type->kind != K_OPEN_TYPE_DEFERRED && type->kind != K_OPEN_TYPE_HANDLE)
        return VN_WRONG_TYPE;
    const char* p = *cursor;
    vn_octets octets{};
    int32_t rc = read_hex_octets(world, type, &p, &octets);
    if (rc != 0)
        return rc;
    // The record takes the octets' block as its encoding.
    void* slot = nullptr;
    rc = store_open_type(world, type, &slot, 0, nullptr, octets.length, octets.data, false);
    if (rc != 0) {
        vyrFreeMemory(world, octets.data);
        return rc;
    }
    *value = slot;
    *cursor = p;
    return 0;
}

// Value-notation parsers of character strings: 8-bit strings (fixed arrays, inline with a
// length, NUL-terminated, {length, pointer}), BMPString and UniversalString in 16- and 32-bit
// units, and strings held as segment lists. The notation is a quoted string with doubled
// quotes, a braced CharacterStringList, or (at top level only) the bare rest of the text.
#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/cstring_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The notation forms.
enum class string_form { list, quoted, bare };

// What the count pass found.
struct string_measure {
    string_form form;
    uint32_t characters;   // characters (the size check counts these)
    uint32_t octets;       // storage units (octets for 8-bit and UTF-8 storage)
    const char* end;       // the end of the notation
};

// Chooses the form by the first character and counts the value; 77 for bare text where it is
// not allowed, else the code of the conversion layer's measure.
int32_t measure_string(VyrGlobal* world, const ct_type_entry* type, const char* p, bool wide, string_measure* out) {
    *out = {string_form::bare, 0, 0, p};
    if (*p == '{') {
        out->form = string_form::list;
        return cslist_measure(world, type, p, &out->end, &out->characters, &out->octets);
    }
    if (*p == '"') {
        out->form = string_form::quoted;
        return cstring_measure(type, p, &out->end, &out->characters, &out->octets);
    }
    if ((world->valueApi.optionBits & VN_IN_STRUCTURE) || vn_csv_rules(world))
        return VN_BAD_STRING;
    size_t length = std::strlen(p);
    if (length > 0xFFFFFFF0u)
        return VN_TOO_LONG;
    out->end = p + length;
    if (!wide && char_keeps_utf8(type)) {
        auto* q = reinterpret_cast<const unsigned char*>(p);
        auto* end = reinterpret_cast<const unsigned char*>(out->end);
        while (q < end) {
            uint32_t n = 0;
            uint32_t code = utf8_char_or_byte(q, &n, size_t(end - q));
            q += n ? n : 1;
            ++out->characters;
            out->octets += utf8_length(code);
        }
    } else {
        out->characters = uint32_t(length);
        out->octets = uint32_t(length);
    }
    return 0;
}

// Writes bare UTF-8 text character by character (decoded and encoded again), else a copy.
void copy_bare(const ct_type_entry* type, unsigned char* out, const char* text, const char* end) {
    if (!char_keeps_utf8(type)) {
        std::memcpy(out, text, size_t(end - text));
        return;
    }
    auto* q = reinterpret_cast<const unsigned char*>(text);
    auto* stop = reinterpret_cast<const unsigned char*>(end);
    while (q < stop) {
        uint32_t n = 0;
        uint32_t code = utf8_char_or_byte(q, &n, size_t(stop - q));
        q += n ? n : 1;
        utf8_encode(&out, code);
    }
}

// Fills `octets` units of storage at `out` from the measured notation at `text`.
int32_t fill_string(VyrGlobal* world, const ct_type_entry* type, unsigned char* out, const char* text,
                    const string_measure& m) {
    const char* end = m.end;
    switch (m.form) {
    case string_form::list:
        return cslist_fill(world, type, &out, text, m.characters, m.octets, &end);
    case string_form::quoted:
        return cstring_fill(type, &out, text, m.octets, &end);
    case string_form::bare:
        copy_bare(type, out, text, m.end);
        return 0;
    }
    return 0;
}

} // namespace

// ---- Shared ------------------------------------------------------------------------------------

uint64_t vn_string_capacity(VyrGlobal* world, const ct_type_entry* type, uint64_t length) {
    uint64_t capacity = length;
    if (type->kind == K_CHAR_STRING_PADDED) {
        capacity = type->c_size;
    } else {
        uint32_t limit = vn_size_limit(world, type);
        if (limit != IA_NO_SIZE_BOUND)
            capacity = limit;
    }
    return type->kind == K_CHAR_STRING_NULLTERM ? capacity + 1 : capacity;
}

uint32_t vn_count_quotes(const char* text, size_t length, bool doubled) {
    uint32_t n = 0;
    for (size_t i = 0; i < length && text[i]; ++i) {
        if (text[i] != '"')
            continue;
        if (!doubled) {
            ++n;
        } else if (i + 1 < length && text[i + 1] == '"') {
            ++n;
            ++i;
        }
    }
    return n;
}

// ---- 8-bit strings, kinds 22-25 ------------------------------------------------------------------

int32_t vn_parse_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    if (type->kind_datum == 35 || type->kind_datum == 36) {
        const char* first = *p == '"' ? p + 1 : p;
        if (*p != '{') {
            if (type->kind_datum == 35 && *first != '/')
                return VN_BAD_OID_IRI;
            if (type->kind_datum == 36 && *first == '/')
                return VN_BAD_RELATIVE_IRI;
        }
    }
    string_measure m{};
    int32_t rc = measure_string(world, type, p, false, &m);
    if (rc != 0) {
        *cursor = m.end;
        return rc;
    }
    uint64_t needed = uint64_t(m.characters) + (type->kind == K_CHAR_STRING_NULLTERM ? 1 : 0);
    if (needed > vn_string_capacity(world, type, m.characters)) {
        *cursor = m.end;
        return VN_TOO_LONG;
    }
    uint32_t length = m.octets;
    unsigned char* block = nullptr;
    unsigned char* data = nullptr;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED:
        if (length > type->c_size) {
            *cursor = m.end;
            return VN_TOO_LONG;
        }
        block = data = static_cast<unsigned char*>(vyrGetMemory(world, type->c_size ? type->c_size : 1));
        if (block)
            std::memset(block, ' ', type->c_size);
        break;
    case K_CHAR_STRING_INLINE:
    {
        // Never smaller than the type's own record, which readers of the form may take whole.
        size_t size = size_t(type->optional_count) + length;
        block = vn_zeroed_block(world, size > type->c_size ? size : type->c_size);
    }
        if (block && !write_length_field(type, block, length)) {
            vyrFreeMemory(world, block);
            *cursor = m.end;
            return VN_TOO_LONG;
        }
        data = block ? block + type->optional_count : nullptr;
        break;
    case K_CHAR_STRING_NULLTERM:
        block = data = vn_zeroed_block(world, size_t(length) + 1);
        break;
    case K_CHAR_STRING_POINTER:
        if (type->optional_count + sizeof(void*) > type->c_size)
            return VN_WRONG_TYPE;
        block = vn_zeroed_block(world, type->c_size);
        if (block && !write_length_field(type, block, length)) {
            vyrFreeMemory(world, block);
            *cursor = m.end;
            return VN_TOO_LONG;
        }
        if (block && length) {
            data = vn_zeroed_block(world, length);
            if (!data) {
                vyrFreeMemory(world, block);
                return VN_NO_MEMORY;
            }
            store_pointer(block + type->optional_count, data);
        }
        break;
    default:
        return VN_WRONG_TYPE;
    }
    if (!block)
        return VN_NO_MEMORY;
    if (length) {
        rc = fill_string(world, type, data, p, m);
        if (rc != 0) {
            vn_release_value(world, type, block);
            *cursor = m.end;
            return rc;
        }
    }
    *cursor = m.end;
    *value = block;
    return 0;
}

// ---- BMPString and UniversalString, kinds 53 and 54 ----------------------------------------------

int32_t vn_parse_wide_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    if (type->kind != K_BMP_STRING && type->kind != K_UNIVERSAL_STRING)
        return VN_WRONG_TYPE;
    uint32_t unit = type->kind == K_BMP_STRING ? 2 : 4;
    string_measure m{};
    int32_t rc = measure_string(world, type, p, true, &m);
    *cursor = m.end;
    if (rc != 0)
        return rc;
    if (type->optional_count + sizeof(void*) > type->c_size)
        return VN_WRONG_TYPE;
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return VN_NO_MEMORY;
    if (!write_length_field(type, block, m.characters)) {
        vyrFreeMemory(world, block);
        return VN_TOO_LONG;
    }
    if (m.characters) {
        unsigned char* data = vn_zeroed_block(world, size_t(unit) * m.characters);
        if (!data) {
            vyrFreeMemory(world, block);
            return VN_NO_MEMORY;
        }
        store_pointer(block + type->optional_count, data);
        unsigned char* out = data;
        const char* end = m.end;
        rc = cslist_fill(world, type, &out, p, m.characters, m.characters, &end);
        if (rc != 0) {
            vn_release_value(world, type, block);
            return rc;
        }
    }
    *value = block;
    return 0;
}

// ---- Segment-list strings, kinds 35-37 and 42-44 -------------------------------------------------

namespace {

// Builds one node holding `n` octets of `data` (null data: zeros) in the form of the kind.
unsigned char* string_node(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint32_t n) {
    const segment_kind_row* row = segment_kind(type->kind);
    if (!row)
        return nullptr;
    size_t size = row->data_by_pointer ? type->optional_count + sizeof(void*)
                                       : size_t(type->optional_count) + n + (row->nul_terminated ? 1 : 0);
    unsigned char* node = vn_zeroed_block(world, size);
    if (!node)
        return nullptr;
    if (row->data_by_pointer) {
        if (n) {
            auto* block = static_cast<unsigned char*>(vyrGetMemory(world, n));
            if (!block) {
                vyrFreeMemory(world, node);
                return nullptr;
            }
            if (data)
                std::memcpy(block, data, n);
            else
                std::memset(block, 0, n);
            store_pointer(node + type->optional_count, block);
        }
    } else if (n && data) {
        std::memcpy(node + type->optional_count, data, n);
    }
    if (!row->nul_terminated)
        write_length_field(type, node + list_link_size(world, type), n);
    return node;
}

// The chain of pieces being built.
struct piece_chain {
    void* first = nullptr;
    void* last = nullptr;
};

// Appends one node to the chain.
void append_node(const ct_type_entry* type, piece_chain* chain, void* node) {
    vn_link_segment(type, chain->last, node);
    if (!chain->first)
        chain->first = node;
    chain->last = node;
}

// Appends `length` octets cut into pieces of the world's segment size (whole UTF-8 characters
// for UTF-8 text: a character never straddles two pieces). 0 or 1.
int32_t append_cut(VyrGlobal* world, const ct_type_entry* type, piece_chain* chain, const unsigned char* data,
                   uint32_t length) {
    uint32_t piece = world->values.segmentSize >= 1 ? uint32_t(world->values.segmentSize) : 0;
    if (piece == 0 || piece > length)
        piece = length;
    uint32_t at = 0;
    do {
        uint32_t n = length - at < piece ? length - at : piece;
        if (char_keeps_utf8(type) && at + n < length) {
            // Back off to a character start, unless a single character is longer than a piece.
            uint32_t cut = n;
            while (cut > 0 && (data[at + cut] & 0xC0) == 0x80)
                --cut;
            if (cut > 0)
                n = cut;
        }
        unsigned char* node = string_node(world, type, data + at, n);
        if (!node)
            return VN_NO_MEMORY;
        append_node(type, chain, node);
        at += n;
    } while (at < length);
    return 0;
}

// The items of a braced list, each its own piece (value references append their pieces).
int32_t append_list_items(VyrGlobal* world, const ct_type_entry* type, piece_chain* chain, const char** cursor) {
    const char* p = *cursor + 1;
    bool after_reference = false;
    for (;;) {
        vn_skip_blanks(&p);
        if (*p == '}') {
            ++p;
            break;
        }
        if (*p == '\0') {
            *cursor = p;
            return VN_INVALID_LIST;
        }
        int32_t rc = 0;
        after_reference = false;
        if (*p == '"') {
            uint32_t characters = 0;
            uint32_t units = 0;
            const char* after = nullptr;
            rc = cstring_measure(type, p, &after, &characters, &units);
            unsigned char* node = rc == 0 ? string_node(world, type, nullptr, units) : nullptr;
            if (rc == 0 && !node)
                rc = VN_NO_MEMORY;
            if (rc == 0) {
                const segment_kind_row* row = segment_kind(type->kind);
                unsigned char* out = row->data_by_pointer
                                         ? static_cast<unsigned char*>(load_pointer(node + type->optional_count))
                                         : node + type->optional_count;
                const char* end = nullptr;
                if (units)
                    rc = cstring_fill(type, &out, p, units, &end);
                append_node(type, chain, node);
            }
            p = after ? after : p;
        } else if (*p == '{') {
            ++p;
            uint32_t numbers[5] = {};
            uint32_t count = 0;
            uint32_t code = 0;
            rc = parse_char_tuple(&p, numbers, char_unit_width(type), &count);
            if (rc == 0 && !char_tuple_code(type, numbers, count, &code))
                rc = VN_INVALID_NOTATION;
            if (rc == 0) {
                unsigned char octets[8] = {};
                unsigned char* out = octets;
                if (char_keeps_utf8(type))
                    utf8_encode(&out, code);
                else
                    *out++ = static_cast<unsigned char>(code);
                unsigned char* node = string_node(world, type, octets, uint32_t(out - octets));
                if (!node)
                    rc = VN_NO_MEMORY;
                else
                    append_node(type, chain, node);
            }
        } else if (cc_is_lower(*p)) {
            void* referenced = nullptr;
            rc = vn_value_reference(world, type, &p, &referenced, true);
            if (rc == 0 && !referenced)
                rc = VN_INVALID_LIST;
            if (rc == 0) {
                // The head of the referenced chain becomes the first piece when none is yet.
                void* holder = (type->type_flags & TF_POINTER) ? load_pointer(referenced) : referenced;
                void* head = holder ? load_pointer(holder) : nullptr;
                chain->last = vn_append_pieces(world, type, referenced, chain->last);
                if (!chain->first)
                    chain->first = head;
                after_reference = true;
            }
        } else {
            rc = VN_INVALID_LIST;
        }
        if (rc != 0) {
            *cursor = p;
            return rc;
        }
        if (vn_skip_comma(&p)) {
            if (after_reference && *p == '}') {
                *cursor = p;
                return VN_INVALID_LIST;
            }
        }
    }
    *cursor = p;
    return 0;
}

} // namespace

void* vn_append_pieces(VyrGlobal* world, const ct_type_entry* type, void* referenced, void* last) {
    if (!referenced)
        return last;
    void* holder = referenced;
    if (type->type_flags & TF_POINTER)
        holder = load_pointer(referenced);
    void* first = holder ? load_pointer(holder) : nullptr;
    if (first) {
        if (last)
            store_pointer(last, first);
        const segment_kind_row* row = segment_kind(type->kind);
        if (row && row->doubly_linked)
            store_pointer(static_cast<unsigned char*>(first) + offsetof(VyrDListNode, prev), last);
        last = first;
        while (list_node_next(last))
            last = list_node_next(last);
    }
    if (holder != referenced)
        vyrFreeMemory(world, holder);
    vyrFreeMemory(world, referenced);
    return last;
}

int32_t vn_parse_segmented_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    if (!segment_kind(type->kind) || type->kind < K_CHAR_STRING_LINKED_INLINE ||
        type->kind > K_CHAR_STRING_DLINKED_POINTER ||
        (type->kind > K_CHAR_STRING_LINKED_POINTER && type->kind < K_CHAR_STRING_DLINKED_INLINE))
        return VN_WRONG_TYPE;
    const char* p = *cursor;
    string_measure m{};
    int32_t rc = measure_string(world, type, p, false, &m);
    if (rc != 0) {
        *cursor = m.end;
        return rc;
    }
    if (m.characters > vn_string_capacity(world, type, m.characters)) {
        *cursor = m.end;
        return VN_TOO_LONG;
    }
    piece_chain chain;
    if (m.form == string_form::list) {
        const char* q = p;
        rc = append_list_items(world, type, &chain, &q);
        *cursor = rc == 0 ? q : m.end;
    } else {
        unsigned char* data = vn_zeroed_block(world, m.octets);
        rc = data ? 0 : VN_NO_MEMORY;
        if (rc == 0 && m.octets)
            rc = fill_string(world, type, data, p, m);
        if (rc == 0)
            rc = append_cut(world, type, &chain, data, m.octets);
        vyrFreeMemory(world, data);
        *cursor = m.end;
    }
    unsigned char* cell = rc == 0 ? vn_zeroed_block(world, sizeof(void*)) : nullptr;
    if (rc == 0 && !cell)
        rc = VN_NO_MEMORY;
    if (rc != 0) {
        free_segment_list(world, type, chain.first);
        return rc;
    }
    store_pointer(cell, chain.first);
    *value = cell;
    return 0;
}

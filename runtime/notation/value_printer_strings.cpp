// The value printer's forms for bit strings, octet strings, character strings and object
// identifiers: hstrings and bstrings, named bits and named numbers, quoted text or brace lists
// of tuples and quadruples, segment lists, and object identifiers with the value reference
// that has the same value. Every form is cut at the world's truncation limit (chopLength, 0:
// never cut) and always closes its delimiters.
#include <cinttypes>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/memory_state.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/value_representation.h"

namespace {

// The truncation limit of the world.
uint64_t chop_limit(const VyrGlobal* world) { return world->chopLength; }

// True for the character codes that are written as text (the C locale's printable class).
constexpr bool printable_code(uint32_t code) { return code >= 0x20 && code <= 0x7E; }

// The aux-table word at `index`, or 0 beyond a missing table.
ct_aux_word aux_word(const control_table* table, uint32_t index) {
    return table && table->aux_table ? table->aux_table[index] : 0;
}

// Bit i of an octet string, most significant bit of each octet first.
int bit_at(const unsigned char* octets, uint64_t i) { return (octets[i / 8] >> (7 - i % 8)) & 1; }

// Decodes one UTF-8 sequence at text[0..available): its code and length; false when the
// sequence is ill-formed (overlong, surrogate, beyond U+10FFFF, cut short).
bool utf8_decode(const unsigned char* text, uint64_t available, uint32_t* code, uint32_t* length) {
    unsigned char lead = text[0];
    uint32_t n, value, minimum;
    if (lead < 0x80) {
        *code = lead;
        *length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        n = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return false;
    }
    if (available < n)
        return false;
    for (uint32_t i = 1; i < n; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (text[i] & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *code = value;
    *length = n;
    return true;
}

// How the characters of a string are read: octets, UTF-8 sequences or native cells.
enum class char_source { octets, utf8, cells2, cells4 };

// Reads the character at `at`: its code and the octets it takes; false for ill-formed UTF-8.
bool next_char(char_source source, const unsigned char* text, uint64_t length, uint64_t at, uint32_t* code,
               uint32_t* used) {
    switch (source) {
    case char_source::octets:
        *code = text[at];
        *used = 1;
        return true;
    case char_source::utf8:
        return utf8_decode(text + at, length - at, code, used);
    case char_source::cells2:
        *code = uint32_t(get_uint_sized(text + at, 2));
        *used = 2;
        return true;
    case char_source::cells4:
        *code = uint32_t(get_uint_sized(text + at, 4));
        *used = 4;
        return true;
    }
    return false;
}

// The width of the quadruple of a 4-octet cell: 12, one more for each octet above 9 and one
// more for each above 99.
uint32_t quadruple_width(uint32_t code) {
    uint32_t width = 12;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint32_t octet = (code >> shift) & 0xFF;
        width += (octet > 9) + (octet > 99);
    }
    return width;
}

// Writes a character string from `source`. The caller has checked that UTF-8 text decodes.
void print_characters(VyrGlobal* world, char_source source, const unsigned char* text, uint64_t length) {
    if (length == 0) {
        vyrPrint(world, "\"\"");
        return;
    }
    const uint64_t limit = chop_limit(world);
    uint64_t printable = 0, other = 0;
    for (uint64_t at = 0; at < length;) {
        uint32_t code = 0, used = 0;
        if (!next_char(source, text, length, at, &code, &used) || at + used > length)
            break;
        (printable_code(code) ? printable : other)++;
        at += used;
    }
    const bool braces = (printable > 0 && other > 0) || other > 1;
    if (braces)
        vyrPrint(world, "{");
    uint64_t c = 0;
    bool in_quotes = false, first = true, stopped = false;
    for (uint64_t at = 0; at < length && !stopped;) {
        uint32_t code = 0, used = 0;
        if (!next_char(source, text, length, at, &code, &used) || at + used > length) {
            stopped = true;
            break;
        }
        if (printable_code(code)) {
            if (!in_quotes) {
                if (!first) {
                    vyrPrint(world, ", ");
                    c += 2;
                }
                if (limit > 0 && c + 2 > limit) {
                    stopped = true;
                    break;
                }
                vyrPrint(world, "\"");
                c += 1;
                in_quotes = true;
                first = false;
            }
            // A quotation mark inside a cstring is written twice, so the text reads back.
            const uint64_t width = code == '"' ? 2 : 1;
            if (limit > 0 && c + width > limit) {
                stopped = true;
                break;
            }
            if (code == '"')
                vyrPrint(world, "\"\"");
            else
                vyrPrint(world, "%c", char(code));
            c += width;
        } else {
            if (in_quotes) {
                vyrPrint(world, "\"");
                c += 1;
                in_quotes = false;
            }
            if (!first) {
                vyrPrint(world, ", ");
                c += 2;
            }
            first = false;
            if (source == char_source::octets) {
                uint32_t high = code >> 4, low = code & 0xF;
                uint64_t width = high >= 10 ? 8 : 7;
                if (limit > 0 && c + width > limit) {
                    stopped = true;
                    break;
                }
                vyrPrint(world, "{%u, %u}", high, low);
                c += width;
            } else {
                uint32_t width = quadruple_width(code);
                uint64_t available = (limit != 0 && c + width > limit) ? (limit > c ? limit - c : 0) : 20;
                if (available < width) {
                    stopped = true;
                    break;
                }
                vyrPrint(world, "{%u, %u, %u, %u}", code >> 24, (code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
                c += width;
            }
        }
        at += used;
    }
    if (stopped) {
        if (in_quotes)
            vyrPrint(world, " ");
        vyrPrint(world, "...");
    }
    if (in_quotes)
        vyrPrint(world, "\"");
    if (braces)
        vyrPrint(world, "}");
}

// The named-number block of a type: its first aux word, or 0 when there is none to read.
uint32_t block_start(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || !(table->flags & CT_NAMES_PRESENT) || type->first_index == 0 || !table->aux_table)
        return 0;
    return type->first_index;
}

// Searches `count` 32-bit enumerator values for `value`; the matching name or null.
const char* enumerator_in(const control_table* table, uint32_t values_at, uint32_t names_at, uint32_t count,
                          int32_t value) {
    const int32_t* values = reinterpret_cast<const int32_t*>(aux_word(table, values_at));
    if (!values)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (values[i] == value)
            return reinterpret_cast<const char*>(aux_word(table, names_at + i));
    return nullptr;
}

// The bits of a BIT STRING value: the octets (most significant bit first) and the bit count.
// Kind 1 keeps an unsigned integer of `c_size` octets, which is laid out here most
// significant octet first into `scratch`.
bool bit_string_bits(const ct_type_entry* type, const unsigned char* form, unsigned char* scratch,
                     const unsigned char** octets, uint64_t* bits) {
    if (type->kind == K_BIT_STRING_WORD) {
        uint32_t size = type->c_size < 4 ? type->c_size : 4;
        uint64_t number = get_uint_sized(form, size == 3 ? 4 : size);
        for (uint32_t i = 0; i < size; ++i)
            scratch[i] = uint8_t(number >> (8 * (size - 1 - i)));
        uint64_t bound = type->upper_bound;
        *octets = scratch;
        *bits = bound < 8ull * size ? bound : 8ull * size;
        return true;
    }
    if (type->kind == K_BIT_STRING_ARRAY) {
        uint64_t bound = type->upper_bound;
        *octets = form;
        *bits = bound < 8ull * type->c_size ? bound : 8ull * type->c_size;
        return true;
    }
    value_contents contents{};
    if (!read_value_contents(type, form, &contents))
        return false;
    *octets = contents.data;
    *bits = contents.data ? contents.length : 0;
    return true;
}

// Bits kinds 1-4: the named form when every set bit has a name, else a bstring.
void print_bits(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    unsigned char scratch[4] = {};
    const unsigned char* octets = nullptr;
    uint64_t bits = 0;
    if (!bit_string_bits(type, form, scratch, &octets, &bits))
        return;
    if (all_set_bits_named(world, type, octets, bits))
        print_named_bits(world, type, octets, bits);
    else
        print_bstring(world, "'", octets, bits, "'B");
}

// ---- Segment lists -------------------------------------------------------------------------

// The first node of a segment list form.
const unsigned char* first_piece(const unsigned char* form) {
    const unsigned char* node = nullptr;
    std::memcpy(&node, form, sizeof node);
    return node;
}

// Calls `each`(data, length) for every piece of a segment list that has data, in order, until
// it returns false.
template <typename Each>
void for_each_piece(const ct_type_entry* type, const unsigned char* form, Each each) {
    for (const unsigned char* node = first_piece(form); node;
         node = static_cast<const unsigned char*>(list_node_next(node))) {
        const unsigned char* data = segment_piece_data(type, node);
        if (data && !each(data, segment_piece_length(type, node)))
            return;
    }
}

// Octet pieces: one hstring whose digits count against the limit over all pieces.
void print_segment_octets(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const uint64_t limit = chop_limit(world);
    vyrPrint(world, "'");
    uint64_t c = 0;
    for_each_piece(type, form, [&](const unsigned char* data, uint64_t length) {
        for (uint64_t i = 0; i < length; ++i) {
            if (limit != 0 && c + 2 > limit) {
                if (c + 1 == limit)
                    vyrPrint(world, "%X", data[i] >> 4);
                vyrPrint(world, " ...");
                return false;
            }
            vyrPrint(world, "%02X", data[i]);
            c += 2;
        }
        return true;
    });
    vyrPrint(world, "'H");
}

// Bit pieces: one bstring whose bits count against the limit over all pieces.
void print_segment_bits(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const uint64_t limit = chop_limit(world);
    vyrPrint(world, "'");
    uint64_t c = 0;
    bool cut = false;
    for_each_piece(type, form, [&](const unsigned char* data, uint64_t length) {
        for (uint64_t i = 0; i < length; ++i) {
            if (c != 0 && c % 8 == 0) {
                if (limit != 0 && c + 1 > limit) {
                    cut = true;
                    return false;
                }
                vyrPrint(world, " ");
            }
            if (limit != 0 && c / 8 + 1 + c > limit) {
                cut = true;
                return false;
            }
            vyrPrint(world, "%d", bit_at(data, i));
            c += 1;
        }
        return true;
    });
    if (cut)
        vyrPrint(world, " ...");
    vyrPrint(world, "'B");
}

// Character pieces: printed as the one string that the pieces make up together (the form and
// the limit apply to the whole string). The pieces are joined in a block of the world.
void print_segment_chars(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    uint64_t total = segment_value_length(type, form);
    if (total == 0) {
        vyrPrint(world, "\"\"");
        return;
    }
    auto* joined = static_cast<unsigned char*>(vyrGetMemory(world, size_t(total)));
    if (!joined) {
        vyrPrint(world, "...");
        return;
    }
    uint64_t at = 0;
    for_each_piece(type, form, [&](const unsigned char* data, uint64_t length) {
        if (length > total - at)
            return false;
        std::memcpy(joined + at, data, size_t(length));
        at += length;
        return true;
    });
    if (utf8_datum(type))
        print_utf8_string(world, joined, at);
    else
        print_char_string(world, joined, at);
    vyrFreeMemory(world, joined);
}

// ---- Object identifiers ----------------------------------------------------------------------

// Reads the subidentifier at contents[*at]; false when it runs past the end or beyond 64 bits.
bool next_subidentifier(const unsigned char* contents, uint64_t length, uint64_t* at, uint64_t* value) {
    uint64_t v = 0;
    for (uint64_t i = *at; i < length; ++i) {
        if (v >> 57)
            return false;
        v = (v << 7) | (contents[i] & 0x7Fu);
        if (!(contents[i] & 0x80)) {
            *at = i + 1;
            *value = v;
            return true;
        }
    }
    return false;
}

// True for the kinds that hold an OBJECT IDENTIFIER as arcs.
constexpr bool arc_kind(uint32_t kind) {
    return kind == K_OID_ARCS || kind == K_OID_LINKED || kind == K_OID_ARCS_POINTER;
}

// True when the arc form (type a, form a) and the encoded contents give the same identifier.
bool arcs_match_contents(const ct_type_entry* a, const void* fa, const unsigned char* contents, uint64_t length) {
    uint64_t n = oid_arc_count(a, fa);
    if (n < 2)
        return false;
    uint64_t a0 = 0, a1 = 0, at = 0, sub = 0;
    oid_arc(a, fa, 0, &a0);
    oid_arc(a, fa, 1, &a1);
    if (!next_subidentifier(contents, length, &at, &sub) || sub != 40 * a0 + a1)
        return false;
    for (uint64_t i = 2; i < n; ++i) {
        uint64_t arc = 0;
        oid_arc(a, fa, i, &arc);
        if (!next_subidentifier(contents, length, &at, &sub) || sub != arc)
            return false;
    }
    return at == length;
}

// True when the printed value (type, form) equals the reference value (rtype, rform).
bool oid_values_equal(const ct_type_entry* type, const void* form, const ct_type_entry* rtype, const void* rform) {
    bool arcs = arc_kind(type->kind), rarcs = arc_kind(rtype->kind);
    if (arcs && rarcs) {
        uint64_t n = oid_arc_count(type, form);
        if (n != oid_arc_count(rtype, rform))
            return false;
        for (uint64_t i = 0; i < n; ++i) {
            uint64_t x = 0, y = 0;
            if (!oid_arc(type, form, i, &x) || !oid_arc(rtype, rform, i, &y) || x != y)
                return false;
        }
        return true;
    }
    value_contents c{}, rc{};
    if (arcs)
        return read_value_contents(rtype, rform, &rc) && rc.data && arcs_match_contents(type, form, rc.data, rc.length);
    if (!read_value_contents(type, form, &c) || !c.data)
        return false;
    if (rarcs)
        return arcs_match_contents(rtype, rform, c.data, c.length);
    return read_value_contents(rtype, rform, &rc) && rc.data && rc.length == c.length &&
           std::memcmp(rc.data, c.data, size_t(c.length)) == 0;
}

// The name of the first value reference with the same value as the printed identifier.
const char* matching_reference(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const control_table* table = world->controlTable;
    if (!table || !table->value_ref_table || table->value_ref_count == 0 || !table->type_table)
        return nullptr;
    if (arc_kind(type->kind)) {
        if (oid_arc_count(type, form) == 0)
            return nullptr;
    } else {
        value_contents c{};
        if (!read_value_contents(type, form, &c) || c.length == 0 || !c.data)
            return nullptr;
    }
    for (uint32_t i = 0; i < table->value_ref_count; ++i) {
        const ct_value_ref_entry& ref = table->value_ref_table[i];
        if (!ref.value || ref.type_index >= table->type_count)
            continue;
        const ct_type_entry* rtype = &table->type_table[ref.type_index];
        bool comparable = type->kind == K_RELATIVE_OID_ENCODED
                              ? rtype->kind == K_RELATIVE_OID_ENCODED
                              : (arc_kind(rtype->kind) || rtype->kind == K_OID_ENCODED);
        if (!comparable)
            continue;
        // The table keeps the value at the level of a pointer-flag block.
        const void* cell = nullptr;
        const void* rform = value_form(rtype, stored_value_slot(rtype, ref.value, &cell));
        if (!rform || (rtype->kind == K_OID_LINKED && !first_piece(static_cast<const unsigned char*>(rform))))
            continue;
        if (oid_values_equal(type, form, rtype, rform))
            return ref.name;
    }
    return nullptr;
}

// Object identifiers held as arcs (kinds 26, 27, 28).
void print_oid_arcs(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const char* reference = matching_reference(world, type, form);
    vyrPrint(world, "{");
    uint64_t n = oid_arc_count(type, form);
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t arc = 0;
        if (oid_arc(type, form, i, &arc))
            vyrPrint(world, " %" PRIu64, arc);
    }
    vyrPrint(world, " }");
    if (reference)
        vyrPrint(world, "  -- %s --", reference);
}

// OBJECT IDENTIFIER (kind 63) and RELATIVE-OID (74) from their contents octets: the arcs in
// braces, or the octets as an hstring when they do not convert.
void print_oid_encoded(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    value_contents contents{};
    if (!read_value_contents(type, form, &contents))
        return;
    const char* reference = matching_reference(world, type, form);
    const bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    uint64_t length = contents.data ? contents.length : 0;
    uint64_t at = 0, sub = 0, subs = 0;
    bool valid = length > 0;
    while (valid && at < length) {
        valid = next_subidentifier(contents.data, length, &at, &sub);
        ++subs;
    }
    if (!valid) {
        print_hex_octets(world, "'", contents.data, length, "'H");
    } else {
        vyrPrint(world, "{");
        at = 0;
        for (uint64_t i = 0; i < subs; ++i) {
            next_subidentifier(contents.data, length, &at, &sub);
            if (i == 0 && !relative) {
                uint64_t first = sub < 40 ? 0 : sub < 80 ? 1 : 2;
                vyrPrint(world, " %" PRIu64 " %" PRIu64, first, sub - 40 * first);
            } else {
                vyrPrint(world, " %" PRIu64, sub);
            }
        }
        vyrPrint(world, " }");
    }
    if (reference)
        vyrPrint(world, "  -- %s --", reference);
}

// Prints the data of a memory-block handle in the usual form of the kind.
void print_handle_data(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint64_t length);

} // namespace

// The characters of a long hexadecimal or binary string printed at once.
constexpr size_t PRINT_PIECE = 4096;

void print_hex_octets(VyrGlobal* world, const char* prefix, const unsigned char* octets, uint64_t count,
                      const char* suffix) {
    const uint64_t limit = chop_limit(world);
    uint64_t shown = count;
    if (limit != 0 && 2 * count > limit)
        shown = limit / 2;
    if (prefix)
        vyrPrint(world, "%s", prefix);
    // The digits go out a piece at a time: one print per octet costs a write per octet.
    static const char digits[] = "0123456789ABCDEF";
    char piece[PRINT_PIECE + 1];
    size_t used = 0;
    for (uint64_t i = 0; i < shown && octets; ++i) {
        piece[used++] = digits[octets[i] >> 4];
        piece[used++] = digits[octets[i] & 15];
        if (used + 2 > PRINT_PIECE) {
            piece[used] = '\0';
            vyrPrint(world, "%s", piece);
            used = 0;
        }
    }
    if (used) {
        piece[used] = '\0';
        vyrPrint(world, "%s", piece);
    }
    if (shown < count)
        vyrPrint(world, " ...");
    if (suffix)
        vyrPrint(world, "%s", suffix);
}

void print_bstring(VyrGlobal* world, const char* prefix, const unsigned char* octets, uint64_t bits,
                   const char* suffix) {
    const uint64_t limit = chop_limit(world);
    uint64_t shown = (limit != 0 && bits > limit) ? limit : bits;
    if (prefix)
        vyrPrint(world, "%s", prefix);
    char piece[PRINT_PIECE + 1];
    size_t used = 0;
    for (uint64_t i = 0; i < shown && octets; ++i) {
        if (i != 0 && i % 8 == 0)
            piece[used++] = ' ';
        piece[used++] = char('0' + bit_at(octets, i));
        if (used + 2 > PRINT_PIECE) {
            piece[used] = '\0';
            vyrPrint(world, "%s", piece);
            used = 0;
        }
    }
    if (used) {
        piece[used] = '\0';
        vyrPrint(world, "%s", piece);
    }
    if (shown < bits)
        vyrPrint(world, " ...");
    if (suffix)
        vyrPrint(world, "%s", suffix);
}

const char* named_number_name(VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    uint32_t at = block_start(world, type);
    if (at == 0)
        return nullptr;
    const control_table* table = world->controlTable;
    const uint32_t kind = type->kind;
    if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
        uint32_t roots = uint32_t(aux_word(table, at));
        const char* name = enumerator_in(table, at + 1, at + 2, roots, int32_t(uint32_t(value)));
        if (!name && (type->type_flags & TF_EXTENSIBLE)) {
            // The extension entries hold the unknown-enumerator placeholder too, wherever the
            // table sorted it; its number is no enumerator of the value.
            uint32_t ext_at = at + 2 + roots;
            uint32_t stored = uint32_t(aux_word(table, ext_at));
            int32_t placeholder = unknown_enumerator_position(&table->aux_table[at], true, kind == K_ENUMERATED_UNSIGNED,
                                                               enumerations_in_value_order(table));
            name = enumerator_in(table, ext_at + 1, ext_at + 2, stored, int32_t(uint32_t(value)));
            if (name && placeholder >= 0 &&
                name == reinterpret_cast<const char*>(aux_word(table, ext_at + 2 + uint32_t(placeholder))))
                name = nullptr;
        }
        return name;
    }
    ct_aux_word word0 = aux_word(table, at);
    uint32_t count = uint32_t(word0 & 0xFFFF);
    uint32_t map_octets = uint32_t((word0 >> 16) & 0xFFFF);
    const unsigned char* values = reinterpret_cast<const unsigned char*>(aux_word(table, at + 1));
    if (!values)
        return nullptr;
    bool bits = kind >= K_BIT_STRING_WORD && kind <= K_BIT_STRING_INLINE;
    if (bits && map_octets != 0) {
        if (value < 0 || uint64_t(value) / 8 >= map_octets || bit_at(values, uint64_t(value)))
            return nullptr;
        uint64_t ones = 0;
        for (uint64_t p = 0; p < uint64_t(value); ++p)
            ones += bit_at(values, p);
        uint64_t item = uint64_t(value) - ones;
        return item < count ? reinterpret_cast<const char*>(aux_word(table, at + 2 + uint32_t(item))) : nullptr;
    }
    if (kind != K_INTEGER && kind != K_INTEGER_UNSIGNED && !bits)
        return nullptr;
    uint32_t width = type->aux_word;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* v = values + uint64_t(i) * width;
        int64_t item = kind == K_INTEGER_UNSIGNED ? int64_t(get_uint_sized(v, width)) : get_int_sized(v, width);
        if (item == value)
            return reinterpret_cast<const char*>(aux_word(table, at + 2 + i));
    }
    return nullptr;
}

bool all_set_bits_named(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets, uint64_t bits) {
    uint32_t at = block_start(world, type);
    if (at == 0 || aux_word(world->controlTable, at) == 0)
        return false;
    for (uint64_t i = 0; i < bits && octets; ++i)
        if (bit_at(octets, i) && !named_number_name(world, type, int64_t(i)))
            return false;
    return true;
}

void print_named_bits(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets, uint64_t bits) {
    const uint64_t limit = chop_limit(world);
    vyrPrint(world, "{ ");
    uint64_t written = 0;
    bool first = true, cut = false;
    for (uint64_t i = 0; i < bits && octets && !cut; ++i) {
        if (!bit_at(octets, i))
            continue;
        const char* name = named_number_name(world, type, int64_t(i));
        if (!name)
            continue;
        if (!first) {
            vyrPrint(world, ", ");
            written += 2;
        }
        first = false;
        written += std::strlen(name);
        if (limit != 0 && written > limit) {
            cut = true;
            break;
        }
        vyrPrint(world, "%s", name);
    }
    vyrPrint(world, "%s", cut ? "... }" : " }");
}

void print_char_string(VyrGlobal* world, const unsigned char* text, uint64_t length) {
    print_characters(world, char_source::octets, text, text ? length : 0);
}

void print_utf8_string(VyrGlobal* world, const unsigned char* text, uint64_t length) {
    if (!text)
        length = 0;
    for (uint64_t at = 0; at < length;) {
        uint32_t code = 0, used = 0;
        if (!utf8_decode(text + at, length - at, &code, &used)) {
            print_hex_octets(world, "'", text, length, "'H");
            return;
        }
        at += used;
    }
    print_characters(world, char_source::utf8, text, length);
}

void print_cell_string(VyrGlobal* world, const unsigned char* units, uint32_t cell, uint64_t octets) {
    if (!units)
        octets = 0;
    octets -= octets % cell;
    print_characters(world, cell == 2 ? char_source::cells2 : char_source::cells4, units, octets);
}

bool object_handle_applies(VyrGlobal* world, const ct_type_entry* type) {
    if (!(type->type_flags & TF_MARKED_OBJECTS) || (world->decodingFlags & COMPRESS))
        return false;
    if (world->inner && (world->inner->containedValueBits & CV_CONTAINED))
        return false;
    switch (world->encodingRules) {
    case VYR_PER_ALIGNED: case VYR_PER_UNALIGNED: case VYR_EXER: case VYR_OER: case VYR_COER: case VYR_JSON:
        return false;
    case VYR_XER: case VYR_CXER:
        return type->kind == K_ANY_POINTER || type->kind == K_OPEN_TYPE;
    default:
        return true;
    }
}

int print_object_handle(VyrGlobal* world, const unsigned char** data, uint64_t length, uint64_t byte_offset) {
    const uint32_t smart = world->decodingFlags & SMART_POINTER;
    world->decodingFlags |= SMART_POINTER;
    int printed = 0;
    VyrMark* mark = mm_live_mark(world, VyrHandle(reinterpret_cast<uintptr_t>(*data)));
    uint32_t kind = mark ? (mark->kind == MARK_TEMP_FILE ? uint32_t(MARK_FILE) : mark->kind) : 0;
    if (kind == MARK_FILE) {
        const char* name = reinterpret_cast<const char*>(mark->data);
        vyrPrint(world, "\"%s\" -- OBJHANDLE-file: length = %" PRIu64 ", byteOffset = %" PRIu64 " --",
                 name ? name : "", length, byte_offset);
        printed = 1;
    } else if (kind == MARK_MEMORY_BLOCK) {
        *data = reinterpret_cast<const unsigned char*>(mark->data);
    }
    world->decodingFlags = (world->decodingFlags & ~uint32_t(SMART_POINTER)) | smart;
    return printed;
}

bool print_string_form(const control_table*, const ct_type_entry* type, VyrGlobal* world,
                       const unsigned char* value) {
    const uint32_t kind = type->kind;
    value_contents contents{};
    // Kinds whose data pointer may carry a marked-object handle.
    const bool handle_kind = kind == K_BIT_STRING_POINTER || kind == K_ANY_POINTER ||
                             kind == K_OCTET_STRING_POINTER || kind == K_CHAR_STRING_POINTER ||
                             kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING || kind == K_HUGE_INTEGER;
    if (handle_kind && object_handle_applies(world, type) && read_value_contents(type, value, &contents)) {
        uint64_t octets = kind == K_BIT_STRING_POINTER ? (contents.length + 7) / 8
                          : kind == K_BMP_STRING ? contents.length * 2
                          : kind == K_UNIVERSAL_STRING ? contents.length * 4 : contents.length;
        const unsigned char* data = contents.data;
        if (print_object_handle(world, &data, octets, 0))
            return true;
        if (data != contents.data) {
            print_handle_data(world, type, data, contents.length);
            return true;
        }
    }
    switch (kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        print_bits(world, type, value);
        return true;
    case K_ANY_INLINE:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_HUGE_INTEGER:
    case K_OCTET_STRING_ARRAY:
        if (read_value_contents(type, value, &contents))
            print_hex_octets(world, "'", contents.data, contents.data ? contents.length : 0, "'H");
        return true;
    case K_BMP_STRING: case K_UNIVERSAL_STRING: {
        uint32_t cell = kind == K_BMP_STRING ? 2 : 4;
        if (read_value_contents(type, value, &contents))
            print_cell_string(world, contents.data, cell, contents.length * cell);
        return true;
    }
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_TIME:
        if (read_value_contents(type, value, &contents)) {
            if (utf8_datum(type))
                print_utf8_string(world, contents.data, contents.length);
            else
                print_char_string(world, contents.data, contents.length);
        }
        return true;
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER:
        print_oid_arcs(world, type, value);
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        print_oid_encoded(world, type, value);
        return true;
    default:
        break;
    }
    const segment_kind_row* segment = segment_kind(kind);
    if (!segment)
        return false;
    switch (kind) {
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
    case K_OCTET_STRING_LINKED_INLINE: case K_OCTET_STRING_DLINKED_INLINE:
        print_segment_octets(world, type, value);
        return true;
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_BIT_STRING_DLINKED_INLINE:
        print_segment_bits(world, type, value);
        return true;
    default:
        print_segment_chars(world, type, value);
        return true;
    }
}

namespace {

void print_handle_data(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint64_t length) {
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
        if (all_set_bits_named(world, type, data, length))
            print_named_bits(world, type, data, length);
        else
            print_bstring(world, "'", data, length, "'B");
        break;
    case K_BMP_STRING:
        print_cell_string(world, data, 2, length * 2);
        break;
    case K_UNIVERSAL_STRING:
        print_cell_string(world, data, 4, length * 4);
        break;
    case K_CHAR_STRING_POINTER:
        if (utf8_datum(type))
            print_utf8_string(world, data, length);
        else
            print_char_string(world, data, length);
        break;
    default:
        print_hex_octets(world, "'", data, length, "'H");
        break;
    }
}

} // namespace

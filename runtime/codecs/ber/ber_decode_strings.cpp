// The BER decoder's string kinds (X.690 8.6 BIT STRING, 8.7 OCTET STRING, 8.23 restricted
// character strings): the fixed forms (kinds 1, 2, 22), the length-and-pointer forms (3, 20,
// 25, 53, 54, 62 and encoded object identifiers 63, 74), the inline forms (4, 21, 23, 68 and
// bounded 63, 74) and the NUL-terminated forms (24 and the TIME kind 78). Each chooses where
// the contents go and how many units its storage takes, reads them with the shared contents
// reader and finishes the value: its length field, its pointer, padding and checks.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decode_strings.h"
#include "runtime/codecs/ber/ber_string_tags.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/constraints/canonical_time.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"

namespace {

bool no_constrain(const VyrGlobal* world) {
    return (world->operationFlags & CONSTRAIN) != 0;
}
bool has_bound(const ct_type_entry* type) {
    return (type->type_flags & TF_UPPER_BOUND) != 0;
}
bool has_constraints(const ct_type_entry* type) {
    return (type->type_flags & TF_CONSTRAINT_RUN) != 0;
}
bool held_by_pointer(const ct_type_entry* type) {
    return (type->type_flags & TF_POINTER) != 0;
}
bool is_bit_kind(uint32_t kind) {
    return kind >= K_BIT_STRING_WORD && kind <= K_BIT_STRING_INLINE;
}
bool named_bits(const ct_type_entry* type) {
    return is_bit_kind(type->kind) && type->first_index != 0;
}
bool is_utf8(const ct_type_entry* type) {
    return type->kind_datum == DATUM_UTF8 && type->kind != K_OCTET_STRING_POINTER &&
           type->kind != K_OCTET_STRING_INLINE && type->kind != K_OCTET_STRING_ARRAY &&
           !is_bit_kind(type->kind);
}

// A reader for the context's type with the unit, segment tag and checks of its kind.
string_reader reader_for(decode_context* c) {
    string_reader r{};
    r.context = c;
    const ct_type_entry* type = c->type;
    bool bits = is_bit_kind(type->kind);
    r.unit =
        bits ? UNIT_BITS
             : (type->kind >= K_CHAR_STRING_PADDED && type->kind <= K_CHAR_STRING_POINTER ? UNIT_CHARACTERS
                                                                                          : UNIT_OCTETS);
    c->unit_kind = r.unit;
    r.segment_tag = bits ? SEGMENT_TAG_BITS : SEGMENT_TAG_OCTETS;
    r.named_bits = named_bits(type);
    r.drop_excess = ber_dec_size_extensible(c->world, type);
    bool iri_datum = type->kind_datum == DATUM_OID_IRI || type->kind_datum == DATUM_RELATIVE_OID_IRI;
    r.iri = iri_datum && !bits && type->kind != K_OCTET_STRING_POINTER && type->kind != K_OCTET_STRING_INLINE;
    r.iri_absolute = type->kind_datum == DATUM_OID_IRI;
    r.primitive_only = r.iri || type->kind == K_TIME;
    r.capacity = STRING_UNBOUNDED;
    c->unit_count = 0;
    return r;
}

// Sets the capacity of a bounded form from `bound` units: named bits count bits (the reader
// converts them to octets and remembers the pad bits), other bit strings round up to octets.
void set_capacity(string_reader* r, uint64_t bound) {
    if (r->unit == UNIT_BITS) {
        uint64_t octets = (bound + 7) / 8;
        if (r->named_bits) r->pad_bits = uint32_t(octets * 8 - bound);
        r->capacity = octets;
    } else {
        r->capacity = bound;
    }
}

// Never more than the storage holds: an inline array of `room` octets.
void limit_to_room(string_reader* r, int64_t room) {
    uint64_t octets = room > 0 ? uint64_t(room) : 0;
    if (r->capacity > octets) {
        r->capacity = octets;
        r->pad_bits = 0;
    }
}

// Counts the UTF-8 characters of the stored contents and of `excess` further octets read
// from the input (the value was too long). 0 for an ill-formed text.
uint32_t utf8_length_with_excess(string_reader* r, ber_chunk_chain* excess_chain) {
    VyrGlobal* world = r->context->world;
    uint64_t total = r->stored + excess_chain->total;
    auto* text = static_cast<unsigned char*>(ber_dec_temp_alloc(world, uint32_t(total > 0 ? total : 1)));
    if (r->collect)
        ber_chunks_copy(&r->chain, text);
    else if (r->stored > 0)
        std::memcpy(text, r->place, r->stored);
    ber_chunks_copy(excess_chain, text + r->stored);
    return utf8_char_count(text, total);
}

// Stores the length field of a value at `value` with the type's width (row 99 when too wide);
// a form without a length field (a width of 0) keeps none.
void store_length(decode_context* c, unsigned char* value, uint64_t length) {
    if (c->type->aux_word != 0) store_uint_sized(c->world, value, c->type->aux_word, length, 99);
}

// Under STRICT_ENCODING_DECODING_RULES a BIT STRING of kind 1, 3 or 4 with no contents at all
// (not even its unused-bits octet) is refused.
void check_strict_empty_bits(decode_context* c, int32_t length) {
    uint32_t kind = c->type->kind;
    if (length == 0 &&
        (kind == K_BIT_STRING_WORD || kind == K_BIT_STRING_POINTER || kind == K_BIT_STRING_INLINE) &&
        (c->world->operationFlags & STRICT_ENCODING_DECODING_RULES))
        raise_or_go_on(c->world, MSG_MISENCODED, nullptr);
}

// The lower SIZE bound of a named-bit BIT STRING that has one (type flag 0x80), else 0.
uint64_t lower_bits_bound(decode_context* c) {
    if (!named_bits(c->type) || !(c->type->type_flags & TF_BOUND_ENTRY)) return 0;
    return ber_dec_size_bound(c->world, c->type);
}

// While tracing, gives the trace the stored contents: text for character strings, arcs for
// encoded object identifiers, hexadecimal (after the unused-bits octet) for bits and octets.
void trace_contents(const string_reader* r, const unsigned char* data, uint64_t n) {
    VyrGlobal* world = r->context->world;
    if (!(world->internalFlags & IF_TRACING) || world->inner == nullptr) return;
    static const unsigned char none = 0;
    if (data == nullptr) data = &none;
    uint32_t kind = r->context->type->kind;
    if (kind == K_OID_ENCODED)
        ber_trace_fmt_objid(world, data, uint32_t(n));
    else if (kind == K_RELATIVE_OID_ENCODED)
        ber_trace_fmt_reloid(world, data, uint32_t(n));
    else if (r->unit == UNIT_CHARACTERS)
        ber_trace_fmt_string(world, data, uint32_t(n));
    else if (r->unit == UNIT_BITS)
        ber_trace_fmt_hex(world, data, uint32_t(n), ~uint32_t(r->unused));
    else
        ber_trace_fmt_hex(world, data, uint32_t(n), 0);
}

// The huge INTEGER checks on the joined contents: a redundant leading octet (row 95, or
// trimmed under relaxed decoding), an unsigned value's leading zeros, more than 4096 octets.
uint64_t check_huge_integer(decode_context* c, unsigned char* octets, uint64_t n) {
    VyrGlobal* world = c->world;
    if (n < 1) {
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
        return n;
    }
    uint64_t before = n;
    bool is_unsigned = c->type->upper_bound == 0;
    if (n >= 2) {
        bool needless = (octets[0] == 0x00 && octets[1] < 0x80) || (octets[0] == 0xFF && octets[1] >= 0x80);
        if (needless) {
            if (!(world->internalFlags & IF_RELAXED))
                raise_or_go_on(world, MSG_INTEGER_NEEDLESSLY_LONG, nullptr);
            else
                n = hugeint_trim(octets, uint32_t(n), is_unsigned);
        } else if (is_unsigned && octets[0] == 0x00) {
            n = hugeint_trim(octets, uint32_t(n), 1);
        }
    }
    if (n > 4096) {
        int64_t argument = int64_t(before);
        raise_or_go_on(world, 148, &argument);
    }
    return n;
}

// Turns the joined UTF-8 or big-endian contents of a 16- or 32-bit string into units of
// `width` octets in a new block; *count receives the number of characters. Null for none.
unsigned char* wide_units(decode_context* c, const unsigned char* octets, uint64_t n, uint32_t width,
                          uint64_t* count) {
    VyrGlobal* world = c->world;
    bool utf8 = c->type->kind_datum == DATUM_UTF8;
    uint64_t characters = 0;
    if (utf8) {
        for (uint64_t at = 0; at < n;) {
            uint32_t width_read = 0;
            uint32_t scratch = 0;
            if (!rt_utf8_decode_char(world, &scratch, octets + at, size_t(n - at), 4, &width_read) ||
                width_read == 0) {
                raise_error(world, 135, nullptr);
                break;
            }
            at += width_read;
            ++characters;
        }
    } else {
        if (n % width != 0) {
            int64_t argument = int64_t(n);
            raise_error(world, 140, &argument);
        }
        characters = n / width;
    }
    *count = characters;
    if (characters == 0) return nullptr;
    auto* units = static_cast<unsigned char*>(ber_dec_alloc(world, uint32_t(characters * width), 0));
    uint64_t at = 0;
    for (uint64_t i = 0; i < characters; ++i) {
        unsigned char* unit = units + i * width;
        if (utf8) {
            uint32_t width_read = 0;
            if (!rt_utf8_decode_char(world, unit, octets + at, size_t(n - at), width, &width_read) ||
                width_read == 0) {
                raise_error(world, 135, nullptr);
                break;
            }
            at += width_read;
        } else {
            uint32_t code = 0;
            for (uint32_t k = 0; k < width; ++k)
                code = (code << 8) | octets[i * width + k];
            if (width == 2) {
                uint16_t narrow = uint16_t(code);
                std::memcpy(unit, &narrow, 2);
            } else {
                std::memcpy(unit, &code, 4);
            }
        }
    }
    return units;
}

// The joined contents of a collecting reader in a temporary block (null when empty).
unsigned char* joined(string_reader* r) {
    if (r->chain.total == 0) return nullptr;
    auto* block =
        static_cast<unsigned char*>(ber_dec_temp_alloc(r->context->world, uint32_t(r->chain.total)));
    ber_chunks_copy(&r->chain, block);
    return block;
}

// Whether the contents of the context's value are kept through the memory manager (the
// OBJHANDLE directive): a type with marked-object storage of a length-and-pointer kind whose
// data are the contents octets as they stand, outside a contents-constrained string or an
// open type's input, without compression and not for the PDU decoded under IGNORE_PDU_TAG.
// (The compiler gives the directive to no BMPString, UniversalString or INTEGER, whose data
// are converted: they are decoded as plain values.)
bool kept_by_handle(const decode_context* c) {
    const ct_type_entry* type = c->type;
    const VyrGlobal* world = c->world;
    if (!(type->type_flags & TF_MARKED_OBJECTS))
        return false;
    switch (type->kind) {
    case K_BIT_STRING_POINTER: case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER:
        break;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        if (has_bound(type)) return false;
        break;
    default:
        return false;
    }
    if ((world->inner && (world->inner->containedValueBits & CV_OPEN_TYPE_INPUT)) ||
        (world->decodingFlags & COMPRESS))
        return false;
    return world->codecs.berDecoder.ignoredTagType != type;
}

// The contents of a value kept by object handle: not copied by the decoder, but counted off
// the input under a save mark, so that the memory manager keeps them (in memory, or in a
// temporary file of its own beyond its size limit) and the value gets what it made of them.
// A bit string's unused-bits octet is read first and not kept; the unused bits of the last
// octet are cleared where the octets stayed in memory (the encoder clears them in a file).
int32_t decode_by_handle(decode_context* c, int32_t length, uint8_t constructed) {
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    if (constructed)
        raise_error(world, MSG_OBJHANDLE_FRAGMENTED, nullptr);
    c->storage_form = 0;
    check_strict_empty_bits(c, length);
    if (held_by_pointer(type) || c->block == nullptr) ber_dec_own_block(c, type->c_size);
    bool bits = is_bit_kind(type->kind);
    uint32_t octets = length > 0 ? uint32_t(length) : 0;
    uint8_t unused = 0;
    if (bits && octets > 0) {
        int32_t first = ber_dec_get_byte(world);
        --octets;
        if (first > 7 || (octets == 0 && first != 0)) {
            raise_or_go_on(world, 105, nullptr);
            first = 0;
        }
        unused = uint8_t(first);
    }
    uint64_t units = bits ? uint64_t(octets) * 8 - unused : octets;
    if ((type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED) && octets == 0 &&
        !(world->internalFlags & IF_RELAXED))
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
    // A size beyond the bound is refused as for a value held in memory (trailing zero bits of
    // named bits aside, which the bound does not count).
    if (has_bound(type) && !named_bits(type) && !ber_dec_size_extensible(world, type) && units > type->upper_bound) {
        int64_t argument = int64_t(units);
        raise_error(world, 27, &argument);
    }
    ber_dec_save_begin(world);
    ber_dec_skip_octets(world, int32_t(octets));
    uint32_t kept_octets = 0;
    void* kept = ber_dec_save_end(world, &kept_octets);
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    bool in_memory = kept && world->memoryManager->mm_marked_kind(world, reinterpret_cast<VyrHandle>(kept)) == 0;
    world->decodingFlags = saved;
    if (in_memory && bits && unused)
        static_cast<unsigned char*>(kept)[octets - 1] &= static_cast<unsigned char>(0xFF << unused);
    if (in_memory && type->kind == K_CHAR_STRING_POINTER && is_utf8(type) && octets > 0 && !no_constrain(world) &&
        utf8_char_count(static_cast<const unsigned char*>(kept), octets) == 0)
        raise_error(world, 135, nullptr);
    c->unit_count = int32_t(units);
    unsigned char* value = ber_dec_value_address(c);
    store_length(c, value, units);
    store_pointer(value + type->optional_count, kept);
    if ((world->internalFlags & IF_TRACING) && world->inner)
        trace_fmt_text(world, "<OBJECT HANDLE>");
    return length > 0 ? length : 0;
}

} // namespace

bool ber_dec_size_extensible(const VyrGlobal* world, const ct_type_entry* type) {
    return size_constraint_extensible(world, type);
}

void ber_dec_string_excess(string_reader* r) {
    if (r->excess == 0 && r->excess_bits_to_last_one == 0) return;
    decode_context* c = r->context;
    VyrGlobal* world = c->world;
    if (r->excess_bits_to_last_one != 0) {
        int64_t bits = int64_t(r->excess_bits_to_last_one);
        raise_error(world, 27, &bits);
        return;
    }
    int64_t length = 0;
    uint64_t octets = r->stored + r->excess;
    if (r->unit == UNIT_BITS) {
        length = int64_t(octets * 8 - r->unused);
    } else if (c->type->kind == K_BMP_STRING && c->type->kind_datum != DATUM_UTF8) {
        length = int64_t(octets / 2);
    } else if (c->type->kind == K_UNIVERSAL_STRING && c->type->kind_datum != DATUM_UTF8) {
        length = int64_t(octets / 4);
    } else {
        length = int64_t(octets);
    }
    raise_error(world, 27, &length);
}

// Reads the contents with `r` and deals with what went beyond the capacity. A UTF8String
// counts its length in characters, so its excess octets were kept to be counted.
static int32_t read_contents(string_reader* r, int32_t length, int32_t eoc, uint8_t constructed) {
    r->excess_to_chain = is_utf8(r->context->type) && r->unit != UNIT_BITS && !r->drop_excess;
    int32_t consumed = ber_dec_string_contents(r, length, eoc, constructed);
    if (r->excess > 0 && r->excess_to_chain) {
        VyrGlobal* world = r->context->world;
        uint32_t characters = utf8_length_with_excess(r, &r->excess_chain);
        ber_chunks_end(world, &r->excess_chain);
        if (characters == 0) {
            raise_error(world, 135, nullptr);
        } else {
            int64_t argument = characters;
            raise_error(world, 27, &argument);
        }
        r->excess = 0;
    }
    ber_dec_string_excess(r);
    return consumed;
}

int32_t ber_dec_fixed_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context c = *context;
    c.storage_form = 3;
    const ct_type_entry* type = c.type;
    check_strict_empty_bits(&c, length);
    if (!has_bound(type)) {
        int64_t code = 0;
        raise_error(c.world, MSG_CANNOT_HAPPEN, &code);
    }
    if (held_by_pointer(type))
        ber_dec_own_block(&c, type->c_size);
    else if (c.block == nullptr)
        ber_dec_own_block(&c, type->c_size);
    string_reader r = reader_for(&c);
    uint64_t bound = type->upper_bound;
    r.capacity = type->kind == K_CHAR_STRING_PADDED ? bound : (bound + 7) / 8;
    r.pad_bits = 0;
    r.keep_whole_excess = type->kind != K_CHAR_STRING_PADDED;
    r.named_bits = false;
    limit_to_room(&r, int64_t(type->c_size));
    unsigned char* value = ber_dec_value_address(&c);
    unsigned char octets[8] = {};
    r.place = type->kind == K_BIT_STRING_WORD ? octets : value;
    if (type->kind == K_BIT_STRING_WORD) limit_to_room(&r, int64_t(std::min<uint32_t>(type->c_size, 8)));
    int32_t consumed = read_contents(&r, length, eoc, constructed);
    uint64_t room =
        type->kind == K_BIT_STRING_WORD ? std::min<uint32_t>(type->c_size, 8) : r.capacity + r.stored;
    if (type->kind == K_BIT_STRING_WORD) {
        // The bits, most significant first, become a native integer of c_size octets.
        uint64_t number = 0;
        for (uint64_t i = 0; i < room; ++i)
            number = (number << 8) | octets[i];
        store_uint_sized(c.world, value, type->c_size, number, 99);
    } else if (type->kind == K_CHAR_STRING_PADDED) {
        std::memset(value + r.stored, ' ', size_t(room - r.stored));
    } else {
        std::memset(value + r.stored, 0, size_t(room - r.stored));
    }
    trace_contents(&r, type->kind == K_BIT_STRING_WORD ? octets : value, room);
    context->block = context->block != nullptr ? context->block : c.block;
    context->unit_count = c.unit_count;
    context->storage_form = 3;
    return consumed;
}

// The fast form of the contents reader for a string held in a block of its own: primitive
// contents of known length that lie whole in the input window, with no capacity to enforce,
// no named bits, no text check while reading and no wide characters, are copied straight into
// the value's block instead of being gathered in the temporary chain first. Since the window
// holds them the read cannot fail, so the block made before the read changes no outcome. The
// reader's state ends as the general reader leaves it. Null (nothing read) when the general
// reader must take the contents, which it also does for a bad unused-bits octet to give its
// message.
static unsigned char* read_direct(string_reader* r, int32_t length, uint8_t constructed, int32_t* consumed) {
    decode_context* c = r->context;
    VyrGlobal* world = c->world;
    uint32_t kind = c->type->kind;
    bool bits = r->unit == UNIT_BITS;
    if (constructed || length < (bits ? 2 : 1) || r->capacity != STRING_UNBOUNDED || r->iri || r->named_bits ||
        world->vyrblock != 0 || kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING ||
        !ber_dec_window_holds(world, length))
        return nullptr;
    uint8_t unused = 0;
    uint32_t data_length = uint32_t(length);
    if (bits) {
        if (ber_dec_peek_byte(world) > 7)
            return nullptr;
        unused = static_cast<uint8_t>(ber_dec_get_byte(world));
        --data_length;
    }
    auto* block = static_cast<unsigned char*>(ber_dec_alloc(world, data_length, 0));
    ber_dec_copy_octets(world, block, int32_t(data_length));
    r->stored = data_length;
    r->capacity -= data_length;
    if (bits) {
        block[data_length - 1] &= static_cast<unsigned char>(0xFF << unused);
        c->unit_count += int32_t(uint64_t(data_length) * 8 - unused);
        r->any_segment_octets = true;
    } else {
        c->unit_count += int32_t(data_length);
    }
    r->unused = unused;
    *consumed = length;
    return block;
}

// The usual string of a length-and-pointer form, read in one step: primitive contents of
// known length that lie whole in the input window, of a type without a bound, named bits,
// object handles or an IRI form, held in place, decoded without a trace or `vyrblock`. The
// contents go straight into a block of their own, as the direct copy of the general road puts
// them, and the value ends as that road leaves it (the same unit count, checks and messages).
// False (nothing read) for every other string, and for a bit string whose unused-bits octet is
// out of range (the general road gives its message).
static bool pointer_string_at_once(decode_context* c, int32_t length, uint8_t constructed, uint32_t node_size) {
    const ct_type_entry* type = c->type;
    VyrGlobal* world = c->world;
    const uint32_t kind = type->kind;
    const bool bits = kind == K_BIT_STRING_POINTER;
    if (constructed || node_size != 0 || length < (bits ? 2 : 1) || c->block == nullptr ||
        (type->type_flags & (TF_MARKED_OBJECTS | TF_UPPER_BOUND | TF_POINTER)) ||
        (world->internalFlags & IF_TRACING) || world->vyrblock != 0)
        return false;
    uint32_t unit;
    switch (kind) {
    case K_OCTET_STRING_POINTER: case K_HUGE_INTEGER:
        unit = UNIT_OCTETS;
        break;
    case K_BIT_STRING_POINTER:
        if (type->first_index != 0)
            return false;   // named bits
        unit = UNIT_BITS;
        break;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        unit = UNIT_OCTETS;
        break;
    case K_CHAR_STRING_POINTER:
        unit = UNIT_CHARACTERS;
        break;
    default:
        return false;
    }
    // An IRI form's text is read by the general road.
    if (!bits && kind != K_OCTET_STRING_POINTER &&
        (type->kind_datum == DATUM_OID_IRI || type->kind_datum == DATUM_RELATIVE_OID_IRI))
        return false;
    if (!ber_dec_window_holds(world, length))
        return false;
    VyrCodecWindow& window = world->codecs.input;
    uint32_t data_length = uint32_t(length);
    uint8_t unused = 0;
    if (bits) {
        unused = window.block[window.pos];
        if (unused > 7)
            return false;
        --data_length;
    }
    c->storage_form = 0;
    c->unit_kind = uint8_t(unit);
    auto* block = static_cast<unsigned char*>(ber_dec_alloc(world, data_length, 0));
    // The window holds the whole contents inside the PDU's definite length (if any): they are
    // taken at once, the unused-bits octet of a bit string with them.
    std::memcpy(block, window.block + window.pos + (bits ? 1 : 0), data_length);
    window.pos += uint32_t(length);
    if (world->codecs.berDecoder.pduRemaining != -1)
        world->codecs.berDecoder.pduRemaining -= length;
    uint64_t units = data_length;
    if (bits) {
        block[data_length - 1] &= static_cast<unsigned char>(0xFF << unused);
        units = uint64_t(data_length) * 8 - unused;
    } else if (kind == K_HUGE_INTEGER) {
        units = check_huge_integer(c, block, data_length);
    } else if (kind == K_CHAR_STRING_POINTER && is_utf8(type) && !no_constrain(world) &&
               utf8_char_count(block, data_length) == 0) {
        raise_error(world, 135, nullptr);
    }
    c->unit_count = int32_t(bits ? units : data_length);
    unsigned char* value = ber_dec_value_address(c);
    store_length(c, value, units);
    store_pointer(value + type->optional_count, block);
    return true;
}

int32_t ber_dec_pointer_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                               uint32_t node_size) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    uint32_t kind = type->kind;
    if (pointer_string_at_once(c, length, constructed, node_size))
        return length;
    if (kept_by_handle(c))
        return decode_by_handle(c, length, constructed);
    c->storage_form = 0;
    check_strict_empty_bits(c, length);
    if (held_by_pointer(type) || c->block == nullptr) ber_dec_own_block(c, type->c_size);
    string_reader r = reader_for(c);
    r.collect = true;
    bool bounded = has_bound(type) && !r.drop_excess;
    if (bounded && kind != K_HUGE_INTEGER) {
        uint64_t bound = type->upper_bound;
        if (kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING)
            bound *= type->kind_datum == DATUM_UTF8 ? 6 : (kind == K_BMP_STRING ? 2 : 4);
        set_capacity(&r, bound);
        r.keep_whole_excess = r.named_bits && has_constraints(type) && !no_constrain(world);
    }
    int32_t consumed = 0;
    // The chunk chain is begun only for contents that the direct copy does not take (an
    // unbegun chain is empty, and ending it does nothing).
    unsigned char* direct = read_direct(&r, length, constructed, &consumed);
    if (!direct) {
        ber_chunks_begin(world, &r.chain, node_size > 0 ? node_size : 1024);
        consumed = read_contents(&r, length, eoc, constructed);
    }

    unsigned char* value = ber_dec_value_address(c);
    uint64_t octets = r.stored;
    uint64_t units = uint64_t(c->unit_count > 0 ? c->unit_count : 0);
    if ((kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED) && octets == 0 &&
        !(world->internalFlags & IF_RELAXED))
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
    if (kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING) {
        uint32_t width = kind == K_BMP_STRING ? 2 : 4;
        uint64_t count = 0;
        unsigned char* contents = joined(&r);
        unsigned char* units_block =
            contents != nullptr ? wide_units(c, contents, octets, width, &count) : nullptr;
        ber_chunks_end(world, &r.chain);
        store_length(c, value, count);
        store_pointer(value + type->optional_count, units_block);
        if ((world->internalFlags & IF_TRACING) && units_block != nullptr)
            ber_trace_fmt_wide_string(world, units_block, uint32_t(count), width);
        return consumed;
    }
    // Named bits below the lower SIZE bound are padded with zero bits up to it.
    uint64_t lower = r.unit == UNIT_BITS ? lower_bits_bound(c) : 0;
    uint64_t block_octets = octets;
    if (lower > units) {
        units = lower;
        block_octets = std::max<uint64_t>(octets, (lower + 7) / 8);
    }
    unsigned char* block = direct;
    if (!direct && block_octets > 0) {
        block = static_cast<unsigned char*>(ber_dec_alloc(world, uint32_t(block_octets), 0));
        ber_chunks_copy(&r.chain, block);
    }
    ber_chunks_end(world, &r.chain);
    if (kind == K_HUGE_INTEGER) {
        octets = check_huge_integer(c, block, octets);
        units = octets;
    }
    if (kind == K_CHAR_STRING_POINTER && is_utf8(type) && octets > 0 && !no_constrain(world) &&
        utf8_char_count(block, octets) == 0)
        raise_error(world, 135, nullptr);
    store_length(c, value, r.unit == UNIT_BITS ? units : octets);
    store_pointer(value + type->optional_count, block);
    trace_contents(&r, block, octets);
    return consumed;
}

int32_t ber_dec_inline_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                              uint32_t node_size) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    uint32_t kind = type->kind;
    c->storage_form = 1;
    check_strict_empty_bits(c, length);
    string_reader r = reader_for(c);
    bool keeps_bound =
        kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED || kind == K_OCTET_STRING_ARRAY;
    bool pointer = held_by_pointer(type);
    bool unbounded =
        !has_bound(type) || (pointer && !keeps_bound && (!has_constraints(type) || no_constrain(world)));
    if (!unbounded) {
        set_capacity(&r, type->upper_bound);
        r.keep_whole_excess = r.named_bits && has_constraints(type) && (!no_constrain(world) || !pointer);
    }
    uint32_t data_offset = type->optional_count;
    if (kind == K_OCTET_STRING_ARRAY && (pointer || c->block == nullptr)) ber_dec_own_block(c, type->c_size);
    bool in_place = kind == K_OCTET_STRING_ARRAY || (!pointer && c->block != nullptr);
    if (in_place) {
        // Never more than the inline array holds.
        limit_to_room(&r, int64_t(type->c_size) - data_offset);
        r.place = ber_dec_value_address(c) + data_offset;
    } else {
        r.collect = true;
        ber_chunks_begin(world, &r.chain, node_size > 0 ? node_size : 1024);
    }
    int32_t consumed = read_contents(&r, length, eoc, constructed);

    uint64_t octets = r.stored;
    uint64_t units = uint64_t(c->unit_count > 0 ? c->unit_count : 0);
    if (kind == K_OCTET_STRING_ARRAY && octets != type->upper_bound) {
        int64_t argument = int64_t(octets);
        raise_error(world, 27, &argument);
    }
    if (kind == K_BIT_STRING_INLINE && !r.named_bits && r.drop_excess && has_bound(type) &&
        units > type->upper_bound)
        units = type->upper_bound;
    if ((kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED) && octets == 0 &&
        !(world->internalFlags & IF_RELAXED))
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
    uint64_t lower = r.unit == UNIT_BITS ? lower_bits_bound(c) : 0;
    uint64_t data_octets = octets;
    if (lower > units) {
        units = lower;
        data_octets = std::max<uint64_t>(octets, (lower + 7) / 8);
    }
    if (!in_place) {
        uint64_t room = data_octets;
        if (!unbounded &&
            (kind == K_BIT_STRING_INLINE || kind == K_OCTET_STRING_INLINE || kind == K_CHAR_STRING_INLINE) &&
            !(world->codecs.berDecoder.compatFlags & 0x100000))
            room = std::max<uint64_t>(room, r.capacity + octets);
        ber_dec_own_block(c, uint32_t(data_offset + room));
        ber_chunks_copy(&r.chain, ber_dec_value_address(c) + data_offset);
        ber_chunks_end(world, &r.chain);
    } else if (data_octets > octets) {
        uint64_t room = uint64_t(type->c_size) - data_offset;
        data_octets = std::min(data_octets, room);
        std::memset(ber_dec_value_address(c) + data_offset + octets, 0, size_t(data_octets - octets));
    }
    store_length(c, ber_dec_value_address(c), r.unit == UNIT_BITS ? units : octets);
    trace_contents(&r, ber_dec_value_address(c) + data_offset, data_octets);
    return consumed;
}

namespace {

// Rebuilds the compact BER form of DATE, TIME-OF-DAY, DATE-TIME and DURATION as ISO 8601
// text (X.690 8.26): hyphens, colons, the letter T, the designator P. Returns the text length
// written to `out` (room for 20 octets plus the original length); row 72 for a wrong length.
uint64_t rebuild_time_text(VyrGlobal* world, uint32_t subtype, const unsigned char* in, uint64_t n,
                           char* out) {
    auto copy = [&](uint64_t from, uint64_t count, char* to) { std::memcpy(to, in + from, size_t(count)); };
    switch (subtype) {
    case 31: // DATE: YYYYMMDD
        if (n != 8) break;
        copy(0, 4, out), out[4] = '-', copy(4, 2, out + 5), out[7] = '-', copy(6, 2, out + 8);
        return 10;
    case 32: // TIME-OF-DAY: HHMMSS
        if (n != 6) break;
        copy(0, 2, out), out[2] = ':', copy(2, 2, out + 3), out[5] = ':', copy(4, 2, out + 6);
        return 8;
    case 33: // DATE-TIME: YYYYMMDDHHMMSS
        if (n != 14) break;
        copy(0, 4, out), out[4] = '-', copy(4, 2, out + 5), out[7] = '-', copy(6, 2, out + 8);
        out[10] = 'T';
        copy(8, 2, out + 11), out[13] = ':', copy(10, 2, out + 14), out[16] = ':', copy(12, 2, out + 17);
        return 19;
    case 34: // DURATION: the designator P in front
        out[0] = 'P';
        if (n > 0) copy(0, n, out + 1);
        return n + 1;
    default:
        if (n > 0) copy(0, n, out);
        return n;
    }
    raise_or_go_on(world, 72, nullptr);
    if (n > 0) copy(0, n, out);
    return n;
}

// The checks of a NUL-terminated text of `n` octets: embedded NULs (row 114, replaced when
// the message returns), then the terminator.
void finish_nul_text(decode_context* c, unsigned char* text, uint64_t n) {
    if (n > 0 && std::memchr(text, 0, size_t(n)) != nullptr) {
        raise_or_go_on(c->world, 114, nullptr);
        if (!is_utf8(c->type)) ber_dec_replace_nuls(text, uint32_t(n));
    }
    text[n] = 0;
}

} // namespace

int32_t ber_dec_nul_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                           uint32_t node_size) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    c->storage_form = 2;
    string_reader r = reader_for(c);
    bool pointer = held_by_pointer(type);
    bool unbounded =
        !has_bound(type) || (pointer && (r.drop_excess || no_constrain(world) || !has_constraints(type)));
    if (!unbounded) r.capacity = type->upper_bound > 0 ? type->upper_bound - 1 : 0;
    uint32_t data_offset = type->optional_count;
    bool in_place = !pointer && c->block != nullptr;
    if (in_place) {
        // The array in the value holds the bound's characters, its terminator included (the
        // entry's c_size gives the size of one character here); without a bound it has no
        // room that could be trusted.
        r.capacity = has_bound(type) && type->upper_bound > 0 ? type->upper_bound - 1 : 0;
        r.place = ber_dec_value_address(c) + data_offset;
    } else {
        r.collect = true;
        ber_chunks_begin(world, &r.chain, node_size > 0 ? node_size : 1024);
    }
    int32_t consumed = read_contents(&r, length, eoc, constructed);
    unsigned char* text = nullptr;
    uint64_t n = r.stored;
    if (in_place) {
        text = r.place;
    } else {
        uint64_t extra = type->kind == K_TIME ? 20 : 0;
        ber_dec_own_block(c, uint32_t(data_offset + n + 1 + extra));
        text = ber_dec_value_address(c) + data_offset;
        if (type->kind == K_TIME) {
            unsigned char* contents = joined(&r);
            n = rebuild_time_text(world, type->kind_datum, contents, n, reinterpret_cast<char*>(text));
        } else {
            ber_chunks_copy(&r.chain, text);
        }
        ber_chunks_end(world, &r.chain);
    }
    finish_nul_text(c, text, n);
    trace_contents(&r, text, n);
    if (!no_constrain(world)) {
        if (type->kind == K_TIME) {
            if (world->encodingRules == VYR_DER || world->encodingRules == VYR_CER)
                check_time_canonical(world, reinterpret_cast<const char*>(text));
        } else if (type->kind_datum == DATUM_UTC_TIME || type->kind_datum == DATUM_GENERALIZED_TIME) {
            parse_utc_gen_time(world, reinterpret_cast<const char*>(text), size_t(n),
                               type->kind_datum == DATUM_UTC_TIME ? 1 : 0);
        } else if (is_utf8(type) && n > 0 && utf8_char_count(text, n) == 0) {
            raise_error(world, 135, nullptr);
        }
    }
    return consumed;
}

// --- Segment lists (kinds 31-44) ---------------------------------------------------------------

namespace {

// The base kind of a segment-list kind: 31, 38 OCTET STRING by pointer; 32, 39 inline; 33, 40
// BIT STRING by pointer; 34, 41 inline; 35, 42 character string inline; 36, 43 NUL-terminated;
// 37, 44 by pointer.
uint32_t segment_base_kind(uint32_t kind) {
    static const uint32_t bases[7] = {K_OCTET_STRING_POINTER, K_OCTET_STRING_INLINE, K_BIT_STRING_POINTER,
                                      K_BIT_STRING_INLINE,    K_CHAR_STRING_INLINE,  K_CHAR_STRING_NULLTERM,
                                      K_CHAR_STRING_POINTER};
    return bases[(kind - K_OCTET_STRING_LINKED_POINTER) % 7];
}

// One segment list being built.
struct segment_list {
    decode_context* context;
    uint32_t base;
    bool bits;
    bool doubly;
    void* link_block;
    uint32_t link_offset;
    void* previous;
    uint64_t nodes;
    uint64_t node_limit;       // the most octets one node holds
    error_context_node* frame; // the value's context frame, numbered per segment
    int64_t number;
};

// Appends one node holding `n` octets of `data` (`unused` bits of its last octet unused).
void add_segment_node(segment_list* l, const unsigned char* data, uint64_t n, uint8_t unused) {
    decode_context* c = l->context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    bool by_pointer = l->base == K_OCTET_STRING_POINTER || l->base == K_BIT_STRING_POINTER ||
                      l->base == K_CHAR_STRING_POINTER;
    bool nul = l->base == K_CHAR_STRING_NULLTERM;
    uint64_t data_room = by_pointer ? sizeof(void*) : n + (nul ? 1 : 0);
    uint32_t size = uint32_t(type->optional_count + data_room);
    auto* node = static_cast<unsigned char*>(ber_dec_alloc_at(world, l->link_block, l->link_offset, size));
    store_pointer(node, nullptr);
    if (l->doubly) store_pointer(node + type->c_size, l->previous);
    if (!nul) {
        uint64_t units = l->bits ? n * 8 - unused : n;
        store_uint_sized(world, node + list_link_size(world, type), type->aux_word, units, 99);
    }
    unsigned char* at = node + type->optional_count;
    if (by_pointer) {
        void* block = nullptr;
        if (n > 0) {
            block = ber_dec_alloc(world, uint32_t(n), 0);
            std::memcpy(block, data, size_t(n));
        }
        store_pointer(at, block);
    } else if (n > 0) {
        std::memcpy(at, data, size_t(n));
    }
    if (nul) finish_nul_text(c, at, n);
    l->previous = node;
    l->link_block = node;
    l->link_offset = 0;
    ++l->nodes;
}

// Reads one segment (primitive or constructed) and makes nodes of at most `node_limit`
// octets from it; returns the octets consumed.
int32_t read_segment(segment_list* l, int32_t length, int32_t eoc, uint8_t constructed, uint64_t node_limit) {
    decode_context* c = l->context;
    VyrGlobal* world = c->world;
    decode_context piece = *c;
    string_reader r{};
    r.context = &piece;
    r.unit = l->bits ? UNIT_BITS : UNIT_OCTETS;
    r.segment_tag = l->bits ? SEGMENT_TAG_BITS : SEGMENT_TAG_OCTETS;
    r.capacity = STRING_UNBOUNDED;
    r.collect = true;
    piece.unit_count = 0;
    ber_chunks_begin(world, &r.chain, 1024);
    int32_t consumed = ber_dec_string_contents(&r, length, eoc, constructed);
    unsigned char* contents = joined(&r);
    uint64_t n = r.stored;
    for (uint64_t at = 0; at < n; at += node_limit) {
        uint64_t part = std::min(node_limit, n - at);
        add_segment_node(l, contents + at, part, at + part == n ? r.unused : 0);
    }
    ber_chunks_end(world, &r.chain);
    return consumed;
}

// One segment of a constructed encoding for a segment list: counted in the error context,
// read inside its own string nesting level, made into nodes.
int32_t segment_node_of(void* state, int32_t length, int32_t eoc, uint8_t constructed) {
    auto* l = static_cast<segment_list*>(state);
    VyrGlobal* world = l->context->world;
    if (l->frame != nullptr) l->frame->number = intptr_t(++l->number);
    string_nesting_enter(world);
    int32_t consumed = read_segment(l, length, eoc, constructed, l->node_limit);
    string_nesting_leave(world);
    return consumed;
}

} // namespace

int32_t ber_dec_segment_list(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    if (held_by_pointer(type) || c->block == nullptr)
        ber_dec_own_block(c, std::max<uint32_t>(type->c_size, sizeof(void*)));
    segment_list l{};
    l.context = c;
    l.base = segment_base_kind(type->kind);
    l.bits = l.base == K_BIT_STRING_POINTER || l.base == K_BIT_STRING_INLINE;
    l.doubly = type->kind >= K_OCTET_STRING_DLINKED_POINTER;
    l.link_block = ber_dec_value_address(c);
    store_pointer(l.link_block, nullptr);
    if (l.bits && length == 0 && (world->operationFlags & STRICT_ENCODING_DECODING_RULES))
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
    uint64_t node_limit = STRING_UNBOUNDED;
    if (world->vyrblock != 0) {
        int64_t room =
            int64_t(world->vyrblock) - type->optional_count - 24 - (l.base == K_CHAR_STRING_NULLTERM ? 1 : 0);
        node_limit = room > 0 ? uint64_t(room) : 1;
    }
    uint16_t segment_tag = l.bits ? SEGMENT_TAG_BITS : SEGMENT_TAG_OCTETS;
    int32_t consumed = 0;
    if (!constructed) {
        consumed = read_segment(&l, length, 0, 0, node_limit);
    } else {
        l.node_limit = node_limit;
        l.frame = world->contextChain;
        int64_t limit = 0;
        consumed = ber_dec_walk_segments(c, length, eoc, segment_tag, segment_node_of, &l, &limit);
        if (l.frame != nullptr) l.frame->number = 0;
    }
    if (l.nodes == 0) add_segment_node(&l, nullptr, 0, 0);
    return consumed;
}

// The BER decoder's chunk chains and its shared string contents reader: the contents of BIT
// STRING, OCTET STRING, the character strings, huge INTEGER, encoded object identifiers and
// time texts, in the primitive form or in the constructed (segmented) form of X.690 8.6.4,
// 8.7.3 and 8.23.6, stored in place or gathered in chunks, with the capacity of the value's
// storage enforced and the unused bits of a BIT STRING cleared.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decode_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/nesting.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"

namespace {

// The data octets of a chunk.
unsigned char* chunk_data(ber_chunk* chunk) {
    return reinterpret_cast<unsigned char*>(chunk) + sizeof(ber_chunk);
}
const unsigned char* chunk_data(const ber_chunk* chunk) {
    return reinterpret_cast<const unsigned char*>(chunk) + sizeof(ber_chunk);
}

// A new empty chunk at the end of the chain. Its data octets are not cleared: only the
// `fill` octets that were written into it are ever read.
ber_chunk* chunk_add(VyrGlobal* world, ber_chunk_chain* chain) {
    auto* chunk =
        static_cast<ber_chunk*>(ber_dec_temp_take(world, uint32_t(sizeof(ber_chunk)) + chain->chunk_size));
    chunk->previous = chain->last;
    chunk->next = nullptr;
    chunk->fill = 0;
    chunk->size = chain->chunk_size;
    if (chain->last != nullptr)
        chain->last->next = chunk;
    else
        chain->first = chunk;
    chain->last = chunk;
    return chunk;
}

// The chunk with room for at least one octet.
ber_chunk* chunk_with_room(VyrGlobal* world, ber_chunk_chain* chain) {
    if (chain->last == nullptr || chain->last->fill == chain->last->size) return chunk_add(world, chain);
    return chain->last;
}

} // namespace

void ber_chunks_begin(VyrGlobal* world, ber_chunk_chain* chain, uint32_t chunk_size) {
    *chain = ber_chunk_chain{};
    chain->chunk_size = chunk_size > 0 ? chunk_size : 1;
    chain->cursor = ber_dec_temp_cursor(world);
}

void ber_chunks_read(VyrGlobal* world, ber_chunk_chain* chain, uint32_t n) {
    while (n > 0) {
        ber_chunk* chunk = chunk_with_room(world, chain);
        uint32_t piece = std::min(n, chunk->size - chunk->fill);
        ber_dec_copy_octets(world, chunk_data(chunk) + chunk->fill, int32_t(piece));
        chunk->fill += piece;
        chain->total += piece;
        n -= piece;
    }
}

unsigned char* ber_chunks_slot(VyrGlobal* world, ber_chunk_chain* chain, uint32_t size) {
    ber_chunk* chunk = chain->last;
    if (chunk == nullptr || chunk->size - chunk->fill < size) chunk = chunk_add(world, chain);
    unsigned char* slot = chunk_data(chunk) + chunk->fill;
    std::memset(slot, 0, size);
    chunk->fill += size;
    chain->total += size;
    return slot;
}

void ber_chunks_copy(const ber_chunk_chain* chain, unsigned char* destination) {
    for (const ber_chunk* chunk = chain->first; chunk != nullptr; chunk = chunk->next) {
        if (chunk->fill > 0) std::memcpy(destination, chunk_data(chunk), chunk->fill);
        destination += chunk->fill;
    }
}

void ber_chunks_end(VyrGlobal* world, ber_chunk_chain* chain) {
    if (chain->first != nullptr) ber_dec_temp_release(world, chain->cursor);
    chain->first = chain->last = nullptr;
    chain->total = 0;
}

namespace {

// The last stored octet (in place or in the chain); null when nothing is stored.
unsigned char* last_stored_octet(string_reader* r) {
    if (r->stored == 0) return nullptr;
    if (!r->collect) return r->place + r->stored - 1;
    ber_chunk* chunk = r->chain.last;
    while (chunk != nullptr && chunk->fill == 0)
        chunk = chunk->previous;
    return chunk != nullptr ? chunk_data(chunk) + chunk->fill - 1 : nullptr;
}

// Stores n input octets at the reader's destination.
void store_octets(string_reader* r, uint32_t n) {
    VyrGlobal* world = r->context->world;
    if (n == 0) return;
    if (r->collect) {
        ber_chunks_read(world, &r->chain, n);
    } else {
        ber_dec_copy_octets(world, r->place + r->stored, int32_t(n));
    }
    r->stored += n;
}

// Reads the excess octets of a named-bit BIT STRING: trailing zero bits carry no value, so
// only a 1 bit (the unused bits of the last octet masked off) makes the value too long. Notes
// the length in bits up to the last octet that holds a 1 bit.
void read_named_bit_excess(string_reader* r, uint64_t excess, uint8_t unused) {
    VyrGlobal* world = r->context->world;
    uint64_t last_one = 0; // 1-based position of the last excess octet with a 1 bit
    for (uint64_t i = 0; i < excess; ++i) {
        unsigned char octet = static_cast<unsigned char>(ber_dec_get_byte(world));
        if (i + 1 == excess) octet &= static_cast<unsigned char>(0xFF << unused);
        if (octet != 0) last_one = i + 1;
    }
    if (last_one != 0) {
        uint64_t stored_octets = r->stored;
        uint64_t bits = (stored_octets + last_one) * 8 - (last_one == excess ? unused : 0);
        if (bits > r->excess_bits_to_last_one) r->excess_bits_to_last_one = bits;
    }
}

// The primitive contents of `length` octets.
int32_t read_primitive(string_reader* r, int32_t length) {
    decode_context* c = r->context;
    VyrGlobal* world = c->world;
    int32_t consumed = 0;
    uint8_t unused = 0;
    uint32_t data_length = uint32_t(length > 0 ? length : 0);
    if (r->unit == UNIT_BITS && length > 0) {
        unused = static_cast<uint8_t>(ber_dec_get_byte(world));
        consumed = 1;
        data_length = uint32_t(length - 1);
        if (unused > 7) {
            raise_or_go_on(world, 105, nullptr);
            unused = 0; // going on after the message: no bit is taken as unused
        }
    }
    uint32_t kind = c->type->kind;
    uint64_t store = data_length;
    uint64_t excess = 0;
    bool constrained = !(world->operationFlags & CONSTRAIN) && (c->type->type_flags & TF_CONSTRAINT_RUN);
    if (data_length > r->capacity && kind != K_HUGE_INTEGER && (c->storage_form != 0 || constrained)) {
        excess = data_length - r->capacity;
        store = r->capacity;
    }
    store_octets(r, uint32_t(store));
    r->capacity -= store;
    consumed += int32_t(store);

    if (r->unit == UNIT_BITS) {
        // Named bits: a value that fills its octet capacity takes the pad bits as unused when
        // the last octet has no 1 bit there.
        if (r->named_bits && r->pad_bits > 0 && r->capacity == 0 && store > 0 && excess == 0) {
            unsigned char* last = last_stored_octet(r);
            uint8_t pad_mask = static_cast<uint8_t>((1u << r->pad_bits) - 1);
            if (last != nullptr && (*last & pad_mask) == 0 && r->pad_bits > unused)
                unused = static_cast<uint8_t>(r->pad_bits);
        }
        if (data_length == 0) {
            if (unused != 0) {
                raise_or_go_on(world, 105, nullptr);
                unused = 0;
            }
        } else if (excess == 0) {
            unsigned char* last = last_stored_octet(r);
            if (last != nullptr) *last &= static_cast<unsigned char>(0xFF << unused);
        }
        c->unit_count += int32_t(store * 8 - (excess == 0 ? unused : 0));
        if (data_length > 0) r->any_segment_octets = true;
    } else {
        c->unit_count += int32_t(store);
    }
    r->unused = unused;

    if (excess > 0) {
        consumed += int32_t(excess);
        if (r->drop_excess) {
            ber_dec_skip_octets(world, int32_t(excess));
        } else if (r->unit == UNIT_BITS && r->keep_whole_excess) {
            read_named_bit_excess(r, excess, unused);
        } else if (r->excess_to_chain) {
            if (!r->excess_chain_begun) {
                ber_chunks_begin(world, &r->excess_chain, 1024);
                r->excess_chain_begun = true;
            }
            r->excess += excess;
            ber_chunks_read(world, &r->excess_chain, uint32_t(excess));
        } else {
            r->excess += excess;
            ber_dec_skip_octets(world, int32_t(excess));
        }
        if (r->unit == UNIT_BITS) r->unused = unused;
    }
    return consumed;
}

// One segment of a constructed string for the contents reader: the segment's own contents.
int32_t read_one_segment(void* state, int32_t length, int32_t eoc, uint8_t constructed) {
    auto* r = static_cast<string_reader*>(state);
    if (r->unused != 0) {
        // Only the last segment of a constructed BIT STRING may have unused bits.
        raise_or_go_on(r->context->world, 12, nullptr);
        r->unused = 0;
    }
    return ber_dec_string_contents(r, length, eoc, constructed);
}

// The constructed contents: segments until the end-of-contents pairs or the definite length.
int32_t read_constructed(string_reader* r, int32_t length, int32_t eoc) {
    decode_context* c = r->context;
    VyrGlobal* world = c->world;
    if (r->primitive_only) raise_error(world, MSG_EXPECTED_PRIMITIVE_FORM, nullptr);
    string_nesting_enter(world);
    r->unused = 0;
    int64_t limit = 0;
    int32_t consumed = ber_dec_walk_segments(c, length, eoc, r->segment_tag, read_one_segment, r, &limit);
    string_nesting_leave(world);
    // A constructed BIT STRING whose segments carry no contents octet at all is refused
    // unless it has no contents (23 00) or relaxed decoding is in effect.
    if (r->unit == UNIT_BITS && !r->any_segment_octets && limit != 0 && !(world->internalFlags & IF_RELAXED))
        raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    return consumed;
}

} // namespace

int32_t ber_dec_walk_segments(decode_context* c, int32_t length, int32_t eoc, uint16_t segment_tag,
                              int32_t (*each)(void* state, int32_t length, int32_t eoc, uint8_t constructed),
                              void* state, int64_t* limit_out) {
    VyrGlobal* world = c->world;
    int64_t limit = length >= 0 ? length : ((c->flags & DC_DEFINITE) ? c->remaining : INT64_C(2147483647));
    *limit_out = limit;
    bool bounded = limit < INT64_C(2147483647);
    // Contents octets are held against the limit; end-of-contents pairs (the value's own and
    // those of enclosing explicit tags that it was handed) are counted apart.
    int64_t consumed = 0;
    int64_t pair_octets = 0;
    for (;;) {
        if ((length < 0 || consumed >= limit) && eoc > 0) {
            int32_t pairs = ber_dec_eocs(world, &eoc);
            pair_octets += pairs;
            if (pairs > 0) break;
        }
        if (consumed >= limit) break;
        uint16_t tag = 0;
        int32_t segment_length = 0;
        int32_t segment_eoc = 0;
        uint8_t segment_constructed = 0;
        consumed += ber_dec_tag_length(world, &tag, &segment_length, &segment_eoc, &segment_constructed, TL_SEGMENT);
        if (tag != segment_tag) {
            uint16_t tags[2] = {tag, segment_tag};
            raise_or_go_on(world, MSG_TAG_MISMATCH, tags);
        }
        int64_t needed = segment_length >= 0 ? segment_length : 2;
        if (bounded && consumed + needed > limit) raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
        int32_t saved_remaining = c->remaining;
        uint32_t saved_flags = c->flags;
        if (segment_length >= 0) {
            c->remaining = segment_length;
            c->flags |= DC_DEFINITE;
        } else if (bounded) {
            c->remaining = int32_t(limit - consumed - 2);
            c->flags |= DC_DEFINITE;
        } else {
            c->remaining = -1;
            c->flags &= ~DC_DEFINITE;
        }
        consumed += each(state, segment_length, segment_eoc, segment_constructed);
        c->remaining = saved_remaining;
        c->flags = saved_flags;
    }
    if (bounded && consumed > limit) raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    if (eoc > 0) raise_error(world, MSG_EXPECTED_EOC, nullptr);
    return int32_t(consumed + pair_octets);
}

void ber_dec_own_block(decode_context* c, uint32_t size) {
    if (c->block == nullptr)
        c->block = ber_dec_alloc(c->world, size > 0 ? size : 1, 0);
    else
        c->block = ber_dec_alloc_at(c->world, c->block, c->offset, size > 0 ? size : 1);
    c->offset = 0;
}

int32_t ber_dec_string_contents(string_reader* reader, int32_t length, int32_t eoc, uint8_t constructed) {
    if (constructed) return read_constructed(reader, length, eoc);
    uint64_t before = reader->stored;
    int32_t consumed = read_primitive(reader, length);
    VyrGlobal* world = reader->context->world;
    if (reader->iri && !(world->operationFlags & CONSTRAIN) && reader->stored > before) {
        // The text of an OID-IRI or RELATIVE-OID-IRI arrives in one primitive piece.
        uint64_t n = reader->stored - before;
        const char* text = reinterpret_cast<const char*>(reader->place + before);
        if (reader->collect) {
            auto* copy = static_cast<char*>(ber_dec_temp_alloc(world, uint32_t(reader->chain.total)));
            ber_chunks_copy(&reader->chain, reinterpret_cast<unsigned char*>(copy));
            text = copy + before;
        }
        oid_iri_check(world, text, n, reader->iri_absolute ? IRI_ABSOLUTE : IRI_RELATIVE);
    }
    return consumed;
}

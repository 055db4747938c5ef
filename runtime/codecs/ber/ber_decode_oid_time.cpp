// The BER decoder's OBJECT IDENTIFIER kinds kept as arcs (26 arcs in the value, 27 a linked
// list of arcs, 28 arcs behind a pointer; X.690 8.19) and the useful time types UTCTime and
// GeneralizedTime kept as broken-down time records (kinds 29, 30; X.690 8.25 with the DER and
// CER restrictions of 11.7 and 11.8). Encoded object identifiers, RELATIVE-OID, TIME and the
// time texts kept as strings are string kinds (ber_decode_strings.cpp).
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decode_strings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"

namespace {

// Where the arcs of an OBJECT IDENTIFIER go while they are read.
struct arc_sink {
    decode_context* context;
    uint32_t kind;
    unsigned char* in_place; // kind 26 with a size bound: the arcs of the value
    ber_chunk_chain chain;   // kinds 26 without a bound and 28: gathered arcs
    void* link_block;        // kind 27: the block holding the link to fill next
    uint32_t link_offset;
    uint32_t stride; // octets from one arc to the next (the arc part of a node)
    uint64_t count;
    uint32_t traced[20]; // the first arcs, for the trace
};

// Stores one arc at the sink.
void sink_arc(arc_sink* s, uint32_t arc) {
    decode_context* c = s->context;
    const ct_type_entry* type = c->type;
    VyrGlobal* world = c->world;
    uint32_t stride = s->stride;
    if (s->count < 20) s->traced[s->count] = arc;
    if (s->kind == K_OID_LINKED) {
        uint32_t node_size = uint32_t(type->optional_count) + stride;
        void* node = ber_dec_alloc_at(world, s->link_block, s->link_offset, node_size);
        auto* node_bytes = static_cast<unsigned char*>(node);
        store_pointer(node_bytes, nullptr);
        store_uint_sized(world, node_bytes + type->optional_count, type->aux_word, arc, 97);
        s->link_block = node;
        s->link_offset = 0;
    } else if (s->in_place != nullptr) {
        store_uint_sized(world, s->in_place + s->count * stride, type->aux_word, arc, 97);
    } else {
        unsigned char* slot = ber_chunks_slot(world, &s->chain, stride);
        store_uint_sized(world, slot, type->aux_word, arc, 97);
    }
    ++s->count;
}

// The common arc loop of the three OBJECT IDENTIFIER forms.
int32_t decode_arcs(decode_context* c, int32_t length, uint8_t constructed) {
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    if (constructed) raise_error(world, MSG_EXPECTED_PRIMITIVE_FORM, nullptr);
    if (length < 1) raise_or_go_on(world, MSG_MISENCODED, nullptr);
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    uint64_t capacity = bounded ? type->upper_bound : UINT64_MAX;

    arc_sink s{};
    s.context = c;
    s.kind = type->kind;
    // The arcs lie `count` octets apart (the arc part of a node for kind 27), else one arc
    // width apart; never closer than an arc is wide.
    uint32_t stride = std::max<uint32_t>({type->count, type->aux_word, 1});
    s.stride = stride;
    if (s.kind == K_OID_ARCS && bounded) {
        if ((type->type_flags & TF_POINTER) || c->block == nullptr) ber_dec_own_block(c, type->c_size);
        unsigned char* value = ber_dec_value_address(c);
        s.in_place = value + type->optional_count;
        // Never more arcs than the record holds.
        uint64_t room =
            type->c_size > type->optional_count ? (type->c_size - type->optional_count) / stride : 0;
        if (capacity > room) capacity = room;
    } else if (s.kind == K_OID_LINKED) {
        if ((type->type_flags & TF_POINTER) || c->block == nullptr) ber_dec_own_block(c, type->c_size);
        s.link_block = ber_dec_value_address(c);
        store_pointer(s.link_block, nullptr);
    } else {
        if ((type->type_flags & TF_POINTER) && s.kind == K_OID_ARCS_POINTER)
            ber_dec_own_block(c, type->c_size);
        ber_chunks_begin(world, &s.chain, 64 * stride);
    }

    int32_t consumed = 0;
    uint32_t second = 0;
    uint32_t index = 0;
    int32_t total = length > 0 ? length : 0;
    for (;;) {
        if (index != 1 && consumed >= total) break;
        if (s.count >= capacity) break;
        uint32_t arc = 0;
        int32_t mode = index == 0 ? 0 : (index == 1 ? 1 : 2);
        consumed += ber_dec_subid(world, mode, total - consumed, &arc, &second);
        sink_arc(&s, arc);
        ++index;
    }
    if (s.count >= capacity && (index == 1 || consumed < total)) {
        // More arcs than the bound: count the rest for the message.
        int64_t arcs = int64_t(s.count) + (index == 1 ? 1 : 0);
        while (consumed < total) {
            uint32_t arc = 0;
            consumed += ber_dec_subid(world, 2, total - consumed, &arc, &second);
            ++arcs;
        }
        raise_error(world, 27, &arcs);
    }

    unsigned char* value = nullptr;
    if (s.kind == K_OID_ARCS && bounded) {
        store_uint_sized(world, ber_dec_value_address(c), 2, s.count, 99);
    } else if (s.kind == K_OID_ARCS) {
        // The record (count and arcs) in an exactly sized block of its own.
        ber_dec_own_block(c, uint32_t(type->optional_count + s.count * stride));
        value = ber_dec_value_address(c);
        store_uint_sized(world, value, 2, s.count, 99);
        ber_chunks_copy(&s.chain, value + type->optional_count);
        ber_chunks_end(world, &s.chain);
    } else if (s.kind == K_OID_ARCS_POINTER) {
        if (c->block == nullptr) ber_dec_own_block(c, type->c_size);
        value = ber_dec_value_address(c);
        store_uint_sized(world, value, 2, s.count, 99);
        void* arcs = nullptr;
        if (s.count > 0) {
            arcs = ber_dec_alloc(world, uint32_t(s.count * stride), 0);
            ber_chunks_copy(&s.chain, static_cast<unsigned char*>(arcs));
        }
        ber_chunks_end(world, &s.chain);
        store_pointer(value + type->optional_count, arcs);
    }
    if (world->internalFlags & IF_TRACING)
        ber_trace_fmt_arcs(world, s.traced, 4, 4, uint32_t(std::min<uint64_t>(s.count, 20)));
    return consumed;
}

} // namespace

int32_t ber_dec_oid_array(decode_context* context, int32_t length, uint8_t constructed) {
    return decode_arcs(context, length, constructed);
}

int32_t ber_dec_oid_linked(decode_context* context, int32_t length, uint8_t constructed) {
    return decode_arcs(context, length, constructed);
}

int32_t ber_dec_oid_counted(decode_context* context, int32_t length, uint8_t constructed) {
    return decode_arcs(context, length, constructed);
}

// --- UTCTime and GeneralizedTime -------------------------------------------------------------

// Room for a primitive time text read without the chunk chain (with its NUL): the longest
// GeneralizedTime of the usual forms, with fractions and a time difference, takes about 30.
constexpr uint32_t TIME_TEXT_LOCAL = 64;

int32_t ber_dec_utc_gen_time(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    bool canonical_rules = world->encodingRules == VYR_DER || world->encodingRules == VYR_CER;
    bool canonical = canonical_rules && !(world->codecs.berDecoder.compatFlags & 0x8000);

    // The text, read as characters of any length in any form: a primitive text of the usual
    // size straight into `local`, any other through a chunk chain of the temporary blocks.
    string_reader r{};
    c->unit_count = 0;
    char local[TIME_TEXT_LOCAL];
    char* text = local;
    uint64_t n = 0;
    int32_t consumed = 0;
    bool chained = constructed || length >= int32_t(sizeof local);
    if (!chained) {
        n = uint64_t(length > 0 ? length : 0);
        consumed = ber_dec_copy_octets(world, reinterpret_cast<unsigned char*>(local), int32_t(n));
        c->unit_count += int32_t(n);
    } else {
        r.context = c;
        r.unit = UNIT_CHARACTERS;
        r.segment_tag = tag_word(TAG_UNIVERSAL, 4);
        r.capacity = STRING_UNBOUNDED;
        r.collect = true;
        ber_chunks_begin(world, &r.chain, 1024);
        consumed = ber_dec_string_contents(&r, length, eoc, constructed);
        n = r.chain.total;
        text = static_cast<char*>(ber_dec_temp_alloc(world, uint32_t(n + 1)));
        ber_chunks_copy(&r.chain, reinterpret_cast<unsigned char*>(text));
    }
    text[n] = 0;

    if ((type->type_flags & TF_POINTER) || c->block == nullptr) ber_dec_own_block(c, type->c_size);
    VyrTimeRecord record{};
    int32_t position = 0;
    bool lower_case_z = (world->behaviourFlags & BF_LOWER_CASE_Z) != 0;
    // A NUL inside the contents ends the text early: what follows counts as left over.
    int32_t result = time_text_fields(text, &record, type, &position, canonical, lower_case_z);
    if (world->internalFlags & IF_TRACING)
        ber_trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text), uint32_t(n));
    // The text goes back with the chunks (it was taken after them).
    if (chained)
        ber_chunks_end(world, &r.chain);
    std::memcpy(ber_dec_value_address(c), &record, std::min<size_t>(sizeof record, type->c_size));

    int32_t range_row = 0;
    int64_t range_value = 0;
    if (result == 0 && !(world->operationFlags & CONSTRAIN)) {
        struct range {
            int32_t row;
            int16_t value;
            int16_t low;
            int16_t high;
        };
        const range ranges[] = {
            {73, record.month, 1, 12},
            {74, record.day, 1, 31},
            {75, record.hour, 0, 23},
            {76, record.minute, 0, 59},
            {77, record.second, 0, 59},
            {78, record.millisecond, 0, int16_t(type->kind == K_UTC_TIME ? 0 : 999)},
        };
        for (const range& each : ranges) {
            if (each.value < each.low || each.value > each.high) {
                range_row = each.row;
                range_value = each.value;
                break;
            }
        }
    }
    if (result >= 2) raise_or_go_on(world, 8, nullptr);
    if (result == 1 || uint64_t(position) < n) raise_or_go_on(world, MSG_MISENCODED, nullptr);
    if (canonical_rules && !record.utc && !(world->codecs.berDecoder.compatFlags & 0x20))
        raise_or_go_on(world, 8, nullptr);
    if (range_row != 0) raise_error(world, range_row, &range_value);
    return consumed;
}

// The PER codec (ALIGNED and UNALIGNED) of open types (kind 51, X.691 11.2) and the open-type
// wrapper that extension additions and extension alternatives share.
//
// Encoding: a value that holds an encoding is written as it stands, as a length determinant
// and its octets in fragments of up to 64K. Under AUTOMATIC_ENCDEC a value that holds a
// decoded value with its PDU number is encoded as that PDU into the wrapper instead.
//
// Decoding: under AUTOMATIC_ENCDEC the component relation that constrains the open type names
// the information object, and so the PDU, whose type the contents are decoded as at once.
// When the key component comes later, the relation keeps the open type pending and the
// contents are kept as octets; the entry decodes them once the whole value is read. Without
// the flag, or when no object of an extensible set holds the key, the contents stay octets,
// gathered from all fragments into one block that grows as the parts arrive.
//
// The relation bookkeeping of the decoder lives here too: the dispatcher opens a relation
// frame for each SET, SEQUENCE and CHOICE value, and the structured decoders record each key
// component as it is decoded.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/typed_contents.h"
#include "runtime/values/value_representation.h"

namespace {

enum : int32_t {
    ROW_TOO_LONG = 11,
    ROW_CORRUPT_TABLE = 39,
    ROW_OPEN_TYPE_PDU = 43,
    ROW_NULL_VALUE = 71,
    ROW_EMPTY_OPEN_TYPE = 82,
    ROW_DECODED_WITHOUT_AUTOMATIC = 88,
    ROW_AUTOMATIC_WITHOUT_PDU = 89,
    ROW_MISGROUPED = 255,
};

// The compatibility bit under which a wrapped value without bits (other than NULL) travels as
// an empty open type rather than as the octet 00.
constexpr uint32_t COMPAT_EMPTY_OPEN_TYPE = 0x10;

// The value-API option bit under which the PDU number of an open type's decoded value is a
// 0-based type index.
constexpr uint32_t API_TYPE_INDEXES = 0x02;

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
}

bool automatic(const VyrGlobal* world) { return (world->operationFlags & AUTOMATIC_ENCDEC) != 0; }
bool strict_decoding(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }
bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }

// The layout of an open-type value; a record whose parts lie beyond the type's storage is a
// corrupt table.
open_type_layout checked_layout(VyrGlobal* world, const ct_type_entry* type) {
    open_type_layout l = open_type_layout_of(type);
    uint32_t end = std::max({l.pdu_width, l.encoding_at + uint32_t(sizeof(VyrBuf)), l.decoded_at + uint32_t(sizeof(void*))});
    if (l.pdu_width > 8 || end > type->c_size) raise_row(world, ROW_CORRUPT_TABLE);
    return l;
}

// The type entry that PDU number `pdu` of an open type names (a type index when the value API
// asks for them); row 43 when it names none.
const ct_type_entry* contents_type(VyrGlobal* world, int64_t pdu, bool type_indexes) {
    const control_table* table = world->controlTable;
    uint32_t index = CT_NO_TYPE;
    if (type_indexes) {
        if (pdu >= 0 && pdu < table->type_count) index = uint32_t(pdu);
    } else if (pdu >= 1 && pdu <= table->pdu_count && table->pdu_table) {
        index = table->pdu_table[pdu - 1];
    }
    if (index == CT_NO_TYPE || index >= table->type_count) per_raise_number(world, ROW_OPEN_TYPE_PDU, pdu);
    return &table->type_table[index];
}

// Runs `code` with the cursor on `address`, restoring it after (also when `code` fails).
template <typename F>
void at_address(VyrGlobal* world, void* address, F code) {
    VyrPerValueFields saved = world->perValue;
    world->perValue.base = address;
    world->perValue.offset = 0;
    try {
        code();
    } catch (...) {
        world->perValue = saved;
        throw;
    }
    world->perValue = saved;
}

// Reads the contents of an open type whose type is not known: all parts into one block, which
// grows by each part as it is announced; returns the block (null for empty contents) and the
// octet count.
unsigned char* read_contents_octets(VyrGlobal* world, uint64_t* octets) {
    unsigned char* block = nullptr;
    void* handle = nullptr;   // the memory manager's handle of `block`
    uint64_t total = 0;
    uint32_t previous = 0;
    bool first = true;
    for (;;) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, 1, 0, &kind);
        if (!first && kind == PER_LENGTH_FRAGMENT && previous < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT &&
            strict_decoding(world))
            raise_row(world, ROW_MISGROUPED);
        if (count > 0) {
            if (total + count > INT32_MAX) raise_row(world, MSG_MISENCODED);
            // The part is read before the next one is announced, so no allocation runs ahead
            // of the input.
            void* grown_handle = nullptr;
            unsigned char* grown =
                per_dec_get_block(world, nullptr, &grown_handle, uint32_t(total + count), true, true);
            if (block && grown) std::memcpy(grown, block, total);
            // The superseded block holds nothing the value keeps (scratch blocks stay until
            // scratch mode ends).
            if (handle && !world->inner->perMemory.scratchMode) release_value_block(world, handle);
            block = grown;
            handle = grown_handle;
            per_dec_octets(world, block ? block + total : nullptr, count, 1);
            total += count;
        }
        if (kind != PER_LENGTH_FRAGMENT) break;
        previous = count;
        first = false;
    }
    *octets = total;
    return block;
}

// Decodes the contents of the open-type value at `value` as PDU `pdu` at once: the length
// determinant (0 refused), a fragment reader limited to the contents, a new block of the
// contents type's size that receives the decoded value.
void decode_contents(VyrGlobal* world, const ct_type_entry* type, unsigned char* value, int32_t pdu) {
    const ct_type_entry* actual = contents_type(world, pdu, false);
    open_type_layout l = checked_layout(world, type);
    nested_pdu_frame named(world->contextChain, pdu);
    uint32_t count = 0;
    uint16_t kind = PER_LENGTH_COMPLETE;
    per_dec_length(world, &count, 1, 0, &kind);
    if (count == 0 && kind != PER_LENGTH_FRAGMENT) raise_row(world, ROW_EMPTY_OPEN_TYPE);
    frag_reader reader{};
    per_frag_push(world, &reader, count, kind);
    void* block = nullptr;
    unsigned char* address = per_dec_get_block(world, nullptr, &block, per_value_size(actual), true, true);
    if (l.pdu_width) store_int_sized(world, value, l.pdu_width, pdu, ROW_TOO_LONG);
    store_pointer(value + l.decoded_at, block);
    // While positions are recorded the value's records go below the open type's record, in the
    // input's coordinates.
    VyrPositionContext* positions = position_context_of(world);
    if (positions)
        position_nested_tree(world, per_pos_current(world), 0, 0,
                             [&] { at_address(world, address, [&] { per_dec_value(world, actual); }); });
    else
        at_address(world, address, [&] { per_dec_value(world, actual); });
    per_dec_open_type_end(world, &reader, count == 1 && kind != PER_LENGTH_FRAGMENT);
}

// The PDU number that the component relation of the open type gives, 0 when it gives none
// now (no relation, no object holds the key, or the key comes later: then the open type is
// left pending with its place, and the error context is kept for its later decode).
int32_t related_pdu(VyrGlobal* world, const ct_type_entry* type) {
    auto* frame = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = frame ? frame->pending : nullptr;
    relation_open_type* record =
        relation_resolve_open_type(world, type, world->perValue.base, world->perValue.offset);
    if (!record) {
        if (frame && frame == world->relationFrames && frame->pending != pending_before) relation_save_context(world);
        return 0;
    }
    int32_t pdu = relation_find_info_object(world, record);
    relation_free_frame_items(world, record);
    return pdu;
}

} // namespace

unsigned char* per_dec_open_type_octets(VyrGlobal* world, uint64_t* length) {
    bool empty_allowed = *length != 0;
    uint64_t total = 0;
    unsigned char* block = read_contents_octets(world, &total);
    if (total == 0) {
        if (!empty_allowed) raise_row(world, MSG_MISENCODED);
        if (strict_decoding(world) || automatic(world)) raise_row(world, ROW_EMPTY_OPEN_TYPE);
    }
    *length = total;
    return block;
}

// --- The open-type wrapper (encoder) ---------------------------------------------------------

void per_enc_wrapped(VyrGlobal* world, per_wrapped_fn encode, void* context, const ct_type_entry* type) {
    VyrPerCodecFields& s = per_state(world);
    VyrCodecWindow& out = per_output(world);
    const VyrPerCodecFields saved = s;
    const VyrCodecWindow saved_output = out;
    const uint32_t saved_flags = world->encodingFlags;
    const uint32_t saved_internal = world->internalFlags;
    auto restore = [&] {
        s = saved;
        out = saved_output;
        world->encodingFlags = saved_flags;
        world->internalFlags = saved_internal;
    };
    // The measuring pass: the contents start on an octet boundary of their own.
    world->encodingFlags |= DETERMINE_ENC_LENGTH;
    world->internalFlags &= ~IF_TRACING;
    out.mode = WINDOW_COUNT;
    out.bitPos = 0;
    out.counted = 0;
    try {
        encode(world, context);
    } catch (...) {
        restore();
        throw;
    }
    uint64_t bits = out.counted * 8 + out.bitPos;
    restore();
    uint64_t octets = (bits + 7) / 8;
    static const unsigned char zeros[1] = {0};
    if (octets == 0) {
        // The complete encoding of a value without bits is the single octet 00 (X.691 11.1);
        // the compatibility bit asks for the empty wrapper instead, except for NULL. The
        // value writes nothing here, but it runs once under trace so that its lines are shown.
        bool empty = type && type->kind != K_NULL && (per_compat_flags(world) & COMPAT_EMPTY_OPEN_TYPE);
        per_enc_length(world, empty ? 0 : 1, 1, 0);
        if (per_tracing(world)) encode(world, context);
        if (!empty) per_put_bits(world, zeros, 8, 0);
        return;
    }
    if (octets > uint64_t(INT32_MAX)) raise_row(world, MSG_MISENCODED);
    if (octets < PER_FRAGMENT_UNIT) {
        // One length determinant covers the contents: they are written in place.
        per_enc_length(world, int32_t(octets), 1, 0);
        encode(world, context);
        if (bits % 8) per_put_bits(world, zeros, 8 - bits % 8, 0);
        return;
    }
    // 16K octets and more travel in fragments (X.691 11.9.3.8), so the contents are gathered
    // first into a block of the measured size; the wrapper's length fields are not traced.
    std::vector<unsigned char> contents;
    if (!(saved_flags & DETERMINE_ENC_LENGTH)) {
        contents.assign(size_t(octets), 0);
        byte_output(world).start(contents.data(), uint32_t(octets), WINDOW_FORWARD, true);
        try {
            encode(world, context);
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }
    world->internalFlags &= ~IF_TRACING;
    try {
        per_enc_fragmented_octets(world, contents.empty() ? nullptr : contents.data(), octets);
    } catch (...) {
        world->internalFlags = saved_internal;
        throw;
    }
    world->internalFlags = saved_internal;
}

// --- Ending the contents of an open type (decoder) -------------------------------------------

void per_dec_open_type_end(VyrGlobal* world, frag_reader* reader, bool quiet) {
    if (!quiet && !relaxed(world) && reader->bitsLeft >= 8) raise_row(world, MSG_MISENCODED);
    per_pos_skipped_bits(world, per_pos_bit_position(world), uint64_t(std::max(reader->bitsLeft, 0)));
    per_dec_skip_bits(world, uint64_t(std::max(reader->bitsLeft, 0)));
    bool last = reader->lastFragment != 0;
    uint32_t units = reader->units;
    per_frag_pop(world);
    while (!last) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, 1, 0, &kind);
        if (kind == PER_LENGTH_FRAGMENT && units < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT && strict_decoding(world))
            raise_row(world, ROW_MISGROUPED);
        if (count != 0 && !relaxed(world)) raise_row(world, MSG_MISENCODED);
        per_dec_skip_octets(world, count);
        units = count;
        last = kind != PER_LENGTH_FRAGMENT;
    }
}

// --- Component relations (decoder) -----------------------------------------------------------

bool per_relation_frame_begin(VyrGlobal* world, const ct_type_entry* type) {
    if (!automatic(world)) return false;
    switch (type->kind) {
    case K_SET: case K_SEQUENCE: case K_CHOICE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        relation_push_frame(world, type);
        return true;
    default:
        return false;
    }
}

void per_relation_frame_end(VyrGlobal* world, const ct_type_entry* type) { relation_pop_frame(world, type); }

void per_relation_key(VyrGlobal* world, const ct_type_entry* type, uint32_t index) {
    if (!automatic(world)) return;
    const control_table* table = world->controlTable;
    uint32_t field = type->first_index + index;
    if (!table || !table->field_table || index >= type->count) return;
    const ct_field_entry& f = table->field_table[field];
    if (!(f.field_flags & FF_RELATION_KEY) || f.type_index >= table->type_count) return;
    relation_save_key(world, field, &table->type_table[f.type_index], world->perValue.base, world->perValue.offset);
}

// --- Open types --------------------------------------------------------------------------------

void per_enc_open_type(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    checked_layout(world, type);
    open_type_parts parts{};
    read_open_type(type, value, &parts);
    if (parts.length > 0) {
        if (!parts.encoding) raise_row(world, ROW_NULL_VALUE);
        // Octets of other rules beside the decoded value (read as `Type : value` under them):
        // the value's complete PER encoding.
        typed_contents_octets typed(world);
        if (!(type->type_flags & TF_MARKED_OBJECTS) &&
            typed.take_open(parts.encoding, uint64_t(parts.length), parts.pdu, parts.decoded))
            per_enc_fragmented_octets(world, typed.data(), typed.length());
        else
            per_enc_fragmented_octets(world, codec_memory_data(world, type, parts.encoding), uint64_t(parts.length));
        // The writer leaves the line of the last part to the caller: an open type has no
        // line of the dispatcher's.
        if (world->internalFlags & IF_TRACING) {
            const VyrTraceRecordFields& f = world->inner->traceRecords;
            per_trace_item_line(world, TI_LENGTH, f.traceItemValue, true, f.traceItemFragment, true);
        }
        return;
    }
    void* decoded = parts.decoded;
    int64_t pdu = parts.pdu;
    if (!automatic(world)) raise_row(world, decoded && pdu != 0 ? ROW_DECODED_WITHOUT_AUTOMATIC : ROW_EMPTY_OPEN_TYPE);
    if (!decoded) raise_row(world, ROW_EMPTY_OPEN_TYPE);
    if (pdu == 0) raise_row(world, ROW_AUTOMATIC_WITHOUT_PDU);
    // The decoded value is encoded as its PDU into the wrapper, as the entry encodes a PDU: the
    // cursor addresses the value (its pointer cell for a type held by pointer).
    const ct_type_entry* actual =
        contents_type(world, pdu, (world->valueApi.optionBits & API_TYPE_INDEXES) != 0);
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t size = per_value_size(actual);
    void* mapped = mm->mm_map_value(world, decoded, size);
    struct nested {
        const ct_type_entry* type;
        void* address;
    } work{actual, mapped ? mapped : decoded};
    per_enc_wrapped(
        world,
        [](VyrGlobal* w, void* context) {
            auto* n = static_cast<nested*>(context);
            at_address(w, n->address, [&] { per_enc_value(w, n->type); });
        },
        &work, actual);
    if (mapped) mm->mm_release_mapping(world, mapped);
}

void per_dec_open_type(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    open_type_layout l = checked_layout(world, type);
    std::memset(value, 0, type->c_size);
    // Only the component relation names the contents' PDU: the position index hands no PDU
    // numbers to open types.
    int32_t pdu = automatic(world) ? related_pdu(world, type) : 0;
    if (pdu != 0) {
        decode_contents(world, type, value, pdu);
        return;
    }
    uint64_t total = 1;   // an empty open type is kept (unless strict or automatic)
    unsigned char* block = per_dec_open_type_octets(world, &total);
    // A component relation may give its type after the PDU: its value's records then go below
    // the open type's record, at the contents' place (the contents of 16K octets or more come
    // in fragments, with the length determinants between them; when their place is not known
    // the value goes without records).
    if (automatic(world) && total > 0) {
        if (VyrPositionContext* positions = position_context_of(world)) {
            VyrPositionRecord* record = per_pos_current(world);
            uint64_t end = per_pos_bit_position(world);
            uint64_t start = end >= total * 8 ? end - total * 8 : 0;
            std::vector<VyrInsertedOctets> runs;
            bool placed = total < 16384 || (record && per_pos_fragment_runs(record, end, total * 8, &start, &runs));
            if (placed)
                position_note_pending_open_type(world, positions, value, record, uint32_t(start / 8),
                                                uint8_t(start % 8), runs.empty() ? nullptr : runs.data());
        }
    }
    store_int_sized(world, value + l.encoding_at + offsetof(VyrBuf, length), 4, int64_t(total), MSG_MISENCODED);
    store_pointer(value + l.encoding_at + offsetof(VyrBuf, value), block);
    // The trace shows the contents in hexadecimal with their length in bits.
    per_trace_octets_line(world, block, total);
}

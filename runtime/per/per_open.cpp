// The PER codec (ALIGNED and UNALIGNED) of open types (kind 51, X.691 11.2): a value that holds
// an encoding is written as it stands, as a length determinant and its octets in fragments of
// up to 64K; a decoded open type keeps its contents octets, gathered from all fragments into
// one block that grows as the parts arrive.
#include <algorithm>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/trace.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/per/per_codec.h"
#include "runtime/per/per_dispatch.h"
#include "runtime/per/per_strings.h"

namespace {

enum : int32_t {
    ROW_NULL_VALUE = 71,
    ROW_EMPTY_OPEN_TYPE = 82,
    ROW_DECODED_WITHOUT_AUTOMATIC = 88,
    ROW_MISGROUPED = 255,
};

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
    throw VyrError{runtime_message_table[row].code};
}

// Where the parts of an open-type value lie: the PDU number (its width), the {length,
// pointer} pair and the decoded-value pointer. A type whose `count` is 0 has the standard
// record; otherwise `count` packs the width and the two offsets.
struct open_layout {
    uint32_t pdu_width = 4;
    uint32_t encoded = offsetof(VyrOpenType, encoded);
    uint32_t decoded = offsetof(VyrOpenType, decoded);
};

open_layout layout_of(const ct_type_entry* type) {
    open_layout l;
    if (type->count != 0) {
        l.pdu_width = type->count & 0xFF;
        l.encoded = (type->count >> 8) & 0xFF;
        l.decoded = (type->count >> 16) & 0xFF;
    }
    return l;
}

} // namespace

void per_enc_open_type(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    open_layout l = layout_of(type);
    int64_t length = get_int_sized(value + l.encoded, 4);
    auto* data = static_cast<const unsigned char*>(load_pointer(value + l.encoded + 8));
    if (length > 0) {
        if (!data) raise_row(world, ROW_NULL_VALUE);
        per_enc_fragmented_octets(world, data, uint64_t(length));
        // The writer leaves the line of the last part to the caller: an open type has no
        // line of the dispatcher's.
        if (world->internalFlags & IF_TRACING) {
            const VyrTraceRecordFields& f = world->inner->traceRecords;
            per_trace_item_line(world, TI_LENGTH, f.traceItemValue, true, f.traceItemFragment, true);
        }
        return;
    }
    bool decoded = load_pointer(value + l.decoded) != nullptr;
    int64_t pdu = l.pdu_width ? get_int_sized(value, l.pdu_width) : 0;
    if (decoded && pdu != 0 && (world->operationFlags & AUTOMATIC_ENCDEC)) {
        raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);   // PENDING: encoding the decoded value of an open type.
        throw VyrError{25};
    }
    raise_row(world, decoded && pdu != 0 ? ROW_DECODED_WITHOUT_AUTOMATIC : ROW_EMPTY_OPEN_TYPE);
}

void per_dec_open_type(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_row(world, ROW_NULL_VALUE);
    open_layout l = layout_of(type);
    std::memset(value, 0, std::min<uint32_t>(type->c_size, std::max<uint32_t>(l.decoded + 8, l.encoded + 16)));
    bool strict = (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0;
    unsigned char* block = nullptr;
    uint64_t total = 0;
    uint32_t previous = 0;
    bool first = true;
    for (;;) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, 1, 0, &kind);
        if (!first && kind == PER_LENGTH_FRAGMENT && previous < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT && strict)
            raise_row(world, ROW_MISGROUPED);
        if (count > 0) {
            if (total + count > INT32_MAX) raise_row(world, MSG_MISENCODED);
            // The block grows by the part just announced; the part is read before the next
            // one is announced, so no allocation runs ahead of the input.
            unsigned char* grown = per_dec_get_block(world, nullptr, nullptr, uint32_t(total + count), true, true);
            if (block && grown) std::memcpy(grown, block, total);
            block = grown;
            per_dec_octets(world, block ? block + total : nullptr, count, 1);
            total += count;
        }
        if (kind != PER_LENGTH_FRAGMENT) break;
        previous = count;
        first = false;
    }
    if (total == 0 && (strict || (world->operationFlags & AUTOMATIC_ENCDEC))) raise_row(world, ROW_EMPTY_OPEN_TYPE);
    store_int_sized(world, value + l.encoded, 4, int64_t(total), MSG_MISENCODED);
    store_pointer(value + l.encoded + 8, block);
    // The trace shows the contents in hexadecimal with their length in bits.
    if (world->internalFlags & IF_TRACING) {
        trace_fmt_hex(world, block, uint32_t(total));
        per_trace_item_line(world, TI_LENGTH, int32_t(std::min<uint64_t>(8 * total, INT32_MAX)), true,
                            TRACE_NO_FRAGMENT, true);
    }
}

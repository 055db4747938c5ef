// The OER decoders of UTCTime and GeneralizedTime held as time records (their text read,
// parsed and range-checked; canonical OER wants the "Z" form) and of OBJECT IDENTIFIER and
// RELATIVE-OID: the contents kept as received, or their arcs in a linked list, an array behind
// a pointer or an array in place. Subidentifiers above 32 bits are refused.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// The longest time text.
constexpr uint32_t TIME_TEXT_MAX = 32;

// Reads the contents of an identifier of `length` octets and gives its arcs in a working block
// of the call (`*handle`): the first subidentifier gives two arcs. Rows: 106 for a
// subidentifier that the contents end inside, 97 for one above 32 bits, 27 for more arcs than
// `bound`, 180 for fewer than two with `list`.
uint32_t* read_arcs(decode_frame* frame, uint32_t length, uint64_t bound, bool list, uint32_t* count, void** handle) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    void* contents_block = oer_get_octets_temp(frame, length, 0);
    const auto* contents = static_cast<const unsigned char*>(mm->mm_block_address(world, contents_block));
    uint32_t n = oid_arc_count(contents, length);
    if (n > bound)
        oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
    if (list && n < 2)
        oer_raise_number(world, OER_MSG_BAD_OID, n);
    *handle = mm->mm_alloc_tracked(world, size_t(n) * sizeof(uint32_t));
    auto* arcs = static_cast<uint32_t*>(mm->mm_block_address(world, *handle));
    const unsigned char* cursor = contents;
    uint32_t left = length;
    uint32_t got = 0;
    while (left > 0) {
        uint32_t subid = 0;
        int32_t row = oid_get_subid(&cursor, &left, &subid);
        if (row == OER_MSG_SUBID_TOO_LONG)
            oer_raise_unsigned(world, row, subid);
        if (row != 0)
            oer_raise(world, row);
        if (got == 0) {
            uint32_t first = subid >= 80 ? 2 : subid / 40;
            arcs[got++] = first;
            arcs[got++] = subid - first * 40;
        } else {
            arcs[got++] = subid;
        }
    }
    mm->mm_free_tracked(world, contents_block, 1);
    *count = got;
    return arcs;
}

// Stores the arcs one after another at `at`, each in `width` octets (row 97 for one that does
// not fit), one every `stride` octets.
void store_arcs(VyrGlobal* world, unsigned char* at, const uint32_t* arcs, uint32_t count, uint32_t width,
                uint32_t stride) {
    for (uint32_t i = 0; i < count; ++i)
        store_uint_sized(world, at + uint64_t(i) * stride, width, arcs[i], OER_MSG_SUBID_TOO_LONG);
}

uint32_t arc_stride(const ct_type_entry* type) {
    return type->count != 0 ? type->count : type->aux_word;
}

// The length of an identifier's contents: at least one octet.
uint32_t oid_length(decode_frame* frame) {
    uint32_t length = oer_get_length(frame);
    if (length == 0)
        oer_raise(frame->world, OER_MSG_MISENCODED);
    return length;
}

void trace_arcs(VyrGlobal* world, const uint32_t* arcs, uint32_t count) {
    oer_trace_length(world, count);
    if (oer_tracing(world))
        trace_fmt_arcs(world, arcs, sizeof(uint32_t), sizeof(uint32_t), count);
}

} // namespace

void oer_dec_utc_gen_time(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    bool canonical = oer_canonical(world);
    uint32_t length = oer_get_length(frame);
    if (length < 2)
        oer_raise(world, OER_MSG_INCONSISTENT_LENGTHS);
    if (length > TIME_TEXT_MAX)
        oer_raise(world, OER_MSG_MISENCODED);
    char text[TIME_TEXT_MAX + 1];
    oer_get_bytes(frame, reinterpret_cast<unsigned char*>(text), length);
    if (std::memchr(text, 0, length))
        oer_raise(world, OER_MSG_MISENCODED);
    text[length] = '\0';
    oer_trace_length(world, length);
    oer_trace_text(world, text);
    unsigned char* at = oer_fixed_storage(frame);
    VyrTimeRecord record;
    if (oer_parse_time_text(text, &record, frame->type->kind == K_GENERALIZED_TIME) != 0)
        oer_raise(world, OER_MSG_MISENCODED);
    if (!(world->operationFlags & CONSTRAIN)) {
        int64_t value = 0;
        if (int32_t row = oer_time_fields_range(record, &value))
            oer_raise_number(world, row, value);
    }
    if (canonical && !record.utc)
        oer_raise(world, OER_MSG_TIME_NOT_UTC);
    std::memcpy(at, &record, sizeof record < frame->type->c_size ? sizeof record : frame->type->c_size);
}

void oer_dec_encoded_oid(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t length = oid_length(frame);
    const unsigned char* contents;
    if (type->type_flags & TF_UPPER_BOUND) {
        // The contents in place, at most the upper bound of them.
        if (length > type->upper_bound)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, length);
        unsigned char* record = oer_read_sized(frame, type->optional_count, length, 0, length);
        store_uint_sized(world, record, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
        contents = record + type->optional_count;
    } else {
        bool top_level = !frame->block;
        unsigned char* record = oer_fixed_storage(frame);
        store_uint_sized(world, record, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
        void* block = oer_get_octets_block(frame, length, 0, 0, top_level);
        contents = static_cast<const unsigned char*>(world->memoryManager->mm_block_address(world, block));
        store_pointer(record + type->optional_count, contents);
    }
    // The last subidentifier ends with its last octet (top bit clear).
    if (contents[length - 1] & 0x80)
        oer_raise(world, OER_MSG_MISENCODED);
    oer_trace_length(world, length);
    if (oer_tracing(world)) {
        if (type->kind == K_RELATIVE_OID_ENCODED)
            ber_trace_fmt_reloid(world, contents, length);
        else
            ber_trace_fmt_objid(world, contents, length);
    }
}

void oer_dec_oid_list(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    uint64_t bound = (type->type_flags & TF_UPPER_BOUND) ? type->upper_bound : 0x7FFFFFFF;
    uint32_t length = oid_length(frame);
    uint32_t count = 0;
    void* arcs_block = nullptr;
    uint32_t* arcs = read_arcs(frame, length, bound, true, &count, &arcs_block);
    unsigned char* head = oer_fixed_storage(frame);
    store_pointer(head, nullptr);
    unsigned char* link = head;
    for (uint32_t i = 0; i < count; ++i) {
        void* node = oer_dec_alloc(frame, uint64_t(type->optional_count) + std::max<uint32_t>(type->count, type->aux_word),
                                   false);
        auto* address = static_cast<unsigned char*>(mm->mm_block_address(world, node));
        store_pointer(link, address);
        store_uint_sized(world, address + type->optional_count, type->aux_word, arcs[i], OER_MSG_SUBID_TOO_LONG);
        link = address;
    }
    trace_arcs(world, arcs, count);
    mm->mm_free_tracked(world, arcs_block, 1);
}

void oer_dec_oid_array(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    uint64_t bound = (type->type_flags & TF_UPPER_BOUND) ? type->upper_bound : 0x7FFFFFFF;
    uint32_t length = oid_length(frame);
    uint32_t count = 0;
    void* arcs_block = nullptr;
    uint32_t* arcs = read_arcs(frame, length, bound, false, &count, &arcs_block);
    unsigned char* record = oer_fixed_storage(frame);
    store_uint_sized(world, record, 2, count, OER_MSG_SIZE_TOO_LONG);
    uint32_t stride = arc_stride(type);
    void* block = oer_dec_alloc(frame, uint64_t(stride) * count, false);
    auto* array = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    store_pointer(record + type->optional_count, array);
    store_arcs(world, array, arcs, count, type->aux_word, stride);
    trace_arcs(world, arcs, count);
    mm->mm_free_tracked(world, arcs_block, 1);
}

void oer_dec_oid_inline(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t stride = arc_stride(type);
    // The arcs the value's room holds bound them when the type gives no bound.
    uint64_t room = type->c_size > type->optional_count && stride ? (type->c_size - type->optional_count) / stride : 0;
    uint64_t bound = (type->type_flags & TF_UPPER_BOUND) ? type->upper_bound : frame->block ? room : 0x7FFFFFFF;
    uint32_t length = oid_length(frame);
    uint32_t count = 0;
    void* arcs_block = nullptr;
    uint32_t* arcs = read_arcs(frame, length, bound, false, &count, &arcs_block);
    unsigned char* record = oer_sized_storage(frame, uint64_t(type->optional_count) + uint64_t(stride) * count, count);
    store_uint_sized(world, record, 2, count, OER_MSG_SIZE_TOO_LONG);
    store_arcs(world, record + type->optional_count, arcs, count, type->aux_word, stride);
    trace_arcs(world, arcs, count);
    world->memoryManager->mm_free_tracked(world, arcs_block, 1);
}

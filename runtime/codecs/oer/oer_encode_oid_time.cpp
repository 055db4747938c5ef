// The OER encoders of OBJECT IDENTIFIER and RELATIVE-OID (X.696 clauses 19 and 20: a length
// determinant and the X.690 contents) in their storage forms, and of UTCTime and
// GeneralizedTime held as time records (X.696 clauses 25 and 26: the text of the time, with the
// canonical form of X.690 under canonical OER).
#include <cstring>

#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// The arcs of an OBJECT IDENTIFIER gathered for writing. Arcs above 32 bits, and a first
// subidentifier above them, are refused (row 97) rather than cut.
struct arc_store {
    VyrGlobal* world;
    void* handle = nullptr;         // a block of the call while more arcs than `inline_arcs` come
    uint32_t* arcs = inline_arcs;
    uint32_t count = 0;
    uint32_t capacity = 20;
    uint64_t first_state = 0;
    uint32_t inline_arcs[20];

    explicit arc_store(VyrGlobal* w) : world(w) {}
    // Checks one more arc and keeps it, growing the store in blocks of the call.
    void add(uint64_t arc) {
        if (count < 3 && oid_first_arcs_check(count, arc, &first_state) != 0)
            oer_raise_number(world, OER_MSG_BAD_OID, count);
        if (arc > 0xFFFFFFFFu)
            oer_raise_unsigned(world, OER_MSG_SUBID_TOO_LONG, arc);
        if (count == capacity) {
            const VyrMemoryManager* mm = world->memoryManager;
            uint32_t grown = capacity * 2;
            void* bigger = mm->mm_alloc_tracked(world, grown * sizeof(uint32_t));
            auto* to = static_cast<uint32_t*>(mm->mm_block_address(world, bigger));
            std::memcpy(to, arcs, count * sizeof(uint32_t));
            release();
            handle = bigger;
            arcs = to;
            capacity = grown;
        }
        arcs[count++] = uint32_t(arc);
    }
    void release() {
        if (handle)
            world->memoryManager->mm_free_tracked(world, handle, 1);
        handle = nullptr;
    }
};

// Writes the contents of the arcs (the first two as one subidentifier) behind their length
// determinant, after the checks of the arc count: fewer than two arcs (row 180), more than an
// upper bound (row 79). The store is released.
void put_arcs(encode_frame* frame, arc_store& store) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    uint32_t n = store.count;
    if (n < 2)
        oer_raise_number(world, OER_MSG_BAD_OID, n);
    if ((type->type_flags & TF_UPPER_BOUND) && n > type->upper_bound)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    uint64_t first = uint64_t(store.arcs[0]) * 40 + store.arcs[1];
    if (first > 0xFFFFFFFFu)
        oer_raise_unsigned(world, OER_MSG_SUBID_TOO_LONG, first);
    unsigned char octets[OID_SUBID_MAX];
    uint64_t length = oid_subid_form(uint32_t(first), octets);
    for (uint32_t i = 2; i < n; ++i)
        length += oid_subid_form(store.arcs[i], octets);
    if (length > 0xFFFFFFFFu)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    oer_put_length(frame, uint32_t(length));
    oer_put_octets(frame, octets, oid_subid_form(uint32_t(first), octets));
    for (uint32_t i = 2; i < n; ++i)
        oer_put_octets(frame, octets, oid_subid_form(store.arcs[i], octets));
    oer_trace_length(world, n);
    if (oer_tracing(world))
        trace_fmt_arcs(world, store.arcs, sizeof(uint32_t), sizeof(uint32_t), n);
    store.release();
}

// The distance between two arcs of an arc array: the element size, else the arc width.
uint32_t arc_stride(const ct_type_entry* type) {
    return type->count != 0 ? type->count : type->aux_word;
}

} // namespace

void oer_enc_encoded_oid(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    uint64_t n = get_uint_sized(at, type->aux_word);
    if ((type->type_flags & TF_UPPER_BOUND) && !oer_size_extensible(world, type) && n > type->upper_bound)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (n > 0xFFFFFFFFu)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    bool by_pointer = int32_t(type->upper_bound) == -1;
    const unsigned char* contents = by_pointer ? oer_pointed_data(frame, type->optional_count, n) : at + type->optional_count;
    oer_put_length(frame, uint32_t(n));
    oer_put_octets(frame, contents, n);
    if (oer_tracing(world)) {
        if (type->kind == K_RELATIVE_OID_ENCODED)
            ber_trace_fmt_reloid(world, contents, uint32_t(n));
        else
            ber_trace_fmt_objid(world, contents, uint32_t(n));
    }
}

void oer_enc_oid_array(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    uint32_t n = uint32_t(get_uint_sized(at, 2));
    if (n < 2)
        oer_raise_number(world, OER_MSG_BAD_OID, n);
    uint32_t stride = arc_stride(type);
    if (stride == 0)
        oer_raise(world, OER_MSG_TABLE_CORRUPT);
    const unsigned char* arcs = type->kind == K_OID_ARCS_POINTER ? oer_pointed_data(frame, type->optional_count, uint64_t(stride) * n)
                                                        : at + type->optional_count;
    if (type->kind == K_OID_ARCS && uint64_t(type->optional_count) + uint64_t(stride) * n > type->c_size)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    arc_store store(world);
    for (uint32_t i = 0; i < n; ++i)
        store.add(get_uint_sized(arcs + uint64_t(i) * stride, type->aux_word));
    put_arcs(frame, store);
}

void oer_enc_oid_list(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    arc_store store(world);
    for (const unsigned char* node = static_cast<const unsigned char*>(load_pointer(frame_value(frame))); node;
         node = static_cast<const unsigned char*>(load_pointer(node)))
        store.add(get_uint_sized(node + type->optional_count, type->aux_word));
    put_arcs(frame, store);
}

void oer_enc_utc_gen_time(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    bool generalized = frame->type->kind == K_GENERALIZED_TIME;
    VyrTimeRecord record;
    std::memcpy(&record, frame_value(frame), sizeof record);
    if (!(world->encodingFlags & CONSTRAIN)) {
        int64_t value = 0;
        if (int32_t row = oer_time_record_check(record, generalized, &value))
            oer_raise_number(world, row, value);
    }
    char text[OER_TIME_TEXT_MAX];
    uint32_t length = 0;
    if (int32_t row = oer_time_text(record, generalized, oer_canonical(world), text, &length)) {
        if (row == OER_MSG_TIME_NOT_UTC)
            oer_raise(world, row);
        oer_raise_number(world, row, 0);
    }
    oer_put_length(frame, length);
    oer_put_octets(frame, reinterpret_cast<const unsigned char*>(text), length);
    oer_trace_length(world, length);
    oer_trace_text(world, text);
}

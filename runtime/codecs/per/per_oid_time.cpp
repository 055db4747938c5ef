// The PER codec (ALIGNED and UNALIGNED) of OBJECT IDENTIFIER values held as arcs (type kinds
// 26 arcs in a record, 27 a linked list of arcs, 28 a count and a pointer to the arcs) and of
// UTCTime and GeneralizedTime values held as time records (kinds 29, 30).
//
// An OBJECT IDENTIFIER travels as X.691 24 says: an unconstrained length determinant with the
// number of contents octets, then the contents octets of X.690 8.19 (40 x X + Y, then one
// base-128 subidentifier per further arc), each octet aligned in the ALIGNED variant. The
// time types travel as their X.680 text, a VisibleString (X.691 31): an unconstrained length
// and 7-bit characters in the UNALIGNED variant, 8-bit octet-aligned ones in the ALIGNED one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_SIZE = 27,
    ROW_BAD_OID = 70,
    ROW_NULL_VALUE = 71,
    ROW_TIME_DIGITS = 72,
    ROW_ARC_TOO_LONG = 97,
    ROW_COUNT_TOO_LONG = 99,
    ROW_TOO_MANY_ARCS = 129,
};

// The largest contents of a decoded OBJECT IDENTIFIER and the most arcs of kinds 26 and 28.
constexpr uint32_t OID_MAX_OCTETS = 225;
constexpr uint32_t OID_MAX_ARCS = 40;
// The arcs shown in a trace line.
constexpr uint32_t TRACED_ARCS = 20;

// The distance between two arcs (the arc part of a node for kind 27); never below an arc's width.
uint32_t arc_stride(const ct_type_entry* type) {
    return std::max<uint32_t>({type->count, type->aux_word, 1});
}

bool tracing(const VyrGlobal* world) { return per_tracing(world); }

// Tells the trace the bit length of the field and that a length determinant came first; the
// dispatcher finishes the line.
void trace_length_field(VyrGlobal* world, uint64_t bits) {
    per_trace_string_field(world, bits, true, TRACE_NO_FRAGMENT, false);
}

[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, int64_t number) {
    per_raise_number(world, row, number);
}

// Writes the unconstrained length and the subidentifiers of `count` arcs given by `arc_at`.
template <typename ArcAt>
void put_oid_contents(VyrGlobal* world, uint64_t count, ArcAt arc_at) {
    uint64_t first = 0;
    uint64_t octets = 0;
    for (uint64_t i = 0; i < count; ++i)
        octets += per_oid_arc_octets(uint32_t(std::min<uint64_t>(i, 3)), arc_at(i), &first);
    if (octets > 0x7FFFFFFF) raise_number(world, ROW_SIZE, int64_t(octets));
    per_enc_length(world, int32_t(octets), 1, 0);
    first = 0;
    for (uint64_t i = 0; i < count; ++i)
        per_enc_oid_arc(world, uint32_t(std::min<uint64_t>(i, 3)), arc_at(i), &first);
    if (tracing(world)) trace_length_field(world, 8 * octets);
}

// Reads an OBJECT IDENTIFIER's length and subidentifiers and hands each arc to `sink` with
// its position. `limit` is the largest number of arcs the value holds; `forty` applies the
// 40-arc limit of kinds 26 and 28. Returns the number of arcs.
template <typename Sink>
uint32_t read_oid_contents(VyrGlobal* world, uint64_t limit, bool forty, Sink sink) {
    uint32_t n = 0;
    uint16_t kind = 0;
    per_dec_length(world, &n, 1, 0, &kind);
    if (n == 0) {
        if (!(world->internalFlags & IF_RELAXED)) raise_error(world, MSG_MISENCODED, nullptr);
        return 0;
    }
    if (n > OID_MAX_OCTETS) raise_error(world, ROW_TOO_MANY_ARCS, nullptr);
    uint32_t used = 0;
    uint32_t index = 0;
    uint32_t pending = 0;
    while (index == 1 || used < n) {
        if (index >= limit) raise_number(world, ROW_SIZE, int64_t(index) + 1);
        if (forty && index >= OID_MAX_ARCS) raise_number(world, ROW_TOO_MANY_ARCS, OID_MAX_ARCS);
        uint32_t arc = 0;
        used += per_dec_subidentifier(world, std::min<uint32_t>(index, 2), n - used, &arc, &pending);
        sink(index, arc);
        ++index;
    }
    if (tracing(world)) trace_length_field(world, 8ull * n);
    return index;
}

} // namespace

// --- OBJECT IDENTIFIER ---------------------------------------------------------------------

uint32_t per_oid_arc_octets(uint32_t position, uint32_t arc, uint64_t* first) {
    if (position == 0) {
        *first = arc;
        return 0;
    }
    uint64_t number = position == 1 ? 40 * *first + arc : arc;
    // A sum beyond 32 bits takes five groups; the arc check refuses it before it is written.
    return number > 0xFFFFFFFFu ? 5 : base128_size(uint32_t(number));
}

uint32_t per_put_subidentifier(VyrGlobal* world, uint64_t number) {
    unsigned char groups[10];
    uint32_t n = 0;
    do {
        groups[n++] = uint8_t(number & 0x7F);
        number >>= 7;
    } while (number != 0 && n < sizeof groups);
    for (uint32_t i = n; i-- > 0;) {
        unsigned char octet = uint8_t(groups[i] | (i > 0 ? 0x80 : 0));
        per_put_bits(world, &octet, 8, 1);
    }
    return n;
}

void per_enc_oid_arc(VyrGlobal* world, uint32_t position, uint32_t arc, uint64_t* first) {
    switch (position) {
    case 0:
        if (arc > 2) raise_number(world, ROW_BAD_OID, 0);
        *first = arc;
        return;
    case 1: {
        if (*first < 2 && arc >= 40) raise_number(world, ROW_BAD_OID, 1);
        uint64_t sum = 40 * *first + arc;
        if (sum > 0xFFFFFFFFull) raise_number(world, ROW_BAD_OID, 3);
        per_put_subidentifier(world, sum);
        *first = sum;
        return;
    }
    case 2:
        // The identifier 0.0 (ITU-T recommendations) continues with a letter a-z: 1 to 26.
        if (*first == 0 && (arc == 0 || arc > 26)) raise_number(world, ROW_BAD_OID, 2);
        per_put_subidentifier(world, arc);
        return;
    default:
        per_put_subidentifier(world, arc);
        return;
    }
}

void per_enc_oid_arcs(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* record = per_value_address(world);
    if (record == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    uint64_t count = get_uint_sized(record, 2);
    if ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound) raise_number(world, ROW_SIZE, int64_t(count));
    if (count < 2) raise_number(world, ROW_BAD_OID, int64_t(count));
    uint32_t stride = arc_stride(type);
    const unsigned char* arcs = record + type->optional_count;
    if (type->kind == K_OID_ARCS_POINTER) {
        arcs = static_cast<const unsigned char*>(load_pointer(record + type->optional_count));
        if (arcs == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    }
    auto arc_at = [&](uint64_t i) { return uint32_t(get_uint_sized(arcs + i * stride, type->aux_word)); };
    put_oid_contents(world, count, arc_at);
    if (tracing(world))
        trace_fmt_arcs(world, arcs, type->aux_word, stride, uint32_t(std::min<uint64_t>(count, TRACED_ARCS)));
}

void per_enc_oid_list(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* head = per_value_address(world);
    if (head == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    std::vector<uint32_t> arcs;
    for (auto* node = static_cast<const unsigned char*>(load_pointer(head)); node != nullptr;
         node = static_cast<const unsigned char*>(load_pointer(node)))
        arcs.push_back(uint32_t(get_uint_sized(node + type->optional_count, type->aux_word)));
    if (arcs.size() < 2) raise_number(world, ROW_BAD_OID, int64_t(arcs.size()));
    put_oid_contents(world, arcs.size(), [&](uint64_t i) { return arcs[i]; });
    if (tracing(world))
        trace_fmt_arcs(world, arcs.data(), 4, 4, uint32_t(std::min<size_t>(arcs.size(), TRACED_ARCS)));
}

void per_dec_oid_arcs(VyrGlobal* world, const ct_type_entry* type) {
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    uint64_t limit = bounded ? type->upper_bound : UINT64_MAX;
    uint32_t stride = arc_stride(type);
    // Kind 26 in place keeps its arcs in the record, never more than the record has room for.
    bool in_place = type->kind == K_OID_ARCS && bounded && !(type->type_flags & TF_POINTER);
    if (in_place) {
        uint64_t room = type->c_size > type->optional_count ? (type->c_size - type->optional_count) / stride : 0;
        limit = std::min(limit, room);
    }
    std::vector<uint32_t> arcs;
    read_oid_contents(world, limit, true, [&](uint32_t, uint32_t arc) { arcs.push_back(arc); });
    uint64_t count = arcs.size();

    unsigned char* record = nullptr;
    unsigned char* place = nullptr;
    if (type->kind == K_OID_ARCS_POINTER) {
        record = per_value_address(world);
        void* block = nullptr;
        if (count > 0) place = per_dec_get_block(world, nullptr, &block, uint32_t(count * stride), true, true);
        store_pointer(record + type->optional_count, block);
    } else if (in_place) {
        record = per_value_address(world);
        place = record + type->optional_count;
    } else {
        // A record of its own: room for the bound (bounded) or exactly for the arcs.
        uint64_t arcs_room = bounded ? type->upper_bound : count;
        record = per_dec_get_block(world, nullptr, nullptr, uint32_t(type->optional_count + arcs_room * stride), true,
                                   false);
        place = record + type->optional_count;
    }
    for (uint64_t i = 0; i < count; ++i)
        store_uint_sized(world, place + i * stride, type->aux_word, arcs[i], ROW_ARC_TOO_LONG);
    store_uint_sized(world, record, 2, count, ROW_COUNT_TOO_LONG);
    if (tracing(world))
        trace_fmt_arcs(world, arcs.data(), 4, 4, uint32_t(std::min<uint64_t>(count, TRACED_ARCS)));
}

void per_dec_oid_list(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* link = per_value_address(world);
    store_pointer(link, nullptr);
    uint32_t node_size = uint32_t(type->optional_count) + arc_stride(type);
    uint32_t traced[TRACED_ARCS];
    uint32_t count = read_oid_contents(world, UINT64_MAX, false, [&](uint32_t index, uint32_t arc) {
        void* block = nullptr;
        unsigned char* node = per_dec_get_block(world, nullptr, &block, node_size, true, true);
        store_pointer(link, block);
        store_pointer(node, nullptr);
        store_uint_sized(world, node + type->optional_count, type->aux_word, arc, ROW_ARC_TOO_LONG);
        link = node;
        if (index < TRACED_ARCS) traced[index] = arc;
    });
    if (tracing(world)) trace_fmt_arcs(world, traced, 4, 4, std::min<uint32_t>(count, TRACED_ARCS));
}

// --- UTCTime and GeneralizedTime ---------------------------------------------------------

bool per_parse_time_text(const char* text, VyrTimeRecord* record, const ct_type_entry* type) {
    *record = VyrTimeRecord{};
    int32_t position = 0;
    int32_t result = time_text_fields(text, record, type, &position, false, false);
    return result != 0 || size_t(position) != std::strlen(text);
}

namespace {

// The time characters travel as octets (ALIGNED variant, or the 11..22 switch) or as 7-bit
// fields (UNALIGNED variant).
bool time_chars_are_octets(const VyrGlobal* world) {
    return per_is_aligned(world) || (per_compat_flags(world) & PER_COMPAT_TIME_AS_OCTETS_11_22);
}

} // namespace

void per_enc_time(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* value = per_value_address(world);
    if (value == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    VyrTimeRecord record{};
    std::memcpy(&record, value, std::min<size_t>(sizeof record, type->c_size));
    bool utc = type->kind == K_UTC_TIME;
    if (!(world->operationFlags & CONSTRAIN)) time_record_check(world, record, utc);
    uint32_t compat = per_compat_flags(world);
    char text[TIME_TEXT_SIZE];
    bool drop_zero_seconds = (compat & (utc ? PER_COMPAT_UTC_NO_ZERO_SECONDS : PER_COMPAT_GEN_NO_ZERO_SECONDS)) != 0;
    uint32_t n = time_record_to_text(world, record, utc, drop_zero_seconds ? TIME_TEXT_NO_ZERO_SECONDS : TIME_TEXT_ALL,
                                     text);
    if (tracing(world)) {
        trace_length_field(world, 8ull * n);
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text), n);
    }
    if (compat & PER_COMPAT_TIME_AS_OCTETS_11_22) {
        // A text outside the constrained length range could not be told apart on decoding.
        if (n < 11 || n > 22) raise_error(world, ROW_TIME_DIGITS, nullptr);
        per_enc_length(world, int32_t(n), 11, 22);
    } else {
        per_enc_length(world, int32_t(n), 0, int64_t(PER_NO_UPPER_BOUND));
    }
    if (time_chars_are_octets(world)) {
        per_put_bits(world, reinterpret_cast<const unsigned char*>(text), 8ull * n, 1);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char field = uint8_t(text[i] << 1);
        per_put_bits(world, &field, 7, 0);
    }
}

void per_dec_time(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t n = 0;
    uint16_t kind = 0;
    if (per_compat_flags(world) & PER_COMPAT_TIME_AS_OCTETS_11_22)
        per_dec_length(world, &n, 11, 22, &kind);
    else
        per_dec_length(world, &n, 0, 0xFFFFFFFFu, &kind);
    if (n >= PER_TIME_TEXT_LIMIT || kind != PER_LENGTH_COMPLETE) raise_error(world, MSG_MISENCODED, nullptr);
    char text[PER_TIME_TEXT_LIMIT];
    if (time_chars_are_octets(world)) {
        per_dec_octets(world, reinterpret_cast<unsigned char*>(text), n, 1);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            text[i] = char(per_dec_bits(world, 7));
    }
    text[n] = 0;
    if (tracing(world)) {
        trace_length_field(world, 8ull * n);
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text), n);
    }
    VyrTimeRecord record{};
    // A NUL among the characters ends the text early, so the scanner sees fewer than n.
    if (std::strlen(text) != n || per_parse_time_text(text, &record, type))
        raise_error(world, MSG_MISENCODED, nullptr);
    unsigned char* value = per_value_address(world);
    std::memcpy(value, &record, std::min<size_t>(sizeof record, type->c_size));
    if (!(world->operationFlags & CONSTRAIN)) time_record_check(world, record, type->kind == K_UTC_TIME);
}

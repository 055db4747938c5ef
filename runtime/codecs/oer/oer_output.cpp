// The OER family's octet writers over the output window, its error exits and its trace
// helpers: one octet, a run of octets, the low octets of a number, length determinants and
// tags, written into the memory manager's blocks (or only counted when the call measures).
#include <cstring>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/common/size_marker.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/real_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/constraint_readers.h"

void oer_raise(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
    throw VyrError{runtime_message_table[row].code};
}

void oer_raise_number(VyrGlobal* world, int32_t row, int64_t value) {
    raise_error(world, row, &value);
    throw VyrError{runtime_message_table[row].code};
}

void oer_raise_unsigned(VyrGlobal* world, int32_t row, uint64_t value) {
    raise_error(world, row, &value);
    throw VyrError{runtime_message_table[row].code};
}

uint32_t oer_put_byte(encode_frame* frame, uint8_t octet) {
    byte_output(frame->value.world).put(octet);
    return 1;
}

uint32_t oer_put_octets(encode_frame* frame, const unsigned char* octets, uint64_t count) {
    if (count == 0)
        return 0;
    byte_output(frame->value.world).put(octets, count);
    return uint32_t(count);
}

uint32_t oer_put_uint_octets(encode_frame* frame, uint32_t count, uint64_t value) {
    unsigned char octets[8];
    put_octets_be(octets, count, value);
    return oer_put_octets(frame, octets, count);
}

uint32_t oer_put_length(encode_frame* frame, uint32_t length) {
    unsigned char octets[LENGTH_DETERMINANT_MAX];
    uint32_t n = length_determinant_form(length, octets);
    oer_put_octets(frame, octets, n);
    oer_trace_length(frame->value.world, length);
    return n;
}

uint32_t oer_put_tag(encode_frame* frame, uint16_t tag_word) {
    unsigned char octets[OER_TAG_MAX];
    uint32_t n = oer_tag_form(tag_word, octets);
    return oer_put_octets(frame, octets, n);
}

const unsigned char* oer_pointed_data(encode_frame* frame, uint32_t offset, uint64_t size) {
    const unsigned char* pointed =
        codec_memory_data(frame->value.world, frame->type, load_pointer(frame_value(frame) + offset));
    if (!pointed) {
        if (size > 0)
            oer_raise(frame->value.world, OER_MSG_NULL_POINTER);
        return nullptr;
    }
    if (frame->flags & ENCODE_FRAME_DIRECT)
        return pointed;
    VyrGlobal* world = frame->value.world;
    const void* mapped = world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(frame->value.address),
                                                              const_cast<unsigned char*>(pointed), size_t(size));
    return mapped ? static_cast<const unsigned char*>(mapped) : pointed;
}

bool oer_size_extensible(VyrGlobal* world, const ct_type_entry* type) {
    return codec_size_extensible(world, type);
}

bool oer_bound_enforced(VyrGlobal* world, const ct_type_entry* type) {
    const uint16_t needed = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
    return (type->type_flags & needed) == needed && !(world->operationFlags & CONSTRAIN) &&
           !oer_size_extensible(world, type);
}

bool oer_tracing_fully(const VyrGlobal* world) {
    return real_tracing(world);
}

void oer_trace_length_now(VyrGlobal* world, int64_t length) {
    if (!oer_tracing(world))
        return;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemKind = TI_LENGTH;
    f.traceItemValue = int32_t(length > INT32_MAX ? INT32_MAX : length);
}

void oer_trace_text(VyrGlobal* world, const char* text) {
    if (oer_tracing(world))
        real_trace_text(world, text, false);
}

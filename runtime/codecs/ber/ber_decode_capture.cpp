// The element capture and skip routines that the structured BER decoders share (an unknown
// extension, an unknown CHOICE alternative and an open type are kept as the complete encoding
// exactly as received), and their readings of the control table (see ber_decode_structured.h).
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"

namespace {

// Octets copied from the input per step while capturing, so that a length that the input
// cannot back is refused by the input reader before the capture grows to it.
constexpr int32_t CAPTURE_STEP = 4096;

// Appends the kept header octets of the latest header read.
void append_kept(VyrGlobal* world, std::vector<unsigned char>& out, uint32_t kept) {
    const VyrBerDecoderFields& f = world->codecs.berDecoder;
    uint32_t n = std::min(kept, f.headerCount);
    if (n > 0 && f.headerOctets)
        out.insert(out.end(), f.headerOctets, f.headerOctets + n);
}

} // namespace

void ber_dec_append_contents(VyrGlobal* world, std::vector<unsigned char>& out, int32_t n) {
    while (n > 0) {
        int32_t step = std::min(n, CAPTURE_STEP);
        size_t at = out.size();
        out.resize(at + size_t(step));
        ber_dec_copy_octets(world, out.data() + at, step);
        n -= step;
    }
}

int32_t ber_dec_capture_tlv(VyrGlobal* world, std::vector<unsigned char>& out, const ber_element_header* first) {
    int32_t read = 0;
    int32_t owed = 0;
    bool given = first != nullptr;
    bool outermost = true;
    do {
        ber_element_header h;
        uint32_t kept = 0;
        if (given) {
            h = *first;
            kept = h.kept;
            owed = h.eoc;
            given = false;
        } else {
            VyrBerDecoderFields& f = world->codecs.berDecoder;
            world->internalFlags |= IF_BER_RECORD_HEADER;
            f.headerCount = 0;
            int32_t n = ber_dec_tag_length(world, &h.tag, &h.length, &owed, &h.constructed, TL_KEEP_EOC | TL_NO_TRACE);
            world->internalFlags &= ~IF_BER_RECORD_HEADER;
            kept = f.headerCount;
            read += n;
        }
        if (outermost) {
            // The outermost element's size is known now: room for its header and contents in
            // one allocation in the usual case, never more than a capture step ahead of the
            // input that backs it.
            out.reserve(out.size() + kept + size_t(std::min(std::max(h.length, 0), CAPTURE_STEP)));
            outermost = false;
        }
        append_kept(world, out, kept);
        if (h.length > 0) {
            ber_dec_append_contents(world, out, h.length);
            read += h.length;
        }
        int32_t pairs = ber_dec_eocs(world, &owed);
        out.insert(out.end(), size_t(pairs), 0);
        read += pairs;
    } while (owed > 0);
    return read;
}

unsigned char* ber_dec_capture_block(decode_context* context, const ber_element_header* first, int32_t* size,
                                     int32_t* read) {
    VyrGlobal* world = context->world;
    ber_element_header own;
    int32_t header_read = 0;
    if (first == nullptr) {
        // The element's header, read as ber_dec_capture_tlv reads it.
        VyrBerDecoderFields& f = world->codecs.berDecoder;
        world->internalFlags |= IF_BER_RECORD_HEADER;
        f.headerCount = 0;
        own.eoc = 0;
        header_read = ber_dec_tag_length(world, &own.tag, &own.length, &own.eoc, &own.constructed,
                                         TL_KEEP_EOC | TL_NO_TRACE);
        world->internalFlags &= ~IF_BER_RECORD_HEADER;
        own.kept = f.headerCount;
        own.octets = header_read;
        first = &own;
    }
    const VyrBerDecoderFields& f = world->codecs.berDecoder;
    uint32_t kept = std::min(first->kept, f.headerCount);
    if (first->eoc == 0 && first->length >= 0 && f.headerOctets && ber_dec_window_holds(world, first->length)) {
        // A definite length that the input holds: header and contents go straight into a
        // block of their size.
        uint32_t n = kept + uint32_t(first->length);
        auto* block = static_cast<unsigned char*>(ber_dec_alloc(world, n, 0));
        std::memcpy(block, f.headerOctets, kept);
        VyrCodecWindow& window = world->codecs.input;
        std::memcpy(block + kept, window.block + window.pos, uint32_t(first->length));
        window.pos += uint32_t(first->length);
        if (world->codecs.berDecoder.pduRemaining != -1)
            world->codecs.berDecoder.pduRemaining -= first->length;
        *read = header_read + first->length;
        context->unit_count += int32_t(n);
        *size = int32_t(n);
        return n > 0 ? block : nullptr;
    }
    std::vector<unsigned char> octets;
    *read = header_read + ber_dec_capture_tlv(world, octets, first);
    context->unit_count += int32_t(octets.size());
    *size = int32_t(octets.size());
    if (octets.empty())
        return nullptr;
    auto* block = static_cast<unsigned char*>(ber_dec_alloc(world, uint32_t(octets.size()), 0));
    std::memcpy(block, octets.data(), octets.size());
    return block;
}

int32_t ber_dec_skip_element(VyrGlobal* world, int32_t owed) {
    int32_t skipped = 0;
    do {
        uint16_t tag = 0;
        int32_t length = -1;
        uint8_t constructed = 0;
        skipped += ber_dec_tag_length(world, &tag, &length, &owed, &constructed, TL_KEEP_EOC | TL_NO_TRACE);
        if (length > 0)
            skipped += ber_dec_skip_octets(world, length);
        skipped += ber_dec_eocs(world, &owed);
    } while (owed > 0);
    return skipped;
}

// --- Position records -------------------------------------------------------------------------

void ber_element_record::open(VyrPositionContext* context) {
    parent_ = context->lastRecordHolder && *context->lastRecordHolder ? *context->lastRecordHolder : context->root;
    record_ = ber_dec_position_node(world_);
}

void ber_element_record::close_record(uint32_t number, const ct_type_entry* type, uint32_t marks) {
    record_->number = number;
    if (type)
        record_->type = type;
    record_->flags |= marks;
    ber_dec_close_position(world_, record_);
}

void ber_element_record::take_enclosing_header() {
    if (!record_ || !parent_)
        return;
    record_->start = parent_->start;
    for (int i = 0; i < 3; ++i)
        record_->sizes[i] = parent_->sizes[i];
}

void ber_element_record::leave() {
    VyrPositionContext* context = world_->inner->positionContext;
    if (context && context->lastRecordHolder)
        *context->lastRecordHolder = parent_;
}

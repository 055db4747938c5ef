// The BER decoder's readers of identifier and length octets (X.690 8.1.2, 8.1.3), explicit
// tags (8.14) and end-of-contents octets (8.1.5), the skipping of unwanted encodings, and the
// record of header octets into the decode-with-positions tree.
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/common/byte_window.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/trace.h"

namespace {

VyrBerDecoderFields& fields(VyrGlobal* world) { return world->codecs.berDecoder; }

// Reads one header octet; while header recording is on (and a running call has its array)
// it is also appended to the recorded header array (row 123 once that array is full).
uint8_t header_octet(VyrGlobal* world) {
    VyrBerDecoderFields& f = fields(world);
    byte_input in(world);
    uint8_t octet;
    if (in.holds(1) && (f.pduRemaining > 0 || f.pduRemaining == -1)) {
        // The usual case, without the calls: the window holds the octet and the PDU's
        // definite length (if any) allows it. Otherwise the reader refills or reports.
        if (f.pduRemaining > 0)
            --f.pduRemaining;
        octet = in.take();
    } else {
        octet = uint8_t(ber_dec_get_byte(world));
    }
    if ((world->internalFlags & IF_BER_RECORD_HEADER) && f.headerOctets) {
        if (f.headerCount >= BER_HEADER_RECORD_SIZE) {
            int64_t count = BER_HEADER_RECORD_SIZE;
            raise_error(world, MSG_HEADER_TOO_LONG, &count);
        } else {
            f.headerOctets[f.headerCount++] = octet;
        }
    }
    return octet;
}

bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }

// The kinds whose value is primitive by nature, for which an indefinite length under an
// explicit tag is refused unless decoding is relaxed.
bool simple_kind(uint32_t kind) {
    return kind == K_INTEGER || kind == K_NULL || kind == K_ENUMERATED || kind == K_BOOLEAN ||
           kind == K_INTEGER_UNSIGNED || kind == K_ENUMERATED_UNSIGNED;
}

// The position record that headers are written into while positions are recorded, or null.
VyrPositionRecord* current_position(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !inner->positionContext || !inner->positionContext->root)
        return nullptr;
    VyrPositionContext* context = inner->positionContext;
    if (context->lastRecordHolder && *context->lastRecordHolder)
        return *context->lastRecordHolder;
    return context->root;
}

// Appends `child` as the last child of `parent` (in constant time for the parent last
// appended to).
void append_child(VyrGlobal* world, VyrPositionRecord* parent, VyrPositionRecord* child) {
    position_append_child(world->inner ? world->inner->positionContext : nullptr, parent, child);
}

// BER piece bits of a position record or sub-part entry: 1 indefinite length, 2 constructed,
// 4 primitive (for a sub-part entry); size E counts the two end-of-contents octets.
enum : uint32_t { PIECE_INDEFINITE = 1, PIECE_CONSTRUCTED = 2, PIECE_PRIMITIVE = 4 };

// Appends a sub-part entry for one inner header of an explicitly tagged component, or one
// segment of a constructed string, to `record`'s first sub-part list (in encoding order; the
// entries after a constructed one are its contents).
void append_layer(VyrGlobal* world, VyrPositionRecord* record, int32_t identifier_octets, int32_t length_octets,
                  int32_t length, uint8_t constructed) {
    auto* part = static_cast<VyrPositionPart*>(alloc_list_node(world, sizeof(VyrPositionPart)));
    part->sizes[0] = uint8_t(identifier_octets);
    part->sizes[1] = uint8_t(length_octets);
    part->flags = constructed ? PIECE_CONSTRUCTED : PIECE_PRIMITIVE;
    if (length >= 0) {
        part->length = uint32_t(length);
    } else {
        part->flags |= PIECE_INDEFINITE;
        part->sizes[4] = 2;
    }
    VyrPositionPart** tail = &record->parts;
    while (*tail)
        tail = &(*tail)->next;
    *tail = part;
}

// Whether positions are being recorded (current_position has a record to write into).
inline bool positions_recorded(const VyrGlobal* world) {
    const VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root;
}

// Records a header's identifier and length octet counts, its form and its extent into the
// current position record. An inner header of an explicitly tagged value or a string segment
// (`layer`) becomes a sub-part entry of that record; any other header of a record that has its header already
// opens a new child (a list element). An indefinite length gets its extent when the record
// is closed.
void record_header(VyrGlobal* world, int32_t identifier_octets, int32_t length_octets, int32_t length,
                   uint8_t constructed, bool indefinite, bool layer) {
    VyrPositionRecord* record = current_position(world);
    if (!record)
        return;
    if (record->sizes[0] != 0 && layer) {
        append_layer(world, record, identifier_octets, length_octets, indefinite ? -1 : length, constructed);
        return;
    }
    if (record->sizes[0] != 0) {
        auto* child = static_cast<VyrPositionRecord*>(alloc_list_node(world, sizeof(VyrPositionRecord)));
        child->family = POS_FAMILY_BER;
        child->start = ber_dec_input_position(world) - uint32_t(identifier_octets + length_octets);
        append_child(world, record, child);
        record = child;
    }
    fields(world).headerRecord = record;
    record->sizes[0] = uint8_t(identifier_octets);
    record->sizes[1] = uint8_t(length_octets);
    record->flags |= constructed ? uint32_t(PIECE_CONSTRUCTED) : 0u;
    if (indefinite) {
        record->flags |= PIECE_INDEFINITE;
        record->sizes[4] = 2;
    } else {
        // Unsigned: a length claimed near 2^31 is only refused after this, by the check
        // against the data that is there.
        record->length = uint32_t(identifier_octets) + uint32_t(length_octets) + uint32_t(length);
    }
}

} // namespace

int32_t ber_dec_identifier(VyrGlobal* world, uint16_t* tag, uint8_t* constructed) {
    uint8_t first = header_octet(world);
    int32_t count = 1;
    *constructed = (first & 0x20) ? 1 : 0;
    uint16_t tag_class = uint16_t((first >> 6) << 14);
    uint32_t number = first & 0x1F;
    if (number == 0x1F) {
        bool needless = false;
        uint8_t octet = header_octet(world);
        ++count;
        while (octet == 0x80) {
            needless = true;
            octet = header_octet(world);
            ++count;
        }
        number = octet & 0x7F;
        while ((octet & 0x80) && number <= 511) {
            octet = header_octet(world);
            ++count;
            number = number * 128 + (octet & 0x7F);
        }
        if (octet & 0x80) {
            // Still more to come: pass over the rest of the identifier.
            do {
                octet = header_octet(world);
                ++count;
            } while (octet & 0x80);
            int64_t so_far = number;
            raise_or_go_on(world, MSG_TAG_TOO_LONG, &so_far);
            number = 0x3FFF;
        } else if (number > 0x3FFF) {
            // A number that the 14-bit field of a tag word cannot hold must not spill into the
            // class bits.
            int64_t read = number;
            raise_or_go_on(world, MSG_TAG_TOO_LONG, &read);
            number = 0x3FFF;
        }
        if ((needless || number < 31) && !relaxed(world))
            raise_or_go_on(world, MSG_TAG_NEEDLESSLY_LONG, nullptr);
    }
    *tag = uint16_t(tag_class | (number & 0x3FFF));
    return count;
}

int32_t ber_dec_length(VyrGlobal* world, int32_t* length, uint8_t* indefinite) {
    uint8_t first = header_octet(world);
    *indefinite = 0;
    if (first == 0x80) {
        *length = -1;
        *indefinite = 1;
        return 1;
    }
    if (first < 0x80) {
        *length = first;
        return 1;
    }
    uint32_t n = first & 0x7F;
    uint64_t value = 0;
    bool too_long = false;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t octet = header_octet(world);
        if (too_long)
            continue;
        if (value >= (uint64_t(1) << 24))
            too_long = true;
        else
            value = value * 256 + octet;
    }
    if (too_long || value > 0x7FFFFFFFull) {
        uint64_t reported = value;
        raise_error(world, MSG_LENGTH_TOO_LONG, &reported);
    }
    *length = int32_t(value & 0x7FFFFFFF);
    return int32_t(1 + n);
}

// ber_dec_tag_length for every header: any identifier and length form, positions, tracing and
// the messages of end-of-contents octets where a tag was due. Out of line, so that the usual
// header's path stays short.
[[gnu::noinline]] static int32_t tag_length_full(VyrGlobal* world, uint16_t* tag, int32_t* length, int32_t* eoc,
                                                 uint8_t* constructed, uint32_t options) {
    *tag = 0;
    *length = 0;
    *constructed = 0;
    if (!(options & TL_KEEP_EOC))
        *eoc = 0;
    int32_t identifier_octets = 1;
    int32_t length_octets = 1;
    uint8_t indefinite = 0;
    VyrBerDecoderFields& f = fields(world);
    byte_input in(world);
    const uint8_t* next = in.holds(2) ? world->codecs.input.block + in.index() : nullptr;
    if (next && (next[0] & 0x1F) != 0x1F && next[1] <= 0x80 && (f.pduRemaining >= 2 || f.pduRemaining == -1) &&
        !((world->internalFlags & IF_BER_RECORD_HEADER) && f.headerOctets &&
          f.headerCount + 2 > BER_HEADER_RECORD_SIZE)) {
        // The usual header, read without the calls: a one-octet identifier and a one-octet
        // length, both in the window and inside the PDU's definite length (if any), with room
        // for them in the recorded header array (when one is being filled).
        uint8_t first = in.take();
        uint8_t second = in.take();
        if (f.pduRemaining > 0)
            f.pduRemaining -= 2;
        if ((world->internalFlags & IF_BER_RECORD_HEADER) && f.headerOctets) {
            f.headerOctets[f.headerCount++] = first;
            f.headerOctets[f.headerCount++] = second;
        }
        *constructed = (first & 0x20) ? 1 : 0;
        *tag = uint16_t(((first >> 6) << 14) | (first & 0x1F));
        if (second == 0x80) {
            *length = -1;
            indefinite = 1;
        } else {
            *length = second;
        }
    } else {
        identifier_octets = ber_dec_identifier(world, tag, constructed);
        length_octets = ber_dec_length(world, length, &indefinite);
    }
    if (!(world->extendedFlags & 0x80) && positions_recorded(world))
        record_header(world, identifier_octets, length_octets, *length, *constructed, indefinite != 0,
                      (options & TL_SEGMENT) != 0);
    if (indefinite)
        ++*eoc;
    if (*tag == 0)
        raise_or_go_on(world, *length == 0 ? MSG_EOC_FOR_TAG : MSG_NON_STANDARD_EOC, nullptr);
    if (!*constructed && indefinite)
        raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
    if ((world->internalFlags & IF_TRACING) && !(options & TL_NO_TRACE)) {
        VyrBerDecoderFields& f = fields(world);
        f.traceTag = *tag;
        f.traceLength = *length;
        f.traceConstructed = *constructed;
        f.traceKept = 1;
    }
    return identifier_octets + length_octets;
}

int32_t ber_dec_tag_length_general(VyrGlobal* world, uint16_t* tag, int32_t* length, int32_t* eoc,
                                   uint8_t* constructed, uint32_t options) {
    // The usual header, read here without calls: a one-octet identifier that is not an
    // end-of-contents octet, a short or a one- or two-octet long length or the indefinite
    // length of a constructed encoding, all in the window and inside the PDU's definite length
    // (if any), with room for them in the recorded header array (when one is being filled),
    // and neither a trace nor positions to write. Every other header takes the full reader.
    VyrBerDecoderFields& f = world->codecs.berDecoder;
    VyrCodecWindow& w = world->codecs.input;
    const uint32_t flags = world->internalFlags;
    const uint32_t available = w.length > w.pos ? w.length - w.pos : 0;
    if (available < 2 || (flags & IF_TRACING) || (!(world->extendedFlags & 0x80) && positions_recorded(world)))
        return tag_length_full(world, tag, length, eoc, constructed, options);
    const uint8_t* next = w.block + w.pos;
    const uint32_t first = next[0], second = next[1];
    uint32_t n = 2;
    int32_t value = int32_t(second);
    if (second >= 0x80) {
        if (second == 0x81 && available >= 3) {
            n = 3;
            value = next[2];
        } else if (second == 0x82 && available >= 4) {
            n = 4;
            value = int32_t((uint32_t(next[2]) << 8) | next[3]);
        } else if (second == 0x80 && (first & 0x20)) {
            value = -1;
        } else {
            return tag_length_full(world, tag, length, eoc, constructed, options);
        }
    }
    const bool recording = (flags & IF_BER_RECORD_HEADER) && f.headerOctets;
    if ((first & 0x1F) == 0x1F || (first & 0xDF) == 0 || (f.pduRemaining != -1 && f.pduRemaining < int32_t(n)) ||
        (recording && f.headerCount + n > BER_HEADER_RECORD_SIZE))
        return tag_length_full(world, tag, length, eoc, constructed, options);
    w.pos += n;
    if (f.pduRemaining != -1)
        f.pduRemaining -= int32_t(n);
    if (recording) {
        unsigned char* kept = f.headerOctets + f.headerCount;
        kept[0] = uint8_t(first);
        kept[1] = uint8_t(second);
        if (n > 2)
            kept[2] = next[2];
        if (n > 3)
            kept[3] = next[3];
        f.headerCount += n;
    }
    *constructed = (first & 0x20) ? 1 : 0;
    *tag = uint16_t(((first >> 6) << 14) | (first & 0x1F));
    *length = value;
    if (!(options & TL_KEEP_EOC))
        *eoc = 0;
    if (value < 0)
        ++*eoc;
    return int32_t(n);
}

int32_t ber_dec_inner_tags(VyrGlobal* world, int32_t* length, int32_t* eoc, uint8_t* constructed,
                           const ct_type_entry* type, int32_t skip) {
    uint16_t count = type_tag_count(world, type);
    const uint16_t* tags = type_tags(world, type);
    int32_t total = 0;
    int32_t last = int32_t(count) - (skip > 0 ? skip : 0);
    for (int32_t i = 1; i < last; ++i) {
        if (!*constructed)
            raise_error(world, MSG_EXPECTED_CONSTRUCTED, nullptr);
        bool record_this = skip > 0 && i == last - 1;
        if (record_this) {
            world->internalFlags |= IF_BER_RECORD_HEADER;
            fields(world).headerCount = 0;
        }
        uint16_t tag = 0;
        uint8_t inner_constructed = 0;
        int32_t identifier_octets = ber_dec_identifier(world, &tag, &inner_constructed);
        int32_t enclosing = *length;
        if (enclosing >= 0) {
            if (enclosing <= identifier_octets)
                raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
            enclosing -= identifier_octets;
        }
        int32_t inner = 0;
        uint8_t indefinite = 0;
        int32_t length_octets = ber_dec_length(world, &inner, &indefinite);
        if (record_this)
            world->internalFlags &= ~IF_BER_RECORD_HEADER;
        if (!(world->extendedFlags & 0x80) && positions_recorded(world))
            record_header(world, identifier_octets, length_octets, inner, inner_constructed, indefinite != 0, true);
        if (!relaxed(world) && simple_kind(type->kind) && !inner_constructed && indefinite)
            raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
        if (tag == 0) {
            raise_or_go_on(world, inner == 0 ? MSG_EOC_FOR_TAG : MSG_NON_STANDARD_EOC, nullptr);
        } else if (tag != tags[i]) {
            uint16_t pair[2] = {tag, tags[i]};
            raise_or_go_on(world, MSG_TAG_MISMATCH, pair);
        }
        if (indefinite)
            ++*eoc;
        if (*length >= 0) {
            // The enclosing definite length must hold this header and its contents exactly
            // (an indefinite inner length: its header, contents and end-of-contents pair).
            int64_t needed = indefinite ? int64_t(length_octets) + 2 : int64_t(length_octets) + inner;
            if ((!indefinite && needed != enclosing) || (indefinite && needed > enclosing))
                raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
            *length = indefinite ? enclosing - length_octets - 2 : inner;
            if (*length < 0)
                *length = 0;
        } else {
            *length = indefinite ? -1 : inner;
        }
        if (skip > 0 && indefinite)
            *length = -1;
        *constructed = inner_constructed;
        total += identifier_octets + length_octets;
        if (world->internalFlags & IF_TRACING)
            ber_trace_header(world, tag, indefinite ? -1 : inner, inner_constructed);
    }
    if (!*constructed && *length < 0)
        raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
    return total;
}

int32_t ber_dec_owed_eocs(VyrGlobal* world, int32_t* eoc) {
    int32_t consumed = 0;
    while (*eoc >= 1) {
        if (ber_dec_peek_byte(world) != 0x00)
            return consumed;
        ber_dec_get_byte(world);
        if (ber_dec_peek_byte(world) != 0x00) {
            // A lone 0x00: reported; the pair counts as the one octet read.
            raise_or_go_on(world, MSG_NON_STANDARD_EOC, nullptr);
            --*eoc;
            consumed += 1;
            continue;
        }
        ber_dec_get_byte(world);
        --*eoc;
        consumed += 2;
    }
    return consumed;
}

static int32_t skip_walk(VyrGlobal* world, bool header_read, int32_t length, int32_t eoc);

// While tracing: the line of an encoding that was passed over, shown as "<skipped>" under
// the run-time's type of skipped elements.
static void trace_skipped(VyrGlobal* world) {
    static const ct_type_entry skipped_type = [] {
        ct_type_entry t{};
        t.kind = K_SKIPPED;
        t.type_flags = TF_ANONYMOUS;
        return t;
    }();
    if (!(world->internalFlags & IF_TRACING) || !world->inner)
        return;
    VyrTraceRecordFields& t = world->inner->traceRecords;
    ber_trace_begin(world, 0, 0);
    static const char text[] = "<skipped>";
    trace_text_room(world, sizeof text);
    if (t.traceText && t.traceTextCapacity >= sizeof text)
        std::memcpy(t.traceText, text, sizeof text);
    t.traceItemType = &skipped_type;
    ber_trace_end(world);
}

int32_t ber_dec_skip_tlv(VyrGlobal* world, bool header_read, int32_t length, int32_t eoc) {
    int32_t consumed = skip_walk(world, header_read, length, eoc);
    trace_skipped(world);
    return consumed;
}

// The walk of ber_dec_skip_tlv.
static int32_t skip_walk(VyrGlobal* world, bool header_read, int32_t length, int32_t eoc) {
    int32_t consumed = 0;
    int32_t pending = header_read ? eoc : 0;
    if (header_read) {
        if (length >= 0)
            return ber_dec_skip_octets(world, length);
        if (pending > 0) {
            int32_t pairs = ber_dec_eocs(world, &pending);
            if (pairs > 0)
                return pairs;
        }
    }
    // The walk: one header after the other, until no end-of-contents pair is owed. It needs no
    // stack, so any nesting depth of indefinite lengths is passed over.
    do {
        uint16_t tag = 0;
        int32_t inner = 0;
        uint8_t constructed = 0;
        consumed += ber_dec_tag_length(world, &tag, &inner, &pending, &constructed, TL_KEEP_EOC | TL_NO_TRACE);
        if (inner >= 0)
            consumed += ber_dec_skip_octets(world, inner);
        consumed += ber_dec_eocs(world, &pending);
    } while (pending > 0);
    return consumed;
}

// --- Small routines for the kind decoders ---

int ber_dec_mask_bit(const void* mask, uint32_t i) {
    const auto* octets = static_cast<const unsigned char*>(mask);
    return (octets[i / 8] >> (7 - i % 8)) & 1;
}

uint64_t ber_dec_size_bound(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || !table->constraint_table)
        return 0;
    const ct_constraint_entry& entry = table->constraint_table[type->constraint_index];
    if (entry.ckind != CK_BOUNDS_LOWER_UPPER && entry.ckind != CK_BOUND_LOWER)
        return 0;
    const void* value = reinterpret_cast<const void*>(entry.value);
    if (!value)
        return 0;
    switch (type->aux_word) {
    case 1: { uint8_t v; std::memcpy(&v, value, 1); return v; }
    case 2: { uint16_t v; std::memcpy(&v, value, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, value, 4); return v; }
    case 8: { uint64_t v; std::memcpy(&v, value, 8); return v; }
    default: return 0;
    }
}

void ber_dec_replace_nuls(unsigned char* octets, uint32_t n) {
    uint32_t weight[256];
    for (uint32_t& w : weight)
        w = 255;
    bool any_nul = false;
    for (uint32_t i = 0; i < n; ++i) {
        weight[octets[i]] /= 2;
        any_nul = any_nul || octets[i] == 0;
    }
    if (!any_nul)
        return;
    uint32_t best = 127;
    for (uint32_t v = 126; v >= 1; --v)
        if (weight[v] > weight[best])
            best = v;
    for (uint32_t v = 255; v >= 128; --v)
        if (weight[v] > weight[best])
            best = v;
    for (uint32_t i = 0; i < n; ++i)
        if (octets[i] == 0)
            octets[i] = uint8_t(best);
}

int32_t ber_dec_build_header(VyrGlobal*, uint16_t tag, int32_t length, unsigned char* buffer, unsigned char* end,
                             uint8_t constructed, uint8_t indefinite) {
    unsigned char header[16];
    int32_t n = 0;
    uint32_t number = tag & 0x3FFF;
    uint8_t first = uint8_t(((tag >> 14) << 6) | (constructed ? 0x20 : 0));
    if (number <= 30) {
        header[n++] = uint8_t(first | number);
    } else {
        header[n++] = uint8_t(first | 0x1F);
        if (number > 127)
            header[n++] = uint8_t(0x80 | (number >> 7));
        header[n++] = uint8_t(number & 0x7F);
    }
    if (indefinite || length < 0) {
        header[n++] = 0x80;
    } else if (length < 128) {
        header[n++] = uint8_t(length);
    } else {
        int32_t count = length > 0xFFFFFF ? 4 : length > 0xFFFF ? 3 : length > 0xFF ? 2 : 1;
        header[n++] = uint8_t(0x80 | count);
        for (int32_t i = count - 1; i >= 0; --i)
            header[n++] = uint8_t(uint32_t(length) >> (8 * i));
    }
    if (end - buffer < n)
        return 0;
    std::memcpy(end - n, header, size_t(n));
    return n;
}

VyrPositionRecord* ber_dec_position_node(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !inner->positionContext || !inner->positionContext->root)
        return nullptr;
    VyrPositionContext* context = inner->positionContext;
    VyrPositionRecord* parent = current_position(world);
    auto* node = static_cast<VyrPositionRecord*>(alloc_list_node(world, sizeof(VyrPositionRecord)));
    node->family = POS_FAMILY_BER;
    node->start = ber_dec_input_position(world);
    append_child(world, parent, node);
    if (context->lastRecordHolder)
        *context->lastRecordHolder = node;
    return node;
}

void ber_dec_close_position(VyrGlobal* world, VyrPositionRecord* record) {
    record->length = ber_dec_input_position(world) - record->start;
    int64_t available = int64_t(record->length) - record->sizes[0] - record->sizes[1] - record->sizes[4];
    // Explicit tag layers form a chain of constructed entries, each the contents of the one
    // before; the chain ends at the first primitive entry.
    for (VyrPositionPart* part = record->parts; part && !(part->flags & POS_PART_LIST_END); part = part->next) {
        if (part->flags & PIECE_INDEFINITE) {
            int64_t inner = available - part->sizes[0] - part->sizes[1] - part->sizes[4];
            part->length = uint32_t(inner > 0 ? inner : 0);
        }
        if (!(part->flags & PIECE_CONSTRUCTED))
            break;
        available = part->length;
    }
}

void ber_trace_header(VyrGlobal* world, uint16_t tag, int32_t length, uint8_t constructed) {
    if (!world->inner || !(world->internalFlags & IF_TRACING))
        return;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemTag = tag;
    f.traceItemValue = length;
    f.traceItemConstructed = constructed;
    ber_trace_end(world);
}

// The BER, CER and DER decoders of ANY and open types (kinds 10, 45, 46, 51, 64, 65) and of
// BIT STRING and OCTET STRING values with a contents constraint (kind 75).
//
// An open type whose actual type a component relation names is decoded at once (automatic
// decoding); otherwise its complete encoding, identifier and length octets included, is kept in
// one block exactly as received, to be decoded later or re-encoded unchanged. A contained value
// is decoded by a nested decode over the octets of its string.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

enum : int32_t {
    MSG_ANY_EMPTY = 81,
    MSG_OPEN_TYPE_EMPTY = 82,
    MSG_SIZE_TOO_LONG = 99,
    MSG_NOT_SINGLE_TYPE = 127,
};

// `extendedFlags` bit: contents-constrained values are not decoded (the container is kept).
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

// Raises a row without argument, or with a number.
[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) { raise_error(world, row, nullptr); }
[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, int64_t n) { raise_error(world, row, &n); }
// Raises a row without argument where a decode that goes on after errors goes on.
void raise_row_or_go_on(VyrGlobal* world, int32_t row) { raise_or_go_on(world, row, nullptr); }

// Where the parts of an open-type record lie, and whether each fits the type's storage (the
// record layout of the run-time against the size the control table gives the value).
struct open_record {
    open_type_layout layout;
    bool encoding_fits;
    bool decoded_fits;
};
open_record open_record_of(const ct_type_entry* type) {
    open_record r{open_type_layout_of(type), false, false};
    r.encoding_fits = r.layout.pdu_width <= type->c_size && r.layout.encoding_at + sizeof(VyrBuf) <= type->c_size;
    r.decoded_fits = r.layout.decoded_at + sizeof(void*) <= type->c_size;
    return r;
}

// Stores an open-type value: cleared, then the PDU number (when not 0), the encoding and the
// decoded value, each where the record keeps it.
void store_open_type(VyrGlobal* world, const ct_type_entry* type, unsigned char* v, int64_t pdu, int32_t length,
                     unsigned char* encoding, void* decoded) {
    open_record r = open_record_of(type);
    std::memset(v, 0, type->c_size);
    if (pdu != 0 && r.layout.pdu_width > 0)
        store_int_sized(world, v, r.layout.pdu_width, pdu, MSG_UNSIGNED_TOO_LONG);
    if (r.encoding_fits) {
        std::memcpy(v + r.layout.encoding_at + offsetof(VyrBuf, length), &length, sizeof length);
        store_pointer(v + r.layout.encoding_at + offsetof(VyrBuf, value), encoding);
    } else if (length != 0) {
        raise_number(world, MSG_CANNOT_HAPPEN, 3);
    }
    if (decoded && r.decoded_fits)
        store_pointer(v + r.layout.decoded_at, decoded);
}

// The identifier and length octets of a kind 64 or 65 value's fixed type, rebuilt for an
// encoding whose outermost tag the dispatcher read (that tag is the fixed type's own): the
// fixed type's first tag, constructed when it has further tags or when the header received
// was (a string sent in segments keeps its constructed form).
std::vector<unsigned char> rebuilt_header(VyrGlobal* world, const ct_type_entry* type, int32_t length,
                                          bool indefinite, uint8_t received_constructed) {
    std::vector<unsigned char> header;
    const ct_type_entry* fixed = ber_dec_checked_open_type_pdu(world, type->first_index);
    uint16_t own = type_tag_count(world, type);
    uint16_t fixed_count = type_tag_count(world, fixed);
    const uint16_t* fixed_tags = type_tags(world, fixed);
    if (!fixed_tags || fixed_count == 0 || (own > fixed_count && !(type->optional_count & 1)))
        return header;
    unsigned char buffer[16];
    uint8_t constructed = fixed_count > 1 || received_constructed;
    int32_t n = ber_dec_build_header(world, fixed_tags[0], length, buffer, buffer + sizeof buffer, constructed,
                                     indefinite ? 1 : 0);
    header.assign(buffer + sizeof buffer - n, buffer + sizeof buffer);
    return header;
}

// A decoded-value block holding the octets, or null for none.
unsigned char* octets_block(VyrGlobal* world, const std::vector<unsigned char>& octets) {
    if (octets.empty())
        return nullptr;
    auto* block = static_cast<unsigned char*>(ber_dec_alloc(world, uint32_t(octets.size()), 0));
    std::memcpy(block, octets.data(), octets.size());
    return block;
}

// The segment-list forms of ANY (kinds 45, 46): the octets as a chain of nodes, each with its
// piece of at most `vyrblock` octets (one piece when there is no limit).
void store_segments(VyrGlobal* world, const ct_type_entry* type, unsigned char* slot,
                    const std::vector<unsigned char>& octets) {
    uint32_t links = list_link_size(world, type);
    uint32_t node_size = std::max<uint32_t>(type->optional_count + uint32_t(sizeof(void*)), links + type->aux_word);
    size_t piece = world->vyrblock ? world->vyrblock : std::max<size_t>(octets.size(), 1);
    unsigned char* previous = nullptr;
    for (size_t at = 0; at < octets.size(); at += piece) {
        size_t n = std::min(piece, octets.size() - at);
        auto* node = static_cast<unsigned char*>(ber_dec_alloc(world, node_size, 1));
        auto* data = static_cast<unsigned char*>(ber_dec_alloc(world, uint32_t(n), 0));
        std::memcpy(data, octets.data() + at, n);
        store_uint_sized(world, node + links, type->aux_word, n, MSG_SIZE_TOO_LONG);
        store_pointer(node + type->optional_count, data);
        if (type->kind == K_ANY_DLINKED && previous)
            store_pointer(node + type->c_size, previous);
        store_pointer(previous ? previous : slot, node);
        previous = node;
    }
}

// Way A, automatic decoding of an open type whose actual type the component relation names.
// False when no actual type is known (the encoding is then kept); otherwise *consumed receives
// the octets read.
bool decode_automatically(decode_context* self, int32_t length, int32_t eoc, bool own_tags, int32_t* consumed) {
    VyrGlobal* world = self->world;
    const ct_type_entry* type = self->type;
    // After an encode with positions the PDU number that the encoder wrote this open type from
    // decides (0: it wrote the stored octets, which are kept as such); it is taken whatever
    // follows, so that the queue stays in step with the open types of the encoding.
    uintptr_t queued = 0;
    bool marked = position_queue_take(world, POS_MARKS_OPEN_TYPES, &queued);
    if (!open_record_of(type).decoded_fits)
        return false;
    int32_t pdu = 0;
    if (marked) {
        pdu = queued <= uintptr_t(INT32_MAX) ? int32_t(queued) : 0;
    } else {
        void* address = world->memoryManager->mm_block_address(world, self->block);
        relation_open_type* record = relation_resolve_open_type(world, type, address, self->offset);
        pdu = record ? relation_find_info_object(world, record) : 0;
        if (record)
            relation_free_frame_items(world, record);
    }
    if (pdu == 0)
        return false;
    // The number comes from an information object of the table: it must name a PDU.
    ber_dec_checked_open_type_pdu(world, pdu);
    if (own_tags && (length == 0 || (length < 0 && ber_dec_peek_byte(world) == 0)))
        raise_row_or_go_on(world, MSG_OPEN_TYPE_EMPTY);

    VyrBerDecoderFields& f = world->codecs.berDecoder;
    int32_t saved_remaining = f.pduRemaining;
    int32_t saved_pdu = world->pduNumber;
    nested_pdu_frame named(world->contextChain, pdu);
    uint32_t before = ber_dec_input_position(world);
    void* decoded = nullptr;
    int32_t found = 0;
    // While positions are recorded the value's records go below the open type's record (the
    // PDU's own header included), in the input's coordinates.
    VyrPositionContext* positions = position_context_of(world);
    if (positions)
        position_nested_tree(world, position_current_record(positions), 0, 0,
                             [&] { found = ber_dec_pdu(world, pdu, &decoded); });
    else
        found = ber_dec_pdu(world, pdu, &decoded);
    int32_t used = int32_t(ber_dec_input_position(world) - before);
    f.pduRemaining = saved_remaining;
    ber_dec_consume(world, used);
    *consumed = used;
    if (own_tags && length >= 0 && used != length) {
        raise_row_or_go_on(world, MSG_NOT_SINGLE_TYPE);
        if (used < length)
            *consumed += ber_dec_skip_octets(world, length - used);
    }
    if (eoc > 0) {
        *consumed += ber_dec_eocs(world, &eoc);
        if (eoc > 0)
            raise_row(world, MSG_EXPECTED_EOC);
    }
    store_open_type(world, type, ber_dec_value_address(self), found, 0, nullptr, decoded);
    world->pduNumber = saved_pdu;
    return true;
}

// Way D, a tagged element of definite length whose identifier the dispatcher read: its
// contents must be exactly one element. Returns the octets read; *kept is false when nothing
// is to be stored.
int32_t copy_tagged_contents(VyrGlobal* world, int32_t length, std::vector<unsigned char>& octets, bool* kept) {
    ber_element_header inner;
    int32_t header = ber_dec_read_kept_header(world, &inner);
    if (header + std::max(inner.length, 0) > length || (inner.length >= 0 && inner.length != length - header)) {
        raise_row_or_go_on(world, MSG_NOT_SINGLE_TYPE);
        *kept = false;
        int32_t rest = std::max(length - header, 0);
        return header + ber_dec_skip_octets(world, rest);
    }
    const VyrBerDecoderFields& f = world->codecs.berDecoder;
    uint32_t n = std::min(inner.kept, f.headerCount);
    if (f.headerOctets)
        octets.insert(octets.end(), f.headerOctets, f.headerOctets + n);
    ber_dec_append_contents(world, octets, length - header);
    return length;
}

// Refuses the empty contents of an ANY or open type where the rules ask for it.
void check_empty(VyrGlobal* world, const ct_type_entry* type) {
    if (type->kind == K_OPEN_TYPE) {
        if (strict(world) || (world->decodingFlags & AUTOMATIC_ENCDEC))
            raise_row_or_go_on(world, MSG_OPEN_TYPE_EMPTY);
    } else if (type->kind == K_ANY_POINTER || type->kind == K_ANY_LINKED || type->kind == K_ANY_DLINKED) {
        if (strict(world))
            raise_row_or_go_on(world, MSG_ANY_EMPTY);
    } else if (strict(world)) {
        raise_row_or_go_on(world, MSG_OPEN_TYPE_EMPTY);
    }
}

// The end-of-contents pairs of the open type's own tags; another element before them means
// the contents were more than one element (row 127, each further element skipped).
int32_t own_tag_eocs(VyrGlobal* world, int32_t eoc) {
    int32_t consumed = ber_dec_eocs(world, &eoc);
    if (eoc > 0) {
        raise_row_or_go_on(world, MSG_NOT_SINGLE_TYPE);
        while (eoc > 0) {
            consumed += ber_dec_skip_element(world, 0);
            consumed += ber_dec_eocs(world, &eoc);
        }
    }
    return consumed;
}

// The object-handle form of an ANY or open type (kinds 10, 51, 64, 65 with marked-object
// storage): the element is stepped over under an input save mark instead of being copied, and
// the memory manager keeps the octets read (in memory, or in a temporary file of its own
// beyond its size limit). The kept octets are those the copying ways keep: one complete
// element when the type has no tags of its own or an indefinite length, else the one element
// that fills the definite contents; kinds 64 and 65 whose fixed type's own header the
// dispatcher read keep that header, rebuilt, and the fixed type's contents behind it. The value gets their length and
// what the memory manager made of them (a decoded-value block or a handle).
int32_t keep_by_handle(decode_context* self, int32_t length, int32_t eoc, bool own_tags, uint8_t constructed) {
    VyrGlobal* world = self->world;
    const ct_type_entry* type = self->type;
    uint32_t kind = type->kind;
    bool rebuild = (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE) && own_tags;
    int32_t consumed = 0;
    bool kept = true;
    std::vector<unsigned char> fixed_header;
    if (rebuild) fixed_header = rebuilt_header(world, type, length, length < 0, constructed);
    ber_dec_save_begin(world);
    if (!fixed_header.empty()) {
        // The dispatcher read the fixed type's own outermost header: it is rebuilt in front of
        // the contents, which are the fixed type's (any number of elements, or none), kept with
        // the end-of-contents octets of an indefinite length.
        ber_dec_save_octets(world, fixed_header.data(), uint32_t(fixed_header.size()));
        if (length >= 0) {
            consumed += ber_dec_skip_octets(world, length);
        } else {
            // The pair that ends the contents is one of those the type's own tags owe.
            consumed += ber_dec_skip_element(world, 1);
            if (eoc > 0) --eoc;
        }
    } else if (own_tags && length < 0 && ber_dec_peek_byte(world) == 0) {
        // An end-of-contents pair at the start: empty contents.
        check_empty(world, type);
    } else if (!own_tags || length < 0) {
        consumed += ber_dec_skip_element(world, 0);
    } else if (length == 0) {
        check_empty(world, type);
    } else {
        ber_element_header inner;
        int32_t read = ber_dec_read_kept_header(world, &inner);
        if (read + std::max(inner.length, 0) > length || (inner.length >= 0 && inner.length != length - read)) {
            raise_row_or_go_on(world, MSG_NOT_SINGLE_TYPE);
            kept = false;
        }
        consumed += read + ber_dec_skip_octets(world, std::max(length - read, 0));
    }
    uint32_t n = 0;
    void* data = ber_dec_save_end(world, &n);
    consumed += own_tag_eocs(world, eoc);
    if (!kept) {
        // A temporary file that no value names goes again (memory blocks go with the call).
        uint32_t saved = world->decodingFlags;
        world->decodingFlags |= SMART_POINTER;
        if (data && world->memoryManager->mm_marked_kind(world, reinterpret_cast<VyrHandle>(data)) != 0)
            world->memoryManager->mm_free_pointer(world, data);
        world->decodingFlags = saved;
        return consumed;
    }
    unsigned char* value = ber_dec_value_address(self);
    if (kind == K_ANY_POINTER) {
        if (n == 0 && strict(world))
            raise_row_or_go_on(world, MSG_ANY_EMPTY);
        store_uint_sized(world, value + self->node_offset, type->aux_word, n, MSG_SIZE_TOO_LONG);
        store_pointer(value + type->optional_count, data);
    } else {
        int64_t pdu = kind == K_OPEN_TYPE ? 0 : int64_t(type->first_index);
        store_open_type(world, type, value, pdu, int32_t(n), static_cast<unsigned char*>(data), nullptr);
    }
    if ((world->internalFlags & IF_TRACING) && world->inner)
        trace_fmt_text(world, "<OBJECT HANDLE>");
    return consumed;
}

// Restores the decoder-state bits that a contents-constrained string sets for its duration.
class contained_state_guard {
public:
    contained_state_guard(VyrGlobal* world, bool active) : bits_(world->inner->containedValueBits) {
        saved_ = bits_ & (CV_TEMP_STORAGE | CV_OPEN_TYPE_INPUT);
        if (active)
            bits_ |= CV_TEMP_STORAGE | CV_OPEN_TYPE_INPUT;
    }
    ~contained_state_guard() { bits_ = (bits_ & ~(CV_TEMP_STORAGE | CV_OPEN_TYPE_INPUT)) | saved_; }
    contained_state_guard(const contained_state_guard&) = delete;
    contained_state_guard& operator=(const contained_state_guard&) = delete;
    void end_temporary_octets() { bits_ &= ~CV_TEMP_STORAGE; }

private:
    uint32_t& bits_;
    uint32_t saved_;
};

// The contents of a constructed string whose segments `record` lists (its sub-part entries:
// each segment's identifier and length octets and, for a primitive one, its contents; the
// entries after a constructed one lie inside it), as a nested decode of the joined contents
// sees them: *origin gets the octet where the first segment's contents start, `runs` the
// octets between the contents of one segment and the next (the headers of the segments, 255
// octets an entry at most, in order), which the subtree shift counts into the records that
// lie across them. False when the contents' place cannot be known from the entries (a
// constructed segment of indefinite length, whose end-of-contents octets lie where its own
// segments end) or no segment holds contents.
bool split_contents(const VyrPositionRecord* record, uint32_t* origin, std::vector<VyrInsertedOctets>* runs) {
    constexpr uint32_t PIECE_INDEFINITE = 1, PIECE_CONSTRUCTED = 2;
    uint64_t at = uint64_t(record->start) + record->sizes[0] + record->sizes[1];
    uint64_t end = 0;
    bool first = true;
    runs->clear();
    for (const VyrPositionPart* part = record->parts; part && !(part->flags & POS_PART_LIST_END); part = part->next) {
        uint64_t contents = at + part->sizes[0] + part->sizes[1];
        if (part->flags & PIECE_CONSTRUCTED) {
            if (part->flags & PIECE_INDEFINITE)
                return false;
            at = contents;
            continue;
        }
        if (first) {
            *origin = uint32_t(contents);
            first = false;
        } else {
            for (uint64_t gap = contents - end, from = end; gap > 0;) {
                uint8_t count = uint8_t(gap > 0xFF ? 0xFF : gap);
                runs->push_back(VyrInsertedOctets{nullptr, uint32_t(from), 0, count});
                from += count;
                gap -= count;
            }
        }
        end = contents + part->length;
        at = end;
    }
    for (size_t i = 0; i + 1 < runs->size(); ++i)
        (*runs)[i].next = &(*runs)[i + 1];
    return !first;
}

} // namespace

int32_t ber_dec_open_type_value(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    uint32_t kind = type->kind;
    bool own_tags = type_tag_count(world, type) > 0;
    decode_context self = *context;
    if (type->type_flags & TF_POINTER) {
        self.block = ber_dec_alloc_at(world, context->block, context->offset, type->c_size);
        self.offset = 0;
    }

    int32_t consumed = 0;
    if (kind == K_OPEN_TYPE && (ber_dec_call_flags(world) & AUTOMATIC_ENCDEC) &&
        decode_automatically(&self, length, eoc, own_tags, &consumed))
        return consumed;
    // Where the octets kept start: the element inside the open type's own tags, or the element.
    // An open type that a component relation may resolve after the PDU keeps its octets without
    // records (its value's records come when it is decoded).
    uint32_t kept_start = ber_dec_input_position(world);
    bool may_be_pending = kind == K_OPEN_TYPE && (ber_dec_call_flags(world) & AUTOMATIC_ENCDEC);
    VyrPositionContext* positions = may_be_pending ? position_context_of(world) : nullptr;
    VyrPositionRecord* open_record = positions ? position_current_record(positions) : nullptr;
    ber_dec_positions_aside aside(world, open_record != nullptr);

    if ((type->type_flags & TF_MARKED_OBJECTS) && !(world->inner->containedValueBits & CV_OPEN_TYPE_INPUT) &&
        !(world->decodingFlags & COMPRESS) && kind != K_ANY_LINKED && kind != K_ANY_DLINKED)
        return keep_by_handle(&self, length, eoc, own_tags, constructed);

    std::vector<unsigned char> octets;
    // The block of the octets when they went straight into one (way C), else null.
    unsigned char* block = nullptr;
    int32_t block_size = 0;
    bool kept = true;
    bool rebuild = (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE) && own_tags;
    if ((!own_tags || length < 0) && !rebuild && kind != K_ANY_LINKED && kind != K_ANY_DLINKED) {
        // Way C, the element copied whole into the block that the value keeps.
        int32_t read = 0;
        block = ber_dec_capture_block(&self, nullptr, &block_size, &read);
        consumed += read;
    } else if (!own_tags || length < 0) {
        // Way C: the element is copied whole (nested elements and end-of-contents included).
        consumed += ber_dec_capture_tlv(world, octets, nullptr);
        if (rebuild) {
            std::vector<unsigned char> header = rebuilt_header(world, type, -1, true, constructed);
            if (!header.empty()) {
                octets.insert(octets.begin(), header.begin(), header.end());
                octets.insert(octets.end(), 2, 0);
            }
        }
    } else if (length == 0) {
        check_empty(world, type);
    } else {
        // Way D: the contents of the tag the dispatcher read hold exactly one element.
        consumed += copy_tagged_contents(world, length, octets, &kept);
        if (kept && rebuild) {
            std::vector<unsigned char> header = rebuilt_header(world, type, int32_t(octets.size()), false, constructed);
            octets.insert(octets.begin(), header.begin(), header.end());
        }
    }

    consumed += own_tag_eocs(world, eoc);
    if (!kept)
        return consumed;

    unsigned char* value = ber_dec_value_address(&self);
    switch (kind) {
    case K_ANY_POINTER:
        if (block) {
            store_uint_sized(world, value + self.node_offset, type->aux_word, uint32_t(block_size), MSG_SIZE_TOO_LONG);
            store_pointer(value + type->optional_count, block);
            break;
        }
        if (octets.empty() && strict(world))
            raise_row_or_go_on(world, MSG_ANY_EMPTY);
        store_uint_sized(world, value + self.node_offset, type->aux_word, octets.size(), MSG_SIZE_TOO_LONG);
        store_pointer(value + type->optional_count, octets_block(world, octets));
        break;
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
        if (octets.empty() && strict(world))
            raise_row_or_go_on(world, MSG_ANY_EMPTY);
        store_segments(world, type, value, octets);
        break;
    default: {
        int64_t pdu = kind == K_OPEN_TYPE ? 0 : int64_t(type->first_index);
        if (block)
            store_open_type(world, type, value, pdu, block_size, block, nullptr);
        else
            store_open_type(world, type, value, pdu, int32_t(octets.size()), octets_block(world, octets), nullptr);
        // A component relation may give its type after the PDU: its value's records then go
        // below the open type's record, at the kept octets' place.
        position_note_pending_open_type(world, positions, value, open_record, kept_start, 0);
        break;
    }
    }
    return consumed;
}

int32_t ber_dec_containing(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    const control_table* table = world->controlTable;
    if (!table || !table->field_table) {
        raise_number(world, MSG_CANNOT_HAPPEN, 4);
        return 0;
    }
    // The contained value is decoded when the type names one and the world does not keep
    // contained values; after an encode with positions the encoder's choice for this value
    // decides instead (1: it encoded the contained value, 0: it wrote the stored string).
    bool decode = type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED);
    uintptr_t queued = 0;
    bool decided = position_queue_take(world, POS_MARKS_CONTAINED, &queued);
    if (decided)
        decode = type->count >= 2 && queued != 0;
    ct_type_entry copy;
    const ct_type_entry* descriptor = !decode   ? nullptr
                                      : decided ? contained_pdu_descriptor(world, type, &copy)
                                                : contained_decode_descriptor(world, type, &copy);
    decode = descriptor != nullptr;
    const ct_field_entry* string_field = &table->field_table[type->first_index];
    decode_context c = *context;
    c.type = table_field_type(world, string_field);
    c.offset = context->offset + string_field->offset;
    c.storage_form = 0;
    c.unit_count = 0;
    int32_t result;
    // While positions are recorded the container's record (the current one) gets a child that
    // stands for the contained value: the nested decode builds its tree there, in the
    // coordinates of the contents, and the tree is then moved to the contents' place in the
    // outer input. The contents of a constructed string are cut by the headers of its
    // segments: the shift counts them into the records that lie across them.
    VyrPositionContext* positions = position_context_of(world);
    VyrPositionRecord* container = positions && positions->lastRecordHolder ? position_current_record(positions)
                                                                            : nullptr;
    {
        contained_state_guard state(world, decode);
        result = ber_dec_pointer_string(&c, length, eoc, constructed, 0);
        if (decode) {
            state.end_temporary_octets();
            // Over file input the core sets the input aside for the nested decode: the window
            // and its place stay as they are.
            VyrCodecWindow& in = world->codecs.input;
            int32_t remaining = int32_t(in.length);
            VyrDecoderInput input{&in.block, &in.pos, &remaining};
            uint32_t contents_start = ber_dec_input_position(world) - uint32_t(length > 0 ? length : 0);
            std::vector<VyrInsertedOctets> runs;
            bool placed = container && !constructed && length >= 0;
            if (container && constructed)
                placed = split_contents(container, &contents_start, &runs);
            if (placed) {
                auto* contained = static_cast<VyrPositionRecord*>(alloc_list_node(world, sizeof(VyrPositionRecord)));
                contained->family = POS_FAMILY_BER;
                position_append_child(positions, container, contained);
                VyrPositionRecord* outer_root = positions->root;
                positions->root = contained;
                *positions->lastRecordHolder = nullptr;
                try {
                    decode_contained_value(world, descriptor, input, context->block, context->offset, 0, 0);
                } catch (...) {
                    positions->root = outer_root;
                    *positions->lastRecordHolder = container;
                    throw;
                }
                positions->root = outer_root;
                *positions->lastRecordHolder = container;
                VyrSubtreeShiftCallback shift =
                    positions->subtreeShiftCallback ? positions->subtreeShiftCallback : position_shift_subtree;
                shift(world, contained, runs.empty() ? nullptr : runs.data(), contents_start, 0);
                if (positions->containedCallback)
                    positions->containedCallback(world, contained, contents_start);
            } else {
                position_context_aside aside(container ? world : nullptr);
                decode_contained_value(world, descriptor, input, context->block, context->offset, 0, 0);
            }
            in.length = uint32_t(remaining);
        }
    }
    return result;
}

// The BER, CER and DER encoder of the constructed kinds: SEQUENCE, SET, EMBEDDED PDV and
// CHARACTER STRING (X.690 8.9, 8.11, 8.18, 8.21), CHOICE (8.13), SET OF and SEQUENCE OF in
// every list form (8.10, 8.12), ANY and open types (stored encodings written unchanged, or a
// decoded value encoded in place), and BIT and OCTET STRINGs with a contents constraint.
//
// Components and elements are encoded by ber_enc_value, which frames each with its identifier
// and length octets; the frame of the constructed value itself is ber_enc_value's too. Writing
// backward (definite lengths) visits components and elements last to first so that the output
// reads in order; writing forward visits them first to last. Component and element numbers in
// messages are always the 1-based positions in ASN.1 order.
//
// The canonical forms (DEFAULT components left out, the SET order of DER, the SET OF order of
// DER and CER) are decided in ber_encode_canonical.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/codecs/ber/ber_encode_canonical.h"
#include "runtime/codecs/ber/ber_encode_strings.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/typed_contents.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// The value API's option bit: PDU numbers are type indexes.
constexpr uint32_t API_TYPE_INDEXES = 0x02;

bool tracing(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) && world->inner != nullptr; }

// The flag word of the running call.
uint32_t call_flags(const VyrGlobal* world) { return world->operationFlags; }

[[noreturn]] void raise_row(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
}

// A context for the block that the pointer stored at `slot` (inside the context's value)
// addresses, `size` octets; row 71 for a null pointer.
ber_enc_context follow(const ber_enc_context* context, uint32_t slot, uint32_t size) {
    ber_enc_context c = ber_enc_at(context, slot);
    ber_enc_deref(&c, size);
    return c;
}

// Writes a stored encoding unchanged; returns the octets written.
uint32_t put_stored(VyrGlobal* world, const unsigned char* data, uint64_t n) {
    if (n == 0) return 0;
    if (data == nullptr) raise_row(world, MSG_ENC_NULL_POINTER);
    if (tracing(world)) ber_trace_fmt_hex(world, data, uint32_t(n), 0);
    return ber_put_bytes(world, uint32_t(n), data);
}

// A stored encoding of a type with marked-object storage: copied from the marked object (from
// `offset` on) by the memory manager when the data word is one's handle, else written from
// memory as put_stored does.
uint32_t put_kept(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint32_t offset,
                  uint64_t n) {
    if (n == 0) return 0;
    if ((type->type_flags & TF_MARKED_OBJECTS) && ber_enc_marked_kind(world, data) != 0) {
        if (tracing(world)) trace_fmt_text(world, "<OBJECT HANDLE>");
        return ber_put_marked(world, data, offset, uint32_t(n));
    }
    return put_stored(world, data ? data + offset : nullptr, n);
}

// The first octets (at most 16) of a stored encoding, from memory or from its marked object,
// for a reader of its identifier and length octets; returns their count.
uint32_t stored_head(VyrGlobal* world, const ct_type_entry* type, const unsigned char* data, uint32_t offset,
                     uint64_t n, unsigned char (&head)[16]) {
    uint32_t count = uint32_t(std::min<uint64_t>(n, sizeof head));
    if ((type->type_flags & TF_MARKED_OBJECTS) && ber_enc_marked_kind(world, data) != 0) {
        for (uint32_t i = 0; i < count; ++i)
            head[i] = uint8_t(world->memoryManager->mm_byte_at(world, data, offset + i));
    } else if (data) {
        std::memcpy(head, data + offset, count);
    }
    return count;
}

// Where the stored encoding of an open type starts in its marked object: the byte offset of
// the object-handle form (kind 65), 0 for the other forms.
uint32_t stored_offset(const ct_type_entry* type, const unsigned char* value) {
    uint32_t from = 0;
    open_type_layout layout = open_type_layout_of(type);
    if (layout.byte_offset_at != 0 && layout.byte_offset_at + sizeof from <= type->c_size)
        std::memcpy(&from, value + layout.byte_offset_at, sizeof from);
    return from;
}

// Names component `number` in the value's frame and in the trace.
void name_component(VyrGlobal* world, uint32_t number, const char* name) {
    ber_enc_set_component(world, int32_t(number), name);
    if (tracing(world)) trace_set_item(world, name, int32_t(number), 0);
}

// --- Unknown extensions of relay-safe tables ------------------------------------------------

// The component of a SET or SEQUENCE that holds the unknown extension additions of a
// relay-safe table, or 0.
uint32_t extension_container(VyrGlobal* world, const ct_type_entry* type) {
    return relay_extension_container(world, type);
}

// One kept encoding: {length; pointer} as its element type lays it out.
struct kept_encoding {
    const unsigned char* data;
    uint64_t length;
};

// The kept encodings of a container, in order: those whose mask bit is set (a mask shorter than
// the list keeps the rest).
std::vector<kept_encoding> kept_encodings(VyrGlobal* world, ber_enc_context* holder_context,
                                          const ct_type_entry* holder) {
    std::vector<kept_encoding> kept;
    visit_kept_extensions(
        world, holder, ber_enc_address(holder_context),
        [](void* context, const unsigned char* data, uint64_t length) {
            static_cast<std::vector<kept_encoding>*>(context)->push_back(kept_encoding{data, length});
        },
        &kept);
    return kept;
}

// --- SEQUENCE, SET, EMBEDDED PDV, CHARACTER STRING ---------------------------------------------

uint32_t encode_structure(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    unsigned char* value = ber_enc_address(context);
    uint32_t count = type->count;
    if (type->type_flags & TF_EXTENSIBLE) ber_enc_check_extensions(world, type, value);
    uint32_t container = extension_container(world, type);
    canonical_group group(world, ber_enc_sorts_set(world, type));
    bool forward = ber_enc_forward(world);
    uint32_t total = 0;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t m = forward ? k + 1 : count - k;
        const ct_field_entry* f = table_component(world, type, m);
        if (ber_enc_removed(f) || !ber_enc_component_present(world, type, f, value)) continue;
        const ct_type_entry* field_type = table_field_type(world, f);
        if (ber_enc_default_omitted(world, f, field_type, value + f->offset)) continue;
        name_component(world, m, ber_dec_field_name(world, f));
        ber_enc_context component = ber_enc_at(context, f->offset);
        if (m == container) {
            // Unknown extension additions: each kept encoding is one item of a sorted SET.
            const ct_type_entry* holder = field_type;
            if (holder->type_flags & TF_POINTER) component = follow(context, f->offset, holder->c_size);
            std::vector<kept_encoding> kept = kept_encodings(world, &component, holder);
            for (size_t j = 0; j < kept.size(); ++j) {
                const kept_encoding& e = kept[forward ? j : kept.size() - 1 - j];
                group.item_begins();
                total += put_stored(world, e.data, e.length);
            }
            continue;
        }
        group.item_begins();
        uint32_t n = ber_enc_value(field_type, &component);
        if (n == 0) ber_enc_raise(world, MSG_ENC_EMPTY_COMPONENT, int64_t(m));
        total += n;
    }
    group.finish(0x20);
    return total;
}

// --- CHOICE ----------------------------------------------------------------------------------

uint32_t encode_choice(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    unsigned char* value = ber_enc_address(context);
    uint64_t selector = get_uint_sized(value, type->aux_word);
    if (selector == 0 || selector > type->count) ber_enc_raise(world, MSG_ENC_CHOICE_SELECTOR, int64_t(selector));
    uint32_t m = uint32_t(selector);
    const ct_field_entry* f = table_component(world, type, m);
    if (ber_enc_removed(f)) ber_enc_raise(world, MSG_ENC_CHOICE_SELECTOR, int64_t(selector));
    name_component(world, m, ber_dec_field_name(world, f));
    const ct_type_entry* field_type = table_field_type(world, f);
    ber_enc_context alternative = ber_enc_at(context, type->optional_count);
    bool relay = structure_extensible(type) && relay_safe_table(world) && m == type->count &&
                 field_type->count >= 2 && field_type->kind == K_SEQUENCE;
    if (!relay) return ber_enc_value(field_type, &alternative);
    // The unknown alternative kept whole: {tag word, {length, encoding}}.
    if (field_type->type_flags & TF_POINTER) alternative = follow(context, type->optional_count, field_type->c_size);
    const ct_field_entry* data_field = table_component(world, field_type, 2);
    const ct_type_entry* data_type = table_field_type(world, data_field);
    unsigned char* data_at = ber_enc_address(&alternative) + data_field->offset;
    uint64_t length = get_uint_sized(data_at, data_type->aux_word);
    return put_stored(world, static_cast<const unsigned char*>(load_pointer(data_at + data_type->optional_count)), length);
}

// --- SET OF and SEQUENCE OF --------------------------------------------------------------------

bool set_of_kind(uint32_t kind) {
    return kind == K_SET_OF_INLINE || kind == K_SET_OF_LINKED || kind == K_SET_OF_POINTER ||
           kind == K_SET_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD;
}

uint32_t encode_list(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    const ct_type_entry* element = ber_enc_type(world, type->first_index);
    uint32_t element_size = type->count;
    unsigned char* value = ber_enc_address(context);
    uint32_t kind = type->kind;

    // The elements' contexts, in list order.
    std::vector<ber_enc_context> elements;
    switch (kind) {
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
        uint64_t n = get_uint_sized(value, type->aux_word);
        ber_enc_check_size(world, type, n, true, false);
        uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
        if (!(type->type_flags & TF_POINTER) && n * element_size > room)
            ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, int64_t(n));
        for (uint64_t i = 0; i < n; ++i)
            elements.push_back(ber_enc_at(context, uint32_t(type->optional_count + i * element_size)));
        break;
    }
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER: {
        uint64_t n = get_uint_sized(value, type->aux_word);
        ber_enc_check_size(world, type, n, false, false);
        if (n == 0) break;
        ber_enc_context array = follow(context, type->optional_count, uint32_t(n * element_size));
        for (uint64_t i = 0; i < n; ++i) elements.push_back(ber_enc_at(&array, uint32_t(i * element_size)));
        break;
    }
    default: {
        // Linked nodes {next, ...; element at optional_count}; kinds 76 and 77 keep a head record
        // whose first word is the first node, the other kinds the first node's address.
        ber_enc_context link = *context;
        uint32_t node_size = type->optional_count + element_size;
        while (load_pointer(ber_enc_address(&link)) != nullptr) {
            ber_enc_context node = follow(&link, 0, node_size);
            elements.push_back(ber_enc_at(&node, type->optional_count));
            link = node;
        }
        ber_enc_check_size(world, type, elements.size(), false, false);
        break;
    }
    }

    error_context_node* frame = world->contextChain;
    if (frame != nullptr) frame->kind = CTX_LIST;
    canonical_group group(world, set_of_kind(kind) && ber_enc_canonical(world) && elements.size() >= 2);
    bool forward = ber_enc_forward(world);
    uint32_t total = 0;
    size_t n = elements.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = forward ? k : n - 1 - k;
        if (frame != nullptr) frame->number = intptr_t(i + 1);
        if (tracing(world)) trace_set_item(world, nullptr, int32_t(i + 1), 0);
        group.item_begins();
        total += ber_enc_value(element, &elements[i]);
    }
    if (frame != nullptr) frame->number = 0;
    group.finish(0);
    return total;
}

// --- ANY ---------------------------------------------------------------------------------------

// A stored complete encoding (X.690 has no rule for ANY: it is written as it was received).
uint32_t encode_any(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    unsigned char* value = ber_enc_address(context);
    if (type->kind == K_ANY_INLINE || type->kind == K_ANY_POINTER) {
        uint64_t n = get_uint_sized(value, type->aux_word);
        if (n == 0) raise_row(world, MSG_ENC_EMPTY_ANY);
        if (type->kind == K_ANY_INLINE) return put_stored(world, value + type->optional_count, n);
        // An ANY with marked-object storage may hold its encoding as a marked object's handle.
        const auto* data = static_cast<const unsigned char*>(load_pointer(value + type->optional_count));
        // Octets of other rules that stand for a typed value: the value's encoding under these.
        typed_contents_octets typed(world);
        if (!(type->type_flags & TF_MARKED_OBJECTS) && typed.take(data, n))
            return put_stored(world, typed.data(), typed.length());
        return put_kept(world, type, data, 0, n);
    }
    // Kinds 45, 46: nodes {links; length; pointer at optional_count}, written in list order.
    uint32_t links = list_link_size(world, type);
    std::vector<kept_encoding> pieces;
    uint64_t octets = 0;
    for (auto* node = static_cast<const unsigned char*>(load_pointer(value)); node != nullptr;
         node = static_cast<const unsigned char*>(load_pointer(node))) {
        kept_encoding e{static_cast<const unsigned char*>(load_pointer(node + type->optional_count)),
                        get_uint_sized(node + links, type->aux_word)};
        pieces.push_back(e);
        octets += e.length;
    }
    if (octets == 0) raise_row(world, MSG_ENC_EMPTY_ANY);
    uint32_t total = 0;
    bool forward = ber_enc_forward(world);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const kept_encoding& e = pieces[forward ? k : pieces.size() - 1 - k];
        total += put_stored(world, e.data, e.length);
    }
    return total;
}

// --- Open types ------------------------------------------------------------------------------------

// The identifier octets at the start of a stored encoding: their count and the constructed
// bit. Row 92 for a tag number beyond 16 bits, row 98 for a length beyond 32 bits.
struct stored_header {
    uint32_t identifier_octets;
    bool constructed;
};
stored_header ber_parse_stored_header(VyrGlobal* world, const unsigned char* data, uint64_t n) {
    if (n == 0 || data == nullptr) raise_row(world, MSG_ENC_MISENCODED);
    stored_header h{1, (data[0] & 0x20) != 0};
    if ((data[0] & 0x1F) == 0x1F) {
        uint64_t number = 0;
        for (;;) {
            if (h.identifier_octets >= n) raise_row(world, MSG_ENC_MISENCODED);
            unsigned char octet = data[h.identifier_octets++];
            number = (number << 7) | (octet & 0x7F);
            if (number > 0xFFFF) ber_enc_raise(world, MSG_ENC_TAG_TOO_LONG, int64_t(number));
            if (!(octet & 0x80)) break;
        }
    }
    if (h.identifier_octets < n && (data[h.identifier_octets] & 0x80) && data[h.identifier_octets] != 0x80) {
        uint32_t length_octets = data[h.identifier_octets] & 0x7F;
        if (length_octets > 4) ber_enc_raise(world, MSG_ENC_LENGTH_TOO_LONG, int64_t(length_octets));
    }
    return h;
}

// The type that a deferred-decoding open type (kinds 64, 65) refers to: its `first_index` is a
// PDU number (row 43 when it names none).
const ct_type_entry* deferred_type(VyrGlobal* world, const ct_type_entry* type) {
    return ber_dec_checked_open_type_pdu(world, int32_t(type->first_index));
}

// The type entry of PDU `pdu` of an open type's decoded value (a type index when the value API
// asks for them); row 43 when it names none.
const ct_type_entry* open_type_pdu(VyrGlobal* world, int64_t pdu) {
    const control_table* table = world->controlTable;
    if (world->valueApi.optionBits & API_TYPE_INDEXES) {
        if (pdu < 0 || pdu >= table->type_count) ber_enc_raise(world, MSG_ENC_OPEN_TYPE_PDU, pdu);
        return ber_enc_type(world, uint32_t(pdu));
    }
    if (pdu < 1 || pdu > INT32_MAX) ber_enc_raise(world, MSG_ENC_OPEN_TYPE_PDU, pdu);
    return ber_dec_checked_open_type_pdu(world, int32_t(pdu));
}

// Encodes a decoded value as a value of `type`, its own tags included, as the entry encodes a
// PDU: the value word addresses the value (its pointer cell for a type held by pointer).
uint32_t encode_decoded(VyrGlobal* world, const ct_type_entry* type, void* decoded) {
    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    const VyrMemoryManager* mm = world->memoryManager;
    void* mapped = mm ? mm->mm_map_value(world, decoded, size) : decoded;
    ber_enc_context c{world, static_cast<unsigned char*>(mapped ? mapped : decoded), decoded, 0, size};
    return ber_enc_value(type, &c);
}

// A deferred-decoding open type (kinds 64, 65) without a stored encoding, under
// IGNORE_DEFER_DECODING: its value is a value of the referenced type in the block that the
// record's decoded word addresses (row 71 when that is null), written with the open type's own
// tags in place of the referenced type's.
uint32_t encode_deferred_value(VyrGlobal* world, const ct_type_entry* type, ber_enc_context* context) {
    ct_type_entry retagged = *deferred_type(world, type);
    retagged.tag_index = type->tag_index;
    retagged.type_flags |= TF_POINTER;
    ber_enc_context value = ber_enc_at(context, open_type_layout_of(type).decoded_at);
    return ber_enc_value(&retagged, &value);
}

// Tells an encode with positions what a value was written from (see position_queue_mark):
// the mark is queued where the value starts in the encoding, so before its octets when writing
// forward and after them when writing backward (backward marks go in front of the queue).
template <typename Write>
uint32_t marked_write(VyrGlobal* world, int list, uintptr_t word, Write write) {
    bool mark = !ber_enc_counting(world);
    if (mark && ber_enc_forward(world)) position_queue_mark(world, list, word);
    uint32_t n = write();
    if (mark && !ber_enc_forward(world)) position_queue_mark(world, list, word);
    return n;
}

uint32_t encode_open_type(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    open_type_parts parts{};
    read_open_type(type, ber_enc_address(context), &parts);
    if (parts.encoding != nullptr && parts.length != 0) {
        uint64_t length = parts.length > 0 ? uint64_t(parts.length) : 0;
        // The stored encoding may be a marked object's handle (marked-object storage); the
        // object-handle form (kind 65) starts it at its byte offset in the object.
        uint32_t from = stored_offset(type, ber_enc_address(context));
        uint32_t skip = 0;
        if (type->kind != K_OPEN_TYPE && (type->optional_count & 1)) {
            unsigned char head[16];
            uint32_t seen = stored_head(world, type, parts.encoding, from, length, head);
            skip = ber_parse_stored_header(world, head, seen).identifier_octets;
        }
        if (type->kind != K_OPEN_TYPE) return put_kept(world, type, parts.encoding, from + skip, length - skip);
        // Octets of other rules beside the decoded value (read as `Type : value` under them):
        // the value's encoding under these.
        typed_contents_octets typed(world);
        if (!(type->type_flags & TF_MARKED_OBJECTS) && typed.take_open(parts.encoding, length, parts.pdu, parts.decoded))
            return marked_write(world, POS_MARKS_OPEN_TYPES, 0,
                                [&] { return put_stored(world, typed.data(), typed.length()); });
        return marked_write(world, POS_MARKS_OPEN_TYPES, 0,
                            [&] { return put_kept(world, type, parts.encoding, from, length); });
    }
    bool automatic = (call_flags(world) & AUTOMATIC_ENCDEC) != 0;
    if (type->kind == K_OPEN_TYPE) {
        if (parts.decoded != nullptr && automatic && parts.pdu != 0) {
            const ct_type_entry* actual = open_type_pdu(world, parts.pdu);
            // Nested work ran in this call: a later error always runs the entry's clean-up.
            world->internalFlags |= IF_CHECKER_RUNNING;
            return marked_write(world, POS_MARKS_OPEN_TYPES, uintptr_t(parts.pdu),
                                [&] { return encode_decoded(world, actual, parts.decoded); });
        }
        if (parts.decoded != nullptr && automatic) raise_row(world, MSG_ENC_AUTO_WITHOUT_PDU);
        if (parts.decoded != nullptr && parts.pdu != 0) raise_row(world, MSG_ENC_DECODED_WITHOUT_AUTO);
        raise_row(world, MSG_ENC_EMPTY_OPEN_TYPE);
    }
    if (!(world->encodingFlags & IGNORE_DEFER_DECODING)) raise_row(world, MSG_ENC_DEFERRED_NO_LENGTH);
    return encode_deferred_value(world, type, context);
}

// --- Contents constraints ------------------------------------------------------------------------

uint32_t encode_containing(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    const control_table* table = world->controlTable;
    unsigned char* value = ber_enc_address(context);
    const ct_field_entry* string_field = contained_encoded_field(table, type);
    if (string_field == nullptr) raise_row(world, MSG_ENC_TABLE_CORRUPTED);
    const ct_type_entry* string_type = table_field_type(world, string_field);
    unsigned char* string = value + string_field->offset;
    bool pointed = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER;
    bool octets = string_type->kind == K_OCTET_STRING_POINTER || string_type->kind == K_OCTET_STRING_INLINE;
    uint64_t length = get_uint_sized(string, string_type->aux_word);
    bool has_encoding = pointed ? load_pointer(string + string_type->optional_count) != nullptr : length != 0;
    void* decoded = contained_decoded_value(table, type, value);

    bool nested = type->count == 2 && !has_encoding && decoded != nullptr;
    if (nested) {
        // The contained value is encoded by a second world with the same rules; the encoding
        // stays in the holder only while the holder is written (a failure in between is put
        // right by the entry's clean-up).
        ber_enc_hold_string(world, string, string_type);
        VyrGlobal second{};
        encode_contained_value(world, &second, type, value);
    } else if (type->count == 2 && octets && length == 0) {
        raise_row(world, MSG_ENC_EMPTY_CONTAINED);
    }
    ber_enc_context string_context = ber_enc_at(context, string_field->offset);
    uint32_t n = marked_write(world, POS_MARKS_CONTAINED, nested ? 1 : 0,
                              [&] { return ber_enc_string_as(call, string_type, &string_context); });
    if (nested) ber_enc_release_string(world);
    return n;
}

} // namespace

uint32_t ber_enc_constructed_kind(const ber_enc_kind_call& call) {
    switch (call.type->kind) {
    case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return encode_structure(call);
    case K_CHOICE:
        return encode_choice(call);
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return encode_list(call);
    case K_ANY_INLINE: case K_ANY_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED:
        return encode_any(call);
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return encode_open_type(call);
    case K_CONTENTS_CONSTRAINED:
        return encode_containing(call);
    default:
        raise_row(call.context->world, MSG_ENC_TABLE_CORRUPTED);
    }
}

uint32_t ber_enc_stored_levels(const ct_type_entry* type, ber_enc_context* context, int32_t* form) {
    if (type->kind != K_OPEN_TYPE_DEFERRED && type->kind != K_OPEN_TYPE_HANDLE) return 0;
    VyrGlobal* world = context->world;
    uint32_t own = ber_enc_tag_count(world, type);
    open_type_parts parts{};
    read_open_type(type, ber_enc_address(context), &parts);
    // Without a stored encoding the value brings every tag of the open type itself.
    if (parts.encoding == nullptr || parts.length == 0) return own;
    // A stored encoding is a complete encoding of the referenced type: it brings that type's tags.
    uint32_t brought = std::min<uint32_t>(ber_enc_tag_count(world, deferred_type(world, type)), own);
    if ((type->optional_count & 1) && brought > 0 && parts.length > 0) {
        // The stored identifier is replaced by the open type's own tag at that level, in the
        // form the stored identifier has.
        unsigned char head[16];
        uint32_t seen = stored_head(world, type, parts.encoding, stored_offset(type, ber_enc_address(context)),
                                    uint64_t(parts.length), head);
        stored_header h = ber_parse_stored_header(world, head, seen);
        *form = h.constructed ? BER_FORM_CONSTRUCTED : BER_FORM_PRIMITIVE;
        return brought - 1;
    }
    return brought;
}

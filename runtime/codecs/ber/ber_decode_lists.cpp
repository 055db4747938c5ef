// The BER decoder's SET OF and SEQUENCE OF (X.690 8.10, 8.12) in the three list forms of
// the value model: an array inside the value (kinds 14, 17), an array behind a pointer (16,
// 19) and linked lists (15, 18; doubly linked 47, 48; with a head record 76, 77). SET OF is
// decoded like SEQUENCE OF under BER, CER and DER alike: the DER and CER order of its elements
// is not checked.
//
// The number of elements is known only at the end: arrays that the value does not hold in
// place gather their elements in 64-element chunks of the call's temporary memory and move
// them once into an exactly sized block.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decode_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr uint64_t NO_ELEMENT_BOUND = 2147483647u;
constexpr uint32_t COMPAT_EXACT_LIST_BLOCK = 0x100000;

// Where the elements go.
enum class list_store { in_place, chunks, linked };

// The state of one list being decoded.
struct list_state {
    decode_context* context;
    const ct_type_entry* type;
    const ct_type_entry* element;
    list_store store;
    uint32_t element_size;
    ber_chunk_chain chain; // chunks
    void* link_block;      // linked: where the next node's address goes
    uint32_t link_offset;
    void* previous_node;
    uint64_t stored; // elements stored
};

// True for ANY and the open-type kinds, whose untagged elements carry no header of their own.
bool open_type_kind(uint32_t kind) {
    return kind == K_ANY_POINTER || kind == K_ANY_LINKED || kind == K_ANY_DLINKED || kind == K_OPEN_TYPE ||
           kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
}

// While positions are recorded, gives the record that the element's header went into (the
// newest child of the current record) its element number; that record, or null.
VyrPositionRecord* number_element_position(VyrGlobal* world, uint64_t n) {
    VyrInnerGlobal* inner = world->inner;
    if (inner == nullptr || inner->positionContext == nullptr || inner->positionContext->root == nullptr)
        return nullptr;
    VyrPositionContext* positions = inner->positionContext;
    VyrPositionRecord* parent =
        positions->lastRecordHolder != nullptr && *positions->lastRecordHolder != nullptr
            ? *positions->lastRecordHolder
            : positions->root;
    VyrPositionRecord* last = position_last_child(positions, parent);
    if (last == nullptr) return nullptr;
    last->number = uint32_t(n);
    return last;
}

// Makes an element's record the current one while the element is decoded, so that the
// records of its components or elements become its children (and not the list's); the list's
// record is current again on every way out.
class element_position_scope {
public:
    element_position_scope(VyrGlobal* world, VyrPositionRecord* record) {
        VyrInnerGlobal* inner = world->inner;
        if (record == nullptr || inner == nullptr || inner->positionContext == nullptr ||
            inner->positionContext->lastRecordHolder == nullptr)
            return;
        holder_ = inner->positionContext->lastRecordHolder;
        saved_ = *holder_;
        *holder_ = record;
    }
    ~element_position_scope() {
        if (holder_ != nullptr) *holder_ = saved_;
    }
    element_position_scope(const element_position_scope&) = delete;
    element_position_scope& operator=(const element_position_scope&) = delete;

private:
    VyrPositionRecord** holder_ = nullptr;
    VyrPositionRecord* saved_ = nullptr;
};

// The storage of the next element: a context for it inside the list's storage.
decode_context element_context(list_state* s) {
    decode_context e = *s->context;
    e.type = s->element;
    e.unit_count = 0;
    e.node_offset = 0;
    e.unit_kind = 0;
    e.storage_form = 0;
    VyrGlobal* world = s->context->world;
    switch (s->store) {
    case list_store::in_place:
        e.offset = s->context->offset + s->type->optional_count + uint32_t(s->stored * s->element_size);
        break;
    case list_store::chunks:
        e.block = ber_chunks_slot(world, &s->chain, s->element_size);
        e.offset = 0;
        break;
    case list_store::linked: {
        uint32_t node_size = s->type->optional_count + s->element_size;
        void* node = ber_dec_alloc_at(world, s->link_block, s->link_offset, node_size);
        auto* bytes = static_cast<unsigned char*>(node);
        store_pointer(bytes, nullptr);
        uint32_t kind = s->type->kind;
        if (kind == K_SET_OF_DLINKED || kind == K_SEQUENCE_OF_DLINKED)
            store_pointer(bytes + s->type->c_size, s->previous_node);
        else if (kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD)
            store_pointer(bytes + offsetof(VyrDListNode, prev), s->previous_node);
        s->previous_node = node;
        s->link_block = node;
        s->link_offset = 0;
        e.block = node;
        e.offset = s->type->optional_count;
        break;
    }
    }
    return e;
}

// The common element loop; returns the octets consumed (end-of-contents octets included).
int32_t decode_elements(list_state* s, int32_t length, int32_t eoc, uint8_t constructed, uint64_t ub,
                        bool prefix_bounded) {
    decode_context* c = s->context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = s->type;
    if (!constructed) raise_error(world, MSG_EXPECTED_CONSTRUCTED, nullptr);
    int64_t limit = length >= 0 ? length : ((c->flags & DC_DEFINITE) ? c->remaining : INT64_C(2147483647));
    error_context_node* frame = world->contextChain;
    if (frame != nullptr) frame->kind = CTX_LIST;

    uint16_t tag_count = type_tag_count(world, s->element);
    const uint16_t* tags = type_tags(world, s->element);
    bool headerless = tag_count == 0 && open_type_kind(s->element->kind);
    // Contents octets are held against the list's length; end-of-contents pairs (its own and
    // those of enclosing explicit tags handed to it) are counted apart.
    int64_t consumed = 0;
    int64_t pair_octets = ber_dec_eocs(world, &eoc);
    bool ended = pair_octets > 0;
    uint64_t n = 0;
    uint64_t skipped = 0;
    bool over_bound = false;
    // The elements past the position context's element-record limit are read with recording
    // off and counted on the list's record.
    VyrPositionContext* positions = position_context_of(world);
    while (!ended && consumed < limit) {
        ++n;
        if (frame != nullptr) frame->number = intptr_t(n);
        // (Only a decode that records positions has elements to count apart.)
        ber_dec_positions_aside aside(world, positions != nullptr && !position_element_counted(positions, n));
        uint16_t tag = 0;
        int32_t element_length = 0;
        int32_t element_eoc = 0;
        uint8_t element_constructed = 0;
        int32_t header = 0;
        bool skip = false;
        VyrPositionRecord* element_record = nullptr;
        if (!headerless) {
            world->internalFlags |= IF_BER_RECORD_HEADER;
            world->codecs.berDecoder.headerCount = 0;
            header = ber_dec_tag_length(world, &tag, &element_length, &element_eoc, &element_constructed, 0);
            world->internalFlags &= ~IF_BER_RECORD_HEADER;
            if (positions)
                element_record = number_element_position(world, n);
            // An element longer than what is left of a definite list is refused at once.
            if (limit < INT64_C(2147483647) &&
                consumed + header + (element_length >= 0 ? element_length : 2) > limit)
                raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
            if (tag == 0 && element_length == 0) {
                skip = true; // an end-of-contents pair where an element should start (row 126)
            } else if (tag_count > 0 && tag != tags[0]) {
                uint16_t pair[2] = {tag, tags[0]};
                raise_or_go_on(world, MSG_TAG_MISMATCH, pair);
                skip = true;
            }
        }
        if (!skip && n - skipped > ub) {
            skip = true;
            over_bound = true;
        }
        int64_t used = header;
        if (skip) {
            ++skipped;
            used += ber_dec_skip_tlv(world, !headerless, element_length, element_eoc);
        } else {
            if (world->internalFlags & IF_TRACING) trace_set_item(world, nullptr, int32_t(n), 0);
            decode_context e = element_context(s);
            if (!headerless && element_length >= 0) {
                e.flags |= DC_DEFINITE;
                e.remaining = element_length;
            } else if (limit < INT64_C(2147483647)) {
                e.flags |= DC_DEFINITE;
                e.remaining = int32_t(limit - consumed - header);
            } else {
                e.flags &= ~DC_DEFINITE;
                e.remaining = -1;
            }
            element_position_scope scope(world, element_record);
            used += ber_dec_value(&e, tag, element_length, element_eoc, element_constructed);
            ++s->stored;
        }
        consumed += used;
        if (used == 0) break; // an element that takes no octet would repeat for ever
        int32_t pairs = ber_dec_eocs(world, &eoc);
        pair_octets += pairs;
        ended = pairs > 0;
    }
    if (frame != nullptr) frame->number = 0;
    if (over_bound && !prefix_bounded && !ber_dec_size_extensible(world, type)) {
        int64_t argument = int64_t(skipped + ub);
        raise_error(world, 27, &argument);
    }
    if (length >= 0 && consumed != length) raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    if (eoc > 0) raise_error(world, MSG_EXPECTED_EOC, nullptr);
    return int32_t(consumed + pair_octets);
}

// The element bound of a list: the size bound where the representation has a fixed maximum
// and the bound is checked (or the array is held in the value), a prefix bound instead of it.
// An extensible SIZE constraint admits more elements than its root bound: storage that can
// take them all (a chain of nodes, a block made to measure) keeps them.
uint64_t element_bound(VyrGlobal* world, const ct_type_entry* type, bool array_form, bool* prefix_bounded) {
    uint64_t ub = NO_ELEMENT_BOUND;
    uint16_t flags = type->type_flags;
    if ((flags & TF_UPPER_BOUND) && !ber_dec_size_extensible(world, type) &&
        (((flags & TF_CONSTRAINT_RUN) && !(world->operationFlags & CONSTRAIN)) ||
         (array_form && !(flags & TF_POINTER))))
        ub = type->upper_bound;
    uint64_t prefix = truncation_count(world, type);
    *prefix_bounded = prefix != NO_TRUNCATION;
    if (prefix != NO_TRUNCATION) ub = prefix;
    return ub;
}

// The state of a list of the context's type whose elements go to `store`. The pointer and
// linked forms of a list held by pointer (or of the PDU itself) first get their block.
list_state list_begin(decode_context* c, list_store store, uint8_t constructed, uint32_t slot_size) {
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    if (store != list_store::in_place && slot_size > 0 && constructed &&
        ((type->type_flags & TF_POINTER) || c->block == nullptr))
        ber_dec_own_block(c, slot_size);
    list_state s{};
    s.context = c;
    s.type = type;
    s.element = &world->controlTable->type_table[type->first_index];
    s.element_size = type->count;
    s.store = store;
    if (store == list_store::chunks)
        ber_chunks_begin(world, &s.chain, 64 * std::max<uint32_t>(s.element_size, 1));
    return s;
}

// Moves the gathered elements into `destination` (room for all of them); what the component
// relations recorded about them follows them.
void move_elements(list_state* s, unsigned char* destination) {
    ber_chunks_copy(&s->chain, destination);
    ber_dec_relocate_relations(s->context->world, &s->chain, destination);
    ber_chunks_end(s->context->world, &s->chain);
}

} // namespace

void ber_dec_relocate_relations(VyrGlobal* world, const ber_chunk_chain* chain, unsigned char* destination) {
    // The chain's octets were copied to `destination` in order: each chunk's data moved to the
    // same place there.
    uint64_t before = 0;
    for (const ber_chunk* chunk = chain->first; chunk != nullptr; chunk = chunk->next) {
        auto* data = reinterpret_cast<const unsigned char*>(chunk) + sizeof(ber_chunk);
        relation_block_moved(world, data, size_t(chunk->fill), destination + before);
        before += chunk->fill;
    }
}

int32_t ber_dec_list_array(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    bool prefix_bounded = false;
    uint64_t ub = element_bound(world, type, true, &prefix_bounded);
    bool in_place = type->upper_bound != 0xFFFFFFFFu && (type->type_flags & TF_UPPER_BOUND) &&
                    !(type->type_flags & TF_POINTER) && !ber_dec_size_extensible(world, type) &&
                    c->block != nullptr;
    list_state s = list_begin(c, in_place ? list_store::in_place : list_store::chunks, constructed, 0);
    if (in_place) {
        // The array inside the value never takes more elements than it has room for.
        uint64_t room = type->c_size > type->optional_count && s.element_size > 0
                            ? (type->c_size - type->optional_count) / s.element_size
                            : 0;
        if (ub > room) ub = room;
    }
    int32_t consumed = decode_elements(&s, length, eoc, constructed, ub, prefix_bounded);
    if (!in_place) {
        uint64_t elements = s.stored;
        if (ub < NO_ELEMENT_BOUND && !(world->codecs.berDecoder.compatFlags & COMPAT_EXACT_LIST_BLOCK))
            elements = std::max(elements, ub);
        ber_dec_own_block(c, uint32_t(type->optional_count + elements * s.element_size));
        move_elements(&s, ber_dec_value_address(c) + type->optional_count);
    }
    store_uint_sized(world, ber_dec_value_address(c), type->aux_word, s.stored, 99);
    return consumed;
}

int32_t ber_dec_list_pointer(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    list_state s = list_begin(c, list_store::chunks, constructed, type->c_size);
    bool prefix_bounded = false;
    uint64_t ub = element_bound(world, type, false, &prefix_bounded);
    int32_t consumed = decode_elements(&s, length, eoc, constructed, ub, prefix_bounded);
    void* elements = nullptr;
    if (s.stored > 0) {
        elements = ber_dec_alloc(world, uint32_t(s.stored * s.element_size), 0);
        move_elements(&s, static_cast<unsigned char*>(elements));
    } else {
        ber_chunks_end(world, &s.chain);
    }
    unsigned char* value = ber_dec_value_address(c);
    store_uint_sized(world, value, type->aux_word, s.stored, 99);
    store_pointer(value + type->optional_count, elements);
    return consumed;
}

int32_t ber_dec_list_linked(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    decode_context* c = context;
    VyrGlobal* world = c->world;
    const ct_type_entry* type = c->type;
    list_state s =
        list_begin(c, list_store::linked, constructed, std::max<uint32_t>(type->c_size, sizeof(void*)));
    s.link_block = ber_dec_value_address(c);
    s.link_offset = 0;
    store_pointer(s.link_block, nullptr);
    bool prefix_bounded = false;
    uint64_t ub = element_bound(world, type, false, &prefix_bounded);
    int32_t consumed = decode_elements(&s, length, eoc, constructed, ub, prefix_bounded);
    if (type->kind == K_SET_OF_DLINKED_HEAD || type->kind == K_SEQUENCE_OF_DLINKED_HEAD) {
        VyrListHeader* head = reinterpret_cast<VyrListHeader*>(ber_dec_value_address(c));
        store_pointer(&head->last, s.previous_node);
        int32_t count = int32_t(s.stored);
        std::memcpy(&head->count, &count, sizeof count);
    }
    return consumed;
}

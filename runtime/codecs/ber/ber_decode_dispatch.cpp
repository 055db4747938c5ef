// The BER decoder's dispatcher: for one value whose first identifier and length were read, the
// further explicit tags, the length checks against the enclosing encoding, the nesting level,
// the call of the decoder of the type kind and the end-of-contents pairs that remain. Also the
// form of each kind and the table lookups (tag lists, PDU types) that the decoder files share.
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/ber/real_ber.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// The largest encoded OBJECT IDENTIFIER or RELATIVE-OID contents of a bounded type.
constexpr int32_t OID_CONTENTS_LIMIT = 225;

// What the dispatcher asks of a type kind for every value, worked out once per kind.
enum : uint8_t {
    KB_CONSTRUCTED = 0x1,            // encoded in the constructed form (ber_dec_kind_constructed)
    KB_NESTING = 0x2,                // a structured level that the nesting limit counts
    KB_LINKED = 0x4,                 // list or segment-list nodes whose data follows their links
    KB_DEFERRED = 0x8,               // a deferred open type (kinds 64 and 65)
};
constexpr bool constructed_kind(uint32_t kind) {
    if ((kind >= K_ANY_INLINE && kind <= K_SEQUENCE_OF_POINTER) ||
        (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED))
        return true;
    return kind == K_OPEN_TYPE || kind == K_EMBEDDED_PDV || kind == K_CHARACTER_STRING ||
           kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE || kind == K_SET_OF_DLINKED_HEAD ||
           kind == K_SEQUENCE_OF_DLINKED_HEAD;
}
constexpr bool linked_kind(uint32_t kind) {
    return (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED) ||
           kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}
struct kind_bits_table {
    uint8_t bits[CT_KIND_COUNT];
};
constexpr kind_bits_table make_kind_bits() {
    kind_bits_table t{};
    for (uint32_t kind = 0; kind < CT_KIND_COUNT; ++kind)
        t.bits[kind] = uint8_t((constructed_kind(kind) ? KB_CONSTRUCTED : 0) |
                               (kind_is_structured(kind) ? KB_NESTING : 0) | (linked_kind(kind) ? KB_LINKED : 0) |
                               (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE ? KB_DEFERRED : 0));
    return t;
}
constexpr kind_bits_table KIND_BITS = make_kind_bits();
// The KB_* bits of a kind (none for a code that names no kind).
inline uint8_t kind_bits(uint32_t kind) { return kind < CT_KIND_COUNT ? KIND_BITS.bits[kind] : 0; }

[[noreturn]] void raise_code(VyrGlobal* world, int32_t message, int64_t number) {
    raise_error(world, message, &number);
}

// Names the type in the value's context frame: the type's name after its prefix, or the
// ASN.1 name of its kind for a type without a name of its own (looked up only when a message
// is written).
void name_frame_type(error_context_node* frame, const ct_type_entry* type) {
    const char* name = type->name;
    if (!name || (type->type_flags & TF_ANONYMOUS)) {
        set_kind_name_later(frame, type);
        return;
    }
    // A name that begins with a character of its own has no prefix to skip.
    auto first = static_cast<unsigned char>(name[0]);
    frame->typeName = first >= 32 && first < 0x80 ? name : name_prefix_skip(name);
}

// Kinds whose strings the object-handle directive may keep, and which refuse a constructed
// (fragmented) encoding then.
bool object_handle_kind(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return !(type->type_flags & TF_UPPER_BOUND);
    default:
        return false;
    }
}

// Row 153 for a constructed encoding of a type kept by object handle, unless an open type's
// input or a compressed input is being read.
void check_object_handle(decode_context* context, uint8_t constructed) {
    VyrGlobal* world = context->world;
    if (!constructed || !(context->type->type_flags & TF_MARKED_OBJECTS) || !object_handle_kind(context->type))
        return;
    if ((world->inner && (world->inner->containedValueBits & CV_OPEN_TYPE_INPUT)) || (world->decodingFlags & COMPRESS))
        return;
    raise_error(world, MSG_OBJHANDLE_FRAGMENTED, nullptr);
}

// REAL values go to the REAL module's BER decoder (row 61 when it is not linked).
int32_t decode_real(decode_context* context, int32_t length, uint8_t constructed) {
    if (!ber_real_decoder_hook) {
        raise_error(context->world, MSG_REAL_NOT_LINKED, nullptr);
        return 0;
    }
    VyrBerFieldRecord field{context->block, context->world, context->type, context->offset};
    return ber_real_decoder_hook(&vyr_trap_list, &field, length, constructed);
}

// A type held by pointer gets its block of c_size octets; the context moves into it.
void enter_pointer_block(decode_context* context) {
    if (!(context->type->type_flags & TF_POINTER))
        return;
    context->block = ber_dec_alloc_at(context->world, context->block, context->offset, context->type->c_size);
    context->offset = 0;
}

// Calls the decoder of the context's type kind.
[[gnu::always_inline]] inline int32_t dispatch_kind(decode_context* context, uint16_t tag, int32_t length,
                                                    int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    switch (type->kind) {
    case K_INTEGER: case K_NULL: case K_ENUMERATED: case K_BOOLEAN: case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
        return ber_dec_simple(context, length, constructed);
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED:
        return decode_real(context, length, constructed);
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_CHAR_STRING_PADDED:
        return ber_dec_fixed_string(context, length, eoc, constructed);
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER:
        context->storage_form = 0;
        check_object_handle(context, constructed);
        return ber_dec_pointer_string(context, length, eoc, constructed, 0);
    case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
    case K_OCTET_STRING_ARRAY:
        context->storage_form = 1;
        return ber_dec_inline_string(context, length, eoc, constructed, 0);
    case K_CHAR_STRING_NULLTERM: case K_TIME:
        context->storage_form = 2;
        return ber_dec_nul_string(context, length, eoc, constructed, 0);
    case K_OID_ARCS:
        return ber_dec_oid_array(context, length, constructed);
    case K_OID_LINKED:
        return ber_dec_oid_linked(context, length, constructed);
    case K_OID_ARCS_POINTER:
        return ber_dec_oid_counted(context, length, constructed);
    case K_UTC_TIME: case K_GENERALIZED_TIME:
        return ber_dec_utc_gen_time(context, length, eoc, constructed);
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        if (constructed)
            raise_error(world, MSG_OID_CONSTRUCTED, nullptr);
        if (type->type_flags & TF_UPPER_BOUND) {
            if (length > OID_CONTENTS_LIMIT)
                raise_error(world, MSG_OID_TOO_MANY, nullptr);
            context->storage_form = 1;
            return ber_dec_inline_string(context, length, eoc, constructed, 0);
        }
        context->storage_form = 0;
        check_object_handle(context, constructed);
        return ber_dec_pointer_string(context, length, eoc, constructed, 0);
    case K_SET:
        return ber_dec_set(context, length, eoc, constructed);
    case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return ber_dec_sequence(context, length, eoc, constructed);
    case K_CHOICE:
        return ber_dec_choice(context, tag, length, eoc, constructed);
    case K_ANY_POINTER:
    case K_OPEN_TYPE:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
        return ber_dec_open_type_value(context, length, eoc, constructed);
    case K_CONTENTS_CONSTRAINED:
        enter_pointer_block(context);
        return ber_dec_containing(context, length, eoc, constructed);
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE:
        return ber_dec_list_array(context, length, eoc, constructed);
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
        return ber_dec_list_pointer(context, length, eoc, constructed);
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return ber_dec_list_linked(context, length, eoc, constructed);
    default:
        if (type->kind >= K_OCTET_STRING_LINKED_POINTER && type->kind <= K_CHAR_STRING_DLINKED_POINTER)
            return ber_dec_segment_list(context, length, eoc, constructed);
        raise_code(world, MSG_CANNOT_HAPPEN, 4);
        return 0;
    }
}

// The node data offset that the list and segment-list decoders need: where a node's data lies
// after its links.
uint8_t node_offset_of(const VyrGlobal* world, const ct_type_entry* type, uint8_t bits) {
    return (bits & KB_LINKED) ? uint8_t(list_link_size(world, type)) : 0;
}

// Turns a deferred open-type field (kinds 64 and 65 decoded as their contained type under
// IGNORE_DEFER_DECODING) into a decode of the contained type: the value's block is prepared
// (PDU number in its first word, the contained value in a block the decoded word addresses),
// `copy` becomes the contained type's entry with the open type's tags, and the context
// decodes through it. Returns the number of explicit tags of the contained type that the
// open type's own tags stand for.
int32_t enter_deferred_open_type(decode_context* context, ct_type_entry* copy) {
    VyrGlobal* world = context->world;
    const ct_type_entry* open = context->type;
    enter_pointer_block(context);
    const VyrMemoryManager* mm = world->memoryManager;
    auto* base = static_cast<unsigned char*>(mm->mm_block_address(world, context->block)) + context->offset;
    std::memset(base, 0, open->c_size);
    int32_t pdu = open->first_index;
    const ct_type_entry* contained = ber_dec_checked_open_type_pdu(world, pdu);
    std::memcpy(base, &pdu, sizeof pdu);
    context->offset += uint32_t(offsetof(VyrOpenType, decoded));
    // The value gets a block of its own, which the decoded word addresses (as the value of
    // an automatically decoded open type is held), whether or not the type is held by pointer
    // elsewhere: freeing, copying and the other rules' encoders follow that word.
    context->block = ber_dec_alloc_at(world, context->block, context->offset, contained->c_size);
    context->offset = 0;
    *copy = *contained;
    copy->type_flags &= uint16_t(~TF_POINTER);
    copy->tag_index = open->tag_index;
    context->type = copy;
    int32_t skip = type_tag_count(world, contained);
    if (open->optional_count & 0x1)
        --skip;
    return skip > 0 ? skip : 0;
}

// While tracing: opens the trace record of a value with one pair per tag of its type and
// puts into it the first header, which the caller read; names the value after the component
// that the enclosing level is decoding.
void trace_announce(VyrGlobal* world, const ct_type_entry* type, const error_context_node* outer) {
    VyrBerDecoderFields& f = world->codecs.berDecoder;
    uint16_t count = type_tag_count(world, type);
    if (count == 0)
        return;
    ber_trace_begin(world, count, 0);
    VyrTraceRecordFields& t = world->inner->traceRecords;
    const char* name = t.traceItemName ? t.traceItemName : (outer ? outer->name : nullptr);
    if (f.traceKept) {
        f.traceKept = 0;
        ber_trace_header(world, f.traceTag, f.traceLength, f.traceConstructed);
    }
    t.traceItemName = name;
}

// While tracing: finishes the value's line (before the components of a structured value,
// whose lines follow one level deeper when `deeper` is set; after the contents of any other).
// `constructed` is the form of the value's innermost encoding.
void trace_line(VyrGlobal* world, const ct_type_entry* type, int deeper, uint8_t constructed) {
    VyrTraceRecordFields& t = world->inner->traceRecords;
    t.traceItemType = type;
    t.traceItemTag = 1;   // any tag: the line shows the form of the innermost header
    t.traceItemConstructed = constructed;
    ber_trace_end(world);
    t.traceLevel += deeper;
}

} // namespace

unsigned char* ber_dec_value_address_general(const decode_context* context) {
    VyrGlobal* world = context->world;
    auto* base = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, context->block));
    return base ? base + context->offset : nullptr;
}

const ct_type_entry* ber_dec_pdu_type(const VyrGlobal* world, int32_t n) {
    const control_table* table = world->controlTable;
    if (!table || !table->pdu_table || n < 1 || n > table->pdu_count)
        return nullptr;
    uint16_t index = table->pdu_table[n - 1];
    if (index == CT_NO_TYPE || index >= table->type_count)
        return nullptr;
    return &table->type_table[index];
}

const ct_type_entry* ber_dec_entry_type(const VyrGlobal* world, int32_t n, bool by_type_index) {
    if (!by_type_index)
        return ber_dec_pdu_type(world, n);
    const control_table* table = world->controlTable;
    if (!table || !table->type_table || n < 0 || n >= table->type_count)
        return nullptr;
    return &table->type_table[n];
}

const ct_type_entry* ber_dec_checked_open_type_pdu(VyrGlobal* world, int32_t n) {
    const ct_type_entry* type = ber_dec_pdu_type(world, n);
    if (!type)
        raise_code(world, MSG_OPEN_TYPE_PDU_NOT_IN_RANGE, n);
    return type;
}

int ber_dec_kind_constructed(const ct_type_entry* type) {
    return (kind_bits(type->kind) & KB_CONSTRUCTED) ? 1 : 0;
}

int32_t ber_dec_leaf_value(decode_context* context, int32_t length, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    const bool framed = !(world->internalFlags & IF_BER_DEC_NO_FRAMES);
    error_context_node frame;
    if (framed) {
        frame = error_context_node{};
        frame.outer = world->contextChain;
        name_frame_type(&frame, type);
        frame.kind = CTX_FIELDS;
        world->contextChain = &frame;
    }
    if ((context->flags & DC_DEFINITE) && length > context->remaining)
        raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    if (!(context->flags & DC_DEFINITE))
        context->remaining = length;
    context->node_offset = 0;
    if (VyrInnerGlobal* inner = world->inner)
        inner->containedValueBits = (inner->containedValueBits & ~(CV_HELD_BY_POINTER | CV_NOT_HELD_BY_POINTER)) |
                                    CV_NOT_HELD_BY_POINTER;
    int32_t result;
    switch (type->kind) {
    case K_UTC_TIME: case K_GENERALIZED_TIME:
        result = ber_dec_utc_gen_time(context, length, 0, constructed);
        break;
    case K_BIT_STRING_POINTER: case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER: case K_HUGE_INTEGER:
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        context->storage_form = 0;
        result = ber_dec_pointer_string(context, length, 0, constructed, 0);
        break;
    default:
        result = ber_dec_simple(context, length, constructed);
        break;
    }
    if ((context->flags & DC_DEFINITE) && context->remaining < result)
        raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    if (!context->block)
        raise_code(world, MSG_CANNOT_HAPPEN, 3);
    if (framed)
        world->contextChain = frame.outer;
    return result;
}

namespace {

// The general road of ber_dec_value.
[[gnu::noinline]] int32_t value_general(decode_context* context, uint16_t tag, int32_t length, int32_t eoc,
                                        uint8_t constructed);

} // namespace

// A value that is not a deferred open type decoded as its contained type, in a decode that
// writes neither a trace nor positions, is decoded here with the steps of the general road
// (value_general) that such a value takes, in a frame smaller than that road's.
int32_t ber_dec_value(decode_context* context, uint16_t tag, int32_t length, int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    const uint8_t bits = kind_bits(type->kind);
    const uint32_t internal = world->internalFlags;
    const uint16_t* tag_table = world->controlTable->tag_table;
    // A decode without frames writes neither a trace nor positions (its entry refuses both).
    if (!(internal & IF_BER_DEC_NO_FRAMES) &&
        ((internal & IF_TRACING) ||
         (world->inner && world->inner->positionContext && world->inner->positionContext->root)))
        return value_general(context, tag, length, eoc, constructed);
    if ((bits & KB_DEFERRED) && (world->decodingFlags & IGNORE_DEFER_DECODING))
        return value_general(context, tag, length, eoc, constructed);

    world->codecs.berDecoder.headerRecord = nullptr;
    const bool framed = !(internal & IF_BER_DEC_NO_FRAMES);
    error_context_node frame;
    if (framed) {
        frame = error_context_node{};
        frame.outer = world->contextChain;
        name_frame_type(&frame, type);
        frame.kind = CTX_FIELDS;
        world->contextChain = &frame;
    }
    // Only a type with more than one tag (of its own) has inner headers to read here.
    int32_t header = 0;
    if (tag_table && tag_table[type->tag_index] > 1)
        header = ber_dec_inner_tags(world, &length, &eoc, &constructed, type, 0);
    else if (!constructed && length < 0)
        raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
    if (context->flags & DC_DEFINITE) {
        if (int64_t(length > 0 ? length : 0) + header > context->remaining)
            raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
        context->remaining -= header;
    } else if (length >= 0) {
        context->remaining = length;
    }
    context->node_offset = node_offset_of(world, type, bits);
    bool entered = (bits & KB_NESTING) && nesting_enter(world, type->kind);
    if (VyrInnerGlobal* inner = world->inner)
        inner->containedValueBits = (inner->containedValueBits & ~(CV_HELD_BY_POINTER | CV_NOT_HELD_BY_POINTER)) |
                                    ((type->type_flags & TF_POINTER) ? CV_HELD_BY_POINTER : CV_NOT_HELD_BY_POINTER);
    int32_t result = dispatch_kind(context, tag, length, eoc, constructed);
    if ((context->flags & DC_DEFINITE) && context->remaining < result)
        raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
    int32_t pairs = 0;
    if (!constructed) {
        if (eoc > 0)
            pairs = ber_dec_eocs(world, &eoc);
        if (eoc > 0)
            raise_error(world, MSG_EXPECTED_EOC, nullptr);
    }
    if (entered)
        nesting_leave(world);
    if (!context->block)
        raise_code(world, MSG_CANNOT_HAPPEN, 3);
    if (framed)
        world->contextChain = frame.outer;
    return header + result + pairs;
}

namespace {

int32_t value_general(decode_context* context, uint16_t tag, int32_t length, int32_t eoc, uint8_t constructed) {
    VyrGlobal* world = context->world;
    ct_type_entry deferred_copy;
    int32_t skip = 0;
    uint8_t bits = kind_bits(context->type->kind);
    bool deferred = (bits & KB_DEFERRED) && (world->decodingFlags & IGNORE_DEFER_DECODING);
    if (deferred) {
        skip = enter_deferred_open_type(context, &deferred_copy);
        if (type_tag_count(world, context->type) == 0) {
            // No tags of its own: the contained value's header is read now.
            world->internalFlags |= IF_BER_RECORD_HEADER;
            world->codecs.berDecoder.headerCount = 0;
            ber_dec_tag_length(world, &tag, &length, &eoc, &constructed, TL_KEEP_EOC);
            world->internalFlags &= ~IF_BER_RECORD_HEADER;
        }
        bits = kind_bits(context->type->kind);
    }
    const ct_type_entry* type = context->type;
    // The position record that this value's header went into (null without positions).
    VyrPositionRecord* own_record = world->codecs.berDecoder.headerRecord;
    world->codecs.berDecoder.headerRecord = nullptr;

    // The value's level of the error path (none in a decode without frames).
    const bool framed = !(world->internalFlags & IF_BER_DEC_NO_FRAMES);
    error_context_node frame;
    frame.outer = world->contextChain;
    if (framed) {
        frame = error_context_node{};
        frame.outer = world->contextChain;
        name_frame_type(&frame, type);
        frame.kind = CTX_FIELDS;
        world->contextChain = &frame;
    }

    const bool tracing = (world->internalFlags & IF_TRACING) != 0;
    if (tracing)
        trace_announce(world, type, frame.outer);
    // Only a type with more than one tag (of its own) has inner headers to read here.
    int32_t header = 0;
    if (int32_t(type_tag_count(world, type)) - (skip > 0 ? skip : 0) > 1)
        header = ber_dec_inner_tags(world, &length, &eoc, &constructed, type, skip);
    else if (!constructed && length < 0)
        raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
    const bool structured = (bits & KB_CONSTRUCTED) != 0;
    if (tracing && structured)
        trace_line(world, type, 1, constructed);
    if (context->flags & DC_DEFINITE) {
        int64_t needed = int64_t(length > 0 ? length : 0) + header;
        if (needed > context->remaining)
            raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);
        context->remaining -= header;
    } else if (length >= 0) {
        context->remaining = length;
    }

    context->node_offset = node_offset_of(world, type, bits);
    bool entered = (bits & KB_NESTING) && nesting_enter(world, type->kind);
    if (VyrInnerGlobal* inner = world->inner) {
        inner->containedValueBits &= ~(CV_HELD_BY_POINTER | CV_NOT_HELD_BY_POINTER);
        inner->containedValueBits |= (type->type_flags & TF_POINTER) ? CV_HELD_BY_POINTER : CV_NOT_HELD_BY_POINTER;
    }

    int32_t result = dispatch_kind(context, tag, length, eoc, constructed);
    if (tracing && structured)
        world->inner->traceRecords.traceLevel--;
    else if (tracing)
        trace_line(world, type, 0, constructed);
    if ((context->flags & DC_DEFINITE) && context->remaining < result)
        raise_error(world, MSG_INCONSISTENT_LENGTHS, nullptr);

    int32_t pairs = 0;
    if (!constructed) {
        if (eoc > 0)
            pairs = ber_dec_eocs(world, &eoc);
        if (eoc > 0)
            raise_error(world, MSG_EXPECTED_EOC, nullptr);
    } else if (deferred && type_tag_count(world, type) - skip > 1 && eoc > 0 &&
               (header == 0 || (length > 0 && (context->flags & DC_DEFINITE)) ||
                !(type->type_flags & TF_MARKED_OBJECTS))) {
        pairs = ber_dec_eocs(world, &eoc);
        if (eoc > 0)
            raise_error(world, MSG_EXPECTED_EOC, nullptr);
    }

    if (VyrInnerGlobal* inner = world->inner; inner && inner->positionContext && inner->positionContext->root) {
        VyrPositionRecord* record = own_record;
        if (record && record->type == nullptr) {
            record->type = type;
            ber_dec_close_position(world, record);
        }
    }
    if (entered)
        nesting_leave(world);
    if (!context->block)
        raise_code(world, MSG_CANNOT_HAPPEN, 3);
    if (framed)
        world->contextChain = frame.outer;
    return header + result + pairs;
}

} // namespace

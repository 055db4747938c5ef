// The entry of the XER and canonical XER decoder: xer_decode, which vyrDecode reaches through
// the world's XER slot for rule ids 5 and 6; the choice of the PDU by its number and element
// name; the value dispatch; the skipping of elements no component takes; the storage of
// decoded values; and the per-kind master table.
//
// A call passes through the codec call frame (trap, error path, clean-up of a failed call):
// the table's format and the PDU number; the decoded value's storage and the input window;
// the document's start; the PDU's element and its end tag; the input ended (what follows the
// PDU's end tag stays unread for the caller); the open types that component relations
// resolved; the constraint check; the storage ended.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/value_frames.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;

struct xer_decode_call {
    xer_dec_reader reader;
    xer_dec_frame root;
};

// The kinds whose decoders allocate their own block at top level (their size is what the
// input decides).
bool allocates_own_block(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_INLINE: case K_ANY_INLINE: case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_OID_ARCS:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return (type->type_flags & TF_UPPER_BOUND) != 0;
    default:
        return false;
    }
}

void end_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// Whether the current tag names PDU type `type`.
bool pdu_name_matches(const VyrGlobal* world, const ct_type_entry* type, const char* name) {
    const char* own = xer_type_element_name(world, type);
    return own && std::strcmp(own, name) == 0;
}

// Decodes the PDU's element into the root frame and hands its block to *output.
void decode_pdu(xer_decode_call& x, codec_call& call, const ct_type_entry* type) {
    xer_reader* reader = &x.reader;
    VyrGlobal* world = reader->world;
    if (reader->tagKind != XER_TAG_START && reader->tagKind != XER_TAG_EMPTY)
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    if (!type)
        xer_dec_raise_text(world, XER_ROW_PDU_UNRECOGNIZED, reader->name);
    if (!pdu_name_matches(world, type, reader->name))
        xer_dec_raise_text(world, XER_ROW_PDU_NAME, reader->name);
    bool start = reader->tagKind == XER_TAG_START;

    xer_dec_frame& root = x.root;
    root.type = type;
    root.elementName = xer_type_element_name(world, type);
    root.context.typeName = root.elementName;
    const VyrMemoryManager* mm = world->memoryManager;
    if (type->type_flags & TF_POINTER)
        root.block = mm->mm_alloc_value(world, sizeof(void*), 1);
    else if (!allocates_own_block(type) && type->c_size != 0)
        root.block = mm->mm_alloc_value(world, type->c_size, 1);
    root.offset = 0;
    if (root.block)
        std::memset(mm->mm_block_address(world, root.block), 0,
                    (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size);
    if (root.block && !((call.flags & BUFFER_PROVIDED) && *call.output))
        *call.output = mm->mm_block_address(world, root.block);
    xer_decode_value(&root);
    if (start) {
        if (reader->tagKind != XER_TAG_END)
            xer_dec_raise_plain(world, XER_ROW_END_TAG);
        if (!pdu_name_matches(world, type, reader->name))
            xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, reader->name);
    }
    if (!*call.output && root.block)
        *call.output = mm->mm_block_address(world, root.block);
}

int32_t decode_body(VyrGlobal* world, codec_call& call) {
    xer_decode_call& x = *static_cast<xer_decode_call*>(call.family);
    const control_table* table = world->controlTable;
    codec_call_enter(world, call, *call.pdu);
    world->pduNumber = *call.pdu;
    bool by_index = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if ((by_index && table->type_count == 2) || (!by_index && table->pdu_count == 1))
        *call.pdu = 1;
    const ct_type_entry* type = nullptr;
    if (*call.pdu != 0) {
        type = codec_pdu_type(world, *call.pdu);
        if (!type)
            xer_dec_raise(world, XER_ROW_PDU_NOT_IN_RANGE, *call.pdu);
    }
    if (table->format_version != CT_FORMAT_VERSION)
        xer_dec_raise(world, XER_ROW_TABLE_VERSION, CT_FORMAT_VERSION);
    world->pduNumber = *call.pdu;
    call.frame.number = *call.pdu;

    uint32_t flags = call.flags;
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags & ~STRICT_CONSTRAINT_CHECKING;
    if (flags & (DEBUGPDU | PRINT_DIAGNOSTICS_FLAG))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;

    if (!call.nested)
        codec_storage_begin(world, call);
    codec_input_begin(world, call);
    if ((flags & DEBUGPDU) && !call.nested) {
        // XML is read front to back: each line is printed as its value is decoded.
        world->internalFlags |= IF_TRACING | IF_FRONT_TO_BACK;
        trace_reset(world);
        trace_set_item(world, nullptr, *call.pdu, 0);
    }
    if (!(table->flags & CT_NAMES_PRESENT))
        xer_dec_raise_plain(world, XER_ROW_TABLE_WITHOUT_NAMES);

    xer_dec_reader& reader = x.reader;
    reader = xer_dec_reader{};
    reader.nested = call.nested ? 1 : 0;
    reader.world = world;
    reader.canonical = world->encodingRules == VYR_CXER;
    reader.flags = flags;
    reader.table = world->inner->linkTables.xerTables[1];
    if (!reader.table)
        xer_dec_raise(world, XER_ROW_NOT_IMPLEMENTED, type ? type->kind : 0);

    xer_dec_frame& root = x.root;
    root = xer_dec_frame{};
    root.context.outer = &call.frame;
    root.context.kind = FRAME_COMPONENT;
    root.world = world;
    root.reader = &reader;
    world->contextChain = &root.context;

    xer_read_prolog(&reader, call.nested);
    // The PDU by its element name: this control table keeps no option under which PDUs are
    // recognised by name, so a number of 0 finds none.
    decode_pdu(x, call, type);
    world->contextChain = &root.context;

    // A nested decoding under the strict rules holds nothing but whitespace after the value.
    if (call.nested && !reader.canonical && (flags & STRICT_ENCODING_DECODING_RULES)) {
        byte_input in(world);
        while (in.available() > 0) {
            uint8_t c = in.take();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                xer_dec_raise_plain(world, XER_ROW_STRICT_LENGTH);
        }
    }
    codec_input_end(world, call);
    {
        // Open types resolved after the PDU are decoded from their kept texts, not from this
        // input: their records go where the decoder noted the texts.
        VyrPositionContext* positions = world->inner->positionContext;
        VyrPositionRecord* root = positions ? positions->root : nullptr;
        if (positions)
            positions->root = nullptr;
        codec_decode_pending(world, call);
        if (positions)
            positions->root = root;
    }
    codec_value_complete(world, call, 0, *call.pdu, *call.output);
    end_trace(world);
    codec_storage_end(world, call, 0);
    return 0;
}

void decode_failed(VyrGlobal* world, codec_call&, int32_t) {
    end_trace(world);
}

const codec_call_steps decode_steps{decode_body, decode_failed};

// The function of a kind outside the table.
void xer_dec_outside(xer_dec_frame* frame) {
    xer_dec_raise(frame->world, XER_ROW_NOT_IMPLEMENTED, frame->type->kind);
}

} // namespace

int32_t xer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdu || !output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    xer_decode_call x{};
    codec_call call;
    codec_call_open(world, call, &decode_steps, true, flags);
    call.family = &x;
    call.pdu = pdu;
    call.output = output;
    codec_call_input(call, input, false);
    world->decodedByteCount = 0;
    if (!call.nested)
        nesting_reset(world);
    return codec_call_run(world, call);
}

// ---- Raising ------------------------------------------------------------------------------------

void xer_dec_raise(VyrGlobal* world, int32_t row, int64_t number) {
    raise_error(world, row, &number);
    throw VyrError{runtime_message_table[row].code};
}
void xer_dec_raise_unsigned(VyrGlobal* world, int32_t row, uint64_t number) {
    raise_error(world, row, &number);
    throw VyrError{runtime_message_table[row].code};
}
void xer_dec_raise_text(VyrGlobal* world, int32_t row, const char* text) {
    raise_error(world, row, text);
    throw VyrError{runtime_message_table[row].code};
}
void xer_dec_raise_plain(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
    throw VyrError{runtime_message_table[row].code};
}
void xer_cxer_violation(VyrGlobal* world, const char* reason) {
    xer_dec_raise_text(world, XER_ROW_CANONICAL, reason);
}
void xer_value_expected(const xer_dec_frame* frame) {
    xer_dec_raise_text(frame->world, XER_ROW_VALUE_EXPECTED, frame->elementName ? frame->elementName : "");
}

// ---- Frames, dispatch and storage -----------------------------------------------------------------

unsigned char* xer_slot(const xer_dec_frame* frame) {
    if (!frame->block)
        return nullptr;
    return static_cast<unsigned char*>(frame->world->memoryManager->mm_block_address(frame->world, frame->block)) +
           frame->offset;
}

const char* xer_type_element_name(const VyrGlobal* world, const ct_type_entry* type) {
    return xer_type_element_name_of(world, type);
}

void xer_child_frame(xer_dec_frame* parent, xer_dec_frame* child, const ct_type_entry* type, void* block,
                     uint32_t offset) {
    // Every field set one by one (the rest zero): one frame a value.
    child->context = error_context_node{};
    child->context.outer = &parent->context;
    child->context.kind = FRAME_COMPONENT;
    child->parent = parent;
    child->world = parent->world;
    child->reader = parent->reader;
    child->block = block;
    child->offset = offset;
    child->type = type;
    child->elementName = xer_type_element_name(parent->world, type);
    child->context.typeName = child->elementName;
    child->listItem = 0;
    child->marker = 0;
}

void xer_decode_value(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t slot = type->kind < CT_KIND_COUNT - 1 ? type->kind : CT_KIND_COUNT - 1;
    using fn = void (*)(xer_dec_frame*);
    fn decoder = codec_slot<fn>(frame->reader->table, slot);
    if (!decoder)
        decoder = xer_dec_unsupported;
    error_context_node* saved = world->contextChain;
    world->contextChain = &frame->context;
    const bool tracing = xer_dec_tracing(world);
    const bool positions = xer_dec_positions_on(world) && (!xer_dec_reader_of(frame->reader)->nested ||
                                                           position_nested_root(world->inner->positionContext));
    void* block = frame->block;
    const uint32_t offset = frame->offset;
    if (tracing)
        xer_trace_value_begin(frame);
    VyrPositionRecord* outer = positions ? xer_position_begin(frame) : nullptr;
    bool entered = nesting_enter(world, type->kind);
    if (positions) {
        try {
            decoder(frame);
        } catch (...) {
            xer_position_abandon(frame, outer);
            throw;
        }
    } else {
        decoder(frame);
    }
    if (entered)
        nesting_leave(world);
    if (positions)
        xer_position_end(frame, outer);
    if (tracing)
        xer_trace_value_end(frame, block, offset);
    world->contextChain = saved;
}

void xer_skip_element(xer_reader* reader) {
    if (reader->tagKind != XER_TAG_START)
        return;
    VyrGlobal* world = reader->world;
    int32_t depth = 1;
    bool text_allowed = true;       // character content may stand here (after a start tag)
    while (depth > 0) {
        xer_read_tag(reader, XER_READ_CHARACTER);
        switch (reader->tagKind) {
        case XER_TAG_NONE: {
            uint8_t c = reader->current;
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (reader->canonical || !space) {
                if (!text_allowed)
                    xer_dec_raise_plain(world, XER_ROW_END_TAG);
            }
            break;
        }
        case XER_TAG_START:
            ++depth;
            text_allowed = true;
            break;
        case XER_TAG_END:
            --depth;
            text_allowed = false;
            break;
        default:
            break;
        }
    }
}

unsigned char* xer_new_value_block(xer_dec_frame* frame, uint64_t size) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    if (size > 0x7FFFFFFF)
        xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, size);
    if (size == 0)
        size = 1;
    void* block;
    if (world->inner && (world->inner->containedValueBits & CV_DEFER_STATE_1))
        block = mm->mm_alloc_tracked(world, size_t(size));
    else
        block = mm->mm_alloc_value(world, size_t(size), frame->block ? 0 : 1);
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memset(at, 0, size_t(size));
    return at;
}

unsigned char* xer_fixed_storage(xer_dec_frame* frame) {
    const ct_type_entry* type = frame->type;
    VyrGlobal* world = frame->world;
    if (type->type_flags & TF_POINTER) {
        frame->block = alloc_pointed_value(world, frame->block, frame->offset, type->c_size ? type->c_size : 1);
        frame->offset = 0;
    } else if (!frame->block) {
        const VyrMemoryManager* mm = world->memoryManager;
        uint32_t size = type->c_size ? type->c_size : 1;
        frame->block = mm->mm_alloc_value(world, size, 1);
        std::memset(mm->mm_block_address(world, frame->block), 0, size);
        frame->offset = 0;
    }
    return xer_slot(frame);
}

unsigned char* xer_sized_storage(xer_dec_frame* frame, uint64_t size, uint64_t reported) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    if (frame->block && !(frame->type->type_flags & TF_POINTER)) {
        // In place: the slot's C size is the room there is.
        if (size > frame->type->c_size)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, reported);
        return xer_slot(frame);
    }
    if (size > 0x7FFFFFFF)
        xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, size);
    uint64_t room = size ? size : 1;
    void* block = mm->mm_alloc_value(world, size_t(room), frame->block ? 0 : 1);
    auto* address = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memset(address, 0, size_t(room));
    if (frame->block)
        store_pointer(xer_slot(frame), address);
    frame->block = block;
    frame->offset = 0;
    return address;
}

void xer_dec_unsupported(xer_dec_frame* frame) {
    xer_dec_raise(frame->world, XER_ROW_NOT_IMPLEMENTED, frame->type->kind);
}

// clang-format off
const kind_table<void (*)(xer_dec_frame*)> xer_dec_table = {{
    /*  0 */ xer_dec_integer,       xer_dec_bit_string,     xer_dec_bit_string,     xer_dec_bit_string,
    /*  4 */ xer_dec_bit_string,    xer_dec_null,           xer_dec_enumerated,     xer_dec_real,
    /*  8 */ xer_dec_boolean,       xer_dec_unsupported,    xer_dec_any,            xer_dec_sequence,
    /* 12 */ xer_dec_sequence,      xer_dec_choice,         xer_dec_array_list,     xer_dec_linked_list,
    /* 16 */ xer_dec_array_list,    xer_dec_array_list,     xer_dec_linked_list,    xer_dec_array_list,
    /* 20 */ xer_dec_bit_string,    xer_dec_bit_string,     xer_dec_string_fixed,   xer_dec_string_nul,
    /* 24 */ xer_dec_string_nul,    xer_dec_string_ptr,     xer_dec_oid,            xer_dec_oid,
    /* 28 */ xer_dec_oid,           xer_dec_time_record,    xer_dec_time_record,    xer_dec_unsupported,
    /* 32 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_unsupported,
    /* 36 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_unsupported,
    /* 40 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_unsupported,
    /* 44 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_linked_list,
    /* 48 */ xer_dec_linked_list,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_open_type,
    /* 52 */ xer_dec_unsupported,   xer_dec_wide_string,    xer_dec_wide_string,    xer_dec_integer,
    /* 56 */ xer_dec_sequence,      xer_dec_sequence,       xer_dec_enumerated,     xer_dec_real_text,
    /* 60 */ xer_dec_real_mixed,    xer_dec_unsupported,    xer_dec_huge_integer,   xer_dec_encoded_oid,
    /* 64 */ xer_dec_deferred_open_type, xer_dec_deferred_open_type,    xer_dec_unsupported,    xer_dec_unsupported,
    /* 68 */ xer_dec_octet_string_inline, xer_dec_unsupported, xer_dec_unsupported, xer_dec_unsupported,
    /* 72 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_encoded_oid,    xer_dec_contents,
    /* 76 */ xer_dec_linked_list,   xer_dec_linked_list,    xer_dec_string_nul,     xer_dec_unsupported,
    /* 80 */ xer_dec_unsupported,   xer_dec_unsupported,    xer_dec_unsupported,    xer_dec_unsupported,
    /* 84 */ xer_dec_unsupported,
}, xer_dec_outside};
// clang-format on
